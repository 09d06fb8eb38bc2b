#pragma once
// Fonts by face name through fontconfig, sized by the Windows height rule, and their glyphs.
// Faces are made once per (family, size, weight, slant) and live until the program ends.

#include <cairo.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/os/WinGdi.h"

struct hb_font_t;
struct _FcFontSet;

namespace os::gdi {

struct GlyphInfo {
  unsigned long index = 0;
  int advance = 0;
};

class FontFace {
 public:
  // `file` and `index` name the face's font file, which the shaper reads on its own (the
  // FreeType face belongs to Cairo and is not shared between threads).
  FontFace(cairo_scaled_font_t* scaled, int emPixels, const std::string& file, int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  cairo_scaled_font_t* Scaled() const { return FScaled; }
  int Ascent() const { return FAscent; }
  int Descent() const { return FDescent; }
  int Height() const { return FAscent + FDescent; }
  int InternalLeading() const { return Height() - FEm; }
  int AveCharWidth() const { return FAveCharWidth; }
  int MaxCharWidth() const { return FMaxCharWidth; }
  int EmPixels() const { return FEm; }
  const std::string& Family() const { return FFamily; }
  void SetFamily(std::string family) { FFamily = std::move(family); }

  // Thread-safe; looked up once per character and kept.
  GlyphInfo Glyph(char32_t c) const;

  // The shaper's font, sized in 1/64 pixels; thread-safe.
  hb_font_t* Shaper() const { return FShaper; }
  bool HasGlyph(char32_t c) const;
  // The face that draws `c` when this one has no glyph for it: the first of fontconfig's
  // fallback list for this face's family and style that has it (this face when none has).
  const FontFace* Fallback(char32_t c) const;
  void SetStyle(bool bold, bool italic) {
    FBold = bold;
    FItalic = italic;
  }

 private:
  GlyphInfo Load(char32_t c) const;

  cairo_scaled_font_t* FScaled;
  int FEm;
  int FAscent = 0, FDescent = 0, FAveCharWidth = 0, FMaxCharWidth = 0;
  std::string FFamily;
  mutable std::mutex FMutex;
  mutable std::array<GlyphInfo, 256> FLatin{};
  // Set once a Latin glyph is in FLatin, so a known one is read without taking the lock.
  mutable std::array<std::atomic<bool>, 256> FLatinLoaded{};
  mutable std::unordered_map<char32_t, GlyphInfo> FOthers;
  hb_font_t* FShaper = nullptr;
  bool FBold = false, FItalic = false;
  mutable _FcFontSet* FFallbackList = nullptr;  // sorted once, on the first missing character
  mutable std::unordered_map<char32_t, const FontFace*> FFallbacks;
};

// The face for a logical font (cached; the pointer stays valid until exit).
const FontFace* FindFontFace(const LOGFONTA& log);

// The next code point of UTF-8 text; a byte that does not start valid UTF-8 reads as Latin-1.
char32_t NextCodePoint(const char* text, size_t length, size_t& index);

}  // namespace os::gdi
