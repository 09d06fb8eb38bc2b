// A table of 1,000,000 records: opening it and going to its last record, and walking it from
// First to Eof reading every field, against the sqlite3 shell reading the same rows.
// The last line prints "walk ratio: <our walk over the shell's>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "BenchSupport.h"
#include "platform/data/DBTables.h"

namespace {

constexpr int kRecords = 1000000;

String folder;
String databaseFile;
double walkSeconds = 0;
double shellSeconds = 0;

void CreateData() {
  folder = bench::MakeScratchFolder("velmora-bench");
  databaseFile = folder + "/bench.sqlite";
  Session().AddStandardAlias("BENCH", databaseFile);
  TTable table(nullptr);
  table.SetDatabaseName("BENCH");
  table.SetTableName("Catch");
  table.FieldDefs().Add("ID", ftAutoInc);
  table.FieldDefs().Add("Name", ftString, 30);
  table.FieldDefs().Add("Length", ftFloat);
  table.FieldDefs().Add("Count", ftInteger);
  table.FieldDefs().Add("Caught", ftDate);
  table.CreateTable();
  bench::FillTable(databaseFile, "INSERT INTO Catch (Name, Length, Count, Caught) VALUES (?, ?, ?, ?)", kRecords,
                   [](sqlite3_stmt* insert, int i) {
                     char name[64], day[16];
                     std::snprintf(name, sizeof name, "Fish number %d", i);
                     std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
                     sqlite3_bind_text(insert, 1, name, -1, SQLITE_TRANSIENT);
                     sqlite3_bind_double(insert, 2, i * 0.25);
                     sqlite3_bind_int(insert, 3, i % 1000);
                     sqlite3_bind_text(insert, 4, day, -1, SQLITE_TRANSIENT);
                   });
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_OpenAndLast(benchmark::State& state) {
  for (auto _ : state) {
    TTable table(nullptr);
    table.SetDatabaseName("BENCH");
    table.SetTableName("Catch");
    table.Open();
    table.Last();
    benchmark::DoNotOptimize(table.FieldByName("ID")->AsInteger());
    if (table.FieldByName("ID")->AsInteger() != kRecords) state.SkipWithError("Last is not the last record");
  }
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_WalkEveryField(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    TTable table(nullptr);
    table.SetDatabaseName("BENCH");
    table.SetTableName("Catch");
    table.Open();
    Integer fields = table.FieldCount();
    size_t bytes = 0;
    int records = 0;
    for (table.First(); !table.Eof(); table.Next()) {
      for (Integer i = 0; i < fields; ++i) bytes += table.Fields(i)->AsString().size();
      ++records;
    }
    benchmark::DoNotOptimize(bytes);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (records != kRecords) state.SkipWithError("the walk missed records");
  }
  walkSeconds = total / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_ShellReadsTheSameRows(benchmark::State& state) {
  String command = "sqlite3 '" + databaseFile +
                   "' 'SELECT rowid, ID, Name, Length, Count, Caught FROM Catch ORDER BY rowid' > /dev/null";
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("the sqlite3 shell failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  shellSeconds = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_OpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkEveryField)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ShellReadsTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  CreateData();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (shellSeconds > 0) std::printf("walk ratio: %.2f\n", walkSeconds / shellSeconds);
  return 0;
}
