// TDBMemo and TDBNavigator over a real table on a shown headless form.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace hl = os::headless;

// A form with a data source on "Notes" (ID AutoInc, Title String(20), Body Memo) of three
// records, and a second control to move the focus to.
class DBControlsTest : public vtest::HeadlessFormTest, protected vtest::TestDatabase {
 protected:
  DBControlsTest() : TestDatabase("DBCTRLS_", "notes.sqlite") {}
  // Sets up the data first and the form second: the table is created, filled and opened before the
  // data source points at it. Derived fixtures call this before adding their own control, so that
  // control finds an open table standing on its first record.
  void SetUp() override {
    HeadlessFormTest::SetUp();
    FTable = NewTable(FTables.get(), "Notes");
    FTable->FieldDefs().Add("ID", ftAutoInc);
    FTable->FieldDefs().Add("Title", ftString, 20);
    FTable->FieldDefs().Add("Body", ftMemo);
    FTable->CreateTable();
    // ID is left out, so the AutoInc column numbers the rows 1, 2 and 3. Later queries for ID = 1
    // and checks on RecNo rely on that numbering. The rows go in before Open, so the dataset sees
    // them from the start.
    Exec("INSERT INTO Notes (Title, Body) VALUES ('one', 'First body'), ('two', 'Second body'),"
         " ('three', 'Third body')");
    FTable->Open();
    FForm = NewForm(100, 100, 400, 300);
    FForm->Show();
    FSource = new TDataSource(FForm);
    FSource->SetDataSet(FTable);
    FOther = new TMemo(FForm);
    FOther->SetParent(FForm);
    // Starts at y = 250, below the memo (0 to 80) and the navigator (100 to 125), so it covers
    // neither of them.
    FOther->SetBounds(0, 250, 100, 40);
    Pump();
  }
  void TearDown() override {
    // The form side is torn down before the tables' owner is released, so the table outlives the
    // base class's clean-up.
    HeadlessFormTest::TearDown();
    FTables.reset();
  }

  std::unique_ptr<TComponent> FTables = std::make_unique<TComponent>(nullptr);
  TTable* FTable = nullptr;
  TForm* FForm = nullptr;
  TDataSource* FSource = nullptr;
  TMemo* FOther = nullptr;
};

// TDBMemo ------------------------------------------------------------------------------------------

class DBMemoTest : public DBControlsTest {
 protected:
  // The memo is created after FOther, and the tab test below depends on this: from FOther, the
  // next control in tab order has to be the memo.
  void SetUp() override {
    DBControlsTest::SetUp();
    FMemo = new TDBMemo(FForm);
    FMemo->SetParent(FForm);
    FMemo->SetBounds(0, 0, 200, 80);
    FMemo->SetDataSource(FSource);
    FMemo->SetDataField("Body");
    Pump();
  }
  TDBMemo* FMemo = nullptr;
};

// No messages are pumped between moving the dataset and reading the text, so the memo has to
// follow the record within the call itself. Once the data source is gone, typing must not put the
// table into edit state either.
TEST_F(DBMemoTest, ShowsTheFieldOfTheCurrentRecord) {
  EXPECT_EQ(FMemo->Text(), "First body");
  EXPECT_EQ(FMemo->Field(), FTable->FieldByName("Body"));
  FTable->Next();
  EXPECT_EQ(FMemo->Text(), "Second body");
  FTable->Last();
  EXPECT_EQ(FMemo->Text(), "Third body");
  // Bound to nothing without a data source.
  FMemo->SetDataSource(nullptr);
  EXPECT_EQ(FMemo->Text(), "");
  EXPECT_EQ(FMemo->Field(), nullptr);
  FMemo->SetFocus();
  Pump();
  hl::TypeText("x");
  Pump();
  EXPECT_EQ(FTable->State(), dsBrowse);
}

// Follows the text through its three places. Typing changes the memo and puts the table into
// dsEdit, losing the focus copies the text into the field, and Post writes the row that Query then
// reads back.
TEST_F(DBMemoTest, TypingEditsAndLeavingWritesTheFieldBack) {
  FMemo->SetFocus();
  Pump();
  // Selects the whole text (0 to -1), so the typed word replaces the body instead of being
  // inserted into it.
  FMemo->Perform(EM_SETSEL, 0, -1);
  hl::TypeText("Rewritten");
  Pump();
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(FMemo->Text(), "Rewritten");
  EXPECT_EQ(FTable->FieldByName("Body")->AsString(), "First body");  // not yet handed over
  FOther->SetFocus();
  Pump();
  EXPECT_EQ(FTable->FieldByName("Body")->AsString(), "Rewritten");
  FTable->Post();
  EXPECT_EQ(Query("SELECT Body FROM Notes WHERE ID = 1"), "Rewritten");
}

// The focus stays in the memo throughout, so the hand-over on leaving that the previous test uses
// cannot be what saves the text here.
TEST_F(DBMemoTest, PostingTakesTheTextWithoutLeaving) {
  FMemo->SetFocus();
  Pump();
  FMemo->Perform(EM_SETSEL, 0, -1);
  hl::TypeText("Kept");
  Pump();
  FTable->Next();  // the move posts the modified record, asking the memo for its text first
  EXPECT_EQ(Query("SELECT Body FROM Notes WHERE ID = 1"), "Kept");
  EXPECT_EQ(FMemo->Text(), "Second body");
}

// While read-only, typing must change neither the text nor the dataset state. Once writable,
// Escape throws away the typed "gone" and shows the field's value again. Just the text is checked
// after Escape, not the state of the table.
TEST_F(DBMemoTest, ReadOnlyAndEscape) {
  FMemo->SetReadOnly(true);
  FMemo->SetFocus();
  Pump();
  hl::TypeText("no");
  Pump();
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(FMemo->Text(), "First body");
  FMemo->SetReadOnly(false);
  FMemo->Perform(EM_SETSEL, 0, -1);
  hl::TypeText("gone");
  Pump();
  EXPECT_EQ(FMemo->Text(), "gone");
  hl::KeyStroke(VK_ESCAPE);
  Pump();
  EXPECT_EQ(FMemo->Text(), "First body");
}

// The text is read last, to show that changing the border, scroll bars, wrapping and visibility
// does not lose it, even with the memo hidden.
TEST_F(DBMemoTest, LookProperties) {
  FMemo->SetBorderStyle(bsNone);
  FMemo->SetScrollBars(ssBoth);
  FMemo->SetWordWrap(false);
  FMemo->SetVisible(false);
  EXPECT_EQ(FMemo->BorderStyle(), bsNone);
  EXPECT_EQ(FMemo->ScrollBars(), ssBoth);
  EXPECT_FALSE(FMemo->WordWrap());
  EXPECT_FALSE(FMemo->Visible());
  EXPECT_EQ(FMemo->Text(), "First body");
}

// Real key strokes, each handled before the next.
void Stroke(BYTE vk, std::initializer_list<BYTE> mods = {}) {
  hl::KeyStroke(vk, mods);
  Application->ProcessMessages();
}
// The whole string is sent before messages are processed once, unlike separate Stroke calls. The
// cases below pass a single letter, so that letter is the first edit.
void Typed(const std::string& text) {
  hl::TypeText(text);
  Application->ProcessMessages();
}

// The keystroke that starts editing is the first edit itself: it lands where the caret and the
// selection were, on a body with plain line feeds as other programs store them.
struct FirstKeyCase {
  // Also becomes the last part of the generated test's name, so it has to be unique and made of
  // letters, digits or underscores.
  const char* name;
  std::function<void()> keys;
  // Compared with both the memo's text and the stored body after Post, so line breaks are written
  // here as CR LF.
  const char* memoText;
};
// GoogleTest finds this overload by argument type and prints the case's name on failure, rather
// than the raw bytes of the struct.
void PrintTo(const FirstKeyCase& c, std::ostream* os) { *os << c.name; }

class DBMemoFirstKeyTest : public DBMemoTest, public ::testing::WithParamInterface<FirstKeyCase> {
 protected:
  // The UPDATE goes past the open table, so Refresh is needed before the memo can show the new
  // body. The clipboard is filled for the two paste cases. No selection is set, so the key
  // sequences start from the caret position the memo has on receiving the focus.
  void SetUp() override {
    DBMemoTest::SetUp();
    Exec("UPDATE Notes SET Body = 'ab' || char(10) || 'cd' WHERE ID = 1");
    FTable->Refresh();
    Clipboard()->SetAsText("P");
    FMemo->SetFocus();
    Pump();
  }
};

// The body is stored with a lone line feed but shown with CR LF, and after an edit it is stored
// the way the memo shows it. Appending B to "ab", LF, "cd" therefore saves "ab\r\ncdB". No case
// calls Edit: the keys alone must bring the table to dsEdit.
TEST_P(DBMemoFirstKeyTest, LandsWhereTheCaretWasAndReachesTheFile) {
  ASSERT_EQ(FMemo->Text(), "ab\r\ncd");
  GetParam().keys();
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(FMemo->Text(), GetParam().memoText);
  FTable->Post();
  EXPECT_EQ(Query("SELECT Body FROM Notes WHERE ID = 1"), GetParam().memoText);
}

// The expected texts assume the caret starts at position 0. Right then Shift+Insert puts P after
// the a, giving "aPb" on the first line. Shift+End selects just "ab", so cutting leaves the line
// break and "cd". Delete at the end of line one removes CR and LF together, giving "abcd".
INSTANTIATE_TEST_SUITE_P(
    Keys, DBMemoFirstKeyTest,
    ::testing::Values(
        FirstKeyCase{"CtrlEndThenALetterAppends", [] { Stroke(VK_END, {VK_CONTROL}); Typed("B"); }, "ab\r\ncdB"},
        FirstKeyCase{"DeleteAtALineEndJoinsTheLines", [] { Stroke(VK_END); Stroke(VK_DELETE); }, "abcd"},
        FirstKeyCase{"BackspaceAtTheEnd", [] { Stroke(VK_END, {VK_CONTROL}); Stroke(VK_BACK); }, "ab\r\nc"},
        FirstKeyCase{"CtrlAThenALetterReplacesAll", [] { Stroke('A', {VK_CONTROL}); Typed("x"); }, "x"},
        FirstKeyCase{"CtrlVPastesAtTheCaret", [] { Stroke(VK_END, {VK_CONTROL}); Stroke('V', {VK_CONTROL}); }, "ab\r\ncdP"},
        FirstKeyCase{"ShiftInsertPastesAtTheCaret", [] { Stroke(VK_RIGHT); Stroke(VK_INSERT, {VK_SHIFT}); }, "aPb\r\ncd"},
        FirstKeyCase{"CtrlXCutsTheSelection", [] { Stroke(VK_END, {VK_SHIFT}); Stroke('X', {VK_CONTROL}); }, "\r\ncd"},
        FirstKeyCase{"EnterBreaksTheLineAtTheCaret", [] { Stroke(VK_RIGHT); Stroke(VK_RETURN); }, "a\r\nb\r\ncd"}),
    [](const ::testing::TestParamInfo<FirstKeyCase>& info) { return std::string(info.param.name); });

TEST_F(DBMemoTest, FocusAndMovingTheCaretLeaveTheRecordAlone) {
  FOther->SetFocus();
  Pump();
  // Tab into the memo, move about in it, select, copy, tab out again.
  TWinControl* next = FForm->FindNextControl(FOther, true, true, false);
  ASSERT_EQ(next, FMemo);
  Key(VK_TAB);
  ASSERT_TRUE(FMemo->Focused());
  for (BYTE key : {VK_DOWN, VK_END, VK_LEFT, VK_HOME, VK_NEXT}) Key(key);
  Key(VK_END, {VK_CONTROL});
  Key(VK_DELETE);  // at the end of the text: nothing to delete
  // Selects back from the end to the start, so the copy that follows has text to take. Copying
  // reads the selection and must not count as an edit.
  Key(VK_HOME, {VK_CONTROL, VK_SHIFT});
  Key('C', {VK_CONTROL});
  Key(VK_TAB);
  EXPECT_FALSE(FMemo->Focused());
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(FMemo->Text(), "First body");
  // The dataset state alone would not show a memo that had marked its link as changed without
  // starting an edit, so the flag is checked too.
  EXPECT_FALSE(FMemo->DataLink()->Modified());
}

// TDBNavigator ---------------------------------------------------------------------------------------

class DBNavigatorTest : public DBControlsTest {
 protected:
  void SetUp() override {
    DBControlsTest::SetUp();
    FNavigator = new TDBNavigator(FForm);
    FNavigator->SetParent(FForm);
    // The width of 250 divides evenly among the visible buttons: ten would get 25 each, and two
    // get the 125 that the last test expects.
    FNavigator->SetBounds(0, 100, 250, 25);
    FNavigator->SetDataSource(FSource);
    Pump();
  }
  // Clicks the middle of a button through the navigator's own window, so the button's bounds are
  // used as navigator coordinates. The clock moves on by 1000 first, so that repeated presses of
  // one button, as in the delete test, count as separate clicks and not as a double click.
  void Press(TNavigateBtn button) {
    TRect r = FNavigator->Buttons(button)->BoundsRect();
    hl::AdvanceTime(1000);
    hl::Click(FNavigator->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  // Walks the enum from nbFirst to nbRefresh, so position i in the result is the button with that
  // value. The expected lists below depend on this order and on its ten entries.
  std::vector<bool> Enabled() {
    std::vector<bool> result;
    for (int i = nbFirst; i <= nbRefresh; ++i) result.push_back(FNavigator->Buttons(TNavigateBtn(i))->Enabled());
    return result;
  }
  TDBNavigator* FNavigator = nullptr;
};

// On the first record the backward buttons are off, and on the last the forward ones. Edit turns
// Edit and Refresh off and Post and Cancel on, while Insert and Delete stay available. With the
// table closed, all ten are off.
TEST_F(DBNavigatorTest, ButtonsFollowTheDatasetsState) {
  //                                first  prior  next  last  ins   del   edit  post   cancel refresh
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true, true, true, true, false, false, true}));
  FTable->Last();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, true, true, true, false, false, true}));
  FTable->Edit();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, true, true, false, true, true, false}));
  FTable->Cancel();
  FTable->Close();
  EXPECT_EQ(Enabled(), std::vector<bool>(10, false));
}

// Runs as one chain in which each press starts from the state the previous one left. The title
// read at the end belongs to record 1, so Cancel must have brought the table back there from the
// new record.
TEST_F(DBNavigatorTest, ButtonsMoveAndEdit) {
  std::vector<TNavigateBtn> clicked;
  FNavigator->OnClick = [&](TObject*, TNavigateBtn b) { clicked.push_back(b); };
  Press(nbNext);
  EXPECT_EQ(FTable->RecNo(), 2);
  Press(nbLast);
  EXPECT_EQ(FTable->RecNo(), 3);
  Press(nbPrior);
  EXPECT_EQ(FTable->RecNo(), 2);
  Press(nbFirst);
  EXPECT_EQ(FTable->RecNo(), 1);
  Press(nbEdit);
  EXPECT_EQ(FTable->State(), dsEdit);
  FTable->FieldByName("Title")->SetAsString("uno");
  Press(nbPost);
  EXPECT_EQ(Query("SELECT Title FROM Notes WHERE ID = 1"), "uno");
  Press(nbInsert);
  EXPECT_EQ(FTable->State(), dsInsert);
  Press(nbCancel);
  EXPECT_EQ(FTable->State(), dsBrowse);
  // Changes the row behind the open table's back. The dataset gets the new title through the
  // Refresh button.
  Exec("UPDATE Notes SET Title = 'changed elsewhere' WHERE ID = 1");
  Press(nbRefresh);
  EXPECT_EQ(FTable->FieldByName("Title")->AsString(), "changed elsewhere");
  // One call for each press: next, last, prior, first, edit, post, insert, cancel and refresh.
  EXPECT_EQ(clicked.size(), 9u);
  EXPECT_EQ(clicked.front(), nbNext);
}

TEST_F(DBNavigatorTest, DeleteAsksFirst) {
  String asked;
  // Has to be queued before the press, because the confirmation is modal and Press does not return
  // until something closes it. The step runs while the box is open, notes its message and answers
  // Cancel, so the count stays at 3. A failed ASSERT in here leaves just the lambda, not the test.
  Application->QueueTestStep([&] {
    auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
    ASSERT_NE(box, nullptr);
    asked = box->Message();
    box->SetModalResult(mrCancel);
  });
  Press(nbDelete);
  EXPECT_EQ(asked, "Delete record?");
  EXPECT_EQ(Query("SELECT count(*) FROM Notes"), "3");
  Application->QueueTestStep([&] { Screen->ActiveForm()->SetModalResult(mrOk); });
  Press(nbDelete);
  EXPECT_EQ(Query("SELECT count(*) FROM Notes"), "2");
  // With confirmation off no step is queued, and the press has to delete at once, taking the count
  // from 2 to 1.
  FNavigator->SetConfirmDelete(false);
  Press(nbDelete);
  EXPECT_EQ(Query("SELECT count(*) FROM Notes"), "1");
}

TEST_F(DBNavigatorTest, HintsAndVisibleButtons) {
  EXPECT_EQ(FNavigator->Buttons(nbFirst)->Hint(), "First record");
  EXPECT_EQ(FNavigator->Buttons(nbRefresh)->Hint(), "Refresh data");
  // Entries in Hints replace the default hints by position. One entry changes the first button
  // alone, and the second keeps "Prior record" because the list has no entry for it.
  FNavigator->Hints()->Add("Go to the start");
  EXPECT_EQ(FNavigator->Buttons(nbFirst)->Hint(), "Go to the start");
  EXPECT_EQ(FNavigator->Buttons(nbPrior)->Hint(), "Prior record");
  // Hidden buttons take up no room: the two left share 250 as 125 each, so nbLast starts at 125,
  // directly after nbFirst.
  FNavigator->SetVisibleButtons(TButtonSet{nbFirst, nbLast});
  EXPECT_FALSE(FNavigator->Buttons(nbNext)->Visible());
  EXPECT_EQ(FNavigator->Buttons(nbLast)->Left(), 125);
  EXPECT_EQ(FNavigator->Buttons(nbFirst)->Width(), 125);
  FNavigator->SetVisibleButtons(TButtonSet{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
                                           nbCancel, nbRefresh});
  Pump();
  SavePng(FForm, "dbnavigator.png");
}

}  // namespace
