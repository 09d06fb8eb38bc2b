// A hint opens under the mouse and leaves the keyboard with the form, shown and gone.

#include "tests/realwindow/cases/CaseSupport.h"

using namespace rw;
using namespace rwapp;

class HintTest : public RealWindowTest {};

TEST_F(HintTest, OpensUnderTheMouseAndTheFormTypesOnWhileItShowsAndAfter) {
  Program program("Hint");
  auto form = WaitForForm("rw hint", kYellow, 300, 250);
  ASSERT_TRUE(form) << program.Log();
  // The same point twice: MoveTo takes it relative to the form, while the screenshot probes and
  // WindowTypeAt below need it in screen coordinates.
  const int x = form->x + kButtonLeft + 30, y = form->y + kButtonTop + 10;
  Xdo(MoveTo(*form, kButtonLeft + 30, kButtonTop + 10));
  const uint32_t hint = Rgb(clInfoBk);
  // The hint's top-left corner is 20 pixels below the mouse.
  Screenshot shot = WaitForScreen([&](const Screenshot& s) { return s.At(x + 2, y + 22) == hint; });
  shot.Save("hint_under_mouse");
  EXPECT_EQ(shot.At(x + 2, y + 22), hint) << "the hint below the mouse";
  // Together with the probe at y + 22 this brackets the top edge at y + 20: two pixels above it
  // there must be no hint colour, two below there must.
  EXPECT_NE(shot.At(x + 2, y + 18), hint) << "its top edge where the framework put it";
  EXPECT_NE(shot.At(5, 25), hint) << "nothing at the screen's corner";
  EXPECT_TRUE(WaitForFocus(form->id)) << "the hint leaves the X focus with the form";
  EXPECT_EQ(WindowTypeAt(x + 2, y + 22), "_NET_WM_WINDOW_TYPE_TOOLTIP");
  Xdo("type ab");
  EXPECT_TRUE(program.WaitForLine("text=ab")) << program.Log();

  // Waiting for the hint's colour to go before typing makes "c" test the keyboard after the hint.
  // The expected "abc" also shows that the earlier letters are still there.
  Xdo(MoveTo(*form, 300, 250));
  WaitForScreen([&](const Screenshot& s) { return s.At(x + 2, y + 22) != hint; }).Save("hint_gone");
  Xdo("type c");
  EXPECT_TRUE(program.WaitForLine("text=abc")) << program.Log();
  EXPECT_TRUE(WaitForFocus(form->id));
}
