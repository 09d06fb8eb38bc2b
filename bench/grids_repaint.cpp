// A data grid of 1600 x 900 pixels over a table of 10 columns.
// - One full repaint against its floor: raw Cairo painting the same cells with no data behind
//   them: the background, fixed cells and grid lines filled straight into the pixels, the texts
//   as glyphs looked up beforehand, spaces left out.
// - Paging (the move and the repaint it causes) over a table of 10,000 records and over one of
//   1,000,000: Page Down from the start and from the middle record, Page Up back from the end.
//   Every page is checked: the current record moved by the rows shown and every shown data cell
//   was painted. The page cost must not depend on the table's size.
// Rounds alternate the sides; each line is the median of the rounds. The last line prints
// "page ratio: <cost per page over 1,000,000 records over 10,000>".

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCairoFont.h"
#include "BenchGridScene.h"
#include "BenchSupport.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/grids/DBGrids.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

constexpr int kSmall = 10000, kLarge = 1000000;
constexpr int kPagesPerPlace = 6;
String folder;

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
struct GridScene : bench::GridScene<TDBGrid> {
  explicit GridScene(const char* tableName) : bench::GridScene<TDBGrid>("BENCHGRID", tableName, 1600, 900) {
    grid->SetFocus();
    grid->OnDrawColumnCell = [this](TObject*, const TRect&, Integer, TColumn*, TGridDrawState) { ++paintedCells; };
    Application->ProcessMessages();
  }
  long paintedCells = 0;  // data cells painted since the count was cleared
};

void Fail(const String& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(1);
}

void FullRepaint(GridScene& scene) {
  scene.grid->Invalidate();
  Application->ProcessMessages();
}

// One page key and the repaint it causes, checked: the record moved by the rows shown, and
// every data cell shown was painted.
void Page(GridScene& scene, WPARAM key) {
  const Integer rows = scene.grid->VisibleRowCount();
  const Integer before = scene.table->FieldByName("ID")->AsInteger();
  scene.paintedCells = 0;
  scene.grid->Perform(WM_KEYDOWN, key, 0);
  Application->ProcessMessages();
  const Integer after = scene.table->FieldByName("ID")->AsInteger();
  if (after - before != (key == VK_NEXT ? rows : -rows))
    Fail("a page moved from record " + IntToStr(before) + " to " + IntToStr(after) + ", not by " + IntToStr(rows));
  if (scene.paintedCells != long{rows} * scene.grid->Columns()->Count())
    Fail("a page painted " + IntToStr(static_cast<Integer>(scene.paintedCells)) + " data cells");
}

// Pages at the start, from the middle record and back from the end; the seconds per page.
double PageThrough(GridScene& scene, int records) {
  double seconds = 0;
  scene.table->First();
  Application->ProcessMessages();
  for (int i = 0; i < kPagesPerPlace; ++i) seconds += bench::Seconds([&] { Page(scene, VK_NEXT); });
  scene.table->Locate("ID", Variant(records / 2), {});
  Application->ProcessMessages();
  for (int i = 0; i < kPagesPerPlace; ++i) seconds += bench::Seconds([&] { Page(scene, VK_NEXT); });
  scene.table->Last();
  Application->ProcessMessages();
  scene.grid->Perform(WM_KEYDOWN, VK_PRIOR, 0);  // off the last row, so every Page Up moves a whole page
  Application->ProcessMessages();
  for (int i = 0; i < kPagesPerPlace; ++i) seconds += bench::Seconds([&] { Page(scene, VK_PRIOR); });
  return seconds / (3 * kPagesPerPlace);
}

// The floor of a full repaint: the same cells painted straight through Cairo, the texts read
// from the grid's records and turned into glyphs beforehand.
class RawGrid {
 public:
  explicit RawGrid(GridScene& scene) {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1600, 900);
    FCr = cairo_create(FSurface);
    FFont = Font();
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(FFont, &extents);
    TDBGrid* grid = scene.grid;
    TTable* table = scene.table;
    table->First();
    Application->ProcessMessages();
    for (Integer row = 0; row <= grid->VisibleRowCount(); ++row) {
      for (Integer col = 0; col < grid->ColCount(); ++col) {
        Cell cell{grid->CellRect(col, row), row == 0 || col == 0, {}};
        String text;
        if (row == 0 && col > 0) text = grid->Columns()->Items(col - 1)->Title()->Caption();
        if (row > 0 && col > 0) text = grid->Columns()->Items(col - 1)->Field()->DisplayText();
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        cairo_scaled_font_text_to_glyphs(FFont, cell.rect.left + 2, cell.rect.top + 2 + extents.ascent, text.c_str(),
                                         static_cast<int>(text.size()), &glyphs, &count, nullptr, nullptr, nullptr);
        for (int i = 0; i < count; ++i)
          if (text.size() != static_cast<size_t>(count) || text[static_cast<size_t>(i)] != ' ') cell.glyphs.push_back(glyphs[i]);
        cairo_glyph_free(glyphs);
        FCells.push_back(std::move(cell));
      }
      if (row > 0) table->Next();
    }
    cairo_set_scaled_font(FCr, FFont);
  }
  ~RawGrid() {
    cairo_scaled_font_destroy(FFont);
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  // The least a painter must do: the background, the fixed cells and the grid lines filled
  // straight into the pixels, then each cell's text clipped to its cell, without the glyphs of
  // spaces (they draw nothing).
  void Paint() {
    cairo_surface_flush(FSurface);
    Fill(0, 0, 1600, 900, 0xFFFFFFFFu);
    for (const Cell& cell : FCells)
      if (cell.fixed) Fill(cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom, 0xFFC0C0C0u);
    for (const Cell& cell : FCells) {
      const TRect& r = cell.rect;
      Fill(r.right, r.top, r.right + 1, r.bottom + 1, 0xFF808080u);
      Fill(r.left, r.bottom, r.right, r.bottom + 1, 0xFF808080u);
    }
    cairo_surface_mark_dirty(FSurface);
    cairo_set_operator(FCr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(FCr, 0, 0, 0);
    for (const Cell& cell : FCells) {
      if (cell.glyphs.empty()) continue;
      cairo_reset_clip(FCr);
      Rectangle(cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom);
      cairo_clip(FCr);
      cairo_show_glyphs(FCr, cell.glyphs.data(), static_cast<int>(cell.glyphs.size()));
    }
    cairo_surface_flush(FSurface);
  }

 private:
  void Rectangle(int left, int top, int right, int bottom) {
    cairo_rectangle(FCr, left, top, right - left, bottom - top);
  }
  // An opaque rectangle written into the surface's pixels, clipped to the surface.
  void Fill(int left, int top, int right, int bottom, uint32_t pixel) {
    const int width = cairo_image_surface_get_width(FSurface), height = cairo_image_surface_get_height(FSurface);
    left = std::max(left, 0), top = std::max(top, 0), right = std::min(right, width), bottom = std::min(bottom, height);
    unsigned char* data = cairo_image_surface_get_data(FSurface);
    const int stride = cairo_image_surface_get_stride(FSurface);
    for (int y = top; y < bottom; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
      std::fill(line + left, line + std::max(left, right), pixel);
    }
  }
  struct Cell {
    TRect rect;
    bool fixed = false;
    std::vector<cairo_glyph_t> glyphs;
  };
  static cairo_scaled_font_t* Font() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Condensed"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return bench::RawScaledFont(match, 11);
  }

  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
  cairo_scaled_font_t* FFont = nullptr;
  std::vector<Cell> FCells;
};

void BM_FullRepaint(benchmark::State& state) {
  GridScene scene("Small");
  for (auto _ : state) FullRepaint(scene);
  state.counters["rows"] = scene.grid->VisibleRowCount();
  state.counters["columns"] = scene.grid->Columns()->Count();
}

void BM_RawCairoGrid(benchmark::State& state) {
  GridScene scene("Small");
  RawGrid raw(scene);
  for (auto _ : state) raw.Paint();
}

void BM_PageThousands(benchmark::State& state) {
  GridScene scene("Small");
  for (auto _ : state) PageThrough(scene, kSmall);
}

void BM_PageMillion(benchmark::State& state) {
  GridScene scene("Large");
  for (auto _ : state) PageThrough(scene, kLarge);
}

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCairoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageThousands)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  os::UseHeadlessBackend();
  os::headless::SetScreenSize(1920, 1080);
  folder = bench::MakeScratchFolder("velmora-bench-grid");
  String file = folder + "/grid.sqlite";
  Session().AddStandardAlias("BENCHGRID", file);
  CreateTable(file, "Small", kSmall);
  CreateTable(file, "Large", kLarge);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  {
    GridScene scene("Small");
    RawGrid raw(scene);
    scene.table->First();
    Application->ProcessMessages();
    std::printf("full repaint over raw Cairo ratio: %.2f\n",
                bench::MedianRatio(51, [&] { FullRepaint(scene); }, [&] { raw.Paint(); }));
  }
  std::vector<double> ratios;
  for (int round = 0; round < 3; ++round) {
    double large = 0, small = 0;
    {
      GridScene scene("Large");
      large = PageThrough(scene, kLarge);
    }
    {
      GridScene scene("Small");
      small = PageThrough(scene, kSmall);
    }
    ratios.push_back(large / small);
  }
  std::sort(ratios.begin(), ratios.end());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::printf("page ratio: %.2f\n", ratios[1]);
  return 0;
}
