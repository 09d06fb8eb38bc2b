/*
 * Gives the label, push button and check box their behaviour and look. Setters and input handlers
 * store the new state and ask for a repaint with Invalidate, and Paint draws the control afresh
 * from that state. A Space press has two halves: key down marks the control pressed, key up
 * completes it, and losing the focus in between cancels it. Dialog keys and accelerator letters
 * arrive as CM_ messages, and a control that takes one sets Result to 1. The DeclareProperties
 * functions list what form descriptions can hold.
 */
#include "platform/controls/StdCtrls.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"

// Constructors and DeclareProperties both call this, so the names are registered whichever runs
// first; later calls return at once. Names stand in the order the enumerators are declared:
// tlCenter, value 1, is second in its list. A new enumerator needs its name at the matching place.
void RegisterStdTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnumNames<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"});
  RegisterEnumNames<TTextLayoutStyle>({"tlTop", "tlCenter", "tlBottom"});
  RegisterEnumNames<TCheckBoxState>({"cbUnchecked", "cbChecked", "cbGrayed"});
  RegisterEnumNames<TScrollStyle>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  RegisterEnumNames<TListBoxStyle>({"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"});
  RegisterEnumNames<TComboBoxStyle>(
      {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
}

// TCustomLabel ----------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  RegisterStdTypes();
  FControlStyle += csOpaque;
  FControlStyle -= csCaptureMouse;
  SetBounds(0, 0, 65, 17);
}

// Shared by measuring and drawing, so both break lines and treat & alike. Left alignment adds no
// flag: a label with the default settings gets DT_EXPANDTABS and DT_SINGLELINE only.
UINT TCustomLabel::TextFormat() const {
  UINT format = DT_EXPANDTABS;
  if (FWordWrap) format |= DT_WORDBREAK;
  else format |= DT_SINGLELINE;
  if (!FShowAccelChar) format |= DT_NOPREFIX;
  if (FAlignment == taCenter) format |= DT_CENTER;
  else if (FAlignment == taRightJustify) format |= DT_RIGHT;
  return format;
}

void TCustomLabel::AdjustBounds() {
  // During loading the caption, font and width arrive one by one, so fitting to each would move
  // the label about; Loaded does it once at the end.
  if (!FAutoSize || IsLoading()) return;
  const SIZE size = MeasureCaption(Font(), FText, TextFormat() & ~(DT_CENTER | DT_RIGHT),
                                   FWordWrap ? FWidth : 0);
  // Unwrapped text keeps its anchor when the width changes. With left 100, width 65 and a caption
  // 40 wide, right alignment gives left 125, so the right edge stays at 165; centring gives 100 +
  // 25 / 2 = 112. Wrapped text keeps its left and width, and only the height follows.
  int left = FLeft;
  if (!FWordWrap && FAlignment == taRightJustify) left = FLeft + FWidth - size.cx;
  else if (!FWordWrap && FAlignment == taCenter) left = FLeft + (FWidth - size.cx) / 2;
  SetBounds(left, FTop, FWordWrap ? FWidth : size.cx, size.cy);
}

void TCustomLabel::SetText(const String& value) {
  if (value == FText) return;
  TGraphicControl::SetText(value);
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
  FAutoSize = value;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayoutStyle value) {
  FLayout = value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  FTransparent = value;
  // An opaque control promises to cover its whole rectangle. A transparent label doesn't fill its
  // background, so it must withdraw that promise for what lies behind it to be painted.
  if (value) FControlStyle -= csOpaque;
  else FControlStyle += csOpaque;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
  // The old request is dropped before the new one is made. Setting the same control again
  // therefore leaves it watched; the reverse order would cancel the request just made.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = value;
  if (value) value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this the label would keep a dangling pointer, and the next accelerator letter would
  // use it.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // Makes up for the fits skipped while loading. It follows the base call because AdjustBounds
  // still returns early as long as IsLoading() is true.
  AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  AdjustBounds();
}

void TCustomLabel::Dispatch(TMessage& Message) {
  // The message ends here whether or not the letter matches. Result is set only when the focus
  // really moves, so an unmatched letter, a disabled label or a target that can't take the focus
  // leaves it untouched.
  if (Message.Msg == CM_DIALOGCHAR) {
    if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), FText) &&
        FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      Message.Result = 1;
    }
    return;
  }
  TGraphicControl::Dispatch(Message);
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  canvas->SetFont(Font());
  const UINT format = TextFormat();
  // Vertical placement is done by moving the top of the rectangle, with the caption measured at
  // the width it will be drawn in. In a label 40 high with a caption 16 high, space is 24:
  // tlCenter moves the top down 12, tlBottom 24.
  if (FLayout != tlTop) {
    const SIZE size = MeasureCaption(Font(), FText, format & ~(DT_CENTER | DT_RIGHT), FWordWrap ? r.Width() : 0);
    const int space = r.Height() - size.cy;
    r.top += FLayout == tlCenter ? space / 2 : space;
  }
  DrawCaption(canvas, r, FText, format, Enabled());
}

// The calls are interleaved to give the properties in their stored order. Each Default value must
// equal the field's initial value, because a property at its default can be left out of the form
// description and then keeps what the constructor gave it.
void TLabel::DeclareProperties(TPublished<TLabel, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TLabel> Std(P);
  Std.Align();
  P.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  P.Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
  Std.Caption().UnstoredColor().Enabled();
  P.Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  Std.Font();
  P.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  Std.ParentColor(true).ParentFont().ParentShowHint().PopupMenu();
  P.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
  Std.ShowHint();
  P.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
  Std.Visible();
  P.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  Std.OnClick().OnDblClick().MouseEvents();
}
VELMORA_REGISTER_CLASS(TLabel)

// TButton ---------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  RegisterStdTypes();
  // No csDoubleClicks: a quick second click presses the button again, as native push
  // buttons do, instead of being taken as a double click that clicks nothing.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque};
  FTabStop = true;
  // The button keeps its own face colour instead of following its parent's.
  FParentColor = false;
  FColor = clBtnFace;
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool value) {
  FDefault = value;
  Invalidate();
}

void TButton::Click() {
  // The form gets its result before the base Click runs the handler, so OnClick can still change
  // it, for instance back to 0 to keep a dialog open.
  if (FModalResult != 0)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TButton::SetPressed(bool value) {
  // Mouse moves call this repeatedly during a drag; the early return limits repaints to real
  // changes.
  if (FPressed == value) return;
  FPressed = value;
  Invalidate();
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    FMouseTracking = true;
    SetPressed(true);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int X, int Y) {
  // While the left button is held, the button pops up when the mouse leaves it and goes in again
  // on return. The right and bottom edges are outside: at width 75, X = 74 is pressed and X = 75
  // is not.
  if (FMouseTracking) SetPressed(X >= 0 && Y >= 0 && X < Width() && Y < Height());
  TCustomControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the pressed look ends here. The click itself is left to the base class through
  // csClickEvents.
  if (Button == mbLeft) {
    FMouseTracking = false;
    SetPressed(false);
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::KeyDown(Word& Key, TShiftState Shift) {
  // The base call comes first so that a key handler can change Key, for example to 0, and so keep
  // Space from pressing the button.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    FSpaceDown = true;
    SetPressed(true);
  }
}

void TButton::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // FSpaceDown makes sure the press began here; a Space pushed in another control and released
  // after the focus moved clicks nothing. The state is reset before Click, so a handler that opens
  // a dialog leaves no button stuck down.
  if (Key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    SetPressed(false);
    Click();
  }
}

void TButton::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TButton::WMKillFocus(TMessage& Message) {
  // Forgetting the Space press means its later release clicks nothing. FPressed is set directly
  // because the repaint is requested below anyway.
  FSpaceDown = false;
  FPressed = false;
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

// A focused button takes Enter itself.
void TButton::WMGetDlgCode(TMessage& Message) { Message.Result = 0; }

void TButton::CMDialogKey(TMessage& Message) {
  const Word key = Message.CharCode();
  if (!Enabled() || !Showing()) return;
  const TCustomForm* form = GetParentForm(this);
  const TWinControl* focused = form ? form->ActiveControl() : nullptr;
  // Only another TButton takes Enter away from the default button. With the focus in an edit or a
  // check box, Enter still presses the default one; Esc doesn't depend on the focus at all.
  const bool otherButtonFocused = focused && focused != this && dynamic_cast<const TButton*>(focused);
  if ((key == VK_RETURN && (Focused() || (FDefault && !otherButtonFocused))) ||
      (key == VK_ESCAPE && FCancel)) {
    Click();
    Message.Result = 1;
  }
}

void TButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), FText) && CanFocus()) {
    // Focus moves first, so the control being left handles its loss of focus before the click
    // handler runs.
    SetFocus();
    Click();
    Message.Result = 1;
  }
}

void TButton::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  const bool focused = Focused();
  const TCustomForm* form = GetParentForm(this);
  // The same test as in CMDialogKey; the two must agree, or the outline would mark a button that
  // Enter doesn't press.
  const bool otherButtonFocused =
      form && form->ActiveControl() && form->ActiveControl() != this &&
      dynamic_cast<const TButton*>(form->ActiveControl());
  // The button Enter would press carries a black outline.
  if (focused || (FDefault && !otherButtonFocused)) {
    canvas->Brush()->SetColor(cl3DDkShadow);
    canvas->FrameRect(r);
    // Frame, caption and focus mark all go inside the outline. On a focused 75 by 25 button r
    // becomes 1, 1, 74, 24, and the focus mark, 3 pixels further in, 4, 4, 71, 21.
    InflateRect(&r, -1, -1);
  }
  UINT state = DFCS_BUTTONPUSH;
  if (FPressed) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  RECT frame = r;
  // The pressed look is a flat one-pixel shadow border around the button's own colour, with the
  // caption shifted one pixel right and down below.
  if (FPressed) {
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(r);
    TRect inner = r;
    InflateRect(&inner, -1, -1);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(inner);
  } else {
    DrawFrameControl(canvas->Handle(), &frame, DFC_BUTTON, state);
  }
  canvas->SetFont(Font());
  TRect text = r;
  if (FPressed) OffsetRect(&text, 1, 1);
  DrawCaption(canvas, text, FText, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
  if (focused) {
    TRect focus = r;
    InflateRect(&focus, -3, -3);
    canvas->Brush()->SetColor(Color());
    canvas->Font()->SetColor(clBtnText);
    canvas->DrawFocusRect(focus);
  }
}

void TButton::DeclareProperties(TPublished<TButton, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TButton> Std(P);
  Std.Align();
  P.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  Std.Caption();
  P.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  Std.Enabled().Font();
  P.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  Std.ParentFont().ParentShowHint().PopupMenu().ShowHint().TabOrder().TabStop(true).Visible();
  Std.OnClick().OnEnter().OnExit().KeyEvents().MouseEvents();
}
VELMORA_REGISTER_CLASS(TButton)

// TCheckBox -------------------------------------------------------------------------------------

namespace {
// Side of the check box's square in pixels; BoxRect and the caption's position in Paint both
// depend on it.
constexpr int kCheckSize = 13;
}

TCheckBox::TCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
  RegisterStdTypes();
  // Without csClickEvents: the release toggles, and the toggle fires OnClick. Without
  // csDoubleClicks: a quick second click toggles again.
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csOpaque};
  FTabStop = true;
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetState(TCheckBoxState value) {
  // Toggle and SetChecked come through here too, so OnClick also fires when code changes the
  // state. The new state is stored before Click, so the handler reads it, and a handler that sets
  // the same state again stops at this test instead of recursing.
  if (FState == value) return;
  FState = value;
  Invalidate();
  if (!IsLoading()) Click();
}

void TCheckBox::SetAlignment(TAlignment value) {
  FAlignment = value;
  Invalidate();
}

// With AllowGrayed off, a cbGrayed set from code goes to cbChecked and then never returns by
// clicking. Every case leads to a different state, so each toggle repaints and fires OnClick.
void TCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

TRect TCheckBox::BoxRect() const {
  // Centres the box vertically: at the initial size of 97 by 17 the top is 2, and the left is 84
  // for taLeftJustify, else 0.
  const int top = (Height() - kCheckSize) / 2;
  const int left = FAlignment == taLeftJustify ? Width() - kCheckSize : 0;
  return Bounds(left, top, kCheckSize, kCheckSize);
}

void TCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    FPressed = true;
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
    // Releasing outside the control cancels the click. FPressed is already cleared, so an OnClick
    // handler run by Toggle finds the press finished.
    if (X >= 0 && Y >= 0 && X < Width() && Y < Height()) Toggle();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    FPressed = true;
    Invalidate();
  }
}

void TCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // No Invalidate is needed for the released look, since Toggle always changes the state and
  // SetState repaints.
  if (Key == VK_SPACE && FPressed) {
    FPressed = false;
    Toggle();
  }
}

void TCheckBox::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TCheckBox::WMKillFocus(TMessage& Message) {
  // Cancels a press in progress, by mouse or Space: both release handlers toggle only while
  // FPressed is set.
  FPressed = false;
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TCheckBox::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), FText) && CanFocus()) {
    SetFocus();
    // Toggle is enough here, because SetState fires OnClick; calling Click as well would fire it
    // twice.
    Toggle();
    Message.Result = 1;
  }
}

void TCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  RECT box = BoxRect();
  UINT state = DFCS_BUTTONCHECK;
  if (FState == cbChecked) state |= DFCS_CHECKED;
  // The third state is drawn as a checked box in the three-state style, so it needs both flags.
  if (FState == cbGrayed) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  if (FPressed) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  DrawFrameControl(canvas->Handle(), &box, DFC_BUTTON, state);

  canvas->SetFont(Font());
  const SIZE size = MeasureCaption(Font(), FText, DT_SINGLELINE);
  TRect text;
  // The caption keeps 4 pixels from the box. At width 97 it gets 0 to 80 when the box is on the
  // right, and starts at 17 when the box is on the left.
  if (FAlignment == taLeftJustify) text = Bounds(0, (Height() - size.cy) / 2, Width() - kCheckSize - 4, size.cy);
  else text = Bounds(kCheckSize + 4, (Height() - size.cy) / 2, size.cx, size.cy);
  DrawCaption(canvas, text, FText, DT_SINGLELINE | DT_VCENTER, Enabled());
  if (Focused()) {
    // The mark surrounds the caption's measured width, not the whole control, and is cut at the
    // client edge. A caption 60 wide starting at 17 gets a mark from 16 to 78.
    TRect focus{text.left - 1, text.top, std::min<int>(text.left + size.cx + 1, client.right), text.bottom};
    canvas->Brush()->SetColor(Color());
    canvas->Font()->SetColor(clBtnText);
    canvas->DrawFocusRect(focus);
  }
}

void TCheckBox::DeclareProperties(TPublished<TCheckBox, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TCheckBox> Std(P);
  Std.Align();
  P.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  P.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  Std.Caption();
  // Not stored, because State already carries the value and can also express cbGrayed, which
  // Checked would reduce to false.
  P.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Stored(false);
  Std.UnstoredColor().Enabled().Font().ParentColor(true).ParentFont().ParentShowHint().PopupMenu().ShowHint();
  P.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  Std.TabOrder().TabStop(true).Visible();
  Std.OnClick().OnEnter().OnExit().OnKeyDown().OnKeyPress();
}
VELMORA_REGISTER_CLASS(TCheckBox)
