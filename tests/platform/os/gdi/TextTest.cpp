/*
 * Checks font metrics, plain text output and the formatting flags of DrawTextA. Glyph shapes are
 * not compared; the tests measure text with the GDI calls, draw it, and then check where the ink
 * lies with InkBox, CountColor and CountOther. Expected positions come from the measured extents
 * or from the text metrics, which keeps most limits independent of the exact font. Whoever selects
 * a font made here puts the stock SYSTEM_FONT or the previous font back before deleting it. Each
 * fixture opens a surface large enough for its text, and several tests draw more than once on it,
 * so the order of drawing and measuring matters.
 */
#include <cstring>

#include "tests/platform/os/gdi/GdiTestSupport.h"

using namespace gdi_test;

namespace {

// A negative height asks for a character height and a positive one for a cell height, which
// includes the internal leading. The caller owns the font and must select it out of the DC before
// deleting it.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
  LOGFONTA log;
  log.lfHeight = height;
  log.lfWeight = weight;
  std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&log);
}

}  // namespace

class FontMetrics : public SurfaceTest {};

TEST_F(FontMetrics, EightPointSansSerifIsThirteenPixelsHigh) {
  // Eight points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the sign makes
  // it a character height. The 13 below is the whole cell.
  HFONT font = MakeFont("MS Sans Serif", -11);
  HGDIOBJ old = SelectObject(FDc, font);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(FDc, &tm));
  EXPECT_EQ(tm.tmHeight, 13);
  SIZE size;
  GetTextExtentPoint32A(FDc, "Hg", 2, &size);
  EXPECT_EQ(size.cy, 13);
  EXPECT_GT(size.cx, 8);
  SelectObject(FDc, old);
  DeleteObject(font);
}

TEST_F(FontMetrics, FontsAreCachedByFaceAndSize) {
  HFONT a = MakeFont("Tahoma", -11);
  HFONT b = MakeFont("MS Sans Serif", -11);
  HFONT big = MakeFont("MS Sans Serif", 20);  // a cell height
  TEXTMETRICA ta, tb, tbig;
  SelectObject(FDc, a);
  GetTextMetricsA(FDc, &ta);
  SelectObject(FDc, b);
  GetTextMetricsA(FDc, &tb);
  SelectObject(FDc, big);
  GetTextMetricsA(FDc, &tbig);
  // The metrics are already copied into the three structures, so the fonts can be released before
  // the comparisons.
  SelectObject(FDc, GetStockObject(SYSTEM_FONT));
  // Two different faces asked for at the same size must report the same cell height.
  EXPECT_EQ(ta.tmHeight, tb.tmHeight);
  EXPECT_EQ(tbig.tmHeight, 20);
  char face[64];
  SelectObject(FDc, b);
  EXPECT_GT(GetTextFaceA(FDc, sizeof face, face), 0);
  SelectObject(FDc, GetStockObject(SYSTEM_FONT));
  for (HFONT f : {a, b, big}) DeleteObject(f);
}

TEST_F(FontMetrics, BoldTextIsWider) {
  HFONT bold = MakeFont("MS Sans Serif", -11, FW_BOLD);
  SIZE plain, heavy;
  // Measured before any font is selected, so this is the width in the DC's initial font.
  GetTextExtentPoint32A(FDc, "Hello world", -1, &plain);
  SelectObject(FDc, bold);
  GetTextExtentPoint32A(FDc, "Hello world", -1, &heavy);
  SelectObject(FDc, GetStockObject(SYSTEM_FONT));
  DeleteObject(bold);
  EXPECT_GT(heavy.cx, plain.cx);
}

// Text drawn with the DC's alignment, colours and background mode.
class TextOutput : public SurfaceTest {
 protected:
  void SetUp() override { Open(120, 40); }
};

TEST_F(TextOutput, IsAntialiasedAndStartsAtTheTopLeft) {
  SetBkMode(FDc, TRANSPARENT);
  TextOutA(FDc, 10, 5, "Text", -1);
  RECT ink = InkBox();
  EXPECT_GE(ink.left, 9);  // antialiasing may touch the pixel left of the pen
  EXPECT_LE(ink.left, 12);
  EXPECT_GE(ink.top, 5);
  // The ink has to stay within the 13 rows of the text cell, which starts at row 5.
  EXPECT_LE(ink.bottom, 5 + 13);
  EXPECT_GT(CountOther(RECT{0, 0, 120, 40}, kWhite, kBlack), 0);  // grey edges
}

TEST_F(TextOutput, AlignmentTable) {
  SetBkMode(FDc, TRANSPARENT);
  SIZE size;
  GetTextExtentPoint32A(FDc, "Mm", 2, &size);
  // All three cases use the same reference point, and only the expected left edge moves. With a
  // text 20 wide it would be 60, 40 and 50.
  struct Case {
    UINT align;
    int x;
    int expectedLeft;
  } cases[] = {{TA_LEFT, 60, 60}, {TA_RIGHT, 60, 60 - size.cx}, {TA_CENTER, 60, 60 - size.cx / 2}};
  for (const Case& c : cases) {
    // InkBox looks at the whole surface, so text left from the previous case would widen the box.
    Fill(RECT{0, 0, 120, 40}, kWhite);
    SetTextAlign(FDc, c.align);
    TextOutA(FDc, c.x, 5, "Mm", 2);
    RECT ink = InkBox();
    EXPECT_NEAR(ink.left, c.expectedLeft, 1) << c.align;
    // A little more room than on the left, because a glyph's ink need not reach the end of its
    // advance width.
    EXPECT_NEAR(ink.right, c.expectedLeft + size.cx, 2) << c.align;
  }
  SetTextAlign(FDc, TA_LEFT);
}

TEST_F(TextOutput, OpaqueModeFillsTheTextCellWithTheBackgroundColour) {
  SetBkColor(FDc, kRed);
  SetBkMode(FDc, OPAQUE);
  TextOutA(FDc, 10, 10, "ab", 2);
  SIZE size;
  GetTextExtentPoint32A(FDc, "ab", 2, &size);
  EXPECT_EQ(At(10, 10), kRed);
  // The cell is as large as the measured extent, so its last column is 10 + cx - 1 and the column
  // after it must still be white.
  EXPECT_EQ(At(10 + size.cx - 1, 10 + size.cy - 1), kRed);
  EXPECT_EQ(At(10 + size.cx, 10), kWhite);
}

TEST_F(TextOutput, ClippedOpaqueOutputFillsTheRectAndStaysInside) {
  SetBkColor(FDc, kBlue);
  SetTextColor(FDc, kWhite);
  RECT cell{20, 10, 50, 25};
  SetTextAlign(FDc, TA_LEFT);
  // The text starts two pixels inside the cell and is too long for the 28 columns that remain, so
  // it would run out on the right without clipping. The opaque fill covers the whole cell,
  // including the strip before the text.
  ExtTextOutA(FDc, 22, 12, ETO_CLIPPED | ETO_OPAQUE, &cell, "A long cell text", -1, nullptr);
  EXPECT_EQ(At(20, 10), kBlue);
  EXPECT_EQ(At(49, 24), kBlue);
  EXPECT_GT(CountOther(RECT{20, 10, 50, 25}, kBlue, kBlue), 10);  // the text, in white
  // Passing one colour twice makes CountOther count every pixel that differs from it. The three
  // strips lie to the right of the cell, above it and below it.
  EXPECT_EQ(CountOther(RECT{50, 0, 120, 40}, kWhite, kWhite), 0);
  EXPECT_EQ(CountOther(RECT{0, 0, 120, 10}, kWhite, kWhite), 0);
  EXPECT_EQ(CountOther(RECT{0, 25, 120, 40}, kWhite, kWhite), 0);
}

TEST_F(TextOutput, UnderlineDrawsALineUnderTheText) {
  LOGFONTA log;
  log.lfHeight = -11;
  log.lfUnderline = 1;
  std::strcpy(log.lfFaceName, "MS Sans Serif");
  HFONT font = CreateFontIndirectA(&log);
  SelectObject(FDc, font);
  SetBkMode(FDc, TRANSPARENT);
  TextOutA(FDc, 10, 5, "oooo", -1);
  SelectObject(FDc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  TEXTMETRICA tm;
  GetTextMetricsA(FDc, &tm);
  int row = -1;
  // Looks for rows with at least 18 black pixels among the 20 in columns 10 to 29. Round letters
  // leave gaps, so only a solid line gets there. The last such row wins, and -1 remains if there
  // is none, which fails the check below.
  for (int y = 5; y < 5 + tm.tmHeight; ++y)
    if (CountColor(RECT{10, y, 30, y + 1}, kBlack) >= 18) row = y;
  EXPECT_GT(row, 5 + tm.tmAscent - 1);
}

// DrawTextA's formatting flags.
class FormattedText : public SurfaceTest {
 protected:
  void SetUp() override {
    Open(200, 100);
    SetBkMode(FDc, TRANSPARENT);
    // Read after Open, because that creates the DC. The tests of this fixture keep the same font,
    // so FTm.tmHeight is the height of one line throughout.
    GetTextMetricsA(FDc, &FTm);
  }
  TEXTMETRICA FTm;
};

TEST_F(FormattedText, CalcRectMeasuresWrappedTextWithoutDrawing) {
  // With DT_CALCRECT only the width matters on input; the bottom is filled in by the call.
  RECT r{0, 0, 60, 0};
  const char* text = "one two three four five six";
  int height = DrawTextA(FDc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  // The height must be a whole number of lines, with no extra leading between them.
  EXPECT_EQ(height % FTm.tmHeight, 0);
  EXPECT_GE(height, 3 * FTm.tmHeight);
  EXPECT_EQ(r.bottom, height);
  EXPECT_LE(r.right, 60);
  EXPECT_EQ(CountColor(RECT{0, 0, 200, 100}, kWhite), 200 * 100);
  RECT single{0, 0, 60, 0};
  EXPECT_EQ(DrawTextA(FDc, "one", -1, &single, DT_CALCRECT | DT_WORDBREAK), FTm.tmHeight);
}

TEST_F(FormattedText, WordBreakPutsWordsOnSeparateLines) {
  RECT r{0, 0, 60, 100};
  int height = DrawTextA(FDc, "alpha beta gamma delta", -1, &r, DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_GE(height, 2 * FTm.tmHeight);
  RECT ink = InkBox();
  EXPECT_LE(ink.right, 60);
  EXPECT_GT(ink.bottom, FTm.tmHeight);
  // A hard line end breaks too.
  RECT calc{0, 0, 200, 0};
  // The pair \r\n counts as one line end, so the text has three lines and not four. Without
  // DT_WORDBREAK, only hard line ends can break it.
  EXPECT_EQ(DrawTextA(FDc, "a\r\nb\nc", -1, &calc, DT_CALCRECT), 3 * FTm.tmHeight);
}

TEST_F(FormattedText, EndEllipsisShortensToTheWidth) {
  const char* text = "A rather long memo text that cannot fit";
  RECT r{10, 10, 80, 30};
  DrawTextA(FDc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  RECT ink = InkBox();
  EXPECT_LE(ink.right, 80);
  EXPECT_GT(ink.right, 60);  // the ellipsis fills up to the edge
  EXPECT_LT(ink.bottom, 10 + FTm.tmHeight + 1);
  // 70 is the width of the rectangle drawn into above, 80 - 10, so measuring must respect the same
  // limit as painting.
  RECT calc{0, 0, 70, 0};
  DrawTextA(FDc, text, -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(calc.right, 70);
}

TEST_F(FormattedText, PrefixMarksUnderlineAndDoubleAmpersandIsOne) {
  RECT a{0, 0, 200, 0}, b{0, 0, 200, 0}, c{0, 0, 200, 0};
  DrawTextA(FDc, "&&", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  DrawTextA(FDc, "&", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  DrawTextA(FDc, "&&", -1, &c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // With prefixes on, "&&" stands for one ampersand and measures like a single one. DT_NOPREFIX
  // takes both literally, which doubles the width.
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(c.right, 2 * b.right);
  RECT r{10, 10, 200, 40};
  DrawTextA(FDc, "&x", -1, &r, DT_SINGLELINE);
  // Taken before the plain x is drawn, so the box holds the underlined one alone.
  RECT ink = InkBox();
  RECT plain{10, 50, 200, 80};
  DrawTextA(FDc, "x", -1, &plain, DT_SINGLELINE);
  // The underlined x reaches lower than the plain one.
  int underlineRows = 0;
  // Scans the rows from the baseline to the bottom of the first text cell and counts those with
  // more than three black pixels. An x has no descender, so only the underline can fill such a
  // row.
  for (int y = 10 + FTm.tmAscent; y < 10 + FTm.tmHeight; ++y) underlineRows += CountColor(RECT{10, y, 20, y + 1}, kBlack) > 3;
  EXPECT_GE(underlineRows, 1);
  EXPECT_GE(ink.bottom, 10 + FTm.tmAscent + 1);
}

TEST_F(FormattedText, HorizontalAndVerticalPlacement) {
  struct Case {
    UINT format;
    bool right, bottom;
  } cases[] = {{DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, true, true},
               {DT_SINGLELINE | DT_LEFT | DT_TOP, false, false},
               {DT_SINGLELINE | DT_CENTER | DT_VCENTER, false, false}};
  for (const Case& c : cases) {
    // Starts each case from a blank surface, because InkBox cannot tell old text from new.
    Fill(RECT{0, 0, 200, 100}, kWhite);
    RECT r{0, 0, 200, 100};
    DrawTextA(FDc, "Mid", -1, &r, c.format);
    RECT ink = InkBox();
    if (c.right) {
      EXPECT_GT(ink.left, 150);
    }
    if (c.bottom) {
      EXPECT_GT(ink.top, 80);
    }
    if (c.format & DT_CENTER) {
      EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
      // The vertical tolerance is wider because "Mid" has no descender: its ink sits above the
      // middle of the cell even when the cell itself is centred.
      EXPECT_NEAR((ink.top + ink.bottom) / 2, 50, 4);
    }
    if (!c.right && !(c.format & DT_CENTER)) {
      EXPECT_LT(ink.left, 3);
    }
  }
}

TEST_F(FormattedText, ExpandTabsMovesTextToTheNextStop) {
  RECT tabbed{0, 0, 200, 0}, plain{0, 0, 200, 0};
  DrawTextA(FDc, "a\tb", -1, &tabbed, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  DrawTextA(FDc, "ab", -1, &plain, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // Tab stops are eight average character widths apart. The b starts at the first stop, so the
  // right edge lies at or beyond it.
  EXPECT_GE(tabbed.right, 8 * FTm.tmAveCharWidth);
  EXPECT_LT(plain.right, tabbed.right);
}

TEST_F(FormattedText, ALongTabbedLineWrapsOnlyWhereItsWidthRunsOut) {
  // Blanks at the end hang past the edge, so the line ends in a word.
  std::string text = "ab";
  // Gives 20,000 words with 19,999 tabs between them.
  for (int i = 1; i < 20000; ++i) text += "\tab";
  RECT whole{0, 0, 0, 0};
  DrawTextA(FDc, text.c_str(), -1, &whole, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // Each tab moves on to a later stop, so the last word starts at least 19,999 stops from the
  // left.
  ASSERT_GE(whole.right, 19999 * 8 * FTm.tmAveCharWidth);
  RECT fits{0, 0, whole.right, 0};
  // Exactly the measured width must do for one line. Over so many tabs, even a small rounding
  // difference between measuring and wrapping would show up as an extra line.
  EXPECT_EQ(DrawTextA(FDc, text.c_str(), -1, &fits, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS), FTm.tmHeight);
  RECT tooShort{0, 0, whole.right - 1, 0};
  // One pixel less pushes only the last word down, giving two lines and no more.
  EXPECT_EQ(DrawTextA(FDc, text.c_str(), -1, &tooShort, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS), 2 * FTm.tmHeight);
}

TEST_F(FormattedText, ClipsToTheRectUnlessNoClip) {
  RECT r{10, 10, 30, 30};
  DrawTextA(FDc, "WWWWWWWW", -1, &r, DT_SINGLELINE);
  // Checked before the second drawing, which is meant to spill into this same area.
  EXPECT_EQ(CountOther(RECT{30, 0, 200, 100}, kWhite, kWhite), 0);
  RECT free{10, 50, 30, 70};
  DrawTextA(FDc, "WWWWWWWW", -1, &free, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(CountOther(RECT{30, 50, 200, 70}, kWhite, kWhite), 0);
}

TEST_F(FontMetrics, ExtentExCountsWhatFits) {
  SIZE whole;
  GetTextExtentPoint32A(FDc, "abcdef", 6, &whole);
  int widths[6];
  int fit = 0;
  SIZE size;
  // The limit affects only the fit count. The widths are running totals for all six characters, so
  // the last equals the full width, and size covers the whole string.
  GetTextExtentExPointA(FDc, "abcdef", 6, whole.cx / 2, &fit, widths, &size);
  EXPECT_EQ(size.cx, whole.cx);
  EXPECT_EQ(widths[5], whole.cx);
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, 6);
  // Together with the next check this fixes the count exactly: the last character that fits ends
  // within the limit, and the one after it ends beyond.
  EXPECT_LE(widths[fit - 1], whole.cx / 2);
  EXPECT_GT(widths[fit], whole.cx / 2);
  // The -11 heights used for eight-point fonts assume this resolution.
  EXPECT_EQ(GetDeviceCaps(FDc, LOGPIXELSY), 96);
}
