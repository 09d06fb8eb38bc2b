// The grid's export of a 1,000,000-record table of six columns to a delimited file, against the
// sqlite3 shell writing the same rows in its list mode with the same separator and line ends.
// The last line prints "export ratio: <our export over the shell's>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

constexpr int kRecords = 1000000;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A shown grid over the table "Catch": ID, Name, Length, Count, Caught, Place.
class ExportScene {
 public:
  ExportScene() {
    os::UseHeadlessBackend();
    folder_ = bench::MakeScratchFolder("velmora-bench-export");
    databaseFile_ = folder_ + "/bench.sqlite";
    Session().LoadConfigFile(folder_ + "/none.ini");
    Session().AddStandardAlias("BENCH_EXPORT", databaseFile_);
    CreateData();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(0, 0, 1200, 800);
    form_->Show();
    table_ = new TTable(form_);
    table_->SetDatabaseName("BENCH_EXPORT");
    table_->SetTableName("Catch");
    table_->Open();
    auto* source = new TDataSource(form_);
    source->SetDataSet(table_);
    grid_ = new TVelmora(form_);
    grid_->SetParent(form_);
    grid_->SetAlign(alClient);
    grid_->SetDataSource(source);
    Application->ProcessMessages();
  }
  ~ExportScene() {
    Application->ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Answers the notice the export shows when it is done.
  void Export() {
    Application->QueueTestStep([] { Screen->ActiveForm()->SetModalResult(mrOk); });
    grid_->ExportGrid(OursFile());
  }
  String OursFile() const { return folder_ + "/ours.dat"; }
  String ShellCommand() const {
    return "sqlite3 -list -cmd '.separator \"|\" \"\\r\\n\"' '" + databaseFile_ +
           "' 'SELECT ID, Name, Length, Count, Caught, Place FROM Catch ORDER BY rowid' > '" + folder_ + "/shell.dat'";
  }
  uintmax_t OursSize() const { return std::filesystem::file_size(OursFile()); }

 private:
  void CreateData() {
    TTable table(nullptr);
    table.SetDatabaseName("BENCH_EXPORT");
    table.SetTableName("Catch");
    table.FieldDefs().Add("ID", ftAutoInc);
    table.FieldDefs().Add("Name", ftString, 30);
    table.FieldDefs().Add("Length", ftFloat);
    table.FieldDefs().Add("Count", ftInteger);
    table.FieldDefs().Add("Caught", ftDate);
    table.FieldDefs().Add("Place", ftString, 20);
    table.CreateTable();
    bench::FillTable(databaseFile_, "INSERT INTO Catch (Name, Length, Count, Caught, Place) VALUES (?, ?, ?, ?, ?)",
                     kRecords, [](sqlite3_stmt* insert, int i) {
                       char name[64], day[16], place[32];
                       std::snprintf(name, sizeof name, "Fish number %d", i);
                       std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
                       std::snprintf(place, sizeof place, "Lake %d", i % 97);
                       sqlite3_bind_text(insert, 1, name, -1, SQLITE_TRANSIENT);
                       sqlite3_bind_double(insert, 2, i * 0.25);
                       sqlite3_bind_int(insert, 3, i % 1000);
                       sqlite3_bind_text(insert, 4, day, -1, SQLITE_TRANSIENT);
                       sqlite3_bind_text(insert, 5, place, -1, SQLITE_TRANSIENT);
                     });
  }

  String folder_;
  String databaseFile_;
  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
};

std::unique_ptr<ExportScene> scene;
double oursSeconds = 0;
double shellSeconds = 0;

void BM_GridExport(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene->Export();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  oursSeconds = total / static_cast<double>(state.iterations());
  state.counters["file_MB"] = static_cast<double>(scene->OursSize()) / 1e6;
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_ShellListMode(benchmark::State& state) {
  const String command = scene->ShellCommand();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("the sqlite3 shell failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  shellSeconds = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_GridExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ShellListMode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  scene = std::make_unique<ExportScene>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  scene.reset();
  if (shellSeconds > 0) std::printf("export ratio: %.2f\n", oursSeconds / shellSeconds);
  return 0;
}
