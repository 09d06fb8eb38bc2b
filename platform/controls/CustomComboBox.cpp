// TCustomComboBox, TComboBox and the drop-down list window (declared in StdCtrls.h).

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

// Draws a drop-down selection box and runs its popup list, a separate window that the box creates
// on first opening and owns from then on. Two indexes carry the state: FItemIndex is the committed
// choice, while FListIndex is the highlight that keys and mouse move while the list is open.
// SetDroppedDown opens the list and gives it the mouse capture; CloseUp tears it down and, if
// accepting, passes the highlight to SelectByUser, which commits it and raises OnChange. Event
// handlers may destroy the box, so code that goes on after one checks an alive token first.
TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FItems->OnChange = TNotifyEvent(this, &TCustomComboBox::ItemsChanged);
  SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() {
  // FItems outlives this destructor body, so its handler is detached first; a late change would
  // otherwise call into a half-destroyed box.
  FItems->OnChange = nullptr;
  if (FList && FList->HandleAllocated() && GetCapture() == FList->Handle()) ReleaseCapture();
}

Integer TCustomComboBox::ItemHeight() const {
  // An explicit height wins; otherwise the row height follows the current font, as line height
  // plus 2 pixels.
  if (FItemHeight > 0) return FItemHeight;
  TMeasureContext measure;
  measure.SelectFont(Font());
  return measure.LineHeight() + 2;
}

bool TCustomComboBox::Sorted() const { return FItems->Sorted(); }
void TCustomComboBox::SetSorted(bool value) { FItems->SetSorted(value); }

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  FStyle = value;
  Invalidate();
}

void TCustomComboBox::SetItemIndex(Integer value) {
  // Any index outside the list means no selection and clears the text: with 3 items, both 3 and -5
  // become -1. OnChange is not raised here, only on the SelectByUser path.
  if (value < -1 || value >= FItems->Count()) value = -1;
  FItemIndex = value;
  FText = value >= 0 ? FItems->Strings(value) : String();
  Invalidate();
}

void TCustomComboBox::ItemsChanged(TObject*) {
  // Removing items can leave the index past the end: with index 2 and 3 items, deleting one gives
  // 2 >= 2, and the selection is cleared.
  if (FItemIndex >= FItems->Count()) SetItemIndex(-1);
  Invalidate();
}

void TCustomComboBox::Change() {
  if (OnChange && !IsLoading()) OnChange(this);
}

void TCustomComboBox::SelectByUser(Integer index) {
  if (FItems->Count() == 0) return;
  // Clamping lets callers step past either end without checking. Reselecting the current item
  // stops at the next test, so OnChange reports real changes only.
  index = std::clamp(index, 0, FItems->Count() - 1);
  if (index == FItemIndex) return;
  SetItemIndex(index);
  Change();
}

TRect TCustomComboBox::ButtonRect() const {
  const TRect client = ClientRect();
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  return TRect{client.right - width, client.top, client.right, client.bottom};
}

TRect TCustomComboBox::FieldRect() const {
  TRect r = ClientRect();
  r.right = ButtonRect().left;
  InflateRect(&r, -1, -1);
  return r;
}

bool TCustomComboBox::DroppedDown() const { return FList && FList->HandleAllocated() && FList->Visible(); }

void TCustomComboBox::SetDroppedDown(bool value) {
  if (value == DroppedDown()) return;
  if (!value) {
    CloseUp(false);
    return;
  }
  // The OnDropDown handler may destroy the box, so the token is taken beforehand. The item count
  // is read after the handler, which can therefore fill the list just in time; an empty list does
  // not open.
  auto alive = AliveToken();
  if (OnDropDown) OnDropDown(this);
  if (!*alive || FItems->Count() == 0) return;
  if (!FList) FList = std::make_unique<TComboListWindow>(this);
  FList->SetFont(Font());
  // The highlight starts on the committed item and then moves independently, so cancelling needs
  // no undo.
  FListIndex = FItemIndex;
  RECT windowRect;
  GetWindowRect(Handle(), &windowRect);
  FList->ShowBelow(windowRect, std::min(FDropDownCount, FItems->Count()));
  // Must follow ShowBelow, which resets the scroll position and sets the row count that this call
  // relies on.
  FList->EnsureVisible(FListIndex);
  // With the capture, presses anywhere on the screen reach the list window, which is how a click
  // outside closes it.
  SetCapture(FList->Handle());
  Invalidate();
}

void TCustomComboBox::CloseUp(bool accept) {
  // Makes repeated calls harmless, for instance when focus is lost after the list has already
  // closed.
  if (!DroppedDown()) return;
  if (GetCapture() == FList->Handle()) ReleaseCapture();
  // The window goes before any event is raised, so OnChange and OnCloseUp handlers already see
  // DroppedDown() as false.
  FList->ReleaseHandle();
  Invalidate();
  auto alive = AliveToken();
  // A highlight of -1 means no row was ever chosen, so accepting changes nothing. OnCloseUp still
  // follows, whether the list was accepted or cancelled.
  if (accept && FListIndex >= 0) SelectByUser(FListIndex);
  if (!*alive) return;
  if (OnCloseUp) OnCloseUp(this);
}

// Paints both the closed field and each list row. The background is filled before the index check,
// so a box with no selection still gets a clean field.
void TCustomComboBox::DrawItem(TCanvas* canvas, Integer Index, TRect Rect, TOwnerDrawState State) {
  canvas->SetFont(Font());
  if (State.Contains(odSelected)) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  } else {
    canvas->Brush()->SetColor(Color());
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  }
  canvas->FillRect(Rect);
  if (Index < 0 || Index >= FItems->Count()) return;
  const String text = FItems->Strings(Index);
  // Measuring a fixed sample with a tall letter and a descender keeps the baseline equal in all
  // rows, whatever their text. A 20-pixel row with 14-pixel text starts 3 pixels down.
  const int y = Rect.top + (Rect.Height() - canvas->TextHeight("Wg")) / 2;
  canvas->TextRect(Rect, Rect.left + 2, y, text);
}

void TCustomComboBox::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  canvas->FillRect(client);
  const TRect field = FieldRect();
  TOwnerDrawState state{odComboBoxEdit};
  // While the list is open the highlight belongs to its rows, so the field is drawn unselected.
  const bool focused = Focused() && !DroppedDown();
  if (focused) state += odSelected;
  if (focused) state += odFocused;
  if (!Enabled()) state += odDisabled;
  DrawItem(canvas, FItemIndex, field, state);
  if (focused) canvas->DrawFocusRect(field);
  RECT button = ButtonRect();
  DrawFrameControl(canvas->Handle(), &button, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (DroppedDown() ? DFCS_PUSHED : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    if (!*alive) return;
    SetDroppedDown(!DroppedDown());
    if (!*alive) return;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  auto alive = AliveToken();
  // The inherited handling runs first and can consume the key by setting it to 0, or destroy the
  // box.
  TCustomControl::KeyDown(Key, Shift);
  if (!*alive || Key == 0) return;
  const bool open = DroppedDown();
  const Integer count = FItems->Count();
  // With the list open, only the highlight moves and nothing is committed; with it closed, the
  // same keys change the selection at once and raise OnChange.
  auto moveTo = [&](Integer index) {
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    if (open) {
      FListIndex = index;
      FList->EnsureVisible(index);
      FList->Invalidate();
    } else {
      SelectByUser(index);
    }
  };
  const Integer current = open ? FListIndex : FItemIndex;
  switch (Key) {
    case VK_F4: SetDroppedDown(!open); break;
    case VK_UP: moveTo(current < 0 ? 0 : current - 1); break;
    case VK_DOWN: moveTo(current + 1); break;
    // A page is one row less than the drop-down count, so one row stays in view as context: a
    // count of 8 moves by 7. The minimum of 1 keeps the key working for a count of 1.
    case VK_PRIOR: moveTo(current - std::max(1, FDropDownCount - 1)); break;
    case VK_NEXT: moveTo(current + std::max(1, FDropDownCount - 1)); break;
    case VK_HOME: moveTo(0); break;
    case VK_END: moveTo(count - 1); break;
    case VK_RETURN:
      // Returning without clearing Key leaves Enter, and likewise Escape, unconsumed when there is
      // no list to close.
      if (!open) return;
      CloseUp(true);
      break;
    case VK_ESCAPE:
      if (!open) return;
      CloseUp(false);
      break;
    default: return;
  }
  Key = 0;
}

void TCustomComboBox::WMSysKeyDown(TMessage& Message) {
  const Word key = Message.CharCode();
  if (key == VK_DOWN || key == VK_UP) {
    SetDroppedDown(!DroppedDown());
    Message.Result = 0;
    return;
  }
  TCustomControl::WMSysKeyDown(Message);
}

void TCustomComboBox::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) return;
  const auto ch = static_cast<unsigned char>(Message.CharCode());
  const Integer count = FItems->Count();
  if (ch > ' ' && count > 0) {
    const Integer from = DroppedDown() ? FListIndex : FItemIndex;
    for (Integer step = 1; step <= count; ++step) {
      // The search starts after the current item and wraps round, ending on the item itself, so
      // repeating a letter cycles through its matches. With 4 items and 2 current, the order is 3,
      // 0, 1, 2; with no selection it begins at 0.
      const Integer i = (std::max<Integer>(from, -1) + step) % count;
      const String item = FItems->Strings(i);
      if (!item.empty() && std::toupper(static_cast<unsigned char>(item[0])) == std::toupper(ch)) {
        if (DroppedDown()) {
          FListIndex = i;
          FList->EnsureVisible(i);
          FList->Invalidate();
        } else {
          SelectByUser(i);
        }
        break;
      }
    }
  }
  DefaultHandler(Message);
}

bool TCustomComboBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // One notch away from the user is +120 and selects the previous item, so index 3 becomes 2. An
  // open list keeps its selection, yet the wheel still counts as handled.
  if (!DroppedDown()) SelectByUser(FItemIndex - WheelDelta / WHEEL_DELTA);
  return true;
}

void TCustomComboBox::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TCustomComboBox::WMKillFocus(TMessage& Message) {
  CloseUp(false);
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TCustomComboBox::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // An open list also claims Enter and Escape, which a dialog would otherwise take for its own
  // buttons.
  if (DroppedDown()) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomComboBox::CMDialogKey(TMessage& Message) {
  if (DroppedDown() && (Message.CharCode() == VK_RETURN || Message.CharCode() == VK_ESCAPE)) {
    CloseUp(Message.CharCode() == VK_RETURN);
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogKey(Message);
}

void TComboBox::DeclareProperties(TPublished<TComboBox, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TComboBox> Std(P);
  // The colour, ParentColor and TabStop defaults declared here repeat what the constructor sets;
  // change them together.
  Std.Align().Color(clWindow);
  P.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
  Std.Enabled().Font();
  P.Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  P.Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  Std.ParentColor(false).ParentFont().ParentShowHint().PopupMenu().ShowHint();
  P.Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
  P.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
  Std.TabOrder().TabStop(true).Visible();
  P.Property("OnChange", &TCustomComboBox::OnChange);
  P.Property("OnCloseUp", &TCustomComboBox::OnCloseUp);
  P.Property("OnDropDown", &TCustomComboBox::OnDropDown);
  Std.OnEnter().OnExit().OnKeyDown().OnKeyPress();
}
VELMORA_REGISTER_CLASS(TComboBox)

// TComboListWindow --------------------------------------------------------------------------------

TComboListWindow::TComboListWindow(TCustomComboBox* combo) : TCustomControl(nullptr), FCombo(combo) {
  // The combo box holds the capture for the list itself, across presses and releases.
  FControlStyle -= csCaptureMouse;
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clWindow;
}

void TComboListWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the inherited style outright: a popup is not clipped to the form. The no-activate
  // style leaves focus on the combo box, which would close the list on losing it.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

void TComboListWindow::ReleaseHandle() {
  // Cleared before the handle is destroyed, so DroppedDown() is already false for anything that
  // runs during destruction.
  FVisible = false;
  DestroyHandle();
}

void TComboListWindow::ShowBelow(const TRect& screenRect, Integer rows) {
  FRows = std::max<Integer>(1, rows);
  FTopIndex = 0;
  // The extra 2 pixels hold the top and bottom border: 8 rows of 16 pixels need 130.
  const int height = FRows * FCombo->ItemHeight() + 2;
  int top = screenRect.bottom;
  // Above the box when the screen ends below it.
  if (top + height > GetSystemMetrics(SM_CYSCREEN)) top = screenRect.top - height;
  HandleNeeded();
  FVisible = true;
  SetWindowPos(FHandle, HWND_TOPMOST, screenRect.left, top, screenRect.Width(), height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FLeft = screenRect.left;
  FTop = top;
  FWidth = screenRect.Width();
  FHeight = height;
  Invalidate();
}

void TComboListWindow::EnsureVisible(Integer index) {
  if (index < 0) return;
  // Scrolls by the least amount that shows the row. With 8 rows from 0, index 10 sets the top to
  // 3, making it the last visible row.
  if (index < FTopIndex) FTopIndex = index;
  else if (index >= FTopIndex + FRows) FTopIndex = index - FRows + 1;
  Invalidate();
}

Integer TComboListWindow::ItemAt(int y) const {
  if (y < 0 || y >= ClientHeight()) return -1;
  // With 16-pixel rows and a top index of 3, y = 40 falls in the third visible row, item 5. Space
  // below the last item gives -1.
  const Integer index = FTopIndex + y / FCombo->ItemHeight();
  return index < FCombo->Items()->Count() ? index : -1;
}

void TComboListWindow::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(FCombo->Color());
  canvas->FillRect(client);
  const Integer height = FCombo->ItemHeight();
  const Integer last = std::min(FCombo->Items()->Count(), FTopIndex + FRows);
  for (Integer i = FTopIndex; i < last; ++i) {
    const TRect r = Bounds(0, (i - FTopIndex) * height, client.Width(), height);
    TOwnerDrawState state;
    if (i == FCombo->ListIndex()) state += odSelected;
    FCombo->DrawItem(canvas, i, r, state);
  }
}

void TComboListWindow::MouseMove(TShiftState Shift, int X, int Y) {
  // The capture delivers moves from outside the window too; those leave the last highlight in
  // place.
  const Integer index = X >= 0 && X < ClientWidth() ? ItemAt(Y) : -1;
  if (index >= 0 && index != FCombo->FListIndex) {
    FCombo->FListIndex = index;
    Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TComboListWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press outside the list closes it, as a press anywhere else on the screen does.
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) {
    FCombo->CloseUp(false);
    return;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TComboListWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The release that ends the opening click also arrives here through the capture, but it lies
  // outside the rows, so the list stays open.
  if (Button != mbLeft || X < 0 || X >= ClientWidth()) return;
  const Integer index = ItemAt(Y);
  if (index < 0) return;
  FCombo->FListIndex = index;
  // Kept last because closing destroys this window's handle, and an event handler may destroy the
  // box that owns this object.
  FCombo->CloseUp(true);
}

bool TComboListWindow::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  const Integer count = FCombo->Items()->Count();
  // Scrolls three rows per notch without moving the highlight. With 20 items and 8 rows the top
  // stops at 12, so a notch down from 11 gives 12, not 14.
  FTopIndex = std::clamp<Integer>(FTopIndex - WheelDelta / WHEEL_DELTA * 3, 0, std::max(0, count - FRows));
  Invalidate();
  return true;
}
