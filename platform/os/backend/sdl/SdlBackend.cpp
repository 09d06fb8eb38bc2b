// The SDL backend: each top-level window is an SDL window showing the window's image; SDL's
// events enter the window system's input queue with Windows key codes.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "platform/os/TextLines.h"
#include "platform/os/backend/sdl/X11Clipboard.h"
#include "platform/os/window/WindowState.h"

// After Xlib's macros, which clash with names above.
#include <SDL_syswm.h>

namespace os {
namespace {

struct NativeWindow {
  SDL_Window* window = nullptr;
  HWND hwnd = nullptr;
  ::Window xwindow = 0;  // 0 unless the video driver is X11
};

// Xlib's default handler ends the program on any error, and SDL's passes errors on to it; yet a
// request may name a window that went a moment before (SDL's wake-up event to a closed
// dialog). The error is logged and the program goes on.
int LogXError(Display* display, XErrorEvent* error) {
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error ignored: %s (request %d, resource 0x%lx)\n", text,
               static_cast<int>(error->request_code), error->resourceid);
  return 0;
}

BYTE VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<BYTE>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<BYTE>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<BYTE>(VK_F1 + (key - SDLK_F1));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

SDL_SystemCursor SystemCursorOf(int id) {
  switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

class SdlBackend : public Backend {
 public:
  SdlBackend() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Signals end the program as usual; closing windows is the program's own decision.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // An accelerated framebuffer re-creates the native window at the place it was made, so
    // every later move would be lost, and it costs a renderer thread pool; the image is shown
    // with plain window surfaces instead.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* hint = ". Start the program on a desktop session, or under xvfb-run.";
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("Cannot open a window: no display is available (") +
                               SDL_GetError() + ")" + hint);
    // Without a desktop SDL may fall back to a framebuffer console; only a window system will do
    // unless a driver was asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!std::getenv("SDL_VIDEODRIVER") && driver != "x11" && driver != "wayland") {
      SDL_Quit();
      throw std::runtime_error("Cannot open a window: no display is available (no X11 or Wayland "
                               "session found)" + std::string(hint));
    }
    // After SDL's video start, which puts its own handler in.
    if (driver == "x11") XSetErrorHandler(LogXError);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) os::SetScreenSize(mode.w, mode.h);
    SDL_StartTextInput();
  }
  ~SdlBackend() override {
    for (auto& [id, cursor] : FCursors) SDL_FreeCursor(cursor);
    for (auto& [hwnd, native] : FWindows) SDL_DestroyWindow(native.window);
    SDL_Quit();
  }

  const char* Name() const override { return "sdl"; }
  SIZE ScreenSize() override { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

  void CreateNativeWindow(HWND hwnd) override {
    WindowObject* w = hwnd;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    bool popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
    if (popup) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    // A window manager neither frames nor focuses tooltips and popup menus.
    if (!TakesActivation(w))
      flags |= w->windowClass->name == TOOLTIPS_CLASSA ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU;
    if (w->style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(w->text.c_str(), w->rect.left, w->rect.top,
                                          std::max(1, w->rect.Width()), std::max(1, w->rect.Height()), flags);
    if (!window) throw std::runtime_error(std::string("Cannot create a window: ") + SDL_GetError());
    NativeWindow native{window, hwnd};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
      if (!FDisplay) {
        FDisplay = info.info.x11.display;
        FWindowManager = WindowManagerRuns(FDisplay);
      }
      native.xwindow = info.info.x11.window;
      DescribeToWindowManager(w, native.xwindow);
    }
    FWindows[hwnd] = native;
    FIds[SDL_GetWindowID(window)] = hwnd;
  }

  void DestroyNativeWindow(HWND hwnd) override {
    auto it = FWindows.find(hwnd);
    if (it == FWindows.end()) return;
    FIds.erase(SDL_GetWindowID(it->second.window));
    SDL_DestroyWindow(it->second.window);
    FWindows.erase(it);
    FFocusCheckPending = true;
    Uncover(hwnd);
  }

  void ShowNativeWindow(HWND hwnd, bool show, bool activate) override {
    SDL_Window* window = WindowOf(hwnd);
    if (!window) return;
    FFocusCheckPending = true;
    if (!show) {
      SDL_HideWindow(window);
      Uncover(hwnd);
      return;
    }
    SDL_ShowWindow(window);
    // Mapping may put the window back where it was made.
    SDL_SetWindowPosition(window, hwnd->rect.left, hwnd->rect.top);
    if (activate) SDL_RaiseWindow(window);
    Present(hwnd, RECT{0, 0, hwnd->rect.Width(), hwnd->rect.Height()});
  }

  void MoveNativeWindow(HWND hwnd, const RECT& rect) override {
    SDL_Window* window = WindowOf(hwnd);
    if (!window) return;
    int x, y, width, height;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    if (x != rect.left || y != rect.top) SDL_SetWindowPosition(window, rect.left, rect.top);
    if (width != rect.Width() || height != rect.Height())
      SDL_SetWindowSize(window, std::max(1, rect.Width()), std::max(1, rect.Height()));
  }

  void SetNativeTitle(HWND hwnd, const std::string& title) override {
    if (SDL_Window* window = WindowOf(hwnd)) SDL_SetWindowTitle(window, title.c_str());
  }

  void SetNativeMaximized(HWND hwnd, bool maximized) override {
    SDL_Window* window = WindowOf(hwnd);
    if (!window) return;
    // With nobody to maximise it the window already has the screen's size from the window
    // tree; asking SDL would only bring back the size it had before.
    if (FDisplay && !FWindowManager) return;
    SDL_SetWindowResizable(window, SDL_TRUE);
    if (!maximized) {
      SDL_RestoreWindow(window);
      return;
    }
    // The size the window has when it is maximised is the one SDL and a window manager give
    // back on restoring: the form's own, not the screen's the window tree has just set.
    const RECT& normal = hwnd->restoreRect;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)) {
      SDL_SetWindowSize(window, std::max(1, normal.Width()), std::max(1, normal.Height()));
      SDL_SetWindowPosition(window, normal.left, normal.top);
    }
    SDL_MaximizeWindow(window);
  }

  void RaiseNativeWindow(HWND hwnd) override {
    SDL_Window* window = WindowOf(hwnd);
    if (window && (hwnd->style & WS_VISIBLE)) SDL_RaiseWindow(window);
    FFocusCheckPending = true;
  }

  void Present(HWND hwnd, const RECT& dirty) override {
    SDL_Window* window = WindowOf(hwnd);
    if (!window || !hwnd->surface) return;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return;
    int stride = 0;
    uint32_t* pixels = SurfacePixels(hwnd->surface, &stride);
    RECT r = rects::Intersect(dirty, RECT{0, 0, std::min(SurfaceWidth(hwnd->surface), target->w),
                                           std::min(SurfaceHeight(hwnd->surface), target->h)});
    if (rects::Empty(r)) return;
    SDL_LockSurface(target);
    SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888, pixels + r.top * stride + r.left,
                      stride * 4, target->format->format,
                      static_cast<uint8_t*>(target->pixels) + r.top * target->pitch +
                          r.left * target->format->BytesPerPixel,
                      target->pitch);
    SDL_UnlockSurface(target);
    SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
    SDL_UpdateWindowSurfaceRects(window, &area, 1);
  }

  void Beep() override {
    if (!FDisplay) return;
    XBell(FDisplay, 0);
    XFlush(FDisplay);
  }

  void SetNativeCursor(int cursorId) override {
    SDL_SystemCursor shape = SystemCursorOf(cursorId);
    auto it = FCursors.find(shape);
    if (it == FCursors.end()) it = FCursors.emplace(shape, SDL_CreateSystemCursor(shape)).first;
    if (it->second) SDL_SetCursor(it->second);
  }

  bool PumpEvents(int timeoutMs) override {
    KeepInputFocus();
    SDL_Event event;
    bool any = false;
    if (timeoutMs != 0) {
      if (!SDL_WaitEventTimeout(&event, timeoutMs < 0 ? 1000 : timeoutMs)) return false;
      Handle(event);
      any = true;
    }
    while (SDL_PollEvent(&event)) {
      Handle(event);
      any = true;
    }
    return any;
  }

  bool CharsFromKeys() const override { return false; }
  bool HasOwnClipboard() const override { return true; }
  // SDL hands text to the system clipboard as it is; the line ends are converted here.
  void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(LfLineEnds(text).c_str()); }
  std::string GetClipboardText() override {
    char* text = SDL_GetClipboardText();
    std::string result = CrLfLineEnds(text ? text : "");
    SDL_free(text);
    return result;
  }
  // SDL carries text only; on X11 pictures go through the selection protocol.
  bool SetClipboardFormats(const std::vector<ClipboardFormat>& formats) override {
    x11::PictureClipboard* pictures = Pictures();
    if (pictures) pictures->Offer(formats);
    return pictures != nullptr;
  }
  bool GetClipboardFormat(const std::vector<std::string>& types, ClipboardFormat& found) override {
    x11::PictureClipboard* pictures = Pictures();
    return pictures && pictures->Fetch(types, found);
  }

 private:
  x11::PictureClipboard* Pictures() {
    if (!FPicturesTried) {
      FPicturesTried = true;
      const char* driver = SDL_GetCurrentVideoDriver();
      if (driver && std::strcmp(driver, "x11") == 0) FPictures = x11::PictureClipboard::Connect();
    }
    return FPictures.get();
  }

  // What a window that went covered is shown again at once, before the program goes on: a
  // menu whose entry starts long work must not stay drawn over the window behind it, as it
  // would until the window system's expose reports were handled.
  void Uncover(HWND gone) {
    const RECT area = gone->rect;
    for (const auto& [hwnd, native] : FWindows) {
      if (hwnd == gone || !(hwnd->style & WS_VISIBLE)) continue;
      const RECT covered = rects::Intersect(area, hwnd->rect);
      if (!rects::Empty(covered)) Present(hwnd, rects::Offset(covered, -hwnd->rect.left, -hwnd->rect.top));
    }
  }

  SDL_Window* WindowOf(HWND hwnd) {
    auto it = FWindows.find(hwnd);
    return it == FWindows.end() ? nullptr : it->second.window;
  }

  HWND HwndOf(Uint32 windowId) {
    auto it = FIds.find(windowId);
    return it == FIds.end() ? nullptr : Win(it->second);
  }

  bool IsOurs(::Window xwindow) const {
    for (const auto& [hwnd, native] : FWindows)
      if (native.xwindow == xwindow) return true;
    return false;
  }

  // As SDL decides whether to hand the X focus on itself: by the window manager's mark on the
  // root window.
  static bool WindowManagerRuns(Display* display) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          XA_WINDOW, &actual, &format, &items, &left, &data) == Success &&
                       items == 1;
    if (data) XFree(data);
    return found;
  }

  // Without a window manager nobody hands the X focus on: SDL gives it to every window it
  // maps (hints and menus too), and it falls to none when a focused window goes. So after
  // windows come, go or are raised, and after a click, the X focus moves to the active window
  // when it rests on another of the program's windows or, with no window manager, on none.
  // The focus of other programs is left alone.
  void KeepInputFocus() {
    if (!FFocusCheckPending || !FDisplay) return;
    FFocusCheckPending = false;
    HWND active = Win(State().active);
    auto it = FWindows.find(active);
    if (!active || it == FWindows.end() || !it->second.xwindow || !(active->style & WS_VISIBLE)) return;
    ::Window target = it->second.xwindow;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    if (focus == target) return;
    const bool nobodys = focus == None || focus == PointerRoot || focus == DefaultRootWindow(FDisplay);
    if (!(nobodys && !FWindowManager) && !IsOurs(focus)) return;
    // Focusing a window that is not viewable is an X error, which would end the program.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(FDisplay, target, &attributes) || attributes.map_state != IsViewable) return;
    XSetInputFocus(FDisplay, target, RevertToParent, CurrentTime);
    XFlush(FDisplay);
  }

  // The window a key was typed in; false when it has been destroyed since.
  bool TypedIn(Uint32 windowId, HWND& window) {
    window = HwndOf(windowId);
    return window || windowId == 0;
  }

  // Before the window is first mapped, when a window manager reads them: a dialog (a modal
  // frame or a tool window) stays with its owner, and a captioned window gets the buttons and
  // operations its style asks for, no more.
  void DescribeToWindowManager(WindowObject* w, ::Window xwindow) {
    // Tooltips and popup menus (tool windows too, but without a caption) keep what SDL made.
    if ((w->style & WS_CAPTION) != WS_CAPTION) return;
    const bool dialog = (w->exStyle & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW)) != 0;
    auto owner = FWindows.find(Win(w->owner));
    if (dialog && owner != FWindows.end() && owner->second.xwindow)
      XSetTransientForHint(FDisplay, xwindow, owner->second.xwindow);
    // Window managers that leave the Motif hints' buttons alone (openbox) go by the kind: a
    // tool window is a utility window, which shows no minimise or maximise button.
    if (dialog) {
      const bool tool = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
      Atom kind = XInternAtom(FDisplay, tool ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_DIALOG", False);
      XChangeProperty(FDisplay, xwindow, XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&kind), 1);
    }
    DescribeBorderIcons(w, xwindow);
  }

  void DescribeBorderIcons(WindowObject* w, ::Window xwindow) {
    enum : long { kFunctions = 1, kDecorations = 2 };
    enum : long { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
    enum : long { kBorder = 2, kResizeHandle = 4, kTitle = 8, kMenu = 16, kMinimizeButton = 32, kMaximizeButton = 64 };
    struct { DWORD style; long function, decoration; } const asked[] = {
        {WS_THICKFRAME, kResize, kResizeHandle}, {WS_SYSMENU, kClose, kMenu},
        {WS_MINIMIZEBOX, kMinimize, kMinimizeButton}, {WS_MAXIMIZEBOX, kMaximize, kMaximizeButton}};
    long hints[5] = {kFunctions | kDecorations, kMove, kBorder | kTitle, 0, 0};
    for (const auto& a : asked)
      if (w->style & a.style) {
        hints[1] |= a.function;
        hints[2] |= a.decoration;
      }
    const Atom motif = XInternAtom(FDisplay, "_MOTIF_WM_HINTS", False);
    XChangeProperty(FDisplay, xwindow, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
  }

  POINT ScreenPointOf(Uint32 windowId, int x, int y) {
    HWND hwnd = HwndOf(windowId);
    if (!hwnd) return POINT{x, y};
    return POINT{hwnd->rect.left + x, hwnd->rect.top + y};
  }

  void Handle(const SDL_Event& event) {
    InputEvent e;
    switch (event.type) {
      case SDL_WINDOWEVENT: HandleWindowEvent(event.window); return;
      case SDL_MOUSEMOTION:
        e.kind = InputKind::MouseMove;
        e.pt = ScreenPointOf(event.motion.windowID, event.motion.x, event.motion.y);
        PostInput(e);
        return;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.type == SDL_MOUSEBUTTONDOWN) FFocusCheckPending = true;
        e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
        e.button = event.button.button == SDL_BUTTON_RIGHT ? 1 : event.button.button == SDL_BUTTON_MIDDLE ? 2 : 0;
        e.pt = ScreenPointOf(event.button.windowID, event.button.x, event.button.y);
        PostInput(e);
        return;
      case SDL_MOUSEWHEEL:
        e.kind = InputKind::Wheel;
        e.delta = event.wheel.y * WHEEL_DELTA;
        e.pt = State().cursor;
        PostInput(e);
        return;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        e.kind = event.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        e.vk = VirtualKeyOf(event.key.keysym.sym);
        if (e.vk == 0) return;
        e.scan = static_cast<BYTE>(MapVirtualKeyA(e.vk, MAPVK_VK_TO_VSC));
        e.extended = event.key.keysym.sym == SDLK_RALT || event.key.keysym.sym == SDLK_RCTRL ||
                     (event.key.keysym.scancode >= SDL_SCANCODE_INSERT && event.key.keysym.scancode <= SDL_SCANCODE_UP);
        // A release still counts, so that no key stays down.
        if (!TypedIn(event.key.windowID, e.typedIn) && event.type == SDL_KEYDOWN) return;
        PostInput(e);
        return;
      case SDL_TEXTINPUT: {
        const auto& keys = State().asyncKeys;
        if ((keys[VK_MENU] & 0x80) && !(keys[VK_CONTROL] & 0x80)) return;  // WM_SYSCHAR's
        HWND typedIn = nullptr;
        if (!TypedIn(event.text.windowID, typedIn)) return;
        for (const char* p = event.text.text; *p; ++p) {
          InputEvent c;
          c.kind = InputKind::Char;
          c.ch = static_cast<BYTE>(*p);
          c.typedIn = typedIn;
          PostInput(c);
        }
        return;
      }
      default: return;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    HWND hwnd = HwndOf(event.windowID);
    if (!hwnd) return;
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE: NativeCloseRequested(hwnd); break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: NativeResized(hwnd, event.data1, event.data2); break;
      case SDL_WINDOWEVENT_MOVED: NativeMoved(hwnd, event.data1, event.data2); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: NativeActivated(hwnd); break;
      case SDL_WINDOWEVENT_EXPOSED: NativeExposed(hwnd); break;
      case SDL_WINDOWEVENT_MAXIMIZED: hwnd->maximized = true; break;
      case SDL_WINDOWEVENT_RESTORED: hwnd->maximized = false; break;
      case SDL_WINDOWEVENT_LEAVE: {
        // Far outside every window, so the controls see the mouse leave.
        InputEvent e;
        e.kind = InputKind::MouseMove;
        e.pt = POINT{-32000, -32000};
        if (!GetCapture()) PostInput(e);
        break;
      }
      default: break;
    }
  }

  std::unordered_map<HWND, NativeWindow> FWindows;
  std::unordered_map<Uint32, HWND> FIds;
  std::unordered_map<int, SDL_Cursor*> FCursors;
  Display* FDisplay = nullptr;      // the X connection, when SDL's video driver is X11
  bool FWindowManager = false;      // one ran when the first window was made
  bool FFocusCheckPending = false;  // windows changed since the X focus was last looked at
  std::unique_ptr<x11::PictureClipboard> FPictures;  // made on first use
  bool FPicturesTried = false;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace os
