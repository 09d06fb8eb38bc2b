// The wheel scrolls the list under the pointer while the focus stays in the edit.

#include "tests/realwindow/cases/CaseSupport.h"

using namespace rw;
using namespace rwapp;

// Runs the WheelList program, turns the real wheel over its list and judges the outcome from two
// sides: the lines the program logs (top, focus, text) and the pixels of the first row. The log
// waits come before the first picture, which everything later is compared with.
class WheelTest : public RealWindowTest {};

TEST_F(WheelTest, TheListUnderThePointerScrollsAndTheFocusStays) {
  Program program("WheelList");
  auto form = WaitForForm("rw wheel", kYellow, 300, 250);
  ASSERT_TRUE(form) << program.Log();
  ASSERT_TRUE(program.WaitForLine("focus=Edit")) << program.Log();
  ASSERT_TRUE(program.WaitForLine("top=0"));
  const int left = form->x + kListLeft + 3, top = form->y + kListTop + 3;
  // Taken only after top=0 has been logged, so any later difference in the row comes from
  // scrolling.
  const Screenshot before = Screenshot::Take();
  before.Save("wheel_before");

  // Button 5 is the wheel turned down, here two notches over the middle of the list.
  Xdo(MoveTo(*form, kListLeft + kListWidth / 2, kListTop + kListHeight / 2) + " click --repeat 2 5");
  auto scrolled = program.WaitForValue("top", [](const std::string& v) { return std::stoi(v) > 0; });
  EXPECT_TRUE(scrolled) << program.Log();
  EXPECT_EQ(program.LastValue("focus"), "Edit");

  // The rows moved: the first row no longer shows what it did.
  Screenshot after = WaitForScreen([&](const Screenshot& s) {
    for (int y = top; y < top + 14; ++y)
      for (int x = left; x < left + 60; ++x)
        if (s.At(x, y) != before.At(x, y)) return true;
    return false;
  });
  after.Save("wheel_after");
  // Counted afresh, so a wait that ended without a change still fails here.
  int changed = 0;
  for (int y = top; y < top + 14; ++y)
    for (int x = left; x < left + 60; ++x) changed += after.At(x, y) != before.At(x, y);
  EXPECT_GT(changed, 0) << "the list's first row repainted with another item";

  // A typed letter lands in the edit only if the wheel left the keyboard focus there.
  Xdo("type x");
  EXPECT_TRUE(program.WaitForLine("text=x")) << program.Log();
}
