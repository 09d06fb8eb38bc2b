// The data grid's vertical bar over a table of 1,000,000 records, which says its record numbers:
// the bar then shows where the record stands. The cost of that must not grow with the table
// beyond one count of its records by the engine. Measured: one Page Down (move and repaint)
// among the first records and around record 750,000, a thumb drag across the bar, and one
// "SELECT count(*)" of the whole table on a connection of its own.
// The last line prints "deep page over one count ratio: <(deep page - first page) / count>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BenchGridScene.h"
#include "BenchSupport.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/grids/DBGrids.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kDeepRecord = 750000;
String file;
double firstPageSeconds = 0, deepPageSeconds = 0, countSeconds = 0;

void CreateTable() {
  TTable table(nullptr);
  table.SetDatabaseName("BENCHBAR");
  table.SetTableName("Large");
  table.FieldDefs().Add("ID", ftAutoInc);
  table.FieldDefs().Add("Name", ftString, 24);
  table.FieldDefs().Add("Amount", ftFloat);
  table.CreateTable();
  bench::FillTable(file, "INSERT INTO Large (Name, Amount) VALUES (?, ?)", kRecords, [](sqlite3_stmt* insert, int i) {
    char text[32];
    std::snprintf(text, sizeof text, "Item %d", i);
    sqlite3_bind_text(insert, 1, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, i * 0.25);
  });
}

// A shown form with a grid over the table.
struct GridScene : bench::GridScene<TDBGrid> {
  GridScene() : bench::GridScene<TDBGrid>("BENCHBAR", "Large", 800, 600) {
    grid->SetFocus();
    Application->ProcessMessages();
  }
};

// Twenty pages from `start`, then back there, timing the pages only.
double PageDownFrom(benchmark::State& state, int start) {
  GridScene scene;
  double total = 0;
  int pages = 20;
  for (auto _ : state) {
    if (pages == 20) {
      state.PauseTiming();
      scene.table->SetRecNo(start);
      Application->ProcessMessages();
      pages = 0;
      state.ResumeTiming();
    }
    auto begin = std::chrono::steady_clock::now();
    scene.grid->Perform(WM_KEYDOWN, VK_NEXT, 0);
    Application->ProcessMessages();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++pages;
  }
  return total / static_cast<double>(state.iterations());
}

void BM_PageDownFirstRecords(benchmark::State& state) { firstPageSeconds = PageDownFrom(state, 1); }
void BM_PageDownAroundRecord750000(benchmark::State& state) { deepPageSeconds = PageDownFrom(state, kDeepRecord); }

// The thumb dragged with the mouse from a quarter of the bar to three quarters and back.
void BM_ThumbDrag(benchmark::State& state) {
  GridScene scene;
  HWND grid = scene.grid->Handle();
  const int x = scene.grid->ClientWidth() + os::ScrollBarSize() / 2;
  const int quarter = scene.grid->ClientHeight() / 4;
  bool down = true;
  for (auto _ : state) {
    // Grab the thumb where it is: its top follows the record along the track.
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    GetScrollInfo(grid, SB_VERT, &si);
    const int arrow = os::ScrollBarSize();
    const int track = scene.grid->ClientHeight() - 2 * arrow;
    const int range = si.nMax - static_cast<int>(si.nPage) + 1;
    const int thumbY = arrow + static_cast<int>(static_cast<long long>(track - 8) * si.nPos / std::max(1, range)) + 3;
    os::headless::Drag(grid, x, thumbY, x, thumbY + (down ? 2 * quarter : -2 * quarter), 2);
    Application->ProcessMessages();
    down = !down;
  }
  state.counters["record"] = scene.table->RecNo();
}

void BM_CountReference(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM Large", -1, &count, nullptr);
  double total = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    sqlite3_step(count);
    benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
    sqlite3_reset(count);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  countSeconds = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_CountReference)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PageDownFirstRecords)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PageDownAroundRecord750000)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ThumbDrag)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  os::UseHeadlessBackend();
  os::headless::SetScreenSize(1024, 768);
  String folder = bench::MakeScratchFolder("velmora-bench-bar");
  file = folder + "/bar.sqlite";
  Session().AddStandardAlias("BENCHBAR", file);
  CreateTable();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (countSeconds > 0)
    std::printf("deep page over one count ratio: %.2f\n", (deepPageSeconds - firstPageSeconds) / countSeconds);
  return 0;
}
