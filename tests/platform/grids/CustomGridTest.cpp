// TCustomGrid: geometry, option bits, painting order, keyboard, mouse sizing and moving,
// scrolling and the in-place editor, on real windows.

#include <algorithm>
#include <climits>
#include <functional>

#include "tests/platform/grids/GridTestSupport.h"

namespace gridtest {
namespace {

// A 5 x 5 grid of 64 x 24 cells with one-pixel lines, no border and no scroll bars, so the
// client area is the grid's own rectangle.
class GridGeometry : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form_ = ShownForm();
    grid_ = new TTestGrid(form_);
    grid_->SetParent(form_);
    grid_->SetBorderStyle(bsNone);
    grid_->SetScrollBars(ssNone);
    grid_->SetBounds(0, 0, 300, 120);
    Pump();
  }
  TForm* form_ = nullptr;
  TTestGrid* grid_ = nullptr;
};

TEST_F(GridGeometry, CellRectsFollowWidthsHeightsAndLines) {
  EXPECT_EQ(grid_->CellRect(0, 0), (TRect{0, 0, 64, 24}));
  EXPECT_EQ(grid_->CellRect(2, 1), (TRect{130, 25, 194, 49}));
  grid_->SetColWidths(1, 100);
  EXPECT_EQ(grid_->CellRect(2, 1), (TRect{166, 25, 230, 49}));
  grid_->SetGridLineWidth(3);
  EXPECT_EQ(grid_->CellRect(2, 1), (TRect{170, 27, 234, 51}));
  // Out of range and scrolled-away cells have no rectangle.
  EXPECT_EQ(grid_->CellRect(7, 0), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(grid_->CellRect(-1, 0), (TRect{0, 0, 0, 0}));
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
    EXPECT_EQ(grid_->MouseCoord(c.x, c.y), c.expected) << c.x << "," << c.y;
  // Past the last column: no cell.
  grid_->SetColCount(3);
  EXPECT_EQ(grid_->MouseCoord(250, 10), (TGridCoord{-1, -1}));
}

TEST_F(GridGeometry, VisibleCountsAndGridExtent) {
  // 300 wide: the fixed column and three whole columns (65 each), the fourth cut off.
  EXPECT_EQ(grid_->VisibleColCount(), 3);
  // 120 high: the fixed row and three whole rows (25 each), the fourth cut off.
  EXPECT_EQ(grid_->VisibleRowCount(), 3);
  EXPECT_EQ(grid_->GridWidth(), 300);
  EXPECT_EQ(grid_->GridHeight(), 120);
  grid_->SetColCount(3);
  grid_->SetRowCount(2);
  EXPECT_EQ(grid_->GridWidth(), 3 * 65);
  EXPECT_EQ(grid_->GridHeight(), 2 * 25);
  EXPECT_EQ(grid_->VisibleColCount(), 2);
  EXPECT_EQ(grid_->VisibleRowCount(), 1);
}

TEST_F(GridGeometry, ScrollingMovesTheScrollableCellsOnly) {
  grid_->SetLeftCol(3);
  grid_->SetTopRow(2);
  EXPECT_EQ(grid_->CellRect(0, 0), (TRect{0, 0, 64, 24}));
  EXPECT_EQ(grid_->CellRect(1, 1), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(grid_->CellRect(3, 2), (TRect{65, 25, 129, 49}));
  EXPECT_EQ(grid_->CellRect(3, 0), (TRect{65, 0, 129, 24}));
  EXPECT_EQ(grid_->MouseCoord(70, 30), (TGridCoord{3, 2}));
  EXPECT_EQ(grid_->MouseCoord(10, 30), (TGridCoord{0, 2}));
}

TEST_F(GridGeometry, AMillionRowsWithTheirOwnHeights) {
  grid_->SetRowCount(1000000);
  grid_->SetRowHeights(10, 40);
  grid_->SetRowHeights(999990, 10);
  grid_->SetTopRow(999990);
  // Rows before the top: 999989 of 25 (24 + line), one of 41 (row 10).
  EXPECT_EQ(grid_->CellRect(1, 999990).top, 25);
  EXPECT_EQ(grid_->CellRect(1, 999991).top, 25 + 11);
  EXPECT_EQ(grid_->MouseCoord(100, 25 + 11 + 5).Y, 999991);
  EXPECT_EQ(grid_->MouseCoord(100, 30).Y, 999990);
  grid_->SetTopRow(9);
  EXPECT_EQ(grid_->CellRect(1, 11).top, 25 + 25 + 41);
}

TEST_F(GridGeometry, SizesPastAWindowsSideAreCutAndCellRectsStayOrdered) {
  struct Case {
    const char* what;
    std::function<void()> set;
  } cases[] = {
      {"a column width", [this] { grid_->SetColWidths(1, INT_MAX); }},
      {"a row height", [this] { grid_->SetRowHeights(1, INT_MAX); }},
      {"the default column width", [this] { grid_->SetDefaultColWidth(INT_MAX); }},
      {"the default row height", [this] { grid_->SetDefaultRowHeight(INT_MAX); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_LE(grid_->ColWidths(1), 32767);
    EXPECT_LE(grid_->RowHeights(1), 32767);
    for (int col = 0; col < 3; ++col) {
      const TRect r = grid_->CellRect(col, 1);
      EXPECT_LE(r.left, r.right);
      EXPECT_LE(r.top, r.bottom);
    }
    grid_->MouseCoord(299, 119);
    grid_->Invalidate();
    Pump();
    grid_->SetDefaultColWidth(64);
    grid_->SetDefaultRowHeight(24);
  }
}

TEST_F(GridGeometry, DefaultRowHeightDropsEveryRowsOwnHeight) {
  grid_->SetRowHeights(2, 40);
  grid_->SetColWidths(1, 10);
  grid_->RowHeightChanges = 0;
  grid_->SetDefaultRowHeight(30);
  EXPECT_EQ(grid_->RowHeightChanges, 1);
  EXPECT_EQ(grid_->RowHeights(2), 30);
  EXPECT_EQ(grid_->RowHeights(0), 30);
  EXPECT_EQ(grid_->ColWidths(1), 10);  // widths are not touched
  EXPECT_EQ(grid_->CellRect(1, 2).top, 62);
  // Writing a row's current height changes nothing.
  grid_->SetRowHeights(2, 30);
  EXPECT_EQ(grid_->RowHeightChanges, 1);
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
  grid_->Cells.clear();
  grid_->Invalidate();
  Pump();
  ASSERT_FALSE(grid_->Cells.empty());
  auto firstData = std::find_if(grid_->Cells.begin(), grid_->Cells.end(),
                                [](const TTestGrid::Drawn& d) { return !d.State.Contains(gdFixed); });
  ASSERT_NE(firstData, grid_->Cells.end());
  for (auto it = firstData; it != grid_->Cells.end(); ++it) EXPECT_FALSE(it->State.Contains(gdFixed));
  // 5 columns (the last cut) by 5 rows (the last cut), each once.
  EXPECT_EQ(grid_->Cells.size(), 25u);
  for (const auto& d : grid_->Cells) EXPECT_EQ(d.Rect, grid_->CellRect(d.Col, d.Row));
}

TEST_F(GridPainting, OnlyCellsMeetingTheUpdateRegionAreDrawn) {
  Pump();
  grid_->Cells.clear();
  TRect cell = grid_->CellRect(2, 2);
  InvalidateRect(grid_->Handle(), &cell, FALSE);
  Pump();
  ASSERT_EQ(grid_->Cells.size(), 1u);
  EXPECT_EQ(grid_->Cells[0].Col, 2);
  EXPECT_EQ(grid_->Cells[0].Row, 2);
}

TEST_F(GridPainting, InvalidateRowRepaintsTheRowWhileColumnZeroIsScrolledAway) {
  grid_->SetFixedCols(0);
  grid_->SetLeftCol(1);
  ASSERT_EQ(grid_->LeftCol(), 1);
  Pump();
  grid_->Cells.clear();
  grid_->InvalidateRow(2);
  Pump();
  // Columns 1 to 4 are in view; each is drawn in row 2 and nothing else is.
  ASSERT_EQ(grid_->Cells.size(), 4u);
  for (const auto& d : grid_->Cells) EXPECT_EQ(d.Row, 2);
}

TEST_F(GridPainting, StatesAndTheDefaultDrawing) {
  grid_->SetFocus();
  Pump();
  grid_->Cells.clear();
  grid_->Invalidate();
  Pump();
  auto find = [&](Integer c, Integer r) {
    for (const auto& d : grid_->Cells)
      if (d.Col == c && d.Row == r) return d.State;
    return TGridDrawState{};
  };
  EXPECT_EQ(find(1, 1), (TGridDrawState{gdSelected, gdFocused}));
  EXPECT_EQ(find(2, 1), TGridDrawState{});
  EXPECT_EQ(find(0, 1), TGridDrawState{gdFixed});
  // Default drawing fills fixed cells in FixedColor, the others in Color; lines between them.
  EXPECT_EQ(Pixel(grid_, 10, 10), Rgb(clBtnFace));
  EXPECT_EQ(Pixel(grid_, 140, 60), Rgb(clWindow));
  EXPECT_EQ(Pixel(grid_, 194, 60), Rgb(clSilver));
  // Without the focus the current cell is drawn in the highlight colour.
  grid_->Cells.clear();
  TForm* other = form_;
  other->SetFocus();
  grid_->SetOptions(grid_->Options() + goRowSelect);
  Pump();
  EXPECT_EQ(Pixel(grid_, 140, 35), Rgb(clHighlight));
  hl::SaveWindowPng(form_->Handle(), OutputPath("custom-grid.png"));
}

// Keyboard and mouse ---------------------------------------------------------------------------------

class GridInput : public GridGeometry {
 protected:
  void SetUp() override {
    GridGeometry::SetUp();
    grid_->SetColCount(8);
    grid_->SetRowCount(20);
    grid_->SetFocus();
    Pump();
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
    EXPECT_EQ(grid_->Col(), c.col) << "key " << int(c.key);
    EXPECT_EQ(grid_->Row(), c.row) << "key " << int(c.key);
  }
  // The current row stays in view.
  Key(VK_END, {VK_CONTROL});
  EXPECT_EQ(grid_->TopRow(), grid_->MaxTopRow());
  EXPECT_NE(grid_->CellRect(1, 19).bottom, 0);
}

TEST_F(GridInput, TabMovesBetweenCellsOnlyWithItsOption) {
  grid_->SetOptions(grid_->Options() + goTabs);
  grid_->SetCol(7);
  Key(VK_TAB);
  EXPECT_EQ(grid_->Col(), 1);
  EXPECT_EQ(grid_->Row(), 2);
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(grid_->Col(), 7);
  EXPECT_EQ(grid_->Row(), 1);
  grid_->SetOptions(grid_->Options() - goTabs);
  Key(VK_TAB);
  EXPECT_EQ(grid_->Col(), 7);
}

TEST_F(GridInput, ClickMovesTheCurrentCell) {
  hl::Click(grid_->Handle(), 140, 60);
  Pump();
  EXPECT_EQ(grid_->Col(), 2);
  EXPECT_EQ(grid_->Row(), 2);
  // A click on a fixed cell does not move it.
  hl::Click(grid_->Handle(), 10, 85);
  Pump();
  EXPECT_EQ(grid_->Row(), 2);
}

TEST_F(GridInput, DraggingAColumnBorderSizesIt) {
  grid_->SetOptions(grid_->Options() + goColSizing);
  grid_->ColWidthChanges = 0;
  // The border right of column 1 lies at x = 129 in the fixed row.
  hl::Drag(grid_->Handle(), 129, 10, 169, 10);
  Pump();
  EXPECT_EQ(grid_->ColWidths(1), 104);
  EXPECT_EQ(grid_->ColWidthChanges, 1);
  // Without the option the same drag sizes nothing.
  grid_->SetOptions(grid_->Options() - goColSizing);
  hl::Drag(grid_->Handle(), 234, 10, 260, 10);
  Pump();
  EXPECT_EQ(grid_->ColWidths(2), 64);
}

TEST_F(GridInput, DraggingARowBorderSizesIt) {
  grid_->SetOptions(grid_->Options() + goRowSizing);
  grid_->RowHeightChanges = 0;
  // The border below row 2 lies at y = 74 in the fixed column.
  hl::Drag(grid_->Handle(), 20, 74, 20, 90);
  Pump();
  EXPECT_EQ(grid_->RowHeights(2), 40);
  EXPECT_EQ(grid_->RowHeightChanges, 1);
  EXPECT_EQ(grid_->CellRect(1, 3).top, 50 + 41);
}

TEST_F(GridInput, DraggingATitleMovesTheColumn) {
  grid_->SetOptions(grid_->Options() + goColMoving);
  grid_->SetColWidths(1, 80);
  hl::Drag(grid_->Handle(), 100, 10, 240, 10);
  Pump();
  ASSERT_EQ(grid_->Moves.size(), 1u);
  EXPECT_EQ(grid_->Moves[0], (std::pair<Integer, Integer>{1, 3}));
  EXPECT_EQ(grid_->ColWidths(3), 80);
  EXPECT_EQ(grid_->ColWidths(1), 64);
}

TEST_F(GridInput, DraggingARowHeaderMovesTheRow) {
  std::vector<std::pair<Integer, Integer>> moved;
  grid_->OnRowMoved = [&](TObject*, Integer from, Integer to) { moved.emplace_back(from, to); };
  grid_->SetRowHeights(1, 30);
  // Without the option nothing moves.
  hl::Drag(grid_->Handle(), 20, 35, 20, 85);
  Pump();
  EXPECT_TRUE(moved.empty());
  grid_->SetOptions(grid_->Options() + goRowMoving);
  hl::AdvanceTime(1000);
  hl::Drag(grid_->Handle(), 20, 35, 20, 85);
  Pump();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], (std::pair<Integer, Integer>{1, 3}));
  EXPECT_EQ(grid_->RowHeights(3), 30);
  EXPECT_EQ(grid_->RowHeights(1), 24);
}

TEST_F(GridInput, ScrollBarMessagesAndThumbTracking) {
  grid_->SetScrollBars(ssBoth);
  Pump();
  auto vscroll = [&](int code, int pos) {
    grid_->Perform(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
  };
  vscroll(SB_LINEDOWN, 0);
  EXPECT_EQ(grid_->TopRow(), 2);
  vscroll(SB_THUMBTRACK, 10);
  EXPECT_EQ(grid_->TopRow(), 2);  // tracking only with its option
  vscroll(SB_THUMBPOSITION, 10);
  EXPECT_EQ(grid_->TopRow(), 11);
  grid_->SetOptions(grid_->Options() + goThumbTracking);
  vscroll(SB_THUMBTRACK, 4);
  EXPECT_EQ(grid_->TopRow(), 5);
  vscroll(SB_BOTTOM, 0);
  EXPECT_EQ(grid_->TopRow(), grid_->MaxTopRow());
  grid_->Perform(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(grid_->LeftCol(), 2);
  EXPECT_EQ(GetScrollPos(grid_->Handle(), SB_HORZ), 1);
  EXPECT_EQ(GetScrollPos(grid_->Handle(), SB_VERT), grid_->TopRow() - 1);
  // The current cell stays where it was.
  EXPECT_EQ(grid_->Row(), 1);
}

TEST_F(GridInput, TypingOpensTheEditorAndEnterWritesItsText) {
  grid_->SetOptions(grid_->Options() + goEditing);
  hl::TypeText("x");
  Pump();
  ASSERT_TRUE(grid_->EditorMode());
  ASSERT_NE(grid_->InplaceEditor(), nullptr);
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "x");  // the typed key replaced the cell's text
  EXPECT_EQ(grid_->InplaceEditor()->BoundsRect(), grid_->CellRect(1, 1));
  hl::TypeText("yz");
  Pump();
  Key(VK_RETURN);
  EXPECT_FALSE(grid_->EditorMode());
  ASSERT_FALSE(grid_->EditsWritten.empty());
  EXPECT_EQ(grid_->EditsWritten.back(), "1,1=xyz");
  // F2 shows the cell's own text; the editor made once is used again.
  Key(VK_DOWN);
  Key(VK_F2);
  EXPECT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "c1r2");
  EXPECT_EQ(grid_->EditorsCreated, 1);
  Key(VK_DOWN);
  EXPECT_FALSE(grid_->EditorMode());
  EXPECT_EQ(grid_->Row(), 3);
}

}  // namespace
}  // namespace gridtest
