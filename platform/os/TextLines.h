#pragma once
// Hard line ends in a text, shared by the drawing services and the controls' text layout so
// that a text breaks at the same places wherever it is shown.

#include <string>
#include <vector>

// Splits at CR LF, LF or CR; a text of n line ends gives n + 1 lines (an empty text one line).
inline std::vector<std::string> SplitHardLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}
