#pragma once
// Text drawn the plain way, for pictures to compare against: the font fontconfig gives for the
// text (the first of its fallback list for the family that has every character), shaped by
// HarfBuzz with the direction and script its characters give, drawn by Cairo at whole-pixel
// advances on a white ARGB surface (spaces left out). Needs cairo, fontconfig, freetype and
// harfbuzz; the caller links them.

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchCairoFont.h"

namespace vtest {

class ShapedReference {
 public:
  ShapedReference(int width, int height) : FWidth(width), FHeight(height) {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    FCr = cairo_create(FSurface);
    cairo_set_source_rgb(FCr, 1, 1, 1);
    cairo_paint(FCr);
  }
  ~ShapedReference() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  ShapedReference(const ShapedReference&) = delete;
  ShapedReference& operator=(const ShapedReference&) = delete;

  // Draws the runs one after another from `x`, the baseline at `top` plus the Windows ascent of
  // the family's own face at `em` pixels; gives the pen position after them.
  int Draw(const std::string& family, int em, int x, int top, const std::vector<std::string>& runs) {
    FcFontSet* fonts = Sorted(family);
    const int baseline = top + Ascent(fonts->fonts[0], em);
    for (const std::string& run : runs) x = DrawRun(fonts, em, x, baseline, run);
    FcFontSetDestroy(fonts);
    return x;
  }

  uint32_t Pixel(int x, int y) {
    cairo_surface_flush(FSurface);
    const int stride = cairo_image_surface_get_stride(FSurface) / 4;
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(FSurface))[y * stride + x] | 0xFF000000u;
  }
  void WritePng(const std::string& path) { cairo_surface_write_to_png(FSurface, path.c_str()); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  static FcFontSet* Sorted(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    return set;
  }

  static std::string File(FcPattern* font, int& index) {
    FcChar8* file = nullptr;
    FcPatternGetString(font, FC_FILE, 0, &file);
    index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return reinterpret_cast<const char*>(file);
  }

  static int Ascent(FcPattern* font, int em) {
    int index = 0;
    const std::string file = File(font, index);
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, file.c_str(), index, &face);
    const double units = face->units_per_EM ? face->units_per_EM : 2048;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double ascent =
        os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinAscent : face->ascender;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return static_cast<int>(std::lround(ascent * em / units));
  }

  // The first font of the list that has every character of the run but spaces.
  static FcPattern* FontFor(FcFontSet* fonts, const std::string& run) {
    hb_buffer_t* probe = hb_buffer_create();
    hb_buffer_add_utf8(probe, run.c_str(), -1, 0, -1);
    unsigned count = 0;
    const hb_glyph_info_t* chars = hb_buffer_get_glyph_infos(probe, &count);
    FcPattern* chosen = fonts->fonts[0];
    for (int i = 0; i < fonts->nfont; ++i) {
      FcCharSet* set = nullptr;
      if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &set) != FcResultMatch) continue;
      bool all = true;
      for (unsigned k = 0; k < count && all; ++k) all = chars[k].codepoint == ' ' || FcCharSetHasChar(set, chars[k].codepoint);
      if (all) {
        chosen = fonts->fonts[i];
        break;
      }
    }
    hb_buffer_destroy(probe);
    return chosen;
  }

  int DrawRun(FcFontSet* fonts, int em, int x, int baseline, const std::string& run) {
    FcPattern* font = FontFor(fonts, run);
    int index = 0;
    const std::string file = File(font, index);
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_font_t* shaper = hb_font_create(face);
    hb_font_set_scale(shaper, em * 64, em * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, run.c_str(), -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    std::vector<cairo_glyph_t> glyphs;
    for (unsigned g = 0; g < count; ++g) {
      if (run[infos[g].cluster] != ' ')
        glyphs.push_back(cairo_glyph_t{infos[g].codepoint, x + positions[g].x_offset / 64.0,
                                       baseline - positions[g].y_offset / 64.0});
      x += static_cast<int>(std::lround(positions[g].x_advance / 64.0));
    }
    cairo_scaled_font_t* scaled = bench::RawScaledFont(FcPatternDuplicate(font), em);
    cairo_set_scaled_font(FCr, scaled);
    cairo_set_source_rgb(FCr, 0, 0, 0);
    cairo_show_glyphs(FCr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_scaled_font_destroy(scaled);
    hb_buffer_destroy(buffer);
    hb_font_destroy(shaper);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return x;
  }

  int FWidth, FHeight;
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
};

// Text in the scripts people write; each case's runs as they stand on a left-to-right line, left
// to right. A right-to-left run is typed in its own order, so the text is the runs joined.
struct ScriptCase {
  const char* name;
  std::vector<std::string> runs;
  std::string Text() const {
    std::string text;
    for (const std::string& run : runs) text += run;
    return text;
  }
};

inline const std::vector<ScriptCase>& ScriptCases() {
  static const std::vector<ScriptCase> cases = {
      {"LatinWithAccents", {"Crème brûlée à la façon, AVA Tôt"}},
      {"Cyrillic", {"Съешь же ещё этих мягких булок"}},
      {"Greek", {"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"}},
      {"Chinese", {"中文字符显示测试"}},
      {"Japanese", {"日本語のテキスト"}},
      {"Arabic", {"مرحبا بالعالم"}},
      {"Hebrew", {"שלום עולם"}},
      {"VietnameseStackedMarks", {"Tie\xCC\x82\xCC\x81ng Vie\xCC\xA3\xCC\x82t"}},
      {"Emoji", {"\xF0\x9F\x98\x80"}},
      {"HebrewInsideLatin", {"abc ", "שלום", " def"}},
  };
  return cases;
}

}  // namespace vtest
