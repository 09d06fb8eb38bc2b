// TCustomDBGrid / TDBGrid over a real table: layout and options, columns, painting, navigation,
// editing, appending, multiple selection and the update lock.

#include <algorithm>

#include "tests/platform/grids/DBGridTestSupport.h"

namespace gridtest {
namespace {

class DBGridOverFish : public DBGridTest {
 protected:
  void SetUp() override {
    DBGridTest::SetUp();
    ShowGrid(CreateFish(50));
  }
};

TEST_F(DBGridOverFish, LayoutFollowsTheFieldsAndTheWindow) {
  EXPECT_EQ(grid_->Columns()->State(), csDefault);
  ASSERT_EQ(grid_->Columns()->Count(), 4);
  EXPECT_EQ(grid_->Columns()->Items(1)->FieldName(), "Name");
  EXPECT_NE(dynamic_cast<TPassthroughColumn*>(grid_->Columns()->Items(0)), nullptr);
  EXPECT_EQ(grid_->ColCount(), 5);
  EXPECT_EQ(grid_->FixedCols(), 1);
  EXPECT_EQ(grid_->FixedRows(), 1);
  EXPECT_EQ(grid_->ColWidths(0), TCustomDBGrid::IndicatorWidth);
  // The link buffers exactly the rows shown in full.
  Integer rows = grid_->VisibleRowCount();
  EXPECT_GT(rows, 3);
  EXPECT_EQ(grid_->DataLink()->BufferCount(), rows);
  EXPECT_EQ(grid_->RowCount(), rows + 1);
  EXPECT_EQ(grid_->Row(), 1);
  EXPECT_EQ(grid_->Col(), 1);
  // Geometry as the base computes it.
  TRect cell = grid_->CellRect(2, 2);
  EXPECT_EQ(grid_->MouseCoord(cell.left + 1, cell.top + 1), (TGridCoord{2, 2}));
  Integer width = 0;
  for (Integer c = 0; c < grid_->ColCount(); ++c) width += grid_->ColWidths(c) + 1;
  EXPECT_EQ(grid_->GridWidth(), std::min(width, grid_->ClientWidth()));
  EXPECT_EQ(grid_->GridHeight(), std::min(grid_->RowHeights(0) + 1 + rows * (grid_->DefaultRowHeight() + 1),
                                          grid_->ClientHeight()));
  // A taller grid buffers more records.
  grid_->SetHeight(grid_->Height() + 3 * (grid_->DefaultRowHeight() + 1));
  Pump();
  EXPECT_EQ(grid_->DataLink()->BufferCount(), rows + 3);
  EXPECT_EQ(grid_->VisibleRowCount(), rows + 3);
}

TEST_F(DBGridOverFish, ClosingReopeningAndLosingTheSource) {
  table_->Close();
  Pump();
  EXPECT_EQ(grid_->Columns()->Count(), 0);
  EXPECT_EQ(grid_->ColCount(), 2);  // the indicator and an empty column
  EXPECT_EQ(grid_->RowCount(), 2);
  table_->Open();
  Pump();
  EXPECT_EQ(grid_->Columns()->Count(), 4);
  EXPECT_EQ(grid_->Columns()->Items(1)->Field(), table_->FieldByName("Name"));
  Repaint();
  EXPECT_FALSE(grid_->Cells.empty());
  // Detaching and attaching again rebuilds the default columns with default widths.
  grid_->Columns()->Items(1)->SetWidth(33);
  grid_->SetDataSource(nullptr);
  grid_->SetDataSource(source_);
  EXPECT_NE(grid_->Columns()->Items(1)->Width(), 33);
  // The data source freed under the grid leaves it empty and working.
  delete source_;
  source_ = nullptr;
  Repaint();
  EXPECT_EQ(grid_->DataSource(), nullptr);
  EXPECT_TRUE(grid_->Cells.empty());
  Key(VK_DOWN);
}

TEST_F(DBGridOverFish, OptionsDeriveTheBaseOptionsAfresh) {
  struct Case {
    TDBGridOptions options;
    TGridOptions base;
  } cases[] = {
      {{}, {}},
      {{dgColLines}, {goFixedVertLine, goVertLine}},
      {{dgRowLines}, {goFixedHorzLine, goHorzLine}},
      {{dgColumnResize}, {goColSizing, goColMoving}},
      {{dgTabs}, {goTabs}},
      {{dgEditing}, {goEditing}},
      {{dgAlwaysShowEditor}, {goAlwaysShowEditor}},
      {{dgRowSelect}, {goRowSelect}},
      {{dgTitles, dgIndicator, dgConfirmDelete, dgCancelOnExit, dgAlwaysShowSelection, dgMultiSelect}, {}},
  };
  for (const Case& c : cases) {
    // Bits 5, 6, 8 and 14 come from no data grid option: every change clears them.
    grid_->SetBaseOptions(grid_->BaseOptions() +
                          TGridOptions{goDrawFocusSelected, goRowSizing, goRowMoving, goThumbTracking});
    grid_->SetOptions(c.options + dgIndicator);
    grid_->SetOptions(c.options);
    EXPECT_EQ(grid_->BaseOptions().Bits(), c.base.Bits()) << c.options.Bits();
  }
  // The default set.
  grid_->SetOptions(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                                   dgTabs, dgConfirmDelete, dgCancelOnExit});
  EXPECT_EQ(grid_->BaseOptions().Bits(), 0x0E8Fu);
}

TEST_F(DBGridOverFish, TitlesAndIndicatorShiftTheCoordinates) {
  grid_->SetOptions(grid_->Options() - dgTitles - dgIndicator);
  Pump();
  EXPECT_EQ(grid_->ColCount(), 4);
  EXPECT_EQ(grid_->FixedCols(), 0);
  EXPECT_EQ(grid_->FixedRows(), 0);
  EXPECT_EQ(grid_->Row(), 0);
  EXPECT_EQ(grid_->RowCount(), grid_->DataLink()->BufferCount());
  Repaint();
  auto first = std::find_if(grid_->Cells.begin(), grid_->Cells.end(),
                            [](const TTestDBGrid::Cell& c) { return c.ActiveRecord == 0 && c.DataCol == 0; });
  ASSERT_NE(first, grid_->Cells.end());
  EXPECT_EQ(first->Rect, grid_->CellRect(0, 0));
}

TEST_F(DBGridOverFish, ColumnsTitlesAndFieldVisibility) {
  TField* name = table_->FieldByName("Name");
  name->SetDisplayLabel("Fish name");
  EXPECT_EQ(grid_->Columns()->Items(1)->Title()->Caption(), "Fish name");
  EXPECT_EQ(grid_->Columns()->Items(1)->Title()->Color(), grid_->FixedColor());
  EXPECT_EQ(grid_->Columns()->Items(1)->Alignment(), taLeftJustify);
  EXPECT_EQ(grid_->Columns()->Items(2)->Alignment(), taRightJustify);  // a number
  table_->FieldByName("Length")->SetVisible(false);
  Pump();
  ASSERT_EQ(grid_->Columns()->Count(), 3);
  EXPECT_EQ(grid_->Columns()->Items(2)->FieldName(), "Count");
  table_->FieldByName("Length")->SetVisible(true);
  Pump();
  EXPECT_EQ(grid_->Columns()->Count(), 4);
  // Default width: from the field's DisplayWidth and the font.
  TColumn* column = grid_->Columns()->Items(1);
  Integer defaultWidth = column->Width();
  EXPECT_EQ(grid_->ColWidths(2), defaultWidth);
  EXPECT_GT(defaultWidth, 20 * 4);

  // Persistent columns replace the default ones; RestoreDefaults drops what was assigned.
  grid_->Columns()->Clear();
  TColumn* persistent = grid_->Columns()->Add();
  persistent->SetFieldName("Count");
  persistent->SetWidth(40);
  persistent->SetColor(clYellow);
  persistent->Title()->SetCaption("How many");
  EXPECT_EQ(grid_->Columns()->State(), csCustomized);
  EXPECT_EQ(grid_->ColCount(), 2);
  EXPECT_EQ(grid_->ColWidths(1), 40);
  EXPECT_EQ(persistent->Title()->Caption(), "How many");
  persistent->RestoreDefaults();
  EXPECT_EQ(persistent->Title()->Caption(), "Count");
  EXPECT_EQ(persistent->Color(), grid_->Color());
  EXPECT_NE(grid_->ColWidths(1), 40);
  grid_->Columns()->RebuildColumns();
  EXPECT_EQ(grid_->Columns()->Count(), 4);
  EXPECT_EQ(grid_->Columns()->State(), csCustomized);
  grid_->Columns()->SetState(csDefault);
  EXPECT_EQ(grid_->Columns()->State(), csDefault);
  EXPECT_EQ(grid_->Columns()->Count(), 4);
}

TEST_F(DBGridOverFish, HiddenColumnsArePassedOver) {
  grid_->Columns()->RebuildColumns();
  grid_->Columns()->Items(1)->SetVisible(false);
  EXPECT_EQ(grid_->ColWidths(2), 0);
  EXPECT_FALSE(grid_->TabStops(2));
  EXPECT_FALSE(grid_->TabStops(0));
  Key(VK_RIGHT);
  EXPECT_EQ(grid_->SelectedIndex(), 2);
  Key(VK_LEFT);
  EXPECT_EQ(grid_->SelectedIndex(), 0);
  Key(VK_TAB);
  EXPECT_EQ(grid_->SelectedIndex(), 2);
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(grid_->SelectedIndex(), 0);
}

// Painting -----------------------------------------------------------------------------------------

TEST_F(DBGridOverFish, EachRowIsPaintedWithItsOwnRecordActive) {
  Key(VK_NEXT);  // the window now starts past the first record
  Repaint();
  ASSERT_FALSE(grid_->Cells.empty());
  Integer first = 0;
  for (const auto& cell : grid_->Cells) {
    if (cell.ActiveRecord == 0 && cell.DataCol == 0) first = StrToInt(cell.Name.substr(5));
  }
  ASSERT_GT(first, 0);
  for (const auto& cell : grid_->Cells)
    EXPECT_EQ(cell.Name, "Fish " + IntToStr(first + cell.ActiveRecord)) << cell.ActiveRecord;
  // After painting the fields read the current record again.
  EXPECT_EQ(table_->FieldByName("Name")->AsString(), "Fish " + IntToStr(table_->RecNo()));
}

TEST_F(DBGridOverFish, HighlightAndFontAreSetBeforeDrawColumnCell) {
  TColumn* count = grid_->Columns()->Items(3);
  count->SetColor(clYellow);
  count->Font()->SetStyle(TFontStyles{fsBold});
  Repaint();
  auto at = [&](Integer dataCol, Integer record) -> const TTestDBGrid::Cell* {
    for (const auto& cell : grid_->Cells)
      if (cell.DataCol == dataCol && cell.ActiveRecord == record) return &cell;
    return nullptr;
  };
  const auto* current = at(0, 0);
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->State.Contains(gdSelected));
  EXPECT_TRUE(current->State.Contains(gdFocused));
  EXPECT_EQ(current->Brush, clHighlight);
  EXPECT_EQ(current->FontColor, clHighlightText);
  const auto* plain = at(1, 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Brush, grid_->Color());
  EXPECT_EQ(plain->FontColor, grid_->Font()->Color());
  const auto* yellow = at(3, 2);
  ASSERT_NE(yellow, nullptr);
  EXPECT_EQ(yellow->Brush, clYellow);
  EXPECT_EQ(yellow->FontStyle, TFontStyles{fsBold});

  // Without the focus the selected cell is painted plain, unless dgAlwaysShowSelection.
  auto* other = new TTestGrid(form_);
  other->SetParent(form_);
  other->SetBounds(0, 210, 50, 30);
  other->SetFocus();
  Repaint();
  ASSERT_NE(at(0, 0), nullptr);
  EXPECT_EQ(at(0, 0)->Brush, grid_->Color());
  EXPECT_FALSE(at(0, 0)->State.Contains(gdFocused));
  grid_->SetOptions(grid_->Options() + dgAlwaysShowSelection);
  Repaint();
  EXPECT_EQ(at(0, 0)->Brush, clHighlight);

  // A data cell of a fixed (locked) column comes with the fixed state and the title's look.
  grid_->Columns()->Items(0)->Title()->SetColor(clAqua);
  grid_->SetFixedCols(2);
  Repaint();
  ASSERT_NE(at(0, 1), nullptr);
  EXPECT_TRUE(at(0, 1)->State.Contains(gdFixed));
  EXPECT_EQ(at(0, 1)->Brush, clAqua);
}

static bool IsDark(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

TEST_F(DBGridOverFish, DefaultDrawingWritesTheFieldTextAndTheIndicator) {
  grid_->SetFixedColor(clSilver);
  Repaint();
  TRect name = grid_->CellRect(2, 2);  // "Fish 2", left-aligned, black on white
  bool inked = false;
  for (int x = name.left + 2; x < name.left + 30 && !inked; ++x)
    for (int y = name.top + 2; y < name.bottom - 2 && !inked; ++y)
      inked = IsDark(Pixel(grid_, x, y));  // antialiased text: dark, not always black
  EXPECT_TRUE(inked);
  // The current record's indicator: a black triangle in the indicator cell.
  TRect indicator = grid_->CellRect(0, 1);
  EXPECT_EQ(Pixel(grid_, (indicator.left + indicator.right) / 2 - 1, (indicator.top + indicator.bottom) / 2),
            0x000000u);
  EXPECT_EQ(Pixel(grid_, (indicator.left + indicator.right) / 2, grid_->CellRect(0, 3).top + 3), Rgb(clSilver));
}

// Navigation and scrolling ----------------------------------------------------------------------------

TEST_F(DBGridOverFish, KeysMoveTheDatasetAndTheRowFollows) {
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(table_->RecNo(), 3);
  EXPECT_EQ(grid_->Row(), 3);
  Key(VK_NEXT);
  EXPECT_EQ(table_->RecNo(), 3 + grid_->VisibleRowCount());
  Key(VK_END, {VK_CONTROL});
  EXPECT_EQ(table_->RecNo(), 50);
  EXPECT_EQ(grid_->Row(), grid_->RowCount() - 1);
  EXPECT_EQ(GetScrollPos(grid_->Handle(), SB_VERT), 4);
  Key(VK_UP);
  EXPECT_EQ(GetScrollPos(grid_->Handle(), SB_VERT), 2);
  Key(VK_HOME, {VK_CONTROL});
  EXPECT_EQ(table_->RecNo(), 1);
  EXPECT_EQ(grid_->Row(), 1);
  EXPECT_EQ(GetScrollPos(grid_->Handle(), SB_VERT), 0);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(grid_->SelectedIndex(), 2);
  EXPECT_EQ(grid_->SelectedField()->FieldName(), "Length");
  Key(VK_HOME);
  EXPECT_EQ(grid_->SelectedIndex(), 0);
  Key(VK_END);
  EXPECT_EQ(grid_->SelectedIndex(), 3);
  // Tab on the last column goes on to the next record's first column.
  Key(VK_TAB);
  EXPECT_EQ(grid_->SelectedIndex(), 0);
  EXPECT_EQ(table_->RecNo(), 2);
  EXPECT_GT(grid_->ColEnters, 0);
}

TEST_F(DBGridOverFish, ScrollBarAndThumb) {
  auto vscroll = [&](int code, int pos) { grid_->Perform(WM_VSCROLL, MAKEWPARAM(code, pos), 0); };
  vscroll(SB_THUMBPOSITION, 4);
  EXPECT_EQ(table_->RecNo(), 50);
  vscroll(SB_THUMBPOSITION, 0);
  EXPECT_EQ(table_->RecNo(), 1);
  vscroll(SB_PAGEDOWN, 0);
  EXPECT_EQ(table_->RecNo(), 1 + grid_->VisibleRowCount());
  vscroll(SB_THUMBTRACK, 4);  // followed only with thumb tracking
  EXPECT_EQ(table_->RecNo(), 1 + grid_->VisibleRowCount());
  grid_->SetBaseOptions(grid_->BaseOptions() + goThumbTracking);
  vscroll(SB_THUMBTRACK, 4);
  EXPECT_EQ(table_->RecNo(), 50);
  // The real thumb, dragged with the mouse from the top of the bar to its bottom.
  vscroll(SB_TOP, 0);
  Pump();
  int bar = grid_->ClientWidth() + os::ScrollBarSize() / 2;
  int arrow = os::ScrollBarSize();
  hl::Drag(grid_->Handle(), bar, arrow + 3, bar, grid_->ClientHeight() + 10, 6);
  Pump();
  EXPECT_EQ(table_->RecNo(), 50);
}

TEST_F(DBGridOverFish, ClicksMoveTheRecordAndTheColumn) {
  TRect cell = grid_->CellRect(3, 4);
  hl::Click(grid_->Handle(), cell.left + 3, cell.top + 3);
  Pump();
  EXPECT_EQ(table_->RecNo(), 4);
  EXPECT_EQ(grid_->SelectedIndex(), 2);
  EXPECT_EQ(grid_->CellClicks, 1);
  TRect title = grid_->CellRect(2, 0);
  hl::Click(grid_->Handle(), title.left + 10, title.top + 3);
  Pump();
  EXPECT_EQ(grid_->TitleClicks, 1);
  EXPECT_EQ(table_->RecNo(), 4);
}

TEST_F(DBGridOverFish, DraggingAColumnBorderSetsTheColumnWidth) {
  Integer before = grid_->ColWidths(1);
  TRect title = grid_->CellRect(1, 0);
  hl::Drag(grid_->Handle(), title.right, title.top + 5, title.right + 30, title.top + 5);
  Pump();
  EXPECT_EQ(grid_->ColWidths(1), before + 30);
  EXPECT_EQ(grid_->Columns()->Items(0)->Width(), before + 30);
  // The width survives a new layout.
  grid_->SetOptions(grid_->Options() - dgIndicator);
  grid_->SetOptions(grid_->Options() + dgIndicator);
  EXPECT_EQ(grid_->ColWidths(1), before + 30);
  EXPECT_EQ(grid_->TitleClicks, 0);
}

TEST_F(DBGridOverFish, AColumnWidthPastAWindowsSideIsCutAndPaints) {
  grid_->Columns()->Items(0)->SetWidth(2147483647);
  EXPECT_EQ(grid_->Columns()->Items(0)->Width(), 32767);
  EXPECT_EQ(grid_->ColWidths(1), 32767);
  const TRect first = grid_->CellRect(1, 1);
  EXPECT_EQ(first.right - first.left, 32767);
  grid_->Invalidate();
  Pump();
  grid_->Columns()->Items(0)->SetWidth(-5);
  EXPECT_EQ(grid_->Columns()->Items(0)->Width(), 0);
}

TEST_F(DBGridOverFish, DraggingATitleMovesTheColumnAndItsField) {
  std::vector<std::pair<Integer, Integer>> moved;
  grid_->OnColumnMoved = [&](TObject*, Integer from, Integer to) { moved.emplace_back(from, to); };
  TRect from = grid_->CellRect(2, 0), to = grid_->CellRect(4, 0);
  hl::Drag(grid_->Handle(), from.left + 10, from.top + 5, to.left + 10, to.top + 5);
  Pump();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], (std::pair<Integer, Integer>{1, 3}));
  // Default columns follow the fields, so the field moved too and stays moved.
  EXPECT_EQ(grid_->Columns()->Items(3)->FieldName(), "Name");
  EXPECT_EQ(table_->Fields(3)->FieldName(), "Name");
  EXPECT_EQ(grid_->Columns()->State(), csDefault);
  EXPECT_EQ(grid_->TitleClicks, 0);
}

// Editing ------------------------------------------------------------------------------------------------

TEST_F(DBGridOverFish, TypingEditsTheCellAndMovingPostsIt) {
  Key(VK_RIGHT);  // the Name column
  hl::TypeText("Zander");
  Pump();
  ASSERT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "Zander");
  EXPECT_EQ(table_->State(), dsEdit);
  Key(VK_RETURN);
  EXPECT_EQ(table_->FieldByName("Name")->AsString(), "Zander");
  EXPECT_EQ(Query("SELECT Name FROM Fish WHERE ID = 1"), "Fish 1");
  Key(VK_DOWN);
  EXPECT_EQ(table_->State(), dsBrowse);
  EXPECT_EQ(Query("SELECT Name FROM Fish WHERE ID = 1"), "Zander");
  // Esc throws an edit away.
  hl::TypeText("Gar");
  Pump();
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_EQ(table_->State(), dsBrowse);
  EXPECT_EQ(table_->FieldByName("Name")->AsString(), "Fish 2");
  // A number column takes digits only.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  hl::TypeText("7x");
  Pump();
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "7");
}

TEST_F(DBGridOverFish, AlwaysShowEditorKeepsTheEditorOverTheCurrentCell) {
  Key(VK_RIGHT);
  grid_->SetOptions(grid_->Options() + dgAlwaysShowEditor);
  Pump();
  ASSERT_TRUE(grid_->EditorMode());
  ASSERT_NE(grid_->InplaceEditor(), nullptr);
  EXPECT_TRUE(grid_->InplaceEditor()->Focused());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "Fish 1");
  Key(VK_DOWN);
  EXPECT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "Fish 2");
  EXPECT_EQ(grid_->InplaceEditor()->BoundsRect(), grid_->CellRect(2, 2));
  hl::TypeText("Tench");
  Pump();
  Key(VK_ESCAPE);
  EXPECT_TRUE(grid_->EditorMode());
  EXPECT_EQ(grid_->InplaceEditor()->Text(), "Fish 2");
}

TEST_F(DBGridOverFish, TheEditPermissionTest) {
  EXPECT_FALSE(grid_->CanEditModify());  // the engine numbers the ID
  grid_->SetSelectedIndex(1);
  EXPECT_TRUE(grid_->CanEditModify());
  EXPECT_EQ(table_->State(), dsEdit);
  table_->Cancel();
  grid_->Columns()->Items(1)->SetReadOnly(true);
  EXPECT_FALSE(grid_->CanEditModify());
  grid_->Columns()->Items(1)->SetReadOnly(false);
  grid_->SetReadOnly(true);
  EXPECT_FALSE(grid_->CanEditModify());
  grid_->SetReadOnly(false);
  grid_->DataLink()->SetReadOnly(true);
  EXPECT_FALSE(grid_->CanEditModify());
  grid_->DataLink()->SetReadOnly(false);
  table_->FieldByName("Name")->SetReadOnly(true);
  EXPECT_FALSE(grid_->CanEditModify());
  EXPECT_EQ(table_->State(), dsBrowse);
}

TEST_F(DBGridOverFish, DownOnTheLastRecordAppendsAndMovingBackCancels) {
  Key(VK_END, {VK_CONTROL});
  Key(VK_DOWN);
  EXPECT_EQ(table_->State(), dsInsert);
  EXPECT_EQ(grid_->Row(), grid_->RowCount() - 1);
  // Down again on the untouched new record appends no second one.
  Key(VK_DOWN);
  EXPECT_EQ(table_->State(), dsInsert);
  Key(VK_UP);
  EXPECT_EQ(table_->State(), dsBrowse);
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "50");
  EXPECT_EQ(table_->RecNo(), 50);
  // A new record with a value is posted by the move.
  Key(VK_DOWN);
  Key(VK_RIGHT);
  hl::TypeText("Eel");
  Pump();
  Key(VK_UP);
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "51");
  EXPECT_EQ(Query("SELECT Name FROM Fish WHERE ID = 51"), "Eel");
  // Without dgEditing nothing is appended.
  grid_->SetOptions(grid_->Options() - dgEditing);
  Key(VK_END, {VK_CONTROL});
  Key(VK_DOWN);
  EXPECT_EQ(table_->State(), dsBrowse);
}

TEST_F(DBGridOverFish, LeavingTheGridCancelsAnUntouchedInsert) {
  auto* other = new TTestGrid(form_);
  other->SetParent(form_);
  other->SetBounds(0, 210, 50, 30);
  Key(VK_INSERT);
  EXPECT_EQ(table_->State(), dsInsert);
  other->SetFocus();
  Pump();
  EXPECT_EQ(table_->State(), dsBrowse);
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "50");
}

TEST_F(DBGridOverFish, CtrlDeleteAsksFirst) {
  Key(VK_DOWN);
  String asked;
  Application->QueueTestStep([&] {
    auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
    ASSERT_NE(box, nullptr);
    asked = box->Message();
    box->SetModalResult(mrCancel);
  });
  Key(VK_DELETE, {VK_CONTROL});
  EXPECT_EQ(asked, "Delete record?");
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "50");
  Application->QueueTestStep([&] { Screen->ActiveForm()->SetModalResult(mrOk); });
  Key(VK_DELETE, {VK_CONTROL});
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "49");
  EXPECT_EQ(Query("SELECT count(*) FROM Fish WHERE ID = 2"), "0");
}

// Multiple selection and the update lock ---------------------------------------------------------------

TEST_F(DBGridOverFish, MultipleSelection) {
  grid_->SetOptions(grid_->Options() + dgMultiSelect);
  TRect row2 = grid_->CellRect(1, 2), row4 = grid_->CellRect(1, 4);
  hl::Click(grid_->Handle(), row2.left + 3, row2.top + 3);
  Pump();
  hl::PressKey(VK_CONTROL);
  hl::Click(grid_->Handle(), row4.left + 3, row4.top + 3);
  hl::ReleaseKey(VK_CONTROL);
  Pump();
  EXPECT_EQ(grid_->SelectedRows()->Count(), 2);
  EXPECT_TRUE(grid_->SelectedRows()->CurrentRowSelected());
  Key(VK_DOWN, {VK_SHIFT});
  Key(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(grid_->SelectedRows()->Count(), 4);  // rows 2, 4, 5, 6
  // Ctrl+click on a selected row takes it out.
  hl::AdvanceTime(1000);
  hl::PressKey(VK_CONTROL);
  hl::Click(grid_->Handle(), row4.left + 3, row4.top + 3);
  hl::ReleaseKey(VK_CONTROL);
  Pump();
  EXPECT_EQ(grid_->SelectedRows()->Count(), 3);
  EXPECT_FALSE(grid_->SelectedRows()->CurrentRowSelected());
  grid_->SetOptions(grid_->Options() - dgMultiSelect);
  EXPECT_EQ(grid_->SelectedRows()->Count(), 0);
}

// The grid asks the dataset for the bookmark of each painted row while that row is the active
// record, so only the selected rows are painted highlighted.
TEST_F(DBGridOverFish, SelectedRowsArePaintedHighlighted) {
  grid_->SetOptions(grid_->Options() + dgMultiSelect);
  for (Integer row : {2, 4}) {
    TRect cell = grid_->CellRect(1, row);
    hl::AdvanceTime(1000);
    hl::PressKey(VK_CONTROL);
    hl::Click(grid_->Handle(), cell.left + 3, cell.top + 3);
    hl::ReleaseKey(VK_CONTROL);
    Pump();
  }
  Repaint();
  for (const auto& cell : grid_->Cells) {
    bool selected = cell.Name == "Fish 2" || cell.Name == "Fish 4";
    EXPECT_EQ(cell.Brush == clHighlight, selected || cell.State.Contains(gdSelected)) << cell.Name;
  }
}

TEST_F(DBGridOverFish, TheUpdateLockHoldsNotificationsBack) {
  grid_->BeginUpdate();
  grid_->BeginUpdate();
  table_->MoveBy(3);
  EXPECT_EQ(grid_->Row(), 1);
  grid_->EndUpdate();
  EXPECT_EQ(grid_->Row(), 1);
  grid_->EndUpdate();
  EXPECT_EQ(grid_->Row(), 4);
  EXPECT_EQ(grid_->UpdateLock(), 0);
}

}  // namespace
}  // namespace gridtest
