// TWinControl: the window made on demand, children and alignment, painting, keys, focus and
// Tab order.

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/core/ScopeGuard.h"

namespace {

// Ties a control object to a window through a pointer kept in the window's user data. A message
// goes through WndProc, which may hand mouse input to a child that has no window, then through
// Dispatch to a handler, and DefaultHandler passes it on to the system. Position, text and
// visibility live in fields, so they can be set before a window exists; CreateParams turns them
// into a window, while WM_SIZE and WM_MOVE carry changes of the window back. A parent's window is
// made before those of its children. Handlers that may run user code hold an alive token and stop
// once the control is gone.
constexpr const char* kControlClass = "VelmoraControl";

LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace

// The window procedure of every control's window: the message goes to the control's WndProc.
struct TControlWindowProc {
  // The user data is empty until WM_NCCREATE brings the pointer that CreateWindowHandle passed,
  // and again after the destructor clears it. Messages outside that span go to the system's
  // default procedure.
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
      control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
      // Stored before CreateWindowExA returns, because messages sent during creation reach
      // handlers that test FHandle.
      if (control) control->FHandle = hwnd;
    }
    if (!control) return DefWindowProcA(hwnd, msg, wParam, lParam);
    TMessage m{msg, wParam, lParam, 0};
    control->WndProc(m);
    // The result is read from the local message, not from the control, which may have been deleted
    // while handling it.
    return m.Result;
  }
};

namespace {

// Runs its body on the first call and returns at once afterwards. Both classes share
// ControlWndProc, so FindControl recognises windows of either one.
void RegisterControlClass() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSA wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ControlWndProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kControlClass;
  RegisterClassA(&wc);
  // Hints are controls too; their own class tells the window system they are tooltips.
  wc.lpszClassName = TOOLTIPS_CLASSA;
  RegisterClassA(&wc);
}

LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return TControlWindowProc::Proc(hwnd, msg, wParam, lParam);
}

bool IsWindowed(const TControl* c) { return dynamic_cast<const TWinControl*>(c) != nullptr; }

}  // namespace

// Compares the window procedure before reading the user data as a control, since another kind of
// window may keep anything there. The result is also null for a window whose control has already
// cleared the pointer.
TWinControl* FindControl(HWND Handle) {
  if (!IsWindow(Handle) || GetWindowLongPtrA(Handle, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(ControlWndProc))
    return nullptr;
  return reinterpret_cast<TWinControl*>(GetWindowLongPtrA(Handle, GWLP_USERDATA));
}

// Which of two controls with the same alignment lies nearer the edge it is aligned to.
bool AlignBefore(TControl* a, TControl* b, TAlign align) {
  switch (align) {
    case alTop:
      return a->FTop != b->FTop ? a->FTop < b->FTop : a->FCreationIndex < b->FCreationIndex;
    // Compares bottom edges, the larger first: a control at top 80 with height 20 (edge 100) comes
    // before one at top 50 with height 30 (edge 80). On a tie the later created control comes
    // first and so ends up nearer the edge, the reverse of alTop; alRight works the same way with
    // right edges.
    case alBottom: {
      int ab = a->FTop + a->FHeight, bb = b->FTop + b->FHeight;
      return ab != bb ? ab > bb : a->FCreationIndex > b->FCreationIndex;
    }
    case alLeft:
      return a->FLeft != b->FLeft ? a->FLeft < b->FLeft : a->FCreationIndex < b->FCreationIndex;
    case alRight: {
      int ar = a->FLeft + a->FWidth, br = b->FLeft + b->FWidth;
      return ar != br ? ar > br : a->FCreationIndex > b->FCreationIndex;
    }
    default: return a->FCreationIndex < b->FCreationIndex;
  }
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  FBrush->SetColor(FColor);
}

// The loop over FControls ends because a child's destructor takes the child out of the list, as
// the last line here does for a windowed child. A new kind of child must keep to that.
TWinControl::~TWinControl() {
  Destroying();
  // Children go first, each taking its own window with it.
  while (!FControls.empty()) delete FControls.back();
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, true);
  if (FHandle) {
    // The pointer in the window is cleared before DestroyWindow, so the messages sent during
    // destruction go to the default procedure and not to a half-destroyed object.
    HWND handle = FHandle;
    FHandle = nullptr;
    SetWindowLongPtrA(handle, GWLP_USERDATA, 0);
    DestroyWindow(handle);
  }
  // FHandle is null by now, so RemoveControl destroys no window. The object still counts as a
  // TWinControl here, so the cast in RemoveControl succeeds and FTabList loses its entry too.
  if (FParent) FParent->RemoveControl(this);
}

// The window ------------------------------------------------------------------------------------

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Making the parent's window also makes those of its visible children, through CreateChildHandles,
// so this control may already have one when the parent returns. The second test of FHandle keeps
// it from getting two.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  if (!FHandle) CreateWnd();
}

// Describes the window from the current fields and must stay free of side effects, because
// ClientRect and ClientOrigin call it just to learn the frame style. Without a parent, a control
// that can be top-level becomes a popup; for others WndParent stays null and CreateWnd refuses
// them.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (FVisible) Params.Style |= WS_VISIBLE;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  const RECT window = WindowRectFor(FLeft, FTop, FWidth, FHeight);
  Params.X = window.left;
  Params.Y = window.top;
  Params.Width = window.Width();
  Params.Height = window.Height();
  // Measuring the client area calls this too, so no window is made here.
  if (FParent) Params.WndParent = FParent->FHandle;
  else if (CanBeTopLevel()) Params.Style = (Params.Style & ~(WS_CHILD | WS_CLIPSIBLINGS)) | WS_POPUP;
}

void TWinControl::CreateWnd() {
  RegisterControlClass();
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && !CanBeTopLevel())
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  FControlState += csCreating;
  CreateWindowHandle(params);
  FControlState -= csCreating;
  if (!FHandle) throw EOutOfResources("Error creating window for '" + Name() + "'");
  // Comes last because the children need this window as their WndParent.
  CreateChildHandles();
}

// The last argument, this, is what WM_NCCREATE receives as lpCreateParams and stores in the
// window.
void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND h = CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(),
                           Params.Style, Params.X, Params.Y, Params.Width, Params.Height,
                           Params.WndParent, nullptr, nullptr, this);
  // On success this repeats what WM_NCCREATE stored. On failure it sets FHandle to null, which is
  // how CreateWnd notices.
  FHandle = h;
}

// Works on a copy of the list, as making a window can run code that changes FControls. Hidden
// children are passed over; UpdateShowing makes their windows when they become visible.
void TWinControl::CreateChildHandles() {
  std::vector<TControl*> children = FControls;
  for (TControl* c : children)
    if (auto* win = dynamic_cast<TWinControl*>(c); win && win->FVisible) win->HandleNeeded();
}

// The system destroys the child windows along with this one, and their WM_NCDESTROY clears FHandle
// in the child objects. The objects stay, so CreateChildHandles can give them new windows later.
void TWinControl::DestroyWnd() {
  HWND handle = FHandle;
  if (!handle) return;
  FControlState += csDestroyingHandle;
  DestroyWindow(handle);
  FControlState -= csDestroyingHandle;
  FHandle = nullptr;
}

// Focus is moved away while the window still exists. The false tells the form that the control
// stays; RemoveControl and the destructor pass true.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, false);
  DestroyWnd();
}

// Used when something fixed at creation has to change. The new window is built from the fields by
// CreateParams; a hidden control stays without one until it is shown or its handle is asked for.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  UpdateShowing();
}

// A visible control gets its window as soon as its parent has one, and SW_SHOWNA shows it without
// activating it. A hidden control gives up the focus first and then keeps its window, merely
// hidden. In other cases nothing happens.
void TWinControl::UpdateShowing() {
  if (FVisible && FParent && FParent->HandleAllocated()) {
    HandleNeeded();
    ShowWindow(FHandle, SW_SHOWNA);
  } else if (FHandle && !FVisible) {
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, false);
    ShowWindow(FHandle, SW_HIDE);
  }
}

// Stricter than FVisible: IsWindowVisible also reports false when a parent window is hidden.
bool TWinControl::Showing() const { return FHandle && IsWindowVisible(FHandle); }

// Children and alignment ------------------------------------------------------------------------

void TWinControl::InsertControl(TControl* AControl) {
  // The parent is set before the notices and UpdateShowing, which rely on it. There is no check
  // for an earlier parent or a duplicate entry, so the caller must have removed the control from
  // its old parent first.
  AControl->FParent = this;
  FControls.push_back(AControl);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(win);
  if (!AControl->IsLoading()) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    // Without a window here nothing is made yet; CreateChildHandles does it once this control gets
    // its own.
    if (FHandle) win->UpdateShowing();
  } else {
    AControl->Invalidate();
  }
  if (AControl->FAlign != alNone) Realign();
  ChildBoundsChanged(AControl);
}

// Does nothing for a control that is not a child, so a repeated call is harmless. Focus and window
// are dealt with while FParent is still set, because finding the form depends on the chain of
// parents.
void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, true);
    win->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
  } else {
    AControl->Invalidate();
  }
  // Searched for again because DefocusControl and DestroyHandle can run code that changes
  // FControls, which would leave the first iterator invalid.
  FControls.erase(std::find(FControls.begin(), FControls.end(), AControl));
  AControl->FParent = nullptr;
  if (IsDestroying()) return;
  if (AControl->FAlign != alNone) Realign();
  ChildBoundsChanged(AControl);
}

// A control counts as containing itself; null gives false.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& pos, bool AllowDisabled, bool AllowWinControls) const {
  // Goes backwards because later children are painted over earlier ones, so the topmost is found
  // first.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && IsWindowed(c)) continue;
    if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) continue;
    TRect r = c->BoundsRect();
    // Left and top belong to the control, right and bottom do not: with left 10 and width 20 it
    // covers x from 10 to 29. The control can still decline the point by answering CM_HITTEST with
    // zero, and the search then goes on beneath it.
    if (pos.x >= r.left && pos.x < r.right && pos.y >= r.top && pos.y < r.bottom) {
      TPoint local{pos.x - r.left, pos.y - r.top};
      if (c->Perform(CM_HITTEST, 0, MAKELPARAM(local.x, local.y)) != 0) return c;
    }
  }
  return nullptr;
}

// Undoes one level of disabling. With FAlignLevel at 2 the first call does no more than count down
// to 1; the second reaches 0 and realigns if a request was put off meanwhile. A call at level 0
// does nothing.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0 && --FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
  TRect r = AdjustClientRect();
  AlignControls(nullptr, r);
}

TRect TWinControl::AdjustClientRect() { return ClientRect(); }

void TWinControl::AlignControls(TControl*, TRect& Rect) {
  // SetBounds on a child asks its parent to align again, so a pass can lead back here; FRealigning
  // turns such a nested call into a mere mark, as loading and a raised FAlignLevel do.
  if (FAlignLevel > 0 || IsLoading() || FRealigning) {
    FControlState += csAlignmentNeeded;
    return;
  }
  FControlState -= csAlignmentNeeded;
  FRealigning = true;
  TScopeExit restore([&] { FRealigning = false; });
  // The order of the bands decides who gets the corners. In a 200 by 100 area, an alTop child of
  // height 20 takes the full width, an alLeft child of width 50 then gets height 80, and alClient
  // is left with 150 by 80 at (50, 20).
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> band;
    for (TControl* c : FControls)
      if (c->FAlign == align && (c->FVisible || c->IsDesigning())) band.push_back(c);
    std::stable_sort(band.begin(), band.end(), [align](TControl* a, TControl* b) { return AlignBefore(a, b, align); });
    for (TControl* c : band) {
      int w = Rect.Width(), h = Rect.Height();
      switch (align) {
        case alTop:
          c->SetBounds(Rect.left, Rect.top, w, c->FHeight);
          // The height is read after SetBounds, so the remaining area shrinks by what the control
          // really has, even if it did not accept the bounds as given. The other edges do the
          // same.
          Rect.top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(Rect.left, Rect.bottom - c->FHeight, w, c->FHeight);
          Rect.bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(Rect.left, Rect.top, c->FWidth, h);
          Rect.left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(Rect.right - c->FWidth, Rect.top, c->FWidth, h);
          Rect.right -= c->FWidth;
          break;
        // Rect is not reduced here, so several alClient children cover the same area. The sizes
        // can be negative when the edges took too much: two alTop children of height 60 in a
        // height of 100 leave -20, which becomes 0.
        default:
          c->SetBounds(Rect.left, Rect.top, std::max(0, w), std::max(0, h));
          break;
      }
    }
  }
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
  TComponent::GetChildren(Proc, Root);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (FLoadedTabOrder >= 0 && FParent) {
    // Stored tab orders are applied once the siblings exist; their positions decide.
    auto& list = FParent->FTabList;
    std::stable_sort(list.begin(), list.end(), [](TWinControl* a, TWinControl* b) {
      // Controls without a stored order get a very large key and go last, and the stable sort
      // keeps their sequence: stored orders 2, none, 0 end up as 0, 2, none.
      int ka = a->FLoadedTabOrder >= 0 ? a->FLoadedTabOrder : 1 << 20;
      int kb = b->FLoadedTabOrder >= 0 ? b->FLoadedTabOrder : 1 << 20;
      return ka < kb;
    });
  }
  Realign();
}

// Geometry ---------------------------------------------------------------------------------------

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!SaneBoundsChange(ALeft, ATop, AWidth, AHeight)) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // SetWindowPos sends WM_SIZE before it returns, and OnResize may delete this control. The fields
  // are already set by then, so handlers see the new bounds.
  auto alive = AliveToken();
  if (FHandle) {
    // WM_SIZE realigns the children and fires OnResize.
    const RECT window = WindowRectFor(ALeft, ATop, AWidth, AHeight);
    SetWindowPos(FHandle, nullptr, window.left, window.top, window.Width(), window.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (sized) {
    Realign();
    if (!IsLoading()) Resize();
  }
  if (!*alive) return;
  RequestAlign();
  if (*alive && FParent) FParent->ChildBoundsChanged(this);
}

// Without a window the size is worked out from the style the window would have: bounds of 200 by
// 100 with insets of 2 on each side, and no reserved frame, give 196 by 96. The cast is there
// because CreateParams is not const.
TRect TWinControl::ClientRect() const {
  RECT r;
  if (FHandle && GetClientRect(FHandle, &r)) return r;
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  RECT insets = os::NonClientInsetsForStyle(params.Style, params.ExStyle);
  const RECT window = WindowRectFor(FLeft, FTop, FWidth, FHeight);
  return TRect{0, 0, std::max(0, static_cast<Integer>(window.Width()) - insets.left - insets.right),
               std::max(0, static_cast<Integer>(window.Height()) - insets.top - insets.bottom)};
}

// Screen position of the client area. Without a window it is added up along the parents: a parent
// origin of (100, 50), a position of (10, 20) and insets of 2 give (112, 72).
TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  RECT insets = os::NonClientInsetsForStyle(params.Style, params.ExStyle);
  // The window inside the frame a form reserves, as it will stand once made.
  const RECT window = WindowRectFor(FLeft, FTop, FWidth, FHeight);
  TPoint base = FParent ? FParent->ClientOrigin() : TPoint{0, 0};
  return TPoint{base.x + static_cast<Integer>(window.left) + insets.left,
                base.y + static_cast<Integer>(window.top) + insets.top};
}

// An opaque control is invalidated without a request to erase, which avoids a flash of background
// before it paints itself.
void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::SetEnabled(bool value) { TControl::SetEnabled(value); }

// An equal text returns early, so CM_TEXTCHANGED goes out for real changes alone. Without a window
// the text waits in FText until CreateParams uses it as the caption.
void TWinControl::SetText(const String& value) {
  if (FText == value) return;
  FText = value;
  if (FHandle) SetWindowTextA(FHandle, value.c_str());
  Perform(CM_TEXTCHANGED, 0, 0);
}

// Messages ---------------------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
  // The wheel message is left out because its coordinates are relative to the screen, while
  // ControlAtPos needs client coordinates.
  bool mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL;
  if (mouse && IsControlMouseMsg(Message)) return;
  // Escape cancels a drag begun by a direct child and is used up by that, so it does not also
  // reach the key handlers.
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) && Message.WParam == VK_ESCAPE) {
    for (TControl* c : FControls)
      if (c->Dragging()) {
        c->EndDrag(false);
        return;
      }
  }
  TControl::WndProc(Message);
}

// While a control holds the mouse capture, it alone can be the target, and just when it is a
// windowless child of this one; otherwise this control handles the message itself. Without capture
// the child under the mouse gets it, and disabled children are passed over.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  TControl* capture = GetCaptureControl();
  if (capture) {
    if (capture->FParent == this && !IsWindowed(capture)) target = capture;
  } else {
    target = ControlAtPos(TPoint{Message.XPos(), Message.YPos()}, false);
  }
  if (!target) return false;
  TMessage forwarded = Message;
  // Moves the position into the child's coordinates: for a child at (30, 10), a click at (35, 18)
  // arrives as (5, 8).
  forwarded.LParam = MAKELPARAM(Message.XPos() - target->FLeft, Message.YPos() - target->FTop);
  // After this call nothing but the local copy is read, as the handler may have deleted the
  // target.
  target->WndProc(forwarded);
  Message.Result = forwarded.Result;
  return true;
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_MOVE: WMMove(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); break;
    case WM_SYSKEYUP: WMSysKeyUp(Message); break;
    case WM_SYSCHAR: WMSysChar(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    // The last message a window gets, also when it dies along with its parent. FHandle is cleared
    // after the default handling because DefaultHandler needs it.
    case WM_NCDESTROY:
      DefaultHandler(Message);
      FHandle = nullptr;
      break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    default: TControl::Dispatch(Message); break;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle) Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
  else Message.Result = 0;
}

void TWinControl::CMVisibleChanged(TMessage&) { UpdateShowing(); }

// The brush follows first, then the children are told. They are walked in a copy so that a handler
// can add or remove children without upsetting the loop.
void TWinControl::CMColorChanged(TMessage& Message) {
  FBrush->SetColor(FColor);
  TControl::CMColorChanged(Message);
  for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  if (FHandle) EnableWindow(FHandle, FEnabled);
  TControl::CMEnabledChanged(Message);
}

// Painting ---------------------------------------------------------------------------------------

void TWinControl::WMPaint(TMessage& Message) { PaintHandler(Message); }

// A DC in WParam means the caller supplies the surface, and the whole client area counts as due
// for painting; otherwise BeginPaint supplies both. The control paints itself before its
// windowless children, so they appear on top of it.
void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  bool ownDC = dc == nullptr;
  if (ownDC) {
    dc = BeginPaint(Handle(), &ps);
    if (!dc) return;
  } else {
    ps.rcPaint = ClientRect();
  }
  auto alive = AliveToken();
  // Uses local variables and no members, so painting is ended properly even if a paint handler
  // deleted the control.
  TScopeExit endPaint([&] { if (ownDC) EndPaint(nullptr, &ps); });
  PaintWindow(dc);
  if (*alive) PaintControls(dc, ps.rcPaint);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC, const RECT& updateRect) {
  if (!FHandle) return;
  auto alive = AliveToken();
  // By index: a Paint may add or remove children, and painting allocates nothing of its own.
  for (size_t i = 0; i < FControls.size() && *alive; ++i) {
    TControl* c = FControls[i];
    if (IsWindowed(c) || !(c->FVisible || c->IsDesigning())) continue;
    RECT bounds = c->BoundsRect();
    RECT overlap;
    // Children outside the update area cost no DC. Merely touching is no overlap: a child that
    // ends at x 50 is skipped when the area begins at 50.
    if (!IntersectRect(&overlap, &bounds, &updateRect)) continue;
    HDC controlDC = os::CreateClientDC(FHandle, bounds, &updateRect);
    if (!controlDC) continue;
    TScopeExit deleteDC([&] { DeleteDC(controlDC); });
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(controlDC), 0);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  if (!FControlStyle.Contains(csOpaque)) {
    RECT r = ClientRect();
    FBrush->SetColor(FColor);
    FillRect(reinterpret_cast<HDC>(Message.WParam), &r, FBrush->Handle());
  }
  // Set for opaque controls too: it tells the system that the background is done, so nothing else
  // fills it.
  Message.Result = 1;
}

void TWinControl::WMNCPaint(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMSize(TMessage& Message) {
  // The window is the source here, so a resize from outside reaches the fields as well. A window
  // at (130, 90) to (230, 140) on screen, with the parent's client origin at (100, 50), becomes
  // left 30, top 40, width 100 and height 50 when no frame is reserved. Without a parent window
  // the coordinates stay those of the screen.
  if (FHandle) {
    RECT r;
    GetWindowRect(FHandle, &r);
    if (FParent && FParent->FHandle) {
      POINT origin{0, 0};
      ::ClientToScreen(FParent->FHandle, &origin);
      r = RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    }
    r = BoundsOfWindowRect(r);
    FLeft = r.left;
    FTop = r.top;
    FWidth = r.Width();
    FHeight = r.Height();
  }
  auto alive = AliveToken();
  Realign();
  if (!*alive) return;
  if (!IsLoading()) Resize();
}

void TWinControl::WMMove(TMessage&) {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  if (FParent && FParent->FHandle) {
    POINT origin{0, 0};
    ::ClientToScreen(FParent->FHandle, &origin);
    // Just the left and top edges are converted; the right and bottom of r are not usable after
    // this. The size is left to WMSize.
    r.left -= origin.x;
    r.top -= origin.y;
  }
  r = BoundsOfWindowRect(r);
  FLeft = r.left;
  FTop = r.top;
}

// Bounds include the reserved frame and the window lies inside it. Bounds at (10, 20) of 200 by
// 100 with a frame of 4, 24, 4, 4 (left, top, right, bottom) give a window at (14, 44) of 192 by
// 72. A size smaller than the frame becomes 0.
RECT TWinControl::WindowRectFor(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) const {
  const RECT frame = ReservedFrame();
  const Integer left = ALeft + frame.left, top = ATop + frame.top;
  return RECT{left, top, left + std::max(0, AWidth - frame.left - frame.right),
              top + std::max(0, AHeight - frame.top - frame.bottom)};
}

// The reverse of WindowRectFor, and the two must be changed together. It is exact unless the size
// was clamped: with 4 reserved on both sides, a width of 5 gives a window of width 0 and comes
// back as 8.
RECT TWinControl::BoundsOfWindowRect(const RECT& window) const {
  const RECT frame = ReservedFrame();
  return RECT{window.left - frame.left, window.top - frame.top, window.right + frame.right,
              window.bottom + frame.bottom};
}

void TWinControl::WMHScroll(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMVScroll(TMessage& Message) { DefaultHandler(Message); }

// Returns the position asked for without limiting it: a line up from 0 gives a negative number, so
// the caller must clamp. No value means the message asks for no move.
std::optional<int> TWinControl::ScrollRequest(const TMessage& Message, int bar, int pos, int line, int page,
                                              int last) const {
  switch (Message.ScrollCode()) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The position is fetched from the scroll bar because the message itself has room for just
      // 16 bits.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      if (HandleAllocated() && GetScrollInfo(FHandle, bar, &si)) return si.nTrackPos;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

void TWinControl::WMSetCursor(TMessage& Message) {
  // Acts for the client area of this very window; a message passed up from a child window gets the
  // default handling. The screen's cursor comes first, then that of the windowless child under the
  // mouse, then this control's own. If all are crDefault, the class cursor, an arrow, applies.
  if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
    TCursor cursor = Screen->Cursor();
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cursor = c ? c->Cursor() : FCursor;
      if (cursor == crDefault) cursor = FCursor;
    }
    if (cursor != crDefault) {
      ::SetCursor(CursorHandle(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMCaptureChanged(TMessage& Message) {
  DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TMessage& Message) {
  if (!DoContextPopup()) DefaultHandler(Message);
}

// Zero claims no keys, so WMKeyDown offers Tab, arrows, Enter and Escape to the form first. A
// control that wants them must answer with the matching DLGC flags.
void TWinControl::WMGetDlgCode(TMessage& Message) { Message.Result = 0; }

LRESULT TWinControl::DialogCode() { return Perform(WM_GETDLGCODE, 0, 0); }

// Keys -------------------------------------------------------------------------------------------

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// The form sees the key first if it previews keys. A handler can replace the key, and the new one
// is written back for WMKeyDown to read, or set it to 0 to swallow it. False means swallowed or
// the control is gone, and the caller must then stop without touching its members.
bool TWinControl::DoKeyDown(TMessage& Message) {
  Word key = Message.CharCode();
  TShiftState shift = KeyDataToShiftState(Message.KeyData());
  auto alive = AliveToken();
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyDown(key, shift);
    if (!*alive) return false;
    if (key == 0) {
      Message.SetCharCode(0);
      return false;
    }
  }
  KeyDown(key, shift);
  if (!*alive) return false;
  Message.SetCharCode(key);
  return key != 0;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  Word key = Message.CharCode();
  TShiftState shift = KeyDataToShiftState(Message.KeyData());
  auto alive = AliveToken();
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyUp(key, shift);
    if (!*alive || key == 0) return false;
  }
  KeyUp(key, shift);
  if (!*alive) return false;
  Message.SetCharCode(key);
  return key != 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  char ch = static_cast<char>(Message.WParam);
  auto alive = AliveToken();
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyPress(ch);
    if (!*alive || ch == 0) return false;
  }
  KeyPress(ch);
  if (!*alive) return false;
  // The cast keeps characters above 127 positive: where char is signed, byte 0xE9 would otherwise
  // widen from -23 to a huge value instead of 233.
  Message.WParam = static_cast<uint8_t>(ch);
  return ch != 0;
}

void TWinControl::WMKeyDown(TMessage& Message) {
  auto alive = AliveToken();
  if (!DoKeyDown(Message)) return;
  Word key = Message.CharCode();
  LRESULT wants = 0;
  bool dialogKey = false;
  // Any one of the flags in wants is enough for the control to keep the key. Enter and Escape are
  // kept just by DLGC_WANTALLKEYS, so a control that asks for arrows still lets the form have
  // Enter.
  switch (key) {
    case VK_TAB: dialogKey = true; wants = DLGC_WANTTAB | DLGC_WANTALLKEYS; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
      dialogKey = true; wants = DLGC_WANTARROWS | DLGC_WANTALLKEYS; break;
    case VK_RETURN: case VK_ESCAPE:
      dialogKey = true; wants = DLGC_WANTALLKEYS; break;
    default: break;
  }
  if (dialogKey && !(DialogCode() & wants)) {
    if (!*alive) return;
    if (TCustomForm* form = GetParentForm(this)) {
      // A nonzero answer means the form used the key, so the default handling is skipped.
      if (form->Perform(CM_DIALOGKEY, key, Message.KeyData()) != 0) return;
      if (!*alive) return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) return;
  DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) return;
  // A letter the control does not take itself may be the accelerator of a control on the form.
  auto alive = AliveToken();
  // The comparison leaves out space and control characters such as Tab (9) and Enter (13), which
  // are not tried as accelerators.
  if (Message.CharCode() > ' ' && !(DialogCode() & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) {
    if (DoDialogChar(Message) || !*alive) return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) return;
  DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) return;
  DefaultHandler(Message);
}

// Unlike WMChar this does not ask DialogCode, so Alt with a letter reaches accelerators even from
// a control that takes typed characters.
void TWinControl::WMSysChar(TMessage& Message) {
  auto alive = AliveToken();
  if (DoDialogChar(Message) || !*alive) return;
  DefaultHandler(Message);
}

bool TWinControl::DoDialogChar(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  return form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0;
}

void TWinControl::CMDialogKey(TMessage& Message) {
  // Enter and Esc go to the children (a default or cancel button takes them).
  for (TControl* c : std::vector<TControl*>(FControls)) {
    // An earlier child's handler may have taken this one off its parent after the copy was made.
    if (!c->Parent()) continue;
    c->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

// Windowed children run this same handler for their own children, so the search goes depth first
// and ends at the first control that answers with a nonzero result.
void TWinControl::CMDialogChar(TMessage& Message) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    c->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

// Focus and Tab order ---------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  // Requires this control and its parents up to the form to be visible and enabled. The walk stops
  // at the form, so whatever holds the form has no say. No window is needed for the answer.
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (c == form) break;
  }
  return true;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

// Goes through the form so that it can keep track of the focused control. The form itself, or a
// control without one, takes the focus directly, and Handle() makes the window if needed.
void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this); form && form != this) {
    form->FocusControl(this);
  } else {
    ::SetFocus(Handle());
  }
}

void TWinControl::WMSetFocus(TMessage& Message) {
  auto alive = AliveToken();
  // Told from the message, so the form also learns of focus that did not come through SetFocus.
  // This can run user code, hence the test that follows.
  if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
  if (!*alive) return;
  DefaultHandler(Message);
}

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

// The order is the place in the parent's FTabList and not a stored number, so it shifts when
// siblings come, go or move. Without a parent it is -1.
Integer TWinControl::TabOrder() const {
  if (!FParent) return -1;
  const auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer value) {
  // Remembered because siblings may still be missing during loading; Loaded sorts by it later.
  if (IsLoading()) FLoadedTabOrder = value;
  if (!FParent) return;
  auto& list = FParent->FTabList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the control has been taken out: in the list A, B, C, giving A the order 5 leaves
  // B, C, limits the index to 2 and yields B, C, A.
  size_t index = static_cast<size_t>(std::clamp<Integer>(value, 0, static_cast<Integer>(list.size())));
  list.insert(list.begin() + static_cast<long>(index), this);
}

void TWinControl::SetTabStop(bool value) {
  if (FTabStop == value) return;
  FTabStop = value;
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Appends depth first, a container before its contents: a panel P holding X and Y, followed by a
// button B, gives P, X, Y, B. The list is not cleared first.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : FTabList) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  // If CurControl is not in the list, the start is chosen so that the first step lands on the
  // first entry going forward and on the last going backward.
  int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second remainder keeps the index from being negative: with n 3 and start
    // 0, a step back gives -1, then 2. The last of the n steps returns to the start, and the next
    // line skips CurControl, so null means there is no other candidate.
    int i = ((start + (GoForward ? step : -step)) % n + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == CurControl) continue;
    if (CheckTabStop && !c->FTabStop) continue;
    if (CheckParent && c->FParent != this) continue;
    if (c->CanFocus()) return c;
  }
  return nullptr;
}

// Passes false for CheckParent, so the move can enter and leave nested containers. The focus stays
// where it is when nothing suitable is found.
void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false)) next->SetFocus();
}
