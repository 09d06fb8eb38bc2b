// The grid's export of a 1,000,000-record table of six columns to a delimited file, against the
// sqlite3 C API in this process stepping the same SELECT and writing the same bytes (the two
// files are checked equal first). Both sides run in alternating rounds, timed in processor time.
// Memory: how far each lifts the process's resident memory above what it held before, at
// 1,000,000 records and (ours) at 10,000. The last two lines are "export memory ratio: <our rise
// over the C API's at 1,000,000>" and "export ratio: <our time over the C API's>".

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "BenchCatchTable.h"
#include "BenchGridScene.h"
#include "BenchSupport.h"
#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kSmallRecords = 10000;
constexpr const char* kColumns = "ID, Name, Length, Count, Caught, Place";

String ReadAll(const String& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A shown grid over the tables "Catch" and "Few": ID, Name, Length, Count, Caught, Place.
class ExportScene {
 public:
  ExportScene() {
    os::UseHeadlessBackend();
    FFolder = bench::MakeScratchFolder("velmora-bench-export");
    FDatabaseFile = FFolder + "/bench.sqlite";
    Session().LoadConfigFile(FFolder + "/none.ini");
    Session().AddStandardAlias("BENCH_EXPORT", FDatabaseFile);
    CreateData("Catch", kRecords);
    CreateData("Few", kSmallRecords);
    FScene = std::make_unique<bench::GridScene<TVelmora>>("BENCH_EXPORT", "Catch", 1200, 800);
    Application->ProcessMessages();
  }
  ~ExportScene() {
    FScene.reset();  // the grid and its table go before their file
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }

  void ShowTable(const char* name) {
    FScene->table->Close();
    FScene->table->SetTableName(name);
    FScene->table->Open();
    Application->ProcessMessages();
  }

  // Answers the notice the export shows when it is done.
  void Export() {
    Application->QueueTestStep([] { Screen->ActiveForm()->SetModalResult(mrOk); });
    FScene->grid->ExportGrid(OursFile());
  }

  // The floor: the same rows stepped through the C API, each value as the grid shows it (text
  // as stored, numbers as their shortest text of 15 significant digits), written in blocks
  // through a new file that takes the name at the end.
  void ExportThroughTheCApi(const char* table) const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(FDatabaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("Cannot open " + FDatabaseFile);
    sqlite3_stmt* select = nullptr;
    const String sql = String("SELECT ") + kColumns + " FROM " + table + " ORDER BY rowid";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
    const String temporary = ReferenceFile() + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    std::vector<char> buffer(size_t{256} << 10);
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW) {
      for (int i = 0; i < columns; ++i) {
        if (i > 0) std::fputc('|', out);
        if (sqlite3_column_type(select, i) == SQLITE_FLOAT) {
          char number[32];
          const int length = std::snprintf(number, sizeof number, "%.15g", sqlite3_column_double(select, i));
          std::fwrite(number, 1, static_cast<size_t>(length), out);
        } else {
          const auto* text = sqlite3_column_text(select, i);
          std::fwrite(text, 1, static_cast<size_t>(sqlite3_column_bytes(select, i)), out);
        }
      }
      std::fputs("\r\n", out);
    }
    std::fclose(out);
    std::rename(temporary.c_str(), ReferenceFile().c_str());
    sqlite3_finalize(select);
    sqlite3_close(db);
  }

  String OursFile() const { return FFolder + "/ours.dat"; }
  String ReferenceFile() const { return FFolder + "/reference.dat"; }

 private:
  void CreateData(const char* name, int records) {
    bench::CreateCatchTable("BENCH_EXPORT", true, name);
    bench::FillTable(FDatabaseFile,
                     String("INSERT INTO ") + name + " (Name, Length, Count, Caught, Place) VALUES (?, ?, ?, ?, ?)",
                     records, [](sqlite3_stmt* insert, int i) {
                       char fish[64], day[16], place[32];
                       std::snprintf(fish, sizeof fish, "Fish number %d", i);
                       std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
                       std::snprintf(place, sizeof place, "Lake %d", i % 97);
                       sqlite3_bind_text(insert, 1, fish, -1, SQLITE_TRANSIENT);
                       sqlite3_bind_double(insert, 2, i * 0.25);
                       sqlite3_bind_int(insert, 3, i % 1000);
                       sqlite3_bind_text(insert, 4, day, -1, SQLITE_TRANSIENT);
                       sqlite3_bind_text(insert, 5, place, -1, SQLITE_TRANSIENT);
                     });
  }

  String FFolder;
  String FDatabaseFile;
  std::unique_ptr<bench::GridScene<TVelmora>> FScene;
};

}  // namespace

int main() {
  auto scene = std::make_unique<ExportScene>();
  // Memory first, before the timed rounds have touched the table's pages.
  scene->ShowTable("Few");
  scene->Export();  // once unmeasured, so the rise is the export's own and not first-use set-up
  const double smallRise = bench::PeakRiseMegabytes([&] { scene->Export(); });
  scene->ShowTable("Catch");
  const double largeRise = bench::PeakRiseMegabytes([&] { scene->Export(); });

  scene->ExportThroughTheCApi("Catch");
  const double referenceRise = bench::PeakRiseMegabytes([&] { scene->ExportThroughTheCApi("Catch"); });
  const String ours = ReadAll(scene->OursFile());
  if (ours != ReadAll(scene->ReferenceFile())) {
    std::fprintf(stderr, "the two exports differ\n");
    return 1;
  }
  std::printf("file: %.1f MB\n", static_cast<double>(ours.size()) / 1e6);
  const double ratio = bench::MedianRatio(
      5, [&] { scene->Export(); }, [&] { scene->ExportThroughTheCApi("Catch"); });
  scene.reset();
  std::printf("export peak above baseline: %.1f MB at %d records, %.1f MB at %d; the C API %.1f MB at %d\n",
              largeRise, kRecords, smallRise, kSmallRecords, referenceRise, kRecords);
  std::printf("export memory ratio: %.2f\n", largeRise / std::max(referenceRise, 0.5));
  std::printf("export ratio: %.2f\n", ratio);
  return 0;
}
