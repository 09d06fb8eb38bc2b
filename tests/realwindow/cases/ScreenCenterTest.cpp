// A poScreenCenter form opens in the middle of the screen, framed or not, and its client area is
// its outer size less the border and caption it reserves.

#include "tests/realwindow/cases/CaseSupport.h"

using namespace rw;

class ScreenCenterTest : public RealWindowTest {
 protected:
  // Starts the case program, checks the size of its lime client area on the screen and returns
  // where that area stands (left, top, right, bottom).
  static std::array<int, 4> LimeArea(const char* programName, const char* caption, const char* shotName,
                                     int width, int height) {
    constexpr uint32_t lime = 0x00FF00;
    Program program(programName);
    EXPECT_TRUE(WaitForWindow(caption)) << program.Log();
    Screenshot shot = WaitForScreen([&](const Screenshot& s) { return s.At(512, 384) == lime; });
    shot.Save(shotName);
    const auto bounds = shot.BoundsOf(lime);
    EXPECT_TRUE(bounds) << "the form is not on the screen";
    if (!bounds) return {0, 0, 0, 0};
    const auto [left, top, right, bottom] = *bounds;
    EXPECT_EQ(right - left, width);
    EXPECT_EQ(bottom - top, height);
    return *bounds;
  }
};

TEST_F(ScreenCenterTest, TheFormOpensCentred) {
  const auto [left, top, right, bottom] = LimeArea("ScreenCenter", "rw screen center", "screen_center", 300, 200);
  EXPECT_NEAR((left + right) / 2, 512, 2);
  // The form's outer size, its client area with the 4-pixel border and 19-pixel caption it
  // reserves, is what is centred; a window manager's own title bar may differ a little.
  EXPECT_NEAR((top - 4 - 19 + bottom + 4) / 2, 384, HasWindowManager() ? 40 : 2);
}

TEST_F(ScreenCenterTest, TheClientAreaIsTheFormLessItsBorderAndCaption) {
  LimeArea("OuterSize", "rw outer size", "outer_size", 792, 573);
}
