// Automatic column widths (GridAutoSize) of a grid of 1600 x 900 pixels over a table of eight
// columns with 1,000 records and over one with 1,000,000. Fitting reads only the first page of
// records, so its cost must not depend on the table's size.
// The last line prints "autosize ratio: <cost over 1,000,000 records over 1,000>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BenchGridScene.h"
#include "BenchSupport.h"
#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

double fitSeconds[2] = {0, 0};

void CreateTable(const String& file, const char* name, int records) {
  TTable table(nullptr);
  table.SetDatabaseName("BENCHAUTOSIZE");
  table.SetTableName(name);
  table.FieldDefs().Add("ID", ftAutoInc);
  for (int c = 1; c <= 3; ++c) table.FieldDefs().Add("Text" + IntToStr(c), ftString, 30);
  table.FieldDefs().Add("Number", ftInteger);
  table.FieldDefs().Add("Amount", ftFloat);
  table.FieldDefs().Add("Day", ftDate);
  table.FieldDefs().Add("Notes", ftMemo);
  table.CreateTable();
  String sql = String("INSERT INTO ") + name +
               " (Text1, Text2, Text3, Number, Amount, Day, Notes) VALUES (?, ?, ?, ?, ?, ?, ?)";
  bench::FillTable(file, sql, records, [](sqlite3_stmt* insert, int i) {
    char text[64], day[16];
    for (int c = 1; c <= 3; ++c) {
      std::snprintf(text, sizeof text, "Entry %d of column %d", i, c);
      sqlite3_bind_text(insert, c, text, -1, SQLITE_TRANSIENT);
    }
    sqlite3_bind_int(insert, 4, i);
    sqlite3_bind_double(insert, 5, i * 0.25);
    std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
    sqlite3_bind_text(insert, 6, day, -1, SQLITE_TRANSIENT);
    std::snprintf(text, sizeof text, "A note on entry %d", i);
    sqlite3_bind_text(insert, 7, text, -1, SQLITE_TRANSIENT);
  });
}

// A shown form with a grid over one table; memo columns are measured by their whole text.
struct GridScene : bench::GridScene<TVelmora> {
  explicit GridScene(const char* tableName) : bench::GridScene<TVelmora>("BENCHAUTOSIZE", tableName, 1600, 900) {
    grid->SetFullSizeMemo(true);
    Application->ProcessMessages();
  }
};

void FitColumns(benchmark::State& state, const char* tableName, int slot) {
  GridScene scene(tableName);
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.grid->SetGridAutoSize(true);
    Application->ProcessMessages();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  fitSeconds[slot] = total / static_cast<double>(state.iterations());
  state.counters["rows"] = scene.grid->RowCount();
}

void BM_AutoSizeThousand(benchmark::State& state) { FitColumns(state, "Small", 0); }
void BM_AutoSizeMillion(benchmark::State& state) { FitColumns(state, "Large", 1); }

BENCHMARK(BM_AutoSizeThousand)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_AutoSizeMillion)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  os::UseHeadlessBackend();
  os::headless::SetScreenSize(1920, 1080);
  String folder = bench::MakeScratchFolder("velmora-bench-autosize");
  String file = folder + "/autosize.sqlite";
  Session().AddStandardAlias("BENCHAUTOSIZE", file);
  CreateTable(file, "Small", 1000);
  CreateTable(file, "Large", 1000000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (fitSeconds[0] > 0) std::printf("autosize ratio: %.2f\n", fitSeconds[1] / fitSeconds[0]);
  return 0;
}
