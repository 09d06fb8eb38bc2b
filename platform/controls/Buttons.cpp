/*
 * Draws and runs a button that has no window of its own: a plain push button when its group index
 * is 0, a latching one otherwise. The mouse handlers move FState between up and down while the
 * left button is held; the release then springs back or goes through SetDown, and a release inside
 * the button ends in Click. SetDown also raises the other latched buttons with the same group
 * index under the same parent. While properties are being loaded SetDown only stores the value,
 * and Loaded applies it afterwards.
 */
#include "platform/controls/Buttons.h"

#include <utility>

#include "platform/controls/ControlProperties.h"
#include "platform/controls/StdCtrls.h"

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  RegisterStdTypes();
  // Capture keeps moves and the release coming after the pointer has left the button, and
  // MouseMove and MouseUp need these to notice positions outside it.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool value) {
  FFlat = value;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* value) {
  // FGlyph stays the same object and takes over the contents. Null replaces it with a new empty
  // bitmap, so FGlyph is never null, but a pointer got earlier from Glyph() is then no longer
  // valid.
  if (value) FGlyph->Assign(value);
  else FGlyph = std::make_unique<TBitmap>();
  Invalidate();
}

void TSpeedButton::SetDown(bool value) {
  // A description may hold Down before GroupIndex and AllowAllUp: Loaded applies it.
  if (IsLoading()) {
    FDown = value;
    return;
  }
  // Nothing latches without a group, so a request for true becomes false here.
  if (FGroupIndex == 0) value = false;
  if (value == FDown) return;
  if (FDown && !value && !FAllowAllUp) return;
  FDown = value;
  FState = value ? bsExclusive : bsUp;
  // The others of the group go up.
  if (value && FParent) {
    for (Integer i = 0; i < FParent->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(FParent->Controls(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
        // Written straight to the fields, because SetDown(false) on the other button would return
        // early while its AllowAllUp is false.
        other->FDown = false;
        other->FState = bsUp;
        other->Invalidate();
      }
    }
  }
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // The stored flag is cleared first, or SetDown(true) would see no change and return before
  // setting FState. If A and B of one group are both stored down and A is loaded first, A clears
  // B's flag and B then finds false, so A stays down.
  const bool down = std::exchange(FDown, false);
  FState = bsUp;
  if (down) SetDown(true);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  // Set for a latched button too, so that its release can unlatch it.
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  // A latched button keeps its look wherever the pointer goes; any other one follows the pointer
  // in and out while held.
  const TButtonState state = FDown ? bsExclusive : (inside ? bsDown : bsUp);
  if (state != FState) {
    FState = state;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A handler run by the base call may delete the button, so the token is taken before it and
  // tested before a member is touched.
  auto alive = AliveToken();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!*alive || !FDragging || Button != mbLeft) return;
  FDragging = false;
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  if (FGroupIndex == 0) {
    FState = bsUp;
    FMouseInControl = FMouseInControl && inside;
    Invalidate();
  } else if (inside) {
    SetDown(!FDown);
    if (FDown) FState = bsExclusive;
  }
  // Comes last because the click handler may delete the button.
  if (inside) Click();
}

void TSpeedButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  if (!FMouseInControl && Enabled()) {
    FMouseInControl = true;
    if (FFlat) Invalidate();
  }
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  if (FMouseInControl) {
    FMouseInControl = false;
    if (FFlat) Invalidate();
  }
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  // After the button is enabled again, it takes a new CMMouseEnter to set the flag, even if the
  // pointer never left.
  if (!Enabled()) FMouseInControl = false;
  Invalidate();
}

void TSpeedButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    if (Enabled() && Visible() && FParent && FParent->Showing() && IsAccel(Message.CharCode(), FText)) {
      Click();
      Message.Result = 1;
    }
    return;
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  // FDown is tested as well because SetDown sets it without FState during loading.
  const bool pressed = FState == bsDown || FState == bsExclusive || FDown;
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  if (FFlat) {
    // Shadow on top looks sunken, highlight on top looks raised. The last case shrinks r by the
    // same pixel that Frame3D takes, so the content does not shift when the border appears.
    if (pressed) Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
    else if (FMouseInControl && Enabled()) Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
    else InflateRect(&r, -1, -1);
  } else {
    RECT frame = r;
    DrawFrameControl(canvas->Handle(), &frame, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
    InflateRect(&r, -2, -2);
  }
  if (pressed) OffsetRect(&r, 1, 1);
  canvas->SetFont(Font());
  if (!FGlyph->Empty()) {
    const int glyphWidth = FGlyph->Width();
    const SIZE textSize = MeasureCaption(Font(), FText, DT_SINGLELINE);
    // A 16 wide glyph and a 30 wide text make 50 with the gap of 4; in a 100 wide r the glyph
    // starts at 25 and the text at 45.
    const int total = glyphWidth + (FText.empty() ? 0 : 4 + static_cast<int>(textSize.cx));
    const int x = r.left + (r.Width() - total) / 2;
    canvas->Draw(x, r.top + (r.Height() - FGlyph->Height()) / 2, FGlyph.get());
    const int textLeft = x + glyphWidth + 4;
    if (!FText.empty())
      DrawCaption(canvas, TRect{textLeft, r.top, r.right, r.bottom}, FText, DT_SINGLELINE | DT_VCENTER, Enabled());
    return;
  }
  DrawCaption(canvas, r, FText, DT_SINGLELINE | DT_VCENTER | DT_CENTER, Enabled());
}

void TSpeedButton::DeclareProperties(TPublished<TSpeedButton, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TSpeedButton> Std(P);
  Std.Align();
  P.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  Std.Caption();
  P.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
  Std.Enabled();
  P.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  Std.Font();
  P.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  P.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  Std.ParentFont().ParentShowHint().ShowHint().Visible();
  Std.OnClick().OnDblClick().MouseEvents();
}
VELMORA_REGISTER_CLASS(TSpeedButton)
