// DrawTextA: formatted text in a rectangle, with word breaking, ellipsis and prefix marks.

#include <algorithm>
#include <cstring>
#include <string>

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

// Splits at hard line ends: CR LF, LF or CR.
std::vector<std::string> HardLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Breaks one hard line into lines no wider than `width` at spaces; a word wider than the
// whole width keeps a line of its own.
void WrapInto(const FontFace& face, const std::string& text, int width, int tabWidth,
              std::vector<std::string>& out) {
  size_t start = 0;
  while (true) {
    size_t lastBreak = std::string::npos;
    size_t i = start;
    size_t end = text.size();
    bool broke = false;
    // The line's width grows by each code point's own, so a long line costs no more than it is long.
    int w = 0;
    while (i < text.size()) {
      size_t next = i;
      NextCodePoint(text.data(), text.size(), next);
      if (text[i] == ' ' || text[i] == '\t') lastBreak = i;
      w += MeasureText(face, std::string_view(text).substr(i, next - i), tabWidth, w);
      if (w > width && text[i] != ' ' && lastBreak != std::string::npos && lastBreak >= start) {
        end = lastBreak;
        broke = true;
        break;
      }
      i = next;
    }
    // Spaces at the break belong to neither line.
    std::string line = text.substr(start, end - start);
    while (broke && !line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
    if (!broke) return;
    start = end;
    while (start < text.size() && (text[start] == ' ')) ++start;
    if (start >= text.size()) return;
  }
}

// Shortens a line to fit `width` with "..." at its end.
std::string WithEllipsis(const FontFace& face, const std::string& text, int width, int tabWidth) {
  if (MeasureText(face, text, tabWidth) <= width) return text;
  const std::string dots = "...";
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    NextCodePoint(text.data(), text.size(), i);
  }
  for (size_t n = starts.size(); n-- > 0;) {
    std::string candidate = text.substr(0, starts[n]) + dots;
    if (MeasureText(face, candidate, tabWidth) <= width) return candidate;
  }
  return dots;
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
    for (const std::string& hard : HardLines(plain)) {
      std::vector<std::string> wrapped;
      if (format & DT_WORDBREAK) WrapInto(face, hard, width, tabWidth, wrapped);
      else wrapped.push_back(hard);
      size_t consumed = 0;
      for (std::string& piece : wrapped) {
        size_t at = hard.find(piece, consumed);
        if (at == std::string::npos) at = consumed;
        Line line{piece, -1};
        if (underline >= 0 && static_cast<size_t>(underline) >= offset + at &&
            static_cast<size_t>(underline) < offset + at + piece.size())
          line.underline = underline - static_cast<int>(offset + at);
        consumed = at + piece.size();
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
