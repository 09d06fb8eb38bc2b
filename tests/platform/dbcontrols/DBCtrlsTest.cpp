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
  void SetUp() override {
    HeadlessFormTest::SetUp();
    table_ = NewTable(tables_.get(), "Notes");
    table_->FieldDefs().Add("ID", ftAutoInc);
    table_->FieldDefs().Add("Title", ftString, 20);
    table_->FieldDefs().Add("Body", ftMemo);
    table_->CreateTable();
    Exec("INSERT INTO Notes (Title, Body) VALUES ('one', 'First body'), ('two', 'Second body'),"
         " ('three', 'Third body')");
    table_->Open();
    form_ = NewForm(100, 100, 400, 300);
    form_->Show();
    source_ = new TDataSource(form_);
    source_->SetDataSet(table_);
    other_ = new TMemo(form_);
    other_->SetParent(form_);
    other_->SetBounds(0, 250, 100, 40);
    Pump();
  }
  void TearDown() override {
    HeadlessFormTest::TearDown();
    tables_.reset();
  }

  std::unique_ptr<TComponent> tables_ = std::make_unique<TComponent>(nullptr);
  TTable* table_ = nullptr;
  TForm* form_ = nullptr;
  TDataSource* source_ = nullptr;
  TMemo* other_ = nullptr;
};

// TDBMemo ------------------------------------------------------------------------------------------

class DBMemoTest : public DBControlsTest {
 protected:
  void SetUp() override {
    DBControlsTest::SetUp();
    memo_ = new TDBMemo(form_);
    memo_->SetParent(form_);
    memo_->SetBounds(0, 0, 200, 80);
    memo_->SetDataSource(source_);
    memo_->SetDataField("Body");
    Pump();
  }
  TDBMemo* memo_ = nullptr;
};

TEST_F(DBMemoTest, ShowsTheFieldOfTheCurrentRecord) {
  EXPECT_EQ(memo_->Text(), "First body");
  EXPECT_EQ(memo_->Field(), table_->FieldByName("Body"));
  table_->Next();
  EXPECT_EQ(memo_->Text(), "Second body");
  table_->Last();
  EXPECT_EQ(memo_->Text(), "Third body");
  // Bound to nothing without a data source.
  memo_->SetDataSource(nullptr);
  EXPECT_EQ(memo_->Text(), "");
  EXPECT_EQ(memo_->Field(), nullptr);
  memo_->SetFocus();
  Pump();
  hl::TypeText("x");
  Pump();
  EXPECT_EQ(table_->State(), dsBrowse);
}

TEST_F(DBMemoTest, TypingEditsAndLeavingWritesTheFieldBack) {
  memo_->SetFocus();
  Pump();
  memo_->Perform(EM_SETSEL, 0, -1);
  hl::TypeText("Rewritten");
  Pump();
  EXPECT_EQ(table_->State(), dsEdit);
  EXPECT_EQ(memo_->Text(), "Rewritten");
  EXPECT_EQ(table_->FieldByName("Body")->AsString(), "First body");  // not yet handed over
  other_->SetFocus();
  Pump();
  EXPECT_EQ(table_->FieldByName("Body")->AsString(), "Rewritten");
  table_->Post();
  EXPECT_EQ(Query("SELECT Body FROM Notes WHERE ID = 1"), "Rewritten");
}

TEST_F(DBMemoTest, PostingTakesTheTextWithoutLeaving) {
  memo_->SetFocus();
  Pump();
  memo_->Perform(EM_SETSEL, 0, -1);
  hl::TypeText("Kept");
  Pump();
  table_->Next();  // the move posts the modified record, asking the memo for its text first
  EXPECT_EQ(Query("SELECT Body FROM Notes WHERE ID = 1"), "Kept");
  EXPECT_EQ(memo_->Text(), "Second body");
}

TEST_F(DBMemoTest, ReadOnlyAndEscape) {
  memo_->SetReadOnly(true);
  memo_->SetFocus();
  Pump();
  hl::TypeText("no");
  Pump();
  EXPECT_EQ(table_->State(), dsBrowse);
  EXPECT_EQ(memo_->Text(), "First body");
  memo_->SetReadOnly(false);
  memo_->Perform(EM_SETSEL, 0, -1);
  hl::TypeText("gone");
  Pump();
  EXPECT_EQ(memo_->Text(), "gone");
  hl::KeyStroke(VK_ESCAPE);
  Pump();
  EXPECT_EQ(memo_->Text(), "First body");
}

TEST_F(DBMemoTest, LookProperties) {
  memo_->SetBorderStyle(bsNone);
  memo_->SetScrollBars(ssBoth);
  memo_->SetWordWrap(false);
  memo_->SetVisible(false);
  EXPECT_EQ(memo_->BorderStyle(), bsNone);
  EXPECT_EQ(memo_->ScrollBars(), ssBoth);
  EXPECT_FALSE(memo_->WordWrap());
  EXPECT_FALSE(memo_->Visible());
  EXPECT_EQ(memo_->Text(), "First body");
}

// Real key strokes, each handled before the next.
void Stroke(BYTE vk, std::initializer_list<BYTE> mods = {}) {
  hl::KeyStroke(vk, mods);
  Application->ProcessMessages();
}
void Typed(const std::string& text) {
  hl::TypeText(text);
  Application->ProcessMessages();
}

// The keystroke that starts editing is the first edit itself: it lands where the caret and the
// selection were, on a body with plain line feeds as other programs store them.
struct FirstKeyCase {
  const char* name;
  std::function<void()> keys;
  const char* memoText;
};
void PrintTo(const FirstKeyCase& c, std::ostream* os) { *os << c.name; }

class DBMemoFirstKeyTest : public DBMemoTest, public ::testing::WithParamInterface<FirstKeyCase> {
 protected:
  void SetUp() override {
    DBMemoTest::SetUp();
    Exec("UPDATE Notes SET Body = 'ab' || char(10) || 'cd' WHERE ID = 1");
    table_->Refresh();
    Clipboard()->SetAsText("P");
    memo_->SetFocus();
    Pump();
  }
};

TEST_P(DBMemoFirstKeyTest, LandsWhereTheCaretWasAndReachesTheFile) {
  ASSERT_EQ(memo_->Text(), "ab\r\ncd");
  GetParam().keys();
  EXPECT_EQ(table_->State(), dsEdit);
  EXPECT_EQ(memo_->Text(), GetParam().memoText);
  table_->Post();
  EXPECT_EQ(Query("SELECT Body FROM Notes WHERE ID = 1"), GetParam().memoText);
}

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
  other_->SetFocus();
  Pump();
  // Tab into the memo, move about in it, select, copy, tab out again.
  TWinControl* next = form_->FindNextControl(other_, true, true, false);
  ASSERT_EQ(next, memo_);
  Key(VK_TAB);
  ASSERT_TRUE(memo_->Focused());
  for (BYTE key : {VK_DOWN, VK_END, VK_LEFT, VK_HOME, VK_NEXT}) Key(key);
  Key(VK_END, {VK_CONTROL});
  Key(VK_DELETE);  // at the end of the text: nothing to delete
  Key(VK_HOME, {VK_CONTROL, VK_SHIFT});
  Key('C', {VK_CONTROL});
  Key(VK_TAB);
  EXPECT_FALSE(memo_->Focused());
  EXPECT_EQ(table_->State(), dsBrowse);
  EXPECT_EQ(memo_->Text(), "First body");
  EXPECT_FALSE(memo_->DataLink()->Modified());
}

// TDBNavigator ---------------------------------------------------------------------------------------

class DBNavigatorTest : public DBControlsTest {
 protected:
  void SetUp() override {
    DBControlsTest::SetUp();
    navigator_ = new TDBNavigator(form_);
    navigator_->SetParent(form_);
    navigator_->SetBounds(0, 100, 250, 25);
    navigator_->SetDataSource(source_);
    Pump();
  }
  void Press(TNavigateBtn button) {
    TRect r = navigator_->Buttons(button)->BoundsRect();
    hl::AdvanceTime(1000);
    hl::Click(navigator_->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  std::vector<bool> Enabled() {
    std::vector<bool> result;
    for (int i = nbFirst; i <= nbRefresh; ++i) result.push_back(navigator_->Buttons(TNavigateBtn(i))->Enabled());
    return result;
  }
  TDBNavigator* navigator_ = nullptr;
};

TEST_F(DBNavigatorTest, ButtonsFollowTheDatasetsState) {
  //                                first  prior  next  last  ins   del   edit  post   cancel refresh
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true, true, true, true, false, false, true}));
  table_->Last();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, true, true, true, false, false, true}));
  table_->Edit();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, true, true, false, true, true, false}));
  table_->Cancel();
  table_->Close();
  EXPECT_EQ(Enabled(), std::vector<bool>(10, false));
}

TEST_F(DBNavigatorTest, ButtonsMoveAndEdit) {
  std::vector<TNavigateBtn> clicked;
  navigator_->OnClick = [&](TObject*, TNavigateBtn b) { clicked.push_back(b); };
  Press(nbNext);
  EXPECT_EQ(table_->RecNo(), 2);
  Press(nbLast);
  EXPECT_EQ(table_->RecNo(), 3);
  Press(nbPrior);
  EXPECT_EQ(table_->RecNo(), 2);
  Press(nbFirst);
  EXPECT_EQ(table_->RecNo(), 1);
  Press(nbEdit);
  EXPECT_EQ(table_->State(), dsEdit);
  table_->FieldByName("Title")->SetAsString("uno");
  Press(nbPost);
  EXPECT_EQ(Query("SELECT Title FROM Notes WHERE ID = 1"), "uno");
  Press(nbInsert);
  EXPECT_EQ(table_->State(), dsInsert);
  Press(nbCancel);
  EXPECT_EQ(table_->State(), dsBrowse);
  Exec("UPDATE Notes SET Title = 'changed elsewhere' WHERE ID = 1");
  Press(nbRefresh);
  EXPECT_EQ(table_->FieldByName("Title")->AsString(), "changed elsewhere");
  EXPECT_EQ(clicked.size(), 9u);
  EXPECT_EQ(clicked.front(), nbNext);
}

TEST_F(DBNavigatorTest, DeleteAsksFirst) {
  String asked;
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
  navigator_->SetConfirmDelete(false);
  Press(nbDelete);
  EXPECT_EQ(Query("SELECT count(*) FROM Notes"), "1");
}

TEST_F(DBNavigatorTest, HintsAndVisibleButtons) {
  EXPECT_EQ(navigator_->Buttons(nbFirst)->Hint(), "First record");
  EXPECT_EQ(navigator_->Buttons(nbRefresh)->Hint(), "Refresh data");
  navigator_->Hints()->Add("Go to the start");
  EXPECT_EQ(navigator_->Buttons(nbFirst)->Hint(), "Go to the start");
  EXPECT_EQ(navigator_->Buttons(nbPrior)->Hint(), "Prior record");
  navigator_->SetVisibleButtons(TButtonSet{nbFirst, nbLast});
  EXPECT_FALSE(navigator_->Buttons(nbNext)->Visible());
  EXPECT_EQ(navigator_->Buttons(nbLast)->Left(), 125);
  EXPECT_EQ(navigator_->Buttons(nbFirst)->Width(), 125);
  navigator_->SetVisibleButtons(TButtonSet{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
                                           nbCancel, nbRefresh});
  Pump();
  SavePng(form_, "dbnavigator.png");
}

}  // namespace
