// The grid's column entry, keys, cell clicks, the field dialog and the in-cell memo editor.
#include "grid/Velmora.h"
#include "grid/VelmoraCells.h"

#include "grid/VelmoraCtls.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/SysUtils.h"
#include "platform/dbcontrols/DBCtrls.h"

// Column entry ----------------------------------------------------------------------------------

bool TVelmora::IsEditable() const {
  return !IsDesigning() && !ReadOnly() && FDataLink->Active() && !FDataLink->ReadOnly();
}

void TVelmora::SetInplaceEditing(bool on) {
  if (TCustomGrid::Options().Contains(goEditing) == on) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TGridOptions options = TCustomGrid::Options();
  if (on) options += goEditing;
  else options -= goEditing;
  TCustomGrid::SetOptions(options);
}

void TVelmora::ColEnter() {
  if (FixedCols() >= Col()) {
    SetLeftCol(FixedCols());
    SetCol(FixedCols());
  }
  if (IsDesigning()) return;
  if (IsEditable()) {
    TField* field = SelectedField();
    SetInplaceEditing(CellKindOf(field).OpensTextEditor);
    if (field && field->FieldKind() == fkLookup) {
      SetEditorMode(true);
      keybd_event(VK_MENU, static_cast<BYTE>(MapVirtualKeyA(VK_MENU, 0)), 0, 0);
      keybd_event(VK_DOWN, static_cast<BYTE>(MapVirtualKeyA(VK_DOWN, 0)), 0, 0);
      keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    }
    if (FOnColEnter) FOnColEnter(this);
  } else if (ReadOnly() || FDataLink->ReadOnly()) {
    SetInplaceEditing(false);
    if (FOnColEnter) FOnColEnter(this);
  }
}

// Keyboard and cell clicks ----------------------------------------------------------------------

namespace {

// Ctrl+C and Ctrl+V count only with no Shift or Alt beside Ctrl. Alt is asked of the keyboard:
// the key data carry it only for system keys, not for Ctrl+Alt combinations.
bool IsClipboardKey(Word key, TShiftState shift) {
  if (key != 0x43 && key != 0x56) return false;
  if (GetKeyState(VK_MENU) < 0) return false;
  return shift * TShiftState{ssShift, ssAlt, ssCtrl} == TShiftState{ssCtrl};
}

}  // namespace

void TVelmora::KeyDown(Word& Key, TShiftState Shift) {
  if (FEnterAsTab && Key == VK_RETURN) Key = VK_TAB;
  TDBGrid::KeyDown(Key, Shift);
  if (!IsEditable()) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });

  if (IsClipboardKey(Key, Shift)) {
    PendingClipboardKey = Key;
    Key = 0;
  }
  if (Key == VK_SPACE || Key == VK_RETURN) CellKey(false);
  if (Key == VK_F2) CellKey(true);
  if (Key == VK_DOWN && !FAllowAutoAppend) {
    // After the base grid's own move or append: moving on from an appended record that nobody
    // changed drops it, so at the end this leaves the cursor on the last record.
    TDataSet* dataSet = FDataLink->DataSet();
    dataSet->Next();
    if (dataSet->Eof()) Key = 0;
    else dataSet->Prior();
  }
  if (FUseRowColors) {
    // The screen rows swap colours when the grid scrolls by a row: repaint all of it then.
    Integer edgeRow = 0;
    if (Key == VK_DOWN || Key == VK_NEXT) edgeRow = FAllowAutoAppend ? VisibleRowCount() : VisibleRowCount() - 1;
    else if (Key == VK_UP || Key == VK_PRIOR) edgeRow = 1;
    if (Row() == edgeRow) Invalidate();
  }
}

void TVelmora::CellKey(bool CaretAtEnd) {
  if (TField* field = SelectedField()) CellKindOf(field).Key(*this, field, CaretAtEnd);
}

void TVelmora::KeyUp(Word& Key, TShiftState Shift) {
  if (FEnterAsTab && Key == VK_RETURN) Key = VK_TAB;
  TDBGrid::KeyUp(Key, Shift);
}

void TVelmora::KeyPress(char& Key) {
  if (!EditorMode() && FEnterAsTab && Key == '\r') Key = '\t';
  TDBGrid::KeyPress(Key);
  if (!IsEditable() || PendingClipboardKey == 0) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TScopeExit clearPending([] { PendingClipboardKey = 0; });
  // The base grid has seen the control character already; nobody else should.
  Key = 0;
  if (PendingClipboardKey == 0x43) CopyCurrentField();
  else if (PendingClipboardKey == 0x56) PasteIntoCurrentField();
}

void TVelmora::CopyCurrentField() {
  if (TField* field = SelectedField()) Clipboard()->SetAsText(field->AsString());
}

void TVelmora::PasteIntoCurrentField() {
  TField* field = SelectedField();
  if (!field) return;
  TDataSet* dataSet = FDataLink->DataSet();
  if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) {
    MessageBeep(0);
    return;
  }
  if (!Clipboard()->HasText())
    throw EInvalidOperation("The clipboard holds no text to paste into field '" + field->DisplayName() + "'");
  const String text = Clipboard()->AsText();
  // A string field would cut the text silently; a paste that does not fit is refused instead.
  if (dynamic_cast<TStringField*>(field) && field->Size() > 0 && CharLength(text) > field->Size())
    throw EDatabaseError("The clipboard's text is " + IntToStr(CharLength(text)) +
                         " characters long; field '" + field->DisplayName() + "' holds at most " +
                         IntToStr(field->Size()));
  field->SetAsString(text);
}

void TVelmora::CellClick(TColumn* Column) {
  if (!IsEditable()) return;
  BeginUpdate();
  TScopeExit release([this] { EndUpdate(); });
  TField* field = Column ? Column->Field() : nullptr;
  if (FDisplayBoolean && FDataLink->Active() && field && field->DataType() == ftBoolean && CanEditModify()) {
    try {
      field->SetAsBoolean(!field->AsBoolean());
    } catch (const std::exception&) {
      // A value that cannot be read or written becomes no value at all.
      field->Clear();
    }
  }
  TDBGrid::CellClick(Column);
}

void TVelmora::DblClick() {
  if (IsDesigning()) return;
  if (IsEditable()) {
    BeginUpdate();
    TScopeExit release([this] { EndUpdate(); });
    if (FDataLink->Active()) CellKindOf(SelectedField()).DoubleClick(*this);
  }
  TDBGrid::DblClick();
}

// The dialog is made for this one showing and released after it; its result is not looked at.
void TVelmora::OpenFieldDialog() { ShowVelmoraCtlsForm(SelectedField(), DataSource()); }

void TVelmora::ShowMemoEditor(bool CaretAtEnd) {
  // Keys can reach a memo cell before its first paint as the focused cell made the editor.
  if (!FMemoEditor) PrepareMemoEditor(CellRect(Col(), Row()));
  Application->ProcessMessages();
  FMemoEditor->SetDataSource(DataSource());
  FMemoEditor->SetDataField(Columns()->Items(SelectedIndex())->FieldName());
  FMemoEditor->SetVisible(true);
  FMemoEditor->SetFocus();
  Application->ProcessMessages();
  HWND focus = GetFocus();
  if (CaretAtEnd) {
    TField* field = SelectedField();
    const auto length = static_cast<WPARAM>(field ? field->AsString().size() : 0);
    SendMessageA(focus, EM_SETSEL, length, static_cast<LPARAM>(length));
  } else {
    SendMessageA(focus, EM_SETSEL, 0, -1);
  }
  SendMessageA(focus, EM_SCROLLCARET, 0, 0);
}

// The in-cell memo editor ----------------------------------------------------------------------

void TVelmora::PrepareMemoEditor(const TRect& Rect) {
  if (!FMemoEditor) FMemoEditor = new TDBMemo(this);
  TDBMemo* editor = FMemoEditor;
  editor->SetVisible(false);
  editor->SetBorderStyle(bsNone);
  editor->SetControlStyle(editor->ControlStyle() + csOpaque);
  editor->SetParent(this);
  editor->SetDataSource(nullptr);
  editor->SetDataField("");
  editor->OnKeyDown = TKeyEvent(this, &TVelmora::MemoEditorKeyDown);
  editor->OnExit = TNotifyEvent(this, &TVelmora::MemoEditorExit);
  editor->SetTop(Rect.top);
  editor->SetLeft(Rect.left);
  editor->SetHeight(Rect.bottom - Rect.top);
  editor->SetWidth(Rect.right - Rect.left);
  editor->SetParentFont(true);
  editor->SetParentColor(false);
  editor->SetColor(FEditColor);
  if (FMemoViewType == WordWrapOn) {
    editor->SetScrollBars(ssNone);
    editor->SetWordWrap(true);
  } else {
    editor->SetWordWrap(false);
    editor->SetScrollBars(ssBoth);
  }
  SetFocus();
}

void TVelmora::HideMemoEditor() {
  FMemoEditor->SetVisible(false);
  FMemoEditor->SetDataSource(nullptr);
  FMemoEditor->SetDataField("");
}

void TVelmora::MemoEditorKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_ESCAPE || !FMemoEditor) return;
  HideMemoEditor();
  SetFocus();
}

void TVelmora::MemoEditorExit(TObject*) {
  if (!FMemoEditor || !FMemoEditor->Visible()) return;
  HideMemoEditor();
  SetFocus();
}
