/*
 * Checks pixel copies between device contexts: a test paints a 20x10 bitmap through a memory DC,
 * copies it to the surface DC and reads colours back from the result. The fixture keeps the bitmap
 * selected for the whole test. Unpainted pixels are expected to be white on both sides, so
 * counting a colour shows exactly how far a copy reached.
 */
#include "tests/platform/os/gdi/GdiTestSupport.h"

using namespace gdi_test;

// Memory DCs with bitmaps, and copies between DCs.
class MemoryDC : public SurfaceTest {
 protected:
  // The base runs first because the memory DC and the bitmap are both created from its FDc.
  void SetUp() override {
    SurfaceTest::SetUp();
    FMemory = CreateCompatibleDC(FDc);
    FBitmap = CreateCompatibleBitmap(FDc, 20, 10);
    FOld = SelectObject(FMemory, FBitmap);
  }
  // Undoes SetUp in reverse: the old object goes back first, so FBitmap is no longer selected when
  // it is deleted.
  void TearDown() override {
    SelectObject(FMemory, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FMemory);
    SurfaceTest::TearDown();
  }
  HDC FMemory = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
};

TEST_F(MemoryDC, DrawsIntoTheSelectedBitmap) {
  HBRUSH brush = CreateSolidBrush(kRed);
  RECT r{0, 0, 10, 10};
  FillRect(FMemory, &r, brush);
  DeleteObject(brush);
  EXPECT_EQ(SurfaceColor(os::SurfaceOfBitmap(FBitmap), 9, 9), kRed);
  EXPECT_EQ(SurfaceColor(os::SurfaceOfBitmap(FBitmap), 10, 9), kWhite);
  EXPECT_EQ(os::SurfaceOfDC(FMemory), os::SurfaceOfBitmap(FBitmap));
  EXPECT_EQ(GetPixel(FMemory, 25, 0), CLR_INVALID);  // outside the bitmap
}

TEST_F(MemoryDC, BitBltCopiesABlock) {
  HBRUSH brush = CreateSolidBrush(kBlue);
  RECT r{5, 0, 10, 5};
  FillRect(FMemory, &r, brush);
  DeleteObject(brush);
  BitBlt(FDc, 30, 30, 20, 10, FMemory, 0, 0, SRCCOPY);
  // The blue block covers x 5 to 9 and y 0 to 4 of the bitmap, so it lands at x 35 to 39, y 30 to
  // 34: 25 pixels.
  EXPECT_EQ(At(35, 30), kBlue);
  EXPECT_EQ(At(34, 30), kWhite);
  EXPECT_EQ(At(39, 34), kBlue);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kBlue), 25);
  // From a source offset, and clipped by the destination's clip.
  IntersectClipRect(FDc, 0, 0, 3, 48);
  // Source offset 5 brings the block to x 0, and the clip keeps x 0 to 2, leaving 3 * 5 = 15
  // pixels.
  BitBlt(FDc, 0, 0, 5, 5, FMemory, 5, 0, SRCCOPY);
  EXPECT_EQ(CountColor(RECT{0, 0, 10, 10}, kBlue), 15);
}

TEST_F(MemoryDC, OverlappingCopyOnOneSurfaceComesOutRight) {
  for (int x = 0; x < 10; ++x) SetPixel(FDc, x, 0, RGB(x * 20, 0, 0));
  // Source and target share x 2 to 9. A plain left-to-right copy would overwrite x 2 before
  // reading it, and x 4 would get 0 instead of 40.
  BitBlt(FDc, 2, 0, 10, 1, FDc, 0, 0, SRCCOPY);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x + 2, 0), RGB(x * 20, 0, 0)) << x;
}

TEST_F(MemoryDC, StretchBltScalesSmoothly) {
  HBRUSH black = CreateSolidBrush(kBlack);
  RECT left{0, 0, 10, 10};
  FillRect(FMemory, &left, black);
  DeleteObject(black);
  // 20x10 (black left half, white right half) into 40x20.
  StretchBlt(FDc, 0, 0, 40, 20, FMemory, 0, 0, 20, 10, SRCCOPY);
  EXPECT_EQ(At(2, 2), kBlack);
  EXPECT_EQ(At(37, 17), kWhite);
  EXPECT_EQ(At(41, 2), kWhite);  // nothing outside the target
  EXPECT_EQ(At(2, 21), kWhite);
  // The source edge at x 10 lands at x 20, inside this strip.
  int between = CountOther(RECT{15, 5, 25, 6}, kBlack, kWhite);
  EXPECT_GT(between, 0);  // the edge is filtered, not blocky
}

TEST_F(MemoryDC, RasterOperationsTable) {
  struct Case {
    DWORD rop;
    COLORREF destination, source, result;
  } cases[] = {
      {SRCCOPY, kWhite, kRed, kRed},
      {SRCAND, RGB(255, 255, 0), kRed, kRed},
      {SRCPAINT, kBlue, kRed, RGB(255, 0, 255)},
      {SRCINVERT, kWhite, kRed, RGB(0, 255, 255)},
      {NOTSRCCOPY, kWhite, kRed, RGB(0, 255, 255)},
      {BLACKNESS, kWhite, kRed, kBlack},
      {WHITENESS, kBlack, kRed, kWhite},
      {DSTINVERT, kBlack, kRed, kWhite},
  };
  for (const Case& c : cases) {
    SetPixel(FDc, 0, 0, c.destination);
    SetPixel(FMemory, 0, 0, c.source);
    BitBlt(FDc, 0, 0, 1, 1, FMemory, 0, 0, c.rop);
    EXPECT_EQ(At(0, 0), c.result) << std::hex << c.rop;
  }
}

TEST_F(MemoryDC, ABitmapDeletedWhileSelectedIsFreedOnDeselect) {
  HBITMAP other = CreateCompatibleBitmap(FDc, 4, 4);
  HGDIOBJ previous = SelectObject(FMemory, other);
  EXPECT_EQ(previous, FBitmap);
  // The DC still holds the bitmap here, and drawing through it has to keep working.
  DeleteObject(other);
  SetPixel(FMemory, 1, 1, kRed);
  EXPECT_EQ(GetPixel(FMemory, 1, 1), kRed);
  SelectObject(FMemory, FBitmap);
}

TEST(BitmapCreation, CreateBitmapTakesTopDownPixels) {
  // These words hold red in the high colour byte, unlike a COLORREF, and run row by row: index 2
  // is pixel (0, 1).
  uint32_t pixels[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, pixels);
  os::Surface* s = os::SurfaceOfBitmap(bitmap);
  EXPECT_EQ(SurfaceColor(s, 0, 0), kRed);
  EXPECT_EQ(SurfaceColor(s, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(SurfaceColor(s, 0, 1), kBlue);
  DeleteObject(bitmap);
}
