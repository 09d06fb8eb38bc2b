// The grid's mouse buttons, scrolling, resizing, hover and cell hints.
#include "grid/Velmora.h"
#include "grid/VelmoraCells.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/core/ScopeGuard.h"

// Mouse, scrolling, size and hover --------------------------------------------------------------

void TVelmora::WMLButtonDown(TMessage& Message) {
  try {
    SetFocus();
  } catch (const std::exception&) {
    // A grid that cannot take the focus drops the press.
    return;
  }
  try {
    TDBGrid::WMLButtonDown(Message);
  } catch (const EDatabaseError&) {
    // A record that cannot be saved as the click moves the cursor must not fail unseen: it
    // stays in its edit state and the application shows why.
    throw;
  } catch (const std::exception&) {
  }
}

void TVelmora::WMRButtonDown(TMessage& Message) {
  try {
    SetFocus();
    TDBGrid::WMRButtonDown(Message);
    if (FOnRightClick) FOnRightClick(this);
  } catch (const EDatabaseError&) {
    // As for the left button: the press may move the cursor off a record that cannot be saved.
    throw;
  } catch (const std::exception&) {
  }
}

void TVelmora::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbRight && PopupMenu() && !FOnRightClick) {
    POINT p;
    GetCursorPos(&p);
    PopupMenu()->SetPopupComponent(this);
    PopupMenu()->Popup(p.x, p.y);
    return;
  }
  if (!AcquireFocus()) return;
  auto alive = AliveToken();
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
  if (!*alive) return;
  TDBGrid::MouseDown(Button, Shift, X, Y);
}

void TVelmora::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
  if (!*alive) return;
  TDBGrid::MouseUp(Button, Shift, X, Y);
  if (!*alive || IsDesigning()) return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (FTitleCheck && Options().Contains(dgTitles) && Options().Contains(dgIndicator) && FDataLink->Active() &&
      cell.X == 0 && cell.Y == 0) {
    const TPoint at = ClientToScreen(Point(X, Y));
    FBuiltInMenu->Popup(at.x, at.y);
    if (!*alive) return;
  }
  if (cell.Y < TitleOffset()) ApplyLockedCols();
}

void TVelmora::MouseMove(TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
  if (!*alive) return;
  TDBGrid::MouseMove(Shift, X, Y);
}

void TVelmora::TitleClick(TColumn* Column) { TDBGrid::TitleClick(Column); }

void TVelmora::ColWidthsChanged() {
  TDBGrid::ColWidthsChanged();
  if (!FOnColWidthsChanged) return;
  try {
    FOnColWidthsChanged(this);
  } catch (const std::exception&) {
    // The notice is informative; a failing handler changes nothing of the widths.
  }
}

void TVelmora::FollowThumb(const TMessage& Message) {
  if (Message.ScrollCode() != SB_THUMBTRACK) return;
  SendMessageA(Handle(), Message.Msg, MAKEWPARAM(SB_THUMBPOSITION, HIWORD(Message.WParam)), Message.LParam);
}

void TVelmora::WMHScroll(TMessage& Message) {
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TDBGrid::WMHScroll(Message);
  FollowThumb(Message);
}

void TVelmora::WMVScroll(TMessage& Message) {
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TDBGrid::WMVScroll(Message);
  FollowThumb(Message);
}

// Re-ranging its scroll bars may hide and show one again, and each time the window system sends
// the grid a size notice. Those notices come from the grid itself, not from its parent.
void TVelmora::UpdateScrollRange() {
  ++FScrollBarUpdates;
  TScopeExit done([this] { --FScrollBarUpdates; });
  TDBGrid::UpdateScrollRange();
}

void TVelmora::UpdateScrollBar() {
  ++FScrollBarUpdates;
  TScopeExit done([this] { --FScrollBarUpdates; });
  TDBGrid::UpdateScrollBar();
}

void TVelmora::WMSize(TMessage& Message) {
  try {
    TDBGrid::WMSize(Message);
    // Re-fitting and entering the column again here would undo a horizontal scroll at once.
    if (FScrollBarUpdates > 0) return;
    if (FDataLink && FDataLink->Active()) {
      const bool defaultColumns = Columns()->State() == csDefault;
      if (FGridAutoSize && defaultColumns) SetGridAutoSize(true);
      if (FGridAutoWidth && defaultColumns) SetGridAutoWidth(true);
      ColEnter();
    }
    Invalidate();
  } catch (const std::exception&) {
    // A size change never fails for the user; the columns keep their last fit.
  }
}

void TVelmora::CMMouseEnter(TMessage&) {
  // Not passed on: the parent is not told that the mouse entered the grid.
  if (FCellHints) {
    POINT p;
    GetCursorPos(&p);
    const TPoint at = ScreenToClient(TPoint{p.x, p.y});
    ShowCellHint(at.x, at.y);
  }
  if (FHotTrack) Font()->SetColor(FHotTrackColor);
}

void TVelmora::CMMouseLeave(TMessage& Message) {
  auto alive = AliveToken();
  TDBGrid::CMMouseLeave(Message);
  if (!*alive) return;
  if (FCellHints && FHintWindow) {
    delete FHintWindow;
    FHintWindow = nullptr;
  }
  if (FHotTrack) Font()->SetColor(FSavedFontColor);
}

void TVelmora::WMMouseMove(TMessage& Message) {
  auto alive = AliveToken();
  TDBGrid::WMMouseMove(Message);
  if (!*alive) return;
  if (FCellHints) ShowCellHint(Message.XPos(), Message.YPos());
}

String TVelmora::CellHintText(Integer DataCol, Integer DataRow) {
  if (!FDataLink->Active() || DataCol < 0 || DataRow < 0) return String();
  // Rows below the last record and columns past the list have no text to show.
  if (DataCol >= Columns()->Count() || DataRow >= FDataLink->RecordCount()) return String();
  TField* field = Columns()->Items(DataCol)->Field();
  if (!field) return String();
  const Integer savedRecord = FDataLink->ActiveRecord();
  FDataLink->SetActiveRecord(DataRow);
  TScopeExit restore([this, savedRecord] { FDataLink->SetActiveRecord(savedRecord); });
  return CellKindOf(field).HintText(field);
}

void TVelmora::ShowCellHint(int X, int Y) {
  const TGridCoord cell = MouseCoord(X, Y);
  const Integer dataCol = Options().Contains(dgIndicator) ? cell.X - 1 : cell.X;
  const Integer dataRow = Options().Contains(dgTitles) ? cell.Y - 1 : cell.Y;
  const String text = CellHintText(dataCol, dataRow);
  Canvas()->SetFont(Font());
  const bool truncated = !text.empty() && Canvas()->TextWidth(text) + 2 > ColWidths(cell.X);
  if (!truncated || EditorMode() || IsDesigning()) {
    HideCellHint();
    return;
  }
  if (!FHintWindow) {
    FHintWindow = Application->CreateHintWindow(this);
    FHintWindow->SetColor(Application->HintColor());
  }
  SetHint(text);
  TRect r = CalcCellHintRect(Hint(), FHintWindow);
  const TRect cellRect = CellRect(cell.X, cell.Y);
  const TPoint corner = ClientToScreen(Point(cellRect.left, cellRect.top));
  OffsetRect(&r, corner.x - 1, corner.y - 1);
  if (r.right > Screen->Width()) OffsetRect(&r, Screen->Width() - r.right, 0);
  if (r.bottom > Screen->Height()) OffsetRect(&r, 0, Screen->Height() - r.bottom);
  RECT shown{};
  const bool visible = FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle());
  if (visible) GetWindowRect(FHintWindow->Handle(), &shown);
  // Moving within one cell leaves a shown hint alone, so it does not flicker.
  if (!visible || shown.left != r.left || shown.top != r.top) FHintWindow->ActivateHint(r, Hint());
}

void TVelmora::HideCellHint() {
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

TRect TVelmora::CalcCellHintRect(const String& Text, THintWindow* HintWindow) {
  TRect r = HintWindow->CalcHintRect(Screen->Width(), Text, nullptr);
  r.right = std::min<Integer>(r.right, Screen->Width());
  return r;
}
