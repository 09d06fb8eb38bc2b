#pragma once
// The real-window driver: case programs started on the X display that scripts/realwindow.sh
// made, real X input through xdotool, windows looked up and screenshots taken through Xlib
// (as xwd does), and the lines a case program reports on its standard output.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace rw {

// The display and window manager of this run; a case skips itself when there is none, so a
// plain ctest never drives a desktop it did not start.
class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// "none" or the window manager's name ("openbox"), for file names.
std::string WindowManager();
bool HasWindowManager();
// <test output>/realwindow/<window manager>/<name>.
std::string OutputPath(const std::string& name);

constexpr int kTimeoutMs = 10000;

// A case program (tests/realwindow/apps/<Name>.cpp, built as rw_<Name>), or a program named by
// its absolute path, running on the test display; it is ended when the object goes.
class Program {
 public:
  explicit Program(const std::string& name, const std::vector<std::string>& args = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Waits until the program has reported `line` (exactly) since it started.
  bool WaitForLine(const std::string& line, int timeoutMs = kTimeoutMs);
  // The value of the last reported line "key=value" once `pred` accepts it, or nullopt.
  std::optional<std::string> WaitForValue(const std::string& key, const std::function<bool(const std::string&)>& pred,
                                          int timeoutMs = kTimeoutMs);
  std::optional<std::string> LastValue(const std::string& key);
  std::vector<std::string> Lines();
  bool Running();
  // The exit status, or nullopt when it is still running after the timeout.
  std::optional<int> WaitForExit(int timeoutMs = kTimeoutMs);
  // What the program wrote, for failure messages.
  std::string Log();
  // Its resident memory in kilobytes (VmRSS), 0 once it has ended.
  long ResidentKb() const;

 private:
  pid_t FPid = -1;
  std::string FLog;
  std::optional<int> FStatus;
};

struct WindowGeometry {
  unsigned long id = 0;  // the program's own X window (inside the frame, with a window manager)
  int x = 0, y = 0, width = 0, height = 0;  // its client area on the screen
};

// A mapped top-level window of that title, waited for.
std::optional<WindowGeometry> WaitForWindow(const std::string& title, int timeoutMs = kTimeoutMs);
// True once no mapped window has that title.
bool WaitForNoWindow(const std::string& title, int timeoutMs = kTimeoutMs);
// The window that has the X input focus (0 for none).
unsigned long FocusedWindow();
// True once `window` has the X input focus.
bool WaitForFocus(unsigned long window, int timeoutMs = kTimeoutMs);

// True once `condition` holds, asked again every 20 ms until the timeout passes.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs);

// Takes the X focus from every window, as when the focused window of another program goes.
void DropFocus();
// The _NET_WM_WINDOW_TYPE (e.g. "_NET_WM_WINDOW_TYPE_POPUP_MENU") of the topmost top-level
// window at a screen point, "" when it has none.
std::string WindowTypeAt(int x, int y);

// Runs `xdotool <args>` on the test display; false (and a test failure) when it fails.
bool Xdo(const std::string& args);
// What a window manager's close button sends: WM_DELETE_WINDOW.
void RequestClose(unsigned long window);
// What a taskbar's restore sends a window manager for a maximised window.
void RequestRestore(unsigned long window);

// The X clipboard through xclip: the text it holds ("" for none), and text put on it (xclip
// serves it in the background until another program takes the clipboard or the display ends).
std::string ClipboardText();
bool SetClipboardText(const std::string& text);

class Screenshot {
 public:
  // The whole screen as it is now.
  static Screenshot Take();
  // 0xRRGGBB; 0 outside the screen.
  uint32_t At(int x, int y) const;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Writes it as OutputPath(name + ".png").
  void Save(const std::string& name) const;
  // The smallest rectangle holding every pixel of that colour, as {left, top, right, bottom};
  // nullopt when there is none.
  std::optional<std::array<int, 4>> BoundsOf(uint32_t rgb) const;
  // How many pixels of the rectangle differ from `colour`.
  int CountOther(int left, int top, int right, int bottom, uint32_t colour) const;

 private:
  int FWidth = 0, FHeight = 0;
  std::vector<uint32_t> FPixels;
};

// Takes screenshots until `ok` accepts one (returned) or the timeout passes (the last one).
Screenshot WaitForScreen(const std::function<bool(const Screenshot&)>& ok, int timeoutMs = kTimeoutMs);

}  // namespace rw
