// TCustomDBGrid / TDBGrid over a real table: layout and options, columns, painting, navigation,
// editing, appending, multiple selection and the update lock.

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/controls/Dialogs.h"
#include "tests/platform/grids/DBGridTestSupport.h"
#include "tests/support/StatementTrace.h"

namespace gridtest {
namespace {

// Exercises a data grid over real tables of numbered fish and checks that grid, columns, data link
// and dataset stay in step. Each fixture builds a table and shows the grid. The tests act through
// keys, mouse, scroll messages or setters, pump the queue so that pending work takes effect, and
// compare both sides, such as RecNo with Row or the recorded Cells with the records. SQL queries
// tell a posted change from one still in the edit buffer. Other fixtures use 1500 records, to see
// when they are counted, and a dataset without record numbers.
class DBGridOverFish : public DBGridTest {
 protected:
  void SetUp() override {
    DBGridTest::SetUp();
    ShowGrid(CreateFish(50));
  }
};

TEST_F(DBGridOverFish, LayoutFollowsTheFieldsAndTheWindow) {
  EXPECT_EQ(FGrid->Columns()->State(), csDefault);
  ASSERT_EQ(FGrid->Columns()->Count(), 4);
  EXPECT_EQ(FGrid->Columns()->Items(1)->FieldName(), "Name");
  EXPECT_NE(dynamic_cast<TPassthroughColumn*>(FGrid->Columns()->Items(0)), nullptr);
  // Four data columns and the indicator. Grid columns therefore run one ahead of the indexes in
  // Columns, and grid rows one ahead of the buffered records because of the titles.
  EXPECT_EQ(FGrid->ColCount(), 5);
  EXPECT_EQ(FGrid->FixedCols(), 1);
  EXPECT_EQ(FGrid->FixedRows(), 1);
  EXPECT_EQ(FGrid->ColWidths(0), TCustomDBGrid::IndicatorWidth);
  // The link buffers exactly the rows shown in full.
  Integer rows = FGrid->VisibleRowCount();
  EXPECT_GT(rows, 3);
  EXPECT_EQ(FGrid->DataLink()->BufferCount(), rows);
  EXPECT_EQ(FGrid->RowCount(), rows + 1);
  EXPECT_EQ(FGrid->Row(), 1);
  EXPECT_EQ(FGrid->Col(), 1);
  // Geometry as the base computes it.
  TRect cell = FGrid->CellRect(2, 2);
  // CellRect and MouseCoord have to be inverses: a point one pixel inside cell 2,2 leads back to
  // 2,2.
  EXPECT_EQ(FGrid->MouseCoord(cell.left + 1, cell.top + 1), (TGridCoord{2, 2}));
  Integer width = 0;
  // Each column takes its width and one pixel of line. The grid's extent is that sum, cut at the
  // client area when the columns don't all fit; the height works the same way with the title row
  // and the data rows.
  for (Integer c = 0; c < FGrid->ColCount(); ++c) width += FGrid->ColWidths(c) + 1;
  EXPECT_EQ(FGrid->GridWidth(), std::min(width, FGrid->ClientWidth()));
  EXPECT_EQ(FGrid->GridHeight(), std::min(FGrid->RowHeights(0) + 1 + rows * (FGrid->DefaultRowHeight() + 1),
                                          FGrid->ClientHeight()));
  // A taller grid buffers more records.
  FGrid->SetHeight(FGrid->Height() + 3 * (FGrid->DefaultRowHeight() + 1));
  Pump();
  // The height grew by exactly three rows with their lines, so whatever part of a row was left
  // over before is still left over, and the count rises by 3.
  EXPECT_EQ(FGrid->DataLink()->BufferCount(), rows + 3);
  EXPECT_EQ(FGrid->VisibleRowCount(), rows + 3);
}

TEST_F(DBGridOverFish, ClosingReopeningAndLosingTheSource) {
  FTable->Close();
  Pump();
  // Default columns come from the open dataset's fields, so closing removes them all. The grid
  // still keeps one cell beyond the fixed column and row, hence 2 by 2.
  EXPECT_EQ(FGrid->Columns()->Count(), 0);
  EXPECT_EQ(FGrid->ColCount(), 2);  // the indicator and an empty column
  EXPECT_EQ(FGrid->RowCount(), 2);
  FTable->Open();
  Pump();
  EXPECT_EQ(FGrid->Columns()->Count(), 4);
  // The rebuilt column has to point at the field the reopened table has now, not at one from
  // before the close.
  EXPECT_EQ(FGrid->Columns()->Items(1)->Field(), FTable->FieldByName("Name"));
  Repaint();
  EXPECT_FALSE(FGrid->Cells.empty());
  // Detaching and attaching again rebuilds the default columns with default widths.
  FGrid->Columns()->Items(1)->SetWidth(33);
  FGrid->SetDataSource(nullptr);
  FGrid->SetDataSource(FSource);
  EXPECT_NE(FGrid->Columns()->Items(1)->Width(), 33);
  // The data source freed under the grid leaves it empty and working.
  delete FSource;
  // The inherited pointer is cleared so that nothing later uses the freed object.
  FSource = nullptr;
  Repaint();
  EXPECT_EQ(FGrid->DataSource(), nullptr);
  EXPECT_TRUE(FGrid->Cells.empty());
  // With no source there is nothing to move; the key only has to pass without failing.
  Key(VK_DOWN);
}

TEST_F(DBGridOverFish, OptionsDeriveTheBaseOptionsAfresh) {
  // Pairs a set of data grid options with the base grid options it must produce. The last case
  // gathers the options that produce none.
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
    FGrid->SetBaseOptions(FGrid->BaseOptions() +
                          TGridOptions{goDrawFocusSelected, goRowSizing, goRowMoving, goThumbTracking});
    // Passing through the set with dgIndicator guarantees a real change for the cases that lack
    // it. The last case has it already and changes from the dgRowSelect set before it.
    FGrid->SetOptions(c.options + dgIndicator);
    FGrid->SetOptions(c.options);
    EXPECT_EQ(FGrid->BaseOptions().Bits(), c.base.Bits()) << c.options.Bits();
  }
  // The default set.
  FGrid->SetOptions(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                                   dgTabs, dgConfirmDelete, dgCancelOnExit});
  // This is the union of the table's rows for dgColLines, dgRowLines, dgColumnResize, dgTabs and
  // dgEditing: 2 + 2 + 2 + 1 + 1, eight bits. The other four options in the default set add none.
  EXPECT_EQ(FGrid->BaseOptions().Bits(), 0x0E8Fu);
}

TEST_F(DBGridOverFish, TitlesAndIndicatorShiftTheCoordinates) {
  FGrid->SetOptions(FGrid->Options() - dgTitles - dgIndicator);
  Pump();
  EXPECT_EQ(FGrid->ColCount(), 4);
  EXPECT_EQ(FGrid->FixedCols(), 0);
  EXPECT_EQ(FGrid->FixedRows(), 0);
  // With no title row, the first record is in grid row 0 and RowCount has no extra row over the
  // buffer.
  EXPECT_EQ(FGrid->Row(), 0);
  EXPECT_EQ(FGrid->RowCount(), FGrid->DataLink()->BufferCount());
  Repaint();
  // The cell is looked up by record and column, so the test doesn't depend on the painting order.
  auto first = std::find_if(FGrid->Cells.begin(), FGrid->Cells.end(),
                            [](const TTestDBGrid::Cell& c) { return c.ActiveRecord == 0 && c.DataCol == 0; });
  ASSERT_NE(first, FGrid->Cells.end());
  EXPECT_EQ(first->Rect, FGrid->CellRect(0, 0));
}

// A column's default width is the field's width in characters times a digit's width: for
// any width a field may have, it stays within what a column holds, computed without overflow.
TEST_F(DBGridOverFish, DefaultWidthsOfWideFieldsStayWithinAColumnsRange) {
  TField* name = FTable->FieldByName("Name");
  TColumn* column = FGrid->Columns()->Items(1);
  // The largest value leaves the 32-bit range as soon as it is multiplied by a digit width of 2,
  // so the limit has to be applied without forming that product in an Integer.
  const Integer digitWidths[] = {dsMaxDisplayWidth, 1 << 24, 2147483647};
  for (Integer displayWidth : digitWidths) {
    name->SetDisplayWidth(displayWidth);
    EXPECT_EQ(column->Width(), os::kMaxWindowExtent) << displayWidth;
  }
  // After the extremes an ordinary width must follow the field again: three characters take more
  // than 4 pixels each and stay far below the limit.
  name->SetDisplayWidth(3);
  EXPECT_GT(column->Width(), 3 * 4);
  EXPECT_LT(column->Width(), 200);
}

TEST_F(DBGridOverFish, ColumnsTitlesAndFieldVisibility) {
  TField* name = FTable->FieldByName("Name");
  name->SetDisplayLabel("Fish name");
  EXPECT_EQ(FGrid->Columns()->Items(1)->Title()->Caption(), "Fish name");
  EXPECT_EQ(FGrid->Columns()->Items(1)->Title()->Color(), FGrid->FixedColor());
  EXPECT_EQ(FGrid->Columns()->Items(1)->Alignment(), taLeftJustify);
  EXPECT_EQ(FGrid->Columns()->Items(2)->Alignment(), taRightJustify);  // a number
  FTable->FieldByName("Length")->SetVisible(false);
  Pump();
  // A default column exists only for a visible field. With Length hidden, Count moves up from
  // index 3 to 2, and showing the field again brings back the fourth column.
  ASSERT_EQ(FGrid->Columns()->Count(), 3);
  EXPECT_EQ(FGrid->Columns()->Items(2)->FieldName(), "Count");
  FTable->FieldByName("Length")->SetVisible(true);
  Pump();
  EXPECT_EQ(FGrid->Columns()->Count(), 4);
  // Default width: from the field's DisplayWidth and the font.
  TColumn* column = FGrid->Columns()->Items(1);
  Integer defaultWidth = column->Width();
  // Grid column 2 is data column 1, as the indicator comes first.
  EXPECT_EQ(FGrid->ColWidths(2), defaultWidth);
  EXPECT_GT(defaultWidth, 20 * 4);

  // Persistent columns replace the default ones; RestoreDefaults drops what was assigned.
  FGrid->Columns()->Clear();
  TColumn* persistent = FGrid->Columns()->Add();
  persistent->SetFieldName("Count");
  persistent->SetWidth(40);
  persistent->SetColor(clYellow);
  persistent->Title()->SetCaption("How many");
  EXPECT_EQ(FGrid->Columns()->State(), csCustomized);
  // Adding one column by hand is enough to leave the default state: the grid now shows the
  // indicator and this column only, whatever fields the table has.
  EXPECT_EQ(FGrid->ColCount(), 2);
  EXPECT_EQ(FGrid->ColWidths(1), 40);
  EXPECT_EQ(persistent->Title()->Caption(), "How many");
  persistent->RestoreDefaults();
  EXPECT_EQ(persistent->Title()->Caption(), "Count");
  EXPECT_EQ(persistent->Color(), FGrid->Color());
  EXPECT_NE(FGrid->ColWidths(1), 40);
  // Rebuilding creates one column per field but keeps them persistent, so the state stays
  // csCustomized. Only the change to csDefault below hands the columns back to the fields.
  FGrid->Columns()->RebuildColumns();
  EXPECT_EQ(FGrid->Columns()->Count(), 4);
  EXPECT_EQ(FGrid->Columns()->State(), csCustomized);
  FGrid->Columns()->SetState(csDefault);
  EXPECT_EQ(FGrid->Columns()->State(), csDefault);
  EXPECT_EQ(FGrid->Columns()->Count(), 4);
}

TEST_F(DBGridOverFish, HiddenColumnsArePassedOver) {
  FGrid->Columns()->RebuildColumns();
  FGrid->Columns()->Items(1)->SetVisible(false);
  // A hidden column keeps its place with width 0, so the indexes of the columns after it don't
  // shift. Being no tab stop is what makes the arrow and Tab keys go from index 0 straight to 2.
  EXPECT_EQ(FGrid->ColWidths(2), 0);
  EXPECT_FALSE(FGrid->TabStops(2));
  EXPECT_FALSE(FGrid->TabStops(0));
  Key(VK_RIGHT);
  EXPECT_EQ(FGrid->SelectedIndex(), 2);
  Key(VK_LEFT);
  EXPECT_EQ(FGrid->SelectedIndex(), 0);
  Key(VK_TAB);
  EXPECT_EQ(FGrid->SelectedIndex(), 2);
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(FGrid->SelectedIndex(), 0);
}

// Painting -----------------------------------------------------------------------------------------

TEST_F(DBGridOverFish, EachRowIsPaintedWithItsOwnRecordActive) {
  Key(VK_NEXT);  // the window now starts past the first record
  Repaint();
  ASSERT_FALSE(FGrid->Cells.empty());
  // Finds the number of the first painted record by cutting the 5 characters of "Fish " off its
  // name. Every other cell must then read that number plus its own row: if the first is 12, the
  // row with active record 2 reads "Fish 14".
  Integer first = 0;
  for (const auto& cell : FGrid->Cells) {
    if (cell.ActiveRecord == 0 && cell.DataCol == 0) first = StrToInt(cell.Name.substr(5));
  }
  // Stays 0 when no cell of the first record was painted, which would make the comparison below
  // meaningless.
  ASSERT_GT(first, 0);
  for (const auto& cell : FGrid->Cells)
    EXPECT_EQ(cell.Name, "Fish " + IntToStr(first + cell.ActiveRecord)) << cell.ActiveRecord;
  // After painting the fields read the current record again.
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Fish " + IntToStr(FTable->RecNo()));
}

TEST_F(DBGridOverFish, HighlightAndFontAreSetBeforeDrawColumnCell) {
  TColumn* count = FGrid->Columns()->Items(3);
  count->SetColor(clYellow);
  count->Font()->SetStyle(TFontStyles{fsBold});
  Repaint();
  // Returns a pointer into Cells, or null if that cell wasn't painted. A repaint records the cells
  // afresh, so look the cell up again after each one instead of keeping the pointer.
  auto at = [&](Integer dataCol, Integer record) -> const TTestDBGrid::Cell* {
    for (const auto& cell : FGrid->Cells)
      if (cell.DataCol == dataCol && cell.ActiveRecord == record) return &cell;
    return nullptr;
  };
  const auto* current = at(0, 0);
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->State.Contains(gdSelected));
  EXPECT_TRUE(current->State.Contains(gdFocused));
  EXPECT_EQ(current->Brush, clHighlight);
  EXPECT_EQ(current->FontColor, clHighlightText);
  // Neither the current record nor a column with its own colours, so the grid's brush and font
  // must come through unchanged.
  const auto* plain = at(1, 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Brush, FGrid->Color());
  EXPECT_EQ(plain->FontColor, FGrid->Font()->Color());
  const auto* yellow = at(3, 2);
  ASSERT_NE(yellow, nullptr);
  EXPECT_EQ(yellow->Brush, clYellow);
  EXPECT_EQ(yellow->FontStyle, TFontStyles{fsBold});

  // Without the focus the selected cell is painted plain, unless dgAlwaysShowSelection.
  auto* other = new TTestGrid(FForm);
  other->SetParent(FForm);
  other->SetBounds(0, 210, 50, 30);
  // Taking the focus away is what the next repaint depends on: the same cell loses gdFocused and
  // its highlight.
  other->SetFocus();
  Repaint();
  ASSERT_NE(at(0, 0), nullptr);
  EXPECT_EQ(at(0, 0)->Brush, FGrid->Color());
  EXPECT_FALSE(at(0, 0)->State.Contains(gdFocused));
  FGrid->SetOptions(FGrid->Options() + dgAlwaysShowSelection);
  Repaint();
  EXPECT_EQ(at(0, 0)->Brush, clHighlight);

  // A data cell of a fixed (locked) column comes with the fixed state and the title's look.
  FGrid->Columns()->Items(0)->Title()->SetColor(clAqua);
  // Two fixed columns are the indicator and the first data column. Record 1 is used because it
  // isn't the current one, so no selection mixes with the title's colour.
  FGrid->SetFixedCols(2);
  Repaint();
  ASSERT_NE(at(0, 1), nullptr);
  EXPECT_TRUE(at(0, 1)->State.Contains(gdFixed));
  EXPECT_EQ(at(0, 1)->Brush, clAqua);
}

// Demands that all three channels are low, so a saturated colour such as pure blue, 0x0000FF,
// doesn't count as text.
static bool IsDark(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

TEST_F(DBGridOverFish, DefaultDrawingWritesTheFieldTextAndTheIndicator) {
  // A known fixed colour lets the last check compare an exact pixel in the indicator column.
  FGrid->SetFixedColor(clSilver);
  Repaint();
  TRect name = FGrid->CellRect(2, 2);  // "Fish 2", left-aligned, black on white
  bool inked = false;
  for (int x = name.left + 2; x < name.left + 30 && !inked; ++x)
    for (int y = name.top + 2; y < name.bottom - 2 && !inked; ++y)
      inked = IsDark(Pixel(FGrid, x, y));  // antialiased text: dark, not always black
  EXPECT_TRUE(inked);
  // The current record's indicator: a black triangle in the indicator cell.
  TRect indicator = FGrid->CellRect(0, 1);
  EXPECT_EQ(Pixel(FGrid, (indicator.left + indicator.right) / 2 - 1, (indicator.top + indicator.bottom) / 2),
            0x000000u);
  // Row 3 isn't the current record, so its indicator cell must show the bare background; 3 pixels
  // down is clear of the line above.
  EXPECT_EQ(Pixel(FGrid, (indicator.left + indicator.right) / 2, FGrid->CellRect(0, 3).top + 3), Rgb(clSilver));
}

// Navigation and scrolling ----------------------------------------------------------------------------

TEST_F(DBGridOverFish, KeysMoveTheDatasetAndTheRowFollows) {
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(FTable->RecNo(), 3);
  EXPECT_EQ(FGrid->Row(), 3);
  Key(VK_NEXT);
  // Page Down moves by the number of rows shown in full: from record 3 with 8 such rows it reaches
  // record 11.
  EXPECT_EQ(FTable->RecNo(), 3 + FGrid->VisibleRowCount());
  Key(VK_END, {VK_CONTROL});
  EXPECT_EQ(FTable->RecNo(), 50);
  EXPECT_EQ(FGrid->Row(), FGrid->RowCount() - 1);
  // Positions count from 0, so record 50 is at 49, and Up to record 49 gives 48.
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), 49);
  Key(VK_UP);
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), 48);
  Key(VK_HOME, {VK_CONTROL});
  EXPECT_EQ(FTable->RecNo(), 1);
  EXPECT_EQ(FGrid->Row(), 1);
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), 0);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(FGrid->SelectedIndex(), 2);
  EXPECT_EQ(FGrid->SelectedField()->FieldName(), "Length");
  Key(VK_HOME);
  EXPECT_EQ(FGrid->SelectedIndex(), 0);
  Key(VK_END);
  EXPECT_EQ(FGrid->SelectedIndex(), 3);
  // Tab on the last column goes on to the next record's first column.
  Key(VK_TAB);
  EXPECT_EQ(FGrid->SelectedIndex(), 0);
  EXPECT_EQ(FTable->RecNo(), 2);
  EXPECT_GT(FGrid->ColEnters, 0);
}

// The vertical bar over a table, which says its record numbers: one position per record.
TEST_F(DBGridOverFish, TheScrollBarShowsTheRecordAndItsThumbGoesToTheRecordUnderIt) {
  // Sends the scroll message straight to the grid, so each code is tested without depending on
  // where the thumb is drawn.
  auto vscroll = [&](int code, int pos) { FGrid->Perform(WM_VSCROLL, MAKEWPARAM(code, pos), 0); };
  const Integer page = FGrid->VisibleRowCount();
  SCROLLINFO si{};
  si.fMask = SIF_ALL;
  GetScrollInfo(FGrid->Handle(), SB_VERT, &si);
  // A proportional bar can't be scrolled beyond nMax - nPage + 1. With 50 records and a page of 8,
  // nMax has to be 56 for the last reachable position to be 49.
  EXPECT_EQ(si.nMax - static_cast<int>(si.nPage) + 1, 49) << "the last position is the last record";
  EXPECT_EQ(si.nPage, static_cast<UINT>(page));
  struct Step {
    int code, pos;
    Integer recNo;
  };
  // The steps build on each other: position 30 leads to record 31, and the page down starts from
  // there. The final SB_THUMBTRACK must leave record 50 current, since tracking is off.
  for (const Step& step : {Step{SB_THUMBPOSITION, 6, 7}, Step{SB_THUMBPOSITION, 49, 50}, Step{SB_THUMBPOSITION, 0, 1},
                           Step{SB_THUMBPOSITION, 30, 31}, Step{SB_PAGEDOWN, 0, 31 + page}, Step{SB_TOP, 0, 1},
                           Step{SB_BOTTOM, 0, 50}, Step{SB_THUMBTRACK, 20, 50} /* followed only with tracking */}) {
    vscroll(step.code, step.pos);
    EXPECT_EQ(FTable->RecNo(), step.recNo) << "code " << step.code << " at " << step.pos;
    EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), step.recNo - 1) << "the thumb shows the record";
  }
  FGrid->SetBaseOptions(FGrid->BaseOptions() + goThumbTracking);
  vscroll(SB_THUMBTRACK, 20);
  EXPECT_EQ(FTable->RecNo(), 21);

  // The real thumb, dragged with the mouse: to the bar's end, then back to the middle.
  FGrid->SetBaseOptions(FGrid->BaseOptions() - goThumbTracking);
  vscroll(SB_TOP, 0);
  Pump();
  // The bar lies outside the client area, so its middle is the client width plus half a bar.
  const int bar = FGrid->ClientWidth() + os::ScrollBarSize() / 2;
  const int arrow = os::ScrollBarSize();
  const int trackLength = FGrid->ClientHeight() - 2 * arrow;
  // The thumb takes the page's share of the whole range, 50 + page - 1 units, but at least 8
  // pixels. A track of 150 with a page of 8 gives 150 * 8 / 57 = 21.
  const int thumbLength = std::max(8, static_cast<int>(trackLength * page / (50 + page - 1)));
  // The drag starts 3 pixels into the thumb, which is directly below the arrow at position 0, and
  // ends past the bar so that rounding can't stop it short of the last record.
  hl::Drag(FGrid->Handle(), bar, arrow + 3, bar, FGrid->ClientHeight() + 10, 6);
  Pump();
  EXPECT_EQ(FTable->RecNo(), 50);
  const int thumbTop = arrow + (trackLength - thumbLength) * 49 / 49;
  hl::Drag(FGrid->Handle(), bar, thumbTop + 3, bar, thumbTop + 3 - (trackLength - thumbLength) / 2, 6);
  Pump();
  // Half of the free track is about position 24 or 25, so record 25 or 26; the tolerance covers
  // the rounding from pixels to records.
  EXPECT_NEAR(FTable->RecNo(), 26, 2);
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), FTable->RecNo() - 1);
  hl::SaveWindowPng(FForm->Handle(), OutputPath("dbgrid_thumb_middle.png"));
}

// More records than the table reads at once: the first paint and the move to the last record
// wait for no count of the records; the count comes when the queue is idle and puts the bar right.
class DBGridOverManyFish : public DBGridTest {
 protected:
  static constexpr Integer kRecords = 1500;
  void SetUp() override {
    DBGridTest::SetUp();
    ShowGrid(CreateFish(kRecords));
  }
  // Reads range, page and position in one call, so the values compared belong to the same moment.
  SCROLLINFO Bar() const {
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    GetScrollInfo(FGrid->Handle(), SB_VERT, &si);
    return si;
  }
  // Pumps until the bar has one position per record, for two seconds at most.
  bool BarCoversEveryRecord() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      Pump();
      SCROLLINFO si = Bar();
      // The same last-position formula as for the small table: with 1500 records the bar is right
      // when it reaches 1499. Until the count has come it holds some other range.
      if (si.nMax - static_cast<int>(si.nPage) + 1 == kRecords - 1) return true;
      // The time is checked after pumping and testing, so there is at least one attempt even on a
      // slow machine.
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST_F(DBGridOverManyFish, PaintingAndGoingToTheLastRecordWaitForNoCount) {
  // The count started by the fixture must be finished before the trace begins, or it would appear
  // among the traced statements.
  ASSERT_TRUE(BarCoversEveryRecord());
  vtest::StatementTrace trace(FAlias);
  FTable->Close();
  FTable->Open();
  // Emptying the record first proves that the cells come from this Update. Update paints at once
  // without the queue going idle, so the idle-time count can't slip in before the check.
  FGrid->Cells.clear();
  FGrid->Update();
  EXPECT_FALSE(FGrid->Cells.empty()) << "painted";
  EXPECT_EQ(trace.Holding("count("), 0u) << "no count before the first paint";
  EXPECT_EQ(Bar().nPos, 0);
  ASSERT_TRUE(BarCoversEveryRecord()) << "the count comes when idle";
  EXPECT_EQ(Bar().nPos, 0);
  // Starts a new stretch of tracing that runs to the end of the test; the final loop looks at
  // everything from here on.
  trace.Clear();
  Key(VK_END, {VK_CONTROL});
  EXPECT_EQ(FTable->RecNo(), kRecords);
  EXPECT_EQ(Bar().nPos, kRecords - 1);
  EXPECT_EQ(trace.Holding("count("), 0u) << "the last record's number is the count";

  // The last record reached before the count has come: the thumb stands at the end all along.
  FTable->Close();
  FTable->Open();
  FTable->Last();
  FGrid->Update();
  // The total isn't known yet, so the test compares the thumb with the end of whatever range the
  // bar has, not with a record number.
  EXPECT_EQ(Bar().nPos, Bar().nMax - static_cast<int>(Bar().nPage) + 1);
  ASSERT_TRUE(BarCoversEveryRecord());
  EXPECT_EQ(Bar().nPos, kRecords - 1);
  EXPECT_EQ(FTable->RecNo(), kRecords);
  // A plain count of the whole table is allowed here. What must not appear is a count with a
  // condition, which would mean that the last record's number was worked out from the records
  // before it.
  for (const String& statement : trace.Statements())
    EXPECT_FALSE(statement.find("count(") != String::npos && statement.find(" WHERE ") != String::npos)
        << "no count of the records before the last: " << statement;
}

// A dataset that cannot say its record numbers: three positions, start, in between and end.
class TUnsequencedTable : public TTable {
 public:
  using TTable::TTable;
  bool IsSequenced() const override { return false; }
};

class DBGridOverUnsequencedFish : public DBGridTest {
 protected:
  void SetUp() override {
    DBGridTest::SetUp();
    // Used only to create and fill the table. It is closed at once, and a second table object of
    // the unsequenced class reads the same data.
    CreateFish(50)->Close();
    auto* table = new TUnsequencedTable(FTables.get());
    table->SetDatabaseName(FAlias);
    table->SetTableName("Fish");
    ShowGrid(table);
  }
};

// The positions are 0 for the start, 2 for anywhere in between and 4 for the end. Dropping the
// thumb at 4 goes to the last record and at 0 to the first, while paging still moves by the
// visible rows.
TEST_F(DBGridOverUnsequencedFish, TheScrollBarHasThreePositions) {
  auto vscroll = [&](int code, int pos) { FGrid->Perform(WM_VSCROLL, MAKEWPARAM(code, pos), 0); };
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), 0);
  Key(VK_DOWN);
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), 2);
  vscroll(SB_THUMBPOSITION, 4);
  EXPECT_EQ(FTable->RecNo(), 50);
  EXPECT_EQ(GetScrollPos(FGrid->Handle(), SB_VERT), 4);
  vscroll(SB_THUMBPOSITION, 0);
  EXPECT_EQ(FTable->RecNo(), 1);
  vscroll(SB_PAGEDOWN, 0);
  EXPECT_EQ(FTable->RecNo(), 1 + FGrid->VisibleRowCount());
  vscroll(SB_THUMBTRACK, 4);  // followed only with thumb tracking
  EXPECT_EQ(FTable->RecNo(), 1 + FGrid->VisibleRowCount());
  FGrid->SetBaseOptions(FGrid->BaseOptions() + goThumbTracking);
  vscroll(SB_THUMBTRACK, 4);
  EXPECT_EQ(FTable->RecNo(), 50);
  vscroll(SB_TOP, 0);
  Pump();
  int bar = FGrid->ClientWidth() + os::ScrollBarSize() / 2;
  int arrow = os::ScrollBarSize();
  // The same drag as over the numbered table: from inside the thumb at the top to beyond the lower
  // end, which must reach the last record here too.
  hl::Drag(FGrid->Handle(), bar, arrow + 3, bar, FGrid->ClientHeight() + 10, 6);
  Pump();
  EXPECT_EQ(FTable->RecNo(), 50);
}

TEST_F(DBGridOverFish, ClicksMoveTheRecordAndTheColumn) {
  // Grid cell 3,4 stands for column index 2 and record 4: the indicator takes one column and the
  // titles one row.
  TRect cell = FGrid->CellRect(3, 4);
  hl::Click(FGrid->Handle(), cell.left + 3, cell.top + 3);
  Pump();
  EXPECT_EQ(FTable->RecNo(), 4);
  EXPECT_EQ(FGrid->SelectedIndex(), 2);
  EXPECT_EQ(FGrid->CellClicks, 1);
  TRect title = FGrid->CellRect(2, 0);
  hl::Click(FGrid->Handle(), title.left + 10, title.top + 3);
  Pump();
  EXPECT_EQ(FGrid->TitleClicks, 1);
  // A click on a title raises its event but leaves the current record alone.
  EXPECT_EQ(FTable->RecNo(), 4);
}

TEST_F(DBGridOverFish, DraggingAColumnBorderSetsTheColumnWidth) {
  Integer before = FGrid->ColWidths(1);
  TRect title = FGrid->CellRect(1, 0);
  // The press lands on the line just right of the title cell, where a column is sized; 30 pixels
  // of movement become 30 pixels of width.
  hl::Drag(FGrid->Handle(), title.right, title.top + 5, title.right + 30, title.top + 5);
  Pump();
  EXPECT_EQ(FGrid->ColWidths(1), before + 30);
  // The width has to reach the column object as well as the grid, because a new layout takes it
  // from there. The option switch below forces two such layouts.
  EXPECT_EQ(FGrid->Columns()->Items(0)->Width(), before + 30);
  // The width survives a new layout.
  FGrid->SetOptions(FGrid->Options() - dgIndicator);
  FGrid->SetOptions(FGrid->Options() + dgIndicator);
  EXPECT_EQ(FGrid->ColWidths(1), before + 30);
  EXPECT_EQ(FGrid->TitleClicks, 0);
}

TEST_F(DBGridOverFish, AColumnWidthPastAWindowsSideIsCutAndPaints) {
  FGrid->Columns()->Items(0)->SetWidth(2147483647);
  // Width is held between 0 and 32767: the largest Integer is cut to the upper end and -5 to 0.
  // Painting with the column at its widest checks that the cell's coordinates still work.
  EXPECT_EQ(FGrid->Columns()->Items(0)->Width(), 32767);
  EXPECT_EQ(FGrid->ColWidths(1), 32767);
  const TRect first = FGrid->CellRect(1, 1);
  EXPECT_EQ(first.right - first.left, 32767);
  FGrid->Invalidate();
  Pump();
  FGrid->Columns()->Items(0)->SetWidth(-5);
  EXPECT_EQ(FGrid->Columns()->Items(0)->Width(), 0);
}

TEST_F(DBGridOverFish, DraggingATitleMovesTheColumnAndItsField) {
  std::vector<std::pair<Integer, Integer>> moved;
  FGrid->OnColumnMoved = [&](TObject*, Integer from, Integer to) { moved.emplace_back(from, to); };
  TRect from = FGrid->CellRect(2, 0), to = FGrid->CellRect(4, 0);
  hl::Drag(FGrid->Handle(), from.left + 10, from.top + 5, to.left + 10, to.top + 5);
  Pump();
  ASSERT_EQ(moved.size(), 1u);
  // The event reports column indexes, not grid columns: dragging grid column 2 onto 4 arrives as 1
  // to 3.
  EXPECT_EQ(moved[0], (std::pair<Integer, Integer>{1, 3}));
  // Default columns follow the fields, so the field moved too and stays moved.
  EXPECT_EQ(FGrid->Columns()->Items(3)->FieldName(), "Name");
  EXPECT_EQ(FTable->Fields(3)->FieldName(), "Name");
  EXPECT_EQ(FGrid->Columns()->State(), csDefault);
  // Ending a drag over a title must not count as a click on it.
  EXPECT_EQ(FGrid->TitleClicks, 0);
}

// Editing ------------------------------------------------------------------------------------------------

TEST_F(DBGridOverFish, TypingEditsTheCellAndMovingPostsIt) {
  Key(VK_RIGHT);  // the Name column
  hl::TypeText("Zander");
  Pump();
  ASSERT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "Zander");
  EXPECT_EQ(FTable->State(), dsEdit);
  Key(VK_RETURN);
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Zander");
  // Return has put the text into the field, but the record isn't posted, so the table still holds
  // the old name. The Down that follows posts it.
  EXPECT_EQ(Query("SELECT Name FROM Fish WHERE ID = 1"), "Fish 1");
  Key(VK_DOWN);
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(Query("SELECT Name FROM Fish WHERE ID = 1"), "Zander");
  // Esc throws an edit away.
  hl::TypeText("Gar");
  Pump();
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Fish 2");
  // A number column takes digits only.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  hl::TypeText("7x");
  Pump();
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "7");
}

TEST_F(DBGridOverFish, AlwaysShowEditorKeepsTheEditorOverTheCurrentCell) {
  Key(VK_RIGHT);
  FGrid->SetOptions(FGrid->Options() + dgAlwaysShowEditor);
  Pump();
  ASSERT_TRUE(FGrid->EditorMode());
  ASSERT_NE(FGrid->InplaceEditor(), nullptr);
  EXPECT_TRUE(FGrid->InplaceEditor()->Focused());
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "Fish 1");
  Key(VK_DOWN);
  EXPECT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "Fish 2");
  // The editor has moved with the record and covers grid column 2, row 2 exactly.
  EXPECT_EQ(FGrid->InplaceEditor()->BoundsRect(), FGrid->CellRect(2, 2));
  hl::TypeText("Tench");
  Pump();
  // Esc takes back the typed text but, with this option, leaves the editor open over the cell.
  Key(VK_ESCAPE);
  EXPECT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->InplaceEditor()->Text(), "Fish 2");
}

TEST_F(DBGridOverFish, TheEditPermissionTest) {
  EXPECT_FALSE(FGrid->CanEditModify());  // the engine numbers the ID
  FGrid->SetSelectedIndex(1);
  EXPECT_TRUE(FGrid->CanEditModify());
  // A successful test isn't neutral: it puts the dataset into edit state. The Cancel below returns
  // it to browsing, so the refusals that follow start from there.
  EXPECT_EQ(FTable->State(), dsEdit);
  FTable->Cancel();
  // Each obstacle is set alone and removed before the next, so every refusal has one cause:
  // column, grid, link, then field. The closing dsBrowse shows that no refusal left an edit open.
  FGrid->Columns()->Items(1)->SetReadOnly(true);
  EXPECT_FALSE(FGrid->CanEditModify());
  FGrid->Columns()->Items(1)->SetReadOnly(false);
  FGrid->SetReadOnly(true);
  EXPECT_FALSE(FGrid->CanEditModify());
  FGrid->SetReadOnly(false);
  FGrid->DataLink()->SetReadOnly(true);
  EXPECT_FALSE(FGrid->CanEditModify());
  FGrid->DataLink()->SetReadOnly(false);
  FTable->FieldByName("Name")->SetReadOnly(true);
  EXPECT_FALSE(FGrid->CanEditModify());
  EXPECT_EQ(FTable->State(), dsBrowse);
}

TEST_F(DBGridOverFish, DownOnTheLastRecordAppendsAndMovingBackCancels) {
  Key(VK_END, {VK_CONTROL});
  Key(VK_DOWN);
  EXPECT_EQ(FTable->State(), dsInsert);
  EXPECT_EQ(FGrid->Row(), FGrid->RowCount() - 1);
  // Down again on the untouched new record appends no second one.
  Key(VK_DOWN);
  EXPECT_EQ(FTable->State(), dsInsert);
  Key(VK_UP);
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "50");
  // The untouched new record vanishes on Up, and the cursor is back on the last real record.
  EXPECT_EQ(FTable->RecNo(), 50);
  // A new record with a value is posted by the move.
  Key(VK_DOWN);
  // The selected column is still ID, so one step right is needed before typing a name.
  Key(VK_RIGHT);
  hl::TypeText("Eel");
  Pump();
  Key(VK_UP);
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "51");
  EXPECT_EQ(Query("SELECT Name FROM Fish WHERE ID = 51"), "Eel");
  // Without dgEditing nothing is appended.
  FGrid->SetOptions(FGrid->Options() - dgEditing);
  Key(VK_END, {VK_CONTROL});
  Key(VK_DOWN);
  EXPECT_EQ(FTable->State(), dsBrowse);
}

TEST_F(DBGridOverFish, LeavingTheGridCancelsAnUntouchedInsert) {
  auto* other = new TTestGrid(FForm);
  other->SetParent(FForm);
  other->SetBounds(0, 210, 50, 30);
  // Opens a new record without giving it a value; losing the focus then has to cancel it, and the
  // row count stays at 50.
  Key(VK_INSERT);
  EXPECT_EQ(FTable->State(), dsInsert);
  other->SetFocus();
  Pump();
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "50");
}

TEST_F(DBGridOverFish, CtrlDeleteAsksFirst) {
  Key(VK_DOWN);
  String asked;
  // The step must be queued before the key is sent: Key doesn't return until the message box is
  // closed, and the queued step is what closes it.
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
  // The Down at the start made record 2 current, so that is the one to go, and only after the
  // second answer.
  EXPECT_EQ(Query("SELECT count(*) FROM Fish WHERE ID = 2"), "0");
}

// Multiple selection and the update lock ---------------------------------------------------------------

TEST_F(DBGridOverFish, MultipleSelection) {
  FGrid->SetOptions(FGrid->Options() + dgMultiSelect);
  TRect row2 = FGrid->CellRect(1, 2), row4 = FGrid->CellRect(1, 4);
  hl::Click(FGrid->Handle(), row2.left + 3, row2.top + 3);
  Pump();
  hl::PressKey(VK_CONTROL);
  hl::Click(FGrid->Handle(), row4.left + 3, row4.top + 3);
  hl::ReleaseKey(VK_CONTROL);
  Pump();
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 2);
  EXPECT_TRUE(FGrid->SelectedRows()->CurrentRowSelected());
  // The selection grows from the current row, which is 4 after the Ctrl+click, so the two steps
  // add 5 and 6 and keep row 2.
  Key(VK_DOWN, {VK_SHIFT});
  Key(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 4);  // rows 2, 4, 5, 6
  // Ctrl+click on a selected row takes it out.
  hl::AdvanceTime(1000);
  // The clock was moved on so that this click and the earlier one on the same row aren't taken for
  // a double click.
  hl::PressKey(VK_CONTROL);
  hl::Click(FGrid->Handle(), row4.left + 3, row4.top + 3);
  hl::ReleaseKey(VK_CONTROL);
  Pump();
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 3);
  // The click made row 4 current and deselected it at the same time, so being current doesn't
  // imply being selected.
  EXPECT_FALSE(FGrid->SelectedRows()->CurrentRowSelected());
  FGrid->SetOptions(FGrid->Options() - dgMultiSelect);
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 0);
}

// The grid asks the dataset for the bookmark of each painted row while that row is the active
// record, so only the selected rows are painted highlighted.
TEST_F(DBGridOverFish, SelectedRowsArePaintedHighlighted) {
  FGrid->SetOptions(FGrid->Options() + dgMultiSelect);
  // Both clicks are made with Ctrl held, so the second adds to the first; record 1, current at the
  // start, isn't part of the selection.
  for (Integer row : {2, 4}) {
    TRect cell = FGrid->CellRect(1, row);
    hl::AdvanceTime(1000);
    hl::PressKey(VK_CONTROL);
    hl::Click(FGrid->Handle(), cell.left + 3, cell.top + 3);
    hl::ReleaseKey(VK_CONTROL);
    Pump();
  }
  Repaint();
  for (const auto& cell : FGrid->Cells) {
    bool selected = cell.Name == "Fish 2" || cell.Name == "Fish 4";
    // The comparison goes both ways: a highlighted cell must be selected, and a selected one must
    // be highlighted. The gdSelected term allows for cells that the grid itself marks as selected.
    EXPECT_EQ(cell.Brush == clHighlight, selected || cell.State.Contains(gdSelected)) << cell.Name;
    if (selected) EXPECT_TRUE(cell.State.Contains(gdSelected)) << cell.Name << " comes as a selected cell";
  }
}

TEST_F(DBGridOverFish, TheUpdateLockHoldsNotificationsBack) {
  FGrid->BeginUpdate();
  // Locks nest, so the first EndUpdate must change nothing. Only the second lets the grid catch up
  // with the dataset, which moved from record 1 to 4 meanwhile.
  FGrid->BeginUpdate();
  FTable->MoveBy(3);
  EXPECT_EQ(FGrid->Row(), 1);
  FGrid->EndUpdate();
  EXPECT_EQ(FGrid->Row(), 1);
  FGrid->EndUpdate();
  EXPECT_EQ(FGrid->Row(), 4);
  EXPECT_EQ(FGrid->UpdateLock(), 0);
}

}  // namespace
}  // namespace gridtest
