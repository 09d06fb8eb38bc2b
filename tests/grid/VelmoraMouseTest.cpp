// The grid under the mouse over a real table: presses and releases, the right button, the corner
// cell's menu, locked columns after a title click, a save the database refuses, thumb dragging,
// size changes and column widths.

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "grid/VelmoraCtls.h"
#include "tests/grid/VelmoraInputSupport.h"

namespace veltest {
namespace {

class MouseOnTheGrid : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    form_ = ShownForm(900, 420);
    table_ = CreateItems(form_, PlainRecords(5));
    grid_ = NewGrid(form_, 880, 380);
    grid_->SetFocus();
    Pump();
  }
  TField* Field(const String& name) const { return table_->FieldByName(name); }
  Integer Col(const String& fieldName) const { return GridCol(grid_, fieldName); }
  // The screen point of a client point of the grid.
  TPoint OnScreen(const TPoint& p) const { return grid_->ClientToScreen(p); }

  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
};

struct MouseRecord {
  TMouseButton Button;
  int X, Y;
  bool operator==(const MouseRecord&) const = default;
};

// Presses and releases -------------------------------------------------------------------------

TEST_F(MouseOnTheGrid, APressTakesTheFocusMovesTheCellAndFiresTheGridsOwnEvents) {
  auto* edit = new TEdit(form_);
  edit->SetParent(form_);
  edit->SetBounds(0, 390, 100, 24);
  edit->SetFocus();
  Pump();
  ASSERT_FALSE(grid_->Focused());
  std::vector<MouseRecord> downs, ups;
  std::vector<Integer> rowsAtDown;
  grid_->SetOnMouseDown([&](TObject* sender, TMouseButton button, TShiftState, int x, int y) {
    EXPECT_EQ(sender, grid_);
    downs.push_back({button, x, y});
    rowsAtDown.push_back(grid_->Row());
  });
  grid_->SetOnMouseUp([&](TObject*, TMouseButton button, TShiftState, int x, int y) { ups.push_back({button, x, y}); });
  const TPoint p = CellCentre(grid_, Col("Price"), 3);
  ClickCell(grid_, Col("Price"), 3);
  EXPECT_TRUE(grid_->Focused());
  EXPECT_EQ(grid_->Row(), 3);
  EXPECT_EQ(grid_->SelectedField()->FieldName(), "Price");
  EXPECT_EQ(Field("Name")->AsString(), "Item 3");
  EXPECT_EQ(downs, (std::vector<MouseRecord>{{mbLeft, p.x, p.y}}));
  EXPECT_EQ(ups, (std::vector<MouseRecord>{{mbLeft, p.x, p.y}}));
  // The grid's own event fires before the base grid moves the cell.
  EXPECT_EQ(rowsAtDown, std::vector<Integer>{1});
}

TEST_F(MouseOnTheGrid, OnMouseMoveGetsTheClientPoint) {
  std::vector<TPoint> moves;
  grid_->SetOnMouseMove([&](TObject*, TShiftState, int x, int y) { moves.push_back(Point(x, y)); });
  HoverAt(grid_, 120, 70);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), Point(120, 70));
}

TEST_F(MouseOnTheGrid, ClickingABooleanCellTogglesItAndTheMovePostsIt) {
  ClickCell(grid_, Col("Active"), 1);
  EXPECT_FALSE(Field("Active")->AsBoolean());
  EXPECT_EQ(table_->State(), dsEdit);
  ClickCell(grid_, Col("Active"), 2);
  EXPECT_EQ(Query("SELECT Active FROM Items WHERE Count = 1"), "0");
  EXPECT_TRUE(Field("Active")->AsBoolean());
  SavePng(form_, "velmora-boolean-clicked.png");
}

TEST_F(MouseOnTheGrid, ADoubleClickFiresOnDblClickOnEveryKindOfCell) {
  int dblClicks = 0;
  grid_->OnDblClick = [&](TObject*) { ++dblClicks; };
  std::vector<String> dialogs;
  for (const char* field : {"Name", "Notes", "Photo"}) {
    // Memo and picture cells open the field viewer/editor first.
    if (String(field) != "Name")
      Application->QueueTestStep([&] {
        auto* dialog = dynamic_cast<TVelmoraCtlsForm*>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        dialogs.push_back(dialog->FieldCaption);
        dialog->SetModalResult(mrCancel);
      });
    DoubleClickCell(grid_, Col(field), 2);
  }
  EXPECT_EQ(dialogs, (std::vector<String>{"Field: Notes", "Field: Photo"}));
  EXPECT_EQ(dblClicks, 3);
}

TEST_F(MouseOnTheGrid, APressThatCannotFocusTheGridIsDroppedSilently) {
  CollectErrors();
  bool pressed = false;
  grid_->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; });
  form_->Hide();
  Pump();
  const TPoint p = CellCentre(grid_, Col("Count"), 3);
  SendMessageA(grid_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageA(grid_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  Pump();
  EXPECT_FALSE(pressed);
  EXPECT_EQ(grid_->Row(), 1);
  EXPECT_TRUE(errors_.empty());
}

struct FailingHandlerCase {
  const char* Name;
  hl::MouseButton Button;
};

class FailingMouseHandlers : public MouseOnTheGrid, public ::testing::WithParamInterface<FailingHandlerCase> {};

TEST_P(FailingMouseHandlers, AreSwallowedAndTheGridGoesOn) {
  CollectErrors();
  grid_->SetOnMouseDown([](TObject*, TMouseButton, TShiftState, int, int) {
    throw EInvalidOperation("The handler failed");
  });
  grid_->SetOnRightClick([](TObject*) { throw EInvalidOperation("The right-click handler failed"); });
  ClickCell(grid_, Col("Count"), 2, GetParam().Button);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  grid_->SetOnMouseDown(nullptr);
  ClickCell(grid_, Col("Count"), 4);
  EXPECT_EQ(grid_->Row(), 4);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FailingMouseHandlers,
                         ::testing::Values(FailingHandlerCase{"Left", hl::mbLeftButton},
                                           FailingHandlerCase{"Right", hl::mbRightButton}),
                         [](const auto& info) { return std::string(info.param.Name); });

class ReadOnlyMouse : public MouseOnTheGrid {
 protected:
  void SetUp() override {
    MouseOnTheGrid::SetUp();
    grid_->SetReadOnly(true);
  }
};

TEST_F(ReadOnlyMouse, ABooleanClickNeitherTogglesNorFiresOnCellClick) {
  bool clicked = false;
  grid_->OnCellClick = [&](TColumn*) { clicked = true; };
  ClickCell(grid_, Col("Active"), 1);
  EXPECT_TRUE(Field("Active")->AsBoolean());
  EXPECT_FALSE(clicked);
  EXPECT_EQ(table_->State(), dsBrowse);
}

TEST_F(ReadOnlyMouse, ADoubleClickOnlyFiresOnDblClick) {
  int dblClicks = 0;
  grid_->OnDblClick = [&](TObject*) { ++dblClicks; };
  DoubleClickCell(grid_, Col("Notes"), 1);
  EXPECT_EQ(dblClicks, 1);
  EXPECT_EQ(table_->State(), dsBrowse);
}

TEST_F(MouseOnTheGrid, ADoubleClickInTheDesignerDoesNothing) {
  int dblClicks = 0;
  grid_->OnDblClick = [&](TObject*) { ++dblClicks; };
  form_->SetDesigning(true);
  DoubleClickCell(grid_, Col("Notes"), 1);
  form_->SetDesigning(false);
  EXPECT_EQ(dblClicks, 0);
}

// A save the database refuses --------------------------------------------------------------------

struct RefusalCase {
  const char* Name;
  bool LockedFile;  // else a constraint of the table
  const char* MessagePart;
};

class RefusedSaveOnAClick : public MouseOnTheGrid, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  void TearDown() override {
    if (locker_) {
      sqlite3_exec(locker_, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(locker_);
    }
    Session().SetBusyTimeout(savedTimeout_);
    MouseOnTheGrid::TearDown();
  }
  sqlite3* locker_ = nullptr;
  Integer savedTimeout_ = Session().BusyTimeout();
};

TEST_P(RefusedSaveOnAClick, IsReportedAndTheRecordKeepsTheUsersValues) {
  const RefusalCase& c = GetParam();
  CollectErrors();
  // A click on the current cell opens its editor with the text selected.
  ClickCell(grid_, Col("Name"), 1);
  Type("Perch\r");
  ClickCell(grid_, Col("Count"), 1);
  ClickCell(grid_, Col("Count"), 1);
  Type("-3\r");
  ASSERT_EQ(table_->State(), dsEdit);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  if (c.LockedFile) {
    Session().SetBusyTimeout(0);
    locker_ = OpenRaw();
    ASSERT_EQ(sqlite3_exec(locker_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  } else {
    Exec("CREATE TRIGGER CountNotNegative BEFORE UPDATE ON Items WHEN NEW.Count < 0 "
         "BEGIN SELECT RAISE(ABORT, 'Count must not be negative'); END");
  }

  ClickCell(grid_, Col("Count"), 3);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(c.MessagePart), String::npos) << errors_[0];
  EXPECT_EQ(table_->State(), dsEdit);
  EXPECT_EQ(Field("Name")->AsString(), "Perch");
  EXPECT_EQ(Field("Count")->AsInteger(), -3);
  EXPECT_EQ(grid_->Row(), 1);

  // Once the cause is gone, the same click saves the record.
  if (locker_) {
    sqlite3_exec(locker_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker_);
    locker_ = nullptr;
  } else {
    ClickCell(grid_, Col("Count"), 1);
    Type("4\r");
  }
  ClickCell(grid_, Col("Count"), 3);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(grid_->Row(), 3);
  EXPECT_EQ(Query("SELECT Name FROM Items WHERE Count IN (-3, 4)"), "Perch");
}

INSTANTIATE_TEST_SUITE_P(Database, RefusedSaveOnAClick,
                         ::testing::Values(RefusalCase{"Constraint", false, "Count must not be negative"},
                                           RefusalCase{"LockedFile", true, "locked"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The right button ---------------------------------------------------------------------------------

TEST_F(MouseOnTheGrid, ARightClickWithAPopupMenuOpensItAtTheCursorAndLeavesTheCell) {
  auto* menu = new TPopupMenu(form_);
  auto* item = new TMenuItem(form_);
  item->SetCaption("Details");
  menu->Items()->Add(item);
  grid_->SetPopupMenu(menu);
  bool pressed = false;
  grid_->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; });
  const TPoint at = OnScreen(CellCentre(grid_, Col("Count"), 3));
  TRect shownAt{};
  Application->QueueTestStep([&] {
    ASSERT_NE(menu->Window(), nullptr);
    RECT r;
    GetWindowRect(menu->Window()->Handle(), &r);
    shownAt = TRect{r.left, r.top, r.right, r.bottom};
    menu->CloseMenu();
  });
  ClickCell(grid_, Col("Count"), 3, hl::mbRightButton);
  EXPECT_EQ(Application->PendingTestSteps(), 0u);
  EXPECT_EQ(shownAt.left, at.x);
  EXPECT_EQ(shownAt.top, at.y);
  EXPECT_EQ(menu->PopupComponent(), grid_);
  EXPECT_FALSE(pressed);
  EXPECT_EQ(grid_->Row(), 1);
}

TEST_F(MouseOnTheGrid, ARightClickWithOnRightClickMovesTheCellFirst) {
  std::vector<String> seen;
  grid_->SetOnRightClick([&](TObject* sender) {
    EXPECT_EQ(sender, grid_);
    seen.push_back(Field("Name")->AsString() + "/" + grid_->SelectedField()->FieldName());
  });
  std::vector<TMouseButton> downs;
  grid_->SetOnMouseDown([&](TObject*, TMouseButton button, TShiftState, int, int) { downs.push_back(button); });
  ClickCell(grid_, Col("Price"), 4, hl::mbRightButton);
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
  grid_->SetTitleCheck(true);
  const TRect corner = grid_->CellRect(0, 0);
  const TPoint release = Point(corner.left + 3, corner.top + 4);
  TPoint shownAt{};
  size_t entries = 0;
  Application->QueueTestStep([&] {
    TMenuWindow* window = grid_->BuiltInMenu()->Window();
    ASSERT_NE(window, nullptr);
    RECT r;
    GetWindowRect(window->Handle(), &r);
    shownAt = Point(r.left, r.top);
    entries = window->Entries().size();
    EXPECT_TRUE(hl::SaveWindowPng(window->Handle(), OutputPath("velmora-corner-menu.png")));
    grid_->BuiltInMenu()->CloseMenu();
  });
  hl::AdvanceTime(1000);
  hl::Click(grid_->Handle(), release.x, release.y, GetParam().Button);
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
  ClickCell(grid_, 0, 0);
  grid_->SetTitleCheck(true);
  grid_->SetOptions(grid_->Options() - dgIndicator);
  ClickCell(grid_, 0, 0);
  grid_->SetOptions(grid_->Options() + dgIndicator);
  table_->Close();
  Pump();
  ClickCell(grid_, 0, 0);
  EXPECT_EQ(grid_->BuiltInMenu()->Window(), nullptr);
}

struct LockedColsCase {
  const char* Name;
  enum { TitleCell, BelowTheRows, DataCell } Where;
  bool Reapplied;
};

class ReleaseAndLockedColumns : public MouseOnTheGrid, public ::testing::WithParamInterface<LockedColsCase> {};

TEST_P(ReleaseAndLockedColumns, AboveTheDataOrOutsideEveryCellReappliesThem) {
  const LockedColsCase& c = GetParam();
  grid_->SetLockedCols(1);
  ASSERT_EQ(grid_->FixedCols(), 2);
  // Something else has changed the fixed columns since.
  grid_->SetFixedCols(1);
  std::vector<String> titles;
  grid_->OnTitleClick = [&](TColumn* column) { titles.push_back(column->FieldName()); };
  switch (c.Where) {
    case LockedColsCase::TitleCell: ClickCell(grid_, Col("Price"), 0); break;
    case LockedColsCase::DataCell: ClickCell(grid_, Col("Price"), 2); break;
    case LockedColsCase::BelowTheRows: {
      hl::AdvanceTime(1000);
      hl::Click(grid_->Handle(), 300, grid_->ClientHeight() - 5);
      Pump();
      break;
    }
  }
  EXPECT_EQ(grid_->FixedCols(), c.Reapplied ? 2 : 1);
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
    form_ = ShownForm(420, 300);
    table_ = CreateItems(form_, PlainRecords(40));
    grid_ = NewGrid(form_, 400, 260);
    grid_->SetFocus();
    Pump();
    ASSERT_FALSE(grid_->TCustomGrid::Options().Contains(goThumbTracking));
  }
  // Presses on a bar's thumb and drags it `distance` pixels along the bar, button still down.
  void DragThumb(bool vertical, int distance) {
    const int bar = os::ScrollBarSize();
    const int arrow = bar;
    const TPoint start = vertical ? Point(grid_->ClientWidth() + bar / 2, arrow + 3)
                                  : Point(arrow + 3, grid_->ClientHeight() + bar / 2);
    const TPoint end = vertical ? Point(start.x, start.y + distance) : Point(start.x + distance, start.y);
    const POINT a = hl::ScreenPoint(grid_->Handle(), start.x, start.y);
    const POINT b = hl::ScreenPoint(grid_->Handle(), end.x, end.y);
    hl::MoveMouse(a.x, a.y);
    hl::PressMouse(hl::mbLeftButton, a.x, a.y);
    Pump();
    for (int i = 1; i <= 4; ++i) {
      hl::MoveMouse(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
      Pump();
    }
    releaseAt_ = b;
  }
  void ReleaseThumb() {
    hl::ReleaseMouse(hl::mbLeftButton, releaseAt_.x, releaseAt_.y);
    Pump();
  }

  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
  POINT releaseAt_{};
};

TEST_F(ThumbDragging, TheColumnsFollowTheHorizontalThumbBeforeItIsLetGo) {
  ASSERT_EQ(grid_->LeftCol(), 1);
  DragThumb(false, 200);
  const Integer during = grid_->LeftCol();
  EXPECT_GT(during, 1);
  EXPECT_EQ(grid_->UpdateLock(), 0);
  SavePng(form_, "velmora-thumb-drag.png");
  ReleaseThumb();
  EXPECT_EQ(grid_->LeftCol(), during);
}

TEST_F(ThumbDragging, TheRecordsFollowTheVerticalThumbBeforeItIsLetGo) {
  DragThumb(true, 400);
  EXPECT_EQ(table_->FieldByName("Name")->AsString(), "Item 40");
  EXPECT_EQ(grid_->UpdateLock(), 0);
  ReleaseThumb();
  EXPECT_EQ(table_->FieldByName("Name")->AsString(), "Item 40");
}

// Size changes -----------------------------------------------------------------------------------

TEST_F(MouseOnTheGrid, ASizeChangeRefitsTheColumnsToTheNewWidth) {
  grid_->SetGridAutoWidth(true);
  grid_->SetWidth(600);
  Pump();
  Integer covered = 0;
  for (Integer c = 0; c < grid_->ColCount(); ++c) covered += grid_->ColWidths(c) + grid_->GridLineWidth();
  EXPECT_NEAR(covered, grid_->ClientWidth(), grid_->GridLineWidth());
  const Integer share = grid_->ColWidths(Col("Count"));
  grid_->SetWidth(880);
  Pump();
  EXPECT_GT(grid_->ColWidths(Col("Count")), share);
}

TEST_F(MouseOnTheGrid, ASizeChangeLeavesACustomizedColumnSetAlone) {
  grid_->SetGridAutoWidth(true);
  grid_->Columns()->SetState(csCustomized);
  grid_->Columns()->Items(1)->SetWidth(50);
  grid_->SetWidth(600);
  Pump();
  EXPECT_EQ(grid_->Columns()->Items(1)->Width(), 50);
}

TEST_F(MouseOnTheGrid, ASizeChangeEntersTheCurrentColumnAgainAndScrollsBackToTheLeft) {
  grid_->SetWidth(300);
  Pump();
  int entered = 0;
  grid_->OnColEnter() = [&](TObject*) { ++entered; };
  SendMessageA(grid_->Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
  SendMessageA(grid_->Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
  ASSERT_GT(grid_->LeftCol(), grid_->FixedCols());
  ASSERT_EQ(grid_->Col(), grid_->FixedCols());
  grid_->SetWidth(320);
  Pump();
  EXPECT_EQ(grid_->LeftCol(), grid_->FixedCols());
  EXPECT_GE(entered, 1);
}

TEST_F(MouseOnTheGrid, AFailureWhileResizingIsSwallowed) {
  CollectErrors();
  grid_->OnColEnter() = [](TObject*) { throw EInvalidOperation("Column entry failed"); };
  grid_->SetWidth(500);
  Pump();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(grid_->Width(), 500);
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
  grid_->SetOnColWidthsChanged([&](TObject* sender) {
    EXPECT_EQ(sender, grid_);
    ++told;
    if (throws) throw EInvalidOperation("Width handler failed");
  });
  const Integer col = Col("Name");
  const TRect title = grid_->CellRect(col, 0);
  const Integer before = grid_->Columns()->Items(col - 1)->Width();
  hl::Drag(grid_->Handle(), title.right, title.top + 5, title.right + 40, title.top + 5);
  Pump();
  EXPECT_EQ(grid_->Columns()->Items(col - 1)->Width(), before + 40);
  EXPECT_GE(told, 1);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

INSTANTIATE_TEST_SUITE_P(Handlers, DraggingAColumnBorder,
                         ::testing::Values(WidthHandlerCase{"Quiet", false}, WidthHandlerCase{"Throwing", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace veltest
