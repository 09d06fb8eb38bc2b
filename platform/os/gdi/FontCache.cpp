#include "platform/os/gdi/FontCache.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

// fontconfig loses a little memory while parsing its configuration files (its own fault,
// not its caller's); the leak checker is told to leave it out of its report. Kept here so it is
// present in every program that reaches fontconfig.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace os::gdi {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes from 0x80 up are where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Face names the system's forms ask for, and the installed family that stands in for them
// when the face itself is not installed. DejaVu is what the set-up installs everywhere; its
// condensed cut comes nearest the widths the forms were laid out for.
std::string StandIn(const std::string& lowerName) {
  static const char* const kMono[] = {"courier new", "courier", "fixedsys", "terminal",
                                      "lucida console", "consolas", "monospace"};
  static const char* const kSerif[] = {"times new roman", "times", "ms serif", "georgia",
                                       "serif", "book antiqua", "garamond"};
  for (const char* name : kMono)
    if (lowerName == name) return "DejaVu Sans Mono";
  for (const char* name : kSerif)
    if (lowerName == name) return "DejaVu Serif";
  return "DejaVu Sans Condensed";
}

// Measurements in the font's own design units. The defaults describe a face that could not be
// locked: an empty cell, and an em of 1 so that dividing by it stays defined.
struct FontMetricsUnits {
  double ascent = 0, descent = 0, average = 0, maxAdvance = 0, unitsPerEm = 1;
};

FontMetricsUnits ReadUnits(cairo_scaled_font_t* scaled) {
  FontMetricsUnits units;
  FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
  if (!face) return units;
  units.unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF. In the other branch average stays 0,
  // which makes the FontFace constructor take the advance of 'x' instead.
  if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
    // The Windows ascent and descent, which give Windows' cell heights.
    units.ascent = os2->usWinAscent;
    units.descent = os2->usWinDescent;
    units.average = os2->xAvgCharWidth;
  } else {
    units.ascent = face->ascender;
    // FreeType's descender is normally negative, so its sign is turned to let ascent plus descent
    // give the cell height.
    units.descent = -face->descender;
  }
  units.maxAdvance = face->max_advance_width;
  cairo_ft_scaled_font_unlock_face(scaled);
  return units;
}

cairo_scaled_font_t* MakeScaled(FcPattern* match, double em) {
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  cairo_matrix_t fontMatrix, identity;
  cairo_matrix_init_scale(&fontMatrix, em, em);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  // The scaled font holds what it needs by reference or copy, so the local options and face are
  // dropped here.
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  return scaled;
}

// What is asked of fontconfig for a family and style, with its configured substitutions.
FcPattern* StylePattern(const std::string& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must run before the pattern goes to FcFontMatch or FcFontSort. The caller
  // destroys the pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// For an unknown family fontconfig gives its closest font rather than failing, so a caller that
// needs the family itself must compare FamilyOf with what it asked. The caller owns the result.
FcPattern* Match(const std::string& family, bool bold, bool italic) {
  FcPattern* pattern = StylePattern(family, bold, italic);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

std::string FamilyOf(FcPattern* match) {
  FcChar8* family = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
    return reinterpret_cast<const char*>(family);
  return {};
}

std::string FileOf(FcPattern* match) {
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    return reinterpret_cast<const char*>(file);
  return {};
}

int IndexOf(FcPattern* match) {
  int index = 0;
  if (match) FcPatternGetInteger(match, FC_INDEX, 0, &index);
  return index;
}

// Each object keeps its own reference to the one it is built on, so the local references are
// dropped at once. An empty path yields a font without glyphs. The scale sets units of 1/64 pixel:
// an em of 12 becomes 768.
hb_font_t* MakeShaper(const std::string& file, int index, int em) {
  hb_blob_t* blob = file.empty() ? hb_blob_get_empty() : hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  hb_blob_destroy(blob);
  hb_font_t* font = hb_font_create(face);
  hb_face_destroy(face);
  hb_font_set_scale(font, em * 64, em * 64);
  // Once immutable, the font can be read by several threads without a lock, as HasGlyph does.
  hb_font_make_immutable(font);
  return font;
}

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<FontFace>> faces;  // by family, em, style
  std::unordered_map<std::string, const FontFace*> requests;         // by what was asked
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // never destroyed: faces outlive every static DC user
  return *cache;
}

// The cached face of a fontconfig match at an em size; the cache's lock is held.
const FontFace* FaceOfMatch(Cache& cache, FcPattern* match, int em, bool bold, bool italic) {
  const std::string file = FileOf(match);
  const int index = IndexOf(match);
  // Keyed by file, not by the requested name, so different names or heights that end at the same
  // font, em and style share one face.
  std::string key = file + '\n' + std::to_string(index) + '\n' + std::to_string(em) + (bold ? "b" : "") +
                    (italic ? "i" : "");
  auto found = cache.faces.find(key);
  if (found != cache.faces.end()) return found->second.get();
  auto made = std::make_unique<FontFace>(MakeScaled(match, em), em, file, index);
  // Family and style are set before the face enters the map, because Fallback builds its search
  // from them.
  made->SetFamily(FamilyOf(match));
  made->SetStyle(bold, italic);
  const FontFace* face = made.get();
  cache.faces.emplace(std::move(key), std::move(made));
  return face;
}

}  // namespace

FontFace::FontFace(cairo_scaled_font_t* scaled, int emPixels, const std::string& file, int index)
    : FScaled(scaled), FEm(emPixels), FShaper(MakeShaper(file, index, emPixels)) {
  FontMetricsUnits units = ReadUnits(scaled);
  // Design units to pixels: with 2048 units per em and an em of 16 the scale is 1/128, so an
  // ascent of 1901 gives 14.85 and rounds to 15.
  double scale = FEm / units.unitsPerEm;
  FAscent = static_cast<int>(std::lround(units.ascent * scale));
  FDescent = static_cast<int>(std::lround(units.descent * scale));
  FMaxCharWidth = static_cast<int>(std::lround(units.maxAdvance * scale));
  FAveCharWidth = units.average > 0 ? static_cast<int>(std::lround(units.average * scale))
                                    : Glyph('x').advance;
}

FontFace::~FontFace() {
  // The sorted list belongs to this face; the faces in FFallbacks belong to the cache and are left
  // alone.
  if (FFallbackList) FcFontSetDestroy(FFallbackList);
  hb_font_destroy(FShaper);
  cairo_scaled_font_destroy(FScaled);
}

bool FontFace::HasGlyph(char32_t c) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(FShaper, c, &glyph) != 0;
}

const FontFace* FontFace::Fallback(char32_t c) const {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    if (auto it = FFallbacks.find(c); it != FFallbacks.end()) return it->second;
    // Once set, the list is not replaced, so the loop below can read it after this lock is
    // released.
    if (!FFallbackList) {
      FcPattern* pattern = StylePattern(FFamily, FBold, FItalic);
      FcResult result = FcResultNoMatch;
      FFallbackList = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
      FcPatternDestroy(pattern);
    }
  }
  const FontFace* face = this;
  for (int i = 0; FFallbackList && i < FFallbackList->nfont; ++i) {
    FcCharSet* chars = nullptr;
    FcPattern* font = FFallbackList->fonts[i];
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, c)) continue;
    // A copy, because it is destroyed after use while the list keeps its own pattern.
    FcPattern* match = FcPatternDuplicate(font);
    Cache& cache = TheCache();
    {
      std::lock_guard<std::mutex> lock(cache.mutex);
      face = FaceOfMatch(cache, match, FEm, FBold, FItalic);
    }
    FcPatternDestroy(match);
    // The shaper has the last word: a font whose character set lists `c` but whose file yields no
    // glyph is passed over.
    if (face->HasGlyph(c)) break;
    face = this;
  }
  // Another thread may have answered the same character meanwhile; emplace then keeps the earlier
  // entry. A character found in no font is stored too, as this face, so the list is not walked
  // again for it.
  std::lock_guard<std::mutex> lock(FMutex);
  FFallbacks.emplace(c, face);
  return face;
}

GlyphInfo FontFace::Load(char32_t c) const {
  GlyphInfo info;
  FT_Face face = cairo_ft_scaled_font_lock_face(FScaled);
  if (face) {
    info.index = FT_Get_Char_Index(face, c);
    // Unlocked before measuring, since Cairo may need to lock the face itself.
    cairo_ft_scaled_font_unlock_face(FScaled);
  }
  cairo_glyph_t glyph{info.index, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(FScaled, &glyph, 1, &extents);
  info.advance = static_cast<int>(std::lround(extents.x_advance));
  return info;
}

GlyphInfo FontFace::Glyph(char32_t c) const {
  // The acquire pairs with the release store below: a thread that sees the flag set also sees the
  // finished FLatin entry.
  if (c < 256 && FLatinLoaded[c].load(std::memory_order_acquire)) return FLatin[c];
  std::lock_guard<std::mutex> lock(FMutex);
  if (c < 256) {
    // Checked again under the lock, as another thread may have loaded the glyph since the first
    // look.
    if (!FLatinLoaded[c].load(std::memory_order_relaxed)) {
      FLatin[c] = Load(c);
      FLatinLoaded[c].store(true, std::memory_order_release);
    }
    return FLatin[c];
  }
  auto it = FOthers.find(c);
  if (it != FOthers.end()) return it->second;
  return FOthers.emplace(c, Load(c)).first->second;
}

const FontFace* FindFontFace(const LOGFONTA& log) {
  Cache& cache = TheCache();
  std::string name(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE));
  bool bold = log.lfWeight >= 600;
  bool italic = log.lfItalic != 0;
  // Clamping comes before the sign is turned further down, so the most negative int cannot
  // overflow, and heights beyond the limit share one request entry.
  const int height = std::clamp(log.lfHeight, -os::kMaxFontHeight, os::kMaxFontHeight);
  std::string request = Lower(name) + '\n' + std::to_string(height) + (bold ? "b" : "") + (italic ? "i" : "");
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto known = cache.requests.find(request);
  if (known != cache.requests.end()) return known->second;

  FcPattern* match = name.empty() ? nullptr : Match(name, bold, italic);
  if (!match || Lower(FamilyOf(match)) != Lower(name)) {
    if (match) FcPatternDestroy(match);
    match = Match(StandIn(Lower(name)), bold, italic);
  }
  if (!match) match = Match("sans-serif", bold, italic);

  // Negative heights are the character (em) height, positive ones the whole cell.
  int em = 11;
  // A height of 0 keeps the 11 set above; -16 gives an em of 16.
  if (height < 0) em = -height;
  if (height > 0) {
    // The probe serves only to read design units, which do not depend on its size. With 2048 units
    // per em and a cell of 2400, a height of 24 gives 20.48, so the em is 20.
    cairo_scaled_font_t* probe = MakeScaled(match, height);
    FontMetricsUnits units = ReadUnits(probe);
    cairo_scaled_font_destroy(probe);
    double cell = units.ascent + units.descent;
    em = cell > 0 ? static_cast<int>(std::lround(height * units.unitsPerEm / cell)) : height;
  }
  em = std::clamp(em, 1, os::kMaxFontHeight);

  const FontFace* face = FaceOfMatch(cache, match, em, bold, italic);
  FcPatternDestroy(match);
  cache.requests.emplace(request, face);
  return face;
}

// The caller must pass index < length, since the first byte is read unchecked. The index moves on
// by at least one, so a loop over the text ends.
char32_t NextCodePoint(const char* text, size_t length, size_t& index) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char first = byte(index);
  auto continuation = [&](size_t i) { return i < length && (byte(i) & 0xC0) == 0x80; };
  if (first < 0x80) {
    ++index;
    return first;
  }
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they are refused. C3 A9 gives (3 <<
  // 6) | 0x29 = 0xE9.
  if ((first & 0xE0) == 0xC0 && first >= 0xC2 && continuation(index + 1)) {
    char32_t c = ((first & 0x1F) << 6) | (byte(index + 1) & 0x3F);
    index += 2;
    return c;
  }
  if ((first & 0xF0) == 0xE0 && continuation(index + 1) && continuation(index + 2)) {
    char32_t c = ((first & 0x0F) << 12) | ((byte(index + 1) & 0x3F) << 6) | (byte(index + 2) & 0x3F);
    // Smaller values are overlong and fall through to the single-byte reading. E2 82 AC gives
    // 0x20AC and passes.
    if (c >= 0x800) {
      index += 3;
      return c;
    }
  }
  if ((first & 0xF8) == 0xF0 && continuation(index + 1) && continuation(index + 2) && continuation(index + 3)) {
    char32_t c = ((first & 0x07) << 18) | ((byte(index + 1) & 0x3F) << 12) |
                 ((byte(index + 2) & 0x3F) << 6) | (byte(index + 3) & 0x3F);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      index += 4;
      return c;
    }
  }
  // Only one byte is used up, so the bytes after a bad one are decoded afresh: E9 followed by 'a'
  // reads as 0xE9, then 'a'.
  ++index;
  return first;  // Latin-1
}

}  // namespace os::gdi
