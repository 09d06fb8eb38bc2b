// A poScreenCenter form opens in the middle of the screen, framed or not.

#include "tests/realwindow/cases/CaseSupport.h"

using namespace rw;

class ScreenCenterTest : public RealWindowTest {};

TEST_F(ScreenCenterTest, TheFormOpensCentred) {
  Program program("ScreenCenter");
  ASSERT_TRUE(WaitForWindow("rw screen center")) << program.Log();
  constexpr uint32_t lime = 0x00FF00;
  Screenshot shot = WaitForScreen([&](const Screenshot& s) { return s.At(512, 384) == lime; });
  shot.Save("screen_center");
  const auto bounds = shot.BoundsOf(lime);
  ASSERT_TRUE(bounds) << "the form is not on the screen";
  const auto [left, top, right, bottom] = *bounds;
  EXPECT_EQ(right - left, 300);
  EXPECT_EQ(bottom - top, 200);
  EXPECT_NEAR((left + right) / 2, 512, 2);
  // The form's outer size, its client area with the 4-pixel border and 19-pixel caption it
  // reserves, is what is centred; a window manager's own title bar may differ a little.
  EXPECT_NEAR((top - 4 - 19 + bottom + 4) / 2, 384, HasWindowManager() ? 40 : 2);
}
