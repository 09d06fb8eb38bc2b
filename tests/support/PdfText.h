#pragma once
// What poppler reads back from a PDF file: its text (pdftotext), its words with their boxes in
// millimetres from the page's top left corner (pdftotext -bbox), its fonts and its page facts
// (pdffonts, pdfinfo). Header only, standard library only.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace vtest {

// The standard output of a shell command, or "" when it fails.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pclose(pipe) != 0) return "";
  return out;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The text of every page, pages separated by form feeds.
inline std::string PdfText(const std::string& pdf) { return CommandOutput("pdftotext -layout " + Quoted(pdf) + " -"); }

struct TPdfWord {
  int Page = 0;  // from 1
  std::string Text;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;  // millimetres
};

inline std::vector<TPdfWord> PdfWords(const std::string& pdf) {
  const std::string xml = CommandOutput("pdftotext -bbox " + Quoted(pdf) + " -");
  std::vector<TPdfWord> words;
  constexpr double kMillimetresPerPoint = 25.4 / 72.0;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int page = 0;
  size_t at = 0;
  while (true) {
    const size_t nextPage = xml.find("<page ", at);
    const size_t end = nextPage == std::string::npos ? xml.size() : nextPage;
    const std::string chunk = xml.substr(at, end - at);
    for (std::sregex_iterator it(chunk.begin(), chunk.end(), word), last; it != last; ++it)
      words.push_back({page, (*it)[5], std::stod((*it)[1]) * kMillimetresPerPoint, std::stod((*it)[2]) * kMillimetresPerPoint,
                       std::stod((*it)[3]) * kMillimetresPerPoint, std::stod((*it)[4]) * kMillimetresPerPoint});
    if (nextPage == std::string::npos) break;
    ++page;
    at = nextPage + 1;
  }
  return words;
}

// The words of `page` reading `text`, top to bottom.
inline std::vector<TPdfWord> WordsReading(const std::vector<TPdfWord>& words, const std::string& text, int page = 1) {
  std::vector<TPdfWord> found;
  for (const TPdfWord& w : words)
    if (w.Page == page && w.Text == text) found.push_back(w);
  return found;
}

// A line of pdfinfo's report ("Pages", "Page size", "Title"), without its label.
inline std::string PdfInfo(const std::string& pdf, const std::string& label) {
  const std::string info = CommandOutput("pdfinfo " + Quoted(pdf));
  const size_t at = info.find(label + ":");
  if (at == std::string::npos) return "";
  size_t from = info.find_first_not_of(' ', at + label.size() + 1);
  return info.substr(from, info.find('\n', from) - from);
}

}  // namespace vtest
