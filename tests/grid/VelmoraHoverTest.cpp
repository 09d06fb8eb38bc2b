// The mouse over the grid: hot tracking and cell hints, with real mouse moves over a real table,
// near the screen's edges too.

#include "tests/grid/VelmoraInputSupport.h"

namespace veltest {
namespace {

// A hint window that counts its showings.
class TCountingHintWindow : public THintWindow {
 public:
  using THintWindow::THintWindow;
  // Counts before handing on to the base class, so the hint still appears on the screen. The count
  // tells a hint that simply stayed up from one that was activated again in the same place, which
  // visibility alone cannot show.
  void ActivateHint(TRect Rect, const String& AHint) override {
    ++Activations;
    THintWindow::ActivateHint(Rect, AHint);
  }
  // Static, so the count carries on when one hint window is freed and another is made. SetUp has
  // to zero it for each test.
  static inline int Activations = 0;
};

// A test calls MakeGrid before any other helper: until then FGrid is null, and the helpers use it
// unchecked.
class CellHints : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    TCountingHintWindow::Activations = 0;
    // Set before a grid exists, so hint windows made through the application are the counting kind
    // from the first one on.
    Application->HintWindowClass = [](TComponent* owner) { return new TCountingHintWindow(owner); };
  }
  void TearDown() override {
    // Application is not the fixture's own, so what SetUp put there is taken back.
    Application->HintWindowClass = nullptr;
    VelmoraInputTest::TearDown();
  }
  // A grid at (left, top) of the screen over the given records, with hints on.
  void MakeGrid(const std::vector<SampleRecord>& records, int left = 0, int top = 0) {
    // The form is 20 pixels larger than the grid each way. That leaves a strip to park the mouse
    // in: 690, 290 is past the grid's 680, 280 but still inside the form's 700, 300.
    FForm = ShowForm(left, top, 700, 300);
    FTable = CreateItems(FForm, records);
    FGrid = NewGrid(FForm, 680, 280);
    FGrid->SetCellHints(true);
    // Away from the grid, so the next move is an entry.
    hl::MoveMouse(left + 690, top + 290);
    Pump();
  }
  Integer Col(const String& fieldName) const { return GridCol(FGrid, fieldName); }
  Integer TextWidth(const String& text) const {
    // The canvas keeps the font last put on it, so the grid's font goes on before measuring.
    FGrid->Canvas()->SetFont(FGrid->Font());
    return FGrid->Canvas()->TextWidth(text);
  }
  // Rows and columns are grid cells: row 0 holds the titles and column 0 the indicator, so record
  // n of a fresh grid is in row n. dx shifts the point sideways from the cell's centre.
  void HoverCell(Integer col, Integer row, int dx = 0) {
    const TPoint p = CellCentre(FGrid, col, row);
    HoverAt(FGrid, p.x + dx, p.y);
  }
  // The window may be missing altogether (before the first hint, or after the mouse has left the
  // grid) or exist but be hidden. Both count as not shown.
  bool HintShown() const {
    THintWindow* hint = FGrid->CellHintWindow();
    return hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle());
  }
  // In screen coordinates. Needs an existing hint window, so call it once HintShown is true.
  TRect HintRect() const {
    RECT r;
    GetWindowRect(FGrid->CellHintWindow()->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

struct ThresholdCase {
  const char* Name;
  int ColumnOverText;  // the column's width minus the text's width
  bool Shown;
};

class HintThreshold : public CellHints, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(HintThreshold, AppearsOnlyWhereTheTextDoesNotFitItsColumn) {
  MakeGrid(PlainRecords(3));
  const ThresholdCase& c = GetParam();
  // The width is set relative to the measured text, so the test holds for any font. The cases
  // place the limit exactly: two pixels to spare give no hint, one pixel already does.
  FGrid->Columns()->Items(0)->SetWidth(TextWidth("Item 2") + c.ColumnOverText);
  Pump();
  HoverCell(Col("Name"), 2);
  EXPECT_EQ(HintShown(), c.Shown);
  // Without a hint there is no window to measure.
  if (!c.Shown) return;
  EXPECT_EQ(FGrid->Hint(), "Item 2");
  // Over the cell, one pixel up and to the left.
  const TRect cell = FGrid->CellRect(Col("Name"), 2);
  // CellRect is in client coordinates and HintRect in screen ones, so the corner is converted
  // before comparing.
  const TPoint corner = FGrid->ClientToScreen(Point(cell.left, cell.top));
  EXPECT_EQ(HintRect().left, corner.x - 1);
  EXPECT_EQ(HintRect().top, corner.y - 1);
  EXPECT_EQ(FGrid->CellHintWindow()->Color(), Application->HintColor());
  SavePng(FForm, "velmora-cell-hint-grid.png");
  EXPECT_TRUE(hl::SaveWindowPng(FGrid->CellHintWindow()->Handle(), OutputPath("velmora-cell-hint-window.png")));
}

INSTANTIATE_TEST_SUITE_P(Widths, HintThreshold,
                         ::testing::Values(ThresholdCase{"TwoPixelsToSpare", 2, false},
                                           ThresholdCase{"OnePixelToSpare", 1, true},
                                           ThresholdCase{"TooNarrow", -10, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CellHints, MovingWithinTheCellShowsTheHintOnceAndTheNextCellMovesIt) {
  MakeGrid(PlainRecords(3));
  FGrid->Columns()->Items(0)->SetWidth(20);
  Pump();
  // Three pixels either side of the centre stay inside a column 20 wide, so these three moves are
  // all in one cell.
  HoverCell(Col("Name"), 1, -3);
  HoverCell(Col("Name"), 1, 0);
  HoverCell(Col("Name"), 1, 3);
  EXPECT_EQ(TCountingHintWindow::Activations, 1);
  // Read now, because the next hint moves the same measurement to another row.
  const Integer top = HintRect().top;
  HoverCell(Col("Name"), 2);
  EXPECT_EQ(TCountingHintWindow::Activations, 2);
  // Both hints sit one pixel above their cells, so that offset cancels out and the distance is one
  // row plus one grid line.
  EXPECT_EQ(HintRect().top, top + FGrid->RowHeights(1) + FGrid->GridLineWidth());
  EXPECT_EQ(FGrid->Hint(), "Item 2");
}

TEST_F(CellHints, AMemoHintShowsTheWholeText) {
  std::vector<SampleRecord> records = PlainRecords(2);
  records[0].Notes = "A long note on the first item that no column shows in full";
  MakeGrid(records);
  HoverCell(Col("Notes"), 1);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(FGrid->Hint(), records[0].Notes);
}

TEST_F(CellHints, AHintTooWideForTheScreenIsCutToTheScreensWidth) {
  MakeGrid(PlainRecords(1));
  const String text(2000, 'W');
  THintWindow* window = Application->CreateHintWindow(FGrid);
  // Asks for the size directly, without a hover. The rectangle starts at 0, 0, so its right side
  // is the hint's width.
  const TRect r = FGrid->CalcCellHintRect(text, window);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
  // The test asked for this window itself, so it also frees it.
  delete window;
}

struct NoHintCase {
  const char* Name;
  enum { TitleRow, IndicatorColumn, EmptyText, EditorShown, ColumnWithoutField, BelowTheRows } Where;
};

class PlacesWithoutHints : public CellHints, public ::testing::WithParamInterface<NoHintCase> {};

TEST_P(PlacesWithoutHints, ShowNoHintAndHideAShownOne) {
  std::vector<SampleRecord> records = PlainRecords(3);
  records[1].Name = "";
  MakeGrid(records);
  // At 12 pixels the columns are too narrow for their texts, so it is the place under the mouse,
  // not a fitting text, that keeps the hint away.
  for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) FGrid->Columns()->Items(i)->SetWidth(12);
  FGrid->SetDefaultRowHeight(20);
  Pump();
  // A hint is brought up first; otherwise the final check would also pass if hints never worked.
  HoverCell(Col("Price"), 1);
  ASSERT_TRUE(HintShown());
  switch (GetParam().Where) {
    case NoHintCase::TitleRow: HoverCell(Col("Price"), 0); break;
    case NoHintCase::IndicatorColumn: HoverCell(0, 1); break;
    case NoHintCase::EmptyText: HoverCell(Col("Name"), 2); break;
    case NoHintCase::EditorShown:
      FGrid->SetFocus();
      // Col counts the indicator column and SelectedIndex does not, hence the 1 taken off.
      FGrid->SetSelectedIndex(Col("Count") - 1);
      Key(VK_F2);
      ASSERT_TRUE(FGrid->EditorMode());
      // This is not the cell being edited: an open editor elsewhere in the grid is enough to hold
      // the hint back.
      HoverCell(Col("Price"), 3);
      break;
    case NoHintCase::ColumnWithoutField: {
      // Customized columns are kept by the grid instead of being derived from the table's fields,
      // so one of them can name a field that does not exist.
      FGrid->Columns()->SetState(csCustomized);
      FGrid->Columns()->Items(2)->SetFieldName("NoSuchField");
      Pump();
      // Items(2) is grid column 3, after the indicator.
      HoverCell(3, 2);
      break;
    }
    // The title row and three records at 20 pixels take up roughly 80 of the grid's 280, so a
    // point 4 pixels above the bottom is well clear of them.
    case NoHintCase::BelowTheRows: HoverAt(FGrid, 200, FGrid->ClientHeight() - 4); break;
  }
  EXPECT_FALSE(HintShown());
  // The window stays for the next hint.
  EXPECT_NE(FGrid->CellHintWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Places, PlacesWithoutHints,
                         ::testing::Values(NoHintCase{"TitleRow", NoHintCase::TitleRow},
                                           NoHintCase{"IndicatorColumn", NoHintCase::IndicatorColumn},
                                           NoHintCase{"EmptyText", NoHintCase::EmptyText},
                                           NoHintCase{"EditorShown", NoHintCase::EditorShown},
                                           NoHintCase{"ColumnWithoutField", NoHintCase::ColumnWithoutField},
                                           NoHintCase{"BelowTheRows", NoHintCase::BelowTheRows}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CellHints, LeavingTheGridFreesTheHintWindow) {
  MakeGrid(PlainRecords(2));
  FGrid->Columns()->Items(0)->SetWidth(20);
  Pump();
  HoverCell(Col("Name"), 1);
  ASSERT_TRUE(HintShown());
  hl::MoveMouse(690, 290);
  Pump();
  EXPECT_EQ(FGrid->CellHintWindow(), nullptr);
  // Coming back has to work from nothing, since the old window is gone.
  HoverCell(Col("Name"), 2);
  EXPECT_TRUE(HintShown());
}

TEST_F(CellHints, EnteringTheGridShowsTheHintOfTheCellUnderTheMouse) {
  MakeGrid(PlainRecords(2));
  FGrid->Columns()->Items(0)->SetWidth(20);
  Pump();
  // The hints were off while the mouse came in: the entry itself shows the hint.
  FGrid->SetCellHints(false);
  HoverCell(Col("Name"), 1);
  ASSERT_FALSE(HintShown());
  hl::MoveMouse(690, 290);
  Pump();
  FGrid->SetCellHints(true);
  const TPoint p = FGrid->ClientToScreen(CellCentre(FGrid, Col("Name"), 1));
  // SetCursorPos takes screen coordinates, hence the conversion above. The cursor jumps from the
  // strip beside the grid straight into the cell.
  SetCursorPos(p.x, p.y);
  Pump();
  EXPECT_TRUE(HintShown());
}

struct EdgeCase {
  const char* Name;
  bool RightEdge;  // else the bottom edge
};

class HintsAtTheScreensEdge : public CellHints, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(HintsAtTheScreensEdge, EndAtTheEdge) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const bool right = GetParam().RightEdge;
  std::vector<SampleRecord> records = PlainRecords(12);
  // Wide for the right edge, tall for the bottom one.
  for (SampleRecord& r : records)
    r.Notes = right ? "A note that runs on well beyond its narrow column" : "A\nnote\nof\nmany\nlines\nthat\nruns\nas\nfar\nas\nthe\nbottom\nedge\nand\nbeyond";
  // Puts the form's right or bottom side exactly on the screen's. On a screen 1920 wide, the
  // 700-pixel form starts at 1220.
  MakeGrid(records, right ? screenWidth - 700 : 100, right ? 100 : screenHeight - 300);
  // The memo column last and narrow, near the right edge of the form.
  FGrid->Columns()->Items(4)->SetIndex(5);
  FGrid->Columns()->Items(5)->SetWidth(40);
  // Right case: five columns of 120 put the memo column some 600 pixels into the form, so its hint
  // would run off the screen. Bottom case: at 60 each it starts near 300, well away from the right
  // edge.
  for (Integer i = 0; i < 5; ++i) FGrid->Columns()->Items(i)->SetWidth(right ? 120 : 60);
  Pump();
  const Integer col = Col("Notes");
  // With the title in row 0, VisibleRowCount is the number of the lowest record row in full view.
  HoverCell(col, FGrid->VisibleRowCount());
  ASSERT_TRUE(HintShown());
  const TRect hint = HintRect();
  if (right) EXPECT_EQ(hint.right, screenWidth);
  else EXPECT_EQ(hint.bottom, screenHeight);
  // The other edge stays where the cell puts it.
  const TRect cell = FGrid->CellRect(col, FGrid->VisibleRowCount());
  const TPoint corner = FGrid->ClientToScreen(Point(cell.left, cell.top));
  if (right) EXPECT_EQ(hint.top, corner.y - 1);
  else EXPECT_EQ(hint.left, corner.x - 1);
}

INSTANTIATE_TEST_SUITE_P(Edges, HintsAtTheScreensEdge,
                         ::testing::Values(EdgeCase{"Right", true}, EdgeCase{"Bottom", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Hot tracking -----------------------------------------------------------------------------------

class HotTracking : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    FForm = ShownForm(700, 300);
    CreateItems(FForm, PlainRecords(3));
    FGrid = NewGrid(FForm, 600, 280);
    // The colour alone switches nothing on; the tests that want tracking call SetHotTrack.
    FGrid->SetHotTrackColor(clRed);
    hl::MoveMouse(690, 290);
    Pump();
  }
  // A pixel of the first record's name: the darkest of the cell's text.
  uint32_t NameTextPixel() {
    const TRect cell = FGrid->CellRect(GridCol(FGrid, "Name"), 2);
    // Starts from white, with a sum of 765, and takes a pixel only if it is strictly darker, so a
    // cell without text yields white. Smoothed letters blend into the background at their edges,
    // which is why the darkest pixel stands for the text's colour.
    uint32_t darkest = 0xFFFFFF;
    int darkestSum = 3 * 255;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) {
        const uint32_t p = Pixel(FGrid, x, y);
        const int sum = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) +
                        static_cast<int>(p & 0xFF);
        if (sum < darkestSum) {
          darkestSum = sum;
          darkest = p;
        }
      }
    return darkest;
  }
  TForm* FForm = nullptr;
  TVelmora* FGrid = nullptr;
};

TEST_F(HotTracking, TheFontTakesTheHotColourWhileTheMouseIsOverTheGrid) {
  FGrid->SetHotTrack(true);
  HoverAt(FGrid, 100, 60);
  EXPECT_EQ(FGrid->Font()->Color(), clRed);
  // The pixels are read back right after, so the new colour must be painted first.
  PaintNow(FGrid);
  EXPECT_TRUE(Near(NameTextPixel(), Rgb(clRed), 90)) << std::hex << NameTextPixel();
  SavePng(FForm, "velmora-hot-track.png");
  hl::MoveMouse(690, 290);
  Pump();
  EXPECT_EQ(FGrid->Font()->Color(), clBlack);
  PaintNow(FGrid);
  EXPECT_TRUE(Near(NameTextPixel(), Rgb(clBlack), 90)) << std::hex << NameTextPixel();
}

TEST_F(HotTracking, TheExitRestoresTheColourOfLoadingNotOneSetSince) {
  // Made in code, the grid's colour of loading is black.
  FGrid->Font()->SetColor(clGreen);
  FGrid->SetHotTrack(true);
  // The entry replaces the green with red, and the exit goes back to the colour noted at loading,
  // so the green is lost.
  HoverAt(FGrid, 100, 60);
  hl::MoveMouse(690, 290);
  Pump();
  EXPECT_EQ(FGrid->Font()->Color(), clBlack);
}

TEST_F(HotTracking, WithoutHotTrackingTheFontStays) {
  // Green differs from both the hot colour and the black an exit would restore, so a change at
  // either end would show.
  FGrid->Font()->SetColor(clGreen);
  HoverAt(FGrid, 100, 60);
  EXPECT_EQ(FGrid->Font()->Color(), clGreen);
  hl::MoveMouse(690, 290);
  Pump();
  EXPECT_EQ(FGrid->Font()->Color(), clGreen);
}

}  // namespace
}  // namespace veltest
