/*
 * Exercises a one-line edit and a memo through keys, mouse, window messages and the clipboard,
 * from plain typing to undo, length limits and shaped text. The fixture leaves the focus in the
 * memo, so Type and Key reach it until a test moves the focus. Positions are offsets into the
 * stored text, where a line break is CR LF and counts as two, whereas MaxLength counts characters.
 * Messages such as EM_SETSEL and the class's own methods work on the same selection, and tests mix
 * them freely.
 */
#include <utility>
#include <vector>

#include "platform/controls/Clipbrd.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"
#include "tests/support/ShapedReference.h"
#include "tests/support/Utf8EditCases.h"

using namespace stdtest;

// An edit and a memo on a shown form; the memo has the focus.
class MemoTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FEdit = Make<TEdit>(10, 10, 150, 21);
    FMemo = Make<TMemo>(10, 40, 200, 120);
    FMemo->SetScrollBars(ssVertical);
    FMemo->OnChange = [this](TObject*) { ++FChanges; };
    Show();
    FMemo->SetFocus();
    Pump();
  }
  TEdit* FEdit = nullptr;
  TMemo* FMemo = nullptr;
  int FChanges = 0;
};

TEST_F(MemoTest, TypingInsertsTextAndFiresOnChange) {
  Type("Hello");
  Key(VK_RETURN);
  Type("world");
  EXPECT_EQ(FMemo->Text(), "Hello\r\nworld");
  EXPECT_EQ(FMemo->Lines()->Count(), 2);
  EXPECT_EQ(FMemo->Lines()->Strings(1), "world");
  // Five letters, one Enter and five letters: 5 + 1 + 5 = 11, so the CR LF pair counts as a single
  // change.
  EXPECT_EQ(FChanges, 11);
  EXPECT_TRUE(FMemo->Modified());
}

TEST_F(MemoTest, ShiftArrowsSelectAndBackspaceDeletesTheSelection) {
  FMemo->SetText("abcdef");
  Key(VK_END);
  Key(VK_LEFT, {VK_SHIFT});
  Key(VK_LEFT, {VK_SHIFT});
  EXPECT_EQ(FMemo->SelText(), "ef");
  Key(VK_BACK);
  EXPECT_EQ(FMemo->Text(), "abcd");
  Key(VK_HOME);
  Key(VK_RIGHT, {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(FMemo->SelLength(), 4);
}

TEST_F(MemoTest, SetSelSelectsAllOrPlacesTheCaret) {
  FMemo->SetText("one\r\ntwo");
  // 0 to -1 means everything: 3 + 2 + 3 = 8, the line break counting as two.
  SendMessageA(FMemo->Handle(), EM_SETSEL, 0, -1);
  EXPECT_EQ(FMemo->SelStart(), 0);
  EXPECT_EQ(FMemo->SelLength(), 8);
  DWORD start = 99, end = 99;
  SendMessageA(FMemo->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 8u);
  SendMessageA(FMemo->Handle(), EM_SETSEL, 8, 8);
  EXPECT_EQ(FMemo->SelStart(), 8);
  EXPECT_EQ(FMemo->SelLength(), 0);
  Type("!");
  EXPECT_EQ(FMemo->Text(), "one\r\ntwo!");
}

TEST_F(MemoTest, ScrollCaretBringsTheLastLineIntoView) {
  String text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  FMemo->SetText(text);
  EXPECT_EQ(FMemo->TopRow(), 0);
  // Moving the caret by message must not scroll; EM_SCROLLCARET does that, which is why TopRow is
  // checked before and after it.
  SendMessageA(FMemo->Handle(), EM_SETSEL, static_cast<WPARAM>(text.size()), static_cast<LPARAM>(text.size()));
  EXPECT_EQ(FMemo->TopRow(), 0);
  SendMessageA(FMemo->Handle(), EM_SCROLLCARET, 0, 0);
  Pump();
  const TRect caret = FMemo->CaretRect();
  EXPECT_GT(FMemo->TopRow(), 150);
  EXPECT_GE(caret.top, 0);
  EXPECT_LE(caret.bottom, FMemo->ClientHeight());
  SCROLLINFO si;
  si.fMask = SIF_POS;
  GetScrollInfo(FMemo->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, FMemo->TopRow());
}

TEST_F(MemoTest, CutCopyPasteGoThroughTheClipboard) {
  FMemo->SetText("copy me");
  SendMessageA(FMemo->Handle(), EM_SETSEL, 0, 4);
  Key('C', {VK_CONTROL});
  EXPECT_EQ(Clipboard()->AsText(), "copy");
  // Copying left the selection in place, so the cut takes the same four characters and puts them
  // on the clipboard for the paste below.
  SendMessageA(FMemo->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(FMemo->Text(), " me");
  SendMessageA(FMemo->Handle(), EM_SETSEL, 3, 3);
  Key('V', {VK_CONTROL});
  EXPECT_EQ(FMemo->Text(), " mecopy");
  // A lone LF is turned into CR LF on the way in.
  Clipboard()->SetAsText("a\nb");
  SendMessageA(FMemo->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(FMemo->Text(), " mecopya\r\nb");
}

TEST_F(MemoTest, WordWrapBreaksAtSpacesWithinTheWidth) {
  FMemo->SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
  EXPECT_GT(FMemo->TextLayout().RowCount(), 1);
  for (Integer i = 0; i < FMemo->TextLayout().RowCount(); ++i) {
    const auto row = FMemo->TextLayout().Row(i);
    // A row after the first starts just behind a space, so the space stays at the end of the row
    // before it.
    if (row.Start > 0) {
      EXPECT_EQ(FMemo->Text()[static_cast<size_t>(row.Start - 1)], ' ');
    }
  }
  FMemo->SetWordWrap(false);
  EXPECT_EQ(FMemo->TextLayout().RowCount(), 1);
}

TEST_F(MemoTest, MouseClickPlacesTheCaretAndDragSelects) {
  FMemo->SetText("first line\r\nsecond line");
  const int lineHeight = FMemo->TextLayout().LineHeight();
  // One and a half line heights down is the middle of the second row, whose first character has
  // offset 10 + 2 = 12.
  ClickAt(FMemo, 3, lineHeight + lineHeight / 2);
  EXPECT_EQ(FMemo->SelStart(), 12);
  // From the left edge, before the first letter whatever the font's widths.
  const TPoint from = FMemo->ClientToScreen(Point(0, 3));
  // Ends right of the text but on the same row, so the selection stops at the line's end and
  // leaves out the CR LF.
  const TPoint to = FMemo->ClientToScreen(Point(FMemo->ClientWidth() - 5, 3));
  hl::MoveMouse(from.x, from.y);
  hl::PressMouse(hl::mbLeftButton, from.x, from.y);
  hl::MoveMouse(to.x, to.y);
  hl::ReleaseMouse(hl::mbLeftButton, to.x, to.y);
  Pump();
  EXPECT_EQ(FMemo->SelText(), "first line");
}

TEST_F(MemoTest, BadTextIsShownWithoutHarm) {
  // Control bytes, a UTF-8 lead byte without its continuation and a three-byte sequence cut after
  // two; the long run of x then gives word wrap no space to break at. All of it must come back
  // byte for byte.
  String bad = "tab\there \x01\x7F bytes \xC3\x28 \xE2\x82 end";
  bad += String(20000, 'x');
  FMemo->SetText(bad);
  Pump();
  FMemo->Invalidate();
  Pump();
  SendMessageA(FMemo->Handle(), EM_SETSEL, 0, -1);
  EXPECT_EQ(FMemo->SelText(), bad);
  Key(VK_END, {VK_CONTROL});
  Key(VK_LEFT);
  EXPECT_EQ(FMemo->SelStart(), static_cast<Integer>(bad.size()) - 1);
}

TEST_F(MemoTest, AHundredThousandCharactersEditAndScroll) {
  String text;
  while (text.size() < 100000) text += "The quick brown fox jumps over the lazy dog. ";
  FMemo->SetText(text);
  Pump();
  for (int i = 0; i < 20; ++i) Type("z");
  Key(VK_END, {VK_CONTROL});
  Type("end");
  EXPECT_EQ(FMemo->Text().size(), text.size() + 23);
  EXPECT_GT(FMemo->TopRow(), 100);
}

TEST_F(MemoTest, EditKeepsOneLineAndSelectsAllOnTab) {
  FEdit->SetText("abc");
  FEdit->SetFocus();
  Pump();
  EXPECT_EQ(FEdit->SelLength(), 3);
  // Drops the selection made by the focus and goes to the end, so the paste adds to abc instead of
  // replacing it; the edit keeps only what comes before the line break.
  Key(VK_END);
  Clipboard()->SetAsText("x\r\ny");
  Key('V', {VK_CONTROL});
  EXPECT_EQ(FEdit->Text(), "abcx");
  Key(VK_HOME, {VK_SHIFT});
  EXPECT_EQ(FEdit->SelText(), "abcx");
}

TEST_F(MemoTest, ReadOnlyRefusesEditsButCopies) {
  FMemo->SetText("fixed");
  FMemo->SetReadOnly(true);
  Type("zz");
  Key(VK_DELETE);
  EXPECT_EQ(FMemo->Text(), "fixed");
  SendMessageA(FMemo->Handle(), EM_SETSEL, 0, 2);
  SendMessageA(FMemo->Handle(), WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard()->AsText(), "fi");
}

TEST_F(MemoTest, LinesBehaveAsTheFrameworksMemoLines) {
  TStrings* lines = FMemo->Lines();
  EXPECT_EQ(lines->Count(), 0);
  lines->Add("first");
  lines->Add("second");
  // Add ends its line with CR LF, and that final break does not open a third line, so Count stays
  // 2.
  EXPECT_EQ(FMemo->Text(), "first\r\nsecond\r\n");
  EXPECT_EQ(lines->Count(), 2);
  lines->Insert(1, "middle");
  lines->Delete(0);
  lines->SetStrings(1, "last");
  // The list goes from first, second to first, middle, second, then middle, second, then middle,
  // last.
  EXPECT_EQ(FMemo->Text(), "middle\r\nlast\r\n");
  lines->SetText("a\nb");
  EXPECT_EQ(FMemo->Text(), "a\r\nb");
  EXPECT_THROW(lines->Strings(5), EListError);
  lines->Clear();
  EXPECT_EQ(FMemo->Text(), "");
}

TEST_F(MemoTest, LongLinesScrollSidewaysWithoutWordWrap) {
  FMemo->SetWordWrap(false);
  FMemo->SetScrollBars(ssBoth);
  Pump();
  FMemo->SetFocus();
  FMemo->SetText(String(2000, 'w') + "\r\nshort");
  Key(VK_END);
  EXPECT_GT(FMemo->ScrollX(), 1000);
  const TRect caret = FMemo->CaretRect();
  EXPECT_LT(caret.left, FMemo->ClientWidth());
  EXPECT_GT(caret.left, 0);
  SCROLLINFO si;
  si.fMask = SIF_POS | SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(FMemo->Handle(), SB_HORZ, &si));
  EXPECT_EQ(si.nPos, FMemo->ScrollX());
  Key(VK_DOWN);
  EXPECT_EQ(FMemo->ScrollX(), 0) << "the short line's end is in view at the left";
  EXPECT_EQ(FMemo->CaretPos().y, 1);
}

TEST_F(MemoTest, UndoTakesBackTheLastEditAndRedoesIt) {
  FMemo->SetText("base");
  EXPECT_FALSE(FMemo->CanUndo()) << "setting the text is not an edit";
  Key(VK_END, {VK_CONTROL});
  Type(" word");
  Key(VK_BACK);
  // Undo holds a single step and swaps it: the first Ctrl+Z brings back the deleted d, the second
  // takes it out again.
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(FMemo->Text(), "base word") << "the deletions were one edit";
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(FMemo->Text(), "base wor") << "undo again redoes";
  SendMessageA(FMemo->Handle(), EM_SETSEL, 0, 4);
  Key(VK_DELETE);
  EXPECT_EQ(FMemo->Text(), " wor");
  EXPECT_EQ(SendMessageA(FMemo->Handle(), WM_UNDO, 0, 0), 1);
  EXPECT_EQ(FMemo->Text(), "base wor");
  EXPECT_EQ(FMemo->SelText(), "base");
}

// A change from code ends the user's typing run: what is typed next is undone on its own.
TEST_F(MemoTest, TypingAfterAChangeFromCodeIsAnUndoStepOfItsOwn) {
  Type("abc");
  FMemo->SetText("xyz");
  FMemo->SetSelStart(3);  // where the typing left the caret
  // The caret is where the first abc ended, so d looks like a continuation of that typing; if the
  // run were still open, the undo would take back more than d.
  Type("d");
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(FMemo->Text(), "xyz");
  FMemo->SetText("");
  Type("abc");
  FMemo->SetSelStart(1);
  FMemo->SetSelLength(1);
  // The same through SetSelText: b is replaced by X, giving aXc, and only the d typed after it may
  // be undone.
  FMemo->SetSelText("X");
  FMemo->SetSelStart(3);
  Type("d");
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(FMemo->Text(), "aXc");
}

// Text typed as UTF-8 bytes, as the window system delivers it: caret moves and deletions take
// whole characters, in the edit and in the memo alike.
TEST_F(MemoTest, CaretMovesAndDeletionsTakeWholeCharacters) {
  for (TCustomEdit* control : {static_cast<TCustomEdit*>(FEdit), static_cast<TCustomEdit*>(FMemo)}) {
    for (const vtest::Utf8EditCase& c : vtest::Utf8EditCases()) {
      SCOPED_TRACE(control->ClassName() + " " + c.name);
      control->SetText("");
      control->SetFocus();
      Type(c.typed);
      for (const auto& [key, mods] : c.keys) {
        for (BYTE m : mods) hl::PressKey(m);
        Key(key);
        for (BYTE m : mods) hl::ReleaseKey(m);
      }
      // What is typed last lands at the caret, so the final text also shows where the keys left
      // it.
      Type(c.typedAfter);
      EXPECT_EQ(control->Text(), c.text);
    }
  }
}

// MaxLength counts characters, whatever bytes they take; a character typed a byte at a time, or
// pasted, at the limit goes in whole or not at all, with a beep when it is refused.
TEST_F(MemoTest, MaxLengthCountsCharactersAndNeverCutsOne) {
  for (TCustomEdit* control : {static_cast<TCustomEdit*>(FEdit), static_cast<TCustomEdit*>(FMemo)}) {
    SCOPED_TRACE(control->ClassName());
    control->SetMaxLength(4);
    control->SetText("");
    control->SetFocus();
    Type("ab" "\xE2\x82\xAC");  // the euro sign's three bytes are one character
    EXPECT_EQ(control->Text(), "ab\xE2\x82\xAC");
    const int beeps = os::BeepCount();
    // The literal is split because c is a hex digit and would be read as part of the \xA4 escape.
    // The two bytes are the fourth character and go in; c would be the fifth and causes the one
    // beep.
    Type("\xC3\xA4" "c");  // one more character fits; then nothing does
    EXPECT_EQ(control->Text(), "ab\xE2\x82\xAC\xC3\xA4");
    EXPECT_EQ(os::BeepCount(), beeps + 1);
    Type("\xC3\xB6");  // refused whole: no stray byte of it stays
    EXPECT_EQ(control->Text(), "ab\xE2\x82\xAC\xC3\xA4");
    control->SetText("a");
    control->SetSelStart(1);
    Clipboard()->SetAsText("b\xC3\xA4\xC3\xB6" "e\xCC\x81");  // four characters with room for three
    SendMessageA(control->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(control->Text(), "ab\xC3\xA4\xC3\xB6");
    // The combining accent counts by itself: a, b, c and e fill the limit of 4 and the accent
    // would be the fifth, so e is left out with it.
    control->SetText("a");
    control->SetSelStart(1);
    Clipboard()->SetAsText("bce\xCC\x81");  // the accent would not fit: its letter stays out too
    SendMessageA(control->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(control->Text(), "abc");
  }
}

// Text in the scripts people write, shown in an edit, against the same text shaped by HarfBuzz
// and drawn by Cairo directly: fallback fonts, joined letters, stacked marks, right-to-left words.
TEST_F(MemoTest, AnEditShowsEveryScriptAsHarfBuzzAndCairoDrawIt) {
  FEdit->Font()->SetName("DejaVu Sans Condensed");
  // Height -13 asks for 13-pixel type and has to match the 13 given to reference.Draw below.
  FEdit->Font()->SetHeight(-13);
  for (const vtest::ScriptCase& c : vtest::ScriptCases()) {
    SCOPED_TRACE(c.name);
    FEdit->SetText(c.Text());
    Pump();
    const TRect area = FEdit->TextRect();
    vtest::ShapedReference reference(area.Width(), area.Height());
    reference.Draw("DejaVu Sans Condensed", 13, 0, 0, c.runs);
    // Adds one for each unequal pixel. The reference is drawn from its own corner, hence area.left
    // and area.top on the edit's side, and its pixels carry a full alpha byte, which is set on the
    // edit's pixels before comparing.
    int differing = 0;
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x)
        differing += (Pixel(FEdit, area.left + x, area.top + y) | 0xFF000000u) != reference.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    if (differing) reference.WritePng(OutputPath(std::string("edit_script_") + c.name + "_reference.png"));
  }
}
