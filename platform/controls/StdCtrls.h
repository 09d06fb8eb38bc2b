#pragma once
// The standard controls: TLabel, TButton, TCheckBox, TEdit and TMemo (on TCustomEdit), TListBox
// and TComboBox, drawn by us in the classic look: 3-D bevels on button-face grey, navy
// selection, dotted focus rectangles.

#include <memory>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/TextLayout.h"

// Registers the value names of the standard controls' enumerations for form descriptions.
void RegisterStdTypes();

// TLabel ----------------------------------------------------------------------------------------

enum TTextLayoutStyle { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* AOwner);
  String ClassName() const override { return "TCustomLabel"; }

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayoutStyle Layout() const { return FLayout; }
  void SetLayout(TTextLayoutStyle value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  // The control its accelerator letter focuses.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  void SetText(const String& value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  UINT TextFormat() const;
  // Fits the bounds to the caption when AutoSize is on.
  void AdjustBounds();

  bool FAutoSize = true;  // bounds follow the caption (only the height when wrapping); applied after loading
  TAlignment FAlignment = taLeftJustify;  // across the bounds; AutoSize without wrap keeps the right edge or centre
  TTextLayoutStyle FLayout = tlTop;       // the caption's place up and down in a label taller than it
  bool FWordWrap = false;                 // breaks the caption at the label's width; off: one line
  bool FTransparent = false;              // no background fill, so the parent shows through
  bool FShowAccelChar = true;             // & marks the accelerator letter; off: shown as it is and no accelerator
  // Not owned; cleared by its free notification. Null: the accelerator does nothing.
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
  String ClassName() const override { return "TLabel"; }
  static void DeclareProperties(TPublished<TLabel, TControl>& P);
};

// Buttons ---------------------------------------------------------------------------------------

class TButton : public TCustomControl {
 public:
  explicit TButton(TComponent* AOwner);
  String ClassName() const override { return "TButton"; }
  static void DeclareProperties(TPublished<TButton, TControl>& P);

  // Enter presses a Default button wherever the focus is (unless on another button); Esc a
  // Cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  // Given to the form as its ModalResult by a click.
  Integer ModalResult() const { return FModalResult; }
  void SetModalResult(Integer value) { FModalResult = value; }
  void Click() override;
  bool Pressed() const { return FPressed; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void SetPressed(bool value);

  bool FDefault = false;        // Enter presses it unless another button has the focus; drawn with a black outline
  bool FCancel = false;         // Esc presses it
  Integer FModalResult = 0;     // mrNone (0): a click leaves the form's ModalResult alone
  bool FPressed = false;        // drawn pushed in: the mouse is held over it or Space is held
  bool FMouseTracking = false;  // left button went down here and is not up yet; pressed only while over the button
  bool FSpaceDown = false;      // Space went down while focused: its release clicks; losing the focus cancels
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TLeftRight { taLeftSide, taRightSide };

class TCheckBox : public TCustomControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  String ClassName() const override { return "TCheckBox"; }
  static void DeclareProperties(TPublished<TCheckBox, TControl>& P);

  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  // A change of state fires OnClick (not while the form is being read).
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value) { FAllowGrayed = value; }
  // taRightJustify: the box left of the caption (the usual); taLeftJustify: right of it.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // The next state, as a click gives it.
  void Toggle();
  // The box's rectangle in client coordinates.
  TRect BoxRect() const;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;

  TCheckBoxState FState = cbUnchecked;  // cbGrayed only from code unless AllowGrayed
  bool FAllowGrayed = false;            // a click steps through cbGrayed too (unchecked, grayed, checked)
  // The caption's side: taLeftJustify puts the box at the right edge, any other at the left.
  TAlignment FAlignment = taRightJustify;
  bool FPressed = false;  // pressed look from press to release (mouse or Space); only then does a release toggle
};

// Edits -----------------------------------------------------------------------------------------

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The editing control behind TEdit and TMemo: the text, caret and selection of a TTextBuffer,
// laid out by a TTextLayout, with mouse and keyboard editing, the clipboard and the EM_*
// messages (EM_SETSEL 0, -1 selects all; n, n puts the caret after n characters).
class TCustomEdit : public TCustomControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;
  String ClassName() const override { return "TCustomEdit"; }

  void SetText(const String& value) override;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer value) { FMaxLength = value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }

  Integer SelStart() const { return FBuffer.SelStart(); }
  void SetSelStart(Integer value);
  Integer SelLength() const { return FBuffer.SelLength(); }
  void SetSelLength(Integer value);
  String SelText() const { return FBuffer.SelText(); }
  void SetSelText(const String& value);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Clear() { SetText({}); }
  // One level of undo, as desktop edits have: the text before the last edit (a run of typed
  // characters or of deletions counts as one edit); undoing again redoes it.
  bool CanUndo() const { return FCanUndo; }
  void Undo();
  void ClearUndo() { FCanUndo = false; }

  // The text engine, for views of the lines and for tests that look at the layout.
  const TTextBuffer& Buffer() const { return FBuffer; }
  const TTextLayout& TextLayout() const { return FLayout; }
  // Where the text area starts in client coordinates, and the first row and pixel column shown.
  TRect TextRect() const;
  Integer TopRow() const { return FTopRow; }
  int ScrollX() const { return FScrollX; }
  // Scrolls so the caret can be seen.
  void ScrollCaret();
  // The caret's rectangle in client coordinates.
  TRect CaretRect() const;

  TNotifyEvent OnChange;

 protected:
  virtual bool MultiLine() const { return false; }
  virtual bool WantReturns() const { return false; }
  virtual bool WantTabs() const { return false; }
  virtual bool WordWrapping() const { return false; }
  virtual void Change();
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Resize() override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CreateWnd() override;

  // Inserts typed or pasted text in place of the selection, within MaxLength.
  void InsertText(const String& text);
  enum class TEditKind { Other, Typing, Deleting };
  // Asked before each edit of the user's changes the text (a data-aware memo enters its edit
  // state here); false refuses the edit.
  virtual bool PrepareEdit() { return true; }
  // PrepareEdit, then BeginEdit; false when the edit was refused.
  bool StartEdit(TEditKind kind);
  // Keeps the text for Undo unless this edit continues the previous one of its kind.
  void BeginEdit(TEditKind kind);
  void EndEdit();
  void DeleteChar(bool forward);
  void UpdateMetrics();
  void UpdateScrollBars();
  void RowsChanged();
  Integer VisibleRows() const;
  Integer OffsetAtClient(int x, int y) const;
  void MoveVertical(Integer rows, bool extend);

  TTextBuffer FBuffer;       // the text, caret and selection (byte offsets); FText follows it on every change
  TTextLayout FLayout;       // FBuffer's rows on screen; rebuilt when the font or the wrap width changes
  TMeasureContext FMeasure;  // a memory DC holding the control's font, through which FLayout measures glyphs
  TBorderStyle FBorderStyle = bsSingle;  // bsSingle: a sunken client edge; a change recreates the window
  bool FReadOnly = false;      // refuses the user's edits (typing beeps); Text and SelText from code still apply
  Integer FMaxLength = 0;      // in bytes; holds typed and pasted text only, not Text or SelText; 0: no limit
  TTypedCharLimit FCharLimit;  // keeps MaxLength from cutting a typed character in two
  bool FHideSelection = true;  // the selection is drawn only while focused; off: always
  bool FAutoSelect = true;     // gaining the focus other than by a click selects all (single-line edits only)
  bool FModified = false;      // set by each of the user's edits and by Undo; setting Text leaves it as it was
  Integer FTopRow = 0;         // first visual row shown (wrapped rows count, not lines)
  int FScrollX = 0;            // pixels scrolled to the right; always 0 while wrapping
  int FDesiredX = -1;  // the column Up and Down keep to
  bool FSelecting = false;  // a left-button drag is extending the selection; also keeps a click's focus from AutoSelect
  // Pixels last given to FLayout (0: no wrap, -1: none yet), so a resize rewraps only on a change.
  int FWrapWidthApplied = -1;
  String FUndoText;                         // what Undo puts back; after an undo it holds the undone text, for redo
  Integer FUndoAnchor = 0, FUndoCaret = 0;  // the selection (byte offsets) that goes back with FUndoText
  bool FCanUndo = false;                    // FUndoText is valid; setting Text and ClearUndo drop it
  TEditKind FLastEdit = TEditKind::Other;   // a Typing or Deleting right after one of the same kind joins its undo step
  // Byte offset the last edit left the caret at (-1: none); a run continues only from there.
  Integer FCaretAfterEdit = -1;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner);
  String ClassName() const override { return "TEdit"; }
  static void DeclareProperties(TPublished<TEdit, TControl>& P);
};

class TMemoStrings;

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  String ClassName() const override { return "TCustomMemo"; }

  // The lines as TStrings; Text joins them with CR LF.
  TStrings* Lines() const;
  void SetLines(TStrings* value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value) { FAlignment = value; }
  // The caret's line and column.
  TPoint CaretPos() const;

 protected:
  bool MultiLine() const override { return true; }
  bool WantReturns() const override { return FWantReturns; }
  bool WantTabs() const override { return FWantTabs; }
  bool WordWrapping() const override { return FWordWrap; }
  void CreateParams(TCreateParams& Params) override;

  std::unique_ptr<TMemoStrings> FLines;   // owned; a TStrings view onto FBuffer, holding no lines of its own
  bool FWordWrap = true;                  // wraps at the text area's width, which also drops the horizontal scroll bar
  TScrollStyle FScrollBars = ssNone;      // the bars the window is created with; a change recreates it
  bool FWantReturns = true;               // Enter breaks the line; off: Enter goes to the form (its default button)
  bool FWantTabs = false;                 // Tab inserts a tab; off: Tab moves the focus
  TAlignment FAlignment = taLeftJustify;  // stored for the form file only; painting ignores it (always from the left)
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
  String ClassName() const override { return "TMemo"; }
  static void DeclareProperties(TPublished<TMemo, TControl>& P);
};

// Lists -----------------------------------------------------------------------------------------

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault,
                           odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1,
                           odReserved2, odComboBoxEdit };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TDrawItemEvent = TEvent<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;

class TCustomListBox : public TCustomControl {
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;
  String ClassName() const override { return "TCustomListBox"; }

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value) { FItems->Assign(value); }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer value);
  Integer ItemHeight() const;
  void SetItemHeight(Integer value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool Sorted() const;
  void SetSorted(bool value);
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer value);
  Integer Count() const { return FItems->Count(); }
  // The item at a client point, or -1.
  Integer ItemAtPos(TPoint pos, bool Existing) const;
  TRect ItemRect(Integer index) const;
  void Clear() { FItems->Clear(); }

  TDrawItemEvent OnDrawItem;

 protected:
  // The list box's published properties, declared on C in their stored order (see
  // TControlProperties for putting a class's own properties among them).
  template <class C>
  static void DeclareListBoxProperties(TControlProperties<C>& Std);

  void Paint() override;
  // Draws one item: prepares the canvas (font, brush, highlight), then OnDrawItem in the
  // owner-draw styles, or the text.
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  // The part of an item's rectangle that the drawing event gets and the focus mark surrounds.
  virtual TRect ItemContentRect(TRect Rect) const { return Rect; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Resize() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMChar(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void ItemsChanged(TObject* Sender);
  // Moves the selection as the user does: makes it visible and fires OnClick.
  void SelectByUser(Integer index);
  Integer VisibleItems() const;
  void UpdateScrollBar();

  std::unique_ptr<TStringList> FItems;  // owned; its OnChange keeps FItemIndex and FTopIndex in range
  Integer FItemIndex = -1;              // the selected item; -1: none
  Integer FItemHeight = 0;  // 0: from the font
  // The owner-draw styles hand drawing to OnDrawItem; both give all items one height.
  TListBoxStyle FStyle = lbStandard;
  TBorderStyle FBorderStyle = bsSingle;  // bsSingle: a sunken client edge; a change recreates the window
  Integer FTopIndex = 0;                 // first item shown; never scrolled past a full last page
  bool FTracking = false;  // left button is down in the list: dragging moves the selection; OnClick comes on release
};

template <class C>
void TCustomListBox::DeclareListBoxProperties(TControlProperties<C>& Std) {
  RegisterStdTypes();
  Std.Align();
  Std.Property("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle).Default(bsSingle);
  Std.Color(clWindow).DragMode().Enabled().Font();
  Std.Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
  Std.Property("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
  Std.ParentColor(false).ParentFont().ParentShowHint().PopupMenu().ShowHint();
  Std.Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
  Std.Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
  Std.TabOrder().TabStop(true).Visible();
  Std.OnClick().OnDblClick();
  Std.Property("OnDrawItem", &TCustomListBox::OnDrawItem);
  Std.OnEnter().OnExit().KeyEvents();
}

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
  String ClassName() const override { return "TListBox"; }
  static void DeclareProperties(TPublished<TListBox, TControl>& P);
};

class TComboListWindow;
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A drop-down list: the chosen item's text in a field, the list below it on F4, Alt+Down or a
// click. The list window takes the mouse while it is open; the keys stay with the box.
class TCustomComboBox : public TCustomControl {
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;
  String ClassName() const override { return "TCustomComboBox"; }

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value) { FItems->Assign(value); }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer value) { FDropDownCount = value; }
  Integer ItemHeight() const;
  void SetItemHeight(Integer value) { FItemHeight = value; }
  bool Sorted() const;
  void SetSorted(bool value);
  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  // The item under the highlight while the list is open.
  Integer ListIndex() const { return FListIndex; }
  TComboListWindow* ListWindow() const { return FList.get(); }
  // The rectangle of the drop-down button, client coordinates.
  TRect ButtonRect() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  friend class TComboListWindow;
  void Paint() override;
  // Draws item Index (-1: nothing chosen) into Rect of `canvas` (the box's or the list's);
  // owner-drawn boxes override it.
  virtual void DrawItem(TCanvas* canvas, Integer Index, TRect Rect, TOwnerDrawState State);
  virtual void Change();
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSysKeyDown(TMessage& Message) override;
  void WMChar(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void ItemsChanged(TObject* Sender);
  // Chooses an item as the user does: OnChange when it differs.
  void SelectByUser(Integer index);
  void CloseUp(bool accept);
  TRect FieldRect() const;

  std::unique_ptr<TStringList> FItems;  // owned; its OnChange drops an FItemIndex past the end
  // Owned; null until the first drop-down, then kept; its window is freed at each close.
  std::unique_ptr<TComboListWindow> FList;
  Integer FItemIndex = -1;  // the item shown in the field (FText follows it); -1: none, an empty field
  Integer FListIndex = -1;  // the highlighted item while the list is open, taken by Enter or a click; stale when closed
  TComboBoxStyle FStyle = csDropDown;  // stored only; nothing reads it: every style acts as a drop-down list
  Integer FDropDownCount = 8;          // most rows the open list shows; Page Up/Down move one less
  Integer FItemHeight = 0;             // pixels per list row; 0: the font's line height plus 2
};

class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
  String ClassName() const override { return "TComboBox"; }
  static void DeclareProperties(TPublished<TComboBox, TControl>& P);
};

// The drop-down part of a combo box: a window of its own above everything.
class TComboListWindow : public TCustomControl {
 public:
  explicit TComboListWindow(TCustomComboBox* combo);
  String ClassName() const override { return "TComboListWindow"; }
  void ShowBelow(const TRect& screenRect, Integer rows);
  // Hides the list by letting go of its window.
  void ReleaseHandle();
  Integer TopIndex() const { return FTopIndex; }
  void EnsureVisible(Integer index);
  Integer ItemAt(int y) const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  bool CanBeTopLevel() const override { return true; }
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  TCustomComboBox* FCombo;
  Integer FTopIndex = 0;
  Integer FRows = 0;
};
