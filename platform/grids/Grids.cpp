// TCustomGrid: geometry, painting, scrolling, selection, keyboard and mouse.

#include "platform/grids/Grids.h"

#include <algorithm>

#include "platform/core/ScopeGuard.h"

namespace {

// How near a grid line a press starts sizing, in pixels either side.
constexpr int kSizingMargin = 3;
// How far the mouse must travel with a title pressed before the column moves.
constexpr int kMoveThreshold = 4;
constexpr TColor kFixedLineColor = clBtnShadow;
constexpr TColor kLineColor = clSilver;

// Right and bottom edges are exclusive, so rectangles that merely touch do not intersect.
bool Intersects(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  // Neither axis holds sizes of its own yet, so the new grid of 5 by 5 works out its geometry by
  // plain arithmetic.
  FColAxis.SetDefaultSize(64);
  FColAxis.SetCount(5);
  FRowAxis.SetDefaultSize(24);
  FRowAxis.SetCount(5);
  FTabStop = true;
  FParentColor = false;
  SetColor(clWindow);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// Size -------------------------------------------------------------------------------------------

void TCustomGrid::SetColCount(Integer value) {
  // At least one column remains. Going from 5 columns to 2 with 3 fixed leaves 1 fixed, and the
  // current column and the anchor both land on column 1.
  value = std::max(value, 1);
  if (value == ColCount()) return;
  Integer oldCols = ColCount(), oldRows = RowCount();
  FColAxis.SetCount(value);
  // An empty FTabStops means that every column is a stop, so the list follows the count only once
  // SetTabStops has filled it. Added columns become stops.
  if (!FTabStops.empty()) FTabStops.resize(static_cast<size_t>(value), true);
  // Must come before the clamps: FFixedCols is their low bound, and std::clamp needs a low bound
  // no greater than the high one.
  if (FFixedCols >= value) FFixedCols = value - 1;
  FCurrent.X = std::clamp(FCurrent.X, FFixedCols, value - 1);
  FAnchor.X = std::clamp(FAnchor.X, FFixedCols, value - 1);
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  // Gets the old counts, while ColCount and RowCount already give the new ones and the current
  // cell is back in range.
  SizeChanged(oldCols, oldRows);
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::SetRowCount(Integer value) {
  value = std::max(value, 1);
  if (value == RowCount()) return;
  Integer oldCols = ColCount(), oldRows = RowCount();
  FRowAxis.SetCount(value);
  // The same order as for columns: the fixed rows first, then the cell, the anchor and the top row
  // that are clamped against them.
  if (FFixedRows >= value) FFixedRows = value - 1;
  FCurrent.Y = std::clamp(FCurrent.Y, FFixedRows, value - 1);
  FAnchor.Y = std::clamp(FAnchor.Y, FFixedRows, value - 1);
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  SizeChanged(oldCols, oldRows);
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::SetFixedCols(Integer value) {
  if (value < 0) throw EInvalidOperation("FixedCols cannot be negative (" + IntToStr(value) + ")");
  // One column must stay outside the fixed ones, because the current cell is kept there.
  // SetColCount lowers the fixed count without an error, whereas asking for too many here throws.
  if (value >= ColCount())
    throw EInvalidOperation("Fixed column count must be less than column count (" +
                            IntToStr(ColCount()) + ")");
  if (value == FFixedCols) return;
  FFixedCols = value;
  // Moves the cell only if the fixed area has grown over it: raising the fixed count from 1 to 3
  // takes current column 2 to 3 and leaves 4 alone.
  FCurrent.X = std::max(FCurrent.X, value);
  FAnchor.X = std::max(FAnchor.X, value);
  FTopLeft.X = std::clamp(FTopLeft.X, value, std::max(value, MaxLeftCol()));
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::SetFixedRows(Integer value) {
  if (value < 0) throw EInvalidOperation("FixedRows cannot be negative (" + IntToStr(value) + ")");
  if (value >= RowCount())
    throw EInvalidOperation("Fixed row count must be less than row count (" + IntToStr(RowCount()) + ")");
  if (value == FFixedRows) return;
  FFixedRows = value;
  FCurrent.Y = std::max(FCurrent.Y, value);
  FAnchor.Y = std::max(FAnchor.Y, value);
  FTopLeft.Y = std::clamp(FTopLeft.Y, value, std::max(value, MaxTopRow()));
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::SetColWidths(Integer index, Integer value) {
  if (index < 0 || index >= ColCount())
    throw EInvalidOperation("Column index out of range (" + IntToStr(index) + ")");
  // A width of 0 is accepted and makes the column vanish, since Paint skips cells without width.
  value = std::clamp(value, 0, os::kMaxWindowExtent);
  if (value == FColAxis.Size(index)) return;
  FColAxis.SetSize(index, value);
  ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(Integer index, Integer value) {
  if (index < 0 || index >= RowCount())
    throw EInvalidOperation("Row index out of range (" + IntToStr(index) + ")");
  value = std::clamp(value, 0, os::kMaxWindowExtent);
  if (value == FRowAxis.Size(index)) return;
  FRowAxis.SetSize(index, value);
  RowHeightsChanged();
}

bool TCustomGrid::TabStops(Integer index) const {
  if (index < 0 || index >= ColCount()) return false;
  // A column beyond the stored flags counts as a stop, so a grid whose list is still empty stops
  // at every column.
  return static_cast<size_t>(index) >= FTabStops.size() || FTabStops[static_cast<size_t>(index)];
}

void TCustomGrid::SetTabStops(Integer index, bool value) {
  if (index < 0 || index >= ColCount()) return;
  // The first write fills the list with true, so the other columns keep the answer TabStops gave
  // for them before.
  if (FTabStops.size() < static_cast<size_t>(ColCount())) FTabStops.resize(static_cast<size_t>(ColCount()), true);
  FTabStops[static_cast<size_t>(index)] = value;
}

void TCustomGrid::SetDefaultColWidth(Integer value) {
  // Runs even when the value equals the present default, because SetDefaultSize also drops the
  // widths given to single columns.
  FColAxis.SetDefaultSize(std::clamp(value, 0, os::kMaxWindowExtent));
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(Integer value) {
  FRowAxis.SetDefaultSize(std::clamp(value, 0, os::kMaxWindowExtent));
  RowHeightsChanged();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(Integer value) {
  value = std::max(value, 0);
  if (value == FGridLineWidth) return;
  FGridLineWidth = value;
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor value) {
  if (value == FFixedColor) return;
  FFixedColor = value;
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions value) {
  if (value == FOptions) return;
  FOptions = value;
  // HideEditor does not ask for goEditing, so text typed so far still reaches SetEditText although
  // the option is already off.
  if (!FOptions.Contains(goEditing) && FEditorMode) HideEditor();
  // Without range selection the anchor sits on the current cell, so a range selected earlier
  // shrinks to that cell.
  if (!FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  UpdateScrollRange();
  if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing) && IsActiveControl())
    ShowEditor();
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  // CreateParams turns the bars into window styles, so an existing window has to be created anew.
  // Before there is a handle, storing the value is enough.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
  if (value == FDefaultDrawing) return;
  FDefaultDrawing = value;
  Invalidate();
}

// Geometry ---------------------------------------------------------------------------------------

Integer TCustomGrid::VertLineWidth() const {
  // One of the two options is enough to reserve the space after every column, fixed or not, which
  // keeps titles and cells aligned. Paint leaves out the part of the line whose option is off.
  return FOptions.Contains(goVertLine) || FOptions.Contains(goFixedVertLine) ? FGridLineWidth : 0;
}

Integer TCustomGrid::HorzLineWidth() const {
  return FOptions.Contains(goHorzLine) || FOptions.Contains(goFixedHorzLine) ? FGridLineWidth : 0;
}

Integer TCustomGrid::FixedWidth() const {
  // Includes the line after each fixed column: two columns of 64 with a line of 1 give 130, the x
  // where the scrolled columns begin.
  return static_cast<Integer>(FColAxis.Offset(FFixedCols, VertLineWidth()));
}

Integer TCustomGrid::FixedHeight() const {
  return static_cast<Integer>(FRowAxis.Offset(FFixedRows, HorzLineWidth()));
}

Integer TCustomGrid::ColumnX(Integer ACol) const {
  Integer line = VertLineWidth();
  if (ACol < FFixedCols) return static_cast<Integer>(FColAxis.Offset(ACol, line));
  // With widths of 64, a line of 1, one fixed column and FTopLeft.X at 3, column 4 starts at 65 +
  // (260 - 195) = 130. A column scrolled off to the left gets an x below FixedWidth, so callers
  // have to rule that case out themselves.
  return FixedWidth() + static_cast<Integer>(FColAxis.Offset(ACol, line) - FColAxis.Offset(FTopLeft.X, line));
}

Integer TCustomGrid::RowY(Integer ARow) const {
  Integer line = HorzLineWidth();
  if (ARow < FFixedRows) return static_cast<Integer>(FRowAxis.Offset(ARow, line));
  return FixedHeight() + static_cast<Integer>(FRowAxis.Offset(ARow, line) - FRowAxis.Offset(FTopLeft.Y, line));
}

TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) const {
  TRect none{0, 0, 0, 0};
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return none;
  // A cell scrolled away would get coordinates under the fixed area, so it yields the empty
  // rectangle, as does one beyond the client area. A cell partly in view keeps its full size, and
  // the grid line is not part of the result.
  if (ACol >= FFixedCols && ACol < FTopLeft.X) return none;
  if (ARow >= FFixedRows && ARow < FTopLeft.Y) return none;
  Integer x = ColumnX(ACol), y = RowY(ARow);
  if (x >= ClientWidth() || y >= ClientHeight()) return none;
  return TRect{x, y, x + ColWidths(ACol), y + RowHeights(ARow)};
}

TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) const {
  TGridCoord none{-1, -1};
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return none;
  Integer vline = VertLineWidth(), hline = HorzLineWidth();
  Integer fixedWidth = FixedWidth(), fixedHeight = FixedHeight();
  // Past the fixed area this undoes ColumnX. With widths of 64, a line of 1, one fixed column and
  // FTopLeft.X at 3, X = 130 becomes 130 - 65 + 195 = 260, which is column 4. A point on a line
  // belongs to the cell before it.
  Integer col = X < fixedWidth
                    ? FColAxis.IndexAt(X, vline)
                    : FColAxis.IndexAt(X - fixedWidth + FColAxis.Offset(FTopLeft.X, vline), vline);
  Integer row = Y < fixedHeight
                    ? FRowAxis.IndexAt(Y, hline)
                    : FRowAxis.IndexAt(Y - fixedHeight + FRowAxis.Offset(FTopLeft.Y, hline), hline);
  // IndexAt gives the count past the last item. If either coordinate finds nothing, both become
  // -1, so a caller may test X alone.
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return none;
  return TGridCoord{col, row};
}

Integer TCustomGrid::VisibleColCount() const {
  Integer limit = ClientWidth();
  Integer count = 0;
  for (Integer c = FTopLeft.X; c < ColCount(); ++c) {
    // Only columns that fit in full count, and the line after the last one may be cut off. Fixed
    // columns are left out.
    if (ColumnX(c) + ColWidths(c) > limit) break;
    ++count;
  }
  // A column too wide for the view still counts as one, provided the fixed area leaves it some
  // room.
  if (count == 0 && ColCount() > FFixedCols && FixedWidth() < limit) count = 1;
  return count;
}

Integer TCustomGrid::VisibleRowCount() const {
  Integer limit = ClientHeight();
  Integer count = 0;
  for (Integer r = FTopLeft.Y; r < RowCount(); ++r) {
    if (RowY(r) + RowHeights(r) > limit) break;
    ++count;
  }
  if (count == 0 && RowCount() > FFixedRows && FixedHeight() < limit) count = 1;
  return count;
}

Integer TCustomGrid::GridWidth() const {
  Integer line = VertLineWidth();
  Integer end = FixedWidth() + static_cast<Integer>(FColAxis.Offset(ColCount(), line) -
                                                    FColAxis.Offset(FTopLeft.X, line));
  // The end of the last column's line as scrolled now, cut to the client width. Paint ends the
  // horizontal lines here and fills whatever lies to the right.
  return std::min(end, ClientWidth());
}

Integer TCustomGrid::GridHeight() const {
  Integer line = HorzLineWidth();
  Integer end = FixedHeight() + static_cast<Integer>(FRowAxis.Offset(RowCount(), line) -
                                                     FRowAxis.Offset(FTopLeft.Y, line));
  return std::min(end, ClientHeight());
}

namespace {

// The first index from which the items to the end fit in `space`: the start of the last page.
Integer LastPageStart(const TGridAxis& axis, Integer fixed, Integer line, Integer space) {
  if (axis.Count() <= fixed) return fixed;
  Int64 end = axis.Offset(axis.Count(), line) - line;  // the last line may be cut off
  // Ten items of 20 with a line of 1 end at 209. For a space of 63 the target is 146, which falls
  // in item 6 (starting at 126), so the page begins at item 7 (147) and items 7 to 9 take 62.
  Int64 target = end - std::max(space, 0);
  Integer index = axis.IndexAt(std::max<Int64>(target, 0), line);
  // The item found covers the target but starts before it, so it would not fit whole; the next one
  // does.
  if (index < axis.Count() && axis.Offset(index, line) < target) ++index;
  // When everything fits, the index falls at or below the fixed count and is raised to it. When
  // even the last item is larger than the space, the index reaches the count and is brought back
  // to the last item.
  return std::clamp(index, fixed, axis.Count() - 1);
}

}  // namespace

Integer TCustomGrid::MaxLeftCol() const {
  return LastPageStart(FColAxis, FFixedCols, VertLineWidth(), ClientWidth() - FixedWidth());
}

Integer TCustomGrid::MaxTopRow() const {
  return LastPageStart(FRowAxis, FFixedRows, HorzLineWidth(), ClientHeight() - FixedHeight());
}

// Current cell, selection and scrolling -----------------------------------------------------------

void TCustomGrid::SetCol(Integer value) {
  if (value == FCurrent.X) return;
  MoveColRow(value, FCurrent.Y, true, true);
}

void TCustomGrid::SetRow(Integer value) {
  if (value == FCurrent.Y) return;
  MoveColRow(FCurrent.X, value, true, true);
}

TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
              std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
  // Only the result is widened. FAnchor and FCurrent keep their columns, so the narrower range
  // returns when goRowSelect is turned off.
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = ColCount() - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(TGridRect value) {
  FAnchor = TGridCoord{value.Left, value.Top};
  FCurrent = TGridCoord{value.Right, value.Bottom};
  if (!FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  ClampInView(FCurrent);
  Invalidate();
}

void TCustomGrid::MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show) {
  // Targets out of range are pulled in before SelectCell is asked, so that method sees only
  // scrollable cells. A refusal leaves the cell, the anchor and the view as they were.
  ACol = std::clamp(ACol, FFixedCols, ColCount() - 1);
  ARow = std::clamp(ARow, FFixedRows, RowCount() - 1);
  if (!SelectCell(ACol, ARow)) return;
  bool moved = ACol != FCurrent.X || ARow != FCurrent.Y;
  // Has to run before ClampInView: scrolling there can reach UpdateEdit, which reloads the editor
  // for the new cell and would lose the typed text.
  if (moved && FEditorMode && FInplaceEdit) UpdateText();
  TGridRect oldSelection = Selection();
  FCurrent = TGridCoord{ACol, ARow};
  // With the anchor kept at column 1, row 1, a move to column 3, row 2 selects columns 1 to 3 of
  // rows 1 and 2.
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  if (Show) ClampInView(FCurrent);
  if (!(oldSelection == Selection()) || moved) Invalidate();
  if (moved) {
    // Marks the editor as holding no cell, so HideEditor does not store its text again and
    // InvalidateEditor loads the new cell.
    FInplaceCol = -1;
    if (FEditorMode && !FOptions.Contains(goAlwaysShowEditor)) HideEditor();
    else InvalidateEditor();
  }
}

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
  Integer left = FTopLeft.X, top = FTopLeft.Y;
  // Fixed columns do not scroll, so a coordinate among them leaves the left column alone. Rows are
  // treated the same way below.
  if (Coord.X >= FFixedCols) {
    if (Coord.X < left) left = Coord.X;
    else {
      Integer limit = ClientWidth();
      // ColumnX depends on the present FTopLeft, but that part cancels out in the difference. The
      // loop stops at the target column at the latest, so a column wider than the view shows from
      // its left edge.
      while (left < Coord.X && ColumnX(Coord.X) - ColumnX(left) + FixedWidth() + ColWidths(Coord.X) > limit)
        ++left;
    }
  }
  if (Coord.Y >= FFixedRows) {
    if (Coord.Y < top) top = Coord.Y;
    else {
      Integer line = HorzLineWidth();
      Int64 space = ClientHeight() - FixedHeight();
      // The smallest top row that still shows the whole target row.
      Int64 end = FRowAxis.Offset(Coord.Y, line) + RowHeights(Coord.Y);
      if (end - FRowAxis.Offset(top, line) > space) {
        // With rows of 24, a line of 1 and a space of 100, row 20 ends at 524. The target 424
        // falls in row 16 (starting at 400), so row 17 (425) becomes the top and row 20 just fits.
        Integer candidate = FRowAxis.IndexAt(std::max<Int64>(end - space, 0), line);
        if (candidate < RowCount() && FRowAxis.Offset(candidate, line) < end - space) ++candidate;
        // Does not go back above the present top, nor past the target row, so a row taller than
        // the space shows from its start.
        top = std::min(std::max(candidate, top), Coord.Y);
      }
    }
  }
  MoveTopLeft(left, top);
}

void TCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop) {
  // Lets even the last column or row come first in the view. Callers that want to stop at the last
  // full page limit the value by MaxLeftCol or MaxTopRow beforehand.
  ALeft = std::clamp(ALeft, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  ATop = std::clamp(ATop, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  // Without this return every call that changes nothing would repaint and fire OnTopLeftChanged.
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  FTopLeft = TGridCoord{ALeft, ATop};
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::SetTopRow(Integer value) { MoveTopLeft(FTopLeft.X, value); }
void TCustomGrid::SetLeftCol(Integer value) { MoveTopLeft(value, FTopLeft.Y); }

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(ACol, ARow);
  // A cell out of view has the empty rectangle and needs no repaint.
  if (r.right <= r.left) return;
  // CellRect leaves out the lines to the right and below, which have to be repainted with the
  // cell.
  r.right += VertLineWidth();
  r.bottom += HorzLineWidth();
  InvalidateRect(FHandle, &r, FALSE);
}

// The whole width of the row, whichever columns are scrolled into view.
void TCustomGrid::InvalidateRow(Integer ARow) {
  if (!HandleAllocated() || ARow < 0 || ARow >= RowCount()) return;
  if (ARow >= FFixedRows && ARow < FTopLeft.Y) return;
  Integer y = RowY(ARow);
  if (y >= ClientHeight()) return;
  TRect r{0, y, ClientWidth(), y + RowHeights(ARow) + HorzLineWidth()};
  InvalidateRect(FHandle, &r, FALSE);
}

void TCustomGrid::ColWidthsChanged() {
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(Integer FromIndex, Integer ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::MoveColumn(Integer FromIndex, Integer ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount()) return;
  // Typed text is stored while FInplaceCol still numbers the column it was typed in.
  if (FEditorMode) UpdateText();
  FColAxis.Move(FromIndex, ToIndex);
  // Keeps the current cell on the column it was on. With column 2 current, moving 1 to 3 makes it
  // 1, and moving 3 to 1 makes it 3.
  if (FCurrent.X == FromIndex) FCurrent.X = ToIndex;
  else if (FromIndex < FCurrent.X && ToIndex >= FCurrent.X) --FCurrent.X;
  else if (FromIndex > FCurrent.X && ToIndex <= FCurrent.X) ++FCurrent.X;
  FAnchor.X = FCurrent.X;
  // Called before the editor is refilled, so a handler that rearranges the data has done so when
  // InvalidateEditor loads the cell again.
  ColumnMoved(FromIndex, ToIndex);
  FInplaceCol = -1;
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::MoveRow(Integer FromIndex, Integer ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount()) return;
  FRowAxis.Move(FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  Invalidate();
}

bool TCustomGrid::BeginColumnDrag(Integer& Origin, Integer& Destination, const TPoint&) {
  // Origin and Destination are references, and MouseDown passes FMoveIndex itself as the origin,
  // so a change made here alters which column is moved.
  return Origin >= FFixedCols;
}

bool TCustomGrid::CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint&) {
  return Destination >= FFixedCols;
}

bool TCustomGrid::EndColumnDrag(Integer& Origin, Integer& Destination, const TPoint&) {
  return Destination >= FFixedCols;
}

// Scroll bars ------------------------------------------------------------------------------------

namespace {

// One position per scrollable column or row of an axis; the page is what one screen shows, the
// whole range when everything fits.
void SetAxisScrollInfo(HWND handle, int bar, Integer count, Integer fixed, Integer maxFirst, Integer first) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // Positions count from the first scrollable item. With 10 items, 1 fixed and the last page
  // starting at 7, the range is 0 to 8, the page is 3 and item 7 has position 6. ScrollTarget adds
  // the fixed count back.
  si.nMax = std::max(0, count - 1 - fixed);
  si.nPage = static_cast<UINT>(std::max(1, count - maxFirst));
  si.nPos = first - fixed;
  if (maxFirst <= fixed) si.nPage = static_cast<UINT>(si.nMax + 1);
  SetScrollInfo(handle, bar, &si, TRUE);
}

}  // namespace

void TCustomGrid::UpdateScrollRange() {
  // Changing a scroll bar can show or hide it, which resizes the client area and sends WM_SIZE,
  // and WMSize calls this method again. The flag breaks that circle, and the scope guard clears it
  // on every way out.
  if (!HandleAllocated() || FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  TScopeExit restore([&] { FUpdatingScrollBars = false; });
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    SetAxisScrollInfo(FHandle, SB_HORZ, ColCount(), FFixedCols, MaxLeftCol(), FTopLeft.X);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth)
    SetAxisScrollInfo(FHandle, SB_VERT, RowCount(), FFixedRows, MaxTopRow(), FTopLeft.Y);
}

Integer TCustomGrid::ScrollTarget(int code, int pos, bool vertical) const {
  Integer current = vertical ? FTopLeft.Y : FTopLeft.X;
  Integer fixed = vertical ? FFixedRows : FFixedCols;
  Integer page = std::max(1, vertical ? VisibleRowCount() : VisibleColCount());
  Integer last = vertical ? MaxTopRow() : MaxLeftCol();
  // The result may lie out of range, as SB_LINEUP on the first scrollable row gives fixed - 1. The
  // scroll handlers cut the upper end and MoveTopLeft the lower.
  switch (code) {
    case SB_LINEUP: return current - 1;
    case SB_LINEDOWN: return current + 1;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return fixed + pos;
    case SB_TOP: return fixed;
    case SB_BOTTOM: return last;
    // SB_ENDSCROLL lands here and leaves the view where it is.
    default: return current;
  }
}

void TCustomGrid::WMHScroll(TMessage& Message) {
  int code = Message.ScrollCode();
  // Without goThumbTracking the view waits for SB_THUMBPOSITION, which arrives when the thumb is
  // let go.
  if (code == SB_THUMBTRACK && !FOptions.Contains(goThumbTracking)) return;
  Integer target = std::min(ScrollTarget(code, Message.Pos(), false), std::max(FFixedCols, MaxLeftCol()));
  MoveTopLeft(target, FTopLeft.Y);
}

void TCustomGrid::WMVScroll(TMessage& Message) {
  int code = Message.ScrollCode();
  if (code == SB_THUMBTRACK && !FOptions.Contains(goThumbTracking)) return;
  Integer target = std::min(ScrollTarget(code, Message.Pos(), true), std::max(FFixedRows, MaxTopRow()));
  MoveTopLeft(FTopLeft.X, target);
}

void TCustomGrid::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  // A larger window needs fewer items to be scrolled off, so the view is drawn back until the last
  // page fills it again.
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  UpdateScrollRange();
  InvalidateEditor();
}

// Window -----------------------------------------------------------------------------------------

void TCustomGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollRange does nothing without a handle, so counts and sizes set before the window
  // existed reach the bars here.
  UpdateScrollRange();
}

void TCustomGrid::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS;
  // Without this flag dialog navigation takes Tab to go to the next control, and KeyDown does not
  // get it.
  if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
  if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
  if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing) && !FEditorMode) ShowEditor();
}

void TCustomGrid::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TCustomGrid::WMCaptureChanged(TMessage& Message) {
  // Releasing the mouse on a button release also lands here, before MouseUp: only a capture
  // taken by another window ends a drag.
  HWND taker = reinterpret_cast<HWND>(Message.LParam);
  if (taker && taker != FHandle && FGridState != gsNormal) {
    FGridState = gsNormal;
    Invalidate();
  }
  TCustomControl::WMCaptureChanged(Message);
}

void TCustomGrid::WMSetCursor(TMessage& Message) {
  if (FHandle && LOWORD(Message.LParam) == HTCLIENT && !IsDesigning()) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    TCursor cursor = crDefault;
    // During a drag the state alone decides, so the sizing cursor stays even when the pointer
    // leaves the title area.
    if (FGridState == gsColSizing || ColumnSizingAt(p.x, p.y) >= 0) cursor = crHSplit;
    else if (FGridState == gsRowSizing || RowSizingAt(p.x, p.y) >= 0) cursor = crVSplit;
    if (cursor != crDefault) {
      ::SetCursor(CursorHandle(cursor));
      // A nonzero result tells Windows that the cursor is set, so it does not put its own back.
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::WMSetCursor(Message);
}

void TCustomGrid::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  Canvas()->SetFont(Font());
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::CMColorChanged(TMessage& Message) {
  TCustomControl::CMColorChanged(Message);
  Invalidate();
}

bool TCustomGrid::IsActiveControl() const {
  TCustomForm* form = GetParentForm(this);
  // With a parent form the form's active control decides, not the keyboard focus. Focused is asked
  // only when there is no form.
  if (form) return form->ActiveControl() == this;
  return Focused();
}

// Painting ---------------------------------------------------------------------------------------

void TCustomGrid::Paint() {
  // Paints in layers: the empty area, the lines, the fixed cells, the scrolled cells, the focus
  // rectangle and last the sizing marker. Each may cover the ones before it, so the order matters.
  TCanvas* canvas = Canvas();
  TRect clip = canvas->ClipRect();
  Integer clientWidth = ClientWidth(), clientHeight = ClientHeight();
  Integer vline = VertLineWidth(), hline = HorzLineWidth();
  Integer fixedWidth = FixedWidth(), fixedHeight = FixedHeight();
  Integer gridWidth = GridWidth(), gridHeight = GridHeight();

  // The columns and rows in view: the fixed ones, then the scrolled ones from the top left.
  std::vector<Integer> cols, rows;
  for (Integer c = 0; c < FFixedCols && ColumnX(c) < clientWidth; ++c) cols.push_back(c);
  for (Integer c = FTopLeft.X; c < ColCount() && ColumnX(c) < clientWidth; ++c) cols.push_back(c);
  for (Integer r = 0; r < FFixedRows && RowY(r) < clientHeight; ++r) rows.push_back(r);
  for (Integer r = FTopLeft.Y; r < RowCount() && RowY(r) < clientHeight; ++r) rows.push_back(r);

  // The area no cell covers.
  canvas->Brush()->SetColor(Color());
  // This strip takes the full height and the one below stops at gridWidth, so the two do not
  // overlap.
  if (gridWidth < clientWidth) canvas->FillRect(TRect{gridWidth, 0, clientWidth, clientHeight});
  if (gridHeight < clientHeight) canvas->FillRect(TRect{0, gridHeight, gridWidth, clientHeight});

  // Grid lines: each column's line to its right, each row's line below it; the parts that
  // border fixed cells follow the fixed-line options and colour.
  auto fillLine = [&](const TRect& r, TColor color) {
    if (r.right <= r.left || r.bottom <= r.top || !Intersects(r, clip)) return;
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
  };
  if (vline > 0) {
    for (Integer c : cols) {
      Integer x = ColumnX(c) + ColWidths(c);
      bool fixedCol = c < FFixedCols;
      // The line of a scrolled column is split at fixedHeight: the part between the titles has the
      // fixed colour and its own option, the rest follows goVertLine. A fixed column's line runs
      // the whole height in the fixed colour.
      if (FOptions.Contains(goFixedVertLine))
        fillLine(TRect{x, 0, x + vline, fixedCol ? gridHeight : std::min(fixedHeight, gridHeight)},
                 kFixedLineColor);
      if (!fixedCol && FOptions.Contains(goVertLine))
        fillLine(TRect{x, fixedHeight, x + vline, gridHeight}, kLineColor);
    }
  }
  if (hline > 0) {
    for (Integer r : rows) {
      Integer y = RowY(r) + RowHeights(r);
      bool fixedRow = r < FFixedRows;
      if (FOptions.Contains(goFixedHorzLine))
        fillLine(TRect{0, y, fixedRow ? gridWidth : std::min(fixedWidth, gridWidth), y + hline},
                 kFixedLineColor);
      if (!fixedRow && FOptions.Contains(goHorzLine))
        fillLine(TRect{fixedWidth, y, gridWidth, y + hline}, kLineColor);
    }
  }

  TGridRect selection = Selection();
  bool active = IsActiveControl();
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass draws every cell in a fixed row or column, the second all the others.
    bool fixedPass = pass == 0;
    for (Integer r : rows) {
      for (Integer c : cols) {
        bool fixed = r < FFixedRows || c < FFixedCols;
        if (fixed != fixedPass) continue;
        TRect where = CellRect(c, r);
        if (where.right <= where.left || where.bottom <= where.top || !Intersects(where, clip)) continue;
        TGridDrawState state;
        if (fixed) {
          state += gdFixed;
        } else {
          if (selection.Contains(c, r)) state += gdSelected;
          if (active && c == FCurrent.X && r == FCurrent.Y) state += gdFocused;
        }
        if (FDefaultDrawing) {
          // Set again for each cell, because the highlight branch below changes the colour of the
          // canvas font and it would carry over to the next cell.
          canvas->SetFont(Font());
          if (fixed) {
            canvas->Brush()->SetColor(FFixedColor);
          } else if (state.Contains(gdSelected) &&
                     (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                      FOptions.Contains(goRowSelect))) {
            // The focused cell reaches this branch only with goDrawFocusSelected or goRowSelect.
            // Otherwise it keeps the normal colours and stands out within a selected range.
            canvas->Brush()->SetColor(clHighlight);
            canvas->Font()->SetColor(clHighlightText);
          } else {
            canvas->Brush()->SetColor(Color());
          }
          canvas->FillRect(where);
          // Records the rectangle and colour just filled, for as long as DrawCell runs. The guard
          // below clears Done even when DrawCell throws, so the record does not outlive its cell.
          FCellFill = TCellFill{where, canvas->Brush()->Color(), true};
        }
        TScopeExit drawn([this] { FCellFill.Done = false; });
        DrawCell(c, r, where, state);
      }
    }
  }

  // Left out while the editor covers the cell. If the current cell is scrolled out of view,
  // CellRect is empty and the size test below drops the rectangle, with goRowSelect too.
  if (FDefaultDrawing && active && !IsDesigning() && !(FEditorMode && FOptions.Contains(goEditing))) {
    TRect focus = FOptions.Contains(goRowSelect)
                      ? TRect{fixedWidth, CellRect(FCurrent.X, FCurrent.Y).top, gridWidth,
                              CellRect(FCurrent.X, FCurrent.Y).bottom}
                      : CellRect(FCurrent.X, FCurrent.Y);
    if (focus.right > focus.left && focus.bottom > focus.top) canvas->DrawFocusRect(focus);
  }

  // The border being dragged.
  if (FGridState == gsColSizing) {
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(TRect{FSizingPos, 0, FSizingPos + 1, gridHeight});
  } else if (FGridState == gsRowSizing) {
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(TRect{0, FSizingPos, gridWidth, FSizingPos + 1});
  }
}

// Keyboard ---------------------------------------------------------------------------------------

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A Key of 0 means that the key has been dealt with. The grid follows the same rule when
  // CanGridAcceptKey refuses one.
  if (Key == 0) return;
  if (!CanGridAcceptKey(Key, Shift)) {
    Key = 0;
    return;
  }
  bool ctrl = Shift.Contains(ssCtrl);
  bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  Integer col = FCurrent.X, row = FCurrent.Y;
  Integer page = std::max(1, VisibleRowCount());
  Integer lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  switch (Key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT:
      // The whole row is selected, so Left and Right scroll the view by a column and leave the
      // current cell alone.
      if (FOptions.Contains(goRowSelect)) {
        MoveTopLeft(FTopLeft.X - 1, FTopLeft.Y);
        return;
      }
      --col;
      break;
    case VK_RIGHT:
      if (FOptions.Contains(goRowSelect)) {
        // MoveTopLeft would go on to the last column, so the step is limited here to the last full
        // page. Going left needs no such limit, as MoveTopLeft clamps at the fixed columns.
        MoveTopLeft(std::min(FTopLeft.X + 1, MaxLeftCol()), FTopLeft.Y);
        return;
      }
      ++col;
      break;
    case VK_PRIOR:
      row -= page;
      // The view and the row move by the same page, so the cell keeps its place on the screen away
      // from the ends. MoveColRow then clamps the row and scrolls further only if it has to.
      MoveTopLeft(FTopLeft.X, FTopLeft.Y - page);
      break;
    case VK_NEXT:
      row += page;
      MoveTopLeft(FTopLeft.X, std::min(FTopLeft.Y + page, MaxTopRow()));
      break;
    case VK_HOME:
      if (ctrl) row = FFixedRows;
      else col = FFixedCols;
      break;
    case VK_END:
      if (ctrl) row = lastRow;
      else col = lastCol;
      break;
    case VK_TAB:
      if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt)) return;
      // Shift reverses the direction of Tab, so it must not extend the selection as well.
      extend = false;
      // The next column that is a tab stop, on to the next row past the last one.
      for (Integer step = 0; step < ColCount() * 2; ++step) {
        // With columns 1 to 4 scrollable, Tab in column 4 of row 2 goes to column 1 of row 3, and
        // on to column 2 if column 1 is no stop. The step limit ends the search when no column is
        // a stop.
        if (Shift.Contains(ssShift)) {
          if (col > FFixedCols) --col;
          else if (row > FFixedRows) {
            --row;
            col = lastCol;
          } else break;
        } else {
          if (col < lastCol) ++col;
          else if (row < lastRow) {
            ++row;
            col = FFixedCols;
          } else break;
        }
        if (TabStops(col)) break;
      }
      // The search ended at a corner of the grid or ran out of steps without finding a stop, so
      // the current cell stays.
      if (!TabStops(col)) return;
      break;
    case VK_F2:
      if (FOptions.Contains(goEditing)) SetEditorMode(true);
      return;
    default: return;
  }
  // MoveColRow clamps both values, so stepping above the first row or below the last needs no
  // check in the cases above.
  MoveColRow(col, row, !extend, true);
}

void TCustomGrid::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0 || !FOptions.Contains(goEditing)) return;
  if (Key == '\r') {
    // Enter switches the editor on and off. With goAlwaysShowEditor it does nothing, but it is
    // still consumed.
    if (!FOptions.Contains(goAlwaysShowEditor)) {
      if (FEditorMode) HideEditor();
      else ShowEditor();
    }
    Key = 0;
    return;
  }
  if (static_cast<unsigned char>(Key) < 32 || FEditorMode) return;
  if (!CanEditAcceptKey(Key)) return;
  ShowEditor();
  // The character that opened the editor is passed on to it, after UpdateEdit has loaded and
  // selected the cell's text. If the editor did not open, Key is left as it was.
  if (FEditorMode && FInplaceEdit && FInplaceEdit->HandleAllocated()) {
    FInplaceEdit->Perform(WM_CHAR, static_cast<uint8_t>(Key), 0);
    Key = 0;
  }
}

// Mouse ------------------------------------------------------------------------------------------

Integer TCustomGrid::ColumnSizingAt(int X, int Y) const {
  // Column borders can be gripped only within the fixed rows, so a grid without them offers no
  // sizing by mouse.
  if (!FOptions.Contains(goColSizing) || Y < 0 || Y >= FixedHeight()) return -1;
  Integer clientWidth = ClientWidth();
  Integer vline = VertLineWidth();
  auto near = [&](Integer c) {
    // With a column ending at 64 and a line of 1, X from 61 to 67 counts as near.
    Integer edge = ColumnX(c) + ColWidths(c);
    return X >= edge - kSizingMargin && X < edge + vline + kSizingMargin;
  };
  // The first match wins: where the borders of two narrow columns are both near, the left one is
  // sized. Fixed columns come last.
  for (Integer c = FTopLeft.X; c < ColCount() && ColumnX(c) < clientWidth; ++c)
    if (near(c)) return c;
  for (Integer c = 0; c < FFixedCols; ++c)
    if (near(c)) return c;
  return -1;
}

Integer TCustomGrid::RowSizingAt(int X, int Y) const {
  if (!FOptions.Contains(goRowSizing) || X < 0 || X >= FixedWidth()) return -1;
  Integer clientHeight = ClientHeight();
  Integer hline = HorzLineWidth();
  auto near = [&](Integer r) {
    Integer edge = RowY(r) + RowHeights(r);
    return Y >= edge - kSizingMargin && Y < edge + hline + kSizingMargin;
  };
  // Works as ColumnSizingAt does, with the upper of two near borders winning.
  for (Integer r = FTopLeft.Y; r < RowCount() && RowY(r) < clientHeight; ++r)
    if (near(r)) return r;
  for (Integer r = 0; r < FFixedRows; ++r)
    if (near(r)) return r;
  return -1;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // SetFocus, DblClick and the cell move can run handlers that destroy the grid, so the token is
  // tested after each of them before a member is used.
  auto alive = AliveToken();
  if (!IsDesigning() && !Focused() && CanFocus()) {
    SetFocus();
    if (!*alive) return;
  }
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    DblClick();
    if (!*alive) return;
  } else if (Button == mbLeft) {
    // Sizing is tried before the cell under the mouse, otherwise a press near a border would start
    // a column move or a selection.
    if (Integer c = ColumnSizingAt(X, Y); c >= 0) {
      FGridState = gsColSizing;
      FSizingIndex = c;
      // The left edge stays put during the drag, and the new width is the distance from it to the
      // point of release.
      FSizingStart = ColumnX(c);
      FSizingPos = X;
    } else if (Integer r = RowSizingAt(X, Y); r >= 0) {
      FGridState = gsRowSizing;
      FSizingIndex = r;
      FSizingStart = RowY(r);
      FSizingPos = Y;
    } else {
      TGridCoord cell = MouseCoord(X, Y);
      if (cell.X >= 0) {
        // A press on a title only prepares a move; MouseUp decides by the distance travelled
        // whether it takes place.
        if (cell.Y < FFixedRows && cell.X >= FFixedCols && FOptions.Contains(goColMoving)) {
          FMoveIndex = cell.X;
          FMoveStart = TPoint{X, Y};
          Integer destination = cell.X;
          if (BeginColumnDrag(FMoveIndex, destination, FMoveStart)) FGridState = gsColMoving;
        } else if (cell.X < FFixedCols && cell.Y >= FFixedRows && FOptions.Contains(goRowMoving)) {
          FMoveIndex = cell.Y;
          FMoveStart = TPoint{X, Y};
          FGridState = gsRowMoving;
        } else if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
          // Read before MoveColRow changes FCurrent. The first press on a cell makes it current,
          // and only a press on the cell that is already current opens the editor.
          bool sameCell = cell.X == FCurrent.X && cell.Y == FCurrent.Y;
          FGridState = gsSelecting;
          MoveColRow(cell.X, cell.Y, !(Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect)), true);
          if (!*alive) return;
          if (sameCell && FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect)) ShowEditor();
        }
      }
    }
    if (FGridState == gsColSizing || FGridState == gsRowSizing) Invalidate();
  }
  if (!*alive) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  switch (FGridState) {
    case gsSelecting:
      if (FOptions.Contains(goRangeSelect)) {
        TGridCoord cell = MouseCoord(X, Y);
        // The anchor stays at the pressed cell, so the range grows from there. Over a title or
        // outside the cells the test fails and the range stays as it was.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows) MoveColRow(cell.X, cell.Y, false, true);
      }
      break;
    case gsColSizing:
      // The marker stops at the column's own left edge, which matches the smallest width MouseUp
      // sets.
      FSizingPos = std::max(X, FSizingStart);
      Invalidate();
      break;
    case gsRowSizing:
      FSizingPos = std::max(Y, FSizingStart);
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  // Only the left button's release ends what its press began.
  const TGridState state = Button == mbLeft ? FGridState : gsNormal;
  // Cleared before the switch, so the drag is over even if a handler called there throws.
  if (Button == mbLeft) FGridState = gsNormal;
  switch (state) {
    case gsColSizing:
      // A column starting at 65 and released at 150 becomes 85 wide. A release left of its start
      // gives 1, so the column does not vanish.
      SetColWidths(FSizingIndex, std::max(1, X - FSizingStart));
      Invalidate();
      break;
    case gsRowSizing:
      SetRowHeights(FSizingIndex, std::max(1, Y - FSizingStart));
      Invalidate();
      break;
    case gsColMoving: {
      if (std::abs(X - FMoveStart.x) >= kMoveThreshold) {
        // Y is pulled up into the title rows, so a release below the client area still finds the
        // column above it.
        TGridCoord cell = MouseCoord(X, std::min(Y, FixedHeight() - 1));
        Integer destination = cell.X >= 0 ? cell.X : (X < FixedWidth() ? FFixedCols : ColCount() - 1);
        Integer origin = FMoveIndex;
        // Both calls take the two indexes by reference, so they can redirect the move as well as
        // refuse it. MoveColumn runs with the values they leave behind.
        if (CheckColumnDrag(origin, destination, TPoint{X, Y}) &&
            EndColumnDrag(origin, destination, TPoint{X, Y}))
          MoveColumn(origin, destination);
      }
      break;
    }
    case gsRowMoving: {
      if (std::abs(Y - FMoveStart.y) >= kMoveThreshold) {
        TGridCoord cell = MouseCoord(std::min(X, FixedWidth() - 1), Y);
        // A release over the fixed rows means the first scrollable row, and one below the last row
        // means the last.
        Integer destination = cell.Y >= FFixedRows ? cell.Y : (Y < FixedHeight() ? FFixedRows : RowCount() - 1);
        MoveRow(FMoveIndex, destination);
      }
      break;
    }
    default: break;
  }
  if (!*alive) return;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A delta of 120 is one step and scrolls three rows up. A finer one such as 60 divides to 0 and
  // is counted as a whole step in its direction.
  Integer steps = WheelDelta / WHEEL_DELTA;
  if (steps == 0) steps = WheelDelta > 0 ? 1 : -1;
  // The lower end is limited to the last full page here; MoveTopLeft sees to the upper end.
  MoveTopLeft(FTopLeft.X, std::min(FTopLeft.Y - steps * 3, MaxTopRow()));
  return true;
}

// In-place editing --------------------------------------------------------------------------------

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::CanEditShow() {
  if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect)) return false;
  if (!FEditorMode || IsDesigning() || !HandleAllocated()) return false;
  // The editor belongs to the active grid, yet it may hold the focus itself, in which case the
  // form's active control can be the editor and not the grid.
  return FOptions.Contains(goAlwaysShowEditor) || IsActiveControl() ||
         (FInplaceEdit && FInplaceEdit->Focused());
}

void TCustomGrid::SetEditorMode(bool value) {
  if (value) ShowEditor();
  else HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect)) return;
  // Set first, because UpdateEdit asks CanEditShow, which demands it. It is taken back below if
  // the editor did not become visible.
  FEditorMode = true;
  UpdateEdit();
  if (!FInplaceEdit || !FInplaceEdit->Visible()) FEditorMode = false;
}

void TCustomGrid::HideEditor() {
  // Read before the editor is hidden, since a hidden window does not keep the focus. The grid
  // takes it back below so that keys go on reaching it.
  bool hadFocus = FInplaceEdit && FInplaceEdit->Focused();
  if (FInplaceEdit && FInplaceEdit->Visible()) {
    // A column of -1 means that the text was stored already or belongs to no cell.
    if (FInplaceCol >= 0) UpdateText();
    FInplaceEdit->SetVisible(false);
  }
  FEditorMode = false;
  FInplaceCol = -1;
  FInplaceRow = -1;
  if (hadFocus && CanFocus()) SetFocus();
  Invalidate();
}

void TCustomGrid::UpdateText() {
  // Writes to the cell the editor was loaded for and not to FCurrent, which may have moved on.
  // Text that was not changed is not written.
  if (FInplaceEdit && FInplaceCol >= 0 && FInplaceRow >= 0 && FInplaceEdit->Modified())
    SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

void TCustomGrid::UpdateEdit() {
  if (!CanEditShow()) return;
  // Created on first use and then kept; HideEditor only makes it invisible.
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->SetGrid(this);
    FInplaceEdit->SetParent(this);
  }
  // The editor takes the focus only if the grid or the editor had it, so showing it does not pull
  // the focus away from another control.
  bool focused = Focused() || FInplaceEdit->Focused();
  // The text is loaded only when the cell has changed. For the same cell the editor is just placed
  // again, so what is being typed survives.
  if (FInplaceCol != FCurrent.X || FInplaceRow != FCurrent.Y) {
    FInplaceEdit->UpdateContents();
    FInplaceCol = FCurrent.X;
    FInplaceRow = FCurrent.Y;
    FInplaceEdit->SelectAll();
  }
  FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
  if (focused && !FInplaceEdit->Focused() && FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
}

void TCustomGrid::InvalidateEditor() {
  if (!FEditorMode || !FInplaceEdit) return;
  if (FInplaceCol == FCurrent.X && FInplaceRow == FCurrent.Y) {
    TRect r = CellRect(FCurrent.X, FCurrent.Y);
    // When the cell is scrolled out of view only the window is hidden. FEditorMode and the cell
    // numbers stay, so the text is kept and the editor can be placed again later.
    if (r.right > r.left) FInplaceEdit->Move(r);
    else FInplaceEdit->SetVisible(false);
    return;
  }
  // Makes UpdateEdit load the current cell afresh. If CanEditShow refuses, the -1 stays and keeps
  // UpdateText from writing old text to a cell.
  FInplaceCol = -1;
  UpdateEdit();
}
