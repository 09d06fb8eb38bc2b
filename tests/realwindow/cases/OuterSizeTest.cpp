// A form's Width and Height are its outer size: the client area on the screen is 8 pixels
// narrower and 27 lower, framed by a window manager or not.

#include "tests/realwindow/cases/CaseSupport.h"

using namespace rw;

class OuterSizeTest : public RealWindowTest {};

TEST_F(OuterSizeTest, TheClientAreaIsTheFormLessItsBorderAndCaption) {
  Program program("OuterSize");
  ASSERT_TRUE(WaitForWindow("rw outer size")) << program.Log();
  constexpr uint32_t lime = 0x00FF00;
  Screenshot shot = WaitForScreen([&](const Screenshot& s) { return s.At(512, 384) == lime; });
  shot.Save("outer_size");
  const auto bounds = shot.BoundsOf(lime);
  ASSERT_TRUE(bounds) << "the form is not on the screen";
  const auto [left, top, right, bottom] = *bounds;
  EXPECT_EQ(right - left, 792);
  EXPECT_EQ(bottom - top, 573);
}
