#pragma once
// Inside the window system: the window objects behind HWND, the queues and the input state.
// Only platform/os includes this header.

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/os/Surface.h"
#include "platform/os/WinUser.h"
#include "platform/os/gdi/Region.h"
#include "platform/os/window/Backend.h"
#include "platform/os/window/RingQueue.h"

struct WindowClassInfo {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

struct ScrollBarState {
  int min = 0, max = 0, page = 0, pos = 0, trackPos = 0;
  bool shown = false;
};

struct WindowObject {
  const WindowClassInfo* windowClass = nullptr;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;        // child windows
  HWND owner = nullptr;         // top-level windows
  std::vector<HWND> children;   // z-order, bottom first
  RECT rect;                    // parent client coordinates, or screen for a top-level window
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  RECT update;                  // client coordinates; valid while updatePending
  bool updatePending = false;
  bool erasePending = false;
  bool ncDirty = false;
  ScrollBarState hbar, vbar;
  os::Surface* surface = nullptr;  // top-level windows only
  RECT presentDirty;               // surface coordinates of what changed since the last present
  bool presentPending = false;
  HWND lastFocus = nullptr;        // top-level: the focus to give back on activation
  void* native = nullptr;          // the backend's window
  bool alive = true;
  bool destroying = false;
  bool maximized = false;
  RECT restoreRect;
};

enum class InputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Char };

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  POINT pt;       // screen coordinates (mouse)
  int button = 0; // 0 left, 1 right, 2 middle
  int delta = 0;  // wheel
  BYTE vk = 0;
  BYTE scan = 0;
  bool extended = false;
  BYTE ch = 0;
  DWORD time = 0;
  // Keys: the top-level window they were typed in, where the backend knows it.
  HWND typedIn = nullptr;
};

struct TimerEntry {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
};

// Scroll bar mouse operation in progress.
struct ScrollTracking {
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  int part = -1;          // the SB_* code of the part pressed, SB_THUMBTRACK for the thumb
  int grabOffset = 0;     // mouse position within the thumb
  int trackPos = 0;
  DWORD nextRepeat = 0;
  bool active = false;
};

struct LastClick {
  HWND hwnd = nullptr;
  int button = -1;
  DWORD time = 0;
  POINT pt;
};

struct WindowSystemState {
  std::unique_ptr<os::Backend> backend;
  std::unordered_set<const WindowObject*> live;
  std::deque<std::unique_ptr<WindowObject>> graveyard;  // keeps stale handles harmless
  std::vector<std::unique_ptr<WindowObject>> windows;   // owns every live window
  std::map<std::string, std::unique_ptr<WindowClassInfo>> classes;
  std::vector<HWND> topLevels;  // z-order, bottom first
  RingQueue<MSG> posted;
  RingQueue<InputEvent> input;
  std::vector<HWND> paintPending;
  std::vector<TimerEntry> timers;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND mouseWindow = nullptr;  // the window the mouse is over (for cursor shape)
  std::array<BYTE, 256> keys{};       // as of the last retrieved message
  std::array<BYTE, 256> asyncKeys{};  // as the input arrives
  POINT cursor;
  HCURSOR currentCursor = nullptr;
  LastClick lastClick;
  ScrollTracking scroll;
  bool quitPosted = false;
  int quitCode = 0;
  DWORD lastMessageTime = 0;
  std::string clipboard;  // used when the backend has no clipboard of its own
  std::vector<os::ClipboardFormat> clipboardFormats;  // pictures, while the backend carries text only
  int64_t clockOffset = 0;
  int paintDepth = 0;
};

WindowSystemState& State();
os::Backend& CurrentBackend();  // makes the headless backend if none was chosen

// Null for a destroyed or invalid handle, so messages to dead windows are dropped.
WindowObject* Win(HWND hwnd);
bool IsTopLevel(const WindowObject* w);
HWND TopLevelOf(HWND hwnd);
// The non-client insets of a window (border and visible scroll bars).
RECT NonClientInsets(const WindowObject* w);
// The client area in the coordinates of the window's own top-level surface.
RECT ClientRectInSurface(HWND hwnd);
// The part of the client area that its ancestors leave visible, in surface coordinates.
RECT VisibleClientInSurface(HWND hwnd);
POINT ClientOriginOnScreen(HWND hwnd);

void QueuePaint(HWND hwnd);
void MarkPresent(HWND topLevel, const RECT& surfaceRect);
void FlushPresents();
bool TakePaintMessage(MSG* msg, HWND filter);
// Converts the next input event into a message; false when none.
bool TakeInputMessage(MSG* msg, bool remove);
void ForgetWindowInput(HWND hwnd);
void ForgetWindowPaint(HWND hwnd);
void ActivateAfterHide(HWND hidden);
// False for windows made with WS_EX_NOACTIVATE: clicks and the window manager leave the
// activation where it is.
bool TakesActivation(const WindowObject* w);
DWORD SystemTicks();

// Scroll bar parts, in window coordinates.
LRESULT ScrollBarHitTest(HWND hwnd, POINT screenPoint);
void PaintNonClient(HWND hwnd);
void BeginScrollTracking(HWND hwnd, int bar, POINT screenPoint);
void ContinueScrollTracking(POINT screenPoint);
void EndScrollTracking(POINT screenPoint);

// What backends report.
void PostInput(InputEvent event);  // stamps the time, updates the asynchronous key state
void NativeResized(HWND topLevel, int width, int height);
void NativeMoved(HWND topLevel, int x, int y);
void NativeActivated(HWND topLevel);
// The window manager's close button or the like.
void NativeCloseRequested(HWND topLevel);
void NativeExposed(HWND topLevel);

namespace rects {
inline bool Empty(const RECT& r) { return ::os::gdi::RectEmpty(r); }
inline RECT Intersect(const RECT& a, const RECT& b) { return ::os::gdi::IntersectRects(a, b); }
inline RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
inline RECT Offset(RECT r, int dx, int dy) {
  r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
  return r;
}
inline bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
}  // namespace rects
