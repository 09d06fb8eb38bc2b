// Text in the scripts people write, drawn in a cell by TextRect, against the same text shaped by
// HarfBuzz and drawn by Cairo directly: characters the face lacks come from its fallback fonts,
// letters join and marks stack as shaping places them, and a right-to-left word reads right to
// left inside a left-to-right cell.

#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/ShapedReference.h"

using namespace graphics_test;

namespace {

constexpr int kWidth = 260, kHeight = 20, kEm = 13;

}  // namespace

TEST(ScriptsInACell, TextRectDrawsWhatHarfBuzzAndCairoDraw) {
  for (const vtest::ScriptCase& c : vtest::ScriptCases()) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetSize(kWidth, kHeight);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Font()->SetName("DejaVu Sans Condensed");
    canvas->Font()->SetHeight(-kEm);
    canvas->Brush()->SetColor(clWhite);
    canvas->TextRect(Rect(0, 0, kWidth, kHeight), 2, 2, c.Text());
    vtest::ShapedReference reference(kWidth, kHeight);
    reference.Draw("DejaVu Sans Condensed", kEm, 2, 2, c.runs);
    WritePng(bitmap, std::string("graphics_script_") + c.name);
    reference.WritePng(OutputPath(std::string("graphics_script_") + c.name + "_reference.png"));
    int differing = 0, inked = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t ours = bitmap.ScanLine(y)[x] | 0xFF000000u;
        differing += ours != reference.Pixel(x, y);
        inked += ours != 0xFFFFFFFFu;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 20);
  }
}
