// Automatic column widths (GridAutoSize) of a grid of 1600 x 900 pixels over a table of eight
// columns with 1,000 records and over one with 1,000,000. Fitting reads only the first page of
// records, so its cost must not depend on the table's size.
// And the cost in columns: 200 columns of 1,000 records against 5, each fitted in alternating
// rounds in processor time; at the same cost per column the 200 take forty times as long.
// The last line prints "autosize ratio: <cost over 1,000,000 records over 1,000>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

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

// A table of `columns` text columns (the first the key) and 1,000 records.
void CreateColumnsTable(const String& file, const String& name, int columns) {
  TTable table(nullptr);
  table.SetDatabaseName("BENCHAUTOSIZE");
  table.SetTableName(name);
  table.FieldDefs().Add("ID", ftAutoInc);
  String names, places;
  for (int c = 1; c < columns; ++c) {
    table.FieldDefs().Add("Text" + IntToStr(c), ftString, 30);
    names += (c > 1 ? ", Text" : "Text") + IntToStr(c);
    places += c > 1 ? ", ?" : "?";
  }
  table.CreateTable();
  bench::FillTable(file, "INSERT INTO " + name + " (" + names + ") VALUES (" + places + ")", 1000,
                   [columns](sqlite3_stmt* insert, int i) {
                     char text[64];
                     for (int c = 1; c < columns; ++c) {
                       std::snprintf(text, sizeof text, "Entry %d of column %d", i * 31 % 977, c);
                       sqlite3_bind_text(insert, c, text, -1, SQLITE_TRANSIENT);
                     }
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

// Processor seconds of one fit of every column and the layout it makes; the repaint after it
// is left out, as it paints one screen whatever the columns.
double FitOnce(GridScene& scene) {
  const double seconds = bench::Seconds([&] { scene.grid->SetGridAutoSize(true); });
  Application->ProcessMessages();
  return seconds;
}

// The median over alternating rounds of the 200 columns' fit over forty times the 5 columns'.
double ColumnsRatio() {
  GridScene narrow("Narrow");
  GridScene wide("Wide");
  if (narrow.grid->Columns()->Count() != 5 || wide.grid->Columns()->Count() != 200) {
    std::fprintf(stderr, "the tables do not have 5 and 200 columns\n");
    std::exit(1);
  }
  return bench::MedianTimedRatio(
      21, [&] { return FitOnce(wide) / 40; }, [&] { return FitOnce(narrow); });
}

}  // namespace

int main(int argc, char** argv) {
  os::UseHeadlessBackend();
  os::headless::SetScreenSize(1920, 1080);
  String folder = bench::MakeScratchFolder("velmora-bench-autosize");
  String file = folder + "/autosize.sqlite";
  Session().AddStandardAlias("BENCHAUTOSIZE", file);
  CreateTable(file, "Small", 1000);
  CreateTable(file, "Large", 1000000);
  CreateColumnsTable(file, "Narrow", 5);
  CreateColumnsTable(file, "Wide", 200);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  const double columns = ColumnsRatio();
  std::filesystem::remove_all(folder, ignored);
  std::printf("autosize of 200 columns over forty times 5 columns ratio: %.2f\n", columns);
  if (fitSeconds[0] > 0) std::printf("autosize ratio: %.2f\n", fitSeconds[1] / fitSeconds[0]);
  return 0;
}
