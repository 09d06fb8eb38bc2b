// TCustomListBox and TListBox (declared in StdCtrls.h).

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  // Edits to FItems come back through ItemsChanged, which repairs selection, top row and scroll
  // bar, so code that changes the strings need not do it.
  FItems->OnChange = TNotifyEvent(this, &TCustomListBox::ItemsChanged);
  SetBounds(0, 0, 121, 97);
}

// Members are destroyed after this body, so the handler is unhooked first: a change raised while
// the list goes away must not reach a half-destroyed control.
TCustomListBox::~TCustomListBox() { FItems->OnChange = nullptr; }

// The result is at least 1, because VisibleItems and ItemAtPos divide by it. lbStandard ignores a
// height that was set and takes the font's line height; other styles use the set height, or else
// the line height plus 2. A 13-pixel line thus gives 13 or 15.
Integer TCustomListBox::ItemHeight() const {
  if (FItemHeight > 0 && FStyle != lbStandard) return FItemHeight;
  TMeasureContext measure;
  measure.SelectFont(Font());
  return std::max(1, measure.LineHeight() + (FStyle == lbStandard ? 0 : 2));
}

void TCustomListBox::SetItemHeight(Integer value) {
  if (value <= 0) return;
  FItemHeight = value;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  FStyle = value;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  if (HandleAllocated()) RecreateWnd();
}

bool TCustomListBox::Sorted() const { return FItems->Sorted(); }
void TCustomListBox::SetSorted(bool value) { FItems->SetSorted(value); }

// Selects without calling Click; an index out of range means no selection (-1). The list scrolls
// just far enough: with 4 visible rows and top row 0, selecting row 9 makes 9 - 4 + 1 = 6 the top
// row.
void TCustomListBox::SetItemIndex(Integer value) {
  if (value < -1 || value >= Count()) value = -1;
  if (value == FItemIndex) return;
  FItemIndex = value;
  if (value >= 0) {
    if (value < FTopIndex) SetTopIndex(value);
    else if (value >= FTopIndex + VisibleItems()) SetTopIndex(value - VisibleItems() + 1);
  }
  Invalidate();
}

void TCustomListBox::SetTopIndex(Integer value) {
  const Integer maxTop = std::max(0, Count() - VisibleItems());
  value = std::clamp(value, 0, maxTop);
  if (value == FTopIndex) return;
  FTopIndex = value;
  UpdateScrollBar();
  Invalidate();
}

Integer TCustomListBox::VisibleItems() const { return std::max(1, ClientHeight() / ItemHeight()); }

TRect TCustomListBox::ItemRect(Integer index) const {
  const Integer height = ItemHeight();
  return Bounds(0, (index - FTopIndex) * height, ClientWidth(), height);
}

// Existing picks the answer for points off the items: true gives -1, false gives 0 above the
// client area and Count() below the last item.
Integer TCustomListBox::ItemAtPos(TPoint pos, bool Existing) const {
  if (pos.y < 0) return Existing ? -1 : 0;
  const Integer index = FTopIndex + pos.y / ItemHeight();
  if (index >= Count()) return Existing ? -1 : Count();
  return index;
}

// Resize and CMFontChanged call this too, because both can change VisibleItems and with it the
// largest top row. FTopIndex is set directly: SetTopIndex returns early when the row stays the
// same, but the scroll bar needs the new count and page size anyway.
void TCustomListBox::ItemsChanged(TObject*) {
  if (FItemIndex >= Count()) FItemIndex = -1;
  const Integer maxTop = std::max(0, Count() - VisibleItems());
  if (FTopIndex > maxTop) FTopIndex = maxTop;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // nMax is the last item, not the last top row, because the scroll bar takes the page off itself.
  // Ten items with 4 visible give 0..9 and a furthest position of 6, the limit SetTopIndex also
  // uses.
  si.nMax = std::max(0, Count() - 1);
  si.nPage = static_cast<UINT>(VisibleItems());
  si.nPos = FTopIndex;
  SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollBar();
}

void TCustomListBox::Resize() {
  TCustomControl::Resize();
  ItemsChanged(nullptr);
}

void TCustomListBox::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  ItemsChanged(nullptr);
}

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* canvas = Canvas();
  // Font and brush are set anew for each row, since the row before may have left highlight colours
  // or an OnDrawItem handler's changes behind.
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  if (State.Contains(odSelected)) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  if (FStyle != lbStandard && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  canvas->TextRect(Rect, Rect.left + 2, Rect.top, FItems->Strings(Index));
}

void TCustomListBox::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  const bool focused = Focused();
  // Measured once: every measure makes a memory DC and selects the font.
  const Integer height = ItemHeight();
  // One row more than VisibleItems covers the row cut off at the bottom: a client height of 100
  // with rows of 15 gives 6 whole rows, and the seventh shows in the last 10 pixels.
  const Integer last = std::min(Count(), FTopIndex + VisibleItems() + 1);
  for (Integer i = FTopIndex; i < last; ++i) {
    const TRect r = Bounds(0, (i - FTopIndex) * height, client.Width(), height);
    TOwnerDrawState state;
    if (i == FItemIndex) state += odSelected;
    if (i == FItemIndex && focused) state += odFocused;
    if (!Enabled()) state += odDisabled;
    DrawItem(i, r, state);
    if (state.Contains(odFocused)) {
      canvas->Brush()->SetColor(clHighlight);
      canvas->Font()->SetColor(clHighlightText);
      canvas->DrawFocusRect(ItemContentRect(r));
    }
  }
  // Without a selection the focus rectangle marks the top item, so the focus can be seen.
  if (focused && FItemIndex < 0) {
    canvas->Brush()->SetColor(Color());
    canvas->Font()->SetColor(clWindowText);
    canvas->DrawFocusRect(Bounds(0, 0, client.Width(), height));
  }
}

// Selection by keyboard. Unlike SetItemIndex it clamps to the ends instead of clearing the
// selection, and it calls Click, but only if the row changes: Down on the last row does nothing.
void TCustomListBox::SelectByUser(Integer index) {
  if (Count() == 0) return;
  index = std::clamp(index, 0, Count() - 1);
  if (index == FItemIndex) return;
  SetItemIndex(index);
  Click();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    if (!*alive) return;
    FTracking = true;
    // The click of the release fires OnClick; picking the item here must not fire it twice.
    const Integer index = ItemAtPos(Point(X, Y), true);
    if (index >= 0) SetItemIndex(index);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (FTracking && Shift.Contains(ssLeft)) {
    // Below the client area the position maps to a later row, which SetItemIndex scrolls into
    // view, so dragging down scrolls the list. Above it the result is -1 and the selection stays.
    const Integer index = ItemAtPos(Point(X, Y), true);
    if (index >= 0) SetItemIndex(index);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FTracking = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  auto alive = AliveToken();
  // The base call comes first, so that a handler may take the key by setting it to 0. It may also
  // free this control, hence the token check before members are used.
  TCustomControl::KeyDown(Key, Shift);
  if (!*alive) return;
  const Integer page = std::max(1, VisibleItems() - 1);
  switch (Key) {
    case VK_UP: SelectByUser(FItemIndex < 0 ? 0 : FItemIndex - 1); break;
    case VK_DOWN: SelectByUser(FItemIndex + 1); break;
    case VK_PRIOR: SelectByUser(FItemIndex - page); break;
    case VK_NEXT: SelectByUser(FItemIndex + page); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(Count() - 1); break;
    default: return;
  }
}

void TCustomListBox::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) return;
  // A letter selects the next item that begins with it.
  const auto ch = static_cast<unsigned char>(Message.CharCode());
  if (ch > ' ' && Count() > 0) {
    for (Integer step = 1; step <= Count(); ++step) {
      // The search starts after the selection, wraps, and ends on the selected row itself. With 5
      // items and row 3 selected it tries 4, 0, 1, 2, 3; without a selection it starts at 0.
      const Integer i = (std::max<Integer>(FItemIndex, -1) + step) % Count();
      const String item = FItems->Strings(i);
      if (!item.empty() && std::toupper(static_cast<unsigned char>(item[0])) == std::toupper(ch)) {
        SelectByUser(i);
        break;
      }
    }
  }
  DefaultHandler(Message);
}

bool TCustomListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  SetTopIndex(FTopIndex - WheelDelta / WHEEL_DELTA * 3);
  return true;
}

void TCustomListBox::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TCustomListBox::WMKillFocus(TMessage& Message) {
  FTracking = false;
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

// Claims arrows and characters for KeyDown and WMChar; dialog navigation would otherwise use them
// to move between controls.
void TCustomListBox::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::WMVScroll(TMessage& Message) {
  if (const auto top = ScrollRequest(Message, SB_VERT, FTopIndex, 1, VisibleItems(), Count())) SetTopIndex(*top);
}

void TListBox::DeclareProperties(TPublished<TListBox, TControl>& P) {
  TControlProperties<TListBox> Std(P);
  DeclareListBoxProperties(Std);
}
VELMORA_REGISTER_CLASS(TListBox)
