// A popup menu opens at the mouse, does not take the keyboard, and the form types on after it.

#include "tests/realwindow/cases/CaseSupport.h"

using namespace rw;

class PopupMenuTest : public RealWindowTest {};

TEST_F(PopupMenuTest, OpensAtTheMouseAndTheFormTypesOnAfterIt) {
  Program program("PopupMenu");
  auto form = WaitForForm("rw popup menu", kYellow, 300, 250);
  ASSERT_TRUE(form) << program.Log();
  // Screen position of the form's point (250, 150), where the right click lands; every probe below
  // is an offset from it.
  const auto [x, y] = At(*form, 250, 150);
  Xdo(MoveTo(*form, 250, 150) + " click 3");
  const uint32_t menu = Rgb(clMenu);
  Screenshot shot = WaitForScreen([&](const Screenshot& s) { return s.At(x + 8, y + 8) == menu; });
  shot.Save("popup_at_mouse");
  EXPECT_EQ(shot.At(x + 8, y + 8), menu) << "the menu under the mouse";
  // With the menu's top-left corner at the mouse, 8 pixels inside is menu and 4 pixels above or
  // left is still form. A menu shifted up or left over these points would fail here.
  EXPECT_EQ(shot.At(x + 8, y - 4), kYellow) << "the form just above the mouse";
  EXPECT_EQ(shot.At(x - 4, y + 8), kYellow) << "the form just left of the mouse";
  EXPECT_NE(shot.At(8, 8), menu) << "nothing at the screen's corner";
  EXPECT_TRUE(WaitForFocus(form->id)) << "the menu leaves the X focus with the form";
  EXPECT_EQ(WindowTypeAt(x + 8, y + 8), "_NET_WM_WINDOW_TYPE_POPUP_MENU");

  // 30 pixels right of and 12 below the opening click (280 - 250, 162 - 150), which falls on the
  // first entry.
  Xdo(MoveTo(*form, 280, 162) + " click 1");
  EXPECT_TRUE(program.WaitForLine("chosen=&First")) << program.Log();
  // Typed with no click on the form in between, so the letters arrive only if the menu left the
  // keyboard there.
  Xdo("type ab");
  EXPECT_TRUE(program.WaitForLine("text=ab")) << program.Log();
  EXPECT_TRUE(WaitForFocus(form->id));
  WaitForScreen([&](const Screenshot& s) { return s.At(x + 8, y + 8) == kYellow; }).Save("popup_closed_typed");
}

TEST_F(PopupMenuTest, AClickGivesTheKeyboardBackWhenTheFocusWasLost) {
  Program program("PopupMenu");
  auto form = WaitForForm("rw popup menu", kYellow, 300, 250);
  ASSERT_TRUE(form) << program.Log();
  // Dropped only once the form is up, so the click that follows has to bring the focus back.
  DropFocus();
  Xdo(MoveTo(*form, 300, 250) + " click 1");
  EXPECT_TRUE(WaitForFocus(form->id));
  Xdo("type q");
  EXPECT_TRUE(program.WaitForLine("text=q")) << program.Log();
}
