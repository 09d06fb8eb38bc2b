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

namespace {

int CountLines(Program& program, const std::string& prefix) {
  int count = 0;
  for (const auto& line : program.Lines()) count += line.rfind(prefix, 0) == 0;
  return count;
}

}  // namespace

// A dialog opened from a modeless second form (as from a print preview) closes, and the
// activation goes back to that form once and stays there: keys reach it and no further
// activation follows.
TEST_F(WindowSystemTest, ActivationSettlesOnTheFormThatOpenedAClosedDialog) {
  Program program("Activation");
  auto preview = WaitForForm("rw activation preview", Rgb(clLime), 150, 120);
  ASSERT_TRUE(preview) << program.Log();
  Xdo(MoveTo(*preview, 150, 120) + " click 1");
  ASSERT_TRUE(WaitForFocus(preview->id)) << program.Log();
  for (int round = 0; round < 3; ++round) {
    Xdo("key d");
    auto dialog = WaitForWindow("rw activation dialog");
    ASSERT_TRUE(dialog) << program.Log();
    ASSERT_TRUE(WaitForFocus(dialog->id)) << program.Log();
    Xdo("key Escape");
    ASSERT_TRUE(WaitForNoWindow("rw activation dialog")) << program.Log();
    ASSERT_TRUE(program.WaitForLine("closed")) << program.Log();
    ASSERT_TRUE(WaitForFocus(preview->id)) << program.Log();
    EXPECT_TRUE(program.WaitForValue("active", [](const std::string& v) { return v == "rw activation preview"; }))
        << program.Log();
    // Two keys typed one after the other reach the preview; no activation comes between them.
    const std::string first = round == 0 ? "a" : round == 1 ? "b" : "c";
    Xdo("key " + first);
    ASSERT_TRUE(program.WaitForLine("key=" + first)) << program.Log();
    const int activations = CountLines(program, "active=");
    Xdo("key x");
    ASSERT_TRUE(program.WaitForValue("key", [](const std::string& v) { return v == "x"; })) << program.Log();
    EXPECT_EQ(CountLines(program, "active="), activations) << "the activation bounces: " << program.Log();
    EXPECT_EQ(program.LastValue("active"), "rw activation preview") << program.Log();
  }
}
