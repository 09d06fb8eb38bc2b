// What the window system does to a program that it must survive: an error about a window that
// has gone is logged, and the program goes on taking input.

#include "tests/realwindow/cases/CaseSupport.h"
#include "tests/support/TempFolder.h"

using namespace rw;
using namespace rwapp;

class WindowSystemTest : public RealWindowTest {};

TEST_F(WindowSystemTest, AnErrorAboutAGoneWindowIsLoggedAndTheProgramGoesOn) {
  Program program("XError");
  auto form = WaitForForm("rw x error", kYellow, 300, 250);
  ASSERT_TRUE(form) << program.Log();
  ASSERT_TRUE(program.WaitForLine("sent")) << program.Log();
  Xdo(MoveTo(*form, kEditLeft + 10, kEditTop + 10) + " click 1");
  Xdo("type ok");
  EXPECT_TRUE(program.WaitForLine("text=ok")) << program.Log();
  EXPECT_TRUE(program.Running()) << program.Log();
  EXPECT_NE(program.Log().find("X error ignored: BadWindow"), std::string::npos) << program.Log();
}
