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

#include "BenchCatchTable.h"
#include "BenchGridScene.h"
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
    FFolder = bench::MakeScratchFolder("velmora-bench-export");
    FDatabaseFile = FFolder + "/bench.sqlite";
    Session().LoadConfigFile(FFolder + "/none.ini");
    Session().AddStandardAlias("BENCH_EXPORT", FDatabaseFile);
    CreateData();
    FScene = std::make_unique<bench::GridScene<TVelmora>>("BENCH_EXPORT", "Catch", 1200, 800);
    Application->ProcessMessages();
  }
  ~ExportScene() {
    FScene.reset();  // the grid and its table go before their file
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }

  // Answers the notice the export shows when it is done.
  void Export() {
    Application->QueueTestStep([] { Screen->ActiveForm()->SetModalResult(mrOk); });
    FScene->grid->ExportGrid(OursFile());
  }
  String OursFile() const { return FFolder + "/ours.dat"; }
  String ShellCommand() const {
    return "sqlite3 -list -cmd '.separator \"|\" \"\\r\\n\"' '" + FDatabaseFile +
           "' 'SELECT ID, Name, Length, Count, Caught, Place FROM Catch ORDER BY rowid' > '" + FFolder + "/shell.dat'";
  }
  uintmax_t OursSize() const { return std::filesystem::file_size(OursFile()); }

 private:
  void CreateData() {
    bench::CreateCatchTable("BENCH_EXPORT", true);
    bench::FillTable(FDatabaseFile, "INSERT INTO Catch (Name, Length, Count, Caught, Place) VALUES (?, ?, ?, ?, ?)",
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

  String FFolder;
  String FDatabaseFile;
  std::unique_ptr<bench::GridScene<TVelmora>> FScene;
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
