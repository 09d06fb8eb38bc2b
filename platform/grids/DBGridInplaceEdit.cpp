// TDBGridInplaceEdit and its drop-down list: pick lists and lookup values for the current field.

#include <algorithm>

#include "platform/grids/DBGrids.h"

// TDBGridPickList --------------------------------------------------------------------------------

TDBGridPickList::TDBGridPickList(TComponent* AOwner) : TCustomListBox(AOwner) {
  // The list starts hidden and outside the tab order; DropDown gives it a parent, a position and
  // its items before showing it.
  FTabStop = false;
  FVisible = false;
}

void TDBGridPickList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited call may run handlers that destroy this list, so the token is tested before any
  // member is read.
  auto alive = AliveToken();
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  if (!*alive || Button != mbLeft || !FEditor) return;
  // A click on the blank area below the last item chooses nothing and leaves the list open.
  if (ItemAtPos(TPoint{X, Y}, true) < 0) return;
  TDBGridInplaceEdit* editor = FEditor;
  editor->CloseUp(true);
  if (editor->CanFocus()) editor->SetFocus();
}

// TDBGridInplaceEdit -----------------------------------------------------------------------------

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {}

TDBGridInplaceEdit::~TDBGridInplaceEdit() = default;

TCustomDBGrid* TDBGridInplaceEdit::DBGrid() const { return dynamic_cast<TCustomDBGrid*>(FGrid); }

bool TDBGridInplaceEdit::ListVisible() const { return FPickList && FPickList->Visible(); }

TColumnButtonStyle TDBGridInplaceEdit::EditStyle() const {
  TCustomDBGrid* grid = DBGrid();
  if (!grid) return cbsNone;
  Integer index = grid->SelectedIndex();
  if (index < 0 || index >= grid->Columns()->Count()) return cbsNone;
  TColumn* column = grid->Columns()->Items(index);
  // A style set on the column wins. cbsAuto is returned only if there is something to list, a
  // lookup field or a filled pick list; an automatic column on a plain field gives cbsNone and
  // shows no button.
  if (column->ButtonStyle() != cbsAuto) return column->ButtonStyle();
  TField* field = column->Field();
  if ((field && field->Lookup()) || column->PickList()->Count() > 0) return cbsAuto;
  return cbsNone;
}

TRect TDBGridInplaceEdit::ButtonRect() const {
  // The empty rectangle serves its callers as "no button": Paint stops at it and the hit test in
  // MouseDown can never match.
  if (EditStyle() == cbsNone) return TRect{0, 0, 0, 0};
  TRect client = ClientRect();
  int width = std::min(16, client.bottom);
  return TRect{client.right - width, 0, client.right, client.bottom};
}

void TDBGridInplaceEdit::UpdateContents() {
  // An open list belongs to the cell being left, so it is closed without taking its choice before
  // the new contents arrive.
  CloseUp(false);
  TInplaceEdit::UpdateContents();
  Invalidate();
}

void TDBGridInplaceEdit::Paint() {
  TInplaceEdit::Paint();
  TRect button = ButtonRect();
  if (button.right <= button.left) return;
  TCanvas* canvas = Canvas();
  if (EditStyle() == cbsAuto) {
    DrawFrameControl(canvas->Handle(), &button, DFC_SCROLL, DFCS_SCROLLDOWN | (ListVisible() ? DFCS_PUSHED : 0));
  } else {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(button);
    TRect edge = button;
    DrawEdge(canvas->Handle(), &edge, EDGE_RAISED, BF_RECT);
    canvas->Brush()->SetColor(clBtnText);
    int cy = (button.top + button.bottom) / 2, cx = (button.left + button.right) / 2;
    // Draws three dots, each 2 by 2 pixels, 4 apart. With cx at 92 they cover 87-88, 91-92 and
    // 95-96, since FillRect leaves out the right edge.
    for (int dx = -4; dx <= 4; dx += 4) canvas->FillRect(TRect{cx + dx - 1, cy, cx + dx + 1, cy + 2});
  }
}

void TDBGridInplaceEdit::DropDown() {
  TCustomDBGrid* grid = DBGrid();
  // A cbsAuto answer also proves that the selected index is in range, so the column can be fetched
  // below without another check.
  if (!grid || ListVisible() || EditStyle() != cbsAuto) return;
  Integer index = grid->SelectedIndex();
  TColumn* column = grid->Columns()->Items(index);
  TField* field = column->Field();
  TStringList values;
  // A filled pick list takes precedence over the field's lookup values.
  if (column->PickList()->Count() > 0) {
    values.Assign(column->PickList());
  } else if (field && field->Lookup() && field->LookupDataSet() && field->LookupDataSet()->Active()) {
    TDataSet* lookup = field->LookupDataSet();
    TField* result = lookup->FieldByName(field->LookupResultField());
    // Reading the values moves the lookup dataset's own cursor, so its place is kept and restored
    // afterwards if the bookmark is still valid. The guard on the next line lasts until the cursor
    // is back.
    TBookmark place = lookup->GetBookmark();
    TControlsDisabled suspended(lookup);
    for (lookup->First(); !lookup->Eof(); lookup->Next()) values.Add(result->DisplayText());
    if (!place.empty() && lookup->BookmarkValid(place)) lookup->GotoBookmark(place);
  }
  if (values.Count() == 0) return;
  if (!FPickList) {
    FPickList = new TDBGridPickList(this);
    FPickList->SetEditor(this);
  }
  FPickList->SetParent(grid);
  FPickList->Items()->Assign(&values);
  // Text that is not among the values gives -1, and the list opens with nothing selected.
  FPickList->SetItemIndex(values.IndexOf(Text()));
  // Shows DropDownRows rows at most, at least one, and no more than there are values. For 20
  // values, 7 rows and items 13 pixels high, the height is 7 * 13 + 4 = 95.
  Integer rows = std::min(values.Count(), std::max<Integer>(1, column->DropDownRows()));
  Integer height = rows * FPickList->ItemHeight() + 4;
  Integer top = Top() + Height();
  // The list flips above the editor only if it fits there. With the editor at 180, 17 high, a list
  // of 95 and a client height of 250, 197 + 95 passes the bottom, so the list goes to 180 - 95 =
  // 85.
  if (top + height > grid->ClientHeight() && Top() - height >= 0) top = Top() - height;
  FPickList->SetBounds(Left(), top, std::max(Width(), 60), height);
  FPickList->SetVisible(true);
  FPickList->BringToFront();
  Invalidate();
}

void TDBGridInplaceEdit::CloseUp(bool Accept) {
  if (!ListVisible()) return;
  Integer index = FPickList->ItemIndex();
  String choice = index >= 0 && index < FPickList->Count() ? FPickList->Items()->Strings(index) : String();
  FPickList->SetVisible(false);
  Invalidate();
  TCustomDBGrid* grid = DBGrid();
  if (!Accept || index < 0 || !grid) return;
  TField* field = grid->SelectedField();
  // By now the list is closed in every case; a field that cannot be edited just keeps its value.
  if (!field || !grid->CanEditModify()) return;
  // A lookup field takes the chosen value by setting its key fields.
  field->SetText(choice);
  // The text is read back from the field, which may hold it in another form than the chosen
  // string. Editor and grid get the same text, and FModified is cleared so that the choice does
  // not count as pending typing.
  TInplaceEdit::SetText(field->Text());
  grid->FEditText = Text();
  grid->DataLink()->Modified(false);
  FModified = false;
  SelectAll();
}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (ListVisible()) {
    // With nothing selected the index is -1, and Down then selects item 0. Steps stop at both
    // ends: a page down from 3 in a list of six gives min(5, 10) = 5. Setting Key to 0 marks the
    // key as used, so the grid's cell does not move as well.
    Integer index = FPickList->ItemIndex();
    Integer last = FPickList->Count() - 1;
    switch (Key) {
      case VK_UP: FPickList->SetItemIndex(std::max(0, index - 1)); Key = 0; return;
      case VK_DOWN:
        if (Shift.Contains(ssAlt)) {
          CloseUp(true);
        } else {
          FPickList->SetItemIndex(std::min(last, index + 1));
        }
        Key = 0;
        return;
      case VK_PRIOR: FPickList->SetItemIndex(std::max(0, index - 7)); Key = 0; return;
      case VK_NEXT: FPickList->SetItemIndex(std::min(last, index + 7)); Key = 0; return;
      case VK_RETURN: CloseUp(true); Key = 0; return;
      case VK_ESCAPE: CloseUp(false); Key = 0; return;
      default: break;
    }
  }
  if (((Key == VK_DOWN || Key == VK_UP) && Shift.Contains(ssAlt)) || Key == VK_F4) {
    if (EditStyle() == cbsAuto) DropDown();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && Shift.Contains(ssCtrl) && EditStyle() == cbsEllipsis) {
    if (TCustomDBGrid* grid = DBGrid()) grid->EditButtonClick();
    Key = 0;
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TDBGridInplaceEdit::KeyPress(char& Key) {
  if (ListVisible() && (Key == '\r' || Key == 27)) {
    Key = 0;
    return;
  }
  TInplaceEdit::KeyPress(Key);
}

void TDBGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRect button = ButtonRect();
  // The right and bottom edges are excluded, so with no button the test fails and the click goes
  // to the text as usual.
  if (Button == mbLeft && X >= button.left && X < button.right && Y >= button.top && Y < button.bottom) {
    if (!Focused() && CanFocus()) SetFocus();
    if (EditStyle() == cbsAuto) {
      if (ListVisible()) CloseUp(false);
      else DropDown();
    } else if (TCustomDBGrid* grid = DBGrid()) {
      grid->EditButtonClick();
    }
    return;
  }
  TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TDBGridInplaceEdit::WMKillFocus(TMessage& Message) {
  HWND taker = reinterpret_cast<HWND>(Message.WParam);
  // Focus moving to the editor's own list must not close it, or a click there would find it hidden
  // before MouseUp could take the choice. HandleAllocated is asked first because reading Handle
  // can create the window.
  bool toList = FPickList && FPickList->HandleAllocated() && taker == FPickList->Handle();
  TInplaceEdit::WMKillFocus(Message);
  if (!toList) CloseUp(false);
}

void TDBGridInplaceEdit::WMSysKeyDown(TMessage& Message) { TInplaceEdit::WMSysKeyDown(Message); }
