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

// The X clipboard and other programs on it take LF line ends; our texts, as Windows texts do,
// hold CR LF. These convert at that border: CR LF to LF, and a lone LF to CR LF.
inline std::string LfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

inline std::string CrLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}
