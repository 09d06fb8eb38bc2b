// A data grid of 1600 x 900 pixels over a table of 10 columns: the time of one full repaint, and
// the time of one Page Down (the move and the repaint it causes) over a table of 1,000 records
// and over one of 1,000,000. The page cost must not depend on the table's size.
// The last line prints "page ratio: <cost per page over 1,000,000 records over 1,000>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BenchSupport.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/grids/DBGrids.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

String folder;
double pageSeconds[2] = {0, 0};

void CreateTable(const String& file, const char* name, int records) {
  TTable table(nullptr);
  table.SetDatabaseName("BENCHGRID");
  table.SetTableName(name);
  table.FieldDefs().Add("ID", ftAutoInc);
  for (int c = 1; c <= 4; ++c) table.FieldDefs().Add("Text" + IntToStr(c), ftString, 24);
  for (int c = 1; c <= 3; ++c) table.FieldDefs().Add("Number" + IntToStr(c), ftInteger);
  table.FieldDefs().Add("Amount", ftFloat);
  table.FieldDefs().Add("Day", ftDate);
  table.CreateTable();
  String sql = String("INSERT INTO ") + name +
               " (Text1, Text2, Text3, Text4, Number1, Number2, Number3, Amount, Day)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
  bench::FillTable(file, sql, records, [](sqlite3_stmt* insert, int i) {
    char text[64], day[16];
    for (int c = 1; c <= 4; ++c) {
      std::snprintf(text, sizeof text, "Item %d column %d", i, c);
      sqlite3_bind_text(insert, c, text, -1, SQLITE_TRANSIENT);
    }
    sqlite3_bind_int(insert, 5, i);
    sqlite3_bind_int(insert, 6, i % 977);
    sqlite3_bind_int(insert, 7, i * 3);
    sqlite3_bind_double(insert, 8, i * 0.25);
    std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
    sqlite3_bind_text(insert, 9, day, -1, SQLITE_TRANSIENT);
  });
}

// A shown form with a grid over one table.
struct GridScene {
  explicit GridScene(const char* tableName) {
    form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 1600, 900);
    form->Show();
    table = new TTable(form);
    table->SetDatabaseName("BENCHGRID");
    table->SetTableName(tableName);
    table->Open();
    source = new TDataSource(form);
    source->SetDataSet(table);
    grid = new TDBGrid(form);
    grid->SetParent(form);
    grid->SetAlign(alClient);
    grid->SetDataSource(source);
    grid->SetFocus();
    Application->ProcessMessages();
  }
  ~GridScene() { Application->ResetForTests(); }
  TForm* form;
  TTable* table;
  TDataSource* source;
  TDBGrid* grid;
};

void BM_FullRepaint(benchmark::State& state) {
  GridScene scene("Small");
  for (auto _ : state) {
    scene.grid->Invalidate();
    Application->ProcessMessages();
  }
  state.counters["rows"] = scene.grid->VisibleRowCount();
  state.counters["columns"] = scene.grid->Columns()->Count();
}

void PageDown(benchmark::State& state, const char* tableName, int slot) {
  GridScene scene(tableName);
  double total = 0;
  int pages = 0;
  for (auto _ : state) {
    // Both tables page through the same first records, so only their size differs.
    if (pages == 20) {
      state.PauseTiming();
      scene.table->First();
      Application->ProcessMessages();
      pages = 0;
      state.ResumeTiming();
    }
    auto start = std::chrono::steady_clock::now();
    scene.grid->Perform(WM_KEYDOWN, VK_NEXT, 0);
    Application->ProcessMessages();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++pages;
  }
  pageSeconds[slot] = total / static_cast<double>(state.iterations());
}

void BM_PageDownThousand(benchmark::State& state) { PageDown(state, "Small", 0); }
void BM_PageDownMillion(benchmark::State& state) { PageDown(state, "Large", 1); }

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDownThousand)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PageDownMillion)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  os::UseHeadlessBackend();
  os::headless::SetScreenSize(1920, 1080);
  folder = bench::MakeScratchFolder("velmora-bench-grid");
  String file = folder + "/grid.sqlite";
  Session().AddStandardAlias("BENCHGRID", file);
  CreateTable(file, "Small", 1000);
  CreateTable(file, "Large", 1000000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (pageSeconds[0] > 0) std::printf("page ratio: %.2f\n", pageSeconds[1] / pageSeconds[0]);
  return 0;
}
