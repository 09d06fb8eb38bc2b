#pragma once
// Bitmaps to paint on, files in a temporary folder, and the sample images' known pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/os/Surface.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestOutput.h"

namespace graphics_test {

inline std::string DataFile(const std::string& name) {
  return std::string(VELMORA_TEST_DATA) + "/graphics/" + name;
}

using vtest::FileBytes;
using vtest::OutputPath;
using vtest::TempFolder;
using vtest::TestName;

inline void WritePng(TBitmap& bitmap, const std::string& name) {
  if (!bitmap.Empty()) os::WriteSurfacePng(os::SurfaceOfBitmap(bitmap.Handle()), OutputPath(name + ".png"));
}

// A 64 x 48 white bitmap whose canvas a test paints on; its PNG is kept.
class BitmapCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FBitmap.SetSize(64, 48);
    FCanvas = FBitmap.Canvas();
  }
  void TearDown() override { WritePng(FBitmap, "graphics_" + TestName()); }
  TColor At(int x, int y) { return FCanvas->Pixels(x, y); }
  int Count(TRect area, TColor color) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += At(x, y) == color;
    return n;
  }
  TBitmap FBitmap;
  TCanvas* FCanvas = nullptr;
};

constexpr TColor R = clRed, G = clLime, B = clBlue, W = clWhite, K = clBlack;
// The picture every sample bitmap holds (6 x 4); the 1-bit one holds a 9 x 3 checker.
inline const std::vector<std::vector<TColor>> kPattern = {
    {R, R, G, G, B, B},
    {R, R, G, G, B, B},
    {W, W, K, K, R, G},
    {W, K, W, K, B, R},
};

}  // namespace graphics_test
