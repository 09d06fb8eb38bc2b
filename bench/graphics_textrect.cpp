// 10,000 cell texts through TCanvas::TextRect against the same pixels drawn straight through
// HarfBuzz and Cairo: the same face found the same way, shaped by HarfBuzz once beforehand (the
// floor: ours finds its shaped runs in its cache), the same glyphs at the same whole-pixel
// advances (spaces left out), each cell filled in memory and clipped to itself. The two pictures
// are checked equal before anything is timed. Rounds alternate the two sides; prints
// "TextRect ratio: <ours over HarfBuzz and Cairo>" (the median) last.

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCairoFont.h"
#include "BenchSupport.h"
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

// The face as the drawing layer finds it: the asked-for family when fontconfig has it, otherwise
// the stand-in for sans faces.
FcPattern* ReferenceMatch() {
  auto match = [](const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return found;
  };
  FcPattern* found = match("MS Sans Serif");
  FcChar8* family = nullptr;
  if (!found || FcPatternGetString(found, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::string(reinterpret_cast<const char*>(family)) != "MS Sans Serif") {
    if (found) FcPatternDestroy(found);
    found = match("DejaVu Sans Condensed");
  }
  return found;
}

// HarfBuzz's font for the match's file at em size 11.
hb_font_t* ReferenceShaper(FcPattern* match) {
  FcChar8* file = nullptr;
  int index = 0;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  hb_blob_t* blob = hb_blob_create_from_file(reinterpret_cast<const char*>(file));
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  hb_font_t* font = hb_font_create(face);
  hb_font_set_scale(font, 11 * 64, 11 * 64);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return font;
}

// The Windows ascent of the face in pixels, which puts the baseline where the drawing layer does.
int ReferenceAscent(cairo_scaled_font_t* font) {
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  double units = face->units_per_EM ? face->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double ascent = os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinAscent
                                                                                            : face->ascender;
  cairo_ft_scaled_font_unlock_face(font);
  return static_cast<int>(std::lround(ascent * 11 / units));
}

// The cells drawn straight through HarfBuzz and Cairo: each cell filled white in memory, clipped
// to the cell, its shaped glyphs (no spaces, advances rounded to whole pixels) shown in black.
class Reference {
 public:
  Reference() {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCellWidth, kRows * kCellHeight);
    FCr = cairo_create(FSurface);
    FcPattern* match = ReferenceMatch();
    hb_font_t* shaper = ReferenceShaper(match);
    FFont = bench::RawScaledFont(match, 11);
    const int ascent = ReferenceAscent(FFont);
    hb_buffer_t* buffer = hb_buffer_create();
    for (const Cell& c : Cells()) {
      Prepared p{c.rect, {}};
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, c.text.data(), static_cast<int>(c.text.size()), 0, -1);
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(shaper, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
      const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
      int pen = c.rect.left + 2;
      for (unsigned g = 0; g < count; ++g) {
        if (c.text[infos[g].cluster] != ' ')
          p.glyphs.push_back(cairo_glyph_t{infos[g].codepoint, pen + positions[g].x_offset / 64.0,
                                           double(c.rect.top + 2 + ascent) - positions[g].y_offset / 64.0});
        pen += static_cast<int>(std::lround(positions[g].x_advance / 64.0));
      }
      FPrepared.push_back(std::move(p));
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(shaper);
    cairo_set_scaled_font(FCr, FFont);
  }
  ~Reference() {
    cairo_scaled_font_destroy(FFont);
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  void DrawAll() {
    const int stride = cairo_image_surface_get_stride(FSurface) / 4;
    for (const Prepared& p : FPrepared) {
      cairo_surface_flush(FSurface);
      auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(FSurface));
      for (int y = p.rect.top; y < p.rect.bottom; ++y)
        std::fill_n(pixels + y * stride + p.rect.left, p.rect.right - p.rect.left, 0xFFFFFFFFu);
      cairo_surface_mark_dirty(FSurface);
      cairo_reset_clip(FCr);
      cairo_rectangle(FCr, p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
      cairo_clip(FCr);
      cairo_set_source_rgb(FCr, 0, 0, 0);
      cairo_show_glyphs(FCr, p.glyphs.data(), static_cast<int>(p.glyphs.size()));
      cairo_surface_flush(FSurface);
    }
  }
  uint32_t Pixel(int x, int y) {
    cairo_surface_flush(FSurface);
    const int stride = cairo_image_surface_get_stride(FSurface) / 4;
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(FSurface))[y * stride + x];
  }

 private:
  struct Prepared {
    TRect rect;
    std::vector<cairo_glyph_t> glyphs;
  };
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
  cairo_scaled_font_t* FFont = nullptr;
  std::vector<Prepared> FPrepared;
};

// Ours, on a bitmap's canvas.
class Ours {
 public:
  Ours() {
    FBitmap.SetSize(kColumns * kCellWidth, kRows * kCellHeight);
    TCanvas* canvas = FBitmap.Canvas();
    canvas->Font()->SetName("MS Sans Serif");
    canvas->Font()->SetHeight(-11);
    canvas->Brush()->SetColor(clWindow);
  }
  void DrawAll() {
    TCanvas* canvas = FBitmap.Canvas();
    for (const Cell& c : Cells()) canvas->TextRect(c.rect, c.rect.left + 2, c.rect.top + 2, c.text);
  }
  uint32_t Pixel(int x, int y) { return FBitmap.ScanLine(y)[x] | 0xFF000000u; }

 private:
  TBitmap FBitmap;
};

void BM_TextRect(benchmark::State& state) {
  Ours ours;
  ours.DrawAll();
  for (auto _ : state) ours.DrawAll();
}

void BM_CairoGlyphs(benchmark::State& state) {
  Reference reference;
  reference.DrawAll();
  for (auto _ : state) reference.DrawAll();
}

// The two sides must have drawn the same picture, or the comparison means nothing.
bool SamePixels(Ours& ours, Reference& reference) {
  for (int y = 0; y < kRows * kCellHeight; ++y)
    for (int x = 0; x < kColumns * kCellWidth; ++x)
      if (ours.Pixel(x, y) != (reference.Pixel(x, y) | 0xFF000000u)) {
        std::fprintf(stderr, "the two sides differ first at (%d, %d): %08x against %08x\n", x, y, ours.Pixel(x, y),
                     reference.Pixel(x, y));
        return false;
      }
  return true;
}

}  // namespace

BENCHMARK(BM_TextRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoGlyphs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Ours ours;
  Reference reference;
  ours.DrawAll();
  reference.DrawAll();
  if (!SamePixels(ours, reference)) return 1;
  std::printf("TextRect ratio: %.2f\n", bench::MedianRatio(15, [&] { ours.DrawAll(); }, [&] { reference.DrawAll(); }));
  return 0;
}
