#pragma once
// The grid base: TCustomGrid (cells in columns and rows, fixed rows and columns, scrolling,
// selection, keyboard and mouse, sizing and moving of columns and rows) and TInplaceEdit, the
// single-line editor shown over the current cell.

#include <memory>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/grids/GridAxis.h"

#include "platform/controls/StdCtrls.h"

// The option bits are fixed by their positions.
enum TGridOption {
  goFixedVertLine,      // 0
  goFixedHorzLine,      // 1
  goVertLine,           // 2
  goHorzLine,           // 3
  goRangeSelect,        // 4
  goDrawFocusSelected,  // 5
  goRowSizing,          // 6
  goColSizing,          // 7
  goRowMoving,          // 8
  goColMoving,          // 9
  goEditing,            // 10
  goTabs,               // 11
  goRowSelect,          // 12
  goAlwaysShowEditor,   // 13
  goThumbTracking       // 14
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

struct TGridCoord {
  Integer X = 0;
  Integer Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

// Columns Left..Right and rows Top..Bottom, inclusive.
struct TGridRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
  bool Contains(Integer col, Integer row) const {
    return col >= Left && col <= Right && row >= Top && row <= Bottom;
  }
};

using TMovedEvent = TEvent<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;

class TCustomGrid;

// The editor over the current cell: one line of text with a caret and a selection. The grid
// decides what it shows (GetEditText), what it may change (CanEditModify) and where the text
// goes (SetEditText); the keys that move between cells go to the grid.
class TInplaceEdit : public TCustomControl {
 public:
  explicit TInplaceEdit(TComponent* AOwner);
  String ClassName() const override { return "TInplaceEdit"; }

  TCustomGrid* Grid() const { return FGrid; }
  void SetGrid(TCustomGrid* value) { FGrid = value; }
  void SetText(const String& value) override;
  Integer SelStart() const { return FSelStart; }
  Integer SelLength() const { return FSelLength; }
  void SetSel(Integer start, Integer end);
  void SelectAll() { SetSel(0, -1); }
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer value) { FMaxLength = value; }

  // Places the editor over a cell (client coordinates of the grid) and shows it.
  void Move(const TRect& Loc);
  // Takes the text of the grid's current cell.
  virtual void UpdateContents();
  void Deselect() { SetSel(FSelStart + FSelLength, FSelStart + FSelLength); }

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // Sends the key to the grid: Up, Down, Tab, Enter, Esc and the keys of the grid's own.
  void SendToGrid(Word& Key, TShiftState Shift);
  // Replaces the selection with `text`, when the grid allows changes.
  void ReplaceSelection(const String& text);
  // The selection's end that the caret is at, which Shift and the arrows move.
  Integer CaretPos() const { return FCaretAtStart ? FSelStart : FSelStart + FSelLength; }
  virtual void Change();

  TCustomGrid* FGrid = nullptr;  // not owned; the grid, which owns this editor and so outlives it
  Integer FSelStart = 0;         // in bytes of Text, on a character's start; the caret sits at the selection's end
  Integer FSelLength = 0;        // in bytes; 0: no selection, only the caret
  bool FCaretAtStart = false;  // the caret is at the selection's start (it was made leftwards), not its end
  Integer FMaxLength = 0;        // most bytes the text may hold, from the grid's GetEditLimit; 0: no limit
  TTypedCharLimit FCharLimit;  // keeps MaxLength from cutting a typed character in two
  Integer FScrollX = 0;        // pixels of text scrolled off the left so that the caret stays in view
  bool FModified = false;      // changed by the user since taken from the cell; leaving the cell then writes it back
};

class TCustomGrid : public TCustomControl {
  friend class TInplaceEdit;

 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;
  String ClassName() const override { return "TCustomGrid"; }

  // Size of the grid.
  Integer ColCount() const { return FColAxis.Count(); }
  void SetColCount(Integer value);
  Integer RowCount() const { return FRowAxis.Count(); }
  void SetRowCount(Integer value);
  Integer FixedCols() const { return FFixedCols; }
  void SetFixedCols(Integer value);
  Integer FixedRows() const { return FFixedRows; }
  void SetFixedRows(Integer value);
  Integer ColWidths(Integer index) const { return FColAxis.Size(index); }
  void SetColWidths(Integer index, Integer value);
  Integer RowHeights(Integer index) const { return FRowAxis.Size(index); }
  void SetRowHeights(Integer index, Integer value);
  // Whether Tab stops at a column (every column until set).
  bool TabStops(Integer index) const;
  void SetTabStops(Integer index, bool value);
  Integer DefaultColWidth() const { return FColAxis.DefaultSize(); }
  void SetDefaultColWidth(Integer value);
  Integer DefaultRowHeight() const { return FRowAxis.DefaultSize(); }
  // Drops every row's own height, calls RowHeightsChanged and repaints.
  void SetDefaultRowHeight(Integer value);
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool value);

  // The current cell and the selection.
  Integer Col() const { return FCurrent.X; }
  void SetCol(Integer value);
  Integer Row() const { return FCurrent.Y; }
  void SetRow(Integer value);
  TGridRect Selection() const;
  void SetSelection(TGridRect value);
  // The first scrollable row and column shown.
  Integer TopRow() const { return FTopLeft.Y; }
  void SetTopRow(Integer value);
  Integer LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(Integer value);
  // Scrollable columns and rows shown in full (at least one while any is shown at all).
  Integer VisibleColCount() const;
  Integer VisibleRowCount() const;
  // The width and height that the columns and rows cover in the client area.
  Integer GridWidth() const;
  Integer GridHeight() const;

  // The cell's rectangle in client coordinates (its grid lines excluded); empty for a cell
  // that is scrolled out of view.
  TRect CellRect(Integer ACol, Integer ARow) const;
  // The cell under a client point; -1 in both when the point lies in no cell.
  TGridCoord MouseCoord(Integer X, Integer Y) const;

  // The in-place editor.
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool value);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  void ShowEditor();
  void HideEditor();

  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TNotifyEvent OnTopLeftChanged;

 protected:
  // Whether Paint has just filled this cell with this colour (default drawing, before DrawCell),
  // so that DrawCell can put its text over that fill instead of filling the cell again.
  bool CellFilledWith(const TRect& rect, TColor color) const {
    return FCellFill.Done && FCellFill.Color == color && FCellFill.Rect == rect;
  }
  // Painting: the grid lines, then DrawCell for every cell in the update region, the fixed
  // cells first. The canvas is prepared as DefaultDrawing asks before each call.
  void Paint() override;
  virtual void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {}
  // Whether the grid is its form's active control (the focused state of the current cell).
  bool IsActiveControl() const;

  // Hooks of the moves and sizes.
  virtual bool SelectCell(Integer ACol, Integer ARow) { return true; }
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(Integer FromIndex, Integer ToIndex);
  virtual void RowMoved(Integer FromIndex, Integer ToIndex);
  virtual void TopLeftChanged();
  virtual void SizeChanged(Integer OldColCount, Integer OldRowCount) {}
  virtual bool BeginColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
  virtual bool CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
  virtual bool EndColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
  // Moves the current cell (and, unless extending, the selection anchor with it); Show scrolls
  // it into view.
  void MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
  // Scrolls so that the current cell is in view.
  void ClampInView(const TGridCoord& Coord);
  void MoveTopLeft(Integer ALeft, Integer ATop);
  void InvalidateCell(Integer ACol, Integer ARow);
  void InvalidateRow(Integer ARow);
  void InvalidateGrid() { Invalidate(); }
  virtual void UpdateScrollRange();
  // Moves a column or a row to another index (its own size goes with it).
  void MoveColumn(Integer FromIndex, Integer ToIndex);
  void MoveRow(Integer FromIndex, Integer ToIndex);
  // Where the scrollable columns and rows may start at most (the last page).
  Integer MaxLeftCol() const;
  Integer MaxTopRow() const;
  // The line widths the two directions use (0 while their lines are off).
  Integer VertLineWidth() const;
  Integer HorzLineWidth() const;
  // Client x of a column's left edge (for columns in view), and the fixed part's width.
  Integer ColumnX(Integer ACol) const;
  Integer RowY(Integer ARow) const;
  Integer FixedWidth() const;
  Integer FixedHeight() const;

  // In-place editing.
  virtual TInplaceEdit* CreateEditor();
  virtual String GetEditText(Integer ACol, Integer ARow) { return String(); }
  virtual void SetEditText(Integer ACol, Integer ARow, const String& Value) {}
  virtual Integer GetEditLimit() { return 0; }
  virtual bool CanEditAcceptKey(char Key) { return true; }
  virtual bool CanEditModify() { return FOptions.Contains(goEditing); }
  virtual bool CanEditShow();
  virtual bool CanGridAcceptKey(Word Key, TShiftState Shift) { return true; }
  void InvalidateEditor();
  void UpdateEdit();
  void UpdateText();

  // Input.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // Where a press at a point would size a column or a row: the index, or -1.
  Integer ColumnSizingAt(int X, int Y) const;
  Integer RowSizingAt(int X, int Y) const;

  // Windows messages.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WMSize(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void WMCaptureChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  // A scroll bar message as a new left column or top row.
  Integer ScrollTarget(int code, int pos, bool vertical) const;

  TGridAxis FColAxis;           // the columns: their count and widths in pixels, grid lines not included
  TGridAxis FRowAxis;           // the rows: their count and heights in pixels, grid lines not included
  std::vector<bool> FTabStops;  // empty while every column is a tab stop
  Integer FFixedCols = 1;       // columns at the left that never scroll; always fewer than ColCount
  Integer FFixedRows = 1;       // rows at the top that never scroll; always fewer than RowCount
  Integer FGridLineWidth = 1;   // pixels; drawn only in the directions whose line options are on
  TColor FFixedColor = clBtnFace;  // the fixed cells' background
  // Which lines are drawn and what the user may do; a data grid derives them from its own options.
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle FScrollBars = ssBoth;     // a bar shows only while needed; a change recreates the window
  TBorderStyle FBorderStyle = bsSingle;  // bsSingle: sunken with Ctl3D, else a flat line; a change recreates the window
  bool FDefaultDrawing = true;  // the grid paints cell backgrounds and the focus rectangle; off: DrawCell paints all
  // The fill Paint gave the cell whose DrawCell runs now; Done only during that call.
  struct TCellFill {
    TRect Rect;
    TColor Color = clNone;
    bool Done = false;
  };
  TCellFill FCellFill;
  TGridCoord FCurrent{1, 1};    // the current cell: X its column, Y its row
  TGridCoord FAnchor{1, 1};     // the selection's other corner; the current cell itself without goRangeSelect
  TGridCoord FTopLeft{1, 1};    // the first scrollable column and row in view, never fixed ones
  bool FEditorMode = false;     // the editor is on: it covers the current cell while that cell is in view
  TInplaceEdit* FInplaceEdit = nullptr;  // owned by the grid as a component
  Integer FInplaceCol = -1;  // column of the cell whose text the editor holds; -1: none or stale, to be taken afresh
  Integer FInplaceRow = -1;  // the row of that cell; -1 once the editor is hidden
  // What the held left button is doing; gsNormal once it is up or another window took the mouse.
  TGridState FGridState = gsNormal;
  Integer FSizingIndex = -1;  // the column or row being sized, while FGridState says so
  Integer FSizingStart = 0;  // where the sized column or row starts, client coordinates
  Integer FSizingPos = 0;    // where the border being dragged is now
  Integer FMoveIndex = -1;   // the column or row being dragged to a new place, while FGridState says so
  TPoint FMoveStart{0, 0};  // a title press becomes a column move once the mouse travels
  // Set while the scroll bars are being set: showing or hiding one resizes the window, which sets them again.
  bool FUpdatingScrollBars = false;
};
