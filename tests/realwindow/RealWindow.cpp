/*
 * Drives programs on a real X display and watches what they do from outside. A Program forks a
 * child whose output goes to a log file, and the waiting methods read that file again and again
 * until the expected line or value is there. Windows, focus and pixels are asked for over one
 * shared Xlib connection, while input and the clipboard go through xdotool and xclip.
 * RealWindowTest::SetUp has to run first, since it sets the DISPLAY that the child processes
 * inherit.
 */
#include "tests/realwindow/RealWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestOutput.h"

namespace rw {
namespace {

using Clock = std::chrono::steady_clock;

// Null when the variable is unset, which makes SetUp skip the case before a connection is tried.
const char* TestDisplay() { return std::getenv("VELMORA_REALWINDOW_DISPLAY"); }

// Windows come and go while they are looked at; an X error must not end the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Opened at the first call and kept for the whole process; a failed opening is kept too, as null.
// The error handler goes in first, because Xlib's default one ends the process on an error such as
// a window that has just gone.
Display* Connection() {
  static Display* display = [] {
    XSetErrorHandler(IgnoreXError);
    return XOpenDisplay(TestDisplay());
  }();
  return display;
}

// Asks at least once, even with a timeout of 0, and looks at the clock only after a failed try.
// The steady clock keeps the limit right when the system time is changed.
template <typename Pred>
bool Poll(int timeoutMs, Pred pred) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (pred()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TitleOf(Display* d, Window w) {
  char* name = nullptr;
  if (!XFetchName(d, w, &name) || !name) return {};
  std::string title = name;
  XFree(name);
  return title;
}

// Depth-first through the tree: with a window manager the program's windows sit in frames.
std::optional<WindowGeometry> FindWindow(Display* d, Window w, const std::string& title, int depth) {
  XWindowAttributes a;
  // The root window, at depth 0, is only a starting point and never a match. A window that is not
  // viewable is dropped along with all its children.
  if (depth > 0) {
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return std::nullopt;
    if (TitleOf(d, w) == title) {
      WindowGeometry g;
      g.id = w;
      Window child;
      // The attributes give a position relative to the parent, which may be a frame, so the
      // window's own corner is translated to screen coordinates.
      XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
      g.width = a.width;
      g.height = a.height;
      return g;
    }
  }
  if (depth >= 3) return std::nullopt;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<WindowGeometry> found;
  // XQueryTree lists children from bottom to top, so going backwards finds the topmost of several
  // windows with the same title.
  for (unsigned int i = count; i-- > 0 && !found;) found = FindWindow(d, children[i], title, depth + 1);
  if (children) XFree(children);
  return found;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void RealWindowTest::SetUp() {
  if (!TestDisplay()) GTEST_SKIP() << "real-window cases run under scripts/realwindow.sh, on a display of its own";
  // Set for this process, so that the case programs, xdotool and xclip all reach the test display.
  setenv("DISPLAY", TestDisplay(), 1);
  ASSERT_NE(Connection(), nullptr) << "cannot open the test display " << TestDisplay();
  std::filesystem::create_directories(OutputPath(""));
}

std::string WindowManager() {
  const char* wm = std::getenv("VELMORA_REALWINDOW_WM");
  return wm && *wm ? wm : "none";
}

bool HasWindowManager() { return WindowManager() != "none"; }

std::string OutputPath(const std::string& name) {
  return vtest::OutputPath("realwindow/" + WindowManager() + "/" + name);
}

// Program ------------------------------------------------------------------------------------------

Program::Program(const std::string& name, const std::vector<std::string>& args) {
  // Takes what follows the last slash: "/usr/bin/foo" logs as "<test>.foo.log". Without a slash
  // find_last_of gives npos, and npos + 1 wraps to 0, the whole name.
  FLog = OutputPath(vtest::TestName() + "." + name.substr(name.find_last_of('/') + 1) + ".log");
  const std::string path = name.front() == '/' ? name : std::string(REALWINDOW_APPS_DIR) + "/rw_" + name;
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  FPid = fork();
  if (FPid == 0) {
    int fd = open(FLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard output and error share one file, so Lines() also returns what the program writes as
    // errors.
    dup2(fd, 1);
    dup2(fd, 2);
    // The X and font libraries' own allocations would fill a leak report.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // execv wants a null-terminated array of pointers; these point into argv, which must stay
    // alive until the call.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(path.c_str(), raw.data());
    // Reached only when execv fails. _exit ends the child without running the exit handlers copied
    // from the test process, and WaitForExit then reports 127.
    _exit(127);
  }
}

// Asks politely with SIGTERM and kills after 3 s. The last waitpid blocks until the child is gone,
// so no zombie stays behind.
Program::~Program() {
  if (!Running()) return;
  kill(FPid, SIGTERM);
  if (!WaitForExit(3000)) {
    kill(FPid, SIGKILL);
    int status = 0;
    waitpid(FPid, &status, 0);
  }
}

std::vector<std::string> Program::Lines() {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(FLog));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Program::WaitForLine(const std::string& line, int timeoutMs) {
  return Poll(timeoutMs, [&] {
    for (const auto& l : Lines())
      if (l == line) return true;
    return false;
  });
}

// Later lines replace earlier ones, so this is the program's latest state: after "size=1" and
// "size=2", the key "size" gives "2".
std::optional<std::string> Program::LastValue(const std::string& key) {
  std::optional<std::string> value;
  for (const auto& l : Lines())
    if (l.rfind(key + "=", 0) == 0) value = l.substr(key.size() + 1);
  return value;
}

std::optional<std::string> Program::WaitForValue(const std::string& key,
                                                 const std::function<bool(const std::string&)>& pred, int timeoutMs) {
  std::optional<std::string> value;
  Poll(timeoutMs, [&] {
    value = LastValue(key);
    return value && pred(*value);
  });
  // After a timeout the variable still holds the last value, which was refused, so it is checked
  // once more before it is returned.
  if (value && !pred(*value)) return std::nullopt;
  return value;
}

bool Program::Running() {
  // Once the child has been waited for, its process id may be given to another process, so the
  // stored status answers from then on. A failed fork leaves -1 and counts as not running.
  if (FStatus || FPid <= 0) return false;
  int status = 0;
  if (waitpid(FPid, &status, WNOHANG) == FPid) {
    // A child ended by a signal gets 128 plus the signal number, as in a shell: SIGTERM, 15, gives
    // 143.
    FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> Program::WaitForExit(int timeoutMs) {
  Poll(timeoutMs, [&] { return !Running(); });
  return FStatus;
}

std::string Program::Log() { return ReadFile(FLog); }

long Program::ResidentKb() const {
  // "VmRSS:" has six characters; stol skips the blanks after it and stops before the unit. A
  // process that has ended has no such line, which gives 0.
  std::istringstream status(ReadFile("/proc/" + std::to_string(FPid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Windows and input ------------------------------------------------------------------------------

std::optional<WindowGeometry> WaitForWindow(const std::string& title, int timeoutMs) {
  std::optional<WindowGeometry> found;
  Poll(timeoutMs, [&] {
    Display* d = Connection();
    found = FindWindow(d, DefaultRootWindow(d), title, 0);
    return found.has_value();
  });
  return found;
}

bool WaitForNoWindow(const std::string& title, int timeoutMs) {
  return Poll(timeoutMs, [&] {
    Display* d = Connection();
    return !FindWindow(d, DefaultRootWindow(d), title, 0);
  });
}

// X may also answer 1 (PointerRoot), which means that the focus follows the pointer and is no
// window's id.
unsigned long FocusedWindow() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(Connection(), &focus, &revert);
  return focus;
}

bool WaitForFocus(unsigned long window, int timeoutMs) {
  return Poll(timeoutMs, [&] { return FocusedWindow() == window; });
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) { return Poll(timeoutMs, condition); }

void DropFocus() {
  XSetInputFocus(Connection(), None, RevertToNone, CurrentTime);
  // Waits until the server has handled the request, so the focus is gone when the call returns.
  XSync(Connection(), False);
}

std::string WindowTypeAt(int x, int y) {
  Display* d = Connection();
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return {};
  std::string type;
  // Goes from the topmost window down and stops at the first visible one that holds the point,
  // even if it has no type. The right and bottom edges do not belong to a window.
  for (unsigned int i = count; i-- > 0;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height) continue;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // Xlib returns 32-bit property items as an array of long, whatever the size of long, which is
    // why the data can be read as an Atom.
    if (XGetWindowProperty(d, children[i], XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM,
                           &actual, &format, &items, &left, &data) == Success && data && items == 1) {
      char* name = XGetAtomName(d, *reinterpret_cast<Atom*>(data));
      if (name) type = name;
      XFree(name);
    }
    if (data) XFree(data);
    break;
  }
  if (children) XFree(children);
  return type;
}

// The arguments pass through a shell, so text with blanks or special characters has to be quoted
// by the caller.
bool Xdo(const std::string& args) {
  const std::string command = "xdotool " + args;
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  return status == 0;
}

namespace {

// A client message of 32-bit items about `window`, sent to `target`.
void SendClientMessage(unsigned long target, unsigned long window, const char* type, std::array<long, 4> items,
                       long mask) {
  Display* d = Connection();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, type, False);
  e.xclient.format = 32;
  // Fills four of the five items; the fifth stays 0 from the initialisation of the event.
  for (size_t i = 0; i < items.size(); ++i) e.xclient.data.l[i] = items[i];
  XSendEvent(d, target, False, mask, &e);
  XFlush(d);
}

long AtomItem(const char* name) { return static_cast<long>(XInternAtom(Connection(), name, False)); }

}  // namespace

// Sent to the window itself. With an empty event mask X delivers the message to the client that
// created the window.
void RequestClose(unsigned long window) {
  SendClientMessage(window, window, "WM_PROTOCOLS", {AtomItem("WM_DELETE_WINDOW"), CurrentTime, 0, 0}, NoEventMask);
}

// Goes to the root window with the two substructure masks, because that is where a window manager
// listens; with none running, nothing acts on it.
void RequestRestore(unsigned long window) {
  // Remove both maximised states, as a pager or taskbar asks (source 2: the user's own request).
  SendClientMessage(DefaultRootWindow(Connection()), window, "_NET_WM_STATE",
                    {0, AtomItem("_NET_WM_STATE_MAXIMIZED_VERT"), AtomItem("_NET_WM_STATE_MAXIMIZED_HORZ"), 2},
                    SubstructureRedirectMask | SubstructureNotifyMask);
}

std::string ClipboardText() {
  std::string text;
  if (FILE* in = popen("xclip -o -selection clipboard 2>/dev/null", "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    pclose(in);
  }
  return text;
}

bool SetClipboardText(const std::string& text) {
  // xclip stays behind to serve the text; with the test's output still open it would keep a
  // runner that reads that output (ctest) waiting after the test ends.
  FILE* out = popen("xclip -i -selection clipboard >/dev/null 2>&1", "w");
  if (!out) return false;
  const bool written = fwrite(text.data(), 1, text.size(), out) == text.size();
  // pclose stands first so that it runs even after a short write; otherwise the pipe would stay
  // open.
  return pclose(out) == 0 && written;
}

// Screenshots ------------------------------------------------------------------------------------

Screenshot Screenshot::Take() {
  Display* d = Connection();
  Screenshot shot;
  XWindowAttributes root;
  XGetWindowAttributes(d, DefaultRootWindow(d), &root);
  XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, root.width, root.height, AllPlanes, ZPixmap);
  // A failed capture gives an empty screenshot, 0 x 0, for which At() returns 0 and Save() writes
  // nothing.
  if (!image) return shot;
  shot.FWidth = root.width;
  shot.FHeight = root.height;
  shot.FPixels.resize(static_cast<size_t>(root.width) * root.height);
  // The mask keeps the 24 colour bits, so that pixels compare equal to plain 0xRRGGBB values.
  for (int y = 0; y < root.height; ++y)
    for (int x = 0; x < root.width; ++x)
      shot.FPixels[static_cast<size_t>(y) * root.width + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  return shot;
}

uint32_t Screenshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  return FPixels[static_cast<size_t>(y) * FWidth + x];
}

void Screenshot::Save(const std::string& name) const {
  if (FPixels.empty()) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, FWidth, FHeight);
  cairo_surface_flush(surface);
  auto* data = cairo_image_surface_get_data(surface);
  // Cairo may pad its rows, so each is copied on its own to the offset the stride gives.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < FHeight; ++y)
    std::copy_n(&FPixels[static_cast<size_t>(y) * FWidth], FWidth, reinterpret_cast<uint32_t*>(data + y * stride));
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, OutputPath(name + ".png").c_str());
  cairo_surface_destroy(surface);
}

std::optional<std::array<int, 4>> Screenshot::BoundsOf(uint32_t rgb) const {
  // Starts inside out, so any match shrinks it to fit; a right edge still at -1 means there was
  // none. Right and bottom are exclusive: a single pixel at (4, 7) gives {4, 7, 5, 8}.
  std::array<int, 4> r{FWidth, FHeight, -1, -1};
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      if (At(x, y) == rgb) {
        r[0] = std::min(r[0], x);
        r[1] = std::min(r[1], y);
        r[2] = std::max(r[2], x + 1);
        r[3] = std::max(r[3], y + 1);
      }
  if (r[2] < 0) return std::nullopt;
  return r;
}

// Points outside the screen read as 0, so they count as different unless the colour is black.
int Screenshot::CountOther(int left, int top, int right, int bottom, uint32_t colour) const {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (At(x, y) != colour) ++n;
  return n;
}

// The caller cannot tell from the result whether `ok` accepted it and has to check the returned
// picture itself.
Screenshot WaitForScreen(const std::function<bool(const Screenshot&)>& ok, int timeoutMs) {
  Screenshot shot;
  Poll(timeoutMs, [&] {
    shot = Screenshot::Take();
    return ok(shot);
  });
  return shot;
}

}  // namespace rw
