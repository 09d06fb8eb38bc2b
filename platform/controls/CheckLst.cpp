/*
 * Adds a check box to each row of a list box and toggles it by a click in the strip or by the
 * space key. An item's mark is a TItemState owned by FStates and pointed to from the item's object
 * slot. It is made when a mark is first set, and an item without one counts as unchecked and
 * enabled. Mouse and keyboard both end in ToggleItem, which fires OnClickCheck; SetChecked alone
 * does not.
 */
#include "platform/controls/CheckLst.h"

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

int TCheckListBox::CheckStripWidth() {
  // Worked out on the first call and kept. A bitmap 52 wide gives 13 and so a strip of 15; 13 is
  // also used when the bitmap cannot be loaded.
  static const int width = [] {
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
    BITMAP info;
    int w = 13;
    if (bitmap && GetObjectA(bitmap, sizeof(info), &info)) w = info.bmWidth / 4;
    if (bitmap) DeleteObject(bitmap);
    return w;
  }();
  return width + 2;
}

TCheckListBox::TItemState* TCheckListBox::StateOf(Integer index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // The object slots belong to this class: any other pointer stored in one would be read as a
  // TItemState.
  return static_cast<TItemState*>(static_cast<void*>(FItems->Objects(index)));
}

TCheckListBox::TItemState* TCheckListBox::EnsureState(Integer index) {
  TItemState* state = StateOf(index);
  if (state) return state;
  // Each state is allocated by itself, so its address holds when the vector grows; the raw pointer
  // in the item depends on that.
  FStates.push_back(std::make_unique<TItemState>());
  state = FStates.back().get();
  // TStrings carries TObject pointers; the state is only ever read back by this class.
  FItems->SetObjects(index, static_cast<TObject*>(static_cast<void*>(state)));
  return state;
}

bool TCheckListBox::Checked(Integer index) const {
  const TItemState* state = StateOf(index);
  return state && state->Checked;
}

void TCheckListBox::SetChecked(Integer index, bool value) {
  EnsureState(index)->Checked = value;
  Invalidate();
}

bool TCheckListBox::ItemEnabled(Integer index) const {
  const TItemState* state = StateOf(index);
  return !state || state->Enabled;
}

void TCheckListBox::SetItemEnabled(Integer index, bool value) {
  EnsureState(index)->Enabled = value;
  Invalidate();
}

void TCheckListBox::SetFlat(bool value) {
  FFlat = value;
  Invalidate();
}

void TCheckListBox::ToggleItem(Integer index) {
  // The range is tested first because ItemEnabled throws on a bad index, and KeyPress passes
  // FItemIndex unchecked.
  if (index < 0 || index >= Count() || !ItemEnabled(index)) return;
  SetChecked(index, !Checked(index));
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* canvas = Canvas();
  const int strip = CheckStripWidth();
  TRect stripRect{Rect.left, Rect.top, Rect.left + strip, Rect.bottom};
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(stripRect);
  // Takes off the 2 that CheckStripWidth added: a strip of 15 holds a box of 13, one pixel in from
  // the left.
  const int size = strip - 2;
  RECT box = Bounds(stripRect.left + (strip - size) / 2, Rect.top + (Rect.Height() - size) / 2, size, size);
  UINT state = DFCS_BUTTONCHECK;
  if (Checked(Index)) state |= DFCS_CHECKED;
  if (FFlat) state |= DFCS_FLAT;
  if (!Enabled() || !ItemEnabled(Index)) state |= DFCS_INACTIVE;
  DrawFrameControl(canvas->Handle(), &box, DFC_BUTTON, state);
  TCustomListBox::DrawItem(Index, ItemContentRect(Rect), State);
}

TRect TCheckListBox::ItemContentRect(TRect Rect) const {
  Rect.left += CheckStripWidth();
  return Rect;
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  // The second press of a double click carries ssDouble and is skipped, so a double click toggles
  // once.
  if (!*alive || Button != mbLeft || Shift.Contains(ssDouble)) return;
  const Integer index = ItemAtPos(Point(X, Y), true);
  if (index >= 0 && X >= 0 && X < CheckStripWidth()) ToggleItem(index);
}

void TCheckListBox::KeyPress(char& Key) {
  auto alive = AliveToken();
  TCustomListBox::KeyPress(Key);
  if (!*alive) return;
  // Key is read after the base call, so a handler that changed it decides what happens here.
  if (Key == ' ') {
    ToggleItem(FItemIndex);
    Key = 0;
  }
}

void TCheckListBox::DeclareProperties(TPublished<TCheckListBox, TControl>& P) {
  // Flat and OnClickCheck take their places in the list box's order.
  TControlProperties<TCheckListBox> Std(P, [&P](const String& name) {
    if (name == "Enabled") P.Property("Flat", &TCheckListBox::Flat, &TCheckListBox::SetFlat).Default(true);
    else if (name == "OnClick") P.Property("OnClickCheck", &TCheckListBox::OnClickCheck);
  });
  DeclareListBoxProperties(Std);
}
VELMORA_REGISTER_CLASS(TCheckListBox)
