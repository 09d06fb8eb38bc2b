#pragma once
// A white surface with a DC on it, pixels read back as colours, and a PNG of it on request.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/Surface.h"
#include "platform/os/WinGdi.h"
#include "tests/support/TestOutput.h"

namespace gdi_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

inline COLORREF SurfaceColor(os::Surface* surface, int x, int y) {
  int stride = 0;
  uint32_t* pixels = os::SurfacePixels(surface, &stride);
  uint32_t p = pixels[y * stride + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Where the PNG called `name` goes in the test output folder.
inline std::string PngPath(const std::string& name) { return vtest::OutputPath(name + ".png"); }

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(64, 48); }
  void TearDown() override {
    os::WriteSurfacePng(FSurface, PngPath("gdi_" + vtest::TestName()));
    Close();
  }
  void Open(int width, int height) {
    Close();
    FSurface = os::CreateSurface(width, height);
    FDc = os::CreateSurfaceDC(FSurface, POINT{0, 0}, RECT{0, 0, width, height});
  }
  void Close() {
    if (FDc) DeleteDC(FDc);
    if (FSurface) os::DestroySurface(FSurface);
    FDc = nullptr;
    FSurface = nullptr;
  }
  COLORREF At(int x, int y) { return SurfaceColor(FSurface, x, y); }
  // Paints the rectangle with a solid colour through a brush of its own.
  void Fill(RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(FDc, &r, brush);
    DeleteObject(brush);
  }
  int CountColor(RECT area, COLORREF color) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += At(x, y) == color;
    return n;
  }
  // Pixels in the area that are neither of the two colours: antialiasing shows up here.
  int CountOther(RECT area, COLORREF a, COLORREF b) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += At(x, y) != a && At(x, y) != b;
    return n;
  }
  // The box around pixels that differ from `background`.
  RECT InkBox(COLORREF background = kWhite) {
    RECT box{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < os::SurfaceHeight(FSurface); ++y)
      for (int x = 0; x < os::SurfaceWidth(FSurface); ++x)
        if (At(x, y) != background) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right < 0) return RECT{};
    return box;
  }

  os::Surface* FSurface = nullptr;
  HDC FDc = nullptr;
};

}  // namespace gdi_test
