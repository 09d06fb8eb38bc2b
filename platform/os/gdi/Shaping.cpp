/*
 * Turns UTF-8 text into positioned glyphs and keeps the results for reuse. A request first goes to
 * the calling thread's cache; on a miss the text is decoded to code points, cut at tabs, split
 * into items of one level, face and script, put in visual order and shaped item by item while a
 * single pen moves to the right. The result is then packed with a copy of the text into one memory
 * block whose spans point into that same block. Shaping works on character indices, but what
 * leaves it is in byte offsets of the original text.
 */
#include "platform/os/gdi/Shaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace os::gdi {

namespace {

// What the shaper makes of a text, before it is packed into the cache.
struct ShapedBuild {
  std::vector<ShapedGlyph> glyphs;
  std::vector<ShapedRun> runs;
  std::vector<int> prefix;
  int width = 0;
};

// A run of characters that one call of the shaper takes: one face, one level, one script.
struct Item {
  // Indices count from the start of the whole text, not of the segment between tabs, and `end` is
  // exclusive.
  size_t start = 0, end = 0;  // character indices
  FriBidiLevel level = 0;
  const FontFace* face = nullptr;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// `offsets` has one entry more than `chars`, so offsets[i + 1] is valid for the last character
// too: "aé" gives offsets 0, 1, 3.
struct Decoded {
  std::vector<char32_t> chars;
  std::vector<uint32_t> offsets;  // byte offset of every character, and the text's size last
};

Decoded Decode(std::string_view text) {
  Decoded d;
  d.chars.reserve(text.size());
  d.offsets.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    d.offsets.push_back(static_cast<uint32_t>(i));
    // The call moves `i` past the character, so its offset has to be stored first.
    d.chars.push_back(NextCodePoint(text.data(), text.size(), i));
  }
  d.offsets.push_back(static_cast<uint32_t>(text.size()));
  return d;
}

// Characters that belong to the character before them and so to its face.
bool Continues(char32_t c) {
  // The joiners and the emoji skin tones are not marks by category, so they are listed by value.
  // Given a face of their own, they would split a sequence into two items and it could not be
  // shaped as one.
  if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
      (c >= 0x1F3FB && c <= 0x1F3FF))
    return true;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

// The line's base direction is fixed as left to right, so Hebrew letters get level 1 even when the
// text holds nothing else.
std::vector<FriBidiLevel> Levels(const char32_t* chars, size_t count) {
  std::vector<FriBidiLevel> levels(count, 0);
  // Below the Hebrew block every character resolves to the left-to-right level of the line.
  if (std::all_of(chars, chars + count, [](char32_t c) { return c < 0x0590; })) return levels;
  const auto* text = reinterpret_cast<const FriBidiChar*>(chars);
  const auto length = static_cast<FriBidiStrIndex>(count);
  std::vector<FriBidiCharType> types(count);
  std::vector<FriBidiBracketType> brackets(count);
  fribidi_get_bidi_types(text, length, types.data());
  fribidi_get_bracket_types(text, length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_LTR;
  // FriBidi returns the highest level plus one, so 0 can only mean failure; the text is then laid
  // out left to right throughout.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), 0);
  return levels;
}

std::vector<Item> Itemize(const FontFace& primary, const char32_t* chars, size_t count, size_t base) {
  const std::vector<FriBidiLevel> levels = Levels(chars, count);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<Item> items;
  const FontFace* face = &primary;
  hb_script_t script = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < count; ++i) {
    const char32_t c = chars[i];
    // A continuing character keeps the face of the one before it, except at the start of a
    // segment, where there is none. Control characters stay with the primary face without a search
    // for a fallback.
    if (!(i > 0 && Continues(c))) face = c < 0x20 || primary.HasGlyph(c) ? &primary : primary.Fallback(c);
    const hb_script_t own = hb_unicode_script(unicode, c);
    // Spaces, digits and punctuation have no script of their own and keep the last real one, so
    // "abc, 12" stays a single Latin item.
    if (own != HB_SCRIPT_COMMON && own != HB_SCRIPT_INHERITED && own != HB_SCRIPT_UNKNOWN) script = own;
    // An item that has met only common characters takes the first real script that follows instead
    // of being split: in "(abc" the bracket starts a common item, and "a" turns it Latin.
    if (items.empty() || items.back().level != levels[i] || items.back().face != face ||
        (items.back().script != script && items.back().script != HB_SCRIPT_COMMON)) {
      items.push_back(Item{base + i, base + i + 1, levels[i], face, script});
    } else {
      items.back().end = base + i + 1;
      items.back().script = script;
    }
  }
  return items;
}

// The items in their order on the line: each sequence at a level or above, from the highest
// level down to the lowest odd one, is reversed.
void ReorderItems(std::vector<Item>& items) {
  FriBidiLevel highest = 0, lowestOdd = 255;
  for (const Item& item : items) {
    highest = std::max(highest, item.level);
    if (item.level % 2) lowestOdd = std::min(lowestOdd, item.level);
  }
  // Levels 0 1 2 1 0 for items A B C D E: level 2 reverses C alone, level 1 reverses B C D, and
  // the line reads A D C B E. Level 0 is never reversed. Only whole items move here, since
  // HarfBuzz already returns right-to-left glyphs in visual order.
  for (int level = highest; level >= lowestOdd && level > 0; --level)
    for (size_t i = 0; i < items.size();) {
      if (items[i].level < level) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < items.size() && items[end].level >= level) ++end;
      std::reverse(items.begin() + static_cast<std::ptrdiff_t>(i), items.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
}

// Shapes one text once: the pen and the widths only accumulate, so Run must not be called twice on
// the same object.
class Shaper {
 public:
  Shaper(const FontFace& face, std::string_view text, ShapedBuild& out)
      : FFace(face), FDecoded(Decode(text)), FOut(out), FWidths(FDecoded.chars.size(), 0) {}

  void Run(int tabWidth, int tabOrigin) {
    const size_t count = FDecoded.chars.size();
    size_t start = 0;
    // The loop runs one step past the last character so that the text after the last tab is shaped
    // as well.
    for (size_t i = 0; i <= count; ++i) {
      if (i < count && FDecoded.chars[i] != '\t') continue;
      Segment(start, i);
      if (i < count) {
        const int before = FPen;
        // With a tab width of 40, an origin of 10 and the pen at 35, (45 / 40 + 1) * 40 - 10 moves
        // the pen to 70. A pen already on a stop, such as 30, also goes on to 70, so such a tab is
        // never empty.
        if (tabWidth > 0) FPen = ((FPen + tabOrigin) / tabWidth + 1) * tabWidth - tabOrigin;
        FWidths[i] = FPen - before;
      }
      start = i + 1;
    }
    FOut.width = FPen;
    FOut.prefix.assign(FDecoded.offsets.back() + 1, 0);
    int width = 0;
    for (size_t i = 0; i < count; ++i) {
      // Every byte of a character gets the width before it: "aé" with widths 7 and 8 gives 0, 7,
      // 7, 15. The last entry equals the pen's final position, as both add up the same advances.
      for (uint32_t b = FDecoded.offsets[i]; b < FDecoded.offsets[i + 1]; ++b) FOut.prefix[b] = width;
      width += FWidths[i];
    }
    FOut.prefix.back() = width;
  }

 private:
  void Segment(size_t start, size_t end) {
    if (end <= start) return;
    std::vector<Item> items = Itemize(FFace, FDecoded.chars.data() + start, end - start, start);
    // Ordering is done within one segment, so right-to-left text never moves across a tab.
    ReorderItems(items);
    for (const Item& item : items) Shape(item, start, end);
  }

  void Shape(const Item& item, size_t segmentStart, size_t segmentEnd) {
    // The buffer is reused by all calls on the thread. Clearing it also drops direction, script
    // and language, so they are set again for each item.
    thread_local hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_clear_contents(buffer);
    // The whole segment goes in as context, so letters join across a change of face.
    const auto* context = reinterpret_cast<const hb_codepoint_t*>(FDecoded.chars.data() + segmentStart);
    hb_buffer_add_codepoints(buffer, context, static_cast<int>(segmentEnd - segmentStart),
                             static_cast<unsigned>(item.start - segmentStart), static_cast<int>(item.end - item.start));
    hb_buffer_set_direction(buffer, item.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, item.script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(item.face->Shaper(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    ShapedRun run{FOut.glyphs.size(), count, FDecoded.offsets[item.start], FDecoded.offsets[item.end],
                  item.level % 2 == 1};
    for (unsigned g = 0; g < count; ++g) {
      // HarfBuzz numbers clusters from the start of the array it was given, which is the segment,
      // hence the added start.
      const size_t character = segmentStart + infos[g].cluster;
      // Positions come in 64ths of a pixel: an advance of 455 is 7.11 and becomes 7. Offsets keep
      // their fraction, and y changes sign because HarfBuzz counts it upward.
      const int advance = static_cast<int>(std::lround(positions[g].x_advance / 64.0));
      FOut.glyphs.push_back(ShapedGlyph{item.face, infos[g].codepoint,
                                        static_cast<float>(FPen + positions[g].x_offset / 64.0),
                                        static_cast<float>(-positions[g].y_offset / 64.0), FDecoded.offsets[character],
                                        FDecoded.chars[character] == ' '});
      // Several glyphs of one cluster add up on its first character. A ligature for "fi" of width
      // 10 gives "f" 10 and "i" 0.
      FWidths[character] += advance;
      FPen += advance;
    }
    FOut.runs.push_back(run);
  }

  const FontFace& FFace;
  // Must stay declared before FWidths, whose initialiser reads the number of decoded characters.
  Decoded FDecoded;
  ShapedBuild& FOut;
  std::vector<int> FWidths;  // per character, in logical order
  int FPen = 0;
};

// A shaped text in one block: this header, then its glyphs, runs, prefix widths and the text.
// Cells repaint thousands of distinct texts, so a look-up touches as few cache lines as it can.
struct CachedText {
  ShapedText shaped;
  const FontFace* face;
  size_t hash;
  int tabWidth, tabOrigin;
  // Points at the copy inside the block, so the caller's text may go away after the call.
  std::string_view text;
};

template <class T>
size_t Aligned(size_t offset) {
  // Rounds up to the type's alignment: offset 90 at alignment 8 becomes 96.
  return (offset + alignof(T) - 1) / alignof(T) * alignof(T);
}

// The header goes in last because it needs the final addresses of the other parts. Freeing the
// block runs no destructors, so whatever is stored in it must be trivially destructible.
std::unique_ptr<std::byte[]> Pack(const ShapedBuild& build, const FontFace& face, size_t hash, int tabWidth,
                                  int tabOrigin, std::string_view text) {
  const size_t glyphsAt = Aligned<ShapedGlyph>(sizeof(CachedText));
  const size_t runsAt = Aligned<ShapedRun>(glyphsAt + build.glyphs.size() * sizeof(ShapedGlyph));
  const size_t prefixAt = Aligned<int>(runsAt + build.runs.size() * sizeof(ShapedRun));
  const size_t textAt = prefixAt + build.prefix.size() * sizeof(int);
  auto block = std::make_unique<std::byte[]>(textAt + text.size());
  std::byte* base = block.get();
  auto* glyphs = reinterpret_cast<ShapedGlyph*>(base + glyphsAt);
  std::uninitialized_copy(build.glyphs.begin(), build.glyphs.end(), glyphs);
  auto* runs = reinterpret_cast<ShapedRun*>(base + runsAt);
  std::uninitialized_copy(build.runs.begin(), build.runs.end(), runs);
  auto* prefix = reinterpret_cast<int*>(base + prefixAt);
  std::copy(build.prefix.begin(), build.prefix.end(), prefix);
  auto* chars = reinterpret_cast<char*>(base + textAt);
  if (!text.empty()) std::memcpy(chars, text.data(), text.size());
  new (base) CachedText{ShapedText{{glyphs, build.glyphs.size()}, {runs, build.runs.size()}, {prefix, build.prefix.size()},
                                   build.width},
                        &face, hash, tabWidth, tabOrigin, std::string_view(chars, text.size())};
  return block;
}

size_t HashOf(const FontFace& face, std::string_view text, int tabWidth, int tabOrigin) {
  size_t h = std::hash<std::string_view>()(text);
  h ^= std::hash<const void*>()(&face) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h ^ (static_cast<size_t>(tabWidth) * 31 + static_cast<size_t>(tabOrigin));
}

// Enough for every distinct text of a few full screens of cells; beyond it, or beyond its bytes,
// the cache starts over. A text longer than a memo's page is shaped again when asked for again.
constexpr size_t kCachedTexts = 32768;
constexpr size_t kCachedBytes = size_t{64} << 20;
constexpr size_t kLongestCached = 16384;
// Must be a power of two, as Find masks the hash with kSlots - 1, and larger than kCachedTexts, or
// a search for an absent text would meet no empty slot and never end.
constexpr size_t kSlots = 65536;  // open addressing, at most half full

class ShapeCache {
 public:
  ShapeCache() : FSlots(kSlots, nullptr) {}

  const ShapedText& Find(const FontFace& face, std::string_view text, int tabWidth, int tabOrigin) {
    // A text is measured and then painted: asked for twice in a row.
    if (FLast && FLast->face == &face && FLast->tabWidth == tabWidth && FLast->tabOrigin == tabOrigin &&
        FLast->text == text)
      return FLast->shaped;
    const size_t hash = HashOf(face, text, tabWidth, tabOrigin);
    size_t slot = hash & (kSlots - 1);
    // Linear probing; on a miss `slot` is left at the first empty place, where the new entry goes.
    for (; FSlots[slot]; slot = (slot + 1) & (kSlots - 1)) {
      const CachedText& known = *FSlots[slot];
      if (known.hash == hash && known.face == &face && known.tabWidth == tabWidth && known.tabOrigin == tabOrigin &&
          known.text == text) {
        FLast = &known;
        return known.shaped;
      }
    }
    ShapedBuild build;
    Shaper(face, text, build).Run(tabWidth, tabOrigin);
    const size_t bytes = text.size() + build.prefix.size() * sizeof(int) + build.glyphs.size() * sizeof(ShapedGlyph);
    // A long text replaces only the previous long one and evicts nothing from the table.
    if (text.size() > kLongestCached) {
      FLong = Pack(build, face, hash, tabWidth, tabOrigin, text);
      FLast = reinterpret_cast<const CachedText*>(FLong.get());
      return FLast->shaped;
    }
    if (FBlocks.size() >= kCachedTexts || FBytes + bytes > kCachedBytes) {
      FBlocks.clear();
      FBytes = 0;
      std::fill(FSlots.begin(), FSlots.end(), nullptr);
      // The slot found before belongs to the old table. Left there, the entry could lie beyond an
      // empty home slot, and later searches would stop before reaching it.
      slot = hash & (kSlots - 1);
    }
    FBlocks.push_back(Pack(build, face, hash, tabWidth, tabOrigin, text));
    FBytes += bytes;
    // Growth of FBlocks moves only the owning pointers, not the blocks, so the addresses kept here
    // stay valid until the cache is cleared.
    FSlots[slot] = FLast = reinterpret_cast<const CachedText*>(FBlocks.back().get());
    return FLast->shaped;
  }

 private:
  const CachedText* FLast = nullptr;
  std::vector<const CachedText*> FSlots;
  std::vector<std::unique_ptr<std::byte[]>> FBlocks;
  size_t FBytes = 0;
  std::unique_ptr<std::byte[]> FLong;  // the last text too long to keep
};

}  // namespace

// `text` must be the one that was shaped, as its offsets index the prefix widths directly.
std::pair<int, int> CharacterSpan(const ShapedText& shaped, std::string_view text, int index) {
  if (index < 0 || static_cast<size_t>(index) >= text.size()) return {-1, -1};
  size_t next = static_cast<size_t>(index);
  NextCodePoint(text.data(), text.size(), next);
  return {shaped.prefix[static_cast<size_t>(index)], shaped.prefix[next]};
}

const ShapedText& ShapeText(const FontFace& face, std::string_view text, int tabWidth, int tabOrigin) {
  thread_local ShapeCache cache;
  // Clearing the origin too lets all calls without tab stops share one cache entry.
  if (tabWidth <= 0) tabWidth = tabOrigin = 0;
  return cache.Find(face, text, tabWidth, tabOrigin);
}

}  // namespace os::gdi
