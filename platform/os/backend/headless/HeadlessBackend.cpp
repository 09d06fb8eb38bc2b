// The headless backend: a screen in memory; its windows are their images.

#include "platform/os/backend/headless/Headless.h"

#include <cctype>

#include "platform/os/window/WindowState.h"

namespace os {
namespace {

// The hooks that mirror window changes to a desktop are empty: nothing exists outside the window
// images, which ClientPixel and SaveWindowPng read directly. Input enters through Post, so
// PumpEvents has nothing to fetch.
class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  SIZE ScreenSize() override { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
  void CreateNativeWindow(HWND) override {}
  void DestroyNativeWindow(HWND) override {}
  void ShowNativeWindow(HWND, bool, bool) override {}
  void MoveNativeWindow(HWND, const RECT&) override {}
  void SetNativeTitle(HWND, const std::string&) override {}
  void SetNativeMaximized(HWND, bool) override {}
  void RaiseNativeWindow(HWND) override {}
  void Present(HWND, const RECT&) override {}
  void SetNativeCursor(int) override {}
  bool PumpEvents(int) override { return false; }
  // TypeText posts bare key strokes for the characters it can map and no Char event, so their text
  // has to be made from the keys.
  bool CharsFromKeys() const override { return true; }
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

namespace headless {
namespace {

void Mouse(InputKind kind, MouseButton button, int x, int y) {
  InputEvent e;
  e.kind = kind;
  e.button = button;
  e.pt = POINT{x, y};
  Post(e);
}

void Key(InputKind kind, BYTE vk) {
  InputEvent e;
  e.kind = kind;
  e.vk = vk;
  e.scan = static_cast<BYTE>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  e.extended = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME ||
               vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_INSERT || vk == VK_DELETE;
  Post(e);
}

// The key and Shift state that type an ASCII character on a US keyboard; vk 0 for none.
void KeyOfChar(char c, BYTE* vk, bool* shift) {
  // plain, shifted and keys run in parallel: the same index is one physical key. '?' is at index 5
  // of shifted, so it becomes VK_OEM_2 with Shift. A new pair has to go into all three at the same
  // place.
  static const char plain[] = ";=,-./`[\\]'";
  static const char shifted[] = ":+<_>?~{|}\"";
  static const BYTE keys[] = {VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD,
                              VK_OEM_2, VK_OEM_3,    VK_OEM_4,     VK_OEM_5,     VK_OEM_6, VK_OEM_7};
  // The index is the digit: '%' stands at 5, so it is Shift with '5'.
  static const char digitsShifted[] = ")!@#$%^&*(";
  *shift = false;
  *vk = 0;
  if (c >= 'a' && c <= 'z') *vk = static_cast<BYTE>(c - 32);
  else if (c >= 'A' && c <= 'Z') { *vk = static_cast<BYTE>(c); *shift = true; }
  else if (c >= '0' && c <= '9') *vk = static_cast<BYTE>(c);
  else if (c == ' ') *vk = VK_SPACE;
  else if (c == '\r' || c == '\n') *vk = VK_RETURN;
  else if (c == '\t') *vk = VK_TAB;
  else if (c == 8) *vk = VK_BACK;
  else if (c == 27) *vk = VK_ESCAPE;
  else {
    for (int i = 0; plain[i]; ++i)
      if (c == plain[i]) { *vk = keys[i]; return; }
    for (int i = 0; shifted[i]; ++i)
      if (c == shifted[i]) { *vk = keys[i]; *shift = true; return; }
    for (int i = 0; i < 10; ++i)
      if (c == digitsShifted[i]) { *vk = static_cast<BYTE>('0' + i); *shift = true; return; }
  }
}

}  // namespace

void Post(InputEvent event) {
  // Called for its effect: it makes sure a backend is chosen before the event is queued.
  CurrentBackend();
  PostInput(event);
}

void SetScreenSize(int width, int height) {
  CurrentBackend();
  // The os:: is needed: the bare name would find this function and recurse without end.
  os::SetScreenSize(width, height);
}

void MoveMouse(int x, int y) { Mouse(InputKind::MouseMove, mbLeftButton, x, y); }
void PressMouse(MouseButton button, int x, int y) { Mouse(InputKind::ButtonDown, button, x, y); }
void ReleaseMouse(MouseButton button, int x, int y) { Mouse(InputKind::ButtonUp, button, x, y); }

void TurnWheel(int delta, int x, int y) {
  InputEvent e;
  e.kind = InputKind::Wheel;
  e.delta = delta;
  e.pt = POINT{x, y};
  Post(e);
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void MoveMouseTo(HWND hwnd, int x, int y) {
  POINT p = ScreenPoint(hwnd, x, y);
  MoveMouse(p.x, p.y);
}

void Click(HWND hwnd, int x, int y, MouseButton button) {
  POINT p = ScreenPoint(hwnd, x, y);
  MoveMouse(p.x, p.y);
  PressMouse(button, p.x, p.y);
  ReleaseMouse(button, p.x, p.y);
}

void DoubleClick(HWND hwnd, int x, int y) {
  // The clock is not moved between the two clicks; a caller that wants two single clicks puts
  // AdvanceTime between two Click calls.
  Click(hwnd, x, y);
  Click(hwnd, x, y);
}

void Drag(HWND hwnd, int x0, int y0, int x1, int y1, int steps) {
  POINT a = ScreenPoint(hwnd, x0, y0), b = ScreenPoint(hwnd, x1, y1);
  MoveMouse(a.x, a.y);
  PressMouse(mbLeftButton, a.x, a.y);
  // With steps at 0 or less the loop would not run, and the button would be released without a
  // move.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // Each step is retrieved on its own, as a hand's moves would be.
    PumpMessages();
    // Worked out from the start point each time, so rounding does not add up and the last move
    // lands on b: 0 to 10 in 4 steps gives 2, 5, 7, 10.
    MoveMouse(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
  }
  // Handles the last move before the release is queued; the release itself waits for the caller's
  // next pump.
  PumpMessages();
  ReleaseMouse(mbLeftButton, b.x, b.y);
}

void FocusNativeWindow(HWND topLevel) { NativeActivated(topLevel); }
void RequestClose(HWND topLevel) { NativeCloseRequested(topLevel); }

void PressKey(BYTE vk) { Key(InputKind::KeyDown, vk); }
void ReleaseKey(BYTE vk) { Key(InputKind::KeyUp, vk); }

void KeyStroke(BYTE vk, std::initializer_list<BYTE> modifiers) {
  for (BYTE m : modifiers) PressKey(m);
  PressKey(vk);
  ReleaseKey(vk);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) ReleaseKey(*it);
}

void TypeText(const std::string& text) {
  for (char c : text) {
    BYTE vk;
    bool shift;
    KeyOfChar(c, &vk, &shift);
    if (vk == 0) {
      InputEvent e;
      e.kind = InputKind::Char;
      // The cast keeps bytes of 0x80 and up from turning negative where char is signed. UTF-8 text
      // goes byte by byte: 0xC3 0xA9 posts two events.
      e.ch = static_cast<BYTE>(c);
      Post(e);
      continue;
    }
    if (shift) KeyStroke(vk, {static_cast<BYTE>(VK_SHIFT)});
    else KeyStroke(vk);
  }
}

// Dispatches nothing itself; timers that fall due are delivered by a later PumpMessages.
void AdvanceTime(int milliseconds) { State().clockOffset += milliseconds; }

int BeepCount() { return os::BeepCount(); }

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Put back so that an outer message loop also sees the quit and ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool SaveWindowPng(HWND topLevel, const std::string& path) {
  Surface* surface = WindowSurface(TopLevelOf(topLevel));
  return surface && WriteSurfacePng(surface, path);
}

uint32_t ClientPixel(HWND hwnd, int x, int y) {
  Surface* surface = WindowSurface(TopLevelOf(hwnd));
  // 0 is also the value of a black pixel, so the result alone does not tell a missing surface or a
  // point off the image from black.
  if (!surface) return 0;
  RECT client = ClientRectInSurface(hwnd);
  int sx = client.left + x, sy = client.top + y;
  if (sx < 0 || sy < 0 || sx >= SurfaceWidth(surface) || sy >= SurfaceHeight(surface)) return 0;
  int stride = 0;
  uint32_t* pixels = SurfacePixels(surface, &stride);
  // stride counts pixels, not bytes, since it indexes a uint32_t pointer; the mask drops the top
  // byte and leaves 0x00RRGGBB.
  return pixels[sy * stride + sx] & 0x00FFFFFF;
}

}  // namespace headless
}  // namespace os
