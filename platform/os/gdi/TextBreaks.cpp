#include "platform/os/TextBreaks.h"

#include <linebreak.h>
#include <pango/pango.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/os/gdi/FontCache.h"

namespace {

using os::gdi::NextCodePoint;

// How far around an offset the cluster rules look; no real cluster is this long.
constexpr size_t kClusterReach = 128;

struct Characters {
  std::vector<char32_t> chars;
  std::vector<size_t> offsets;  // of every character, and the end last
};

Characters Decode(std::string_view text, size_t from, size_t to) {
  Characters d;
  for (size_t i = from; i < to;) {
    d.offsets.push_back(i);
    d.chars.push_back(NextCodePoint(text.data(), to, i));
  }
  d.offsets.push_back(to);
  return d;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first character start at or after `pos`.
size_t CharacterStartAfter(std::string_view text, size_t pos) {
  size_t stepped = 0;
  while (pos < text.size() && IsContinuationByte(text[pos]) && stepped++ < 3) ++pos;
  return pos;
}

// The offsets in [from, to] that start a whole character; `from` and `to` always do.
std::vector<size_t> ClusterStarts(std::string_view text, size_t from, size_t to) {
  const Characters d = Decode(text, from, to);
  std::string valid;
  valid.reserve(d.chars.size() * 2);
  for (char32_t c : d.chars) {
    char bytes[6];
    const gunichar u = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
    valid.append(bytes, static_cast<size_t>(g_unichar_to_utf8(u, bytes)));
  }
  std::vector<PangoLogAttr> attrs(d.chars.size() + 1);
  pango_get_log_attrs(valid.data(), static_cast<int>(valid.size()), -1, pango_language_from_string("en"),
                      attrs.data(), static_cast<int>(attrs.size()));
  std::vector<size_t> starts;
  for (size_t i = 0; i < attrs.size(); ++i)
    if (attrs[i].is_cursor_position || i == 0 || i + 1 == attrs.size()) starts.push_back(d.offsets[i]);
  return starts;
}

bool Ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// An ASCII character always starts a cluster of its own, but for the LF of a CR LF.
bool AsciiStart(std::string_view text, size_t pos) {
  return pos < text.size() && Ascii(text[pos]) && !(text[pos] == '\n' && pos > 0 && text[pos - 1] == '\r');
}

}  // namespace

std::vector<size_t> LineBreakOpportunities(std::string_view text) {
  static std::once_flag once;
  std::call_once(once, [] { init_linebreak(); });
  Characters d = Decode(text, 0, text.size());
  // This libunibreak has regional indicators in its tables but no rules for them (it stops the
  // program on one); they break as letters do, so a flag never splits.
  for (char32_t& c : d.chars)
    if (c >= 0x1F1E6 && c <= 0x1F1FF) c = 'A';
  std::vector<char> breaks(d.chars.size());
  set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(d.chars.data()), d.chars.size(), "", breaks.data());
  std::vector<size_t> out;
  for (size_t i = 0; i + 1 < d.chars.size(); ++i)
    if (breaks[i] == LINEBREAK_ALLOWBREAK || breaks[i] == LINEBREAK_MUSTBREAK) out.push_back(d.offsets[i + 1]);
  return out;
}

size_t NextGraphemeBoundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  if (AsciiStart(text, pos) && (pos + 1 == text.size() || AsciiStart(text, pos + 1))) return pos + 1;
  const size_t to = CharacterStartAfter(text, std::min(text.size(), pos + kClusterReach));
  const std::vector<size_t> starts = ClusterStarts(text, pos, to);
  return starts.size() > 1 ? starts[1] : to;
}

size_t PrevGraphemeBoundary(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  if (pos == 0) return 0;
  if (AsciiStart(text, pos - 1)) return pos - 1;
  const size_t from = CharacterStartAfter(text, pos > kClusterReach ? pos - kClusterReach : 0);
  if (from >= pos) return pos - 1;
  const std::vector<size_t> starts = ClusterStarts(text, from, pos);
  return starts.size() > 1 ? starts[starts.size() - 2] : from;
}

size_t GraphemeStart(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  if (pos == 0 || pos == text.size() || AsciiStart(text, pos)) return pos;
  const size_t from = CharacterStartAfter(text, pos > kClusterReach ? pos - kClusterReach : 0);
  const size_t to = CharacterStartAfter(text, std::min(text.size(), pos + 8));
  const std::vector<size_t> starts = ClusterStarts(text, from, to);
  const auto after = std::upper_bound(starts.begin(), starts.end(), pos);
  return after == starts.begin() ? pos : *(after - 1);
}
