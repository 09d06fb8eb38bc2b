// TCustomGrid: geometry, option bits, painting order, keyboard, mouse sizing and moving,
// scrolling and the in-place editor, on real windows.

#include <algorithm>
#include <climits>
#include <functional>

#include "tests/platform/grids/GridTestSupport.h"
#include "tests/support/Utf8EditCases.h"

namespace gridtest {
namespace {

// A 5 x 5 grid of 64 x 24 cells with one-pixel lines, no border and no scroll bars, so the
// client area is the grid's own rectangle.
class GridGeometry : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    FForm = ShownForm();
    FGrid = new TTestGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetBorderStyle(bsNone);
    FGrid->SetScrollBars(ssNone);
    FGrid->SetBounds(0, 0, 300, 120);
    Pump();
  }
  TForm* FForm = nullptr;
  TTestGrid* FGrid = nullptr;
};

TEST_F(GridGeometry, CellRectsFollowWidthsHeightsAndLines) {
  EXPECT_EQ(FGrid->CellRect(0, 0), (TRect{0, 0, 64, 24}));
  EXPECT_EQ(FGrid->CellRect(2, 1), (TRect{130, 25, 194, 49}));
  FGrid->SetColWidths(1, 100);
  EXPECT_EQ(FGrid->CellRect(2, 1), (TRect{166, 25, 230, 49}));
  FGrid->SetGridLineWidth(3);
  EXPECT_EQ(FGrid->CellRect(2, 1), (TRect{170, 27, 234, 51}));
  // Out of range and scrolled-away cells have no rectangle.
  EXPECT_EQ(FGrid->CellRect(7, 0), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(FGrid->CellRect(-1, 0), (TRect{0, 0, 0, 0}));
}

TEST_F(GridGeometry, MouseCoordFindsTheCellOrNone) {
  struct Case {
    int x, y;
    TGridCoord expected;
  } cases[] = {
      {0, 0, {0, 0}},     {63, 23, {0, 0}},   {64, 10, {0, 0}},  // a line belongs to the cell before it
      {65, 10, {1, 0}},   {131, 30, {2, 1}},  {299, 119, {4, 4}},
      {-1, 5, {-1, -1}},  {300, 5, {-1, -1}}, {5, 120, {-1, -1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FGrid->MouseCoord(c.x, c.y), c.expected) << c.x << "," << c.y;
  // Past the last column: no cell.
  FGrid->SetColCount(3);
  EXPECT_EQ(FGrid->MouseCoord(250, 10), (TGridCoord{-1, -1}));
}

TEST_F(GridGeometry, VisibleCountsAndGridExtent) {
  // 300 wide: the fixed column and three whole columns (65 each), the fourth cut off.
  EXPECT_EQ(FGrid->VisibleColCount(), 3);
  // 120 high: the fixed row and three whole rows (25 each), the fourth cut off.
  EXPECT_EQ(FGrid->VisibleRowCount(), 3);
  EXPECT_EQ(FGrid->GridWidth(), 300);
  EXPECT_EQ(FGrid->GridHeight(), 120);
  FGrid->SetColCount(3);
  FGrid->SetRowCount(2);
  EXPECT_EQ(FGrid->GridWidth(), 3 * 65);
  EXPECT_EQ(FGrid->GridHeight(), 2 * 25);
  EXPECT_EQ(FGrid->VisibleColCount(), 2);
  EXPECT_EQ(FGrid->VisibleRowCount(), 1);
}

TEST_F(GridGeometry, ScrollingMovesTheScrollableCellsOnly) {
  FGrid->SetLeftCol(3);
  FGrid->SetTopRow(2);
  EXPECT_EQ(FGrid->CellRect(0, 0), (TRect{0, 0, 64, 24}));
  EXPECT_EQ(FGrid->CellRect(1, 1), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(FGrid->CellRect(3, 2), (TRect{65, 25, 129, 49}));
  EXPECT_EQ(FGrid->CellRect(3, 0), (TRect{65, 0, 129, 24}));
  EXPECT_EQ(FGrid->MouseCoord(70, 30), (TGridCoord{3, 2}));
  EXPECT_EQ(FGrid->MouseCoord(10, 30), (TGridCoord{0, 2}));
}

TEST_F(GridGeometry, AMillionRowsWithTheirOwnHeights) {
  FGrid->SetRowCount(1000000);
  FGrid->SetRowHeights(10, 40);
  FGrid->SetRowHeights(999990, 10);
  FGrid->SetTopRow(999990);
  // Rows before the top: 999989 of 25 (24 + line), one of 41 (row 10).
  EXPECT_EQ(FGrid->CellRect(1, 999990).top, 25);
  EXPECT_EQ(FGrid->CellRect(1, 999991).top, 25 + 11);
  EXPECT_EQ(FGrid->MouseCoord(100, 25 + 11 + 5).Y, 999991);
  EXPECT_EQ(FGrid->MouseCoord(100, 30).Y, 999990);
  FGrid->SetTopRow(9);
  EXPECT_EQ(FGrid->CellRect(1, 11).top, 25 + 25 + 41);
}

TEST_F(GridGeometry, SizesPastAWindowsSideAreCutAndCellRectsStayOrdered) {
  struct Case {
    const char* what;
    std::function<void()> set;
  } cases[] = {
      {"a column width", [this] { FGrid->SetColWidths(1, INT_MAX); }},
      {"a row height", [this] { FGrid->SetRowHeights(1, INT_MAX); }},
      {"the default column width", [this] { FGrid->SetDefaultColWidth(INT_MAX); }},
      {"the default row height", [this] { FGrid->SetDefaultRowHeight(INT_MAX); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_LE(FGrid->ColWidths(1), 32767);
    EXPECT_LE(FGrid->RowHeights(1), 32767);
    for (int col = 0; col < 3; ++col) {
      const TRect r = FGrid->CellRect(col, 1);
      EXPECT_LE(r.left, r.right);
      EXPECT_LE(r.top, r.bottom);
    }
    FGrid->MouseCoord(299, 119);
    FGrid->Invalidate();
    Pump();
    FGrid->SetDefaultColWidth(64);
    FGrid->SetDefaultRowHeight(24);
  }
}

TEST_F(GridGeometry, DefaultRowHeightDropsEveryRowsOwnHeight) {
  FGrid->SetRowHeights(2, 40);
  FGrid->SetColWidths(1, 10);
  FGrid->RowHeightChanges = 0;
  FGrid->SetDefaultRowHeight(30);
  EXPECT_EQ(FGrid->RowHeightChanges, 1);
  EXPECT_EQ(FGrid->RowHeights(2), 30);
  EXPECT_EQ(FGrid->RowHeights(0), 30);
  EXPECT_EQ(FGrid->ColWidths(1), 10);  // widths are not touched
  EXPECT_EQ(FGrid->CellRect(1, 2).top, 62);
  // Writing a row's current height changes nothing.
  FGrid->SetRowHeights(2, 30);
  EXPECT_EQ(FGrid->RowHeightChanges, 1);
}

TEST(GridOptions, BitPositionsAreFixed) {
  struct Case {
    TGridOption option;
    int bit;
  } cases[] = {{goFixedVertLine, 0}, {goFixedHorzLine, 1}, {goVertLine, 2},         {goHorzLine, 3},
               {goRangeSelect, 4},   {goDrawFocusSelected, 5}, {goRowSizing, 6},    {goColSizing, 7},
               {goRowMoving, 8},     {goColMoving, 9},     {goEditing, 10},          {goTabs, 11},
               {goRowSelect, 12},    {goAlwaysShowEditor, 13}, {goThumbTracking, 14}};
  for (const Case& c : cases) EXPECT_EQ(TGridOptions{c.option}.Bits(), uint64_t{1} << c.bit) << c.bit;
  EXPECT_EQ((TGridOptions{goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goTabs,
                          goThumbTracking}.Bits()),
            0x4BE0u);
}

// Painting -----------------------------------------------------------------------------------------

class GridPainting : public GridGeometry {};

TEST_F(GridPainting, FixedCellsComeFirstThenTheRestInView) {
  FGrid->Cells.clear();
  FGrid->Invalidate();
  Pump();
  ASSERT_FALSE(FGrid->Cells.empty());
  auto firstData = std::find_if(FGrid->Cells.begin(), FGrid->Cells.end(),
                                [](const TTestGrid::Drawn& d) { return !d.State.Contains(gdFixed); });
  ASSERT_NE(firstData, FGrid->Cells.end());
  for (auto it = firstData; it != FGrid->Cells.end(); ++it) EXPECT_FALSE(it->State.Contains(gdFixed));
  // 5 columns (the last cut) by 5 rows (the last cut), each once.
  EXPECT_EQ(FGrid->Cells.size(), 25u);
  for (const auto& d : FGrid->Cells) EXPECT_EQ(d.Rect, FGrid->CellRect(d.Col, d.Row));
}

TEST_F(GridPainting, OnlyCellsMeetingTheUpdateRegionAreDrawn) {
  Pump();
  FGrid->Cells.clear();
  TRect cell = FGrid->CellRect(2, 2);
  InvalidateRect(FGrid->Handle(), &cell, FALSE);
  Pump();
  ASSERT_EQ(FGrid->Cells.size(), 1u);
  EXPECT_EQ(FGrid->Cells[0].Col, 2);
  EXPECT_EQ(FGrid->Cells[0].Row, 2);
}

TEST_F(GridPainting, InvalidateRowRepaintsTheRowWhileColumnZeroIsScrolledAway) {
  FGrid->SetFixedCols(0);
  FGrid->SetLeftCol(1);
  ASSERT_EQ(FGrid->LeftCol(), 1);
  Pump();
  FGrid->Cells.clear();
  FGrid->InvalidateRow(2);
  Pump();
  // Columns 1 to 4 are in view; each is drawn in row 2 and nothing else is.
  ASSERT_EQ(FGrid->Cells.size(), 4u);
  for (const auto& d : FGrid->Cells) EXPECT_EQ(d.Row, 2);
}

TEST_F(GridPainting, StatesAndTheDefaultDrawing) {
  FGrid->SetFocus();
  Pump();
  FGrid->Cells.clear();
  FGrid->Invalidate();
  Pump();
  auto find = [&](Integer c, Integer r) {
    for (const auto& d : FGrid->Cells)
      if (d.Col == c && d.Row == r) return d.State;
    return TGridDrawState{};
  };
  EXPECT_EQ(find(1, 1), (TGridDrawState{gdSelected, gdFocused}));
  EXPECT_EQ(find(2, 1), TGridDrawState{});
  EXPECT_EQ(find(0, 1), TGridDrawState{gdFixed});
  // Default drawing fills fixed cells in FixedColor, the others in Color; lines between them.
  EXPECT_EQ(Pixel(FGrid, 10, 10), Rgb(clBtnFace));
  EXPECT_EQ(Pixel(FGrid, 140, 60), Rgb(clWindow));
  EXPECT_EQ(Pixel(FGrid, 194, 60), Rgb(clSilver));
  // Without the focus the current cell is drawn in the highlight colour.
  FGrid->Cells.clear();
  TForm* other = FForm;
  other->SetFocus();
  FGrid->SetOptions(FGrid->Options() + goRowSelect);
  Pump();
  EXPECT_EQ(Pixel(FGrid, 140, 35), Rgb(clHighlight));
  hl::SaveWindowPng(FForm->Handle(), OutputPath("custom-grid.png"));
}

// Keyboard and mouse ---------------------------------------------------------------------------------

class GridInput : public GridGeometry {
 protected:
  void SetUp() override {
    GridGeometry::SetUp();
    FGrid->SetColCount(8);
    FGrid->SetRowCount(20);
    FGrid->SetFocus();
    Pump();
  }
  using TKeys = std::vector<std::pair<BYTE, std::vector<BYTE>>>;  // key and modifiers held
  // Types `opening` (the editor opens with its first character), presses the keys, types
  // `after`, and gives the editor's text; then cancels the edit and moves down a row.
  String EditCell(const char* opening, const TKeys& keys, const char* after) {
    hl::TypeText(opening);
    Pump();
    if (!FGrid->EditorMode()) return "(no editor)";
    for (const auto& [key, mods] : keys) {
      for (BYTE m : mods) hl::PressKey(m);
      hl::KeyStroke(key);
      for (BYTE m : mods) hl::ReleaseKey(m);
      Pump();
    }
    hl::TypeText(after);
    Pump();
    const String text = FGrid->InplaceEditor()->Text();
    Key(VK_ESCAPE);
    Key(VK_DOWN);
    return text;
  }
};

TEST_F(GridInput, NavigationKeys) {
  struct Case {
    BYTE key;
    std::vector<BYTE> mods;
    Integer col, row;
  } cases[] = {
      {VK_DOWN, {}, 1, 2},          {VK_RIGHT, {}, 2, 2},         {VK_END, {}, 7, 2},
      {VK_HOME, {}, 1, 2},          {VK_NEXT, {}, 1, 5},          {VK_PRIOR, {}, 1, 2},
      {VK_END, {VK_CONTROL}, 1, 19}, {VK_HOME, {VK_CONTROL}, 1, 1}, {VK_UP, {}, 1, 1},
      {VK_LEFT, {}, 1, 1},
  };
  for (const Case& c : cases) {
    hl::PressKey(VK_CONTROL);
    hl::ReleaseKey(VK_CONTROL);
    for (BYTE m : c.mods) hl::PressKey(m);
    hl::PressKey(c.key);
    hl::ReleaseKey(c.key);
    for (BYTE m : c.mods) hl::ReleaseKey(m);
    Pump();
    EXPECT_EQ(FGrid->Col(), c.col) << "key " << int(c.key);
    EXPECT_EQ(FGrid->Row(), c.row) << "key " << int(c.key);
  }
  // The current row stays in view.
  Key(VK_END, {VK_CONTROL});
  EXPECT_EQ(FGrid->TopRow(), FGrid->MaxTopRow());
  EXPECT_NE(FGrid->CellRect(1, 19).bottom, 0);
}

TEST_F(GridInput, TabMovesBetweenCellsOnlyWithItsOption) {
  FGrid->SetOptions(FGrid->Options() + goTabs);
  FGrid->SetCol(7);
  Key(VK_TAB);
  EXPECT_EQ(FGrid->Col(), 1);
  EXPECT_EQ(FGrid->Row(), 2);
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(FGrid->Col(), 7);
  EXPECT_EQ(FGrid->Row(), 1);
  FGrid->SetOptions(FGrid->Options() - goTabs);
  Key(VK_TAB);
  EXPECT_EQ(FGrid->Col(), 7);
}

TEST_F(GridInput, ClickMovesTheCurrentCell) {
  hl::Click(FGrid->Handle(), 140, 60);
  Pump();
  EXPECT_EQ(FGrid->Col(), 2);
  EXPECT_EQ(FGrid->Row(), 2);
  // A click on a fixed cell does not move it.
  hl::Click(FGrid->Handle(), 10, 85);
  Pump();
  EXPECT_EQ(FGrid->Row(), 2);
}

TEST_F(GridInput, DraggingAColumnBorderSizesIt) {
  FGrid->SetOptions(FGrid->Options() + goColSizing);
  FGrid->ColWidthChanges = 0;
  // The border right of column 1 lies at x = 129 in the fixed row.
  hl::Drag(FGrid->Handle(), 129, 10, 169, 10);
  Pump();
  EXPECT_EQ(FGrid->ColWidths(1), 104);
  EXPECT_EQ(FGrid->ColWidthChanges, 1);
  // Without the option the same drag sizes nothing.
  FGrid->SetOptions(FGrid->Options() - goColSizing);
  hl::Drag(FGrid->Handle(), 234, 10, 260, 10);
  Pump();
  EXPECT_EQ(FGrid->ColWidths(2), 64);
}

// A click of another button in the middle of a drag neither ends it nor applies it.
TEST_F(GridInput, AnotherButtonLeavesALeftDragGoing) {
  FGrid->SetOptions(FGrid->Options() + goColSizing);
  const TPoint border = FGrid->ClientToScreen(Point(129, 10));
  hl::PressMouse(hl::mbLeftButton, border.x, border.y);
  hl::MoveMouse(border.x + 20, border.y);
  hl::PressMouse(hl::mbRightButton, border.x + 20, border.y);
  hl::ReleaseMouse(hl::mbRightButton, border.x + 20, border.y);
  Pump();
  EXPECT_EQ(FGrid->ColWidths(1), 64);
  hl::MoveMouse(border.x + 40, border.y);
  hl::ReleaseMouse(hl::mbLeftButton, border.x + 40, border.y);
  Pump();
  EXPECT_EQ(FGrid->ColWidths(1), 104);
}

TEST_F(GridInput, DraggingARowBorderSizesIt) {
  FGrid->SetOptions(FGrid->Options() + goRowSizing);
  FGrid->RowHeightChanges = 0;
  // The border below row 2 lies at y = 74 in the fixed column.
  hl::Drag(FGrid->Handle(), 20, 74, 20, 90);
  Pump();
  EXPECT_EQ(FGrid->RowHeights(2), 40);
  EXPECT_EQ(FGrid->RowHeightChanges, 1);
  EXPECT_EQ(FGrid->CellRect(1, 3).top, 50 + 41);
}

TEST_F(GridInput, DraggingATitleMovesTheColumn) {
  FGrid->SetOptions(FGrid->Options() + goColMoving);
  FGrid->SetColWidths(1, 80);
  hl::Drag(FGrid->Handle(), 100, 10, 240, 10);
  Pump();
  ASSERT_EQ(FGrid->Moves.size(), 1u);
  EXPECT_EQ(FGrid->Moves[0], (std::pair<Integer, Integer>{1, 3}));
  EXPECT_EQ(FGrid->ColWidths(3), 80);
  EXPECT_EQ(FGrid->ColWidths(1), 64);
}

TEST_F(GridInput, DraggingARowHeaderMovesTheRow) {
  std::vector<std::pair<Integer, Integer>> moved;
  FGrid->OnRowMoved = [&](TObject*, Integer from, Integer to) { moved.emplace_back(from, to); };
  FGrid->SetRowHeights(1, 30);
  // Without the option nothing moves.
  hl::Drag(FGrid->Handle(), 20, 35, 20, 85);
  Pump();
  EXPECT_TRUE(moved.empty());
  FGrid->SetOptions(FGrid->Options() + goRowMoving);
  hl::AdvanceTime(1000);
  hl::Drag(FGrid->Handle(), 20, 35, 20, 85);
  Pump();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], (std::pair<Integer, Integer>{1, 3}));
  EXPECT_EQ(FGrid->RowHeights(3), 30);
  EXPECT_EQ(FGrid->RowHeights(1), 24);
}

TEST_F(GridInput, ScrollBarMessagesAndThumbTracking) {
  FGrid->SetScrollBars(ssBoth);
  Pump();
  auto vscroll = [&](int code, int pos) {
    FGrid->Perform(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
  };
  vscroll(SB_LINEDOWN, 0);
  EXPECT_EQ(FGrid->TopRow(), 2);
  vscroll(SB_THUMBTRACK, 10);
  EXPECT_EQ(FGrid->TopRow(), 2);  // tracking only with its option
  vscroll(SB_THUMBPOSITION, 10);
  EXPECT_EQ(FGrid->TopRow(), 11);
  FGrid->SetOptions(FGrid->Options() + goThumbTracking);
  vscroll(SB_THUMBTRACK, 4);
  EXPECT_EQ(FGrid->TopRow(), 5);
  vscroll(SB_BOTTOM, 0);
  EXPECT_EQ(FGrid->TopRow(), FGrid->MaxTopRow());
  FGrid->Perform(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(FGrid->LeftCol(), 2);
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_HORZ), 1);
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), FGrid->TopRow() - 1);
  // The current cell stays where it was.
  EXPECT_EQ(FGrid->Row(), 1);
}

TEST_F(GridInput, TypingOpensTheEditorAndEnterWritesItsText) {
  FGrid->SetOptions(FGrid->Options() + goEditing);
  hl::TypeText("x");
  Pump();
  ASSERT_TRUE(FGrid->EditorMode());
  ASSERT_NE(FGrid->InplaceEditor(), nullptr);
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "x");  // the typed key replaced the cell's text
  EXPECT_EQ(FGrid->InplaceEditor()->BoundsRect(), FGrid->CellRect(1, 1));
  hl::TypeText("yz");
  Pump();
  Key(VK_RETURN);
  EXPECT_FALSE(FGrid->EditorMode());
  ASSERT_FALSE(FGrid->EditsWritten.empty());
  EXPECT_EQ(FGrid->EditsWritten.back(), "1,1=xyz");
  // F2 shows the cell's own text; the editor made once is used again.
  Key(VK_DOWN);
  Key(VK_F2);
  EXPECT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "c1r2");
  EXPECT_EQ(FGrid->EditorsCreated, 1);
  Key(VK_DOWN);
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->Row(), 3);
}

// The cell editor over text typed as UTF-8 bytes (as the window system delivers it): every caret
// move and deletion takes whole characters.
TEST_F(GridInput, TheEditorMovesAndDeletesWholeCharacters) {
  FGrid->SetOptions(FGrid->Options() + goEditing);
  for (const vtest::Utf8EditCase& c : vtest::Utf8EditCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditCell(c.typed, c.keys, c.typedAfter), c.text);
  }
}

// The editor's length limit counts characters, whatever bytes they take; a character typed a
// byte at a time at the limit goes in whole or not at all, with a beep when it is refused.
TEST_F(GridInput, TheEditLimitCountsCharactersAndNeverCutsATypedOne) {
  FGrid->SetOptions(FGrid->Options() + goEditing);
  FGrid->EditLimit = 4;
  hl::TypeText("ab");  // the editor opens with the first character
  hl::TypeText("\xE2\x82\xAC");  // three bytes, one character
  Pump();
  ASSERT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "ab\xE2\x82\xAC");
  const int beeps = os::BeepCount();
  hl::TypeText("\xC3\xA4" "c");  // one more character fits; then nothing does
  Pump();
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "ab\xE2\x82\xAC\xC3\xA4");
  EXPECT_EQ(os::BeepCount(), beeps + 1);
  hl::TypeText("\xC3\xB6");
  Pump();
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "ab\xE2\x82\xAC\xC3\xA4");
}

// Shift with the arrows, Home and End moves the caret and keeps the other end of the selection
// where the selection began, whichever way it was made.
TEST_F(GridInput, ShiftExtendsTheEditorsSelectionFromWhereItBegan) {
  FGrid->SetOptions(FGrid->Options() + goEditing);
  struct Case {
    const char* name;
    TKeys keys;
    const char* text;  // after typing "X" over the selection
  };
  const Case cases[] = {
      {"TwoLeftFromTheEnd", {{VK_LEFT, {VK_SHIFT}}, {VK_LEFT, {VK_SHIFT}}}, "abcdX"},
      {"ThreeRightOneBack",
       {{VK_HOME, {}}, {VK_RIGHT, {VK_SHIFT}}, {VK_RIGHT, {VK_SHIFT}}, {VK_RIGHT, {VK_SHIFT}}, {VK_LEFT, {VK_SHIFT}}},
       "Xcdef"},
      {"LeftPastTheAnchor", {{VK_LEFT, {}}, {VK_LEFT, {}}, {VK_RIGHT, {VK_SHIFT}}, {VK_LEFT, {VK_SHIFT}}, {VK_LEFT, {VK_SHIFT}}},
       "abcXef"},
      {"ShiftHomeFromTheMiddle", {{VK_LEFT, {}}, {VK_LEFT, {}}, {VK_HOME, {VK_SHIFT}}}, "Xef"},
      {"ShiftEndAfterShiftLeft", {{VK_LEFT, {}}, {VK_LEFT, {}}, {VK_LEFT, {VK_SHIFT}}, {VK_END, {VK_SHIFT}}}, "abcdX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditCell("abcdef", c.keys, "X"), c.text);
  }
}

// A click between two characters puts the caret on a boundary, never inside one.
TEST_F(GridInput, AClickInTheEditorLandsBetweenCharacters) {
  FGrid->SetOptions(FGrid->Options() + goEditing);
  hl::TypeText("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC");
  Pump();
  TInplaceEdit* editor = FGrid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  for (int x = 2; x < 60; x += 3) {
    hl::AdvanceTime(1000);
    hl::Click(editor->Handle(), x, 5);
    Pump();
    EXPECT_EQ(editor->SelStart() % 2, 0) << "x " << x;
  }
}

}  // namespace
}  // namespace gridtest
