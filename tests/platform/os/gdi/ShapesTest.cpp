/*
 * Pins down which pixels the GDI shape calls touch: filled and framed rectangles, lines, polygons,
 * focus rectangles and blits, together with the lifetime of surfaces, DCs and selected objects.
 * Fixtures derived from SurfaceTest supply a white 64 x 48 surface and its DC. Tests paint through
 * a DC and mostly read the surface directly, so a wrong origin or clip in the DC cannot hide
 * itself. Many also count a colour over the whole surface, which catches stray pixels that spot
 * checks would miss. Pens, brushes and bitmaps are generally selected out again before they are
 * deleted; ObjectLife covers the other order.
 */
#include "tests/platform/os/gdi/GdiTestSupport.h"

using namespace gdi_test;

// A rectangle (L,T,R,B) covers columns L..R-1 and rows T..B-1.
class RectangleCoverage : public SurfaceTest {};

TEST_F(RectangleCoverage, FillRectCoversLeftTopButNotRightBottom) {
  Fill(RECT{10, 5, 20, 15}, kRed);
  EXPECT_EQ(At(10, 5), kRed);
  EXPECT_EQ(At(19, 14), kRed);
  EXPECT_EQ(At(20, 14), kWhite);
  EXPECT_EQ(At(19, 15), kWhite);
  EXPECT_EQ(At(9, 5), kWhite);
  // Columns 10 to 19 by rows 5 to 14 make 10 x 10 pixels; painting the right or bottom edge too
  // would raise the count.
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kRed), 100);
}

TEST_F(RectangleCoverage, EmptyAndInvertedRectsPaintNothing) {
  Fill(RECT{10, 10, 10, 20}, kRed);
  // Left exceeds right and top exceeds bottom. The rectangle must not be normalised into a 10 x 10
  // one.
  Fill(RECT{20, 20, 10, 10}, kRed);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kRed), 0);
}

TEST_F(RectangleCoverage, NullBrushPaintsNothing) {
  RECT r{0, 0, 30, 30};
  FillRect(FDc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kWhite), 64 * 48);
}

TEST_F(RectangleCoverage, FrameRectIsOnePixelInside) {
  HBRUSH brush = CreateSolidBrush(kBlue);
  RECT r{4, 4, 14, 10};
  FrameRect(FDc, &r, brush);
  DeleteObject(brush);
  EXPECT_EQ(At(4, 4), kBlue);
  EXPECT_EQ(At(13, 9), kBlue);
  EXPECT_EQ(At(13, 4), kBlue);
  EXPECT_EQ(At(4, 9), kBlue);
  EXPECT_EQ(At(5, 5), kWhite);
  EXPECT_EQ(At(14, 9), kWhite);
  // The rectangle is 10 wide and 6 high: two full rows of 10, plus two sides of 4 once the corners
  // are taken off, which makes 28.
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kBlue), 2 * 10 + 2 * 4);
}

TEST_F(RectangleCoverage, RectangleOutlinesWithPenAndFillsWithBrush) {
  HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldPen = SelectObject(FDc, pen);
  HGDIOBJ oldBrush = SelectObject(FDc, brush);
  Rectangle(FDc, 2, 2, 12, 8);
  EXPECT_EQ(At(2, 2), kBlue);
  EXPECT_EQ(At(11, 7), kBlue);
  EXPECT_EQ(At(12, 7), kWhite);
  EXPECT_EQ(At(3, 3), kRed);
  EXPECT_EQ(At(10, 6), kRed);
  // The shape covers 10 x 6 pixels, and the one-pixel outline leaves 8 x 4 for the brush.
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kRed), 8 * 4);
  SelectObject(FDc, oldPen);
  SelectObject(FDc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// A polyline paints every point but its last.
class PolylineEnds : public SurfaceTest {
 protected:
  void SetUp() override {
    // The base class must run first, because it creates the FDc that the pen is selected into.
    SurfaceTest::SetUp();
    FPen = CreatePen(PS_SOLID, 1, kBlack);
    FOld = SelectObject(FDc, FPen);
  }
  void TearDown() override {
    // Mirrors SetUp: the pen is released and deleted while FDc still exists, since the base
    // TearDown deletes the DC.
    SelectObject(FDc, FOld);
    DeleteObject(FPen);
    SurfaceTest::TearDown();
  }
  HPEN FPen = nullptr;
  HGDIOBJ FOld = nullptr;
};

TEST_F(PolylineEnds, LastPointIsLeftOut) {
  POINT points[] = {{5, 20}, {5, 5}, {30, 5}};
  Polyline(FDc, points, 3);
  EXPECT_EQ(At(5, 20), kBlack);  // the first point is painted
  EXPECT_EQ(At(5, 5), kBlack);   // a corner is painted once
  EXPECT_EQ(At(29, 5), kBlack);
  EXPECT_EQ(At(30, 5), kWhite);  // the last is not
  // The first leg covers rows 20 down to 6, which is 15 pixels. The second covers columns 5 to 29,
  // which is 25 and includes the corner.
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kBlack), 15 + 25);
}

TEST_F(PolylineEnds, LineToStopsShortAndMovesThePosition) {
  MoveToEx(FDc, 10, 10, nullptr);
  LineTo(FDc, 10, 20);
  EXPECT_EQ(At(10, 10), kBlack);
  EXPECT_EQ(At(10, 19), kBlack);
  EXPECT_EQ(At(10, 20), kWhite);
  POINT at;
  // The position is the end point that was asked for, not the last pixel painted, so a following
  // LineTo would start with the pixel left out here.
  GetCurrentPositionEx(FDc, &at);
  EXPECT_EQ(at, (POINT{10, 20}));
}

TEST_F(PolylineEnds, DiagonalLinesLandOnWholePixels) {
  MoveToEx(FDc, 0, 0, nullptr);
  LineTo(FDc, 10, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At(i, i), kBlack) << i;
  // One pixel per step and none beside the diagonal; the next check rules out blended colours as
  // well.
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kBlack), 10);
  EXPECT_EQ(CountOther(RECT{0, 0, 64, 48}, kBlack, kWhite), 0);
}

TEST_F(PolylineEnds, DottedPenLeavesGapsAndNullPenDrawsNothing) {
  HPEN dot = CreatePen(PS_DOT, 1, kBlack);
  SelectObject(FDc, dot);
  // In opaque mode the gaps of a dotted pen are filled with the background colour; transparent
  // mode leaves them untouched.
  SetBkMode(FDc, TRANSPARENT);
  MoveToEx(FDc, 0, 2, nullptr);
  LineTo(FDc, 60, 2);
  int inked = CountColor(RECT{0, 2, 60, 3}, kBlack);
  // The bounds accept any dot pattern that inks between 21 and 39 of the 60 columns, so the exact
  // dash lengths are not fixed here.
  EXPECT_GT(inked, 20);
  EXPECT_LT(inked, 40);
  SelectObject(FDc, GetStockObject(NULL_PEN));
  MoveToEx(FDc, 0, 6, nullptr);
  LineTo(FDc, 60, 6);
  EXPECT_EQ(CountColor(RECT{0, 6, 60, 7}, kBlack), 0);
  // Puts the fixture's pen back, so that the dotted pen is free to be deleted and TearDown finds
  // the state it expects.
  SelectObject(FDc, FPen);
  DeleteObject(dot);
}

TEST_F(PolylineEnds, CornerTriangleFillsWithBrushInsidePenOutline) {
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(FDc, brush);
  POINT triangle[] = {{10, 10}, {30, 10}, {10, 30}};
  Polygon(FDc, triangle, 3);
  EXPECT_EQ(At(10, 10), kBlack);
  EXPECT_EQ(At(30, 10), kBlack);  // a closed outline paints every vertex
  EXPECT_EQ(At(10, 30), kBlack);
  // The slanted side runs along x + y = 40. The point (13, 13) sums to 26 and lies inside, while
  // (25, 25) sums to 50 and lies outside.
  EXPECT_EQ(At(13, 13), kRed);
  EXPECT_EQ(At(25, 25), kWhite);
  // Pixels that are neither red nor white must all be pure black, so the slanted side may not be
  // antialiased.
  EXPECT_EQ(CountOther(RECT{0, 0, 64, 48}, kRed, kWhite) - CountColor(RECT{0, 0, 64, 48}, kBlack), 0);
  SelectObject(FDc, oldBrush);
  DeleteObject(brush);
}

class FocusRectangle : public SurfaceTest {};

TEST_F(FocusRectangle, IsDottedAndDrawingItTwiceRestoresThePixels) {
  Fill(RECT{0, 0, 64, 48}, RGB(0, 0, 128));
  RECT r{5, 5, 25, 15};
  DrawFocusRect(FDc, &r);
  EXPECT_NE(At(5, 5), At(6, 5));
  // Drawing inverts the bits of each dotted pixel, so (0, 0, 128) becomes (255, 255, 127).
  // Inverting again gives the old colour back, which is what the second call relies on.
  EXPECT_EQ(At(5, 5), RGB(255, 255, 127));
  EXPECT_EQ(At(10, 10), RGB(0, 0, 128));
  // TearDown saves only the final state, in which the rectangle has vanished again, so the visible
  // one is written here.
  WriteSurfacePng(FSurface, PngPath("gdi_FocusRectangle_once"));
  DrawFocusRect(FDc, &r);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, RGB(0, 0, 128)), 64 * 48);
}

TEST_F(FocusRectangle, OneRowHighRectangleStillRestores) {
  RECT r{5, 5, 25, 6};
  DrawFocusRect(FDc, &r);
  // The top and bottom edges share this single row. If both were inverted they could cancel out,
  // leaving nothing visible after the first call. On white, inverted dots are black.
  EXPECT_GT(CountColor(RECT{0, 0, 64, 48}, kBlack), 5);
  DrawFocusRect(FDc, &r);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kWhite), 64 * 48);
}

// A DC on part of a surface: logical (0,0) at its origin, nothing drawn outside its bounds.
class ChildWindowDC : public SurfaceTest {};

TEST_F(ChildWindowDC, DrawsAtItsOriginAndNeverOutsideItsBounds) {
  HDC child = os::CreateSurfaceDC(FSurface, POINT{20, 10}, RECT{20, 10, 40, 30});
  HBRUSH brush = CreateSolidBrush(kRed);
  RECT all{-100, -100, 100, 100};
  FillRect(child, &all, brush);
  // The fill reaches 100 units each way from the origin, but only the child's 20 x 20 bounds may
  // change.
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kRed), 20 * 20);
  EXPECT_EQ(At(20, 10), kRed);
  EXPECT_EQ(At(19, 10), kWhite);
  EXPECT_EQ(At(40, 29), kWhite);
  EXPECT_EQ(GetPixel(child, 0, 0), kRed);
  // Logical x 25 is surface column 45, beyond the bounds that end at 40, although the surface
  // itself is 64 wide.
  EXPECT_EQ(GetPixel(child, 25, 0), CLR_INVALID);
  EXPECT_EQ(os::SurfaceOfDC(child), FSurface);
  DeleteObject(brush);
  DeleteDC(child);
}

TEST_F(ChildWindowDC, ViewportOriginShiftsLogicalCoordinates) {
  POINT previous;
  SetViewportOrgEx(FDc, 10, 10, &previous);
  Fill(RECT{0, 0, 2, 2}, kRed);
  // At reads the surface directly and ignores the viewport, so logical (0, 0) is found at (10,
  // 10).
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(0, 0), kWhite);
}

class SurfaceLife : public SurfaceTest {};

TEST_F(SurfaceLife, ResizeKeepsWhatStillFitsAndClearsTheRestToWhite) {
  Fill(RECT{0, 0, 64, 48}, kRed);
  // Wider but lower, so one call tests both directions: columns 64 to 79 are new, and rows 20 to
  // 47 are lost.
  os::ResizeSurface(FSurface, 80, 20);
  EXPECT_EQ(os::SurfaceWidth(FSurface), 80);
  EXPECT_EQ(os::SurfaceHeight(FSurface), 20);
  EXPECT_EQ(At(63, 19), kRed);
  EXPECT_EQ(At(64, 0), kWhite);
  // The DC follows the new image.
  DeleteDC(FDc);
  // The new bounds take in the added columns. It is stored in FDc because Fill and TearDown use
  // that member.
  FDc = os::CreateSurfaceDC(FSurface, POINT{}, RECT{0, 0, 80, 20});
  Fill(RECT{70, 0, 80, 20}, kBlue);
  EXPECT_EQ(At(79, 19), kBlue);
}

TEST_F(SurfaceLife, DirectPixelWritesShowThroughTheDC) {
  int stride = 0;
  uint32_t* pixels = os::SurfacePixels(FSurface, &stride);
  // The stride counts pixels, not bytes, so row 3, column 4 is at 3 * stride + 4. The value holds
  // red, green and blue from the third-highest byte down.
  pixels[3 * stride + 4] = 0xFF00FF00u;
  os::MarkSurfaceDirty(FSurface);
  EXPECT_EQ(GetPixel(FDc, 4, 3), RGB(0, 255, 0));
}

TEST_F(SurfaceLife, SetPixelAndGetPixelRoundTrip) {
  EXPECT_EQ(SetPixel(FDc, 7, 8, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(FDc, 7, 8), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(FDc, 700, 8), CLR_INVALID);
}

// GDI objects selected into a DC stay alive until the DC lets go of them.
class ObjectLife : public SurfaceTest {};

TEST_F(ObjectLife, DeletingASelectedBrushWaitsForItsRelease) {
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(FDc, brush);
  // Deleting succeeds while the brush is selected. It remains the DC's current brush and still
  // paints, as the Rectangle call shows.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetCurrentObject(FDc, OBJ_BRUSH), brush);
  Rectangle(FDc, 0, 0, 10, 10);
  EXPECT_EQ(At(5, 5), kRed);
  SelectObject(FDc, old);  // frees it now; the leak checker would notice otherwise
}

TEST_F(ObjectLife, StockObjectsSurviveDeletion) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  EXPECT_EQ(GetObjectType(white), static_cast<DWORD>(OBJ_BRUSH));
}

TEST_F(ObjectLife, SaveAndRestoreBringBackPensAndColours) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  int saved = SaveDC(FDc);
  SelectObject(FDc, pen);
  SetTextColor(FDc, kBlue);
  DeleteObject(pen);
  // The DC goes back to the black pen and black text it had at SaveDC. The red pen, already
  // deleted, loses its last selection here.
  RestoreDC(FDc, saved);
  EXPECT_EQ(GetCurrentObject(FDc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(FDc), kBlack);
}

// Coordinates far outside the surface cost no more than what is visible.
class FarCoordinates : public SurfaceTest {};

TEST_F(FarCoordinates, ShapesAreCutToWhatCanBeSeen) {
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(FDc, brush);
  MoveToEx(FDc, -2000000000, 10, nullptr);
  // The two ends are 4,000,000,000 apart, more than a 32-bit int can hold, so the length cannot be
  // worked out in plain int arithmetic.
  LineTo(FDc, 2000000000, 10);
  EXPECT_EQ(CountColor(RECT{0, 10, 64, 11}, kBlack), 64);
  MoveToEx(FDc, 5, -1000000000, nullptr);
  LineTo(FDc, 5, 1000000000);
  EXPECT_EQ(At(5, 47), kBlack);
  Ellipse(FDc, -1000000, -1000000, 1000000, 1000000);
  // The visible part lies deep inside the ellipse, so only the brush shows and the outline is far
  // away.
  EXPECT_EQ(At(32, 24), kRed);
  POINT far[] = {{-1000000000, -1000000000}, {1000000000, -1000000000}, {0, 1000000000}};
  Polygon(FDc, far, 3);
  RECT huge{-1000000000, -1000000000, 1000000000, 1000000000};
  DrawFocusRect(FDc, &huge);
  // Covers -1,000,000,000 up to 1,000,000,000 in both directions and wipes everything drawn so
  // far, which gives the blits below a white ground.
  PatBlt(FDc, -1000000000, -1000000000, 2000000000, 2000000000, WHITENESS);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kWhite), 64 * 48);
  HDC memory = CreateCompatibleDC(FDc);
  HBITMAP bitmap = CreateCompatibleBitmap(FDc, 4, 4);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SetPixel(memory, 0, 0, kBlue);
  // Source and destination start at the same offset, so destination (0, 0) takes source (0, 0).
  // Only the 4 x 4 image has anything to copy.
  EXPECT_TRUE(BitBlt(FDc, -1000000000, -1000000000, 2000000000, 2000000000, memory, -1000000000, -1000000000, SRCCOPY));
  EXPECT_EQ(At(0, 0), kBlue);
  // A stretch from a source reaching past its image draws only what is there.
  for (POINT p : {POINT{1, 0}, POINT{0, 1}, POINT{1, 1}}) SetPixel(memory, p.x, p.y, kBlue);
  // Eight source pixels become 16, a factor of 2. Source column 0 is 4 pixels in and lands on 10 +
  // 4 * 2 = 18, so (19, 19) shows source (0, 0). Its neighbours are blue too, which keeps the
  // result blue even if scaling blends them. Destination (10, 10) maps to source (-4, -4), outside
  // the image, and stays white.
  EXPECT_TRUE(StretchBlt(FDc, 10, 10, 16, 16, memory, -4, -4, 8, 8, SRCCOPY));
  EXPECT_EQ(At(19, 19), kBlue);
  EXPECT_EQ(At(10, 10), kWhite);
  // The bitmap has to leave the memory DC before it is deleted, and the DC goes last.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  SelectObject(FDc, oldBrush);
  DeleteObject(brush);
}
