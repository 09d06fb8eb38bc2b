// Keyboard focus and the active top-level window.

#include "platform/os/window/WindowState.h"

namespace {

bool EnabledChain(HWND hwnd) {
  for (WindowObject* w = Win(hwnd); w; w = IsTopLevel(w) ? nullptr : Win(w->parent))
    if (w->style & WS_DISABLED) return false;
  return true;
}

bool CanActivate(WindowObject* w) {
  if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || w->destroying) return false;
  return TakesActivation(w);
}

}  // namespace

bool TakesActivation(const WindowObject* w) { return !(w->exStyle & WS_EX_NOACTIVATE); }

HWND GetFocus() { return Win(State().focus); }
HWND GetActiveWindow() { return Win(State().active); }
HWND GetForegroundWindow() { return Win(State().active); }
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == TopLevelOf(hwnd); }

HWND SetFocus(HWND hwnd) {
  WindowSystemState& s = State();
  HWND previous = Win(s.focus);
  if (hwnd == previous) return previous;
  if (hwnd) {
    if (!Win(hwnd) || !EnabledChain(hwnd)) return nullptr;
    HWND top = TopLevelOf(hwnd);
    if (top != Win(s.active)) {
      SetActiveWindow(top);
      if (!Win(hwnd)) return nullptr;
      if (Win(s.focus) == hwnd) return previous;
    }
  }
  HWND old = Win(s.focus);
  s.focus = hwnd;
  if (old) {
    SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (s.focus != hwnd) return previous;  // the handler moved the focus on
  }
  if (hwnd && Win(hwnd)) {
    if (HWND top = TopLevelOf(hwnd)) top->lastFocus = hwnd;
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return previous;
}

namespace {

// `raise` asks the window system to bring the window to the front; a change the window system
// reports has done so already, and asking again would answer each of its reports with a new
// request, so that two requests in flight (a dialog's owner, then the form before it) flip
// the activation back and forth for good.
HWND Activate(HWND hwnd, bool raise) {
  WindowSystemState& s = State();
  HWND top = TopLevelOf(hwnd);
  HWND previous = Win(s.active);
  if (hwnd && !top) return nullptr;
  if (top == previous) return previous;
  if (top) {
    auto& list = s.topLevels;
    list.erase(std::remove(list.begin(), list.end(), top), list.end());
    list.push_back(top);
    if (raise) CurrentBackend().RaiseNativeWindow(top);
  }
  s.active = top;
  if (previous) {
    HWND focus = Win(s.focus);
    if (focus && TopLevelOf(focus) == previous) {
      previous->lastFocus = focus;
      s.focus = nullptr;
      SendMessageA(focus, WM_KILLFOCUS, 0, 0);
    }
    SendMessageA(previous, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(static_cast<int>(WA_INACTIVE), 0),
                 reinterpret_cast<LPARAM>(top));
  }
  if (top && Win(top) && s.active == top) {
    SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(top, WM_ACTIVATE, MAKEWPARAM(static_cast<int>(WA_ACTIVE), 0),
                 reinterpret_cast<LPARAM>(previous));
  }
  return previous;
}

}  // namespace

HWND SetActiveWindow(HWND hwnd) { return Activate(hwnd, true); }

void ActivateAfterHide(HWND hidden) {
  WindowSystemState& s = State();
  WindowObject* h = Win(hidden);
  HWND next = nullptr;
  if (h && Win(h->owner) && CanActivate(h->owner)) next = h->owner;
  for (auto it = s.topLevels.rbegin(); !next && it != s.topLevels.rend(); ++it)
    if (*it != hidden && CanActivate(*it)) next = *it;
  if (next) {
    SetActiveWindow(next);
    return;
  }
  HWND focus = Win(s.focus);
  s.focus = nullptr;
  if (focus) SendMessageA(focus, WM_KILLFOCUS, 0, 0);
  HWND old = Win(s.active);
  s.active = nullptr;
  if (old) SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, 0);
}

void NativeActivated(HWND topLevel) {
  WindowObject* w = Win(topLevel);
  // A menu or list the user pressed on: its owner form stays the active window.
  if (!w || !TakesActivation(w)) return;
  if (IsWindowEnabled(topLevel)) {
    Activate(topLevel, false);
    return;
  }
  // A window disabled by a modal one: the modal window comes back to the front.
  if (HWND active = Win(State().active)) CurrentBackend().RaiseNativeWindow(active);
}

void NativeCloseRequested(HWND topLevel) {
  if (!Win(topLevel)) return;
  if (IsWindowEnabled(topLevel)) {
    PostMessageA(topLevel, WM_CLOSE, 0, 0);
    return;
  }
  // A window disabled by a modal one answers only through it: closing it now would end the
  // modal loop with its question unanswered.
  MessageBeep(0);
  if (HWND active = Win(State().active)) CurrentBackend().RaiseNativeWindow(active);
}
