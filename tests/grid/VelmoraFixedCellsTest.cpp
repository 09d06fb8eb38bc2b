// What the grid paints around its data cells: the two looks of the cell edges and their colour
// switches, the corner triangle, word-wrapped titles, locked columns, and the background
// picture shared by every grid, read back from the windows' pixels.

#include <fstream>
#include <vector>

#include "tests/grid/VelmoraTestSupport.h"
#include "tests/support/TempFolder.h"

namespace veltest {
namespace {

// A fixed colour found nowhere else on screen, so its lines can be told from the base's.
const TColor kFixed = static_cast<TColor>(0x00C08040);

class EdgeGrid : public VelmoraTest {
 protected:
  // Not part of SetUp, because several tests open a grid once per case in a loop. Such a loop has
  // to reset the application and drop the Items table before it calls this again.
  void Open(int records = 5) {
    FForm = ShownForm(660, 380);
    FTable = CreateItems(FForm, PlainRecords(records));
    FGrid = NewGrid(FForm, 620, 340);
    FGrid->SetFixedColor(kFixed);
    PaintNow(FGrid);
  }
  uint32_t At(int x, int y) const { return Pixel(FGrid, x, y); }
  TRect Cell(Integer col, Integer row) const { return FGrid->CellRect(col, row); }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

// The flat look ------------------------------------------------------------------------------

class FlatLook : public EdgeGrid {};

TEST_F(FlatLook, DataCellsHaveTheirGridLinesInTheFixedColour) {
  Open();
  // Row 0 holds the titles, so these are the first and the third record.
  for (Integer row : {1, 3}) {
    // The cell's rectangle ends before its grid line: the line is at r.right and r.bottom, while
    // r.right - 1 is still the cell's own last pixel and keeps the window colour.
    TRect r = Cell(2, row);
    EXPECT_EQ(At(r.right, r.top + 5), Rgb(kFixed)) << row;
    EXPECT_EQ(At(r.left + 5, r.bottom), Rgb(kFixed)) << row;
    EXPECT_EQ(At(r.right - 1, r.top + 5), Rgb(clWindow)) << row;
  }
  SavePng(FForm, "velmora-look-flat.png");
}

TEST_F(FlatLook, FixedCellsHaveAnInnerFixedLineAndShadowedGridLines) {
  Open();
  struct Case {
    const char* name;
    Integer col, row;
  };
  // One cell of each fixed kind. Each has two lines side by side: the inner one on the cell's last
  // pixel in the fixed colour, the outer one on the grid line in the shadow colour.
  for (const Case& c : {Case{"title", 2, 0}, Case{"indicator", 0, 2}, Case{"corner", 0, 0}}) {
    SCOPED_TRACE(c.name);
    TRect r = Cell(c.col, c.row);
    // The inner line covers the base's own shadow edge.
    EXPECT_EQ(At(r.right - 1, r.top + 4), Rgb(kFixed));
    EXPECT_EQ(At(r.left + 4, r.bottom - 1), Rgb(kFixed));
    EXPECT_EQ(At(r.right, r.top + 4), Rgb(clBtnShadow));
    EXPECT_EQ(At(r.left + 4, r.bottom), Rgb(clBtnShadow));
  }
}

TEST_F(FlatLook, WithoutTitlesRowZeroIsADataRowButItsIndicatorCellIsFixed) {
  Open();
  // Row 0 now shows the first record. Its data cell must be painted like any other data cell,
  // while column 0 is still fixed and keeps the pair of lines.
  FGrid->SetOptions(FGrid->Options() - dgTitles);
  PaintNow(FGrid);
  TRect data = Cell(2, 0), indicator = Cell(0, 0);
  ASSERT_EQ(data.top, 0);
  EXPECT_EQ(At(data.right, data.top + 5), Rgb(kFixed));
  EXPECT_EQ(At(data.left + 5, data.bottom), Rgb(kFixed));
  EXPECT_EQ(At(indicator.right - 1, indicator.top + 5), Rgb(kFixed));
  EXPECT_EQ(At(indicator.right, indicator.top + 5), Rgb(clBtnShadow));
}

// The 3-D look --------------------------------------------------------------------------------

class ThreeDLook : public EdgeGrid {};

TEST_F(ThreeDLook, EveryCellHasALightLineAlongItsLeftAndTop) {
  Open();
  FGrid->SetCells3D(true);
  PaintNow(FGrid);
  PaintNow(FGrid);  // the colour switch repaints
  struct Case {
    const char* name;
    Integer col, row;
  };
  for (const Case& c : {Case{"data", 3, 2}, Case{"title", 3, 0}, Case{"indicator", 0, 3}}) {
    SCOPED_TRACE(c.name);
    TRect r = Cell(c.col, c.row);
    EXPECT_EQ(At(r.left, r.top + 5), Rgb(clHighlightText));
    // The left line reaches down to the cell's last pixel row, so the bottom edge does not cut it
    // short.
    EXPECT_EQ(At(r.left, r.bottom - 1), Rgb(clHighlightText));
    EXPECT_EQ(At(r.left + 5, r.top), Rgb(clHighlightText));
  }
  // The data cells' grid lines keep the base's colour.
  TRect r = Cell(3, 2);
  // The base's line colour is not spelled out here. It is enough that the line has neither the
  // fixed colour of the flat look nor the light colour of this one.
  EXPECT_NE(At(r.right, r.top + 5), Rgb(kFixed));
  EXPECT_NE(At(r.right, r.top + 5), Rgb(clHighlightText));
  EXPECT_EQ(At(r.left + 5, r.top + 5), Rgb(kFixed));  // the grid took the fixed colour
  SavePng(FForm, "velmora-look-3d.png");
}

TEST_F(ThreeDLook, NeedsBothKindsOfGridLines) {
  Open();
  FGrid->SetColor(clAqua);  // neither look changes it, and the light line would show on it
  FGrid->SetCells3D(true);
  // Only the row lines are taken away. The column lines remain, so the pixel at r.right can show
  // which look was painted.
  FGrid->SetOptions(FGrid->Options() - dgRowLines);
  PaintNow(FGrid);
  TRect r = Cell(3, 2);
  EXPECT_EQ(At(r.left, r.top + 5), Rgb(clAqua));
  EXPECT_EQ(At(r.right, r.top + 5), Rgb(kFixed));  // the flat look's overpaint
}

// Colour switches ------------------------------------------------------------------------------

class ColourSwitch : public EdgeGrid {};

TEST_F(ColourSwitch, EachLookTurnsTheOtherLooksColours) {
  struct Case {
    const char* name;
    bool cells3D;
    bool rowLines;
    TColor fixedColor;
    TColor color;
    TColor after;
  };
  // The 3-D look replaces window colour and white by the fixed colour, whatever that is. The flat
  // look replaces button face and silver by the window colour. Another colour, such as yellow or
  // aqua, is left as the user set it.
  const Case cases[] = {
      {"3-D, window", true, true, clBtnFace, clWindow, clBtnFace},
      {"3-D, white", true, true, clBtnFace, clWhite, clBtnFace},
      {"3-D, other fixed colour", true, true, clAqua, clWindow, clAqua},
      {"3-D, other colour", true, true, clBtnFace, clYellow, clYellow},
      {"flat, button face", false, true, clBtnFace, clBtnFace, clWindow},
      {"flat, silver", false, true, clBtnFace, clSilver, clWindow},
      {"flat, other colour", false, true, clBtnFace, clAqua, clAqua},
      {"3-D without row lines is flat", true, false, clBtnFace, clBtnFace, clWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    // Replaces the kFixed that Open has set, since the outcome of the 3-D cases depends on the
    // fixed colour.
    FGrid->SetFixedColor(c.fixedColor);
    if (!c.rowLines) FGrid->SetOptions(FGrid->Options() - dgRowLines);
    FGrid->SetCells3D(c.cells3D);
    FGrid->SetColor(c.color);
    PaintNow(FGrid);
    EXPECT_EQ(FGrid->Color(), c.after);
    // Data cells of the next paint show the grid's colour.
    PaintNow(FGrid);
    TRect r = Cell(3, 3);
    // Near the lower left corner, clear of the grid lines and of the text, so the pixel shows
    // plain background.
    EXPECT_EQ(At(r.left + 6, r.bottom - 3), Rgb(c.after));
    // The next round's Open creates Items again, so the table must be gone by then. It is dropped
    // only after the reset and with FSource cleared.
    Application->ResetForTests();
    FSource = nullptr;
    Exec("DROP TABLE Items");
  }
}

TEST_F(ColourSwitch, LeavingTheThreeDLookGivesTheWindowColourBack) {
  Open();
  FGrid->SetFixedColor(clBtnFace);
  FGrid->SetCells3D(true);
  PaintNow(FGrid);
  // The 3-D paint has turned the window colour into button face, one of the two colours that the
  // flat look turns back.
  ASSERT_EQ(FGrid->Color(), clBtnFace);
  FGrid->SetCells3D(false);
  PaintNow(FGrid);
  EXPECT_EQ(FGrid->Color(), clWindow);
  // A fixed colour the flat look does not know stays the grid's colour.
  FGrid->SetFixedColor(clAqua);
  // From the window colour the 3-D look goes to aqua, the fixed colour. The flat look turns back
  // only button face and silver, so aqua stays after the switch.
  FGrid->SetCells3D(true);
  PaintNow(FGrid);
  FGrid->SetCells3D(false);
  PaintNow(FGrid);
  EXPECT_EQ(FGrid->Color(), clAqua);
}

// The corner triangle --------------------------------------------------------------------------

class CornerTriangle : public EdgeGrid {
 protected:
  // Only a pure black pixel counts; a dark grey one from a line or an edge does not.
  bool Black(int x, int y) const { return At(x, y) == 0u; }
};

TEST_F(CornerTriangle, PointsDownAndIsCentredInTheCornerCell) {
  struct Case {
    Integer width, height;
    int dx, dy;
  };
  // The offsets are half of what a 7 pixel mark leaves free, rounded down: width 11 gives (11 - 7)
  // / 2 = 2, height 17 gives 5 and height 21 gives 7. Height 18 also gives 5, so there the odd
  // pixel goes into the triangle: its apex is 8 below its top edge instead of 7.
  for (const Case& c : {Case{11, 17, 2, 5}, Case{11, 18, 2, 5}, Case{15, 21, 4, 7}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Open();
    FGrid->SetTitleCheck(true);
    FGrid->SetColWidths(0, c.width);
    FGrid->SetRowHeights(0, c.height);
    PaintNow(FGrid);
    TRect r = Cell(0, 0);
    // The expected points are computed from the requested size, so the grid must really have taken
    // it.
    ASSERT_EQ(r.right - r.left, c.width);
    ASSERT_EQ(r.bottom - r.top, c.height);
    const int left = r.left + c.dx, top = r.top + c.dy, apex = r.bottom - c.dy;
    // Filled black between its top edge and its apex 3 pixels right of its left point.
    EXPECT_TRUE(Black(left + 3, top + 2));
    EXPECT_TRUE(Black(left + 4, top + 1));
    EXPECT_TRUE(Black(left + 3, apex - 3));
    // Nothing above the top edge, below the apex, or beside the top edge's ends.
    for (int x = left; x <= left + 7; ++x) EXPECT_FALSE(Black(x, top - 2)) << x;
    // The empty points keep two pixels away from the outline, so the test does not depend on how
    // the very edge is drawn.
    EXPECT_FALSE(Black(left + 3, apex + 2));
    EXPECT_FALSE(Black(left - 2, top + 1));
    EXPECT_FALSE(Black(left + 9, top + 1));
    if (c.height == 17) SavePng(FForm, "velmora-corner-triangle.png");
    Application->ResetForTests();
    FSource = nullptr;
    Exec("DROP TABLE Items");
  }
}

TEST_F(CornerTriangle, NeedsBothTheIndicatorAndTheTitles) {
  for (TDBGridOption hidden : {dgIndicator, dgTitles}) {
    Open();
    FGrid->SetOptions(FGrid->Options() - hidden);
    PaintNow(FGrid);
    // Cell (0, 0) is then a title or an indicator cell, painted as without the mark.
    TRect r = Cell(0, 0);
    // The whole cell is recorded before and after SetTitleCheck, so a single changed pixel is
    // enough to fail.
    std::vector<uint32_t> without;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) without.push_back(At(x, y));
    FGrid->SetTitleCheck(true);
    PaintNow(FGrid);
    std::vector<uint32_t> with;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) with.push_back(At(x, y));
    EXPECT_EQ(with, without) << hidden;
    Application->ResetForTests();
    FSource = nullptr;
    Exec("DROP TABLE Items");
  }
}

// Word-wrapped titles ------------------------------------------------------------------------

class WrappedTitles : public EdgeGrid {
 protected:
  // The first data column. In the grid it is column 1, after the indicator, so its title is
  // Cell(1, 0).
  TColumn* Name() const { return FGrid->Columns()->Items(0); }
  // What DrawTextA with these flags draws for the caption into the title's text rectangle.
  std::unique_ptr<TBitmap> Reference(const TRect& cell, UINT flags) const {
    auto bitmap = std::make_unique<TBitmap>();
    // The text starts 2 pixels in from the cell's left and top, so the bitmap is 2 smaller each
    // way. Its pixel (0, 0) belongs to (cell.left + 2, cell.top + 2), the offset that Differences
    // adds.
    bitmap->SetSize(cell.right - cell.left - 2, cell.bottom - cell.top - 2);
    TCanvas* canvas = bitmap->Canvas();
    canvas->SetFont(Name()->Title()->Font());
    // Font and fill must be the title's own before the text is drawn, since the comparison is
    // exact and blended glyph edges depend on both.
    canvas->Brush()->SetColor(Name()->Title()->Color());
    canvas->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
    const String caption = Name()->Title()->Caption();
    TRect r = Rect(0, 0, bitmap->Width(), bitmap->Height());
    DrawTextA(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r, flags);
    return bitmap;
  }
  // Pixels of the text rectangle, short of the edge lines drawn over its right and bottom, that
  // differ from the reference.
  int Differences(const TRect& cell, TBitmap* reference) const {
    int n = 0;
    // The loops stop one pixel short of the bitmap's right and bottom. The mask drops the top byte
    // of the bitmap's pixels, which is not part of the colour.
    for (int y = 0; y < reference->Height() - 1; ++y)
      for (int x = 0; x < reference->Width() - 1; ++x)
        n += (reference->ScanLine(y)[x] & 0xFFFFFF) != At(cell.left + 2 + x, cell.top + 2 + y);
    return n;
  }
};

TEST_F(WrappedTitles, WrapAtWordsWithTheTitlesAlignmentAndShowTheAmpersand) {
  struct Case {
    const char* name;
    TAlignment alignment;
    UINT flags;
  };
  // The flags differ only in their lowest digit, which carries the alignment: 0 for left, 1 for
  // centre, 2 for right.
  const Case cases[] = {
      {"left", taLeftJustify, 0x8850},
      {"right", taRightJustify, 0x8852},
      {"centre", taCenter, 0x8851},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    // 70 pixels are too few for the whole caption, so it must break between words; the height
    // check below makes sure that it did.
    Name()->SetWidth(70);
    Name()->Title()->SetCaption("Fish & chips\tprice of the day");
    Name()->Title()->SetAlignment(c.alignment);
    FGrid->SetMultiLineTitles(true);
    PaintNow(FGrid);
    TRect cell = Cell(1, 0);
    ASSERT_GT(cell.bottom - cell.top, 40);  // several lines
    EXPECT_EQ(Differences(cell, Reference(cell, c.flags).get()), 0);
    // Another alignment, or the ampersand taken as a prefix, would show.
    EXPECT_GT(Differences(cell, Reference(cell, c.flags & ~0x800u).get()), 0);
    // The right-aligned title is held against a left-aligned drawing and the two others against a
    // right-aligned one, so the reference always has the wrong alignment.
    EXPECT_GT(Differences(cell, Reference(cell, c.flags == 0x8852 ? 0x8850 : 0x8852).get()), 0);
    if (c.alignment == taRightJustify) SavePng(FForm, "velmora-multiline-titles-right.png");
    Application->ResetForTests();
    FSource = nullptr;
    Exec("DROP TABLE Items");
  }
}

TEST_F(WrappedTitles, AnEmptyCaptionKeepsTheBasesTitle) {
  Open();
  Name()->SetWidth(70);
  Name()->Title()->SetCaption("");
  // Yellow stands out from the other colours of the grid, so each pixel of text or mark inside the
  // title would be counted.
  Name()->Title()->SetColor(clYellow);
  FGrid->SetMultiLineTitles(true);
  FGrid->SetTitleCheck(true);
  PaintNow(FGrid);
  TRect cell = Cell(1, 0);
  int others = 0;
  // Two pixels are left out on each side for the edge lines, which are drawn whether or not there
  // is a caption.
  for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
    for (int x = cell.left + 2; x < cell.right - 2; ++x) others += At(x, y) != Rgb(clYellow);
  EXPECT_EQ(others, 0);
  SavePng(FForm, "velmora-multiline-titles.png");
}

// Locked columns -------------------------------------------------------------------------------

class LockedPainting : public EdgeGrid {
 protected:
  int Count(const TRect& r, uint32_t colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == colour;
    return n;
  }
  // Pixels where red text covers the aqua fill more than half.
  int RedInk(const TRect& r) const {
    // Aqua has full green and no red, the font's red is the reverse. On a blended glyph pixel the
    // red part exceeds the green one only when the text covers more than half, so faint edges are
    // not counted.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += ((At(x, y) >> 16) & 0xFF) > ((At(x, y) >> 8) & 0xFF);
    return n;
  }
};

TEST_F(LockedPainting, LockedDataCellsPaintInTheLockedFontAndColourOnlyWithCtl3D) {
  Open(8);
  TFont locked;
  locked.SetColor(clRed);
  locked.SetStyle(TFontStyles{fsBold});
  FGrid->SetLockedFont(&locked);
  FGrid->SetLockedColor(clAqua);
  FGrid->SetLockedCols(2);
  // Scrolls the free columns, so the locked ones have to stay in place while column 3, the first
  // free one, is out of view.
  FGrid->SetLeftCol(4);
  PaintNow(FGrid);
  // Two locked columns and the indicator, which is a fixed column as well.
  ASSERT_EQ(FGrid->FixedCols(), 3);
  for (Integer col : {1, 2}) {
    TRect r = Cell(col, 3);
    // More than half of the cell's area must be aqua: the locked colour fills the cell, and the
    // text takes only a small part of it.
    EXPECT_GT(Count(r, Rgb(clAqua)), (r.right - r.left) * (r.bottom - r.top) / 2) << col;
    EXPECT_GT(RedInk(r), 3) << col;
  }
  SavePng(FForm, "velmora-locked-columns.png");
  // Without Ctl3D the locked colour is not used at all, and the same cells are filled with the
  // fixed colour.
  FGrid->SetCtl3D(false);
  PaintNow(FGrid);
  TRect r = Cell(1, 3);
  EXPECT_EQ(Count(r, Rgb(clAqua)), 0);
  EXPECT_GT(Count(r, Rgb(kFixed)), (r.right - r.left) * (r.bottom - r.top) / 2);
  SavePng(FForm, "velmora-locked-columns-without-ctl3d.png");
}

// The shared background copy -------------------------------------------------------------------

// A grid that counts its paints.
class TPaintCountingVelmora : public TVelmora {
 public:
  using TVelmora::TVelmora;
  int Paints = 0;

 protected:
  void Paint() override {
    // Counted before the inherited painting, so even a paint that failed halfway would be
    // included.
    ++Paints;
    TVelmora::Paint();
  }
};

// Two grids stand side by side on one form, over the same data source: the left one covers x from
// 0 to 320, the right one from 330 to 650. Both are painted from the one BackgroundBitmap, so each
// test can see whether a grid disturbs the other.
class SharedBackground : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    FForm = ShownForm(660, 300);
    CreateItems(FForm, PlainRecords(4));
    FLeft = Grid(0);
    FRight = Grid(330);
  }
  TVelmora* Grid(int x) {
    auto* grid = new TVelmora(FForm);
    grid->SetParent(FForm);
    grid->SetBounds(x, 0, 320, 280);
    grid->SetDataSource(FSource);
    Pump();
    return grid;
  }
  static void Fill(TBitmap* bitmap, TColor colour) {
    // As large as the grids made above, so the picture reaches every cell that a test looks at.
    bitmap->SetSize(320, 280);
    bitmap->Canvas()->Brush()->SetColor(colour);
    bitmap->Canvas()->FillRect(Rect(0, 0, 320, 280));
  }
  static void Show(TVelmora* grid, TColor colour) {
    // The bitmap is gone when Show returns, while the tests paint later, so they rely on the grid
    // having its own copy of the picture.
    TBitmap picture;
    Fill(&picture, colour);
    grid->SetBackgroundPicture(&picture);
    grid->SetUseBackgroundPicture(true);
  }
  // A pixel of an unselected data cell.
  static uint32_t Background(TVelmora* grid) {
    // Row 3 is the third record, away from the current first one. The pixel near the lower right
    // corner is clear of the text and the lines.
    TRect r = grid->CellRect(2, 3);
    return Pixel(grid, r.right - 3, r.bottom - 3);
  }

  TForm* FForm = nullptr;
  TVelmora* FLeft = nullptr;
  TVelmora* FRight = nullptr;
};

TEST_F(SharedBackground, EachGridShowsItsOwnPicture) {
  Show(FLeft, clRed);
  Show(FRight, clLime);
  Pump();
  EXPECT_EQ(Background(FLeft), Rgb(clRed));
  EXPECT_EQ(Background(FRight), Rgb(clLime));
  // Each paint of one grid alone makes the copy from its own picture.
  FLeft->Repaint();
  ASSERT_NE(BackgroundBitmap, nullptr);
  // Source tells whose picture the single shared copy holds. It changes with each paint, so a grid
  // must not take over the copy that the other one left.
  EXPECT_EQ(BackgroundBitmap->Source(), FLeft);
  EXPECT_EQ(Background(FLeft), Rgb(clRed));
  FRight->Repaint();
  EXPECT_EQ(BackgroundBitmap->Source(), FRight);
  EXPECT_EQ(Background(FRight), Rgb(clLime));
  FLeft->Repaint();
  EXPECT_EQ(Background(FLeft), Rgb(clRed));
  EXPECT_EQ(Background(FRight), Rgb(clLime));
  SavePng(FForm, "velmora-two-backgrounds.png");
}

TEST_F(SharedBackground, AGridWithoutAPictureDropsTheCopyAtEveryPaint) {
  Show(FLeft, clRed);
  PaintNow(FLeft);
  ASSERT_NE(BackgroundBitmap, nullptr);
  // Painting the grid without a picture throws the copy away, even though the left grid still uses
  // a picture. The left grid's next paint must make it again.
  PaintNow(FRight);
  EXPECT_EQ(BackgroundBitmap, nullptr);
  EXPECT_EQ(Background(FRight), Rgb(clWindow));
  PaintNow(FLeft);
  ASSERT_NE(BackgroundBitmap, nullptr);
  EXPECT_EQ(Background(FLeft), Rgb(clRed));
}

TEST_F(SharedBackground, ANewPictureShowsFromTheNextPaintWithoutARepaintRequest) {
  Show(FLeft, clRed);
  PaintNow(FLeft);
  TBitmap lime;
  Fill(&lime, clLime);
  // Requests left from the setup would hide the answer, so the state is cleared directly before
  // each setter under test.
  ClearRepaintRequest(FLeft);
  FLeft->SetBackgroundPicture(&lime);
  EXPECT_FALSE(RepaintRequested(FLeft));
  // The setter drops the old copy but leaves the window alone: red stays on screen until something
  // else causes a paint, which then builds the copy from the lime picture.
  EXPECT_EQ(BackgroundBitmap, nullptr);
  EXPECT_EQ(Background(FLeft), Rgb(clRed));
  PaintNow(FLeft);
  EXPECT_EQ(Background(FLeft), Rgb(clLime));
  ClearRepaintRequest(FLeft);
  FLeft->SetUseBackgroundPicture(true);
  EXPECT_FALSE(RepaintRequested(FLeft));
}

TEST_F(SharedBackground, AtDesignTimeTheWritersRepaintAtOnce) {
  TForm* designed = ShownForm(300, 200);
  designed->SetDesigning(true);
  auto* grid = new TPaintCountingVelmora(designed);
  grid->SetParent(designed);
  grid->SetBounds(0, 0, 280, 180);
  Pump();
  // How often the setup has painted is not fixed, so the later counts are compared with this one.
  const int painted = grid->Paints;
  // At design time even a write that changes nothing paints, and does so before the setter
  // returns, since no messages are pumped before the count is read.
  grid->SetUseBackgroundPicture(false);  // its current value
  EXPECT_EQ(grid->Paints, painted + 1);
  TBitmap picture;
  Fill(&picture, clRed);
  grid->SetBackgroundPicture(&picture);
  EXPECT_EQ(grid->Paints, painted + 2);
  designed->SetDesigning(false);
}

TEST_F(SharedBackground, AJpegBecomesTheBackgroundAsItsImage) {
  TJPEGImage jpeg;
  TMemoryStream stream;
  const String bytes = JpegBytes(320, 280);
  stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  // Writing leaves the position at the end of the stream, where the loader would find nothing to
  // read.
  stream.SetPosition(0);
  jpeg.LoadFromStream(&stream);
  FLeft->BackgroundPicture()->Assign(&jpeg);
  FLeft->SetUseBackgroundPicture(true);
  PaintNow(FLeft);
  TRect r = FLeft->CellRect(1, 3);
  // JPEG does not keep colours exactly, so a distance of 40 is allowed; red and blue are still far
  // apart.
  EXPECT_TRUE(Near(Pixel(FLeft, r.left + 3, r.bottom - 3), Rgb(clRed), 40));
  TRect far = FLeft->CellRect(4, 3);
  // The middle of the 320 pixel wide picture is at 160. The cell must start more than 10 pixels
  // beyond it, clear of the blurred border between the two colours.
  ASSERT_GT(far.left, 170);
  EXPECT_TRUE(Near(Pixel(FLeft, far.left + 3, far.bottom - 3), Rgb(clBlue), 40));
}

TEST_F(SharedBackground, APictureThatFailsToLoadLeavesAGridThatPaints) {
  vtest::TempFolder folder;
  const std::string path = folder.File("broken.bmp");
  // The text begins with a bitmap's "BM" signature, but no valid header follows. The stream is a
  // temporary, so the file is closed and complete before it is loaded.
  std::ofstream(path) << "BM this is not a bitmap at all";
  Show(FLeft, clRed);
  PaintNow(FLeft);
  EXPECT_THROW(FLeft->BackgroundPicture()->LoadFromFile(path), EInvalidGraphic);
  PaintNow(FLeft);
  // The failed load and the paint after it must leave both lock counts at zero; a lock still held
  // would keep the grid from painting later.
  EXPECT_EQ(FLeft->UpdateLock(), 0);
  EXPECT_EQ(FLeft->Canvas()->LockCount(), 0);
  const uint32_t shown = Background(FLeft);
  EXPECT_EQ(shown, Rgb(clRed)) << std::hex << shown << ": the picture as it was before the failed load";
}

}  // namespace
}  // namespace veltest
