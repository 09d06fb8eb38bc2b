#pragma once
// Text as it is drawn: characters a face lacks taken from its fallback faces, runs ordered by
// the Unicode bidirectional algorithm (FriBidi) and shaped (HarfBuzz), glyphs at whole-pixel
// advances. Shaped texts are cached per thread, as cells repaint the same texts again and again.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "platform/os/gdi/FontCache.h"

namespace os::gdi {

// Kept small: a cached text's glyphs are read on every paint of it.
struct ShapedGlyph {
  const FontFace* face = nullptr;
  uint32_t index = 0;
  float x = 0, y = 0;        // from the text's origin on its baseline; y grows downward
  uint32_t cluster : 31 = 0;  // byte offset of the first character the glyph shows
  uint32_t blank : 1 = 0;     // a space: nothing to paint
};

// A run of glyphs of one face and one direction, for output that maps glyphs to characters.
struct ShapedRun {
  size_t firstGlyph = 0, glyphCount = 0;  // in `glyphs`, left to right
  uint32_t byteStart = 0, byteEnd = 0;    // the characters it shows, in logical order
  bool rightToLeft = false;
};

struct ShapedText {
  std::span<const ShapedGlyph> glyphs;  // left to right on the line
  std::span<const ShapedRun> runs;      // left to right on the line
  // The width of the characters before each byte offset, in logical order (text size + 1
  // entries); a multi-byte character's inner offsets share the width before it.
  std::span<const int> prefix;
  int width = 0;
};

// The logical x range [from, to) of the character at byte `index`, or {-1, -1} when `index` is
// not in the text (the prefix-marked character's underline).
std::pair<int, int> CharacterSpan(const ShapedText& shaped, std::string_view text, int index);

// The shaped text; valid until this thread's next call. Tabs jump to the next multiple of
// `tabWidth` counted from `tabOrigin` when it is positive and measure nothing otherwise.
const ShapedText& ShapeText(const FontFace& face, std::string_view text, int tabWidth = 0, int tabOrigin = 0);

}  // namespace os::gdi
