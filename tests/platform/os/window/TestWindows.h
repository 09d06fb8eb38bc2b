/*
 * Gives the window tests a recording window procedure, the fixture that starts and stops the
 * headless window system, and lookups in the recorded messages. Windows of both test classes write
 * to one Log, which tests clear and search. PaintColors and Handlers let a test give a single
 * window a colour or extra behaviour. Derived fixtures must call WindowTest::SetUp before they
 * create windows.
 */
#pragma once
// Windows that record the messages they get, for the window system's tests.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/os/Windows.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/TestOutput.h"

namespace testwin {

struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages of every recording window, in arrival order.
inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// Per-window colour painted on WM_PAINT, and extra handlers.
inline std::map<HWND, COLORREF>& PaintColors() {
  static std::map<HWND, COLORREF> colors;
  return colors;
}
// An entry stays until its window is destroyed, so a lambda may outlive the test's locals it
// captured and must use them only on messages that come during the test.
inline std::map<HWND, std::function<void(UINT, WPARAM, LPARAM)>>& Handlers() {
  static std::map<HWND, std::function<void(UINT, WPARAM, LPARAM)>> handlers;
  return handlers;
}

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Hit tests and cursor queries accompany mouse input and would only clutter the log.
  if (msg != WM_NCHITTEST && msg != WM_SETCURSOR) Log().push_back(Received{hwnd, msg, wParam, lParam});
  auto handler = Handlers().find(hwnd);
  if (handler != Handlers().end()) handler->second(msg, wParam, lParam);
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // Needed even when no colour is set: BeginPaint validates the update region, without which
    // WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    auto color = PaintColors().find(hwnd);
    if (color != PaintColors().end()) {
      // Deliberately larger than the window: the DC must clip.
      RECT all{-1000, -1000, 5000, 5000};
      HBRUSH brush = CreateSolidBrush(color->second);
      FillRect(dc, &all, brush);
      DeleteObject(brush);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Runs after the handler, which therefore still sees WM_DESTROY. Erasing keeps a later window
  // with the same handle from inheriting the entries.
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
    Handlers().erase(hwnd);
    PaintColors().erase(hwnd);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline void RegisterTestClasses() {
  // Registration happens once per process, so the classes have to outlast the shutdown after each
  // test.
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "TestWindow";
  wc.style = CS_DBLCLKS;
  RegisterClassA(&wc);
  wc.lpszClassName = "TestPlainWindow";
  wc.style = 0;
  RegisterClassA(&wc);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseHeadlessBackend();
    RegisterTestClasses();
    Log().clear();
  }
  void TearDown() override {
    os::ShutdownWindowSystem();
    // Cleared after the shutdown, so that nothing recorded while it runs stays behind.
    Log().clear();
  }

  HWND TopLevel(int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                const char* cls = "TestWindow", DWORD exStyle = 0) {
    HWND hwnd = CreateWindowExA(exStyle, cls, "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    // An EXPECT, because ASSERT macros cannot be used in a function that returns a value.
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
             DWORD exStyle = 0) {
    HWND hwnd = CreateWindowExA(exStyle, "TestWindow", "child", style, x, y, w, h, parent, nullptr,
                                nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  // Returns copies, so the result stays valid when the log is cleared or grows.
  static std::vector<Received> Of(HWND hwnd, UINT message) {
    std::vector<Received> out;
    for (const Received& r : Log())
      if (r.hwnd == hwnd && r.message == message) out.push_back(r);
    return out;
  }
  // Keeps the order of arrival, whatever the order of the list passed in.
  static std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> interesting) {
    std::vector<UINT> out;
    for (const Received& r : Log())
      if (r.hwnd == hwnd && std::find(interesting.begin(), interesting.end(), r.message) != interesting.end())
        out.push_back(r.message);
    return out;
  }
  static void Pump() { os::headless::PumpMessages(); }
  static std::string OutputPath(const std::string& name) { return vtest::OutputPath(name); }
};

}  // namespace testwin
