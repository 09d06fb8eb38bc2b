// The grid's keyboard over a real table: Enter as Tab, the clipboard keys, Space, Enter and F2 on
// Boolean, memo and picture cells, Down at the end of the data and the row-colour repaint.

#include "platform/controls/Clipbrd.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "grid/VelmoraCtls.h"
#include "tests/grid/VelmoraInputSupport.h"

namespace veltest {
namespace {

// The cursor starts on the first of five records: Name "Item 1", Count 1, Price 1.5, Active True,
// Notes "Note 1". Many expected values below rest on these.
class EditableGridKeys : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    FForm = ShownForm(900, 400);
    FTable = CreateItems(FForm, PlainRecords(5));
    FGrid = NewGrid(FForm, 880, 380);
    // Simulated keys go to whatever has the focus, so the grid must have it before a test sends
    // one.
    FGrid->SetFocus();
    Pump();
  }
  // Reads through to the table's current record, so the same call gives another value once the
  // cursor has moved.
  TField* Field(const String& name) const { return FTable->FieldByName(name); }
  // Types into the current text cell and leaves the editor with Enter: the record is then being
  // edited while the grid itself has the focus.
  void TypeIntoCell(const String& fieldName, const std::string& text) {
    // For plain text fields: F2 toggles a Boolean and opens a separate editor on a memo. The typed
    // text replaces the old value, and Enter writes it to the field without posting the record.
    GoToField(FGrid, fieldName);
    Key(VK_F2);
    Type(text);
    Key(VK_RETURN);
  }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

// Enter as Tab --------------------------------------------------------------------------------

TEST_F(EditableGridKeys, EnterAsTabMovesOnLikeTabAndTheKeyEventsSeeTab) {
  FGrid->SetEnterAsTab(true);
  GoToField(FGrid, "Name");
  std::vector<Word> downs, ups;
  // The handlers get the key after the grid has translated it. Both halves of the stroke are
  // recorded, because a Tab down followed by an Enter up would be a mismatched pair for an
  // application's own handlers.
  FGrid->OnKeyDown = [&](TObject*, Word& key, TShiftState) { downs.push_back(key); };
  FGrid->OnKeyUp = [&](TObject*, Word& key, TShiftState) { ups.push_back(key); };
  Key(VK_RETURN);
  EXPECT_EQ(FGrid->SelectedField()->FieldName(), "Count");
  EXPECT_EQ(downs, std::vector<Word>{VK_TAB});
  EXPECT_EQ(ups, std::vector<Word>{VK_TAB});
  // Moving on must not put the record into editing.
  EXPECT_EQ(FTable->State(), dsBrowse);
}

TEST_F(EditableGridKeys, EnterAsTabNeverTogglesABooleanWhileSpaceStillDoes) {
  FGrid->SetEnterAsTab(true);
  GoToField(FGrid, "Active");
  ASSERT_TRUE(Field("Active")->AsBoolean());
  // Without the setting Enter would toggle this cell, as BooleanToggleKeys shows. Here it has to
  // move to the next column and leave the value True.
  Key(VK_RETURN);
  EXPECT_EQ(FGrid->SelectedField()->FieldName(), "Notes");
  EXPECT_TRUE(Field("Active")->AsBoolean());
  GoToField(FGrid, "Active");
  Key(VK_SPACE);
  EXPECT_FALSE(Field("Active")->AsBoolean());
}

TEST_F(EditableGridKeys, EnterInTheShownEditorStaysEnter) {
  FGrid->SetEnterAsTab(true);
  // The Enter that closes the editor is the one under test. Taken as Tab, it would have moved the
  // selection on to Count.
  TypeIntoCell("Name", "Perch");
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->SelectedField()->FieldName(), "Name");
  EXPECT_EQ(Field("Name")->AsString(), "Perch");
  // The value is in the field, but the record is not posted yet.
  EXPECT_EQ(FTable->State(), dsEdit);
}

// Clipboard keys --------------------------------------------------------------------------------

struct ShiftCase {
  const char* Name;
  std::vector<BYTE> Modifiers;
  // Whether the grid takes the stroke as its own copy or paste.
  bool Captured;
};

class ClipboardShiftStates : public EditableGridKeys, public ::testing::WithParamInterface<ShiftCase> {
 protected:
  // The modifiers go down in order and come up in reverse, so all of them are held while the key
  // itself is struck.
  static void Stroke(BYTE vk, const std::vector<BYTE>& modifiers) {
    for (BYTE m : modifiers) hl::PressKey(m);
    hl::KeyStroke(vk);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) hl::ReleaseKey(*it);
    Pump();
  }
};

TEST_P(ClipboardShiftStates, OnlyCtrlAloneCapturesCopyAndPaste) {
  const ShiftCase& c = GetParam();
  GoToField(FGrid, "Count");
  // A marker: finding it again afterwards means nothing was copied.
  Clipboard()->SetAsText("before");
  Stroke('C', c.Modifiers);
  EXPECT_EQ(Clipboard()->AsText(), c.Captured ? "1" : "before");
  // This variable stands outside the grid object, so a value left in it would outlast the stroke
  // and even the test. Every stroke, captured or not, has to end with 0.
  EXPECT_EQ(PendingClipboardKey, 0);

  // Opens the record for editing, since a paste while browsing is refused. It also gives the test
  // a second field to check, as the paste must change Count and leave Name alone.
  TypeIntoCell("Name", "Perch");
  GoToField(FGrid, "Count");
  Clipboard()->SetAsText("77");
  Stroke('V', c.Modifiers);
  EXPECT_EQ(Field("Count")->AsInteger(), c.Captured ? 77 : 1);
  EXPECT_EQ(Field("Name")->AsString(), "Perch");
  EXPECT_EQ(PendingClipboardKey, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ClipboardShiftStates,
                         ::testing::Values(ShiftCase{"Ctrl", {VK_CONTROL}, true},
                                           ShiftCase{"CtrlShift", {VK_CONTROL, VK_SHIFT}, false},
                                           ShiftCase{"CtrlAlt", {VK_CONTROL, VK_MENU}, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditableGridKeys, CopyPutsThePlainValueNotTheDisplayText) {
  // Gives the field a display text that differs from its value: "$ 1.5" against "1.5". AsString
  // does not go through this handler, so calling it here does not recurse.
  Field("Price")->OnGetText = [](TField* sender, String& text, bool display) {
    text = display ? "$ " + sender->AsString() : sender->AsString();
  };
  GoToField(FGrid, "Price");
  ASSERT_EQ(Field("Price")->DisplayText(), "$ 1.5");
  Key('C', {VK_CONTROL});
  EXPECT_EQ(Clipboard()->AsText(), "1.5");
}

TEST_F(EditableGridKeys, PasteWhileBrowsingBeepsAndWritesNothing) {
  GoToField(FGrid, "Name");
  Clipboard()->SetAsText("Pike");
  // The beep counter runs on across tests, so the difference is what counts.
  const int beeps = hl::BeepCount();
  Key('V', {VK_CONTROL});
  EXPECT_EQ(hl::BeepCount(), beeps + 1);
  EXPECT_EQ(Field("Name")->AsString(), "Item 1");
  // The paste must not open the record for editing by itself.
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(PendingClipboardKey, 0);
}

TEST_F(EditableGridKeys, PasteIntoTheFieldJustTypedIntoIsWhatTheMoveSaves) {
  // Leaves the record in editing with "X" in the field, which the paste then replaces rather than
  // extends.
  TypeIntoCell("Name", "X");
  Clipboard()->SetAsText("Pike");
  Key('V', {VK_CONTROL});
  ASSERT_EQ(Field("Name")->AsString(), "Pike");
  // Leaving the record posts it. The query below reads the stored table, where Count = 1 picks out
  // the first record.
  Key(VK_DOWN);
  EXPECT_EQ(Query("SELECT Name FROM Items WHERE Count = 1"), "Pike");
}

// The Name field holds twenty characters, whatever bytes they take: a paste of twenty
// accented or Chinese characters goes in whole.
TEST_F(EditableGridKeys, APasteAsLongAsTheFieldInCharactersGoesInWhole) {
  // In UTF-8 the first text is 19 characters in 24 bytes and the second 20 characters in 60, so a
  // limit of 20 counted in bytes would refuse or cut both.
  for (const char* text : {"Ñandú Güemes Peñaló", "中文名字中文名字中文名字中文名字中文名字"}) {
    SCOPED_TRACE(text);
    TypeIntoCell("Name", "X");
    Clipboard()->SetAsText(text);
    Key('V', {VK_CONTROL});
    ASSERT_EQ(Field("Name")->AsString(), text);
    Key(VK_DOWN);
    EXPECT_EQ(Query("SELECT Name FROM Items WHERE Count = 1"), text);
    // Back to the first record, which the next text is typed into and queried from.
    Key(VK_UP);
  }
}

TEST_F(EditableGridKeys, PasteWhileInsertingFillsTheNewRecord) {
  GoToField(FGrid, "Name");
  // Insert opens a new record, and a paste is accepted there as it is in one being edited.
  Key(VK_INSERT);
  ASSERT_EQ(FTable->State(), dsInsert);
  Clipboard()->SetAsText("Carp");
  Key('V', {VK_CONTROL});
  EXPECT_EQ(Field("Name")->AsString(), "Carp");
  // Moving off the new record posts it, so the query can find it.
  Key(VK_DOWN);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM Items WHERE Name = 'Carp'"), "1");
}

struct BadPaste {
  const char* Name;
  const char* Field;
  const char* Clipboard;
  // A part of the expected message, enough to tell one refusal from another.
  const char* MessagePart;
};

class PastesTheFieldRefuses : public EditableGridKeys, public ::testing::WithParamInterface<BadPaste> {};

TEST_P(PastesTheFieldRefuses, AreReportedAndTheOtherValuesStay) {
  const BadPaste& c = GetParam();
  CollectErrors();
  // Name is typed and Price pasted before the bad paste, so the record already holds unsaved
  // changes that a careless recovery, such as cancelling the edit, would lose.
  TypeIntoCell("Name", "Perch");
  GoToField(FGrid, "Price");
  Clipboard()->SetAsText("2.25");
  Key('V', {VK_CONTROL});
  // No errors so far, so the single one counted below belongs to the refused paste.
  ASSERT_TRUE(FErrors.empty());
  GoToField(FGrid, c.Field);
  Clipboard()->SetAsText(c.Clipboard);
  Key('V', {VK_CONTROL});
  ASSERT_EQ(FErrors.size(), 1u);
  EXPECT_NE(FErrors[0].find(c.MessagePart), String::npos) << FErrors[0];
  EXPECT_EQ(FTable->State(), dsEdit);
  // Also covers the case that pastes into Name itself: 29 characters do not fit in 20, and the old
  // value stays whole instead of being replaced by a cut one.
  EXPECT_EQ(Field("Name")->AsString(), "Perch");
  EXPECT_DOUBLE_EQ(Field("Price")->AsFloat(), 2.25);
  EXPECT_EQ(Field("Count")->AsInteger(), 1);
  EXPECT_EQ(PendingClipboardKey, 0);
  // The lock has to be released even though an exception ended the paste early.
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  // The grid still takes keys: the next paste works.
  GoToField(FGrid, "Count");
  Clipboard()->SetAsText("9");
  Key('V', {VK_CONTROL});
  EXPECT_EQ(Field("Count")->AsInteger(), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Input, PastesTheFieldRefuses,
    ::testing::Values(BadPaste{"LettersIntoAnInteger", "Count", "twelve", "twelve"},
                      BadPaste{"TooLongForTheString", "Name", "A name far longer than twenty", "holds at most 20"},
                      BadPaste{"NoTextOnTheClipboard", "Count", "", "clipboard holds no text"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Boolean cells ---------------------------------------------------------------------------------

struct ToggleCase {
  const char* Name;
  BYTE Vk;
  int StartRecord;  // 1 reads True, 2 reads False
  // The value expected after the key.
  bool After;
};

class BooleanToggleKeys : public EditableGridKeys, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(BooleanToggleKeys, InvertTheValueAndFireOnCellClick) {
  const ToggleCase& c = GetParam();
  // Moves by 0 for the first record and by 1 for the second.
  FTable->MoveBy(c.StartRecord - 1);
  GoToField(FGrid, "Active");
  std::vector<String> clicked;
  // The toggle by key must fire the same event a mouse click does, and exactly once, as the
  // comparison with a one-element list checks.
  FGrid->OnCellClick = [&](TColumn* column) { clicked.push_back(column->FieldName()); };
  Key(c.Vk);
  EXPECT_EQ(Field("Active")->AsBoolean(), c.After);
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(clicked, std::vector<String>{"Active"});
  // Not posted until the cursor leaves the record.
  EXPECT_EQ(Query("SELECT Active FROM Items WHERE Count = " + IntToStr(c.StartRecord)),
            c.StartRecord == 1 ? "1" : "0");
  // Either direction leaves the record and so posts it. The first record has none above it, hence
  // Down there and Up from the second.
  Key(c.StartRecord == 1 ? VK_DOWN : VK_UP);
  EXPECT_EQ(Query("SELECT Active FROM Items WHERE Count = " + IntToStr(c.StartRecord)), c.After ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(Keys, BooleanToggleKeys,
                         ::testing::Values(ToggleCase{"SpaceOnTrue", VK_SPACE, 1, false},
                                           ToggleCase{"SpaceOnFalse", VK_SPACE, 2, true},
                                           ToggleCase{"EnterOnTrue", VK_RETURN, 1, false},
                                           ToggleCase{"F2OnFalse", VK_F2, 2, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditableGridKeys, SpaceOnAReadOnlyBooleanFieldDoesNothing) {
  Field("Active")->SetReadOnly(true);
  GoToField(FGrid, "Active");
  bool clicked = false;
  // A refused toggle must not look like a click to the application, nor open the record for
  // editing.
  FGrid->OnCellClick = [&](TColumn*) { clicked = true; };
  Key(VK_SPACE);
  EXPECT_TRUE(Field("Active")->AsBoolean());
  EXPECT_FALSE(clicked);
  EXPECT_EQ(FTable->State(), dsBrowse);
}

TEST_F(EditableGridKeys, SpaceOnABooleanShownAsTextSwitchesTextEditingOn) {
  FGrid->SetDisplayBoolean(false);
  GoToField(FGrid, "Active");
  // Qualified to read the options of the base grid class, where goEditing lives. It is off while a
  // Boolean cell is current, so the first Space has something to switch on.
  ASSERT_FALSE(FGrid->TCustomGrid::Options().Contains(goEditing));
  bool clicked = false;
  FGrid->OnCellClick = [&](TColumn*) { clicked = true; };
  Key(VK_SPACE);
  EXPECT_TRUE(FGrid->TCustomGrid::Options().Contains(goEditing));
  // Shown as text, the value is not toggled: this Space changes the mode of the cell and nothing
  // else.
  EXPECT_TRUE(Field("Active")->AsBoolean());
  EXPECT_FALSE(clicked);
  // F2 now edits the value as text.
  Key(VK_F2);
  EXPECT_TRUE(FGrid->EditorMode());
}

TEST_F(EditableGridKeys, ABooleanThatCannotBeWrittenBecomesNull) {
  int calls = 0;
  // Refuses the first write only. The first is the toggled value; the grid then falls back to
  // null, which is the second write and goes through.
  Field("Active")->OnValidate = [&](TField*) {
    if (calls++ == 0) throw EDatabaseError("Not now");
  };
  GoToField(FGrid, "Active");
  Key(VK_SPACE);
  EXPECT_TRUE(Field("Active")->IsNull());
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(FGrid->UpdateLock(), 0);
}

TEST_F(EditableGridKeys, AnErrorWhileSettingNullIsReported) {
  CollectErrors();
  // Refuses every write, so the fallback to null fails as well. Of the two failures one error
  // reaches the application, and the field keeps its True.
  Field("Active")->OnValidate = [](TField*) { throw EDatabaseError("Active is locked"); };
  GoToField(FGrid, "Active");
  Key(VK_SPACE);
  ASSERT_EQ(FErrors.size(), 1u);
  EXPECT_EQ(FErrors[0], "Active is locked");
  EXPECT_TRUE(Field("Active")->AsBoolean());
  EXPECT_EQ(FGrid->UpdateLock(), 0);
}

// Memo and picture cells ------------------------------------------------------------------------

struct MemoKeyCase {
  const char* Name;
  BYTE Vk;
  // True for a caret after the text with nothing selected, false for the whole text selected.
  bool CaretAtEnd;
};

class MemoCellKeys : public EditableGridKeys, public ::testing::WithParamInterface<MemoKeyCase> {};

TEST_P(MemoCellKeys, ShowTheEditorOverTheCellBoundToTheField) {
  const MemoKeyCase& c = GetParam();
  GoToField(FGrid, "Notes");
  Key(c.Vk);
  TDBMemo* editor = FGrid->MemoEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Visible());
  EXPECT_TRUE(editor->Focused());
  EXPECT_EQ(editor->DataSource(), FGrid->DataSource());
  EXPECT_EQ(editor->DataField(), "Notes");
  EXPECT_EQ(editor->Text(), "Note 1");
  // "Note 1" has 6 characters: F2 gives start 6 and length 0, while Space and Enter give start 0
  // and length 6.
  EXPECT_EQ(editor->SelStart(), c.CaretAtEnd ? 6 : 0);
  EXPECT_EQ(editor->SelLength(), c.CaretAtEnd ? 0 : 6);
  SavePng(FForm, "velmora-memo-editor-" + std::string(c.Name) + ".png");
  // What is typed goes into the memo; Esc hands the keys back to the grid.
  Type("!");
  // The selection decides the outcome: typing replaces a selected text, giving "!", and adds to an
  // unselected one, giving "Note 1!".
  EXPECT_EQ(editor->Text(), c.CaretAtEnd ? "Note 1!" : "!");
  Key(VK_ESCAPE);
  EXPECT_FALSE(editor->Visible());
  EXPECT_TRUE(FGrid->Focused());
}

INSTANTIATE_TEST_SUITE_P(Keys, MemoCellKeys,
                         ::testing::Values(MemoKeyCase{"Space", VK_SPACE, false}, MemoKeyCase{"Enter", VK_RETURN, false},
                                           MemoKeyCase{"F2", VK_F2, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditableGridKeys, AMemoKeyBeforeTheFirstPaintOfTheCellMakesTheEditorFirst) {
  ASSERT_EQ(FGrid->MemoEditor(), nullptr);
  // Calls SetSelectedIndex directly, because GoToField would pump messages and let the cell paint,
  // which already makes the editor. The 1 taken off is the indicator column.
  FGrid->SetSelectedIndex(GridCol(FGrid, "Notes") - 1);
  // No paint in between: the key is the first thing the grid handles.
  Key(VK_SPACE);
  ASSERT_NE(FGrid->MemoEditor(), nullptr);
  EXPECT_TRUE(FGrid->MemoEditor()->Visible());
  EXPECT_EQ(FGrid->MemoEditor()->DataField(), "Notes");
  EXPECT_EQ(FGrid->MemoEditor()->SelLength(), 6);
}

TEST_F(EditableGridKeys, MemoKeysDoNothingWhileWholeMemosSizeTheColumns) {
  FGrid->SetFullSizeMemo(true);
  GoToField(FGrid, "Notes");
  int dblClicks = 0;
  FGrid->OnDblClick = [&](TObject*) { ++dblClicks; };
  for (BYTE vk : {VK_SPACE, VK_RETURN, VK_F2}) Key(vk);
  // The focused memo cell's paint made the editor; the keys leave it hidden.
  ASSERT_NE(FGrid->MemoEditor(), nullptr);
  EXPECT_FALSE(FGrid->MemoEditor()->Visible());
  // Keys that opened the viewer in place of the editor would fire this event, as DialogCellKeys
  // shows, so zero rules out that route too.
  EXPECT_EQ(dblClicks, 0);
  EXPECT_TRUE(FGrid->Focused());
}

// The flags choose the route. A picture cell leads to the viewer whether pictures are displayed or
// not; a memo does so when memos are not displayed, and otherwise gets the editor over its cell.
struct DialogKeyCase {
  const char* Name;
  const char* Field;
  bool DisplayMemo;
  bool DisplayImages;
};

class DialogCellKeys : public EditableGridKeys, public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogCellKeys, SpaceEnterAndF2GoToTheViewerAndFireOnDblClick) {
  const DialogKeyCase& c = GetParam();
  FGrid->SetDisplayMemo(c.DisplayMemo);
  FGrid->SetDisplayImages(c.DisplayImages);
  GoToField(FGrid, c.Field);
  int dblClicks = 0;
  FGrid->OnDblClick = [&](TObject*) { ++dblClicks; };
  std::vector<String> dialogs;
  for (BYTE vk : {VK_F2, VK_RETURN, VK_SPACE}) {
    // Queued before the key, because Key does not return while the modal dialog is open. The step
    // runs inside the dialog's own message loop, notes the caption and closes it.
    Application->QueueTestStep([&] {
      auto* dialog = dynamic_cast<TVelmoraCtlsForm*>(Screen->ActiveForm());
      // A failed assertion leaves just this step, not the test; the missing caption then fails the
      // comparison below.
      ASSERT_NE(dialog, nullptr);
      dialogs.push_back(dialog->FieldCaption);
      dialog->SetModalResult(mrCancel);
    });
    Key(vk);
  }
  // One entry for each of the three keys, all naming the same field.
  EXPECT_EQ(dialogs, std::vector<String>(3, "Field: " + String(c.Field)));
  EXPECT_EQ(dblClicks, 3);
  EXPECT_EQ(FGrid->MemoEditor(), nullptr) << "no memo cell was painted focused, so no memo editor was made";
}

INSTANTIATE_TEST_SUITE_P(Cells, DialogCellKeys,
                         ::testing::Values(DialogKeyCase{"Picture", "Photo", true, true},
                                           DialogKeyCase{"PictureNotDisplayed", "Photo", true, false},
                                           DialogKeyCase{"MemoNotDisplayed", "Notes", false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Down at the end -------------------------------------------------------------------------------

TEST_F(EditableGridKeys, DownOnTheLastRecordWithoutAutoAppendLeavesNoNewRecord) {
  FGrid->SetAllowAutoAppend(false);
  Key(VK_END, {VK_CONTROL});
  ASSERT_EQ(Field("Name")->AsString(), "Item 5");
  Key(VK_DOWN);
  // The second Down checks that the first left nothing behind for the next one to act on.
  Key(VK_DOWN);
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(Field("Name")->AsString(), "Item 5");
  EXPECT_EQ(FTable->RecordCount(), 5);
  // Asked of the stored table as well, since a record could have been posted and not show in the
  // cursor's position.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM Items"), "5");
  // Elsewhere Down moves as always.
  Key(VK_HOME, {VK_CONTROL});
  Key(VK_DOWN);
  EXPECT_EQ(Field("Name")->AsString(), "Item 2");
}

TEST_F(EditableGridKeys, DownOnTheLastRecordWithAutoAppendAppends) {
  // Automatic appending is left as the grid comes, so this also pins down that it is on by
  // default.
  Key(VK_END, {VK_CONTROL});
  Key(VK_DOWN);
  EXPECT_EQ(FTable->State(), dsInsert);
  EXPECT_TRUE(Field("Name")->IsNull());
}

// The row-colour repaint ------------------------------------------------------------------------

// Every move of the cursor repaints the whole grid already; a key at the edge of the data moves
// nothing, so only the row-colour rule repaints there.
struct RepaintCase {
  const char* Name;
  bool AtTheEnd;
  BYTE Vk;
  bool UseRowColors;
};

class RowColourRepaint : public VelmoraInputTest, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RowColourRepaint, RepaintsTheWholeGridWhenTheCursorStaysOnAnEdgeRow) {
  const RepaintCase& c = GetParam();
  TForm* form = ShownForm(700, 400);
  // Forty records are far more than fit in 220 pixels, so the first and the last record cannot
  // both be in view.
  CreateItems(form, PlainRecords(40));
  TVelmora* grid = NewGrid(form, 680, 220);
  grid->SetUseRowColors(c.UseRowColors);
  grid->SetFocus();
  Pump();
  Key(c.AtTheEnd ? VK_END : VK_HOME, {VK_CONTROL});
  // Confirms the start: row 1 under the titles, or the lowest full row at the end of the data. The
  // same check after the key shows that the cursor stayed.
  ASSERT_EQ(grid->Row(), c.AtTheEnd ? grid->VisibleRowCount() : 1);
  // Watching begins after the move to the edge, so just the painting caused by the key below is
  // counted.
  WatchPaintedRows(grid);
  Key(c.Vk);
  EXPECT_EQ(grid->Row(), c.AtTheEnd ? grid->VisibleRowCount() : 1);
  // Rows are told apart by their top, so several cells of one row count once. At least, and not
  // exactly, because a partly visible row may be painted too.
  if (c.UseRowColors) EXPECT_GE(FPaintedRowTops.size(), static_cast<size_t>(grid->VisibleRowCount()));
  else EXPECT_TRUE(FPaintedRowTops.empty()) << FPaintedRowTops.size();
}

// The last two cases repeat keys from the first three with row colours off, which shows that the
// repaint comes from that rule and not from the key.
INSTANTIATE_TEST_SUITE_P(Keys, RowColourRepaint,
                         ::testing::Values(RepaintCase{"UpOnTheFirstRecord", false, VK_UP, true},
                                           RepaintCase{"PageUpOnTheFirstRecord", false, VK_PRIOR, true},
                                           RepaintCase{"PageDownOnTheLastRecord", true, VK_NEXT, true},
                                           RepaintCase{"UpWithoutRowColours", false, VK_UP, false},
                                           RepaintCase{"PageDownWithoutRowColours", true, VK_NEXT, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Grids that may not change the data ------------------------------------------------------------

class ReadOnlyGridKeys : public EditableGridKeys {
 protected:
  void SetUp() override {
    // The base SetUp makes the grid, so it has to run first.
    EditableGridKeys::SetUp();
    FGrid->SetReadOnly(true);
  }
};

TEST_F(ReadOnlyGridKeys, ClipboardKeysDoNothingOfTheGrids) {
  GoToField(FGrid, "Name");
  Clipboard()->SetAsText("before");
  const int beeps = hl::BeepCount();
  Key('C', {VK_CONTROL});
  EXPECT_EQ(Clipboard()->AsText(), "before");
  Key('V', {VK_CONTROL});
  // Unlike a paste while browsing, which the grid takes and answers with a beep, here it stays out
  // of the key altogether.
  EXPECT_EQ(hl::BeepCount(), beeps);
  EXPECT_EQ(Field("Name")->AsString(), "Item 1");
  EXPECT_EQ(PendingClipboardKey, 0);
}

TEST_F(ReadOnlyGridKeys, BooleanMemoAndPictureKeysChangeNothing) {
  int dblClicks = 0;
  bool clicked = false;
  FGrid->OnDblClick = [&](TObject*) { ++dblClicks; };
  FGrid->OnCellClick = [&](TColumn*) { clicked = true; };
  for (const char* field : {"Active", "Notes", "Photo"}) {
    GoToField(FGrid, field);
    for (BYTE vk : {VK_SPACE, VK_RETURN, VK_F2}) Key(vk);
  }
  // Three keys went to this cell, an odd number, so toggles could not cancel out: True would have
  // ended as False.
  EXPECT_TRUE(Field("Active")->AsBoolean());
  EXPECT_FALSE(clicked);
  // No step is queued to close a viewer, so the keys must not open one either.
  EXPECT_EQ(dblClicks, 0);
  // The focused memo cell's paint made the editor; the keys leave it hidden.
  ASSERT_NE(FGrid->MemoEditor(), nullptr);
  EXPECT_FALSE(FGrid->MemoEditor()->Visible());
  EXPECT_EQ(FTable->State(), dsBrowse);
}

// Nothing to work on ----------------------------------------------------------------------------

struct NothingCase {
  const char* Name;
  // EmptyTable is open without records, ClosedTable has its data gone from under the grid, and
  // ColumnWithoutField has records but a current column bound to no field.
  enum { EmptyTable, ClosedTable, ColumnWithoutField } Kind;
};

class KeysWithNothingToWorkOn : public VelmoraInputTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(KeysWithNothingToWorkOn, DoNoHarm) {
  const NothingCase& c = GetParam();
  CollectErrors();
  TForm* form = ShownForm(700, 300);
  TTable* table = CreateItems(form, c.Kind == NothingCase::EmptyTable ? std::vector<SampleRecord>{} : PlainRecords(3));
  TVelmora* grid = NewGrid(form, 680, 280);
  // Closed after the grid was attached, so the grid keeps a table it can no longer read.
  if (c.Kind == NothingCase::ClosedTable) table->Close();
  if (c.Kind == NothingCase::ColumnWithoutField) {
    TColumn* column = grid->Columns()->Add();
    column->SetFieldName("NoSuchField");
    column->Title()->SetCaption("Loose");
    // The added column is the last one and is made current, so every key below meets a cell
    // without a field.
    grid->SetCol(grid->ColCount() - 1);
  }
  // Switches on the rules that add work to Down, to the edge keys and to Enter, so that those
  // paths are run without data too.
  grid->SetAllowAutoAppend(false);
  grid->SetUseRowColors(true);
  grid->SetEnterAsTab(true);
  grid->SetFocus();
  Pump();
  Clipboard()->SetAsText("clip");
  const int beeps = hl::BeepCount();
  for (BYTE vk : {VK_SPACE, VK_RETURN, VK_F2, VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR}) Key(vk);
  Key('C', {VK_CONTROL});
  Key('V', {VK_CONTROL});
  // The message is evaluated only when the check fails, and then the list has a first element.
  EXPECT_TRUE(FErrors.empty()) << FErrors.front();
  EXPECT_EQ(PendingClipboardKey, 0);
  EXPECT_EQ(grid->UpdateLock(), 0);
  // An empty table still has fields, so what the clipboard keys do there is not pinned down.
  if (c.Kind != NothingCase::EmptyTable) {
    // Nothing to copy from and nothing to paste into.
    EXPECT_EQ(Clipboard()->AsText(), "clip");
    EXPECT_EQ(hl::BeepCount(), beeps);
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, KeysWithNothingToWorkOn,
                         ::testing::Values(NothingCase{"EmptyTable", NothingCase::EmptyTable},
                                           NothingCase{"ClosedTable", NothingCase::ClosedTable},
                                           NothingCase{"ColumnWithoutField", NothingCase::ColumnWithoutField}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace veltest
