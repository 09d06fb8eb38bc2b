#pragma once
// The unit Velmora: TVelmora, a data grid that paints its data cells itself (row colours,
// highlight colours, pictures, memo texts, check boxes), sizes its columns, locks leading
// columns and carries a popup menu of its own.

#include <memory>

#include "platform/controls/Controls.h"
#include "platform/data/Db.h"
#include "platform/graphics/Graphics.h"
#include "platform/grids/DBGrids.h"

class TPopupMenu;
class TMenuItem;
class TDBMemo;

enum TExportDelimiter : Byte { Pipe, Comma, Quote };
enum TFlatCheckBoxType : Byte { Normal, Bold };
enum TMemoViewType : Byte { WordWrapOn, ScrollBarsOn };

using TCellAttribute = TEvent<void(TObject* Sender, TField* Field, TCanvas* Canvas, TGridDrawState State)>;

class TVelmora;

// The shared copy of one grid's BackgroundPicture. It knows whose picture it holds, so a grid
// with a picture of its own makes it anew instead of showing another grid's.
class TBackgroundBitmap : public TBitmap {
 public:
  explicit TBackgroundBitmap(const TVelmora* Source) : FSource(Source) {}
  String ClassName() const override { return "TBackgroundBitmap"; }
  const TVelmora* Source() const { return FSource; }

 private:
  const TVelmora* FSource;  // only compared, never followed: every grid's end drops the copy
};

// Shared by every grid of the program.
extern Integer CheckBoxWidth;
extern Integer CheckBoxHeight;
extern Word PendingClipboardKey;
extern std::unique_ptr<TBackgroundBitmap> BackgroundBitmap;

Integer Max(Integer A, Integer B);

// Where a picture of PictureWidth x PictureHeight lands in a cell: scaled, aspect kept, until it
// touches two opposite edges, and centred. Halves round to the even neighbour.
TRect PictureFitRect(const TRect& Cell, Integer PictureWidth, Integer PictureHeight);
Integer RoundHalfToEven(double value);

// The report builder's two entry points. The report layer sits above the grid, so a program
// fills these in through its InstallPrintEntries(); while they are empty the print entries
// raise an error that says so.
using TPreviewGridReport = void (*)(TVelmora* Grid, const String& Caption);
using TPreviewDataSetReport = void (*)(TDataSet* DataSet, const String& Caption);
extern TPreviewGridReport PreviewGridReportEntry;
extern TPreviewDataSetReport PreviewDataSetReportEntry;

// The mark drawn over a data cell once its content is painted (while the mark is switched on).
enum class TFocusMark { None, FocusRect, YellowFrame };
TFocusMark FocusMarkFor(bool AlwaysShowSelection, TGridDrawState State);

class TVelmora : public TDBGrid {
 public:
  explicit TVelmora(TComponent* AOwner);
  ~TVelmora() override;
  String ClassName() const override { return "TVelmora"; }
  static void DeclareProperties(TPublished<TVelmora, TDBGrid>& P);

  // Column widths fitted to the client width, capped by the parent (the grid needs one).
  Integer GetOptimalWidth();
  // Writes the records as delimited text; the default file when FileName is empty.
  virtual void ExportGrid(const String& FileName);

  Integer TitleOffset() const;
  bool AcquireFocus();
  Integer GetDefaultRowHeight() const { return TCustomGrid::DefaultRowHeight(); }
  void SetDefaultRowHeight(Integer value);
  void MeasureCheckBoxSize();
  void UpdateTitleHeight();
  void ApplyLockedCols();

  // Published properties.
  TScrollStyle GetScrollBars() const { return TCustomGrid::ScrollBars(); }
  void SetScrollBars(TScrollStyle value) { TCustomGrid::SetScrollBars(value); }
  TColor EditColor() const { return FEditColor; }
  void SetEditColor(TColor value) { FEditColor = value; }
  bool RowSizingAllowed() const { return FRowSizingAllowed; }
  void SetRowSizingAllowed(bool value);
  bool DisplayImages() const { return FDisplayImages; }
  void SetDisplayImages(bool value);
  bool DisplayMemo() const { return FDisplayMemo; }
  void SetDisplayMemo(bool value);
  bool DisplayBoolean() const { return FDisplayBoolean; }
  void SetDisplayBoolean(bool value);
  bool GridAutoSize() const { return FGridAutoSize; }
  void SetGridAutoSize(bool value);
  bool GridAutoWidth() const { return FGridAutoWidth; }
  void SetGridAutoWidth(bool value);
  bool FullSizeMemo() const { return FFullSizeMemo; }
  void SetFullSizeMemo(bool value);
  bool Cells3D() const { return FCells3D; }
  void SetCells3D(bool value);
  bool CellHints() const { return FCellHints; }
  void SetCellHints(bool value);
  TColor RowColor1() const { return FRowColor1; }
  void SetRowColor1(TColor value);
  TColor RowColor2() const { return FRowColor2; }
  void SetRowColor2(TColor value);
  bool UseRowColors() const { return FUseRowColors; }
  void SetUseRowColors(bool value);
  bool MultiLineTitles() const { return FMultiLineTitles; }
  void SetMultiLineTitles(bool value);
  bool TitleCheck() const { return FTitleCheck; }
  void SetTitleCheck(bool value);
  TBitmap* BackgroundPicture() const { return FBackgroundPicture.get(); }
  void SetBackgroundPicture(TBitmap* value);
  bool UseBackgroundPicture() const { return FUseBackgroundPicture; }
  void SetUseBackgroundPicture(bool value);
  TExportDelimiter ExportDelimiter() const { return FExportDelimiter; }
  void SetExportDelimiter(TExportDelimiter value) { FExportDelimiter = value; }
  bool AllowAutoAppend() const { return FAllowAutoAppend; }
  void SetAllowAutoAppend(bool value);
  bool DrawFocusRect() const { return FDrawFocusRect; }
  void SetDrawFocusRect(bool value);
  bool EnterAsTab() const { return FEnterAsTab; }
  void SetEnterAsTab(bool value) { FEnterAsTab = value; }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor value);
  TColor ImageHighlightColor() const { return FImageHighlightColor; }
  void SetImageHighlightColor(TColor value);
  TColor HighlightFontColor() const { return FHighlightFontColor; }
  void SetHighlightFontColor(TColor value);
  const String& ReportCaption() const { return FReportCaption; }
  void SetReportCaption(const String& value) { FReportCaption = value; }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }
  TColor HotTrackColor() const { return FHotTrackColor; }
  void SetHotTrackColor(TColor value);
  Integer LockedCols() const { return FLockedCols; }
  void SetLockedCols(Integer value);
  TFont* LockedFont() const { return FLockedFont.get(); }
  void SetLockedFont(TFont* value);
  TColor LockedColor() const { return FLockedColor; }
  void SetLockedColor(TColor value);
  bool FlatCheckBox() const { return FFlatCheckBox; }
  void SetFlatCheckBox(bool value);
  TFlatCheckBoxType FlatCheckBoxType() const { return FFlatCheckBoxType; }
  void SetFlatCheckBoxType(TFlatCheckBoxType value);
  TMemoViewType MemoViewType() const { return FMemoViewType; }
  void SetMemoViewType(TMemoViewType value);
  bool ShowMemoEllipsis() const { return FShowMemoEllipsis; }
  void SetShowMemoEllipsis(bool value);

  TCellAttribute& OnApplyCellAttribute() { return FOnApplyCellAttribute; }
  void SetOnApplyCellAttribute(TCellAttribute value) { FOnApplyCellAttribute = std::move(value); }
  // The grid's own column-entered event (the data grid's member of that name stays unused).
  TNotifyEvent& OnColEnter() { return FOnColEnter; }
  void SetOnColEnter(TNotifyEvent value) { FOnColEnter = std::move(value); }
  TNotifyEvent& OnRightClick() { return FOnRightClick; }
  void SetOnRightClick(TNotifyEvent value) { FOnRightClick = std::move(value); }
  // The grid's own mouse events; they take the place of the control's members of those names.
  TMouseEvent& OnMouseDown() { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent value) { FOnMouseDown = std::move(value); }
  TMouseEvent& OnMouseUp() { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent value) { FOnMouseUp = std::move(value); }
  TMouseMoveEvent& OnMouseMove() { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent value) { FOnMouseMove = std::move(value); }
  // No published property; fired after the user changed a column's width.
  void SetOnColWidthsChanged(TNotifyEvent value) { FOnColWidthsChanged = std::move(value); }

  // The cell hint window, once made, and what it needs for a text.
  THintWindow* CellHintWindow() const { return FHintWindow; }
  void ShowCellHint(int X, int Y);
  TRect CalcCellHintRect(const String& Text, THintWindow* HintWindow);

  // The built-in menu (not the inherited PopupMenu) and the in-cell memo editor, once made.
  TPopupMenu* BuiltInMenu() const { return FBuiltInMenu; }
  TDBMemo* MemoEditor() const { return FMemoEditor; }

  void DoApplyCellAttribute(TField* Field, TCanvas* Canvas, TGridDrawState State);

  // The menu's handlers.
  void PopupMenuPopup(TObject* Sender);
  void AutoSizeClick(TObject* Sender);
  void AutoWidthClick(TObject* Sender);
  void DisplayBooleanClick(TObject* Sender);
  void DisplayImagesClick(TObject* Sender);
  void DisplayMemoClick(TObject* Sender);
  void ShowMemoEllipsisClick(TObject* Sender);
  void FullSizeMemoClick(TObject* Sender);
  void AllowRowSizingClick(TObject* Sender);
  void CellHintsClick(TObject* Sender);
  void MultiLineTitlesClick(TObject* Sender);
  void UseRowColorsClick(TObject* Sender);
  void PrintGridClick(TObject* Sender);
  void PrintDataSetClick(TObject* Sender);
  void ExportGridClick(TObject* Sender);
  void SelectAllClick(TObject* Sender);
  void UnSelectAllClick(TObject* Sender);
  void CustomizeClick(TObject* Sender);

  // The memo editor hides itself again through these.
  void MemoEditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void MemoEditorExit(TObject* Sender);

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Paint() override;
  TInplaceEdit* CreateEditor() override;
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  void LayoutChanged() override;
  void SetColumnAttributes() override;
  void RowHeightsChanged() override;
  void DrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State) override;
  virtual void ApplyCellAttribute(TField* Field, TCanvas* Canvas, TGridDrawState State);
  void ColEnter() override;
  void CMFontChanged(TMessage& Message) override;

  // Keyboard and cell clicks.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void CellClick(TColumn* Column) override;
  void DblClick() override;
  // Mouse, scrolling, size and hover.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void TitleClick(TColumn* Column) override;
  void ColWidthsChanged() override;
  void WMLButtonDown(TMessage& Message) override;
  void WMRButtonDown(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void UpdateScrollRange() override;
  void UpdateScrollBar() override;

  void UpdateBackgroundBitmap();
  void BackgroundPictureChanged(TObject* Sender);
  void WriteDelimitedFile(const String& FileName, char Delimiter);
  void PrintGrid();
  void PrintDataSet();
  // The title of a printed report.
  String PrintCaption() const;
  // Whether the user may change data through the grid (not designing, not read-only, linked).
  bool IsEditable() const;
  // Switches the base grid's in-place editing option inside the update lock.
  void SetInplaceEditing(bool on);

 private:
  // What a field's kind of cell (memo, picture, Boolean, text) means to the grid: grid/VelmoraCells.h.
  struct TCellKind;
  static const TCellKind& CellKindOf(TField* Field);

  void DrawCornerTriangle(Integer ACol, Integer ARow, const TRect& ARect);
  void DrawMultiLineTitle(Integer ACol, Integer ARow, const TRect& ARect);
  void DrawTextCell(const TRect& Rect, TField* Field);
  void DrawPictureCell(const TRect& Rect, TBlobField* Field, TGridDrawState State);
  void DrawMemoCell(const TRect& Rect, TMemoField* Field, TGridDrawState State);
  void DrawBooleanCell(const TRect& Rect, TBooleanField* Field);
  void DrawFocusMark(const TRect& Rect, TGridDrawState State);
  void PrepareMemoEditor(const TRect& Rect);
  void HideMemoEditor();
  // Binds the memo editor to the current memo field, shows and focuses it; the text selected,
  // or the caret after its end.
  void ShowMemoEditor(bool CaretAtEnd);
  // Space, Enter (CaretAtEnd false) and F2 (true) on the current cell.
  void CellKey(bool CaretAtEnd);
  void CopyCurrentField();
  void PasteIntoCurrentField();
  // The field viewer/editor dialog for the current field.
  void OpenFieldDialog();
  // Sends a thumb-tracking scroll message again as thumb positioning, so the grid follows the
  // thumb while it is dragged.
  void FollowThumb(const TMessage& Message);
  String CellHintText(Integer DataCol, Integer DataRow);
  void HideCellHint();
  void AlignedTextOut(const TRect& Rect, const String& Text, TAlignment Alignment);
  void CenteredTextOut(const TRect& Rect, const String& Text);
  // Toggles the option of the menu entry whose handler is Click, through the entry's writer.
  void ToggleEntry(void (TVelmora::*Click)(TObject*));
  TMenuItem* MenuEntry(Integer Position) const;
  void AddMenuEntries();

  Integer FDefaultRowHeight = 0;
  bool FRowSizingAllowed = false;
  TCellAttribute FOnApplyCellAttribute;
  TMouseEvent FOnMouseDown;
  TMouseEvent FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TNotifyEvent FOnColEnter;
  Integer FMinRowHeight = 0;
  bool FDisplayImages = false;
  bool FDisplayMemo = false;
  bool FDisplayBoolean = false;
  bool FGridAutoSize = false;
  bool FGridAutoWidth = false;
  TNotifyEvent FOnRightClick;
  bool FFullSizeMemo = false;
  bool FCells3D = false;
  bool FCellHints = false;
  THintWindow* FHintWindow = nullptr;  // owned as a component
  TColor FRowColor1 = 0;
  TColor FRowColor2 = 0;
  bool FUseRowColors = false;
  bool FMultiLineTitles = false;
  TPopupMenu* FBuiltInMenu = nullptr;  // owned as a component
  bool FTitleCheck = false;
  std::unique_ptr<TBitmap> FBackgroundPicture;
  bool FUseBackgroundPicture = false;
  TExportDelimiter FExportDelimiter = Pipe;
  bool FAllowAutoAppend = false;
  bool FDrawFocusRect = false;
  bool FEnterAsTab = false;
  TColor FHighlightColor = 0;
  TColor FImageHighlightColor = 0;
  TColor FHighlightFontColor = 0;
  String FReportCaption;
  bool FHotTrack = false;
  TColor FHotTrackColor = 0;
  TColor FSavedFontColor = 0;
  Integer FLockedCols = 0;
  std::unique_ptr<TFont> FLockedFont;
  TColor FLockedColor = 0;
  bool FFlatCheckBox = false;
  TFlatCheckBoxType FFlatCheckBoxType = Normal;
  Integer FLockedLook = 0;  // how many leading columns carry LockedFont and LockedColor now
  TMemoViewType FMemoViewType = WordWrapOn;
  bool FShowMemoEllipsis = false;
  TNotifyEvent FOnColWidthsChanged;
  TColor FEditColor = 0;
  TDBMemo* FMemoEditor = nullptr;  // owned as a component
  Integer FScrollBarUpdates = 0;     // depth of the grid's own scroll bar updates
};
