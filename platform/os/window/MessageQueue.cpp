// The message queue: sending, posting, retrieval in Windows' order, translation, dispatch,
// timers and the default window procedure.

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "platform/os/window/WindowState.h"

namespace {

// Finds, waits for, translates and dispatches window messages, all over the one state returned by
// State(). PeekMessageA tries its sources in a fixed order: posted messages, input, quit, paint,
// then due timers. The last three are built on demand from flags and due times instead of being
// queued. GetMessageA alternates PeekMessageA and WaitMessage, and DispatchMessageA hands the
// result to the window procedure, with DefWindowProcA as the default behaviour. SendMessageA skips
// the queue and runs the procedure at once, so a handler can run even inside PeekMessageA.
bool MatchesFilter(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
  // An hwnd of -1 asks for messages that belong to no window.
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) return true;
  return m.message >= filterMin && m.message <= filterMax;
}

// Takes the oldest match, so messages that fail the filter keep their place and order.
bool TakePosted(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  RingQueue<MSG>& q = State().posted;
  for (size_t i = 0; i < q.Size(); ++i) {
    MSG& m = q.At(i);
    if (!MatchesFilter(m, hwnd, filterMin, filterMax)) continue;
    *msg = m;
    if (remove) q.Erase(i);
    return true;
  }
  return false;
}

// Builds WM_TIMER for the first due timer in the list. Nothing is queued, so a timer late by
// several periods yields one message.
bool TakeTimer(MSG* msg, HWND hwnd, bool remove) {
  WindowSystemState& s = State();
  DWORD now = SystemTicks();
  for (TimerEntry& t : s.timers) {
    // The signed difference stays right when the tick count wraps: now 0xFFFFFFFE and due 5 give
    // -7, not yet due.
    if (static_cast<int32_t>(now - t.due) < 0) continue;
    if (hwnd && t.hwnd != hwnd && !IsChild(hwnd, t.hwnd)) continue;
    msg->hwnd = t.hwnd;
    msg->message = WM_TIMER;
    msg->wParam = t.id;
    msg->lParam = reinterpret_cast<LPARAM>(t.proc);
    msg->time = now;
    msg->pt = s.cursor;
    // The next period counts from now: a 100 ms timer due at 1000 but taken at 1350 is next due at
    // 1450.
    if (remove) t.due = now + t.elapse;
    return true;
  }
  return false;
}

// An overlap with the keyboard or mouse range is enough; MatchesFilter still judges the message
// itself.
bool InputAllowed(UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return (filterMin <= WM_KEYLAST && filterMax >= WM_KEYFIRST) ||
         (filterMin <= WM_MOUSELAST && filterMax >= WM_MOUSEFIRST);
}

// Keeps a held arrow or page area scrolling, driven by the calls to PeekMessageA. The thumb is
// left out because its drag sends on movement.
void RepeatScrollPart() {
  ScrollTracking& t = State().scroll;
  if (!t.active || t.part == SB_THUMBTRACK || t.part < 0) return;
  DWORD now = SystemTicks();
  if (static_cast<int32_t>(now - t.nextRepeat) < 0) return;
  // Set before sending, since the handler may pump messages and come back here.
  t.nextRepeat = now + 50;
  SendMessageA(t.hwnd, t.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(t.part), 0);
}

// The character a key makes with the shift state of a US keyboard; 0 for none.
BYTE CharOfKey(int vk, bool shift, bool caps) {
  // Shift and Caps Lock cancel each other; adding 32 gives lower case, as 65 'A' to 97 'a'.
  if (vk >= 'A' && vk <= 'Z') return static_cast<BYTE>((shift != caps) ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    return static_cast<BYTE>(shift ? shifted[vk - '0'] : vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<BYTE>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return 0;
  }
}

}  // namespace

// Monotonic milliseconds plus clockOffset, which WaitMessage moves forward on the headless
// backend. The cast to 32 bits wraps after about 49.7 days, so ticks must be compared by signed
// difference.
DWORD SystemTicks() {
  static const auto start = std::chrono::steady_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start).count();
  return static_cast<DWORD>(ms + State().clockOffset + 1000);
}

DWORD GetTickCount() { return SystemTicks(); }
DWORD GetMessageTime() { return State().lastMessageTime; }
UINT GetDoubleClickTime() { return 500; }

// Runs on the caller's stack, ahead of anything queued. An unknown window gives 0, the same as a
// handler returning 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowObject* w = Win(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc || !Win(hwnd)) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Win(hwnd)) return FALSE;
  WindowSystemState& s = State();
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = SystemTicks();
  m.pt = s.cursor;
  s.posted.Push(m);
  return TRUE;
}

// Only sets a flag, so messages already posted are still delivered first. A second call before
// WM_QUIT is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
  State().quitPosted = true;
  State().quitCode = exitCode;
}

// Never waits. Each source is tried only when the earlier ones have no match, so painting and
// timers are held back while posted messages or input keep coming.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  WindowSystemState& s = State();
  bool remove = (removeMsg & PM_REMOVE) != 0;
  CurrentBackend().PumpEvents(0);
  RepeatScrollPart();
  if (TakePosted(msg, hwnd, filterMin, filterMax, remove)) return TRUE;
  if (InputAllowed(filterMin, filterMax)) {
    bool filtered = hwnd || filterMin || filterMax;
    // A filtered look must not take input meant for other windows.
    if (filtered && TakeInputMessage(msg, false) && MatchesFilter(*msg, hwnd, filterMin, filterMax)) {
      // The first look left the message in place; with remove set it is taken now and checked
      // again.
      if (!remove || (TakeInputMessage(msg, true) && MatchesFilter(*msg, hwnd, filterMin, filterMax))) return TRUE;
    } else if (!filtered && TakeInputMessage(msg, remove)) {
      return TRUE;
    }
  }
  // Quit ignores the message range but is withheld when a window is given.
  if (s.quitPosted && !hwnd) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(s.quitCode);
    if (remove) s.quitPosted = false;
    return TRUE;
  }
  bool anyFilter = filterMin != 0 || filterMax != 0;
  // No remove flag is passed: WM_PAINT stays pending until BeginPaint or ValidateRect clears the
  // update box.
  if ((!anyFilter || (filterMin <= WM_PAINT && filterMax >= WM_PAINT)) && TakePaintMessage(msg, hwnd))
    return TRUE;
  if ((!anyFilter || (filterMin <= WM_TIMER && filterMax >= WM_TIMER)) && TakeTimer(msg, hwnd, remove))
    return TRUE;
  // The queue has run dry, so drawing gathered over several paints is shown in one go.
  FlushPresents();
  return FALSE;
}

// TRUE is only a hint that something may be ready; GetMessageA looks again and may wait again.
BOOL WaitMessage() {
  WindowSystemState& s = State();
  FlushPresents();
  if (!s.posted.Empty() || !s.input.Empty() || s.quitPosted) return TRUE;
  int timeout = -1;
  DWORD now = SystemTicks();
  for (const TimerEntry& t : s.timers) {
    // An overdue timer gives a negative number, raised to 0 so that it is not taken for -1, which
    // means no limit.
    int left = static_cast<int32_t>(t.due - now);
    left = std::max(0, left);
    timeout = timeout < 0 ? left : std::min(timeout, left);
  }
  // RepeatScrollPart runs only when PeekMessageA is called, so a held part must end the wait
  // within 50 ms.
  if (s.scroll.active && s.scroll.part != SB_THUMBTRACK) timeout = timeout < 0 ? 50 : std::min(timeout, 50);
  if (CurrentBackend().PumpEvents(timeout)) return TRUE;
  if (timeout >= 0) {
    // Headless time does not pass by itself: jump to the next timer.
    if (os::IsHeadless()) s.clockOffset += timeout;
    return TRUE;
  }
  if (os::IsHeadless()) return FALSE;  // nothing can ever arrive
  while (!CurrentBackend().PumpEvents(-1) && s.posted.Empty() && s.input.Empty()) {
  }
  return TRUE;
}

// FALSE means WM_QUIT and nothing else; a wait that could never end throws instead.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
    if (!WaitMessage())
      throw std::runtime_error(
          "GetMessage would wait forever: no window input can arrive on the headless backend");
  }
}

// The character is posted, so it is retrieved before further input. Modifiers are read as they
// stand at this call.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const auto& keys = State().keys;
  int vk = static_cast<int>(msg->wParam);
  bool shift = keys[VK_SHIFT] & 0x80;
  bool ctrl = keys[VK_CONTROL] & 0x80;
  bool alt = keys[VK_MENU] & 0x80;
  // The low bit is the toggle state, while the high bit tested above means held down.
  bool caps = keys[VK_CAPITAL] & 0x01;
  BYTE ch = 0;
  switch (vk) {
    case VK_RETURN: ch = ctrl ? 10 : 13; break;
    case VK_ESCAPE: ch = 27; break;
    case VK_BACK: ch = ctrl ? 127 : 8; break;
    case VK_TAB: ch = ctrl ? 0 : 9; break;
    default:
      // Ctrl with a letter makes a control code, as Ctrl+C gives 3.
      if (ctrl && !alt && vk >= 'A' && vk <= 'Z') ch = static_cast<BYTE>(vk - 'A' + 1);
      else if (ctrl && !alt) ch = 0;
      else if (CurrentBackend().CharsFromKeys() || alt) ch = CharOfKey(vk, shift, caps);
  }
  if (ch == 0) return FALSE;
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  PostMessageA(msg->hwnd, charMsg, ch, msg->lParam);
  return TRUE;
}

// A timer callback is called directly, so it works without a window; TakeTimer put it in lParam.
LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, SystemTicks());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Setting the same window and id again restarts that timer. Without a window the given id is
// replaced by a new one, which KillTimer then needs.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  WindowSystemState& s = State();
  if (hwnd && !Win(hwnd)) return 0;
  static UINT_PTR nextId = 0x7000;
  if (!hwnd) id = ++nextId;
  elapse = std::max<UINT>(elapse, 10);
  for (TimerEntry& t : s.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = SystemTicks() + elapse;
      t.proc = proc;
      return id ? id : 1;
    }
  s.timers.push_back(TimerEntry{hwnd, id, elapse, SystemTicks() + elapse, proc});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = State().timers;
  for (auto it = timers.begin(); it != timers.end(); ++it)
    if (it->hwnd == hwnd && it->id == id) {
      timers.erase(it);
      return TRUE;
    }
  return FALSE;
}

// Drops what was posted to this window, so that nothing is dispatched to it later.
void ForgetWindowInput(HWND hwnd) {
  State().posted.RemoveIf([&](const MSG& m) { return m.hwnd == hwnd; });
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowObject* w = Win(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // Even an empty paint is needed: BeginPaint clears the update box, without which WM_PAINT
    // would keep coming.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT: PaintNonClient(hwnd); return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->windowClass->background;
      if (!brush) return 0;
      // A class brush may be a system colour index plus one, as COLOR_WINDOW + 1.
      uintptr_t value = reinterpret_cast<uintptr_t>(brush);
      // COLOR_WINDOW is 5, so a value of 6 becomes index 5; the plus one keeps index 0 apart from
      // no brush.
      if (value <= 32) brush = GetSysColorBrush(static_cast<int>(value) - 1);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_NCHITTEST: return ScrollBarHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTVSCROLL || wParam == HTHSCROLL)
        BeginScrollTracking(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                            POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND focus = State().focus;
        // Focus already inside this window is left alone. Otherwise the last focused window gets
        // it back if still visible and enabled.
        if (!focus || TopLevelOf(focus) != hwnd) {
          HWND last = Win(w->lastFocus);
          SetFocus(last && IsWindowVisible(last) && IsWindowEnabled(last) ? last : hwnd);
        }
      }
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && w->windowClass->cursor) SetCursor(w->windowClass->cursor);
      else SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return TRUE;
    case WM_MOUSEWHEEL:
      // Climbs one parent at a time until a procedure handles the wheel or the top level is
      // reached.
      if (!IsTopLevel(w)) return SendMessageA(w->parent, msg, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT))
        PostMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // Windows keeps the low four bits of this wParam for its own use, hence the mask.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      else if ((wParam & 0xFFF0) == SC_MAXIMIZE) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      else if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (IsTopLevel(w)) CurrentBackend().SetNativeTitle(hwnd, w->text);
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      // wParam counts the closing zero: size 4 with the text "Hello" copies "Hel" and returns 3.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    default: return 0;
  }
}
