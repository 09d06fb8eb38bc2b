/*
 * Checks what a canvas draws and which state it puts on its device context. Many tests use the
 * fixture's FCanvas, a 64 by 48 area that starts white, and read the result back with At for one
 * pixel or Count for the pixels of one colour in a rectangle. Others create their own canvas, to
 * test it without a device context, on a context from outside, or across threads. Two rules run
 * through the expected numbers: rectangles exclude their right and bottom edges, and the font,
 * brush and background reach the context when Handle is read or something is drawn.
 */
#include <thread>

#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

// Reading Handle makes the DC carry the canvas's state.
class CanvasHandle : public BitmapCanvasTest {};

// The handle is read again after each brush change, because that read brings the context up to
// date. The text background follows the brush: its colour becomes the background colour, and a
// clear brush makes the mode transparent.
TEST_F(CanvasHandle, SelectsFontBrushAndSetsTheTextBackground) {
  FCanvas->Brush()->SetColor(clRed);
  FCanvas->Font()->SetColor(clBlue);
  HDC dc = FCanvas->Handle();
  EXPECT_EQ(GetBkColor(dc), RGB(255, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), FCanvas->Font()->Handle());
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), FCanvas->Brush()->Handle());
  FCanvas->Brush()->SetStyle(bsClear);
  dc = FCanvas->Handle();
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  FCanvas->Brush()->SetColor(clBtnFace);  // solid again, in a system colour
  dc = FCanvas->Handle();
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
}

TEST_F(CanvasHandle, DrawTextThroughTheHandleUsesTheCanvasFont) {
  FCanvas->Font()->SetStyle({fsBold});
  FCanvas->Brush()->SetStyle(bsClear);
  RECT r{0, 0, 64, 48};
  // Read after the font and brush are set, so that the call below measures with the bold font.
  // DT_CALCRECT makes DrawTextA work out the size and return the height without drawing.
  HDC dc = FCanvas->Handle();
  int height = DrawTextA(dc, "Hi", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(height, 13);
  EXPECT_EQ(FCanvas->TextHeight("Hi"), 13);
}

// The attempt to draw must raise an exception and must not create a device context as a side
// effect.
TEST(CanvasWithoutDC, RefusesToDraw) {
  TCanvas canvas;
  EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
  EXPECT_FALSE(canvas.HandleAllocated());
}

// The canvas borrows the context here. The test creates both the context and the surface and frees
// them itself, context first, after the inner block has destroyed the canvas.
TEST(CanvasOnAWindowDC, DrawsThroughTheGivenDCAndLetsGoOfItsObjects) {
  os::Surface* surface = os::CreateSurface(20, 20);
  HDC dc = os::CreateSurfaceDC(surface, POINT{}, RECT{0, 0, 20, 20});
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Brush()->SetColor(clNavy);
    canvas.FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 128));
    // Detaching puts the stock brush back, so the context no longer holds the canvas's own brush
    // when the canvas destroys it.
    canvas.SetHandle(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  }
  DeleteDC(dc);
  os::DestroySurface(surface);
}

// The rules the grid's painting relies on.
class CanvasRules : public BitmapCanvasTest {};

TEST_F(CanvasRules, FillingWithAClearBrushPaintsNothing) {
  FCanvas->Brush()->SetColor(clRed);
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->FillRect(Rect(0, 0, 64, 48));
  EXPECT_EQ(Count(Rect(0, 0, 64, 48), clWhite), 64 * 48);
  // The colour is already red, but setting it still turns the clear brush solid again. Without
  // that the next fill would paint nothing, and the count would be 0 instead of 10 * 10 = 100.
  FCanvas->Brush()->SetColor(clRed);
  FCanvas->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(Count(Rect(0, 0, 64, 48), clRed), 100);
}

TEST_F(CanvasRules, TextRectFillsItsRectangleWithTheBrushFirst) {
  FCanvas->Brush()->SetColor(clYellow);
  FCanvas->TextRect(Rect(10, 10, 40, 30), 12, 12, "Cell");
  EXPECT_EQ(At(10, 10), clYellow);
  // (39, 29) is the last pixel inside a rectangle ending at 40 and 30, and x = 40 is already
  // outside.
  EXPECT_EQ(At(39, 29), clYellow);
  EXPECT_EQ(At(40, 29), clWhite);
  EXPECT_GT(Count(Rect(12, 12, 40, 30), clYellow), 0);
  EXPECT_LT(Count(Rect(10, 10, 40, 30), clYellow), 30 * 20);  // the text is there
}

TEST_F(CanvasRules, TextRectWithAClearBrushDrawsTransparently) {
  FCanvas->Brush()->SetColor(clAqua);
  FCanvas->FillRect(Rect(0, 0, 64, 48));
  // Set after the aqua fill, which needs a solid brush. The text then goes over the fill without a
  // background of its own, and more than half of the 600 pixels must stay aqua.
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->TextRect(Rect(10, 10, 40, 30), 12, 12, "Cell");
  EXPECT_EQ(At(10, 10), clAqua);
  EXPECT_EQ(At(39, 29), clAqua);
  EXPECT_GT(Count(Rect(10, 10, 40, 30), clAqua), 30 * 20 / 2);
}

TEST_F(CanvasRules, TextRectUsesTheDCAlignmentAndClipsToTheRectangle) {
  FCanvas->Brush()->SetColor(clWhite);
  HDC dc = FCanvas->Handle();
  // Set directly on the context, and TextRect has to respect it: x = 48 is then where the text
  // ends, not where it starts. It is set back afterwards, because the last text in this test
  // starts at x = 2.
  SetTextAlign(dc, TA_RIGHT);
  FCanvas->TextRect(Rect(0, 0, 50, 20), 48, 2, "99");
  SetTextAlign(dc, TA_LEFT);
  // Both start outside the range of results, so if no text is drawn, rightmost stays at -1 and the
  // check against 45 fails.
  int rightmost = -1, leftmost = 100;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 64; ++x)
      if (At(x, y) != clWhite) {
        rightmost = std::max(rightmost, x);
        leftmost = std::min(leftmost, x);
      }
  EXPECT_LE(rightmost, 48);
  EXPECT_GE(rightmost, 45);
  EXPECT_GT(leftmost, 30);
  FCanvas->TextRect(Rect(0, 30, 20, 48), 2, 32, "A much longer text");
  // The text is far wider than its 20 pixels. The area to the right, 44 by 18, must stay fully
  // white, which shows that the text is clipped.
  EXPECT_EQ(Count(Rect(20, 30, 64, 48), clWhite), 44 * 18);
}

// A polygon paints its corner points, but an open line leaves out its last one: the polyline to
// (50, 5) ends at 49, and LineTo(10, 40) ends at 9. The pen position still moves to (10, 40), so a
// following line would start on that pixel.
TEST_F(CanvasRules, CornerTrianglePolygonAndPolylineEnds) {
  FCanvas->Pen()->SetColor(clBlack);
  FCanvas->Brush()->SetColor(clBlack);
  FCanvas->Polygon({Point(10, 10), Point(17, 10), Point(13, 14)});
  EXPECT_EQ(At(10, 10), clBlack);
  EXPECT_EQ(At(17, 10), clBlack);
  EXPECT_EQ(At(13, 14), clBlack);
  EXPECT_EQ(At(13, 15), clWhite);
  FCanvas->Pen()->SetColor(clHighlightText);
  FCanvas->Polyline({Point(30, 20), Point(30, 5), Point(50, 5)});
  EXPECT_EQ(At(30, 20), clWhite);  // clHighlightText is white in the scheme
  FCanvas->Pen()->SetColor(clRed);
  FCanvas->Polyline({Point(30, 20), Point(30, 5), Point(50, 5)});
  EXPECT_EQ(At(30, 20), clRed);
  EXPECT_EQ(At(49, 5), clRed);
  EXPECT_EQ(At(50, 5), clWhite);
  FCanvas->MoveTo(0, 40);
  FCanvas->LineTo(10, 40);
  EXPECT_EQ(At(9, 40), clRed);
  EXPECT_EQ(At(10, 40), clWhite);
  EXPECT_EQ(FCanvas->PenPos(), Point(10, 40));
}

TEST_F(CanvasRules, FrameRectFocusRectAndPixels) {
  FCanvas->Brush()->SetColor(clGray);
  FCanvas->FrameRect(Rect(5, 5, 18, 18));
  EXPECT_EQ(At(5, 5), clGray);
  EXPECT_EQ(At(17, 17), clGray);
  EXPECT_EQ(At(6, 6), clWhite);
  // The focus mark inverts what lies under it, so drawing it a second time in the same place
  // removes it. That is why all 20 * 10 = 200 pixels are white again below.
  FCanvas->DrawFocusRect(Rect(20, 5, 40, 15));
  EXPECT_GT(Count(Rect(20, 5, 40, 6), clBlack), 5);
  FCanvas->DrawFocusRect(Rect(20, 5, 40, 15));
  EXPECT_EQ(Count(Rect(20, 5, 40, 15), clWhite), 200);
  FCanvas->SetPixels(1, 1, clBtnShadow);
  EXPECT_EQ(At(1, 1), clGray);
  // A point outside the drawing area reads as -1, which is not a colour, instead of raising an
  // error.
  EXPECT_EQ(At(100, 1), -1);
  EXPECT_EQ(FCanvas->ClipRect(), Rect(0, 0, 64, 48));
}

TEST_F(CanvasRules, TextMeasures) {
  EXPECT_EQ(FCanvas->TextHeight("Xy"), 13);
  EXPECT_EQ(FCanvas->TextWidth(""), 0);
  EXPECT_GT(FCanvas->TextWidth("WWW"), FCanvas->TextWidth("iii"));
  SIZE extent = FCanvas->TextExtent("Hello");
  EXPECT_EQ(extent.cx, FCanvas->TextWidth("Hello"));
  FCanvas->Font()->SetSize(16);
  EXPECT_GT(FCanvas->TextHeight("Xy"), 20);
}

// Both a null pointer and a bitmap without a size are accepted: nothing is painted and no
// exception is raised.
TEST_F(CanvasRules, DrawAndStretchDrawIgnoreAbsentAndEmptyGraphics) {
  TBitmap empty;
  FCanvas->Draw(0, 0, nullptr);
  FCanvas->Draw(0, 0, &empty);
  FCanvas->StretchDraw(Rect(0, 0, 64, 48), nullptr);
  FCanvas->StretchDraw(Rect(0, 0, 64, 48), &empty);
  EXPECT_EQ(Count(Rect(0, 0, 64, 48), clWhite), 64 * 48);
}

TEST_F(CanvasRules, StretchDrawScalesAndDrawKeepsSize) {
  TBitmap small;
  small.SetSize(2, 2);
  small.Canvas()->SetPixels(0, 0, clRed);
  small.Canvas()->SetPixels(1, 0, clLime);
  small.Canvas()->SetPixels(0, 1, clBlue);
  small.Canvas()->SetPixels(1, 1, clBlack);
  FCanvas->Draw(60, 44, &small);
  EXPECT_EQ(At(60, 44), clRed);
  EXPECT_EQ(At(61, 45), clBlack);
  EXPECT_EQ(At(62, 44), clWhite);
  // Each source pixel grows to a block of 20 by 20. The probes at 3 and 36 lie well inside the
  // blocks, away from the border at 20.
  FCanvas->StretchDraw(Rect(0, 0, 40, 40), &small);
  EXPECT_EQ(At(3, 3), clRed);
  EXPECT_EQ(At(36, 3), clLime);
  EXPECT_EQ(At(3, 36), clBlue);
  EXPECT_EQ(At(36, 36), clBlack);
  EXPECT_EQ(At(41, 3), clWhite);
}

TEST_F(CanvasRules, CopyRectCopiesFromAnotherCanvas) {
  TBitmap other;
  other.SetSize(10, 10);
  other.Canvas()->Brush()->SetColor(clPurple);
  other.Canvas()->FillRect(Rect(0, 0, 5, 5));
  // Source and target have the same size, so nothing is scaled. The purple 5 by 5 corner lands on
  // 20 to 24, and (25, 25) takes the white of the untouched part of the source.
  FCanvas->CopyRect(Rect(20, 20, 30, 30), other.Canvas(), Rect(0, 0, 10, 10));
  EXPECT_EQ(At(20, 20), clPurple);
  EXPECT_EQ(At(24, 24), clPurple);
  EXPECT_EQ(At(25, 25), clWhite);
}

TEST_F(CanvasRules, ClipRegionCallsOnTheHandleAct) {
  HDC dc = FCanvas->Handle();
  // Clipping set directly on the context must survive the canvas's own drawing and show in
  // ClipRect. Filling the whole area then colours just 10 * 10 = 100 pixels. Selecting a null
  // region at the end removes the clip.
  IntersectClipRect(dc, 0, 0, 10, 10);
  FCanvas->Brush()->SetColor(clRed);
  FCanvas->FillRect(Rect(0, 0, 64, 48));
  EXPECT_EQ(Count(Rect(0, 0, 64, 48), clRed), 100);
  EXPECT_EQ(FCanvas->ClipRect(), Rect(0, 0, 10, 10));
  SelectClipRgn(dc, nullptr);
}

// Locking is counted per thread, so two Lock calls need two Unlock calls before another thread can
// get in. The attempts have to run on a second thread, since the first would simply raise its own
// count. Each thread is joined before its result is read.
TEST(CanvasLock, IsReentrantForItsThreadAndExcludesOthers) {
  TCanvas canvas;
  canvas.Lock();
  canvas.Lock();
  EXPECT_EQ(canvas.LockCount(), 2);
  bool otherGotIt = true;
  std::thread other([&] { otherGotIt = canvas.TryLock(); if (otherGotIt) canvas.Unlock(); });
  other.join();
  EXPECT_FALSE(otherGotIt);
  canvas.Unlock();
  canvas.Unlock();
  EXPECT_EQ(canvas.LockCount(), 0);
  std::thread again([&] { otherGotIt = canvas.TryLock(); if (otherGotIt) canvas.Unlock(); });
  again.join();
  EXPECT_TRUE(otherGotIt);
}

// A small grid as the cell painting draws one: fixed title cells, text cells, a check box and
// the focus mark. Mostly for a person to look at (FGraphicsCanvasGallery...png).
TEST(CanvasGallery, CellsLikeAGrid) {
  TBitmap bitmap;
  bitmap.SetSize(260, 80);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 260, 80));
  const char* titles[] = {"Name", "Amount", "Paid"};
  const int widths[] = {100, 80, 60};
  int left = 10;
  for (int col = 0; col < 3; ++col) {
    TRect r = Bounds(left, 10, widths[col], 18);
    c->Brush()->SetColor(clBtnFace);
    c->Font()->SetColor(clBtnText);
    c->TextRect(r, r.left + 2, r.top + 2, titles[col]);
    c->Pen()->SetColor(clBtnHighlight);
    c->Polyline({Point(r.left, r.bottom - 1), Point(r.left, r.top), Point(r.right, r.top)});
    c->Pen()->SetColor(clBtnShadow);
    c->Polyline({Point(r.left - 1, r.bottom), Point(r.right, r.bottom), Point(r.right, r.top - 1)});
    for (int row = 0; row < 2; ++row) {
      // Rows are 19 apart, 18 for the cell and 1 for the grid line, so the two rows start at 29
      // and 48.
      TRect cell = Bounds(left, 29 + row * 19, widths[col], 18);
      bool selected = row == 1 && col == 1;
      c->Brush()->SetColor(selected ? clHighlight : clWindow);
      c->Font()->SetColor(selected ? clHighlightText : clWindowText);
      if (col == 2) {
        c->FillRect(cell);
        // Centres the 13-pixel box across the column: (60 - 13) / 2 = 23 from the left edge.
        RECT g = Bounds(cell.left + (widths[col] - 13) / 2, cell.top + 2, 13, 13);
        DrawFrameControl(c->Handle(), &g, DFC_BUTTON, DFCS_BUTTONCHECK | (row ? DFCS_CHECKED : 0));
      } else if (col == 1) {
        HDC dc = c->Handle();
        // Right-aligns the amounts, so x is the right edge less 2. It is set back straight away,
        // or the titles and names drawn next would end at their x instead of starting there.
        SetTextAlign(dc, TA_RIGHT);
        c->TextRect(cell, cell.right - 2, cell.top + 2, row ? "1,234.50" : "17.00");
        SetTextAlign(dc, TA_LEFT);
      } else {
        c->TextRect(cell, cell.left + 2, cell.top + 2, row ? "A name too long for its cell" : "Smith & Sons");
      }
      if (selected) c->DrawFocusRect(cell);
      c->Pen()->SetColor(clSilver);
      // Drawn after the cell, on the pixels just outside its right and bottom edges. It starts one
      // pixel to the left so that it joins the line of the column before.
      c->Polyline({Point(cell.left - 1, cell.bottom), Point(cell.right, cell.bottom), Point(cell.right, cell.top - 1)});
    }
    // The extra pixel leaves room for the grid line, so the columns start at 10, 111 and 192.
    left += widths[col] + 1;
  }
  WritePng(bitmap, "graphics_CanvasGallery_CellsLikeAGrid");
  EXPECT_EQ(c->Pixels(12, 31), clWhite);
  // (150, 51) lies in the selected cell, which covers x from 111 to 190 and y from 48 to 65, to
  // the left of its right-aligned amount.
  EXPECT_EQ(ColorToRGB(c->Pixels(150, 51)), RGB(0, 0, 128));
  EXPECT_EQ(c->Pixels(110, 47), clSilver);  // the grid line right of the first column
}

// After Refresh the context holds the stock font. The next fill selects the canvas's brush again
// by itself, on the same context, without Handle being read in between.
TEST_F(CanvasHandle, RefreshHandsBackTheStockObjectsUntilNextUse) {
  HDC dc = FCanvas->Handle();
  FCanvas->Refresh();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  FCanvas->Brush()->SetColor(clRed);
  FCanvas->FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), FCanvas->Brush()->Handle());
  EXPECT_EQ(At(1, 1), clRed);
}
