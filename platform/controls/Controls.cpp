// TControl: geometry, alignment requests, appearance, mouse messages, dragging.

#include "platform/controls/Controls.h"

#include <algorithm>
#include <cstdlib>

#include "platform/controls/Forms.h"

namespace {

// The counter rises before it is returned, so the first control gets 1. Numbers are shared by all
// controls and follow construction order, which gives controls at equal positions a stable order
// when they are aligned.
uint64_t NextCreationIndex() {
  static uint64_t counter = 0;
  return ++counter;
}

// The control holding the mouse, and whether it is still alive.
TControl* CaptureControlPtr = nullptr;
// Shares the control's own flag, so it can still be read after the control is freed. Check it
// before CaptureControlPtr is dereferenced.
std::shared_ptr<const bool> CaptureAlive;

// A drag in progress (dmAutomatic or BeginDrag).
struct TDragOperation {
  // Source and Target are plain pointers that own nothing. Each is paired with a token that tells
  // whether it may still be dereferenced.
  TControl* Source = nullptr;
  std::shared_ptr<const bool> SourceAlive;
  TControl* Target = nullptr;
  std::shared_ptr<const bool> TargetAlive;
  // Screen coordinates of the cursor when BeginDrag ran; the threshold is measured from here.
  TPoint Start;
  int Threshold = 5;
  bool Started = false;
  // The answer of the last DragOver. EndDrag drops only when this is true.
  bool Accepted = false;
};
// There is one drag at a time for all controls. A null Source means none is in progress, and
// assigning a fresh TDragOperation ends the record without calling any handler.
TDragOperation Drag;

// A null token counts as dead, so an empty slot and a freed control are treated alike.
bool Alive(const std::shared_ptr<const bool>& token) { return token && *token; }

}  // namespace

// The window under the point is found first, then a windowless child inside it. ControlAtPos is
// left at its default of skipping windowed children, and where it finds nothing the window's own
// control is the target. The result is null when the window belongs to no control.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TWinControl* win = FindControl(WindowFromPoint(Pos));
  if (!win) return nullptr;
  TControl* c = win->ControlAtPos(win->ScreenToClient(Pos), AllowDisabled);
  return c ? c : win;
}

// The MK_* flags carry no Alt bit, so Alt is read from the keyboard state, where a negative value
// means the key is down.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s += ssShift;
  if (keys & MK_CONTROL) s += ssCtrl;
  if (keys & MK_LBUTTON) s += ssLeft;
  if (keys & MK_RBUTTON) s += ssRight;
  if (keys & MK_MBUTTON) s += ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (keyData & KF_ALTDOWN_BIT) s += ssAlt;
  return s;
}

// A read that also tidies up: when the control has died or the capture has moved to another
// window, the record is dropped and later calls return null straight away.
TControl* GetCaptureControl() {
  if (Alive(CaptureAlive)) {
    // Still ours only while the window system's capture is the control's window.
    TWinControl* win = dynamic_cast<TWinControl*>(CaptureControlPtr);
    // A windowless control holds the mouse through its parent's window, so that is the window to
    // compare.
    if (!win) win = CaptureControlPtr->Parent();
    if (win && win->HandleAllocated() && GetCapture() == win->Handle()) return CaptureControlPtr;
  }
  CaptureControlPtr = nullptr;
  CaptureAlive.reset();
  return nullptr;
}

// The old record is cleared first and the new one written only after SetCapture. That call
// notifies the window losing the mouse, and code running in that moment finds no capture control
// instead of a stale one.
void SetCaptureControl(TControl* Control) {
  CaptureControlPtr = nullptr;
  CaptureAlive.reset();
  if (!Control) {
    if (GetCapture()) ReleaseCapture();
    return;
  }
  HWND window = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(Control)) window = win->Handle();
  else if (Control->Parent()) window = Control->Parent()->Handle();
  // A windowless control without a parent has no window to capture with; the record then stays
  // empty.
  if (!window) return;
  SetCapture(window);
  CaptureControlPtr = Control;
  CaptureAlive = Control->AliveToken();
}

// EndDrag clears the record itself before it calls handlers. The assignment here covers a source
// that is already dead, for which EndDrag cannot be called.
void CancelDrag() {
  if (Drag.Source && Alive(Drag.SourceAlive)) Drag.Source->EndDrag(false);
  Drag = TDragOperation{};
}

// Climbs to the topmost parent and returns it only if it is a form. A form without a parent yields
// itself; a control whose topmost parent is something else yields null.
TCustomForm* GetParentForm(const TControl* Control) {
  const TControl* c = Control;
  while (c && c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// TControl ---------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FAlive(std::make_shared<bool>(true)) {
  RegisterControlTypes();
  FCreationIndex = NextCreationIndex();
  // Changes made directly on the font object, such as through Font(), also arrive at FontChanged,
  // so ParentFont is cleared and the control is notified without a setter of its own.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
  Destroying();
  *FAlive = false;
  if (FParent) FParent->RemoveControl(this);
  // Compares the raw pointer instead of asking GetCaptureControl: the alive flag is already false
  // here, so that function would only forget the record and leave the window system's capture in
  // place.
  if (CaptureControlPtr == this) SetCaptureControl(nullptr);
  if (Drag.Source == this || Drag.Target == this) Drag = TDragOperation{};
  if (Application) Application->ControlDestroyed(this);
}

void TControl::DeclareProperties(TPublished<TControl, TComponent>& P) {
  RegisterControlTypes();
  const Int64 place = os::kMaxWindowCoordinate, extent = os::kMaxWindowExtent;
  P.Property("Left", &TControl::Left, &TControl::SetLeft).Range(-place, place);
  P.Property("Top", &TControl::Top, &TControl::SetTop).Range(-place, place);
  P.Property("Width", &TControl::Width, &TControl::SetWidth).Range(0, extent);
  P.Property("Height", &TControl::Height, &TControl::SetHeight).Range(0, extent);
  P.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault).Ident("TCursor");
  P.Property("Hint", &TControl::Hint, &TControl::SetHint).Default("");
  P.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
}

// FParent is not assigned here. RemoveControl and InsertControl do the work on the parent's side,
// and a null value just detaches the control.
void TControl::SetParent(TWinControl* value) {
  if (FParent == value) return;
  if (value == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (value) value->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

// A component that is not a windowed control is ignored, and so is null: the control then keeps
// the parent it has.
void TControl::SetParentComponent(TComponent* value) {
  if (auto* win = dynamic_cast<TWinControl*>(value)) SetParent(win);
}

// The arguments are cut in place before the comparison. A request far out of range that is cut
// back to the present bounds therefore counts as no change.
bool TControl::SaneBoundsChange(Integer& ALeft, Integer& ATop, Integer& AWidth, Integer& AHeight) const {
  const RECT sane = os::SaneWindowBounds(ALeft, ATop, AWidth, AHeight, false);
  ALeft = sane.left;
  ATop = sane.top;
  AWidth = sane.Width();
  AHeight = sane.Height();
  return ALeft != FLeft || ATop != FTop || AWidth != FWidth || AHeight != FHeight;
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!SaneBoundsChange(ALeft, ATop, AWidth, AHeight)) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // Marks the old rectangle while the fields still hold it; the second Invalidate below marks the
  // new one. Without both, the control would leave its image behind or not appear at its new
  // place.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  BoundsChanged();
  if (IsDestroyed()) return;
  RequestAlign();
  if (IsDestroyed()) return;
  if (FParent) FParent->ChildBoundsChanged(this);
  if (IsDestroyed()) return;
  // A pure move does not fire OnResize, nor does a change made while loading. Windowed controls
  // are left out here.
  if (sized && !IsLoading() && !dynamic_cast<TWinControl*>(this)) Resize();
}

TRect TControl::ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

// Adds the frame, the difference between outer and client width, to the wanted width. With Width
// 200 and ClientWidth 196, asking for 100 sets Width to 104. Clamping comes first so that the sum
// cannot overflow.
void TControl::SetClientWidth(Integer value) {
  SetWidth(std::clamp(value, 0, os::kMaxWindowExtent) + (FWidth - ClientWidth()));
}
void TControl::SetClientHeight(Integer value) {
  SetHeight(std::clamp(value, 0, os::kMaxWindowExtent) + (FHeight - ClientHeight()));
}

// Adds up the offsets of the parents recursively. A control at (10, 5) in a parent whose client
// origin is (100, 200) has its origin at (110, 205). Without a parent, Left and Top are already
// screen coordinates.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return TPoint{FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return TPoint{p.x + FLeft, p.y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& point) const {
  TPoint o = ClientOrigin();
  return TPoint{point.x + o.x, point.y + o.y};
}

TPoint TControl::ScreenToClient(const TPoint& point) const {
  TPoint o = ClientOrigin();
  return TPoint{point.x - o.x, point.y - o.y};
}

void TControl::RequestAlign() {
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetAlign(TAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  // A band aligned at run time goes beyond the bands already there, so that bands stack in
  // the order they are made; a form description's stored positions keep their order.
  if (!IsLoading() && FParent && (value == alTop || value == alBottom)) FTop = 1 << 28;
  // The field is written directly because SetBounds would cut so large a value. It serves as a
  // sorting position until the parent's alignment puts the control in its real place.
  if (!IsLoading() && FParent && (value == alLeft || value == alRight)) FLeft = 1 << 28;
  // RequestAlign would not do here: it skips alNone, yet a control that stops being aligned gives
  // space back to its siblings.
  if (FParent) FParent->Realign();
}

// Recursion up the parents; a control without one is not showing unless its class overrides this.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetVisible(bool value) {
  if (FVisible == value) return;
  VisibleChanging();
  // Invalidate does nothing for a hidden control, so hiding must mark the area before FVisible
  // changes and showing must mark it afterwards.
  if (!value) Invalidate();
  FVisible = value;
  if (value) Invalidate();
  Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
  if (IsDestroyed()) return;
  RequestAlign();
  if (IsDestroyed()) return;
  if (FParent) FParent->ChildBoundsChanged(this);
}

void TControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetText(const String& value) {
  if (FText == value) return;
  FText = value;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetColor(TColor value) {
  if (FColor != value) {
    FColor = value;
    Perform(CM_COLORCHANGED, 0, 0);
  }
  // Cleared even when the colour is unchanged: setting the colour the control already has still
  // detaches it from its parent's.
  FParentColor = false;
}

// Switching this on fetches the parent's colour at once; switching it off keeps the present
// colour. While loading, the fetch is left to Loaded.
void TControl::SetParentColor(bool value) {
  if (FParentColor == value) return;
  FParentColor = value;
  if (FParent && value && !IsLoading()) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Runs for any change to the font, including one copied from the parent, which is why
// CMParentFontChanged sets the flag again.
void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  if (FParent && value && !IsLoading()) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool value) {
  FShowHint = value;
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool value) {
  FParentShowHint = value;
  if (value && FParent && !IsLoading()) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

// The free notification lets Notification clear the pointer when the menu is freed. The old menu
// is deregistered first so that registrations match the menu held.
void TControl::SetPopupMenu(TCustomPopupMenu* value) {
  if (FPopupMenu == value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  if (value) value->FreeNotification(this);
}

void TControl::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::Invalidate() {
  if (!FParent || !FVisible || !FParent->HandleAllocated()) return;
  RECT r = BoundsRect();
  // The control paints on its parent's window, so the rectangle is in the parent's client
  // coordinates. An opaque control covers its whole area, so the background is not erased first,
  // which avoids flicker.
  InvalidateRect(FParent->FHandle, &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The end of FControls is the top of the z-order. Windowed controls must also be moved among the
// system's windows, whose order is kept separately from this list.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
  if (auto* win = dynamic_cast<TWinControl*>(this); win && win->HandleAllocated())
    SetWindowPos(win->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
  if (auto* win = dynamic_cast<TWinControl*>(this); win && win->HandleAllocated())
    SetWindowPos(win->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The whole parent is marked, since siblings this control used to cover now have to be painted
  // over it.
  FParent->Invalidate();
}

// The setters skip these notifications while loading, so values that follow the parent are fetched
// here in one go, followed by the alignment that depends on the final bounds.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  RequestAlign();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// Calls WndProc directly and returns when it is done. It needs no window, so windowless controls
// can be notified the same way as windowed ones.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  // The wheel message is left out because it carries screen coordinates, while the code below
  // converts from client coordinates.
  bool mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL;
  if (mouse && Drag.Source == this && Alive(Drag.SourceAlive)) {
    TPoint screen = ClientToScreen(TPoint{Message.XPos(), Message.YPos()});
    if (Message.Msg == WM_MOUSEMOVE) {
      // Either axis is enough. With Start (100, 100) and a threshold of 5, moving to (104, 104)
      // does not start the drag, but (105, 100) does.
      if (!Drag.Started && (std::abs(screen.x - Drag.Start.x) >= Drag.Threshold ||
                            std::abs(screen.y - Drag.Start.y) >= Drag.Threshold)) {
        Drag.Started = true;
        DoStartDrag();
        if (IsDestroyed()) return;
      }
      if (Drag.Started) {
        TControl* target = FindDragTarget(screen, false);
        // The former target is told of the leave before the new one is entered. A null or freed
        // target has a dead token and is skipped; its answer about accepting is not used.
        if (Drag.Target != target && Alive(Drag.TargetAlive)) {
          TPoint p = Drag.Target->ScreenToClient(screen);
          bool ignored = false;
          Drag.Target->DragOver(this, p.x, p.y, dsDragLeave, ignored);
        }
        bool accept = false;
        if (target) {
          TPoint p = target->ScreenToClient(screen);
          // The first call on a target reports dsDragEnter, later ones dsDragMove, because
          // Drag.Target is updated only after this call.
          target->DragOver(this, p.x, p.y, Drag.Target == target ? dsDragMove : dsDragEnter, accept);
        }
        Drag.Target = target;
        Drag.TargetAlive = target ? target->AliveToken() : nullptr;
        Drag.Accepted = accept;
        ::SetCursor(CursorHandle(accept ? crDrag : crNoDrop));
        // Once the drag has started, moves stop here and OnMouseMove does not fire. Moves below
        // the threshold go on to Dispatch as usual.
        return;
      }
    } else if (Message.Msg == WM_LBUTTONUP) {
      if (Drag.Started) {
        EndDrag(true);
        return;
      }
      // Released before the threshold was reached: the press was an ordinary click, so the pending
      // drag is forgotten and the message goes on to Dispatch.
      Drag = TDragOperation{};
    }
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK:
      // Without csDoubleClicks the second press of a quick pair counts as an ordinary press, so
      // fast clicking yields a Click for each press.
      if (FControlStyle.Contains(csDoubleClicks)) WMLButtonDblClk(Message);
      else WMLButtonDown(Message);
      break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    case WM_RBUTTONUP: WMRButtonUp(Message); break;
    case WM_RBUTTONDBLCLK:
      if (FControlStyle.Contains(csDoubleClicks)) WMRButtonDblClk(Message);
      else WMRButtonDown(Message);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: WMMButtonDown(Message); break;
    case WM_MBUTTONUP: WMMButtonUp(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_HITTEST: CMHitTest(Message); break;
    case CM_CURSORCHANGED: CMCursorChanged(Message); break;
    default: DefaultHandler(Message); break;
  }
}

void TControl::DefaultHandler(TMessage& Message) { Message.Result = 0; }

// Mouse ------------------------------------------------------------------------------------------

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  // Shift brings in what the message keys do not hold, namely ssDouble for a double click.
  MouseDown(Button, Shift + KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMLButtonDown(TMessage& Message) {
  if (FControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
  // Remembers that the press began on this control; WMLButtonUp fires Click only when this is set.
  if (FControlStyle.Contains(csClickEvents)) FControlState += csClicked;
  // A local copy of the shared pointer keeps the flag readable after a handler has freed the
  // control. Nothing of this object may be touched once it reads false.
  auto alive = FAlive;
  DoMouseDown(Message, mbLeft, {});
  if (!*alive) return;
  // Only arms the drag. WndProc starts it when the mouse passes the threshold, so a plain click
  // still works on a dmAutomatic control.
  if (FDragMode == dmAutomatic && !IsDesigning()) BeginDrag(false);
}

// csClicked is not set here, so the release that ends a double click fires OnMouseUp but no second
// OnClick.
void TControl::WMLButtonDblClk(TMessage& Message) {
  if (FControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
  auto alive = FAlive;
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  if (!*alive) return;
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& Message) {
  // The mouse is let go before any handler runs, so a Click that opens another window does not
  // find it still captured.
  if (FControlStyle.Contains(csCaptureMouse) && GetCaptureControl() == this) SetCaptureControl(nullptr);
  auto alive = FAlive;
  if (FControlState.Contains(csClicked)) {
    FControlState -= csClicked;
    TRect client = ClientRect();
    // With the mouse captured, the release may come from outside the control, and then it is no
    // click. In a client area 80 wide, x = 79 still counts and x = 80 does not. Click comes before
    // OnMouseUp.
    if (Message.XPos() >= 0 && Message.YPos() >= 0 && Message.XPos() < client.right &&
        Message.YPos() < client.bottom)
      Click();
    if (!*alive) return;
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& Message) { DoMouseDown(Message, mbRight, {}); }
void TControl::WMRButtonDblClk(TMessage& Message) { DoMouseDown(Message, mbRight, {ssDouble}); }

// OnMouseUp runs first and may free the control; the popup menu opens only if it is still there.
void TControl::WMRButtonUp(TMessage& Message) {
  auto alive = FAlive;
  DoMouseUp(Message, mbRight);
  if (!*alive) return;
  DoContextPopup();
}

void TControl::WMMButtonDown(TMessage& Message) { DoMouseDown(Message, mbMiddle, {}); }
void TControl::WMMButtonUp(TMessage& Message) { DoMouseUp(Message, mbMiddle); }

void TControl::WMMouseMove(TMessage& Message) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// The low word of WParam holds the keys and the high word the signed wheel movement. Result 1
// reports the message as handled; otherwise it goes to DefaultHandler.
void TControl::WMMouseWheel(TMessage& Message) {
  TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
  TPoint at{Message.XPos(), Message.YPos()};
  if (DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(Message.WParam), at)) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

// Climbs from this control to the nearest one with a menu. PopupComponent is the control that was
// clicked, even when the menu belongs to a parent.
bool TControl::DoContextPopup() {
  for (TControl* c = this; c; c = c->FParent) {
    if (TCustomPopupMenu* menu = c->FPopupMenu) {
      POINT p;
      GetCursorPos(&p);
      menu->SetPopupComponent(this);
      menu->Popup(p.x, p.y);
      return true;
    }
  }
  return false;
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// Notifications ----------------------------------------------------------------------------------

void TControl::CMMouseEnter(TMessage& Message) {
  // LParam 0 means the mouse entered this control itself. Otherwise it names the descendant that
  // was entered, and OnMouseEnter does not fire here.
  if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
  // Passes the notice up through the parents, keeping the control first entered in LParam all the
  // way.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMTextChanged(TMessage&) { Invalidate(); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) {}
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || !FParent) return;
  FFont->Assign(FParent->Font());
  // Copying the font goes through FontChanged, which clears the flag; without this line the
  // control would follow its parent only once.
  FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || !FParent) return;
  SetColor(FParent->Color());
  // SetColor clears the flag as if the colour had been set by hand, so it is restored here.
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  // Written to the field directly, since SetShowHint would clear FParentShowHint.
  FShowHint = FParent->ShowHint();
}

// Dragging ---------------------------------------------------------------------------------------

void TControl::BeginDrag(bool Immediate, int Threshold) {
  POINT p;
  GetCursorPos(&p);
  // Replaces any earlier drag record without calling its handlers.
  Drag = TDragOperation{};
  Drag.Source = this;
  Drag.SourceAlive = FAlive;
  Drag.Start = p;
  // A negative threshold means the system's drag distance plus one: if SM_CXDRAG is 4, the drag
  // starts at 5 pixels.
  Drag.Threshold = Immediate ? 0 : (Threshold < 0 ? GetSystemMetrics(SM_CXDRAG) + 1 : Threshold);
  // Capture keeps mouse messages coming to this control's WndProc while the cursor is over other
  // windows.
  if (GetCaptureControl() != this) SetCaptureControl(this);
  if (Immediate) {
    Drag.Started = true;
    DoStartDrag();
  }
}

// The record is copied and cleared before any handler runs, so handlers see no drag in progress
// and a nested EndDrag returns at once. Without a drop, because it was cancelled, refused or the
// target is gone, OnEndDrag gets a null target and the point (0, 0).
void TControl::EndDrag(bool Drop) {
  if (Drag.Source != this) return;
  TDragOperation finished = Drag;
  Drag = TDragOperation{};
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  ::SetCursor(CursorHandle(crDefault));
  TControl* target = Alive(finished.TargetAlive) ? finished.Target : nullptr;
  POINT p;
  GetCursorPos(&p);
  bool dropped = Drop && finished.Accepted && target;
  auto alive = FAlive;
  if (dropped) {
    TPoint local = target->ScreenToClient(p);
    target->DragDrop(this, local.x, local.y);
  }
  if (!*alive) return;
  TPoint local = dropped ? target->ScreenToClient(p) : TPoint{0, 0};
  DoEndDrag(dropped ? target : nullptr, local.x, local.y);
}

// False while a drag is armed but the mouse has not yet passed the threshold.
bool TControl::Dragging() const { return Drag.Source == this && Drag.Started; }

// Without a handler the control refuses the drop. With one, Accept is true beforehand, so a
// handler has to set it to false to refuse.
void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag() {
  if (OnStartDrag) OnStartDrag(this);
}

// A null Target tells the handler that nothing was dropped.
void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}
