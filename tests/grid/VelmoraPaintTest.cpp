// The grid's own painting of its data cells, read back from the window's pixels.

#include <map>
#include <vector>

#include "tests/grid/VelmoraTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GraphicHeader.h"

namespace veltest {
namespace {

// Puts a real grid on a shown form, paints it and compares single pixels with the colours that a
// setting, a field's data or an event handler should give. The base fixture builds form, table and
// grid in one step and paints once; the derived fixtures add the geometry of picture, memo and
// check box cells. A test that changes something paints again before it reads. Colours are
// compared as 24-bit values in the layout of a bitmap scan line without its top byte, so named
// colours go through Rgb first. Several tests also check that the update lock and the canvas lock
// count are back at zero after painting.
constexpr uint32_t kWhite = 0xFFFFFF;

// A shown grid over the sample table with taller rows, so pictures and check boxes show.
class PaintedGrid : public VelmoraTest {
 protected:
  // Must run before the other helpers, since FGrid is null until then. Each column becomes 90
  // pixels wide, so with the default height a data cell is 90 x 30; the picture, centring and
  // check box tests rely on these sizes.
  void Open(const std::vector<SampleRecord>& records, int rowHeight = 30) {
    FForm = ShownForm(700, 420);
    FTable = CreateItems(FForm, records);
    FGrid = NewGrid(FForm, 680, 400);
    FGrid->SetDefaultRowHeight(rowHeight);
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) FGrid->Columns()->Items(i)->SetWidth(90);
    PaintNow(FGrid);
  }
  // dataRow counts screen rows from the first one below the titles, not records: after scrolling,
  // row 0 is whatever record is at the top. Adding TitleOffset keeps the same call valid with and
  // without a title row.
  TRect Cell(const String& field, Integer dataRow) const {
    return FGrid->CellRect(GridCol(FGrid, field), dataRow + FGrid->TitleOffset());
  }
  // GridCol counts the indicator column but the Columns collection does not, so its offset is
  // taken off before indexing.
  TColumn* Column(const String& field) const {
    return FGrid->Columns()->Items(GridCol(FGrid, field) - FGrid->IndicatorOffset());
  }
  uint32_t At(int x, int y) const { return Pixel(FGrid, x, y); }
  // Every pixel of the rectangle has the colour.
  bool Filled(const TRect& r, uint32_t colour) const {
    // Right and bottom are exclusive, as in a Windows RECT. An empty rectangle counts as filled,
    // so where a cell might be out of view its size has to be checked first.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) != colour) return false;
    return true;
  }
  // Counts the "ink": any difference from the colour counts, however slight, so smoothed text
  // edges are included. That is why callers compare text with a lower bound and not with an exact
  // number.
  int CountNot(const TRect& r, uint32_t colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != colour;
    return n;
  }

  // Set by Open; the fixture itself does not delete them.
  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

// Tests address these records by position: rows 0 and 1 are bitmaps, 2 is a JPEG, 3 and 4 hold
// data that cannot be shown as a picture, and 5 is empty. The fourth value is the Boolean field: 1
// for True, 0 for False, -1 for null. Insert new records at the end, or the row numbers in the
// tests shift.
std::vector<SampleRecord> PictureRecords() {
  // Kept in a variable because the "Truncated" record stores the first half of the same bytes: it
  // begins like the good picture and then breaks off.
  const String jpeg = JpegBytes(40, 20);
  return {
      {"Bitmap 24", 1, 1.5, 1, "Fish & Chips", Bitmap24Bytes(40, 20)},
      {"Bitmap 8", 2, 2.5, 0, "Second", Bitmap8Bytes(40, 20)},
      {"Jpeg", 3, 3.5, -1, "Third", jpeg},
      {"Not a picture", 4, 4.5, 1, "Fourth", String("this is neither a bitmap nor a JPEG")},
      {"Truncated", 5, 5.5, 0, "Fifth", jpeg.substr(0, jpeg.size() / 2)},
      {"Empty", 6, 6.5, -1, "", ""},
  };
}

// Display modes -------------------------------------------------------------------------------

TEST_F(PaintedGrid, WritesAPictureOfEveryDisplayMode) {
  Open(PictureRecords());
  // Each mode must change what the grid shows, not only the picture's file name.
  auto shown = [this] {
    // Copies the whole client area row by row, so two unequal results mean that at least one pixel
    // changed between the paints.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < FGrid->ClientHeight(); ++y)
      for (int x = 0; x < FGrid->ClientWidth(); ++x) pixels.push_back(At(x, y));
    return pixels;
  };
  const std::vector<uint32_t> byDefault = shown();
  SavePng(FForm, "velmora-default.png");
  FGrid->SetDisplayImages(false);
  FGrid->SetDisplayMemo(false);
  FGrid->SetDisplayBoolean(false);
  PaintNow(FGrid);
  const std::vector<uint32_t> displayOff = shown();
  EXPECT_NE(displayOff, byDefault);
  SavePng(FForm, "velmora-display-off.png");
  // Switched back on so that the next picture differs from the default only by the ellipsis, the
  // bold boxes and the row colours, not by the modes turned off above.
  FGrid->SetDisplayImages(true);
  FGrid->SetDisplayMemo(true);
  FGrid->SetDisplayBoolean(true);
  FGrid->SetShowMemoEllipsis(true);
  FGrid->SetFlatCheckBoxType(Bold);
  FGrid->SetUseRowColors(true);
  PaintNow(FGrid);
  const std::vector<uint32_t> rowColors = shown();
  EXPECT_NE(rowColors, byDefault);
  EXPECT_NE(rowColors, displayOff);
  SavePng(FForm, "velmora-row-colors-bold-ellipsis.png");
  // Row colours stay on from the step before, so the last comparison shows that the background
  // picture and the other two settings still change the result.
  FGrid->SetFlatCheckBox(false);
  FGrid->SetDrawFocusRect(true);
  TBitmap background;
  background.SetSize(700, 420);
  // Red follows x and green follows y, each wrapping at 256: at x = 300 red is 300 - 256 = 44.
  for (int y = 0; y < 420; ++y)
    for (int x = 0; x < 700; ++x) background.ScanLine(y)[x] = 0xFF000000u | ((x % 256) << 16) | ((y % 256) << 8) | 0x80;
  FGrid->SetBackgroundPicture(&background);
  FGrid->SetUseBackgroundPicture(true);
  PaintNow(FGrid);
  EXPECT_NE(shown(), rowColors);
  SavePng(FForm, "velmora-background-3d-checkboxes.png");
}

// Backgrounds --------------------------------------------------------------------------------

TEST_F(PaintedGrid, RowColoursBelongToScreenRowsNotToRecords) {
  Open(PlainRecords(40), 20);
  FGrid->SetRowHeights(0, 20);  // a title row as high as the data rows
  FGrid->SetUseRowColors(true);
  FGrid->SetRowColor1(clLime);
  FGrid->SetRowColor2(clFuchsia);
  PaintNow(FGrid);
  // Samples the lower left of a Count cell. Count is used because the current cell, which is
  // painted in the highlight instead, is in the Name column.
  auto colourOfRow = [&](Integer dataRow) {
    TRect r = Cell("Count", dataRow);
    return At(r.left + 2, r.bottom - 2);
  };
  // The alternation counts the title row as the first one, so data rows 0, 1 and 2 come out as
  // RowColor2, RowColor1, RowColor2. Without titles the count starts at the first data row, as the
  // next test shows.
  EXPECT_EQ(colourOfRow(0), Rgb(clFuchsia));  // first visible data row: RowColor2
  EXPECT_EQ(colourOfRow(1), Rgb(clLime));
  EXPECT_EQ(colourOfRow(2), Rgb(clFuchsia));
  std::vector<uint32_t> before;
  for (Integer row = 0; row < 8; ++row) before.push_back(colourOfRow(row));
  SavePng(FForm, "velmora-row-colors-before-scroll.png");

  // Forty rows of 20 pixels need 800 pixels and the grid is 400 high, so going to the last record
  // has to scroll.
  FTable->Last();
  PaintNow(FGrid);
  ASSERT_GT(FGrid->DataLink()->ActiveRecord(), 0);  // the records moved under the screen rows
  // The same eight screen rows now show other records but must keep their colours; a choice made
  // by record number could flip them.
  for (Integer row = 0; row < 8; ++row) EXPECT_EQ(colourOfRow(row), before[static_cast<size_t>(row)]) << row;
  SavePng(FForm, "velmora-row-colors-after-scroll.png");
}

TEST_F(PaintedGrid, WithoutTheTitleRowTheFirstDataRowTakesRowColor1) {
  Open(PlainRecords(5), 20);
  FGrid->SetOptions(FGrid->Options() - dgTitles);
  FGrid->SetUseRowColors(true);
  FGrid->SetRowColor1(clLime);
  FGrid->SetRowColor2(clFuchsia);
  PaintNow(FGrid);
  TRect r = Cell("Count", 0);
  // Shows that the title row is gone and that Cell followed it; otherwise the colour below would
  // be read from another screen row.
  ASSERT_EQ(r.top, 0);
  EXPECT_EQ(At(r.left + 2, r.bottom - 2), Rgb(clLime));
}

// The highlight replaces the row colour in the current cell instead of mixing with it. The sample
// is taken near the bottom right corner, where the text leaves the fill visible.
TEST_F(PaintedGrid, TheSelectedCellShowsTheHighlightAndNoRowColour) {
  Open(PlainRecords(5), 20);
  FGrid->SetUseRowColors(true);
  FGrid->SetUseBackgroundPicture(false);
  PaintNow(FGrid);
  TRect current = FGrid->CellRect(FGrid->Col(), FGrid->Row());
  EXPECT_EQ(At(current.right - 2, current.bottom - 2), Rgb(clNavy));
}

TEST_F(PaintedGrid, TheBackgroundPictureLiesAtTheClientOrigin) {
  Open(PlainRecords(5), 24);
  TBitmap background;
  background.SetSize(700, 420);
  // Each pixel encodes its own position, so a picture drawn even one pixel off gives other colours
  // at the sampled points.
  for (int y = 0; y < 420; ++y)
    for (int x = 0; x < 700; ++x) background.ScanLine(y)[x] = 0xFF000000u | ((x % 256) << 16) | ((y % 256) << 8) | 0x40;
  FGrid->SetBackgroundPicture(&background);
  FGrid->SetUseBackgroundPicture(true);
  PaintNow(FGrid);
  // BackgroundBitmap is the copy shared outside the grid object; it has to exist once a paint has
  // used the picture.
  ASSERT_NE(BackgroundBitmap, nullptr);
  for (Integer row : {1, 3}) {
    TRect r = Cell("Count", row);
    for (POINT p : {POINT{r.left, r.top}, POINT{r.left + 5, r.bottom - 1}, POINT{r.left + 1, r.top + 20}}) {
      // The cell's own client coordinates serve as picture coordinates. At (130, 60) the expected
      // value is 0x823C40: 130 is 0x82, 60 is 0x3C, and the low byte is the constant 0x40.
      const uint32_t expected = ((p.x % 256) << 16) | ((p.y % 256) << 8) | 0x40;
      EXPECT_EQ(At(p.x, p.y), expected) << p.x << "," << p.y;
    }
  }
  // The text of the cell is drawn over the picture, not on a fill.
  TRect name = Cell("Name", 2);
  // No pixel of the gradient is white, because its low byte is 0x40, so a cell covered by the
  // picture counts almost in full. On a white fill only the strokes of the text would count, well
  // under the ten full pixel rows asked for here, which are 900 pixels in a 90 pixel cell.
  EXPECT_GT(CountNot(Rect(name.left, name.top, name.right, name.bottom), kWhite), (name.right - name.left) * 10);
  SavePng(FForm, "velmora-background.png");
}

TEST_F(PaintedGrid, ChangingTheBackgroundPictureDropsTheSharedCopy) {
  Open(PlainRecords(3), 24);
  TBitmap red;
  red.SetSize(700, 420);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 700, 420));
  FGrid->SetBackgroundPicture(&red);
  FGrid->SetUseBackgroundPicture(true);
  PaintNow(FGrid);
  // The rectangle is reused for all the checks below, which works because nothing in this test
  // scrolls or resizes the grid.
  TRect r = Cell("Count", 2);
  EXPECT_EQ(At(r.left + 1, r.bottom - 2), Rgb(clRed));
  TBitmap lime;
  lime.SetSize(700, 420);
  lime.Canvas()->Brush()->SetColor(clLime);
  lime.Canvas()->FillRect(Rect(0, 0, 700, 420));
  FGrid->SetBackgroundPicture(&lime);
  // Read before the next paint on purpose: the setter itself has to drop the copy. A copy that
  // survived would let the next paint show red again.
  EXPECT_EQ(BackgroundBitmap, nullptr);
  PaintNow(FGrid);
  EXPECT_EQ(At(r.left + 1, r.bottom - 2), Rgb(clLime));
  FGrid->SetUseBackgroundPicture(false);
  PaintNow(FGrid);
  // Painting with the picture switched off leaves no shared copy behind, and the cell returns to
  // its white fill.
  EXPECT_EQ(BackgroundBitmap, nullptr);
  EXPECT_EQ(At(r.left + 1, r.bottom - 2), kWhite);
}

TEST_F(PaintedGrid, AnEmptyOrSmallBackgroundPicturePaintsWithoutFault) {
  Open(PlainRecords(3), 24);
  FGrid->SetUseBackgroundPicture(true);
  PaintNow(FGrid);
  // With no picture set, painting still creates the shared bitmap, only an empty one. Code that
  // uses it therefore has to check Empty as well as null.
  ASSERT_NE(BackgroundBitmap, nullptr);
  EXPECT_TRUE(BackgroundBitmap->Empty());
  // A picture of 30 x 30 covers only a corner of the 680 x 400 grid, and after it the picture is
  // taken away altogether. Both paints only have to finish and give back their locks.
  TBitmap small;
  small.SetSize(30, 30);
  FGrid->SetBackgroundPicture(&small);
  PaintNow(FGrid);
  FGrid->SetBackgroundPicture(nullptr);
  PaintNow(FGrid);
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  EXPECT_EQ(FGrid->Canvas()->LockCount(), 0);
  SavePng(FForm, "velmora-empty-background.png");
}

// The attribute event --------------------------------------------------------------------------

TEST_F(PaintedGrid, TheAttributeEventFiresOncePerUnselectedDataCellWithAField) {
  Open(PlainRecords(4), 22);
  FGrid->Columns()->SetState(csCustomized);
  // The table has no such field, so Field() is null for this column. Its cells are still drawn,
  // but must not reach the attribute event.
  FGrid->Columns()->Add()->SetFieldName("NoSuchField");
  std::map<String, int> calls;
  int withFixed = 0, withSelected = 0;
  // The canvas counts start at -1 so that the check on their difference cannot pass by default: if
  // neither handler ran, it would compare -1 with -2 and fail.
  Integer canvasLocksInHandler = -1, canvasLocksAfter = -1, updateLockInHandler = 0, updateLockAfter = 0;
  std::vector<String> sequence;
  FGrid->OnApplyCellAttribute() = [&](TObject* sender, TField* field, TCanvas* canvas, TGridDrawState state) {
    sequence.push_back("attribute " + field->FieldName());
    EXPECT_EQ(sender, FGrid);
    EXPECT_EQ(canvas, FGrid->Canvas());
    ++calls[field->FieldName()];
    withFixed += state.Contains(gdFixed);
    withSelected += state.Contains(gdSelected);
    canvasLocksInHandler = canvas->LockCount();
    updateLockInHandler = FGrid->UpdateLock();
  };
  // Selected cells and the column without a field are left out of the order check, because no
  // attribute event comes before their drawing. For the others, the last entry in the sequence
  // must be the attribute event of the same field.
  FGrid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumn* column, TGridDrawState state) {
    if (column->Field() && !state.Contains(gdSelected)) {
      // The cell's own attribute event came just before, and no other cell's in between.
      EXPECT_FALSE(sequence.empty());
      if (!sequence.empty()) {
        EXPECT_EQ(sequence.back(), "attribute " + column->FieldName());
      }
    }
    sequence.push_back("drawn " + column->FieldName());
    canvasLocksAfter = FGrid->Canvas()->LockCount();
    updateLockAfter = FGrid->UpdateLock();
  };
  // Open painted before the handlers were set, so the counts come from this paint alone: four
  // records give four calls for each field, less one for Name.
  PaintNow(FGrid);
  EXPECT_EQ(withFixed, 0);
  EXPECT_EQ(withSelected, 0);
  // Checked with count because indexing the map would insert the missing key.
  EXPECT_EQ(calls.count("NoSuchField"), 0u);
  EXPECT_EQ(calls["Name"], 3);  // the current cell is selected
  EXPECT_EQ(calls["Count"], 4);
  EXPECT_EQ(calls["Notes"], 4);
  // Both locks are held in the handler, only the update lock when OnDrawColumnCell runs.
  EXPECT_GE(updateLockInHandler, 1);
  EXPECT_GE(updateLockAfter, 1);
  EXPECT_EQ(canvasLocksAfter, canvasLocksInHandler - 1);
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  EXPECT_EQ(FGrid->Canvas()->LockCount(), 0);
}

TEST_F(PaintedGrid, TheHandlersBrushFillsTextMemoAndBooleanCellsOverTheRowColours) {
  Open(PlainRecords(3), 24);
  FGrid->SetUseRowColors(true);
  FGrid->OnApplyCellAttribute() = [](TObject*, TField*, TCanvas* canvas, TGridDrawState) {
    canvas->Brush()->SetColor(clLime);
  };
  PaintNow(FGrid);
  // One field for each kind of cell: number text, memo and check box. The row colours keep their
  // defaults, neither of which is lime, so lime can only come from the handler's brush.
  for (const char* field : {"Count", "Notes", "Active"}) {
    TRect r = Cell(field, 1);
    EXPECT_EQ(At(r.left + 1, r.bottom - 2), Rgb(clLime)) << field;
  }
}

TEST_F(PaintedGrid, AHandlerThatRaisesEndsTheCellAndReleasesBothLocks) {
  Open(PlainRecords(3), 22);
  String reported;
  // The exception does not leave PaintNow; it arrives at the application's handler, and the saved
  // message shows that it was the one thrown below.
  Application->OnException = [&](TObject*, Exception* e) { reported = e->Message(); };
  FGrid->OnApplyCellAttribute() = [](TObject*, TField*, TCanvas*, TGridDrawState) {
    throw EInvalidOperation("attribute handler failed");
  };
  PaintNow(FGrid);
  EXPECT_EQ(reported, "attribute handler failed");
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  EXPECT_EQ(FGrid->Canvas()->LockCount(), 0);
  // With the handler gone, a further paint has to run normally, which shows that the failure left
  // the grid usable.
  FGrid->OnApplyCellAttribute() = nullptr;
  PaintNow(FGrid);
}

// Pictures -----------------------------------------------------------------------------------

class PictureCells : public PaintedGrid {
 protected:
  // Each test starts with all six picture records already painted, so it needs another PaintNow
  // only after changing a setting.
  void SetUp() override {
    PaintedGrid::SetUp();
    Open(PictureRecords(), 30);
  }
  // The picture's target in its cell: 40 x 20 in 90 x 30 grows to 60 x 30.
  TRect Target(Integer row) const { return PictureFitRect(Cell("Photo", row), 40, 20); }
};

TEST_F(PictureCells, BitmapsOfBothDepthsAreScaledIntoTheCell) {
  for (Integer row : {0, 1}) {
    SCOPED_TRACE(row);
    TRect t = Target(row);
    // The smaller scale factor wins: 90 / 40 is 2.25 but 30 / 20 is 1.5, so the width is 40 x 1.5
    // = 60. That leaves 30 of the cell's 90 pixels uncovered, where the fill is expected.
    ASSERT_EQ(t.right - t.left, 60);
    // The sample pictures are red on the left and blue on the right. Reading both ends shows that
    // the picture fills its target and is not cropped or mirrored.
    EXPECT_EQ(At(t.left + 5, t.top + 10), Rgb(clRed));
    EXPECT_EQ(At(t.right - 5, t.top + 10), Rgb(clBlue));
    TRect cell = Cell("Photo", row);
    EXPECT_EQ(At(cell.left + 2, cell.top + 10), kWhite);  // outside the picture: the fill
  }
}

// Bitmaps stored by older database engines carry an 8-byte graphic header in front.
TEST_F(PaintedGrid, BitmapsBehindTheGraphicHeaderArePaintedAsPictures) {
  // The pictures are those of the plain bitmap test and so are the expected pixels: the header
  // must be skipped without moving or resizing anything.
  Open({{"Bitmap 24", 1, 1.5, 1, "", vtest::WithGraphicHeader(Bitmap24Bytes(40, 20))},
        {"Bitmap 8", 2, 2.5, 0, "", vtest::WithGraphicHeader(Bitmap8Bytes(40, 20))}},
       30);
  for (Integer row : {0, 1}) {
    SCOPED_TRACE(row);
    const TRect t = PictureFitRect(Cell("Photo", row), 40, 20);
    EXPECT_EQ(At(t.left + 5, t.top + 10), Rgb(clRed));
    EXPECT_EQ(At(t.right - 5, t.top + 10), Rgb(clBlue));
    EXPECT_EQ(At(Cell("Photo", row).left + 2, t.top + 10), kWhite);
  }
}

TEST_F(PictureCells, AJpegPictureIsDecodedAndScaled) {
  TRect t = Target(2);
  // JPEG compression is lossy, so the colours are compared with a tolerance of 40 and not for
  // equality.
  EXPECT_TRUE(Near(At(t.left + 8, t.top + 10), Rgb(clRed), 40)) << std::hex << At(t.left + 8, t.top + 10);
  EXPECT_TRUE(Near(At(t.right - 8, t.top + 10), Rgb(clBlue), 40)) << std::hex << At(t.right - 8, t.top + 10);
}

// A picture far larger than its cell is decoded at a reduced scale: still the whole picture,
// fitted to the same place.
TEST_F(PaintedGrid, ALargeJpegInASmallCellIsTheWholePictureScaledDown) {
  Open({{"Large", 1, 1, 1, "Notes", JpegBytes(640, 320)}}, 30);
  // The height decides again: 30 / 320 is 0.09375, and 640 times that is 60. The target is
  // therefore the same 60 x 30 as for the 40 x 20 picture.
  const TRect t = PictureFitRect(Cell("Photo", 0), 640, 320);
  ASSERT_EQ(t.right - t.left, 60);
  // Red on the left and blue on the right together rule out a crop: a piece cut from the picture's
  // left side would be red throughout.
  EXPECT_TRUE(Near(At(t.left + 8, t.top + 15), Rgb(clRed), 40)) << std::hex << At(t.left + 8, t.top + 15);
  EXPECT_TRUE(Near(At(t.right - 8, t.top + 15), Rgb(clBlue), 40)) << std::hex << At(t.right - 8, t.top + 15);
  EXPECT_EQ(At(Cell("Photo", 0).left + 2, t.top + 15), kWhite);  // beside the picture: the fill
}

TEST_F(PictureCells, DataThatIsNoPictureShowsTheCentredDisplayText) {
  // Row 3 holds plain text and row 4 half a JPEG. The half picture has to be treated like any
  // other unusable data, not drawn as far as it goes.
  for (Integer row : {3, 4}) {
    SCOPED_TRACE(row);
    TRect cell = Cell("Photo", row);
    const int ink = CountNot(cell, kWhite);
    EXPECT_GT(ink, 10);
    // Centred: the ink is in the middle of the cell, not at its left edge.
    EXPECT_TRUE(Filled(Rect(cell.left, cell.top, cell.left + 15, cell.bottom), kWhite));
    // The sample pictures are red and blue, so neither colour may turn up where only text belongs.
    const uint32_t red = Rgb(clRed), blue = Rgb(clBlue);
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) ASSERT_TRUE(At(x, y) != red && At(x, y) != blue);
  }
}

TEST_F(PictureCells, AnEmptyPictureFieldDrawsNothing) {
  // An empty value is not treated like bad data: rows 3 and 4 show a text, this cell keeps its
  // plain fill.
  EXPECT_TRUE(Filled(Cell("Photo", 5), kWhite));
}

TEST_F(PictureCells, WithImagesOffTheDisplayTextIsCentred) {
  FGrid->SetDisplayImages(false);
  PaintNow(FGrid);
  // The target is computed from the cell and the picture size alone, so it still marks the place
  // that was red while images were on.
  TRect t = Target(0);
  EXPECT_NE(At(t.left + 5, t.top + 10), Rgb(clRed));
  EXPECT_GT(CountNot(Cell("Photo", 0), kWhite), 10);
}

TEST_F(PictureCells, TheSelectedPictureCellIsFilledWithTheImageHighlight) {
  FGrid->SetImageHighlightColor(clYellow);
  // Makes the Photo cell the current one; the table is still at its first record, so that is data
  // row 0.
  FGrid->SetCol(GridCol(FGrid, "Photo"));
  PaintNow(FGrid);
  TRect cell = Cell("Photo", 0);
  // The highlight colour fills only the space around the picture: two pixels into the cell is
  // outside the 60 pixel wide target, while five pixels into the target the picture keeps its red.
  EXPECT_EQ(At(cell.left + 2, cell.top + 10), Rgb(clYellow));
  EXPECT_EQ(At(Target(0).left + 5, cell.top + 10), Rgb(clRed));
}

// Memos --------------------------------------------------------------------------------------

class MemoCells : public PaintedGrid {
 protected:
  // What DrawTextA with these flags draws for the text in a cell of this size, with the
  // column's font on the column's colour.
  std::unique_ptr<TBitmap> Reference(const TRect& cell, const String& text, UINT flags) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(cell.right - cell.left, cell.bottom - cell.top);
    TCanvas* canvas = bitmap->Canvas();
    canvas->SetFont(Column("Notes")->Font());
    canvas->Brush()->SetColor(Column("Notes")->Color());
    canvas->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
    // The text starts two pixels in from the left and the top but runs to the right and bottom
    // edges. The grid has to use the same inset, or the pixel comparison fails.
    TRect textRect = Rect(2, 2, bitmap->Width(), bitmap->Height());
    DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, flags);
    return bitmap;
  }
  // Compares pixel by pixel with the reference's origin on the cell's top left corner; 0 means an
  // exact match. The mask removes the top byte of the scan line, which At does not return.
  int Differences(const TRect& cell, TBitmap* reference) {
    int n = 0;
    for (int y = 0; y < reference->Height(); ++y)
      for (int x = 0; x < reference->Width(); ++x)
        n += (reference->ScanLine(y)[x] & 0xFFFFFF) != At(cell.left + x, cell.top + y);
    return n;
  }
};

TEST_F(MemoCells, TheWholeTextIsWrappedWithTheAmpersandShown) {
  const String text = "Fish & Chips with salt and vinegar";
  Open({{"One", 1, 1, 1, text, ""}}, 40);
  // This is the current row, but the highlight lies on the Name cell, so the memo is painted on
  // its column's colour just as the reference is.
  TRect cell = Cell("Notes", 0);
  EXPECT_EQ(Differences(cell, Reference(cell, text, 0x810).get()), 0);
  // The ampersand would be taken as a prefix otherwise.
  EXPECT_GT(Differences(cell, Reference(cell, text, DT_WORDBREAK).get()), 0);
}

TEST_F(MemoCells, TheEllipsisKeepsTheMemoOnOneLine) {
  const String text = "A long memo & text that cannot fit in one narrow grid cell at all";
  Open({{"One", 1, 1, 1, text, ""}}, 40);
  FGrid->SetShowMemoEllipsis(true);
  PaintNow(FGrid);
  TRect cell = Cell("Notes", 0);
  EXPECT_EQ(Differences(cell, Reference(cell, text, 0x8820).get()), 0);
  // One line of text stays within the upper 20 of the cell's 40 pixels. With the ellipsis off, the
  // wrapped lines reach the lower half, as the last check shows.
  EXPECT_TRUE(Filled(Rect(cell.left, cell.top + 20, cell.right, cell.bottom), kWhite));
  FGrid->SetShowMemoEllipsis(false);
  PaintNow(FGrid);
  EXPECT_FALSE(Filled(Rect(cell.left, cell.top + 20, cell.right, cell.bottom), kWhite));
}

TEST_F(MemoCells, AHundredThousandCharactersPaint) {
  String text;
  while (text.size() < 100000) text += "lorem ipsum dolor sit amet ";
  // The loop stops after 3704 copies of 27 characters, which is 100008, so the last 8 are cut off.
  text.resize(100000);
  Open({{"Long", 1, 1, 1, text, ""}}, 40);
  TRect cell = Cell("Notes", 0);
  EXPECT_GT(CountNot(cell, kWhite), 20);
  EXPECT_EQ(FGrid->UpdateLock(), 0);
}

TEST_F(MemoCells, TabsBeforeWordsWiderThanTheCellPaintInBoundedTime) {
  // Eighty wide letters without a space form a word that cannot fit in a 90 pixel cell, so
  // wrapping finds no place to break it.
  const String wide(80, 'W');
  String mixed;
  while (mixed.size() < 100000) mixed += "word\t" + wide + " \t\r\nx  y\t";
  mixed.resize(100000);
  struct Case {
    const char* what;
    String memo;
    String title;  // a column title, with multi-line titles on
  } cases[] = {
      {"a tab before a long word", "\t" + wide, ""},
      {"a word, a tab and a long word", "Fish\t" + wide, ""},
      {"a hundred thousand characters of such text", mixed, ""},
      {"a multi-line title holding a tab", "memo", "Notes\t" + wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The work runs in a child process, so a layout loop that does not end becomes a failed case
    // after 60 seconds instead of hanging the whole run.
    EXPECT_TRUE(vtest::FinishesWithin(std::chrono::seconds(60), [&] {
      Open({{"One", 1, 1, 1, c.memo, ""}}, 40);
      if (!c.title.empty()) {
        Column("Notes")->Title()->SetCaption(c.title);
        FGrid->SetMultiLineTitles(true);
      }
      PaintNow(FGrid);
      // A failed expectation inside the child would not be counted in this process, so a blank
      // memo is reported through the exit status.
      if (CountNot(Cell("Notes", 0), kWhite) == 0) _exit(1);  // the memo shows
    }));
    Exec("DROP TABLE IF EXISTS Items");  // the child's table, for the next case
  }
}

TEST_F(MemoCells, WithMemosOffTheDisplayTextIsCentred) {
  Open({{"One", 1, 1, 1, "Some text", ""}}, 30);
  FGrid->SetDisplayMemo(false);
  PaintNow(FGrid);
  TRect cell = Cell("Notes", 0);
  // Memo drawing starts two pixels from the left edge, so 15 white columns there show that the
  // display text is centred instead.
  EXPECT_TRUE(Filled(Rect(cell.left, cell.top, cell.left + 15, cell.bottom), kWhite));
  EXPECT_GT(CountNot(cell, kWhite), 10);
}

// Check boxes --------------------------------------------------------------------------------

class BooleanCells : public PaintedGrid {
 protected:
  // Repeats the grid's centring with whole-number division. A box of 13 x 13 in a 90 x 30 cell
  // would get margins of 38 on the left and 8 above, with the odd pixel left over on the right and
  // below.
  TRect Glyph(Integer row) const {
    TRect r = Cell("Active", row);
    TRect g;
    g.left = r.left + (r.right - r.left - CheckBoxWidth) / 2;
    g.right = g.left + CheckBoxWidth;
    g.top = r.top + (r.bottom - r.top - CheckBoxHeight) / 2;
    g.bottom = g.top + CheckBoxHeight;
    return g;
  }
  // The box's interior, inside its border lines.
  TRect Interior(Integer row) const {
    // Three pixels off each side also clears the second, inner line of the bold look, so any ink
    // found here belongs to the check mark.
    TRect g = Glyph(row);
    InflateRect(&g, -3, -3);
    return g;
  }
};

TEST_F(BooleanCells, TheNormalLookIsAGreyFrameOfTheGlyphsSizeCentredInTheCell) {
  Open({{"True", 1, 1, 1, "", ""}, {"False", 2, 2, 0, "", ""}, {"Null", 3, 3, -1, "", ""}}, 30);
  // With a width of 0 the frame loops would run over nothing and pass without checking a pixel.
  ASSERT_GT(CheckBoxWidth, 0);
  for (Integer row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    TRect g = Glyph(row);
    const uint32_t grey = Rgb(clGray);
    for (int x = g.left; x < g.right; ++x) {
      EXPECT_EQ(At(x, g.top), grey);
      EXPECT_EQ(At(x, g.bottom - 1), grey);
    }
    for (int y = g.top; y < g.bottom; ++y) {
      EXPECT_EQ(At(g.left, y), grey);
      EXPECT_EQ(At(g.right - 1, y), grey);
    }
    // Nothing outside the glyph's rectangle: the box's own border was clipped away.
    EXPECT_TRUE(Filled(Rect(g.left - 2, g.top - 2, g.right + 2, g.top), kWhite));
    EXPECT_TRUE(Filled(Rect(g.left - 2, g.top, g.left, g.bottom), kWhite));
  }
  EXPECT_GT(CountNot(Interior(0), kWhite), 3);  // checked
  EXPECT_TRUE(Filled(Interior(1), kWhite));     // unchecked
  EXPECT_TRUE(Filled(Interior(2), kWhite));     // a null field reads as False
  SavePng(FForm, "velmora-checkboxes-normal.png");
}

TEST_F(BooleanCells, TheBoldAndThreeDimensionalLooksAreTheSystemsBoxes) {
  Open({{"True", 1, 1, 1, "", ""}}, 30);
  FGrid->SetFlatCheckBoxType(Bold);
  PaintNow(FGrid);
  TRect g = Glyph(0);
  EXPECT_GT(CountNot(Interior(0), kWhite), 3);
  // Counted now because the next paint replaces these pixels. This test only asks that each look
  // draws something; the next one compares the looks with each other.
  const int boldInk = CountNot(g, kWhite);
  SavePng(FForm, "velmora-checkboxes-bold.png");
  FGrid->SetFlatCheckBox(false);
  PaintNow(FGrid);
  EXPECT_GT(CountNot(Interior(0), kWhite), 3);
  EXPECT_GT(CountNot(g, kWhite), 0);
  EXPECT_GT(boldInk, 0);
  SavePng(FForm, "velmora-checkboxes-3d.png");
}

TEST_F(BooleanCells, TheNormalBoldAndThreeDimensionalLooksEachPaintTheirOwnBox) {
  Open({{"True", 1, 1, 1, "", ""}, {"False", 2, 2, 0, "", ""}}, 30);
  // Three grids side by side, one for each look, with the Boolean column in view.
  FGrid->SetBounds(0, 0, 230, 120);
  TVelmora* bold = NewGrid(FForm, 230, 120);
  // Grids 230 wide placed at 0, 235 and 470 leave gaps of 5 and end at 700, the width of the form.
  bold->SetLeft(235);
  bold->SetFlatCheckBoxType(Bold);
  TVelmora* raised = NewGrid(FForm, 230, 120);
  raised->SetLeft(470);
  raised->SetFlatCheckBox(false);
  for (TVelmora* grid : {FGrid, bold, raised}) {
    // The two added grids did not go through Open, so their row height is set here. Shrinking
    // three columns to 20 pixels brings the Active column into the narrow view.
    grid->SetDefaultRowHeight(30);
    for (const char* narrow : {"Name", "Count", "Price"})
      grid->Columns()->Items(GridCol(grid, narrow) - grid->IndicatorOffset())->SetWidth(20);
    PaintNow(grid);
  }
  auto glyph = [](TVelmora* grid, Integer row) {
    TRect r = grid->CellRect(GridCol(grid, "Active"), row + grid->TitleOffset());
    Integer left = r.left + (r.right - r.left - CheckBoxWidth) / 2;
    Integer top = r.top + (r.bottom - r.top - CheckBoxHeight) / 2;
    return TRect{left, top, left + CheckBoxWidth, top + CheckBoxHeight};
  };
  // Takes one extra pixel on every side so that a border drawn outside the glyph counts too. All
  // glyphs have the same size, so unequal results mean different colours, not different lengths.
  auto pixels = [&](TVelmora* grid, Integer row) {
    std::vector<uint32_t> out;
    TRect g = glyph(grid, row);
    for (int y = g.top - 1; y <= g.bottom; ++y)
      for (int x = g.left - 1; x <= g.right; ++x) out.push_back(Pixel(grid, x, y));
    return out;
  };
  for (Integer row : {0, 1}) {
    SCOPED_TRACE(row);
    EXPECT_NE(pixels(FGrid, row), pixels(bold, row));
    EXPECT_NE(pixels(bold, row), pixels(raised, row));
    EXPECT_NE(pixels(FGrid, row), pixels(raised, row));
    // Normal: one grey line; Bold: the grey line with a dark one inside it.
    const TRect n = glyph(FGrid, row), b = glyph(bold, row);
    // Six pixels down is on the side of the frame, away from the corners, so stepping one pixel
    // inwards crosses only the vertical lines.
    EXPECT_EQ(Pixel(FGrid, n.left, n.top + 6), Rgb(clGray));
    EXPECT_EQ(Pixel(FGrid, n.left + 1, n.top + 6), kWhite);
    EXPECT_EQ(Pixel(bold, b.left, b.top + 6), Rgb(clGray));
    EXPECT_EQ(Pixel(bold, b.left + 1, b.top + 6), 0x000000u);
    EXPECT_EQ(Pixel(bold, b.right - 2, b.top + 6), 0x000000u);
  }
  SavePng(FForm, "velmora-checkbox-looks-normal-bold-3d.png");
}

TEST_F(BooleanCells, WithBooleansOffTheTextIsAligned) {
  Open({{"True", 1, 1, 1, "", ""}}, 30);
  FGrid->SetDisplayBoolean(false);
  PaintNow(FGrid);
  EXPECT_EQ(CountNot(Interior(0), kWhite) > 0 || CountNot(Cell("Active", 0), kWhite) > 0, true);
  TRect g = Glyph(0);
  // With the box drawn, this point would lie on the left side of its grey frame.
  EXPECT_NE(At(g.left, g.top + 3), Rgb(clGray));
}

// Highlight and focus mark -------------------------------------------------------------------

TEST_F(PaintedGrid, TheCurrentCellOfAnInactiveGridGetsTheYellowFrame) {
  Open(PlainRecords(3), 24);
  // A grid with the focus gets the dotted rectangle instead, which the next test covers.
  ASSERT_FALSE(FGrid->Focused());
  FGrid->SetDrawFocusRect(true);
  PaintNow(FGrid);
  TRect r = FGrid->CellRect(FGrid->Col(), FGrid->Row());
  // The frame is one pixel wide: the outermost pixels are yellow, and one pixel further in the
  // cell is navy again.
  EXPECT_EQ(At(r.left, r.top + 5), Rgb(clYellow));
  EXPECT_EQ(At(r.right - 1, r.bottom - 1), Rgb(clYellow));
  EXPECT_EQ(At(r.left + 1, r.bottom - 2), Rgb(clNavy));
  FGrid->SetCells3D(true);
  PaintNow(FGrid);
  EXPECT_NE(At(r.right - 1, r.bottom - 1), Rgb(clYellow));
}

TEST_F(PaintedGrid, TheFocusedCellGetsTheDottedFocusRectangle) {
  Open(PlainRecords(3), 24);
  FGrid->SetDrawFocusRect(true);
  FGrid->SetFocus();
  // Lets pending window messages run, so that the focus change has taken effect before it is
  // checked.
  Pump();
  ASSERT_TRUE(FGrid->Focused());
  PaintNow(FGrid);
  TRect r = FGrid->CellRect(FGrid->Col(), FGrid->Row());
  int yellow = 0, changed = 0;
  for (int x = r.left; x < r.right; ++x) {
    yellow += At(x, r.top) == Rgb(clYellow);
    changed += At(x, r.top) != Rgb(clNavy);
  }
  EXPECT_EQ(yellow, 0);
  // A dotted line changes about every second pixel of the top edge, some 45 of 90, so more than a
  // third is asked for. A solid yellow frame is excluded by the check before it.
  EXPECT_GT(changed, (r.right - r.left) / 3);
  SavePng(FForm, "velmora-focus-rect.png");
}

TEST_F(PaintedGrid, RowSelectionDrawsNoFocusMark) {
  Open(PlainRecords(3), 24);
  FGrid->SetOptions(FGrid->Options() + dgRowSelect);
  FGrid->SetDrawFocusRect(true);
  PaintNow(FGrid);
  TRect r = FGrid->CellRect(FGrid->Col(), FGrid->Row());
  // The grid is not focused here, so without row selection this pixel would be yellow.
  EXPECT_NE(At(r.left, r.top + 5), Rgb(clYellow));
}

TEST_F(PaintedGrid, AColumnWithoutAFieldPaintsItsBackgroundOnly) {
  Open(PlainRecords(3), 24);
  FGrid->Columns()->SetState(csCustomized);
  TColumn* missing = FGrid->Columns()->Add();
  missing->SetFieldName("NoSuchField");
  missing->SetWidth(60);
  // Scrolls the added column into view. The size check below is needed because Filled would accept
  // the empty rectangle of a hidden cell.
  FGrid->SetLeftCol(FGrid->ColCount() - 1);
  PaintNow(FGrid);
  TRect r = FGrid->CellRect(FGrid->ColCount() - 1, 2);
  ASSERT_GT(r.right, r.left);
  EXPECT_TRUE(Filled(r, kWhite));
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  EXPECT_EQ(FGrid->Canvas()->LockCount(), 0);
}

// Cell edges, the corner mark and locked columns ------------------------------------------------

TEST_F(PaintedGrid, TitleCheckDrawsTheBlackTriangleInTheCornerCell) {
  Open(PlainRecords(3), 24);
  FGrid->SetTitleCheck(true);
  PaintNow(FGrid);
  TRect corner = FGrid->CellRect(0, 0);
  // Centres a 7 x 7 square in the corner cell; the black pixel is looked for in its middle column,
  // one row below its top.
  const int dx = (corner.right - corner.left - 7) / 2, dy = (corner.bottom - corner.top - 7) / 2;
  EXPECT_EQ(At(corner.left + dx + 3, corner.top + dy + 1), 0u);
  // A pixel outside the mark must not be black, which rules out a corner cell that is black all
  // over.
  EXPECT_NE(At(corner.left + 1, corner.bottom - 2), 0u);
}

TEST_F(PaintedGrid, LockedColumnsPaintAsDataCellsInTheLockedColour) {
  Open(PlainRecords(3), 24);
  FGrid->SetLockedColor(clAqua);
  FGrid->SetLockedCols(1);
  int nameCalls = 0;
  FGrid->OnApplyCellAttribute() = [&](TObject*, TField* field, TCanvas*, TGridDrawState) {
    nameCalls += field->FieldName() == "Name";
  };
  PaintNow(FGrid);
  // The indicator column and the one locked column together make two fixed columns.
  EXPECT_EQ(FGrid->FixedCols(), 2);
  TRect r = Cell("Name", 2);
  EXPECT_EQ(At(r.right - 3, r.bottom - 3), Rgb(clAqua));
  // All three records count, so the highlight is no longer on a Name cell.
  EXPECT_EQ(nameCalls, 3);
  SavePng(FForm, "velmora-locked-column.png");
  // Without Ctl3D they stay fixed cells: no attribute event, no highlight.
  FGrid->SetCtl3D(false);
  nameCalls = 0;
  PaintNow(FGrid);
  EXPECT_EQ(nameCalls, 0);
}

TEST_F(PaintedGrid, TheThreeDimensionalLookTakesTheFixedColour) {
  Open(PlainRecords(3), 24);
  FGrid->SetCells3D(true);
  PaintNow(FGrid);
  // The setting also changes the grid's own Color, not just the edges of its cells.
  EXPECT_EQ(FGrid->Color(), FGrid->FixedColor());
  TRect r = Cell("Count", 1);
  // The left edge of a cell carries the light line of the raised look.
  EXPECT_EQ(At(r.left, r.top + 5), Rgb(clHighlightText));
  SavePng(FForm, "velmora-cells-3d.png");
}

}  // namespace
}  // namespace veltest
