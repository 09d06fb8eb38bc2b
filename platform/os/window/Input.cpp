// The input queue: raw mouse and key events become messages for the capture, focus or
// pointed-at window when they are retrieved, with the key state of that moment.

#include <cstdlib>

#include "platform/os/window/WindowState.h"

namespace {

// Queues raw mouse and key events and turns them into window messages when they are retrieved.
// PostInput stamps an event, updates the asynchronous key state and the cursor at once, and queues
// it; TakeInputMessage takes the oldest event and lets Convert pick the window and fill in the
// message. There are therefore two key tables: asyncKeys follows events as they arrive, keys
// follows them as they are removed. A peek runs the same conversion without committing its state
// changes. The capture, cursor and clipboard calls work on the same shared State().
struct ScanEntry {
  BYTE vk;
  BYTE scan;
};

// Set-1 scan codes of a PC keyboard.
constexpr ScanEntry kScanCodes[] = {
    {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06},
    {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C},
    {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11},
    {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18},
    {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B}, {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D},
    {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24},
    {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28}, {VK_OEM_3, 0x29},
    {VK_SHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F},
    {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34},
    {VK_OEM_2, 0x35}, {VK_RSHIFT, 0x36}, {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39},
    {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E},
    {VK_F5, 0x3F}, {VK_F6, 0x40}, {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43}, {VK_F10, 0x44},
    {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46}, {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49},
    {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_ADD, 0x4E}, {VK_END, 0x4F},
    {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_F11, 0x57},
    {VK_F12, 0x58}, {VK_LSHIFT, 0x2A}, {VK_LCONTROL, 0x1D}, {VK_LMENU, 0x38},
};

bool IsToggleKey(int vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

// The generic modifier a left or right modifier key also counts as.
int GenericKey(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
  }
}

void ApplyKey(std::array<BYTE, 256>& keys, int vk, bool down) {
  if (down) {
    // Bit 0x80 means held and bit 0x01 toggled. The toggle flips only on a press from the released
    // state, so auto-repeat leaves it alone. Caps Lock goes from 0x00 to 0x81 when pressed, 0x01
    // when released, 0x80 when pressed again and 0x00 at the end.
    if (IsToggleKey(vk) && !(keys[vk] & 0x80)) keys[vk] ^= 0x01;
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
  // The recursion ends after one step, because a generic key has no generic key of its own.
  if (int g = GenericKey(vk)) ApplyKey(keys, g, down);
}

int ButtonKey(int button) { return button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON; }

WPARAM MouseKeyFlags(const std::array<BYTE, 256>& keys) {
  // Convert passes the table with the current event already applied, so a left press carries
  // MK_LBUTTON and its release does not.
  WPARAM f = 0;
  if (keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

HWND KeyTarget() {
  WindowSystemState& s = State();
  // Without a living focus window, keys go to the active window.
  if (Win(s.focus)) return s.focus;
  return Win(s.active);
}

bool TopLevelDisabled(HWND hwnd) {
  HWND top = TopLevelOf(hwnd);
  return top && !IsWindowEnabled(top);
}

UINT ButtonMessage(int button, bool down, bool client) {
  static const UINT clientDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT clientUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT ncDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCLBUTTONDOWN};
  static const UINT ncUp[] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCLBUTTONUP};
  // The button indexes the tables directly, so it must be 0, 1 or 2.
  if (client) return down ? clientDown[button] : clientUp[button];
  return down ? ncDown[button] : ncUp[button];
}

// Keys typed in a window that has since been hidden or destroyed (a dialog the first of them
// closed) go to no other window.
bool TypedInAGoneWindow(const InputEvent& e) {
  // An event that names no window passes this test.
  return e.typedIn && (!Win(e.typedIn) || !IsWindowVisible(e.typedIn));
}

// Converts one input event; false when it reaches no window.
bool Convert(const InputEvent& e, MSG* msg, bool commit) {
  WindowSystemState& s = State();
  // Changes go to a copy, which is stored back only on commit; a peek thus leaves the key state as
  // it was.
  std::array<BYTE, 256> keys = s.keys;
  *msg = MSG{};
  msg->time = e.time;
  msg->pt = e.pt;
  switch (e.kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp: {
      bool down = e.kind == InputKind::KeyDown;
      // Read before ApplyKey sets the bit; afterwards every press would look like a repeat.
      bool wasDown = (keys[e.vk] & 0x80) != 0;
      ApplyKey(keys, e.vk, down);
      // Stored before the target is checked, so the key state stays right even when no window
      // receives the key.
      if (commit) s.keys = keys;
      HWND target = KeyTarget();
      // Releases are delivered even if their window has gone; presses are dropped.
      if (!target || (down && TypedInAGoneWindow(e))) return false;
      // On the release of Alt its bit is already cleared, so that key is tested by itself to make
      // the message WM_SYSKEYUP.
      bool alt = (keys[VK_MENU] & 0x80) != 0 || (e.vk == VK_MENU && !down);
      bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
      // Ctrl together with Alt, as AltGr produces, gives ordinary key messages.
      bool sys = (alt && !ctrl) || e.vk == VK_F10;
      LPARAM lp = 1 | (static_cast<LPARAM>(e.scan) << 16);
      if (e.extended) lp |= KF_EXTENDED_BIT;
      if (alt && !ctrl) lp |= KF_ALTDOWN_BIT;
      // Bit 30 says the key was down before, bit 31 that it is being released. For Enter, scan
      // code 0x1C, a first press gives 0x001C0001, a repeat 0x401C0001 and a release 0xC01C0001.
      if (down && wasDown) lp |= LPARAM{1} << 30;
      if (!down) lp |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
      msg->hwnd = target;
      msg->message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      msg->wParam = e.vk;
      // The cast through uint32_t keeps the upper half of a 64-bit LPARAM zero when bit 31 is set.
      msg->lParam = static_cast<LPARAM>(static_cast<uint32_t>(lp));
      return true;
    }
    case InputKind::Char: {
      HWND target = KeyTarget();
      if (!target || TypedInAGoneWindow(e)) return false;
      msg->hwnd = target;
      msg->message = WM_CHAR;
      msg->wParam = e.ch;
      msg->lParam = 1;
      return true;
    }
    default: break;
  }

  // Mouse events.
  if (e.kind == InputKind::ButtonDown) ApplyKey(keys, ButtonKey(e.button), true);
  // Mouse buttons share the key table, and it must be current before the flags are built from it.
  if (e.kind == InputKind::ButtonUp) ApplyKey(keys, ButtonKey(e.button), false);
  if (commit) s.keys = keys;
  if (e.kind == InputKind::Wheel) {
    // The window under the pointer first (its parents get what it leaves), as desktop users
    // expect; the focus only when the pointer is over none of the program's windows.
    HWND target = WindowFromPoint(e.pt);
    if (!target) target = KeyTarget();
    if (!target || TopLevelDisabled(target)) return false;
    msg->hwnd = target;
    msg->message = WM_MOUSEWHEEL;
    msg->wParam = MAKEWPARAM(static_cast<int>(MouseKeyFlags(keys)), e.delta);
    // Wheel messages carry screen coordinates, unlike the client-area mouse messages below.
    msg->lParam = MAKELPARAM(e.pt.x, e.pt.y);
    return true;
  }
  // A window holding the capture gets the event as a client one, without a hit test or a check for
  // a disabled top-level window.
  HWND target = Win(s.capture);
  LRESULT hit = HTCLIENT;
  if (!target) {
    target = WindowFromPoint(e.pt);
    if (!target || TopLevelDisabled(target)) {
      // A press on a disabled window beeps when it is removed, not each time it is peeked at.
      if (commit && e.kind == InputKind::ButtonDown && target) MessageBeep(0);
      return false;
    }
    hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
    // The handler may have destroyed the window, so the target is checked again after the calls
    // that can run its code.
    if (!Win(target)) return false;
  }
  if (commit && e.kind == InputKind::MouseMove) {
    s.mouseWindow = target;
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<int>(hit), WM_MOUSEMOVE));
    if (!Win(target)) return false;
  }
  if (commit && e.kind == InputKind::ButtonDown) {
    HWND top = TopLevelOf(target);
    // Activation happens before the press is returned, so its handlers run ahead of the button
    // message.
    if (top != s.active && TakesActivation(top)) {
      SetActiveWindow(top);
      if (!Win(target)) return false;
    }
  }
  bool client = hit == HTCLIENT;
  msg->hwnd = target;
  POINT local = e.pt;
  ScreenToClient(target, &local);
  // With the capture held, the pointer may lie left of or above the window, so these coordinates
  // can be negative.
  if (client) msg->lParam = MAKELPARAM(local.x, local.y);
  else msg->lParam = MAKELPARAM(e.pt.x, e.pt.y);
  if (e.kind == InputKind::MouseMove) {
    msg->message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    msg->wParam = client ? MouseKeyFlags(keys) : static_cast<WPARAM>(hit);
    return true;
  }
  bool down = e.kind == InputKind::ButtonDown;
  msg->message = ButtonMessage(e.button, down, client);
  msg->wParam = client ? MouseKeyFlags(keys) : static_cast<WPARAM>(hit);
  if (down) {
    LastClick& last = s.lastClick;
    // Client areas take double clicks only if their class has CS_DBLCLKS; the non-client area
    // takes them regardless.
    bool dblClass = client ? (target->windowClass->style & CS_DBLCLKS) != 0 : true;
    bool isDouble = dblClass && last.hwnd == target && last.button == e.button &&
                    e.time - last.time <= GetDoubleClickTime() && std::abs(e.pt.x - last.pt.x) <= 2 &&
                    std::abs(e.pt.y - last.pt.y) <= 2;
    if (isDouble) {
      // WM_LBUTTONDOWN is 0x0201 and WM_LBUTTONDBLCLK 0x0203; the other buttons and the non-client
      // messages are spaced alike.
      msg->message += 2;  // the DBLCLK message follows UP
      // Forgetting the click makes a third quick press count as a first one again.
      if (commit) last.hwnd = nullptr;
    } else if (commit) {
      // Recorded only on commit: otherwise a peeked press would be taken for a double click with
      // itself once it was removed.
      last = LastClick{target, e.button, e.time, e.pt};
    }
  }
  return true;
}

}  // namespace

void PostInput(InputEvent event) {
  WindowSystemState& s = State();
  // Any time set by the caller is replaced, so double clicks are measured by when events were
  // queued.
  event.time = SystemTicks();
  switch (event.kind) {
    case InputKind::KeyDown: ApplyKey(s.asyncKeys, event.vk, true); break;
    case InputKind::KeyUp: ApplyKey(s.asyncKeys, event.vk, false); break;
    case InputKind::ButtonDown: ApplyKey(s.asyncKeys, ButtonKey(event.button), true); s.cursor = event.pt; break;
    case InputKind::ButtonUp: ApplyKey(s.asyncKeys, ButtonKey(event.button), false); s.cursor = event.pt; break;
    case InputKind::MouseMove:
      s.cursor = event.pt;
      // Windows keeps one mouse move at the end of the queue.
      if (!s.input.Empty() && s.input.At(s.input.Size() - 1).kind == InputKind::MouseMove) {
        // Only a move at the very end is replaced, which keeps the order around clicks: move,
        // press, move, move becomes move, press, move.
        s.input.At(s.input.Size() - 1) = event;
        return;
      }
      break;
    default: break;
  }
  s.input.Push(event);
}

bool TakeInputMessage(MSG* msg, bool remove) {
  WindowSystemState& s = State();
  while (!s.input.Empty()) {
    // Taken by value, because the entry is popped before it is used and handlers may queue further
    // input.
    InputEvent e = s.input.Front();
    bool mouse = e.kind == InputKind::MouseMove || e.kind == InputKind::ButtonDown ||
                 e.kind == InputKind::ButtonUp;
    if (s.scroll.active && mouse) {
      // While a scroll bar is tracked, mouse events are consumed here and never become messages,
      // so a peek reports none.
      if (!remove) return false;
      s.input.Pop();
      // Convert is bypassed on this path, so the button state has to be updated by hand.
      if (e.kind == InputKind::ButtonDown) ApplyKey(s.keys, ButtonKey(e.button), true);
      if (e.kind == InputKind::ButtonUp) ApplyKey(s.keys, ButtonKey(e.button), false);
      s.cursor = e.pt;
      if (e.kind == InputKind::MouseMove) ContinueScrollTracking(e.pt);
      else if (e.kind == InputKind::ButtonUp && e.button == 0) EndScrollTracking(e.pt);
      continue;
    }
    if (!remove) return Convert(e, msg, false);
    s.input.Pop();
    s.lastMessageTime = e.time;
    // An event that reaches no window is dropped and the next one is tried.
    if (Convert(e, msg, true)) return true;
  }
  return false;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
  InputEvent e;
  e.kind = (flags & KEYEVENTF_KEYUP) ? InputKind::KeyUp : InputKind::KeyDown;
  e.vk = vk;
  // A scan code of 0 is replaced by the one from the table.
  e.scan = scan ? scan : static_cast<BYTE>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  e.extended = (flags & KEYEVENTF_EXTENDEDKEY) != 0;
  PostInput(e);
}

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC:
      for (const ScanEntry& k : kScanCodes)
        if (k.vk == code) return k.scan;
      return 0;
    case MAPVK_VSC_TO_VK:
      // The first match wins, so the table's order matters: 0x2A gives VK_SHIFT, because VK_LSHIFT
      // stands near the end.
      for (const ScanEntry& k : kScanCodes)
        if (k.scan == code) return k.vk;
      return 0;
    case MAPVK_VK_TO_CHAR:
      // The result is the character without Shift; letters come back as capitals.
      if (code >= 'A' && code <= 'Z') return code;
      if (code >= '0' && code <= '9') return code;
      switch (code) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return 13;
        case VK_TAB: return 9;
        case VK_BACK: return 8;
        case VK_ESCAPE: return 27;
        case VK_OEM_MINUS: return '-';
        case VK_OEM_PLUS: return '=';
        case VK_OEM_COMMA: return ',';
        case VK_OEM_PERIOD: return '.';
        case VK_OEM_1: return ';';
        case VK_OEM_2: return '/';
        case VK_OEM_3: return '`';
        case VK_OEM_4: return '[';
        case VK_OEM_5: return '\\';
        case VK_OEM_6: return ']';
        case VK_OEM_7: return '\'';
        default: return 0;
      }
    default: return 0;
  }
}

SHORT GetKeyState(int virtKey) {
  // The cast keeps the index within the table's 256 entries.
  BYTE k = State().keys[static_cast<BYTE>(virtKey)];
  // The high bit makes the result negative while the key is held: a held Caps Lock that is
  // switched on gives 0x8001.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtKey) {
  BYTE k = State().asyncKeys[static_cast<BYTE>(virtKey)];
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = State().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  InputEvent e;
  e.kind = InputKind::MouseMove;
  e.pt = POINT{x, y};
  // Queued like a real move, this updates the cursor at once and later leads to a mouse message.
  PostInput(e);
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  WindowSystemState& s = State();
  HWND previous = Win(s.capture);
  // A null or dead window leaves the capture as it is; ReleaseCapture is the way to give it up.
  if (!Win(hwnd)) return previous;
  s.capture = hwnd;
  if (previous && previous != hwnd)
    SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture() {
  WindowSystemState& s = State();
  HWND old = Win(s.capture);
  // Cleared before the message is sent, so a handler that calls GetCapture sees the new state.
  s.capture = nullptr;
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Win(State().capture); }

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  // A cursor handle is its resource number; the backend maps it to a system shape.
  return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowSystemState& s = State();
  HCURSOR old = s.currentCursor;
  // The backend is called only when the shape changes, so setting the same cursor on every move
  // costs nothing there.
  if (cursor != old) {
    s.currentCursor = cursor;
    CurrentBackend().SetNativeCursor(static_cast<int>(reinterpret_cast<uintptr_t>(cursor)));
  }
  return old;
}

HCURSOR GetCursor() { return State().currentCursor; }

namespace os {

void SetClipboardText(const std::string& text) {
  Backend& b = CurrentBackend();
  // Text and pictures exclude each other: storing one kind discards the other.
  State().clipboardFormats.clear();
  if (b.HasOwnClipboard()) b.SetClipboardText(text);
  else State().clipboard = text;
}

std::string GetClipboardText() {
  Backend& b = CurrentBackend();
  // Pictures kept inside the program hide any text, so the clipboard reads as holding none.
  if (!State().clipboardFormats.empty()) return {};
  return b.HasOwnClipboard() ? b.GetClipboardText() : State().clipboard;
}

void SetClipboardFormats(std::vector<ClipboardFormat> formats) {
  Backend& b = CurrentBackend();
  if (b.SetClipboardFormats(formats)) {
    // The backend now holds the pictures; an older set left here would hide them from
    // GetClipboardFormat.
    State().clipboardFormats.clear();
    return;
  }
  // FIXME: where the backend carries text only (SDL on Wayland) pictures stay inside the
  // program; other programs see an empty clipboard.
  if (b.HasOwnClipboard()) b.SetClipboardText({});
  State().clipboard.clear();
  State().clipboardFormats = std::move(formats);
}

bool GetClipboardFormat(const std::vector<std::string>& types, ClipboardFormat& found) {
  // The caller's types are tried in order, so the first one listed wins when several are present.
  for (const std::string& type : types)
    for (const ClipboardFormat& format : State().clipboardFormats)
      if (format.type == type) {
        found = format;
        return true;
      }
  // The backend is asked only when the program keeps no pictures itself.
  return State().clipboardFormats.empty() && CurrentBackend().GetClipboardFormat(types, found);
}

bool HasClipboardText() { return !GetClipboardText().empty(); }

}  // namespace os
