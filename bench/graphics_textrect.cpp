// 10,000 cell texts through TCanvas::TextRect against the same glyphs drawn straight through
// Cairo (cell filled, clipped to the cell, glyphs looked up beforehand). Prints
// "TextRect ratio: <ours over Cairo>" last.

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/os/Surface.h"

namespace {

constexpr int kCells = 10000;
constexpr int kCellWidth = 80, kCellHeight = 17, kColumns = 10, kRows = 35;

struct Cell {
  TRect rect;
  std::string text;
};

const std::vector<Cell>& Cells() {
  static const std::vector<Cell> cells = [] {
    std::vector<Cell> list;
    for (int i = 0; i < kCells; ++i) {
      int column = i % kColumns, row = (i / kColumns) % kRows;
      TRect r = Bounds(column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
      list.push_back({r, "Row " + std::to_string(i / kColumns) + " item " + std::to_string(column * 37 + i % 101)});
    }
    return list;
  }();
  return cells;
}

double oursPerRun = 0, cairoPerRun = 0;

void BM_TextRect(benchmark::State& state) {
  TBitmap bitmap;
  bitmap.SetSize(kColumns * kCellWidth, kRows * kCellHeight);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName("MS Sans Serif");
  canvas->Font()->SetHeight(-11);
  canvas->Brush()->SetColor(clWindow);
  const std::vector<Cell>& cells = Cells();
  for (const Cell& c : cells) canvas->TextRect(c.rect, c.rect.left + 2, c.rect.top + 2, c.text);  // warm
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const Cell& c : cells) canvas->TextRect(c.rect, c.rect.left + 2, c.rect.top + 2, c.text);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  oursPerRun = total / static_cast<double>(state.iterations());
}

cairo_scaled_font_t* ReferenceFont() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, 11, 11);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  return font;
}

void BM_CairoGlyphs(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCellWidth, kRows * kCellHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_scaled_font_t* font = ReferenceFont();
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font, &extents);
  struct Prepared {
    TRect rect;
    std::vector<cairo_glyph_t> glyphs;
  };
  std::vector<Prepared> prepared;
  for (const Cell& c : Cells()) {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_text_to_glyphs(font, c.rect.left + 2, c.rect.top + 2 + 10, c.text.c_str(),
                                     static_cast<int>(c.text.size()), &glyphs, &count, nullptr, nullptr, nullptr);
    prepared.push_back({c.rect, std::vector<cairo_glyph_t>(glyphs, glyphs + count)});
    cairo_glyph_free(glyphs);
  }
  cairo_set_scaled_font(cr, font);
  auto drawAll = [&] {
    for (const Prepared& p : prepared) {
      cairo_reset_clip(cr);
      cairo_rectangle(cr, p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_show_glyphs(cr, p.glyphs.data(), static_cast<int>(p.glyphs.size()));
    }
    cairo_surface_flush(surface);
  };
  drawAll();
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    drawAll();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  cairoPerRun = total / static_cast<double>(state.iterations());
  cairo_scaled_font_destroy(font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(BM_TextRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoGlyphs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (cairoPerRun > 0) std::printf("TextRect ratio: %.2f\n", oursPerRun / cairoPerRun);
  return 0;
}
