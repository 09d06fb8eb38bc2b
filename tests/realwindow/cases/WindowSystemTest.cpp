// The program and the window system together: an error about a window that has gone is logged
// and the program goes on, activation settles after a dialog closes, and dialogs are described
// to a window manager as what they are.

#include <unistd.h>

#include <cstdio>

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

namespace {

// What xprop prints for a property of a window.
std::string WindowProperty(unsigned long window, const std::string& property) {
  std::string out;
  const std::string command = "xprop -id " + std::to_string(window) + " " + property + " 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

}  // namespace

// The field viewer asks for no border icons: it stays with the form that opened it, and tells a
// window manager that it has neither a close box nor minimise or maximise.
TEST_F(WindowSystemTest, ADialogIsTransientForItsOwnerWithTheBorderIconsItAsksFor) {
  vtest::TempFolder folder("velmora-rw-transient");
  Program program("MemoViewer", {folder.File("notes.sqlite")});
  auto dialog = WaitForWindow("Field: Notes");
  ASSERT_TRUE(dialog) << program.Log();
  auto form = WaitForWindow("rw memo viewer");
  ASSERT_TRUE(form) << program.Log();
  char owner[32];
  std::snprintf(owner, sizeof owner, "0x%lx", form->id);
  EXPECT_NE(WindowProperty(dialog->id, "WM_TRANSIENT_FOR").find(owner), std::string::npos)
      << WindowProperty(dialog->id, "WM_TRANSIENT_FOR") << " owner " << owner;
  // Move and resize (a sizeable tool window), nothing else; border, resize handles and title.
  EXPECT_NE(WindowProperty(dialog->id, "_MOTIF_WM_HINTS").find("= 0x3, 0x6, 0xe"), std::string::npos)
      << WindowProperty(dialog->id, "_MOTIF_WM_HINTS");
  // What openbox goes by, as it leaves the Motif hints' buttons alone.
  EXPECT_NE(WindowProperty(dialog->id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos)
      << WindowProperty(dialog->id, "_NET_WM_WINDOW_TYPE");
  if (HasWindowManager()) {
    std::string actions;
    for (int i = 0; i < 100 && actions.find("_NET_WM_ACTION_MOVE") == std::string::npos; ++i) {
      actions = WindowProperty(dialog->id, "_NET_WM_ALLOWED_ACTIONS");
      if (actions.find("_NET_WM_ACTION_MOVE") == std::string::npos) usleep(50000);
    }
    EXPECT_NE(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("_NET_WM_ACTION_FULLSCREEN"), std::string::npos) << "taken as a utility window: " << actions;
  }
  Xdo("key alt+c");
  EXPECT_TRUE(program.WaitForLine("result=2")) << program.Log();
}
