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

namespace os::gdi {

struct GlyphInfo {
  unsigned long index = 0;
  int advance = 0;
};

class FontFace {
 public:
  FontFace(cairo_scaled_font_t* scaled, int emPixels);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  cairo_scaled_font_t* Scaled() const { return scaled_; }
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int Height() const { return ascent_ + descent_; }
  int InternalLeading() const { return Height() - em_; }
  int AveCharWidth() const { return aveCharWidth_; }
  int MaxCharWidth() const { return maxCharWidth_; }
  int EmPixels() const { return em_; }
  const std::string& Family() const { return family_; }
  void SetFamily(std::string family) { family_ = std::move(family); }

  // Thread-safe; looked up once per character and kept.
  GlyphInfo Glyph(char32_t c) const;

 private:
  GlyphInfo Load(char32_t c) const;

  cairo_scaled_font_t* scaled_;
  int em_;
  int ascent_ = 0, descent_ = 0, aveCharWidth_ = 0, maxCharWidth_ = 0;
  std::string family_;
  mutable std::mutex mutex_;
  mutable std::array<GlyphInfo, 256> latin_{};
  // Set once a Latin glyph is in latin_, so a known one is read without taking the lock.
  mutable std::array<std::atomic<bool>, 256> latinLoaded_{};
  mutable std::unordered_map<char32_t, GlyphInfo> others_;
};

// The face for a logical font (cached; the pointer stays valid until exit).
const FontFace* FindFontFace(const LOGFONTA& log);

// The next code point of UTF-8 text; a byte that does not start valid UTF-8 reads as Latin-1.
char32_t NextCodePoint(const char* text, size_t length, size_t& index);

}  // namespace os::gdi
