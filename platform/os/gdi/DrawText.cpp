// DrawTextA: formatted text in a rectangle, with word breaking, ellipsis and prefix marks.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/os/TextLines.h"
#include "platform/os/TextBreaks.h"
#include "platform/os/gdi/Shaping.h"
#include "platform/os/gdi/TextOut.h"

using namespace os::gdi;

namespace {

struct Line {
  std::string text;
  int underline = -1;  // byte offset of the prefix-marked character in `text`
};

// Takes the prefix marks out: "&&" is one ampersand, "&x" marks x.
std::string StripPrefixes(std::string_view text, int& underline) {
  std::string out;
  underline = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;
    if (text[i + 1] == '&') {
      out += '&';
      ++i;
      continue;
    }
    underline = static_cast<int>(out.size());
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Piece {
  size_t at = 0;  // byte offset of the piece in its hard line
  std::string text;
};

// Breaks one hard line into lines no wider than `width` where Unicode line breaking allows
// (after spaces, between ideographs, after hyphens ...); a piece wider than the whole width keeps
// a line of its own and is clipped. Blanks at a break belong to neither line. Every line takes
// at least one piece, so wrapping always moves on.
void WrapInto(const FontFace& face, const std::string& text, int width, int tabWidth,
              std::vector<Piece>& out) {
  const std::vector<size_t> breaks = LineBreakOpportunities(text);
  const std::span<const int> prefix = ShapeText(face, text, tabWidth).prefix;
  auto trimmed = [&](size_t from, size_t to) {
    while (to > from && IsBlank(text[to - 1])) --to;
    return to;
  };
  auto fits = [&](size_t from, size_t to) { return prefix[trimmed(from, to)] - prefix[from] <= width; };
  size_t start = 0, lastFit = std::string::npos;
  for (size_t k = 0; k <= breaks.size();) {
    const size_t at = k < breaks.size() ? breaks[k] : text.size();
    // A line holds at least one piece that is not blank.
    if (at <= start || (k < breaks.size() && trimmed(start, at) == start)) {
      ++k;
      continue;
    }
    if (fits(start, at)) {
      lastFit = at;
      if (k == breaks.size()) break;
      ++k;
      continue;
    }
    const size_t end = lastFit != std::string::npos ? lastFit : at;
    out.push_back({start, text.substr(start, trimmed(start, end) - start)});
    start = end;
    while (start < text.size() && IsBlank(text[start])) ++start;
    lastFit = std::string::npos;
    if (start >= text.size()) return;
  }
  out.push_back({start, text.substr(start)});
}

// Shortens a line to fit `width` with "..." at its end: the longest start that fits with it.
std::string WithEllipsis(const FontFace& face, const std::string& text, int width, int tabWidth) {
  const std::string dots = "...";
  const int dotsWidth = MeasureText(face, dots);  // first: the line's shaping is valid until the next
  const ShapedText& shaped = ShapeText(face, text, tabWidth);
  if (shaped.width <= width) return text;
  const std::span<const int> prefix = shaped.prefix;
  size_t keep = 0;
  for (size_t i = 0; i < text.size();) {
    size_t next = i;
    NextCodePoint(text.data(), text.size(), next);
    if (prefix[next] + dotsWidth > width) break;
    keep = i = next;
  }
  return text.substr(0, keep) + dots;
}

}  // namespace

int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  if (!dc || !rect) return 0;
  if (!text) length = 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  std::string_view source(text ? text : "", static_cast<size_t>(length));
  const FontFace& face = FaceOf(dc);
  int tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, face.AveCharWidth()) : 0;
  int lineHeight = face.Height();
  int width = rect->right - rect->left;

  int underline = -1;
  std::string plain = (format & DT_NOPREFIX) ? std::string(source) : StripPrefixes(source, underline);

  std::vector<Line> lines;
  if (format & DT_SINGLELINE) {
    std::string one;
    for (char c : plain)
      if (c != '\r' && c != '\n') one += c;
    if (underline >= 0) {
      int removed = 0;
      for (int i = 0; i < underline; ++i)
        if (plain[static_cast<size_t>(i)] == '\r' || plain[static_cast<size_t>(i)] == '\n') ++removed;
      underline -= removed;
    }
    lines.push_back({one, underline});
  } else {
    size_t offset = 0;
    for (const std::string& hard : SplitHardLines(plain)) {
      std::vector<Piece> wrapped;
      if (format & DT_WORDBREAK) WrapInto(face, hard, width, tabWidth, wrapped);
      else wrapped.push_back({0, hard});
      for (Piece& piece : wrapped) {
        Line line{std::move(piece.text), -1};
        if (underline >= 0 && static_cast<size_t>(underline) >= offset + piece.at &&
            static_cast<size_t>(underline) < offset + piece.at + line.text.size())
          line.underline = underline - static_cast<int>(offset + piece.at);
        lines.push_back(std::move(line));
      }
      offset += hard.size() + 1;
      if (offset <= plain.size() && plain[offset - 1] == '\r' && offset < plain.size() && plain[offset] == '\n')
        ++offset;
    }
  }

  // Word and path ellipses are shown as end ellipses.
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (Line& line : lines) {
      std::string shortened = WithEllipsis(face, line.text, width, tabWidth);
      if (shortened != line.text) {
        if (line.underline >= static_cast<int>(shortened.size()) - 3) line.underline = -1;
        line.text = std::move(shortened);
      }
    }

  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, MeasureText(face, line.text, tabWidth));
  int textHeight = static_cast<int>(lines.size()) * lineHeight;

  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int top = rect->top;
  int result = textHeight;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
    if (format & (DT_VCENTER | DT_BOTTOM)) result = top - rect->top + lineHeight;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  for (const Line& line : lines) {
    if (clip && top >= clip->bottom) break;  // the rest is clipped away
    int lineWidth = MeasureText(face, line.text, tabWidth);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - lineWidth) / 2;
    else if (format & DT_RIGHT) x = rect->right - lineWidth;
    if (dc->state.bkMode == OPAQUE && lineWidth > 0) {
      RECT back{x, top, x + lineWidth, top + lineHeight};
      if (clip) back = IntersectRects(back, *clip);
      if (!RectEmpty(back)) FillSurfaceRect(dc, ToSurface(dc, back), PixelOf(dc->state.bkColor));
    }
    PaintText(dc, x, top, line.text, clip, tabWidth, line.underline);
    top += lineHeight;
  }
  return result;
}
