// A long command of the grid's corner menu: while it works the menu is gone from the screen,
// the window behind shows again where it was, and the busy cursor is up.

#include <fstream>

#include "tests/realwindow/cases/CaseSupport.h"
#include "tests/support/TempFolder.h"

using namespace rw;
using namespace rwapp;

class LongWorkTest : public RealWindowTest {};

TEST_F(LongWorkTest, SelectAllWorksWithTheMenuGoneAndTheBusyCursorUp) {
  vtest::TempFolder folder("velmora-rw-long");
  Program program("LongWork", {folder.Path()});
  auto form = WaitForWindow("rw long work");
  ASSERT_TRUE(form) << program.Log();
  auto corner = program.WaitForValue("corner", [](const std::string&) { return true; });
  ASSERT_TRUE(corner) << program.Log();
  const int cx = form->x + std::stoi(*corner), cy = form->y + std::stoi(corner->substr(corner->find(',') + 1));
  // The band of the grid the menu will cover, inside the form.
  const int left = cx + 10, top = cy + 30, right = cx + 90, bottom = form->y + form->height - 5;
  auto differ = [&](const Screenshot& a, const Screenshot& b) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += a.At(x, y) != b.At(x, y);
    return count;
  };
  // The grid as it stands once painted: the band the same in two pictures in a row.
  auto painted = [&](const Screenshot& s) { return s.At(cx + 40, cy + 40) == Rgb(clWindow); };
  Screenshot before = WaitForScreen(painted);
  for (int look = 0; look < 20; ++look) {
    Screenshot again = WaitForScreen(painted);
    if (differ(again, before) == 0) break;
    before = again;
  }
  before.Save("long_work_before");
  const uint32_t menu = Rgb(clMenu);
  Xdo("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1");
  Screenshot open = WaitForScreen([&](const Screenshot& s) { return s.CountOther(left, top, right, bottom, menu) < 8000; });
  open.Save("long_work_menu");
  ASSERT_LT(open.CountOther(left, top, right, bottom, menu), 8000) << "the menu over the grid";
  // "Select All": the fifteenth entry that is not a separator.
  std::string downs;
  for (int i = 0; i < 15; ++i) downs += " Down";
  Xdo("key" + downs + " Return");
  ASSERT_TRUE(program.WaitForLine("walking=1")) << "the busy cursor while the records are walked: " << program.Log();
  auto shows = [&](const Screenshot& s) { return differ(s, before); };
  Screenshot working = WaitForScreen([&](const Screenshot& s) { return shows(s) < 50; }, 2000);
  working.Save("long_work_walking");
  EXPECT_LT(shows(working), 50) << "the grid again where the menu was, while the work goes on";
  std::ofstream(folder.File("go")) << "go";
  EXPECT_TRUE(program.WaitForLine("selected=40")) << program.Log();
}
