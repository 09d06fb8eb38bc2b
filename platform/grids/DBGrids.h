#pragma once
// The data-aware grid: TCustomDBGrid and TDBGrid show the records of a data source, one row per
// buffered record, through columns (TColumn in TDBGridColumns); TDBGridInplaceEdit edits the
// current field's text and drops down pick lists and lookup values.

#include <memory>
#include <vector>

#include "platform/data/Db.h"
#include "platform/grids/Grids.h"

class TCustomDBGrid;
class TDBGridColumns;
class TColumn;

enum TDBGridOption {
  dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
  dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
using TDBGridOptions = TSet<TDBGridOption>;

enum TColumnValue { cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor, cvTitleCaption,
                    cvTitleAlignment, cvTitleFont, cvImeMode, cvImeName };
using TColumnValues = TSet<TColumnValue>;
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
enum TDBGridColumnsState { csDefault, csCustomized };

using TDrawColumnCellEvent =
    TEvent<void(TObject* Sender, const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State)>;
using TDrawDataCellEvent = TEvent<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDBGridClickEvent = TEvent<void(TColumn* Column)>;

// The title of a column: its caption (the field's DisplayLabel until set), font (the grid's
// TitleFont until set), colour (the grid's FixedColor until set) and alignment.
class TColumnTitle : public TPersistent {
 public:
  explicit TColumnTitle(TColumn* Column);
  ~TColumnTitle() override;
  String ClassName() const override { return "TColumnTitle"; }
  static void DeclareProperties(TPublished<TColumnTitle, TPersistent>& P);
  void Assign(TPersistent* Source) override;

  String Caption() const;
  void SetCaption(const String& value);
  TFont* Font() const;
  void SetFont(TFont* value) { Font()->Assign(value); }
  TColor Color() const;
  void SetColor(TColor value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  TColumn* Column() const { return FColumn; }
  void RestoreDefaults();
  // The grid's title font was changed: a font of its own is kept, a default one follows.
  void RefreshDefaultFont();

  bool IsCaptionStored() const;
  bool IsFontStored() const;
  bool IsColorStored() const;
  bool IsAlignmentStored() const;

 protected:
  TPersistent* GetOwner() override;

 private:
  void FontChanged(TObject*);

  TColumn* FColumn;
  String FCaption;
  std::unique_ptr<TFont> FFont;
  TColor FColor = clBtnFace;
  TAlignment FAlignment = taLeftJustify;
  bool FSyncingFont = false;
};

// One column of a data grid. Every attribute not assigned follows its default (the field's,
// the grid's) until it is; RestoreDefaults drops the assignments.
class TColumn : public TCollectionItem {
 public:
  explicit TColumn(TCollection* Collection);
  ~TColumn() override;
  String ClassName() const override { return "TColumn"; }
  static void DeclareProperties(TPublished<TColumn, TCollectionItem>& P);
  void Assign(TPersistent* Source) override;
  String DisplayName() const override;

  TCustomDBGrid* Grid() const;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& value);
  // The field of the grid's dataset named FieldName, or null.
  TField* Field() const;
  void SetField(TField* value);

  Integer Width() const;
  virtual void SetWidth(Integer value);
  Integer DefaultWidth() const;
  TFont* Font() const;
  void SetFont(TFont* value) { Font()->Assign(value); }
  TColor Color() const;
  void SetColor(TColor value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TColumnTitle* Title() const { return FTitle.get(); }
  void SetTitle(TColumnTitle* value) { FTitle->Assign(value); }
  TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TColumnButtonStyle value);
  TStrings* PickList() const { return FPickList.get(); }
  void SetPickList(TStrings* value) { FPickList->Assign(value); }
  Integer DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(Integer value) { FDropDownRows = value; }
  bool Showing() const { return FVisible; }

  TColumnValues AssignedValues() const { return FAssignedValues; }
  void RestoreDefaults();
  // Drops only the font and colour given to the column; it follows the grid's again.
  void RestoreDefaultFontAndColor();
  // The grid's font changed: a default font follows it.
  void RefreshDefaultFont();

  bool IsWidthStored() const { return FAssignedValues.Contains(cvWidth); }
  bool IsFontStored() const { return FAssignedValues.Contains(cvFont); }
  bool IsColorStored() const { return FAssignedValues.Contains(cvColor); }
  bool IsAlignmentStored() const { return FAssignedValues.Contains(cvAlignment); }
  bool IsReadOnlyStored() const { return FAssignedValues.Contains(cvReadOnly); }

 protected:
  friend class TColumnTitle;
  friend class TCustomDBGrid;
  friend class TDBGridColumns;
  void FontChanged(TObject*);
  void Changed(bool AllItems) { TCollectionItem::Changed(AllItems); }
  // An attribute the user may assign: its own value once assigned, else what the column's source
  // (its field or its grid) says, else the fallback while there is no source.
  template <class T, class TSource, class TRead>
  T AssignedOr(TColumnValue which, const T& own, TSource* (TColumn::*source)() const, TRead read,
               const T& fallback) const {
    if (FAssignedValues.Contains(which)) return own;
    TSource* from = (this->*source)();
    return from ? (from->*read)() : fallback;
  }

  // First: the title reads them while it is built.
  TColumnValues FAssignedValues;  // the attributes given a value of their own, the title's included
  bool FSyncingFont = false;      // on while FFont copies the grid's font, so that the copy does not count as assigned
  String FFieldName;              // matched case-insensitively among the dataset's fields; empty: no field
  // A cache, not owned (the dataset's field): found for FFieldName, trusted only while FFieldGeneration is the grid's.
  mutable TField* FField = nullptr;
  mutable Integer FFieldGeneration = -1;  // the grid's field generation FField was found in; -1: not looked up yet
  Integer FWidth = 64;  // pixels; counts once assigned, else the field's DisplayWidth and the title set the width
  std::unique_ptr<TFont> FFont;           // a copy of the grid's font until one is assigned
  TColor FColor = clWindow;               // the cells' background once assigned, else the grid's Color
  TAlignment FAlignment = taLeftJustify;  // counts once assigned, else the field's
  bool FReadOnly = false;                 // counts once assigned, else the field's ReadOnly
  bool FVisible = true;                   // a hidden column keeps its place in Columns but is 0 wide and no tab stop
  std::unique_ptr<TColumnTitle> FTitle;   // caption, font, colour and alignment of the title cell
  TColumnButtonStyle FButtonStyle = cbsAuto;  // cbsAuto: a list arrow when there is a pick list or a lookup field
  std::unique_ptr<TStringList> FPickList;  // what the editor's list offers; empty: a lookup field's values, or no list
  Integer FDropDownRows = 7;               // how many items the editor's list shows at once (at least 1); more scroll
};

// The columns a grid makes itself from the dataset's visible fields (the default state); they
// give way to persistent columns as soon as there are any.
class TPassthroughColumn : public TColumn {
 public:
  using TColumn::TColumn;
  String ClassName() const override { return "TPassthroughColumn"; }
  // Moving a default column moves its field among the dataset's fields.
  void SetIndex(Integer value) override;
};

class TDBGridColumns : public TCollection {
 public:
  TDBGridColumns(TCustomDBGrid* Grid, TItemFactory ItemFactory);
  String ClassName() const override { return "TDBGridColumns"; }

  TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
  TColumn* Items(Integer Index) const { return static_cast<TColumn*>(TCollection::Items(Index)); }
  TColumn* operator[](Integer Index) const { return Items(Index); }
  TCustomDBGrid* Grid() const { return FGrid; }
  TDBGridColumnsState State() const;
  // Default: the grid rebuilds its columns from the fields; customized: the default columns
  // become persistent ones.
  void SetState(TDBGridColumnsState value);
  void RestoreDefaults();
  // Persistent columns, one per field of the dataset.
  void RebuildColumns();

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TCustomDBGrid* FGrid;
};

// The selected records of a grid with dgMultiSelect, as bookmarks in the dataset's order.
class TBookmarkList {
 public:
  explicit TBookmarkList(TCustomDBGrid* Grid) : FGrid(Grid) {}
  Integer Count() const { return static_cast<Integer>(FList.size()); }
  const TBookmark& Items(Integer Index) const { return FList.at(static_cast<size_t>(Index)); }
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool value);
  void Clear();
  // Deletes the selected records from the dataset.
  void Delete();
  bool Find(const TBookmark& Item, Integer& Index) const;
  Integer IndexOf(const TBookmark& Item) const;
  // Drops the bookmarks whose records are gone; true when any was dropped.
  bool Refresh();

 private:
  TDataSet* DataSet() const;
  TCustomDBGrid* FGrid;
  std::vector<TBookmark> FList;
};

// The grid's link: its BufferCount follows the rows the grid shows.
class TGridDataLink : public TDataLink {
 public:
  explicit TGridDataLink(TCustomDBGrid* Grid) : FGrid(Grid) {}
  String ClassName() const override { return "TGridDataLink"; }
  // The editor's text differs from the field's.
  bool Modified() const { return FModified; }
  void Modified(bool value) { FModified = value; }
  // Drops the editor's changes, or cancels the record when there are none.
  void Reset();

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer Distance) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void EditingChanged() override;
  void UpdateData() override;
  void CheckBrowseMode() override;
  void FocusControl(TField** Field) override;

 private:
  TCustomDBGrid* FGrid;
  bool FModified = false;
};

class TDBGridPickList;

// The editor of a data grid: the field's text, and a drop-down list for pick lists and lookup
// fields (Alt+Down or its button), whose choice sets the field.
class TDBGridInplaceEdit : public TInplaceEdit {
 public:
  explicit TDBGridInplaceEdit(TComponent* AOwner);
  ~TDBGridInplaceEdit() override;
  String ClassName() const override { return "TDBGridInplaceEdit"; }

  bool ListVisible() const;
  TDBGridPickList* PickList() const { return FPickList; }
  void DropDown();
  void CloseUp(bool Accept);
  // The button drawn at the right: a list arrow, an ellipsis, or none.
  TColumnButtonStyle EditStyle() const;
  TRect ButtonRect() const;
  void UpdateContents() override;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMKillFocus(TMessage& Message) override;
  void WMSysKeyDown(TMessage& Message) override;
  TCustomDBGrid* DBGrid() const;

  TDBGridPickList* FPickList = nullptr;  // owned as a component
};

// The drop-down list of the data grid's editor.
class TDBGridPickList : public TCustomListBox {
 public:
  explicit TDBGridPickList(TComponent* AOwner);
  String ClassName() const override { return "TDBGridPickList"; }
  TDBGridInplaceEdit* Editor() const { return FEditor; }
  void SetEditor(TDBGridInplaceEdit* value) { FEditor = value; }

 protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  TDBGridInplaceEdit* FEditor = nullptr;  // not owned; the editor that owns this list; null: a click chooses nothing
};

class TCustomDBGrid : public TCustomGrid {
  friend class TGridDataLink;
  friend class TDBGridColumns;
  friend class TColumn;
  friend class TColumnTitle;
  friend class TPassthroughColumn;
  friend class TDBGridInplaceEdit;
  friend class TBookmarkList;

 public:
  explicit TCustomDBGrid(TComponent* AOwner);
  ~TCustomDBGrid() override;
  String ClassName() const override { return "TCustomDBGrid"; }

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* value);
  TGridDataLink* DataLink() const { return FDataLink.get(); }
  TDBGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDBGridColumns* value) { FColumns->Assign(value); }
  TDBGridOptions Options() const { return FOptions; }
  // Derives the base grid's options afresh from these.
  void SetOptions(TDBGridOptions value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  TFont* TitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* value) { FTitleFont->Assign(value); }
  TBookmarkList* SelectedRows() const { return FSelectedRows.get(); }
  // The current column's index in Columns, and its field.
  Integer SelectedIndex() const;
  void SetSelectedIndex(Integer value);
  TField* SelectedField() const;
  void SetSelectedField(TField* value);
  Integer FieldCount() const;
  TField* Fields(Integer Index) const;
  Integer IndicatorOffset() const { return FIndicatorOffset; }
  Integer TitleRowOffset() const { return FTitleOffset; }

  // Counted; while it is held the grid ignores what its data link tells it and catches up at
  // the last EndUpdate.
  void BeginUpdate() { ++FUpdateLock; }
  void EndUpdate();
  Integer UpdateLock() const { return FUpdateLock; }
  // Column changes inside a layout lock lay the grid out once, at the last EndLayout.
  void BeginLayout() { ++FLayoutLock; }
  void EndLayout();
  Integer LayoutLock() const { return FLayoutLock; }

  void DefaultDrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State);
  void DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  // Writes text in a rectangle (which it fills) at the alignment, 2 pixels in.
  void WriteText(TCanvas* ACanvas, const TRect& ARect, const String& Text, TAlignment Alignment);
  bool ValidFieldIndex(Integer FieldIndex) const;
  // The edit-permission test of the current cell: the grid, the link, the column's ReadOnly and
  // the field's CanModify; puts the dataset into its edit state and answers whether it is
  // editing.
  bool CanEditModify() override;

  TDBGridClickEvent OnCellClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TDrawColumnCellEvent OnDrawColumnCell;
  TDrawDataCellEvent OnDrawDataCell;
  TNotifyEvent OnEditButtonClick;
  TDBGridClickEvent OnTitleClick;

  static constexpr Integer IndicatorWidth = 11;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  virtual void DrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State);
  virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  // Whether a data cell gets the highlight colours.
  virtual bool HighlightCell(Integer DataCol, Integer DataRow, TGridDrawState State);
  void DrawIndicator(const TRect& Rect, Integer DataRow);
  void DrawTitle(const TRect& Rect, TColumn* Column);
  void DrawFixedEdges(const TRect& Rect);

  // Layout: the columns from the fields (default state), the column count, the row heights
  // from the fonts, then SetColumnAttributes and the row count.
  virtual void LayoutChanged();
  virtual void SetColumnAttributes();
  void InternalLayout();
  void UpdateRowCount();
  void UpdateActive();
  Integer ScrollRecNo(TDataSet* DataSet);
  // The record count for the bar: the dataset's when it knows it; otherwise a count is asked
  // for when the queue is idle (after the paint) and the bar reckons from what it has seen.
  Integer ScrollRecordCount(TDataSet* DataSet);
  void WMTimer(TMessage& Message);
  Integer ThumbPosition(const TMessage& Message);
  void ForgetScrollRecNo() { FScrollBookmark.clear(); }
  // A dataset that is sequenced gets one scroll position per record; others get three: at the
  // start, in between, at the end.
  virtual void UpdateScrollBar();
  void UpdateScrollRange() override;
  Integer DataRowsThatFit() const;
  TCanvas* MeasureCanvas() const;

  // What the data link tells the grid.
  virtual void LinkActive(bool value);
  virtual void DataChanged();
  virtual void Scroll(Integer Distance);
  virtual void RecordChanged(TField* Field);
  virtual void EditingChanged();
  virtual void UpdateData();

  // Hooks and events.
  virtual void CellClick(TColumn* Column);
  virtual void ColEnter();
  virtual void ColExit();
  virtual void TitleClick(TColumn* Column);
  virtual void EditButtonClick();
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void TopLeftChanged() override;
  void DblClick() override;
  // Moves to another grid column: ColExit, the move, ColEnter.
  void MoveCol(Integer RawCol);
  // The next shown column in a direction (+1, -1) from RawCol, or the current one at an end.
  Integer NextShownCol(Integer RawCol, Integer Direction) const;

  // In-place editing.
  TInplaceEdit* CreateEditor() override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  Integer GetEditLimit() override;
  bool CanEditShow() override;
  bool CanEditAcceptKey(char Key) override;

  // Input.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WMSize(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;

  // Moves the dataset by Distance records, keeping the multiple selection as Shift asks.
  void MoveRecord(Integer Distance, bool Select);
  bool CanAppend() const;
  void TitleFontChanged(TObject*);
  Integer RawToDataColumn(Integer ACol) const { return ACol - FIndicatorOffset; }
  Integer DataToRawColumn(Integer ACol) const { return ACol + FIndicatorOffset; }
  bool AcquireLayoutLock();

  std::unique_ptr<TGridDataLink> FDataLink;      // freed first in the destructor, so no news reaches a half-freed grid
  std::unique_ptr<TDBGridColumns> FColumns;      // data column i is grid column i + FIndicatorOffset
  std::unique_ptr<TFont> FTitleFont;             // the titles' font, for columns whose title has no font of its own
  std::unique_ptr<TBookmarkList> FSelectedRows;  // the records picked under dgMultiSelect
  // The grid's own options; they hide the base grid's FOptions, which SetOptions derives from them.
  TDBGridOptions FOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                          dgConfirmDelete, dgCancelOnExit};
  Integer FIndicatorOffset = 1;  // grid columns before the first data column: 1 with dgIndicator, else 0
  Integer FTitleOffset = 1;      // grid rows before the first record's row: 1 with dgTitles, else 0
  bool FReadOnly = false;        // refuses edits through the grid, whatever the dataset allows
  Integer FUpdateLock = 0;       // BeginUpdate depth; above 0 the link's news of records waits (FSyncPending)
  // BeginLayout depth, a layout's own included; above 0 layouts wait and the editor stays hidden.
  Integer FLayoutLock = 0;
  bool FLayoutPending = false;  // a layout was asked for under the layout lock; the last EndLayout does it
  bool FSyncPending = false;    // the link had news under the update lock; the last EndUpdate catches up
  bool FInColExit = false;      // OnColExit is running: a column move it makes does not fire it again
  // Set while the grid lays itself out or clears its default columns: changes meanwhile start no layout or row recount.
  bool FInLayout = false;
  bool FColumnMovedInDrag = false;  // this press dragged a column elsewhere, so its release is no title click
  bool FPressRefused = false;       // this press failed (a save refused as it moved), so its release is no cell click
  bool FSelecting = false;     // Shift+arrows extend the multiple selection
  String FEditText;  // the current cell's text, from the field or typed; goes into the field when the link is modified
  Integer FFieldGeneration = 0;  // columns look their field up again when it changes
  mutable std::unique_ptr<TBitmap> FMeasureBitmap;  // made on first need, to measure text before the window exists
  // The record number the scroll bar shows and the record it belongs to: asked of the dataset
  // once per record, forgotten when the dataset's records change.
  Integer FScrollRecNo = 0;
  TBookmark FScrollBookmark;    // the record FScrollRecNo belongs to; empty: ask again
  Integer FThumbTrackPos = -1;  // the dragged thumb's full position, for SB_THUMBPOSITION
  Integer FScrollRecordCount = 0;  // the record count the bar showed last, 0 for none yet
};

// How an input method editor treats the control; kept and stored, no input method is used here.
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
                imChinese, imSHanguel, imHanguel };

// The data grid with its properties published.
class TDBGrid : public TCustomDBGrid {
 public:
  explicit TDBGrid(TComponent* AOwner) : TCustomDBGrid(AOwner) {}
  String ClassName() const override { return "TDBGrid"; }
  static void DeclareProperties(TPublished<TDBGrid, TCustomDBGrid>& P);

 private:
  // Published straight from the fields: kept and stored for form descriptions.
  TCursor FDragCursor = crDrag;  // the cursor over the grid while something is dragged onto it
  TImeMode FImeMode = imDontCare;
  String FImeName;
};
