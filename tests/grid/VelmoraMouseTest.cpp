// The grid under the mouse over a real table: presses and releases, the right button, the corner
// cell's menu, locked columns after a title click, a save the database refuses, thumb dragging,
// size changes and column widths.

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "grid/VelmoraCtls.h"
#include "tests/grid/VelmoraInputSupport.h"

namespace veltest {
namespace {

// A focused grid over five records, with the cursor on row 1 at the start. The tests send real
// mouse input to it and then compare the grid, the table and, where a save matters, the database
// itself.
class MouseOnTheGrid : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    FForm = ShownForm(900, 420);
    FTable = CreateItems(FForm, PlainRecords(5));
    FGrid = NewGrid(FForm, 880, 380);
    FGrid->SetFocus();
    Pump();
  }
  TField* Field(const String& name) const { return FTable->FieldByName(name); }
  // Counts the indicator column, so the matching entry in Columns() is one lower.
  Integer Col(const String& fieldName) const { return GridCol(FGrid, fieldName); }
  // The screen point of a client point of the grid.
  TPoint OnScreen(const TPoint& p) const { return FGrid->ClientToScreen(p); }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

struct MouseRecord {
  TMouseButton Button;
  int X, Y;
  // Lets whole lists of records be compared, so a surplus or missing event fails as well as a
  // wrong point.
  bool operator==(const MouseRecord&) const = default;
};

// Presses and releases -------------------------------------------------------------------------

TEST_F(MouseOnTheGrid, APressTakesTheFocusMovesTheCellAndFiresTheGridsOwnEvents) {
  // Another control takes the focus first; the fixture has focused the grid, so without this the
  // press could not be seen to do it.
  auto* edit = new TEdit(FForm);
  edit->SetParent(FForm);
  edit->SetBounds(0, 390, 100, 24);
  edit->SetFocus();
  Pump();
  ASSERT_FALSE(FGrid->Focused());
  std::vector<MouseRecord> downs, ups;
  // Holds the grid's row as each handler call sees it: 1 during the press, although the click ends
  // on row 3.
  std::vector<Integer> rowsAtDown;
  FGrid->SetOnMouseDown([&](TObject* sender, TMouseButton button, TShiftState, int x, int y) {
    EXPECT_EQ(sender, FGrid);
    downs.push_back({button, x, y});
    rowsAtDown.push_back(FGrid->Row());
  });
  FGrid->SetOnMouseUp([&](TObject*, TMouseButton button, TShiftState, int x, int y) { ups.push_back({button, x, y}); });
  const TPoint p = CellCentre(FGrid, Col("Price"), 3);
  ClickCell(FGrid, Col("Price"), 3);
  EXPECT_TRUE(FGrid->Focused());
  EXPECT_EQ(FGrid->Row(), 3);
  EXPECT_EQ(FGrid->SelectedField()->FieldName(), "Price");
  EXPECT_EQ(Field("Name")->AsString(), "Item 3");
  EXPECT_EQ(downs, (std::vector<MouseRecord>{{mbLeft, p.x, p.y}}));
  EXPECT_EQ(ups, (std::vector<MouseRecord>{{mbLeft, p.x, p.y}}));
  // The grid's own event fires before the base grid moves the cell.
  EXPECT_EQ(rowsAtDown, std::vector<Integer>{1});
}

TEST_F(MouseOnTheGrid, OnMouseMoveGetsTheClientPoint) {
  std::vector<TPoint> moves;
  FGrid->SetOnMouseMove([&](TObject*, TShiftState, int x, int y) { moves.push_back(Point(x, y)); });
  HoverAt(FGrid, 120, 70);
  ASSERT_FALSE(moves.empty());
  // Just the last point is compared, since one hover may bring more than one move message.
  EXPECT_EQ(moves.back(), Point(120, 70));
}

TEST_F(MouseOnTheGrid, ClickingABooleanCellTogglesItAndTheMovePostsIt) {
  ClickCell(FGrid, Col("Active"), 1);
  EXPECT_FALSE(Field("Active")->AsBoolean());
  EXPECT_EQ(FTable->State(), dsEdit);
  ClickCell(FGrid, Col("Active"), 2);
  // Query reads the stored table and not the open dataset, so "0" proves that the move to row 2
  // posted the first record.
  EXPECT_EQ(Query("SELECT Active FROM Items WHERE Count = 1"), "0");
  EXPECT_TRUE(Field("Active")->AsBoolean());
  SavePng(FForm, "velmora-boolean-clicked.png");
}

TEST_F(MouseOnTheGrid, ADoubleClickFiresOnDblClickOnEveryKindOfCell) {
  int dblClicks = 0;
  FGrid->OnDblClick = [&](TObject*) { ++dblClicks; };
  std::vector<String> dialogs;
  for (const char* field : {"Name", "Notes", "Photo"}) {
    // Memo and picture cells open the field viewer/editor first.
    if (String(field) != "Name")
      Application->QueueTestStep([&] {
        // Runs inside the dialog, which the double-click waits for. Cancelling it leaves the field
        // alone and lets the double-click go on to OnDblClick.
        auto* dialog = dynamic_cast<TVelmoraCtlsForm*>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        dialogs.push_back(dialog->FieldCaption);
        dialog->SetModalResult(mrCancel);
      });
    DoubleClickCell(FGrid, Col(field), 2);
  }
  EXPECT_EQ(dialogs, (std::vector<String>{"Field: Notes", "Field: Photo"}));
  // One for each field: the two cells that open a dialog must still fire the event after it
  // closes.
  EXPECT_EQ(dblClicks, 3);
}

TEST_F(MouseOnTheGrid, APressThatCannotFocusTheGridIsDroppedSilently) {
  CollectErrors();
  bool pressed = false;
  FGrid->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; });
  // A window on a hidden form cannot take the focus, which is the failure the press has to cope
  // with.
  FForm->Hide();
  Pump();
  const TPoint p = CellCentre(FGrid, Col("Count"), 3);
  // Sent straight to the window, because a hidden window gets no input from the real mouse.
  SendMessageA(FGrid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageA(FGrid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  Pump();
  EXPECT_FALSE(pressed);
  EXPECT_EQ(FGrid->Row(), 1);
  EXPECT_TRUE(FErrors.empty());
}

struct FailingHandlerCase {
  const char* Name;
  hl::MouseButton Button;
};

// The left button reaches the failing OnMouseDown handler; the right button can reach the failing
// OnRightClick handler too.
class FailingMouseHandlers : public MouseOnTheGrid, public ::testing::WithParamInterface<FailingHandlerCase> {};

TEST_P(FailingMouseHandlers, AreSwallowedAndTheGridGoesOn) {
  CollectErrors();
  FGrid->SetOnMouseDown([](TObject*, TMouseButton, TShiftState, int, int) {
    throw EInvalidOperation("The handler failed");
  });
  FGrid->SetOnRightClick([](TObject*) { throw EInvalidOperation("The right-click handler failed"); });
  ClickCell(FGrid, Col("Count"), 2, GetParam().Button);
  // The streamed text is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(FErrors.empty()) << FErrors.front();
  // Without the failing handler, a plain click must still move the cell, so the swallowed error
  // has left the grid working.
  FGrid->SetOnMouseDown(nullptr);
  ClickCell(FGrid, Col("Count"), 4);
  EXPECT_EQ(FGrid->Row(), 4);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FailingMouseHandlers,
                         ::testing::Values(FailingHandlerCase{"Left", hl::mbLeftButton},
                                           FailingHandlerCase{"Right", hl::mbRightButton}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The grid is made in the base SetUp, so the read-only flag can be set only after that call.
class ReadOnlyMouse : public MouseOnTheGrid {
 protected:
  void SetUp() override {
    MouseOnTheGrid::SetUp();
    FGrid->SetReadOnly(true);
  }
};

TEST_F(ReadOnlyMouse, ABooleanClickNeitherTogglesNorFiresOnCellClick) {
  bool clicked = false;
  FGrid->OnCellClick = [&](TColumn*) { clicked = true; };
  ClickCell(FGrid, Col("Active"), 1);
  EXPECT_TRUE(Field("Active")->AsBoolean());
  EXPECT_FALSE(clicked);
  EXPECT_EQ(FTable->State(), dsBrowse);
}

TEST_F(ReadOnlyMouse, ADoubleClickOnlyFiresOnDblClick) {
  int dblClicks = 0;
  FGrid->OnDblClick = [&](TObject*) { ++dblClicks; };
  // No test step is queued to answer a dialog, although the same cell opens one when the grid can
  // be written.
  DoubleClickCell(FGrid, Col("Notes"), 1);
  EXPECT_EQ(dblClicks, 1);
  EXPECT_EQ(FTable->State(), dsBrowse);
}

TEST_F(MouseOnTheGrid, ADoubleClickInTheDesignerDoesNothing) {
  int dblClicks = 0;
  FGrid->OnDblClick = [&](TObject*) { ++dblClicks; };
  // Design mode covers just the double-click and is switched off again before the check and the
  // teardown.
  FForm->SetDesigning(true);
  DoubleClickCell(FGrid, Col("Notes"), 1);
  FForm->SetDesigning(false);
  EXPECT_EQ(dblClicks, 0);
}

// A save the database refuses --------------------------------------------------------------------

struct RefusalCase {
  const char* Name;
  bool LockedFile;  // else a constraint of the table
  // Looked for inside the reported message, so the wording around it may differ.
  const char* MessagePart;
};

// The database file, locked by another connection while a test needs it to be.
class LockedDatabaseMouse : public MouseOnTheGrid {
 protected:
  void TearDown() override {
    // Still set only when a test stopped early, since both tests clear it after releasing the
    // lock. An exclusive transaction left open would stand in the way of the base teardown and
    // later work on the file.
    if (FLocker) {
      sqlite3_exec(FLocker, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(FLocker);
    }
    Session().SetBusyTimeout(FSavedTimeout);
    MouseOnTheGrid::TearDown();
  }
  sqlite3* FLocker = nullptr;
  // Read when the fixture is constructed, before a test sets the timeout to 0, so TearDown can
  // restore the value it found.
  Integer FSavedTimeout = Session().BusyTimeout();
};

class RefusedSaveOnAClick : public LockedDatabaseMouse, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedSaveOnAClick, IsReportedAndTheRecordKeepsTheUsersValues) {
  const RefusalCase& c = GetParam();
  CollectErrors();
  // A click on the current cell opens its editor with the text selected.
  ClickCell(FGrid, Col("Name"), 1);
  // Return ends the cell editor and puts the text in the field, but does not post the record: the
  // state is still dsEdit below.
  Type("Perch\r");
  ClickCell(FGrid, Col("Count"), 1);
  // The first click makes Count the current cell, and this one opens its editor with the text
  // selected, so that "-3" replaces the old value instead of adding to it.
  ClickCell(FGrid, Col("Count"), 1);
  Type("-3\r");
  ASSERT_EQ(FTable->State(), dsEdit);
  ASSERT_TRUE(FErrors.empty()) << FErrors.front();
  if (c.LockedFile) {
    // With no busy timeout SQLite reports the lock at once instead of waiting for it to clear.
    Session().SetBusyTimeout(0);
    FLocker = OpenRaw();
    ASSERT_EQ(sqlite3_exec(FLocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  } else {
    // Refuses the typed -3 with its own message but lets the later 4 through.
    Exec("CREATE TRIGGER CountNotNegative BEFORE UPDATE ON Items WHEN NEW.Count < 0 "
         "BEGIN SELECT RAISE(ABORT, 'Count must not be negative'); END");
  }

  // Moving to row 3 has to post record 1 first. The refusal must stop the move, keep the record in
  // edit state and hold on to both typed values.
  ClickCell(FGrid, Col("Count"), 3);
  ASSERT_EQ(FErrors.size(), 1u);
  EXPECT_NE(FErrors[0].find(c.MessagePart), String::npos) << FErrors[0];
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(Field("Name")->AsString(), "Perch");
  EXPECT_EQ(Field("Count")->AsInteger(), -3);
  EXPECT_EQ(FGrid->Row(), 1);

  // Once the cause is gone, the same click saves the record.
  if (FLocker) {
    // Here the lock was the whole cause, so the edited record, still with -3, can be saved as it
    // is.
    sqlite3_exec(FLocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(FLocker);
    FLocker = nullptr;
  } else {
    // Here the value itself was refused, so it has to change. One click is enough, since Count is
    // still the current cell.
    ClickCell(FGrid, Col("Count"), 1);
    Type("4\r");
  }
  ClickCell(FGrid, Col("Count"), 3);
  // Still the one error from the first attempt: the retry adds none.
  EXPECT_EQ(FErrors.size(), 1u);
  EXPECT_EQ(FGrid->Row(), 3);
  // The saved Count is -3 after the lock and 4 after the constraint.
  EXPECT_EQ(Query("SELECT Name FROM Items WHERE Count IN (-3, 4)"), "Perch");
}

INSTANTIATE_TEST_SUITE_P(Database, RefusedSaveOnAClick,
                         ::testing::Values(RefusalCase{"Constraint", false, "Count must not be negative"},
                                           RefusalCase{"LockedFile", true, "locked"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A change the user made, then a move off the record while another program holds the file locked:
// the refused save leaves that change as it was, so the retry stores it.
struct LockedMoveCase {
  const char* Name;
  bool TypedName;  // else a click on the Boolean cell
  bool ByKey;      // else a click on another row
  const char* Column;
  const char* Stored;  // the changed column as the database holds it after the retry
};

// Each case makes one change, tries to leave the record while the file is locked, then makes the
// same move again after the lock is gone.
class RefusedMoveAfterAChange : public LockedDatabaseMouse, public ::testing::WithParamInterface<LockedMoveCase> {
 protected:
  // Either way the grid has to leave record 1 and so post it: Down goes to row 2, the click to row
  // 3.
  void Move() {
    if (GetParam().ByKey) {
      Key(VK_DOWN);
      Pump();
    } else {
      ClickCell(FGrid, Col("Count"), 3);
    }
  }
};

TEST_P(RefusedMoveAfterAChange, LeavesOneErrorAndTheChangeThatTheRetryStores) {
  const LockedMoveCase& c = GetParam();
  CollectErrors();
  if (c.TypedName) {
    ClickCell(FGrid, Col("Name"), 1);
    Type("Perch\r");
  } else {
    ClickCell(FGrid, Col("Active"), 1);
  }
  ASSERT_EQ(FTable->State(), dsEdit);
  ASSERT_TRUE(FErrors.empty()) << FErrors.front();
  Session().SetBusyTimeout(0);
  FLocker = OpenRaw();
  ASSERT_EQ(sqlite3_exec(FLocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  Move();
  // One refused move must give one report; if there are more, the second is printed to show where
  // the repeat came from.
  EXPECT_EQ(FErrors.size(), 1u) << (FErrors.size() > 1 ? FErrors[1] : String());
  // EXPECT does not stop the test, so an empty list would otherwise be indexed here.
  if (!FErrors.empty()) {
    EXPECT_NE(FErrors[0].find("locked"), String::npos) << FErrors[0];
  }
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(FGrid->Row(), 1);
  EXPECT_EQ(Field("Name")->AsString(), c.TypedName ? "Perch" : "Item 1");
  if (!c.TypedName) {
    // The click turned the value from true to false. If the refused move treated the cell as
    // clicked again, it would be back at true and the retry would store the wrong value.
    EXPECT_FALSE(Field("Active")->AsBoolean()) << "the Boolean was inverted back";
  }

  sqlite3_exec(FLocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(FLocker);
  FLocker = nullptr;
  // Nothing is typed or clicked anew in the changed cell, so what gets stored can only be the
  // change kept through the refusal.
  Move();
  EXPECT_EQ(FErrors.size(), 1u) << FErrors.back();
  EXPECT_EQ(FTable->State(), dsBrowse);
  // These cases leave Count alone, so the value 1 still finds the changed record.
  EXPECT_EQ(Query(String("SELECT ") + c.Column + " FROM Items WHERE Count = 1"), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(Changes, RefusedMoveAfterAChange,
                         ::testing::Values(LockedMoveCase{"BooleanThenClick", false, false, "Active", "0"},
                                           LockedMoveCase{"BooleanThenDown", false, true, "Active", "0"},
                                           LockedMoveCase{"TypedThenClick", true, false, "Name", "Perch"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The right button ---------------------------------------------------------------------------------

TEST_F(MouseOnTheGrid, ARightClickWithAPopupMenuOpensItAtTheCursorAndLeavesTheCell) {
  auto* menu = new TPopupMenu(FForm);
  auto* item = new TMenuItem(FForm);
  item->SetCaption("Details");
  menu->Items()->Add(item);
  FGrid->SetPopupMenu(menu);
  bool pressed = false;
  FGrid->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; });
  // In screen coordinates, because GetWindowRect gives the menu's position in those as well.
  const TPoint at = OnScreen(CellCentre(FGrid, Col("Count"), 3));
  TRect shownAt{};
  Application->QueueTestStep([&] {
    ASSERT_NE(menu->Window(), nullptr);
    RECT r;
    GetWindowRect(menu->Window()->Handle(), &r);
    shownAt = TRect{r.left, r.top, r.right, r.bottom};
    // Closes the menu from inside the step; the right click cannot finish while the menu is open.
    menu->CloseMenu();
  });
  ClickCell(FGrid, Col("Count"), 3, hl::mbRightButton);
  // An empty queue proves that the step ran, and so that the menu really opened.
  EXPECT_EQ(Application->PendingTestSteps(), 0u);
  EXPECT_EQ(shownAt.left, at.x);
  EXPECT_EQ(shownAt.top, at.y);
  EXPECT_EQ(menu->PopupComponent(), FGrid);
  // With a popup menu assigned, the right press neither reaches OnMouseDown nor moves the current
  // cell.
  EXPECT_FALSE(pressed);
  EXPECT_EQ(FGrid->Row(), 1);
}

TEST_F(MouseOnTheGrid, ARightClickWithOnRightClickMovesTheCellFirst) {
  std::vector<String> seen;
  FGrid->SetOnRightClick([&](TObject* sender) {
    EXPECT_EQ(sender, FGrid);
    // Reads the record and the column at the moment of the event, so "Item 4/Price" shows that the
    // cell had moved before the handler was called.
    seen.push_back(Field("Name")->AsString() + "/" + FGrid->SelectedField()->FieldName());
  });
  std::vector<TMouseButton> downs;
  FGrid->SetOnMouseDown([&](TObject*, TMouseButton button, TShiftState, int, int) { downs.push_back(button); });
  ClickCell(FGrid, Col("Price"), 4, hl::mbRightButton);
  EXPECT_EQ(seen, std::vector<String>{"Item 4/Price"});
  EXPECT_EQ(downs, std::vector<TMouseButton>{mbRight});
}

// The corner cell and the title row --------------------------------------------------------------

struct CornerCase {
  const char* Name;
  hl::MouseButton Button;
};

class CornerCellRelease : public MouseOnTheGrid, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerCellRelease, PopsTheBuiltInMenuUpAtTheReleasePoint) {
  // One of the conditions for the menu; TheCornerCellOpensNoMenuWithoutItsConditions takes them
  // away one by one.
  FGrid->SetTitleCheck(true);
  const TRect corner = FGrid->CellRect(0, 0);
  // Unequal offsets inside the cell, so swapped coordinates or a menu placed at the cell's own
  // corner would fail the comparison.
  const TPoint release = Point(corner.left + 3, corner.top + 4);
  TPoint shownAt{};
  size_t entries = 0;
  Application->QueueTestStep([&] {
    TMenuWindow* window = FGrid->BuiltInMenu()->Window();
    ASSERT_NE(window, nullptr);
    RECT r;
    GetWindowRect(window->Handle(), &r);
    shownAt = Point(r.left, r.top);
    entries = window->Entries().size();
    EXPECT_TRUE(hl::SaveWindowPng(window->Handle(), OutputPath("velmora-corner-menu.png")));
    FGrid->BuiltInMenu()->CloseMenu();
  });
  // Puts a second between this click and earlier input, more than the usual double-click time.
  hl::AdvanceTime(1000);
  hl::Click(FGrid->Handle(), release.x, release.y, GetParam().Button);
  Pump();
  EXPECT_EQ(Application->PendingTestSteps(), 0u);
  EXPECT_EQ(shownAt, OnScreen(release));
  EXPECT_EQ(entries, 24u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, CornerCellRelease,
                         ::testing::Values(CornerCase{"Left", hl::mbLeftButton}, CornerCase{"Right", hl::mbRightButton},
                                           CornerCase{"Middle", hl::mbMiddleButton}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MouseOnTheGrid, TheCornerCellOpensNoMenuWithoutItsConditions) {
  // No test step is queued: a menu opening here would fail the test.
  ClickCell(FGrid, 0, 0);
  FGrid->SetTitleCheck(true);
  // Without the indicator column, cell (0, 0) is the title of a data column and not the corner.
  FGrid->SetOptions(FGrid->Options() - dgIndicator);
  ClickCell(FGrid, 0, 0);
  // Put back, so that the closed table is the one condition missing from the last click.
  FGrid->SetOptions(FGrid->Options() + dgIndicator);
  FTable->Close();
  Pump();
  ClickCell(FGrid, 0, 0);
  EXPECT_EQ(FGrid->BuiltInMenu()->Window(), nullptr);
}

struct LockedColsCase {
  const char* Name;
  enum { TitleCell, BelowTheRows, DataCell } Where;
  // Whether the release should bring the locked columns back: FixedCols then returns to 2,
  // otherwise it stays at 1.
  bool Reapplied;
};

class ReleaseAndLockedColumns : public MouseOnTheGrid, public ::testing::WithParamInterface<LockedColsCase> {};

TEST_P(ReleaseAndLockedColumns, AboveTheDataOrOutsideEveryCellReappliesThem) {
  const LockedColsCase& c = GetParam();
  FGrid->SetLockedCols(1);
  // One locked column plus the indicator gives two fixed columns.
  ASSERT_EQ(FGrid->FixedCols(), 2);
  // Something else has changed the fixed columns since.
  FGrid->SetFixedCols(1);
  std::vector<String> titles;
  FGrid->OnTitleClick = [&](TColumn* column) { titles.push_back(column->FieldName()); };
  switch (c.Where) {
    case LockedColsCase::TitleCell: ClickCell(FGrid, Col("Price"), 0); break;
    case LockedColsCase::DataCell: ClickCell(FGrid, Col("Price"), 2); break;
    case LockedColsCase::BelowTheRows: {
      hl::AdvanceTime(1000);
      // Five rows do not fill the grid, so a point 5 pixels above the bottom of the client area
      // lies below the last of them and hits no cell.
      hl::Click(FGrid->Handle(), 300, FGrid->ClientHeight() - 5);
      Pump();
      break;
    }
  }
  EXPECT_EQ(FGrid->FixedCols(), c.Reapplied ? 2 : 1);
  // Reapplying the columns must not cost the title its click event, and the other two places must
  // not fire one.
  EXPECT_EQ(titles, c.Where == LockedColsCase::TitleCell ? std::vector<String>{"Price"} : std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(Places, ReleaseAndLockedColumns,
                         ::testing::Values(LockedColsCase{"TitleCell", LockedColsCase::TitleCell, true},
                                           LockedColsCase{"BelowTheRows", LockedColsCase::BelowTheRows, true},
                                           LockedColsCase{"DataCell", LockedColsCase::DataCell, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Scroll bars ------------------------------------------------------------------------------------

class ThumbDragging : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    // Small enough that 40 records and the columns overflow both ways, which gives both scroll
    // bars a thumb to drag.
    FForm = ShownForm(420, 300);
    FTable = CreateItems(FForm, PlainRecords(40));
    FGrid = NewGrid(FForm, 400, 260);
    FGrid->SetFocus();
    Pump();
    // With the base grid's own tracking option off, any movement during the drag has to come from
    // the grid under test.
    ASSERT_FALSE(FGrid->TCustomGrid::Options().Contains(goThumbTracking));
  }
  // Presses on a bar's thumb and drags it `distance` pixels along the bar, button still down.
  void DragThumb(bool vertical, int distance) {
    const int bar = os::ScrollBarSize();
    const int arrow = bar;
    // The bars lie just outside the client area, and the thumb starts after an arrow button as
    // long as the bar is thick. With a thickness of 17, the vertical press is at x = client width
    // + 8 and y = 20.
    const TPoint start = vertical ? Point(FGrid->ClientWidth() + bar / 2, arrow + 3)
                                  : Point(arrow + 3, FGrid->ClientHeight() + bar / 2);
    const TPoint end = vertical ? Point(start.x, start.y + distance) : Point(start.x + distance, start.y);
    const POINT a = hl::ScreenPoint(FGrid->Handle(), start.x, start.y);
    const POINT b = hl::ScreenPoint(FGrid->Handle(), end.x, end.y);
    hl::MoveMouse(a.x, a.y);
    hl::PressMouse(hl::mbLeftButton, a.x, a.y);
    Pump();
    for (int i = 1; i <= 4; ++i) {
      // Moves in quarters, so a distance of 200 gives 50, 100, 150 and 200. Multiplying before
      // dividing makes the last step land exactly on the end point.
      hl::MoveMouse(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
      Pump();
    }
    // Kept for ReleaseThumb, so the button goes up where the drag ended and adds no further
    // movement.
    FReleaseAt = b;
  }
  // Separate from DragThumb, so that a test can look at the grid while the button is still down.
  void ReleaseThumb() {
    hl::ReleaseMouse(hl::mbLeftButton, FReleaseAt.x, FReleaseAt.y);
    Pump();
  }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
  POINT FReleaseAt{};
};

TEST_F(ThumbDragging, TheColumnsFollowTheHorizontalThumbBeforeItIsLetGo) {
  ASSERT_EQ(FGrid->LeftCol(), 1);
  DragThumb(false, 200);
  const Integer during = FGrid->LeftCol();
  EXPECT_GT(during, 1);
  // Reads 0 even in mid-drag, so no update lock is held while the button is down.
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  SavePng(FForm, "velmora-thumb-drag.png");
  ReleaseThumb();
  EXPECT_EQ(FGrid->LeftCol(), during);
}

TEST_F(ThumbDragging, TheRecordsFollowTheVerticalThumbBeforeItIsLetGo) {
  // Farther than the 260-pixel grid is high, so the thumb is pushed to its end and the last record
  // must become current.
  DragThumb(true, 400);
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Item 40");
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  ReleaseThumb();
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Item 40");
}

// Size changes -----------------------------------------------------------------------------------

TEST_F(MouseOnTheGrid, ASizeChangeRefitsTheColumnsToTheNewWidth) {
  FGrid->SetGridAutoWidth(true);
  FGrid->SetWidth(600);
  Pump();
  Integer covered = 0;
  for (Integer c = 0; c < FGrid->ColCount(); ++c) covered += FGrid->ColWidths(c) + FGrid->GridLineWidth();
  // Each column counts its width plus one grid line; the sum may differ from the client width by
  // one line.
  EXPECT_NEAR(covered, FGrid->ClientWidth(), FGrid->GridLineWidth());
  const Integer share = FGrid->ColWidths(Col("Count"));
  FGrid->SetWidth(880);
  Pump();
  // The wider grid must give the column a larger share than it had at 600 pixels.
  EXPECT_GT(FGrid->ColWidths(Col("Count")), share);
}

TEST_F(MouseOnTheGrid, ASizeChangeLeavesACustomizedColumnSetAlone) {
  FGrid->SetGridAutoWidth(true);
  // Customized columns keep their own widths, so the 50 set next must survive the resize although
  // auto width is on.
  FGrid->Columns()->SetState(csCustomized);
  FGrid->Columns()->Items(1)->SetWidth(50);
  FGrid->SetWidth(600);
  Pump();
  EXPECT_EQ(FGrid->Columns()->Items(1)->Width(), 50);
}

TEST_F(MouseOnTheGrid, ASizeChangeEntersTheCurrentColumnAgainAndScrollsBackToTheLeft) {
  // Narrow enough for the columns to overflow, so there is something to scroll.
  FGrid->SetWidth(300);
  Pump();
  int entered = 0;
  FGrid->OnColEnter() = [&](TObject*) { ++entered; };
  // In a horizontal scroll message SB_LINEDOWN has the same value as SB_LINERIGHT, so each message
  // scrolls to the right.
  SendMessageA(FGrid->Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
  SendMessageA(FGrid->Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
  ASSERT_GT(FGrid->LeftCol(), FGrid->FixedCols());
  // Scrolling has moved the view but not the current column, so the resize has a first column out
  // of sight to bring back.
  ASSERT_EQ(FGrid->Col(), FGrid->FixedCols());
  FGrid->SetWidth(320);
  Pump();
  EXPECT_EQ(FGrid->LeftCol(), FGrid->FixedCols());
  // At least once, because a single resize may enter the column more than once.
  EXPECT_GE(entered, 1);
}

TEST_F(MouseOnTheGrid, AFailureWhileResizingIsSwallowed) {
  CollectErrors();
  // The resize enters the current column again, so this handler fails in the middle of it; the new
  // width must still hold and no error be reported.
  FGrid->OnColEnter() = [](TObject*) { throw EInvalidOperation("Column entry failed"); };
  FGrid->SetWidth(500);
  Pump();
  EXPECT_TRUE(FErrors.empty()) << FErrors.front();
  EXPECT_EQ(FGrid->Width(), 500);
}

// Column widths ----------------------------------------------------------------------------------

struct WidthHandlerCase {
  const char* Name;
  bool Throws;
};

class DraggingAColumnBorder : public MouseOnTheGrid, public ::testing::WithParamInterface<WidthHandlerCase> {};

TEST_P(DraggingAColumnBorder, ChangesTheWidthAndTellsTheHandler) {
  CollectErrors();
  int told = 0;
  const bool throws = GetParam().Throws;
  FGrid->SetOnColWidthsChanged([&](TObject* sender) {
    EXPECT_EQ(sender, FGrid);
    // Counted before the throw, so the failing case also proves that the handler was called.
    ++told;
    if (throws) throw EInvalidOperation("Width handler failed");
  });
  const Integer col = Col("Name");
  const TRect title = FGrid->CellRect(col, 0);
  // Columns() starts at 0 without the indicator, so grid column 2 is item 1.
  const Integer before = FGrid->Columns()->Items(col - 1)->Width();
  // The press is on the title's right border, and moving it 40 pixels to the right must widen the
  // column by exactly 40.
  hl::Drag(FGrid->Handle(), title.right, title.top + 5, title.right + 40, title.top + 5);
  Pump();
  EXPECT_EQ(FGrid->Columns()->Items(col - 1)->Width(), before + 40);
  EXPECT_GE(told, 1);
  // Covers the throwing case too: its error must not be reported, and the new width checked above
  // must stay.
  EXPECT_TRUE(FErrors.empty()) << FErrors.front();
}

INSTANTIATE_TEST_SUITE_P(Handlers, DraggingAColumnBorder,
                         ::testing::Values(WidthHandlerCase{"Quiet", false}, WidthHandlerCase{"Throwing", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace veltest
