// Word-wrapped text output over text that users put in memos and captions: tabs, runs of
// blanks, line ends and words wider than the rectangle. Wrapping that makes no progress never
// returns, so each case paints in a child process that must finish in time.

#include <string>

#include "tests/platform/os/gdi/GdiTestSupport.h"
#include "tests/support/ChildProcess.h"

using namespace gdi_test;

namespace {

std::string Repeat(const std::string& piece, size_t length) {
  std::string out;
  while (out.size() < length) out += piece;
  out.resize(length);
  return out;
}

const std::string kLongWord(60, 'W');  // wider than every rectangle below

}  // namespace

class WordBreak : public SurfaceTest {
 protected:
  void SetUp() override {
    Open(300, 200);
    SetBkMode(FDc, TRANSPARENT);
    GetTextMetricsA(FDc, &FTm);
  }
  // The lines DrawTextA makes of `text` in a rectangle `width` wide.
  int Lines(const std::string& text, int width, UINT extra = 0) {
    RECT r{0, 0, width, 0};
    return DrawTextA(FDc, text.c_str(), static_cast<int>(text.size()), &r,
                     DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | extra) / FTm.tmHeight;
  }
  TEXTMETRICA FTm;
};

TEST_F(WordBreak, EveryMixOfBlanksAndLongWordsFinishes) {
  struct Case {
    const char* what;
    std::string text;
    int width;
    UINT format;
  } cases[] = {
      {"a tab before a long word", "\t" + kLongWord, 40, DT_EXPANDTABS},
      {"a tab before a long word, tabs not expanded", "\t" + kLongWord, 40, 0},
      {"a word, a tab, a long word", "ab\t" + kLongWord, 40, DT_EXPANDTABS},
      {"tabs and spaces mixed at a break", "ab \t \t " + kLongWord + " \t" + kLongWord, 40, DT_EXPANDTABS},
      {"a tab wider than the line", "a\tb\tc", 5, DT_EXPANDTABS},
      {"only blanks", " \t \t ", 10, DT_EXPANDTABS},
      {"line ends between tabs", "\t\r\n\t" + kLongWord + "\n\t\r" + kLongWord, 40, DT_EXPANDTABS},
      {"a zero width", "one\ttwo three", 0, DT_EXPANDTABS},
      {"a negative width", "one\ttwo three", -20, DT_EXPANDTABS},
      {"a long memo of such text", Repeat("word\t" + kLongWord + " \t\r\nx  y\t", 100000), 50, DT_EXPANDTABS},
      {"a long memo with an ellipsis", Repeat("word\t" + kLongWord + " ", 100000), 50, DT_EXPANDTABS | DT_END_ELLIPSIS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(vtest::FinishesWithin(std::chrono::seconds(20), [&] {
      RECT r{0, 0, c.width, 200};
      DrawTextA(FDc, c.text.c_str(), static_cast<int>(c.text.size()), &r, DT_WORDBREAK | DT_NOPREFIX | c.format);
      RECT calc{0, 0, c.width, 0};
      DrawTextA(FDc, c.text.c_str(), static_cast<int>(c.text.size()), &calc,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | c.format);
    }));
  }
}

TEST_F(WordBreak, BlanksAtABreakBelongToNeitherLine) {
  struct Case {
    const char* what;
    std::string text;
    int lines;
  } cases[] = {
      {"a long word after a leading tab keeps the line", "\t" + kLongWord, 1},
      {"a tab breaks like a space", "ab\t" + kLongWord, 2},
      {"a run of tabs and spaces is one break", "ab \t\t  " + kLongWord, 2},
      {"two long words, a tab between", kLongWord + "\t" + kLongWord, 2},
      {"blanks after the last word stay on its line", kLongWord + " \t ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.text, 40, DT_EXPANDTABS), c.lines);
  }
}

TEST_F(WordBreak, TheLinesAfterATabBreakArePainted) {
  RECT r{0, 0, 40, 200};
  const std::string text = "ab\t" + kLongWord;
  DrawTextA(FDc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  // The long word's line starts at the left edge, below the first line.
  EXPECT_GT(CountOther(RECT{0, FTm.tmHeight, 6, 2 * FTm.tmHeight}, kWhite, kWhite), 0);
  EXPECT_EQ(CountOther(RECT{0, 2 * FTm.tmHeight, 300, 200}, kWhite, kWhite), 0);
  EXPECT_EQ(CountOther(RECT{40, 0, 300, 200}, kWhite, kWhite), 0);  // clipped to the rectangle
}

// Text with no spaces breaks where Unicode line breaking allows: between ideographs.
TEST_F(WordBreak, ChineseBreaksBetweenIdeographs) {
  const std::string chinese = "中文字符显示测试中文字符显示测试";
  SIZE one{};
  GetTextExtentPoint32A(FDc, "中", -1, &one);
  ASSERT_GT(one.cx, 0);
  const int width = 4 * one.cx;
  RECT r{0, 0, width, 0};
  const int height = DrawTextA(FDc, chinese.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_EQ(height / FTm.tmHeight, 4);
  EXPECT_LE(r.right, width);
}
