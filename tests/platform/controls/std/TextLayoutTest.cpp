/*
 * Tests a text buffer and the layout that splits its lines into rows, using a fixed glyph width in
 * place of a font. The buffer holds the text and the selection as byte offsets. The layout either
 * reads the whole buffer in Rebuild or follows single edits, when a test passes the buffer's
 * OnLinesChanged on to LinesChanged. Rows are half-open byte ranges, so one row's End is the next
 * row's Start within a wrapped line.
 */
#include <gtest/gtest.h>

#include "platform/controls/TextLayout.h"

namespace {

// Every glyph 7 pixels wide, rows 13 high.
TTextLayout FixedLayout(int wrapWidth) {
  TTextLayout layout;
  // The measuring function ignores its text, so a wrap width of 7 * n means n glyphs a row. A
  // width of 0 leaves lines unwrapped.
  layout.SetMetrics([](std::string_view text) { return 7; }, 13);
  layout.SetWrapWidth(wrapWidth);
  return layout;
}

}  // namespace

TEST(TextBufferTest, LineBreaksOfEveryKindBecomeCrLf) {
  TTextBuffer buffer;
  buffer.SetText("a\nb\r\nc\rd");
  EXPECT_EQ(buffer.LineCount(), 4);
  EXPECT_EQ(buffer.Text(), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(buffer.Length(), 10);
  EXPECT_EQ(buffer.LineStart(2), 6);
}

TEST(TextBufferTest, PositionsSnapOutOfLineBreaksAndCharacters) {
  TTextBuffer buffer;
  buffer.SetText("ab\r\n\xC3\xA9z");  // "ab", "éz"
  struct Case {
    // The bytes are a 0, b 1, the line break 2 and 3, the two-byte character 4 and 5, z 6. Offset
    // 3 splits the break and goes back to 2, and 5 splits the character and goes back to 4.
    // Offsets outside the text go to its nearest end.
    Integer asked, anchor;
  } cases[] = {{3, 2}, {5, 4}, {6, 6}, {-5, 0}, {99, buffer.Length()}};
  for (const Case& c : cases) {
    buffer.SetSelection(c.asked, c.asked);
    EXPECT_EQ(buffer.CaretOffset(), c.anchor) << "asked " << c.asked;
  }
  EXPECT_EQ(buffer.NextChar(2), 4) << "a line break is one step";
  EXPECT_EQ(buffer.NextChar(4), 6) << "a two-byte character is one step";
  EXPECT_EQ(buffer.PrevChar(6), 4);
  EXPECT_EQ(buffer.PrevChar(4), 2);
}

TEST(TextBufferTest, ReplacingASelectionAcrossLinesKeepsTheRest) {
  TTextBuffer buffer;
  buffer.SetText("first\r\nsecond\r\nthird");
  std::vector<std::tuple<Integer, Integer, Integer>> notices;
  buffer.OnLinesChanged = [&](Integer first, Integer removed, Integer inserted) {
    notices.emplace_back(first, removed, inserted);
  };
  buffer.SetSelection(3, 10);  // "st\r\nsec"
  EXPECT_EQ(buffer.SelText(), "st\r\nsec");
  buffer.ReplaceSelection("X\nY");
  EXPECT_EQ(buffer.Text(), "firX\r\nYond\r\nthird");
  // The caret ends up after the inserted text: "firX" is 4 bytes, the break 2 and "Y" 1, which
  // makes 7.
  EXPECT_EQ(buffer.CaretOffset(), 7);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], std::make_tuple(0, 2, 2));
  buffer.SetSelection(0, 0);
  buffer.DeleteBackward();
  EXPECT_EQ(buffer.Text(), "firX\r\nYond\r\nthird") << "nothing before the start";
  buffer.SetSelection(6, 6);
  buffer.DeleteBackward();
  EXPECT_EQ(buffer.Text(), "firXYond\r\nthird") << "backspace at a line start joins the lines";
}

// The cut at the first line break applies to typed or pasted text as well as to SetText: of
// "+x\ny" only "+x" goes in.
TEST(TextBufferTest, SingleLineKeepsTheFirstLineOfPastedText) {
  TTextBuffer buffer;
  buffer.SetSingleLine(true);
  buffer.SetText("one\r\ntwo");
  EXPECT_EQ(buffer.Text(), "one");
  buffer.SetSelection(3, 3);
  buffer.ReplaceSelection("+x\ny");
  EXPECT_EQ(buffer.Text(), "one+x");
}

TEST(TextBufferTest, WordStepsStopAtWordStarts) {
  TTextBuffer buffer;
  buffer.SetText("alpha, beta  gamma");
  // The comma at 5 counts as a word of its own, and spaces belong to the step before them: from 5
  // the next stop is "beta" at 7, and from 7 both spaces are passed to reach "gamma" at 13.
  EXPECT_EQ(buffer.NextWord(0), 5);
  EXPECT_EQ(buffer.NextWord(5), 7);
  EXPECT_EQ(buffer.NextWord(7), 13);
  EXPECT_EQ(buffer.PrevWord(13), 7);
  EXPECT_EQ(buffer.PrevWord(7), 5);
}

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksWordsLongerThanARow) {
  TTextBuffer buffer;
  buffer.SetText("aaa bbb cccccccccccc");
  TTextLayout layout = FixedLayout(7 * 6);  // six glyphs a row
  layout.Rebuild(buffer);
  std::vector<std::pair<Integer, Integer>> rows;
  for (Integer i = 0; i < layout.RowCount(); ++i) rows.emplace_back(layout.Row(i).Start, layout.Row(i).End);
  // "aaa bbb" would be seven glyphs, so the first row ends after the space at 3. The twelve c's
  // from 8 to 20 fit no row whole and are split into two sixes.
  EXPECT_EQ(rows, (std::vector<std::pair<Integer, Integer>>{{0, 4}, {4, 8}, {8, 14}, {14, 20}}));
  EXPECT_EQ(layout.RowOfOffset(buffer, 4), 1) << "a wrap point belongs to the next row";
  // Offset 6 is two glyphs into the second row, so x is 2 * 7 and y is one row of 13. The point
  // (15, 14) is nearest to that same caret place.
  EXPECT_EQ(layout.CaretPoint(buffer, 6), (TPoint{14, 13}));
  EXPECT_EQ(layout.OffsetAtPoint(buffer, 15, 14), 6);
  EXPECT_EQ(layout.OffsetAtPoint(buffer, 500, 2), 3) << "past a wrapped row's end: before its space";
  EXPECT_EQ(layout.OffsetAtPoint(buffer, 500, 500), 20);
}

// Rows end where Unicode line breaking allows: between ideographs, after a hyphen, after spaces.
TEST(TextLayoutTest, WrapsWhereUnicodeLineBreakingAllows) {
  // Columns count bytes, not glyphs: each Chinese character takes three, so six of them fill a row
  // of 18. Each regional indicator takes four, and no row may end between the two that make a
  // flag.
  const struct {
    const char* what;
    const char* text;
    std::vector<std::pair<Integer, Integer>> rows;  // byte columns
  } cases[] = {
      {"Chinese, which has no spaces", "中文字符显示测试", {{0, 18}, {18, 24}}},
      {"Latin and then Chinese", "abc 中文字符", {{0, 10}, {10, 16}}},
      {"after a hyphen", "well-known words", {{0, 5}, {5, 11}, {11, 16}}},
      {"flags, each two regional indicators", "abc \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
       {{0, 13}, {13, 21}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTextBuffer buffer;
    buffer.SetText(c.text);
    TTextLayout layout = FixedLayout(7 * 6);  // six glyphs a row
    layout.Rebuild(buffer);
    std::vector<std::pair<Integer, Integer>> rows;
    for (Integer i = 0; i < layout.RowCount(); ++i) rows.emplace_back(layout.Row(i).Start, layout.Row(i).End);
    EXPECT_EQ(rows, c.rows);
  }
}

// An edit within one wrapped line lays out only its end again; the rows must be those of the
// whole text laid out afresh, whatever the edit pulls back onto an earlier row.
TEST(TextLayoutTest, AnEditedLineWrapsAsTheSameTextLaidOutAfresh) {
  String words;
  for (int i = 0; i < 40; ++i) words += (i % 3 ? "ab " : "abcdefg ");
  // Rows of twelve glyphs: "aaaa " keeps a row of its own until the word after it is shortened.
  const String pullBack = "zzzzzzzzzz zzzzzzzzzz zzzzzzzzzz aaaa bbbbbbbbb cc dd";
  // The first b is at 38. "aaaa bbbbbbbbb" is 14 glyphs and needs two rows of twelve; with three
  // b's removed, "aaaa bbbbbb" is 11 and fits one. The layout therefore has to look again at the
  // row before the edit, not only from the edit onwards.
  const Integer bs = static_cast<Integer>(pullBack.find('b'));
  const auto end = static_cast<Integer>(words.size());
  const struct {
    const char* what;
    const String& text;
    Integer start, end;
    const char* typed;
  } cases[] = {
      {"a key at the end", words, end, end, "x"},
      {"a key in the middle", words, 60, 60, "x"},
      {"a word taken out at a row start", words, 42, 50, ""},
      {"a space that splits a word", words, 45, 45, " "},
      {"a long word typed", words, 70, 70, "wwwwwwwwwwwwwwwwwwwww"},
      {"the first word removed", words, 0, 8, ""},
      {"a shortened word goes back onto the row before", pullBack, bs, bs + 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTextBuffer buffer;
    buffer.SetText(c.text);
    TTextLayout edited = FixedLayout(7 * 12);
    edited.Rebuild(buffer);
    // Connected only after SetText and Rebuild, so the edited layout starts from the old text and
    // learns of the edit through this notice alone.
    buffer.OnLinesChanged = [&](Integer first, Integer removed, Integer inserted) {
      edited.LinesChanged(buffer, first, removed, inserted);
    };
    buffer.SetSelection(c.start, c.end);
    buffer.ReplaceSelection(c.typed);
    TTextLayout fresh = FixedLayout(7 * 12);
    fresh.Rebuild(buffer);
    // Ends the case if the counts differ, since the loop below reads the same row numbers from
    // both layouts.
    ASSERT_EQ(edited.RowCount(), fresh.RowCount());
    for (Integer i = 0; i < fresh.RowCount(); ++i) {
      EXPECT_EQ(edited.Row(i).Start, fresh.Row(i).Start) << "row " << i;
      EXPECT_EQ(edited.Row(i).End, fresh.Row(i).End) << "row " << i;
    }
    EXPECT_EQ(edited.ContentWidth(), fresh.ContentWidth());
  }
}

// With stops every eight glyphs, a tab can be 56 pixels wide in rows of 42, so it may not fit even
// on an empty row. Each row must still take at least one byte and start where the last one ended;
// otherwise the layout could repeat an empty row without end or lose text.
TEST(TextLayoutTest, EveryRowMovesOnWhateverTabsAndLongWordsTheLineHolds) {
  const String word(20, 'w');
  const String texts[] = {"\t" + word, "ab\t" + word, " \t \t ", "\t\t\t" + word + "\t" + word, word + " \t"};
  for (const String& text : texts) {
    SCOPED_TRACE(text);
    TTextBuffer buffer;
    buffer.SetText(text);
    TTextLayout layout = FixedLayout(7 * 6);  // narrower than a tab stop
    layout.Rebuild(buffer);
    Integer end = 0;
    for (Integer i = 0; i < layout.RowCount(); ++i) {
      const TTextLayout::TRow row = layout.Row(i);
      EXPECT_EQ(row.Start, end) << "row " << i;
      EXPECT_GT(row.End, row.Start) << "row " << i;
      end = row.End;
    }
    EXPECT_EQ(end, static_cast<Integer>(text.size()));
  }
}

TEST(TextLayoutTest, FollowsEditsLineByLineAndShowsBadBytesAsOneGlyphEach) {
  TTextBuffer buffer;
  TTextLayout layout = FixedLayout(0);
  // The layout is never rebuilt here: it starts empty and gets its lines from these notices,
  // beginning with the one for SetText.
  buffer.OnLinesChanged = [&](Integer first, Integer removed, Integer inserted) {
    layout.LinesChanged(buffer, first, removed, inserted);
  };
  buffer.SetText("one\r\ntwo");
  EXPECT_EQ(layout.RowCount(), 2);
  buffer.SetSelection(3, 3);
  buffer.ReplaceSelection("\r\n\x01\xFF\tx");
  EXPECT_EQ(layout.RowCount(), 3);
  int glyphs = 0;
  layout.ForEachGlyph(buffer, layout.Row(1), [&](const TGlyphRun& run, int, int) {
    ++glyphs;
    // The first two bytes of the row, a control character and a byte that is not valid UTF-8, are
    // each shown as the replacement character U+FFFD.
    if (run.Start < 2) {
      EXPECT_EQ(run.Shown, "\xEF\xBF\xBD");
    }
  });
  EXPECT_EQ(glyphs, 4);
  // Two bad bytes take 14 pixels, the tab runs from there to the stop at 56, and the x adds 7,
  // which makes 63.
  EXPECT_EQ(layout.ContentWidth(), 7 * 2 + 7 * 8 - 14 + 7) << "the tab reaches the next stop";
}
