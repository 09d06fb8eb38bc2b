// The demo program on a real desktop: it opens maximised over its sample table, and its panel's
// buttons and colour pickers change the grid under real clicks and keys.

#include <cstdlib>
#include <string>

#include "tests/realwindow/cases/CaseSupport.h"
#include "tests/support/TempFolder.h"

#ifdef REALWINDOW_DEMO_SAMPLE

using namespace rw;

namespace {

// Pixels of one colour in the band of the window above the navigator and the panels.
int CountInGrid(const Screenshot& s, const WindowGeometry& w, uint32_t colour) {
  const int bottom = w.y + w.height - 175;
  const int area = w.width * (bottom - w.y);
  return area - s.CountOther(w.x, w.y, w.x + w.width, bottom, colour);
}

// Pixels of a yellowish text colour (antialiased glyphs are rarely pure yellow).
int YellowInGrid(const Screenshot& s, const WindowGeometry& w) {
  int count = 0;
  for (int y = w.y; y < w.y + w.height - 175; ++y)
    for (int x = w.x; x < w.x + w.width; ++x) {
      const uint32_t p = s.At(x, y);
      if ((p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 120) ++count;
    }
  return count;
}

// Pixels of the pictures' open water: light blues no cell or text colour of the demo uses.
int SeaPixelsInGrid(const Screenshot& s, const WindowGeometry& w) {
  int count = 0;
  for (int y = w.y; y < w.y + w.height - 175; ++y)
    for (int x = w.x; x < w.x + w.width; ++x) {
      const uint32_t p = s.At(x, y);
      const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (b > 190 && b - r > 40 && g > 150 && g < 215 && r > 100) ++count;
    }
  return count;
}

class DemoTest : public RealWindowTest {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (IsSkipped()) return;
    setenv("VELMORA_DB_CONFIG", FFolder.File("aliases.ini").c_str(), 1);
    const std::string make = std::string(REALWINDOW_DEMO_SAMPLE) + " " + FFolder.File("dbdemos.sqlite") + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
  }
  void TearDown() override { unsetenv("VELMORA_DB_CONFIG"); }

  // Clicks a point of the control panel, which sits 150 pixels above the window's bottom.
  static void ClickPanel(const WindowGeometry& w, int x, int y) {
    Xdo(MoveTo(w, x, w.height - 150 + y) + " click 1");
  }

  vtest::TempFolder FFolder{"velmora-rw-demo"};
};

TEST_F(DemoTest, OpensMaximisedAndThePanelSwitchesTheGrid) {
  Program program("Demo");
  auto w = WaitForWindow("TVelmora V2.4 Demo");
  ASSERT_TRUE(w) << program.Log();
  const uint32_t green = Rgb(clGreen), navy = Rgb(clNavy), teal = Rgb(clTeal);
  Screenshot first = WaitForScreen([&](const Screenshot& s) { return CountInGrid(s, *w, green) > 2000; });
  first.Save("demo_started");
  EXPECT_GT(w->width, 900) << "maximised on the 1024 x 768 screen";
  EXPECT_GT(w->height, 650);
  EXPECT_GT(CountInGrid(first, *w, green), 2000) << "the fourth field's cells, coloured by the demo";
  EXPECT_GT(YellowInGrid(first, *w), 20) << "long species' lengths in yellow";
  EXPECT_GT(CountInGrid(first, *w, navy), 50) << "the focused cell's highlight";
  EXPECT_GT(CountInGrid(first, *w, 0x000000), 2000) << "texts and check boxes";

  // "UseRowColors Off": every second row turns teal.
  ClickPanel(*w, 469, 52);
  Screenshot rows = WaitForScreen([&](const Screenshot& s) { return CountInGrid(s, *w, teal) > 5000; });
  EXPECT_GT(CountInGrid(rows, *w, teal), 5000) << program.Log();

  // The highlight colour's picker: open it, take the next colour; the grid gets the focus back.
  ClickPanel(*w, 150, 82);
  Xdo("key Down Return");
  Screenshot picked = WaitForScreen([&](const Screenshot& s) { return CountInGrid(s, *w, navy) < 10; });
  EXPECT_LT(CountInGrid(picked, *w, navy), 10) << "navy is no longer the highlight";

  // End goes to the last column: the pictures and the memo texts come into view.
  Xdo("key End");
  Screenshot last = WaitForScreen([&](const Screenshot& s) { return SeaPixelsInGrid(s, *w) > 300; });
  last.Save("demo_after_clicks");
  EXPECT_GT(SeaPixelsInGrid(last, *w), 300) << "the fish pictures";
  EXPECT_TRUE(program.Running()) << program.Log();
}

}  // namespace

#endif
