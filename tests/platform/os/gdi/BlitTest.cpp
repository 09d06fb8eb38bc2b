#include "tests/platform/os/gdi/GdiTestSupport.h"

using namespace gdi_test;

// Memory DCs with bitmaps, and copies between DCs.
class MemoryDC : public SurfaceTest {
 protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    memory_ = CreateCompatibleDC(dc_);
    bitmap_ = CreateCompatibleBitmap(dc_, 20, 10);
    old_ = SelectObject(memory_, bitmap_);
  }
  void TearDown() override {
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    SurfaceTest::TearDown();
  }
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(MemoryDC, DrawsIntoTheSelectedBitmap) {
  HBRUSH brush = CreateSolidBrush(kRed);
  RECT r{0, 0, 10, 10};
  FillRect(memory_, &r, brush);
  DeleteObject(brush);
  EXPECT_EQ(SurfaceColor(os::SurfaceOfBitmap(bitmap_), 9, 9), kRed);
  EXPECT_EQ(SurfaceColor(os::SurfaceOfBitmap(bitmap_), 10, 9), kWhite);
  EXPECT_EQ(os::SurfaceOfDC(memory_), os::SurfaceOfBitmap(bitmap_));
  EXPECT_EQ(GetPixel(memory_, 25, 0), CLR_INVALID);  // outside the bitmap
}

TEST_F(MemoryDC, BitBltCopiesABlock) {
  HBRUSH brush = CreateSolidBrush(kBlue);
  RECT r{5, 0, 10, 5};
  FillRect(memory_, &r, brush);
  DeleteObject(brush);
  BitBlt(dc_, 30, 30, 20, 10, memory_, 0, 0, SRCCOPY);
  EXPECT_EQ(At(35, 30), kBlue);
  EXPECT_EQ(At(34, 30), kWhite);
  EXPECT_EQ(At(39, 34), kBlue);
  EXPECT_EQ(CountColor(RECT{0, 0, 64, 48}, kBlue), 25);
  // From a source offset, and clipped by the destination's clip.
  IntersectClipRect(dc_, 0, 0, 3, 48);
  BitBlt(dc_, 0, 0, 5, 5, memory_, 5, 0, SRCCOPY);
  EXPECT_EQ(CountColor(RECT{0, 0, 10, 10}, kBlue), 15);
}

TEST_F(MemoryDC, OverlappingCopyOnOneSurfaceComesOutRight) {
  for (int x = 0; x < 10; ++x) SetPixel(dc_, x, 0, RGB(x * 20, 0, 0));
  BitBlt(dc_, 2, 0, 10, 1, dc_, 0, 0, SRCCOPY);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x + 2, 0), RGB(x * 20, 0, 0)) << x;
}

TEST_F(MemoryDC, StretchBltScalesSmoothly) {
  HBRUSH black = CreateSolidBrush(kBlack);
  RECT left{0, 0, 10, 10};
  FillRect(memory_, &left, black);
  DeleteObject(black);
  // 20x10 (black left half, white right half) into 40x20.
  StretchBlt(dc_, 0, 0, 40, 20, memory_, 0, 0, 20, 10, SRCCOPY);
  EXPECT_EQ(At(2, 2), kBlack);
  EXPECT_EQ(At(37, 17), kWhite);
  EXPECT_EQ(At(41, 2), kWhite);  // nothing outside the target
  EXPECT_EQ(At(2, 21), kWhite);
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
    SetPixel(dc_, 0, 0, c.destination);
    SetPixel(memory_, 0, 0, c.source);
    BitBlt(dc_, 0, 0, 1, 1, memory_, 0, 0, c.rop);
    EXPECT_EQ(At(0, 0), c.result) << std::hex << c.rop;
  }
}

TEST_F(MemoryDC, ABitmapDeletedWhileSelectedIsFreedOnDeselect) {
  HBITMAP other = CreateCompatibleBitmap(dc_, 4, 4);
  HGDIOBJ previous = SelectObject(memory_, other);
  EXPECT_EQ(previous, bitmap_);
  DeleteObject(other);
  SetPixel(memory_, 1, 1, kRed);
  EXPECT_EQ(GetPixel(memory_, 1, 1), kRed);
  SelectObject(memory_, bitmap_);
}

TEST(BitmapCreation, CreateBitmapTakesTopDownPixels) {
  uint32_t pixels[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, pixels);
  os::Surface* s = os::SurfaceOfBitmap(bitmap);
  EXPECT_EQ(SurfaceColor(s, 0, 0), kRed);
  EXPECT_EQ(SurfaceColor(s, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(SurfaceColor(s, 0, 1), kBlue);
  DeleteObject(bitmap);
}
