// TCustomDBGrid: the data grid's link, layout, painting, keyboard and mouse.

#include "platform/grids/DBGrids.h"

#include <algorithm>
#include <utility>

#include "platform/core/ScopeGuard.h"
#include "platform/core/TypInfo.h"

// TGridDataLink ----------------------------------------------------------------------------------

void TGridDataLink::ActiveChanged() {
  // Opening or closing the dataset voids both the mark for unsaved editor text and the record
  // number kept for the scroll bar, so they go before LinkActive lays the grid out again.
  FModified = false;
  FGrid->ForgetScrollRecNo();
  FGrid->LinkActive(Active());
}

// While FUpdateLock is held only FSyncPending is set, and EndUpdate then runs a single DataChanged
// however many notices came in. The kept record number is dropped even under the lock, since the
// data may have been renumbered.
void TGridDataLink::DataSetChanged() {
  FModified = false;
  FGrid->ForgetScrollRecNo();
  if (FGrid->FUpdateLock > 0) {
    FGrid->FSyncPending = true;
    return;
  }
  FGrid->DataChanged();
}

// The kept record number is not dropped here: ScrollRecNo compares bookmarks and sees for itself
// that the record is another one.
void TGridDataLink::DataSetScrolled(Integer Distance) {
  if (FGrid->FUpdateLock > 0) {
    FGrid->FSyncPending = true;
    return;
  }
  FGrid->Scroll(Distance);
}

void TGridDataLink::LayoutChanged() { FGrid->LayoutChanged(); }

void TGridDataLink::RecordChanged(TField* Field) {
  if (FGrid->FUpdateLock > 0) {
    FGrid->FSyncPending = true;
    return;
  }
  // The mark is cleared after the grid has reloaded its editor, so a mark set during the reload
  // does not survive it.
  FGrid->RecordChanged(Field);
  FModified = false;
}

void TGridDataLink::EditingChanged() {
  FGrid->ForgetScrollRecNo();
  if (FGrid->FUpdateLock > 0) {
    FGrid->FSyncPending = true;
    return;
  }
  FGrid->EditingChanged();
}

void TGridDataLink::UpdateData() { FGrid->UpdateData(); }

// Text still sitting in the open editor is handed over here; with no editor open there is nothing
// to collect.
void TGridDataLink::CheckBrowseMode() {
  if (FGrid->EditorMode()) FGrid->UpdateText();
}

// The first column showing the field takes the request, and setting *Field to null tells the
// caller so. If no column shows the field, the pointer stays as it came.
void TGridDataLink::FocusControl(TField** Field) {
  if (!Field || !*Field) return;
  TDBGridColumns* columns = FGrid->Columns();
  for (Integer i = 0; i < columns->Count(); ++i) {
    if (columns->Items(i)->Field() == *Field) {
      FGrid->SetSelectedIndex(i);
      if (FGrid->CanFocus()) FGrid->SetFocus();
      *Field = nullptr;
      return;
    }
  }
}

// Undoing goes in two stages, which is what Escape relies on. Unsaved editor text is dropped first
// and the editor reloaded from the field; only with no such text is the whole record cancelled.
// The null field passed to RecordChanged stands for any field.
void TGridDataLink::Reset() {
  if (FModified) {
    FModified = false;
    FGrid->RecordChanged(nullptr);
  } else if (TDataSet* dataset = DataSet()) {
    dataset->Cancel();
  }
}

// TBookmarkList ----------------------------------------------------------------------------------

TDataSet* TBookmarkList::DataSet() const { return FGrid->DataLink()->DataSet(); }

// A binary search that needs FList sorted by CompareBookmarks. On a miss Index receives the place
// where Item belongs: with A, C, E in the list and D sought, C is too small (low = 2), E too large
// (high = 1), so Index is 2. Without a dataset the result is false with Index 0.
bool TBookmarkList::Find(const TBookmark& Item, Integer& Index) const {
  TDataSet* dataset = DataSet();
  Integer low = 0, high = Count() - 1;
  while (low <= high && dataset) {
    Integer mid = (low + high) / 2;
    Integer order = dataset->CompareBookmarks(FList[static_cast<size_t>(mid)], Item);
    if (order == 0) {
      Index = mid;
      return true;
    }
    if (order < 0) low = mid + 1;
    else high = mid - 1;
  }
  Index = low;
  return false;
}

// Find writes an insertion place even when it fails, so its Index may be used only when it
// returned true.
Integer TBookmarkList::IndexOf(const TBookmark& Item) const {
  Integer index = -1;
  return Find(Item, index) ? index : -1;
}

// The record asked about is the one the link's ActiveRecord points at. DrawCell moves ActiveRecord
// to the row being painted first, which lets this answer for rows other than the user's current
// one.
bool TBookmarkList::CurrentRowSelected() const {
  TDataSet* dataset = DataSet();
  if (!FGrid->DataLink()->Active() || !dataset) return false;
  TBookmark current = dataset->GetBookmark();
  Integer index = 0;
  return !current.empty() && Find(current, index);
}

// Inserting at the index Find gave keeps the list sorted, and returning when the state already
// matches keeps duplicates out. A record without a bookmark cannot be selected.
void TBookmarkList::SetCurrentRowSelected(bool value) {
  TDataSet* dataset = DataSet();
  if (!FGrid->DataLink()->Active() || !dataset) return;
  TBookmark current = dataset->GetBookmark();
  if (current.empty()) return;
  Integer index = 0;
  bool found = Find(current, index);
  if (found == value) return;
  if (value) FList.insert(FList.begin() + index, current);
  else FList.erase(FList.begin() + index);
  FGrid->InvalidateRow(FGrid->Row());
}

void TBookmarkList::Clear() {
  if (FList.empty()) return;
  FList.clear();
  FGrid->Invalidate();
}

// Each bookmark is erased only after its record is deleted, so if a deletion throws, the list
// still holds the records that remain. Walking from the back keeps the lower indexes valid as
// entries go.
void TBookmarkList::Delete() {
  TDataSet* dataset = DataSet();
  if (!dataset) return;
  TControlsDisabled suspended(dataset);
  for (Integer i = Count() - 1; i >= 0; --i) {
    dataset->GotoBookmark(FList[static_cast<size_t>(i)]);
    dataset->Delete();
    FList.erase(FList.begin() + i);
  }
}

// Returns true if bookmarks were dropped. remove_if keeps the order of those that stay, so the
// list remains sorted for Find.
bool TBookmarkList::Refresh() {
  TDataSet* dataset = DataSet();
  if (!dataset) return false;
  size_t before = FList.size();
  FList.erase(std::remove_if(FList.begin(), FList.end(),
                             [&](const TBookmark& b) { return !dataset->BookmarkValid(b); }),
              FList.end());
  if (FList.size() != before) FGrid->Invalidate();
  return FList.size() != before;
}

// TCustomDBGrid ----------------------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner),
      FDataLink(std::make_unique<TGridDataLink>(this)),
      FColumns(std::make_unique<TDBGridColumns>(this, TCollection::ItemsOf<TColumn>())),
      FTitleFont(std::make_unique<TFont>()),
      FSelectedRows(std::make_unique<TBookmarkList>(this)) {
  // The font is copied before OnChange is attached, so this first assignment does not call
  // TitleFontChanged on a grid still under construction.
  FTitleFont->Assign(Font());
  FTitleFont->OnChange = TNotifyEvent(this, &TCustomDBGrid::TitleFontChanged);
  // SetOptions returns at once when given the set already held. Starting from the empty set makes
  // sure the defaults get through to the base grid.
  FOptions = TDBGridOptions{};
  SetOptions(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                            dgConfirmDelete, dgCancelOnExit});
  // Indicator plus one data column, title plus one record row: the smallest grid the default
  // options allow.
  TCustomGrid::SetColCount(2);
  TCustomGrid::SetRowCount(2);
  FDefaultDrawing = true;
  LayoutChanged();
}

TCustomDBGrid::~TCustomDBGrid() {
  // Marking the destruction first makes LinkActive, DataChanged and InternalLayout return at once
  // if anything still calls them.
  Destroying();
  // The link goes first, so nothing it hears reaches a grid half taken apart.
  FDataLink.reset();
}

// The request to be told of the source's destruction moves from the old source to the new one;
// Notification depends on it to let go of a source that dies first.
void TCustomDBGrid::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
  // Called directly, whether or not the link reported a change, so that columns and selection of
  // the previous source do not linger when both sources are open.
  LinkActive(FDataLink->Active());
}

void TCustomDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGrid::Notification(AComponent, Operation);
  // The null test covers the time in the destructor after the link has been reset.
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TCustomDBGrid::SetOptions(TDBGridOptions value) {
  if (value == FOptions) return;
  // Only titles and indicator shift the fixed rows and columns, so only they call for a new
  // layout. The comparison must come before FOptions is overwritten.
  bool layout = value.Contains(dgTitles) != FOptions.Contains(dgTitles) ||
                value.Contains(dgIndicator) != FOptions.Contains(dgIndicator);
  bool multiSelectOff = FOptions.Contains(dgMultiSelect) && !value.Contains(dgMultiSelect);
  FOptions = value;
  // The base options are built anew from an empty set, so a flag missing from value is also
  // switched off in the base grid. One option here can stand for two there: dgColumnResize allows
  // both sizing and moving columns.
  TGridOptions base;
  if (value.Contains(dgColLines)) base += TGridOptions{goFixedVertLine, goVertLine};
  if (value.Contains(dgRowLines)) base += TGridOptions{goFixedHorzLine, goHorzLine};
  if (value.Contains(dgColumnResize)) base += TGridOptions{goColSizing, goColMoving};
  if (value.Contains(dgTabs)) base += goTabs;
  if (value.Contains(dgRowSelect)) base += goRowSelect;
  if (value.Contains(dgEditing)) base += goEditing;
  if (value.Contains(dgAlwaysShowEditor)) base += goAlwaysShowEditor;
  TCustomGrid::SetOptions(base);
  // Rows picked while multiple selection was on would otherwise stay in the list with no way left
  // to unpick them.
  if (multiSelectOff) FSelectedRows->Clear();
  if (layout) LayoutChanged();
  Invalidate();
}

void TCustomDBGrid::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  if (value && EditorMode()) HideEditor();
  Invalidate();
}

// Selected indexes count data columns only, while Col counts the indicator too: with the indicator
// shown, data column 2 is grid column 3.
Integer TCustomDBGrid::SelectedIndex() const { return RawToDataColumn(Col()); }

void TCustomDBGrid::SetSelectedIndex(Integer value) { MoveCol(DataToRawColumn(value)); }

TField* TCustomDBGrid::SelectedField() const { return Fields(SelectedIndex()); }

// A null field, or one that no column shows, leaves the selection where it is.
void TCustomDBGrid::SetSelectedField(TField* value) {
  if (!value) return;
  for (Integer i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Items(i)->Field() == value) {
      SetSelectedIndex(i);
      return;
    }
}

Integer TCustomDBGrid::FieldCount() const { return FColumns->Count(); }

// Out-of-range indexes give null instead of failing, so SelectedField and ValidFieldIndex need no
// range check of their own. A column without a field gives null too.
TField* TCustomDBGrid::Fields(Integer Index) const {
  return Index >= 0 && Index < FColumns->Count() ? FColumns->Items(Index)->Field() : nullptr;
}

bool TCustomDBGrid::ValidFieldIndex(Integer FieldIndex) const { return Fields(FieldIndex) != nullptr; }

// A call without a matching lock is ignored, so the count cannot drop below zero. Only the release
// of the outermost lock brings the grid up to date, and only if a notice was held back.
void TCustomDBGrid::EndUpdate() {
  if (FUpdateLock == 0) return;
  if (--FUpdateLock == 0 && FSyncPending) {
    FSyncPending = false;
    DataChanged();
  }
}

// The counterpart for layouts: LayoutChanged notes the request while the lock is held, and the
// last release carries it out once.
void TCustomDBGrid::EndLayout() {
  if (FLayoutLock == 0) return;
  if (--FLayoutLock == 0 && FLayoutPending) {
    FLayoutPending = false;
    LayoutChanged();
  }
}

// Refuses when any lock is held or a layout is running, which tells ColWidthsChanged that the new
// widths did not come from the user. A caller that gets true must call EndLayout.
bool TCustomDBGrid::AcquireLayoutLock() {
  if (FUpdateLock != 0 || FLayoutLock != 0 || FInLayout) return false;
  BeginLayout();
  return true;
}

TCanvas* TCustomDBGrid::MeasureCanvas() const {
  if (HandleAllocated()) return Canvas();
  // Before the window exists the grid measures on a bitmap of its own, with the same fonts.
  if (!FMeasureBitmap) {
    FMeasureBitmap = std::make_unique<TBitmap>();
    FMeasureBitmap->SetSize(1, 1);
  }
  return FMeasureBitmap->Canvas();
}

// Layout -----------------------------------------------------------------------------------------

void TCustomDBGrid::LayoutChanged() {
  // A request made under a lock waits for EndLayout. One made during a running layout is covered
  // by that layout, which clears the flag at its end.
  if (FLayoutLock > 0 || FInLayout) {
    FLayoutPending = true;
    return;
  }
  InternalLayout();
}

// Rebuilds the grid in dependent steps: offsets, columns, column and row counts, heights, widths,
// and last the rows that fit and the active one.
void TCustomDBGrid::InternalLayout() {
  if (IsDestroying()) return;
  // Both marks are needed. FInLayout keeps RowHeightsChanged from recounting rows halfway through,
  // and the lock makes CanEditShow refuse the editor; either one stops ColWidthsChanged from
  // writing widths back to the columns.
  FInLayout = true;
  ++FLayoutLock;
  {
    // Runs on exceptions as well, so a failed layout does not leave the grid locked for good.
    TScopeExit restore([&] {
      --FLayoutLock;
      FInLayout = false;
    });
    FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;
    FTitleOffset = FOptions.Contains(dgTitles) ? 1 : 0;
    ++FFieldGeneration;
    if (FColumns->State() == csDefault) {
      // Default columns: one per visible field, in the fields' order. A column whose field is
      // still shown stays, with what was assigned to it (a width the user dragged).
      std::vector<String> wanted;
      // With the link inactive the wanted list stays empty, and the loop further down removes
      // every default column.
      TDataSet* dataset = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
      if (dataset)
        for (Integer i = 0; i < dataset->FieldCount(); ++i)
          if (dataset->Fields(i)->Visible()) wanted.push_back(dataset->Fields(i)->FieldName());
      // Puts the wanted columns in front, one place at a time. With columns A, B, C and wanted A,
      // C: A is found at 0 and stays; C is found at 2 and moves to 1, giving A, C, B; the surplus
      // B at the end is then deleted. The search starts at j so that columns already placed are
      // not taken twice.
      for (Integer j = 0; j < static_cast<Integer>(wanted.size()); ++j) {
        Integer found = -1;
        for (Integer k = j; k < FColumns->Count() && found < 0; ++k)
          if (SameText(FColumns->Items(k)->FieldName(), wanted[static_cast<size_t>(j)])) found = k;
        if (found < 0) {
          auto* column = new TPassthroughColumn(FColumns.get());
          column->SetFieldName(wanted[static_cast<size_t>(j)]);
          // The new column has joined the collection at its end, from where the next statement
          // moves it to place j.
          found = FColumns->Count() - 1;
        }
        if (found != j) FColumns->Items(found)->TCollectionItem::SetIndex(j);
      }
      while (FColumns->Count() > static_cast<Integer>(wanted.size())) FColumns->Delete(FColumns->Count() - 1);
    }
    // Must come before the measuring below, which reads the title fonts.
    for (Integer i = 0; i < FColumns->Count(); ++i) {
      FColumns->Items(i)->RefreshDefaultFont();
      FColumns->Items(i)->Title()->RefreshDefaultFont();
    }

    // One data column is kept even when there are no columns, so an empty grid with an indicator
    // still has 2.
    TCustomGrid::SetColCount(FIndicatorOffset + std::max<Integer>(1, FColumns->Count()));
    // There has to be a row beyond the fixed ones, so the count is raised before the title row is
    // made fixed.
    if (RowCount() <= FTitleOffset) TCustomGrid::SetRowCount(FTitleOffset + 1);
    TCustomGrid::SetFixedCols(FIndicatorOffset);
    TCustomGrid::SetFixedRows(FTitleOffset);

    TCanvas* canvas = MeasureCanvas();
    canvas->SetFont(Font());
    // A text height of 13 gives record rows of 16.
    TCustomGrid::SetDefaultRowHeight(canvas->TextHeight("Wg") + 3);
    if (FTitleOffset > 0) {
      canvas->SetFont(FTitleFont.get());
      // The title row fits the tallest of the column title fonts, with the grid's own title font
      // as the minimum: heights of 13 and 16 give 16 + 4 = 20.
      Integer height = canvas->TextHeight("Wg");
      for (Integer i = 0; i < FColumns->Count(); ++i) {
        canvas->SetFont(FColumns->Items(i)->Title()->Font());
        height = std::max(height, canvas->TextHeight("Wg"));
      }
      SetRowHeights(0, height + 4);
    }
    // The order of these three matters: the number of rows that fit follows from the heights just
    // set, and the active record can be placed only among rows that exist.
    SetColumnAttributes();
    UpdateRowCount();
    UpdateActive();
  }
  // Requests noted while this layout ran are answered by it. The calls that follow wait until the
  // lock is released, because CanEditShow refuses the editor while it is held.
  FLayoutPending = false;
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

// The grid's tab stops double as the record of which columns are showing, and NextShownCol reads
// them back. The indicator is not a tab stop, so the keyboard passes over it.
void TCustomDBGrid::SetColumnAttributes() {
  for (Integer i = 0; i < FColumns->Count(); ++i) {
    TColumn* column = FColumns->Items(i);
    SetColWidths(DataToRawColumn(i), column->Width());
    SetTabStops(DataToRawColumn(i), column->Showing());
  }
  if (FIndicatorOffset > 0) {
    SetColWidths(0, IndicatorWidth);
    SetTabStops(0, false);
  }
}

Integer TCustomDBGrid::NextShownCol(Integer RawCol, Integer Direction) const {
  // Hidden columns are passed over; at either end the current column stays.
  for (Integer c = RawCol + Direction; c >= FIndicatorOffset && c < ColCount(); c += Direction)
    if (TabStops(c)) return c;
  // This is the grid's current column, not RawCol. The Tab key starts the search from the first or
  // last column, and must stay put if no shown column is found.
  return Col();
}

// The last row needs no line beneath it, so one line width is added to the space. With rows of 17,
// lines of 1 and 179 pixels free, (179 + 1) / 18 gives 10 rows, which fill 10 * 17 + 9 exactly;
// without the addition the result would be 9. The answer is at least 1, even for a grid with no
// height.
Integer TCustomDBGrid::DataRowsThatFit() const {
  Integer line = HorzLineWidth();
  Integer step = DefaultRowHeight() + line;
  Integer space = ClientHeight() - FixedHeight();
  if (step <= 0 || space <= 0) return 1;
  return std::max<Integer>(1, (space + line) / step);
}

void TCustomDBGrid::UpdateRowCount() {
  if (FDataLink->Active()) {
    // The link is first told how many records to buffer; RecordCount then says how many it really
    // holds. An empty dataset still gets one blank row.
    FDataLink->SetBufferCount(DataRowsThatFit());
    TCustomGrid::SetRowCount(FTitleOffset + std::max<Integer>(1, FDataLink->RecordCount()));
  } else {
    TCustomGrid::SetRowCount(FTitleOffset + 1);
  }
  // Fixed rows can be set only once there are more rows than the title takes.
  if (FixedRows() != FTitleOffset && RowCount() > FTitleOffset) TCustomGrid::SetFixedRows(FTitleOffset);
  // The first record row stays at the top. Vertical scrolling moves the link's buffer over the
  // dataset, not the grid over its rows; the horizontal position is kept.
  MoveTopLeft(LeftCol(), FixedRows());
}

// The grid's row follows the link: with a title row, active record 3 stands in grid row 4. Nothing
// is moved when the row is right already.
void TCustomDBGrid::UpdateActive() {
  if (!FDataLink->Active() || IsLoading()) return;
  Integer newRow = FTitleOffset + FDataLink->ActiveRecord();
  if (newRow == Row()) return;
  MoveColRow(Col(), newRow, !FSelecting, false);
}

// The grid's own rows cover only the link's buffer, so the vertical bar is set last, from the
// dataset.
void TCustomDBGrid::UpdateScrollRange() {
  TCustomGrid::UpdateScrollRange();
  UpdateScrollBar();
}

void TCustomDBGrid::UpdateScrollBar() {
  if (!HandleAllocated() || !(ScrollBars() == ssVertical || ScrollBars() == ssBoth)) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The five positions 0 to 4 serve datasets without record numbers, and WMVScroll gives the same
  // meaning to them. With no active dataset the thumb rests at 0.
  si.nMin = 0;
  si.nMax = 4;
  si.nPage = 0;
  si.nPos = 0;
  TDataSet* dataset = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (dataset && dataset->IsSequenced()) {
    // One position per record. The page is the rows shown, and the range is longer by it, so
    // the thumb's last position is the last record.
    const bool counted = dataset->KnownRecordCount() >= 0;
    // The last record stands at the end, whether or not the count has come yet.
    const Integer recNo = counted || !dataset->Eof() ? ScrollRecNo(dataset) : 0;
    Integer count = ScrollRecordCount(dataset);
    // While the total is unknown, the range must at least reach the last buffered record. Record
    // 50 at buffer index 3 of 10 means 50 + 10 - 3 - 1 = 56 records for certain.
    if (!counted) count = std::max(count, recNo + FDataLink->RecordCount() - FDataLink->ActiveRecord() - 1);
    FScrollRecordCount = count;
    const Integer page = std::max<Integer>(1, VisibleRowCount());
    // Windows lets the thumb go no further than nMax - nPage + 1. For 100 records and a page of
    // 10, nMax is 108, so the last position is 99, which is record 100 counted from zero.
    si.nMax = static_cast<int>(std::max<Integer>(0, count + page - 2));
    si.nPage = static_cast<UINT>(page);
    // Record n stands at position n - 1. A record number of 0 means the end, or not known, and
    // goes to the last position.
    si.nPos = static_cast<int>(std::clamp<Integer>(recNo > 0 ? recNo - 1 : count - 1, 0, std::max<Integer>(0, count - 1)));
  } else if (dataset) {
    // Three places the record can be: no count of records is needed.
    if (dataset->Bof()) si.nPos = 0;
    else if (dataset->Eof()) si.nPos = 4;
    else si.nPos = 2;
  }
  SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
}

// RecNo is asked only when the bookmark differs from the remembered one, so repeated updates on
// one record reuse the number. An empty bookmark identifies nothing, and the number is then asked
// for each time.
Integer TCustomDBGrid::ScrollRecNo(TDataSet* DataSet) {
  // A record being inserted shows where the record it came before stood.
  if (DataSet->State() == dsInsert) return FScrollRecNo;
  const TBookmark current = DataSet->GetBookmark();
  if (current.empty() || current != FScrollBookmark) {
    FScrollRecNo = DataSet->RecNo();
    FScrollBookmark = current;
  }
  return FScrollRecNo;
}

namespace {
constexpr UINT_PTR kRecordCountTimer = 1;
}

Integer TCustomDBGrid::ScrollRecordCount(TDataSet* DataSet) {
  const Integer known = DataSet->KnownRecordCount();
  if (known >= 0) return known;
  // Counting a large table takes longer than a screen's paint: it waits for the idle queue.
  SetTimer(FHandle, kRecordCountTimer, 0, nullptr);
  // Until the count is in, the larger of the last reckoning and the buffered records is used, so
  // the bar does not shrink in the meantime.
  return std::max<Integer>(FScrollRecordCount, FDataLink->RecordCount());
}

void TCustomDBGrid::WMTimer(TMessage&) {
  // Windows timers repeat until killed; this one is wanted once.
  KillTimer(FHandle, kRecordCountTimer);
  // The dataset may have been closed or exchanged between setting the timer and its message.
  if (!FDataLink->Active() || !FDataLink->DataSet()->IsSequenced()) return;
  try {
    // The result is not used here: the call is made so that KnownRecordCount can answer in
    // UpdateScrollBar. If the count fails, the bar is left alone, because updating it would set
    // the timer again and repeat the failure.
    FDataLink->DataSet()->RecordCount();
  } catch (const EDatabaseError&) {
    return;  // the storage cannot say now; the bar keeps its reckoning until the next update
  }
  UpdateScrollBar();
}

void TCustomDBGrid::Dispatch(TMessage& Message) {
  // Only the count's own timer: any other a program sets on the grid goes on to its handlers.
  if (Message.Msg == WM_TIMER && Message.WParam == kRecordCountTimer)
    WMTimer(Message);
  else
    TCustomGrid::Dispatch(Message);
}

// Position 70000 arrives as 4464, its low 16 bits. While tracking, the bar reports 70000, whose
// low bits match, so it is kept in FThumbTrackPos; on release the message says 4464 again and the
// kept 70000 is returned. If the low bits do not match, the kept value belongs to something else
// and the message's own value is used.
Integer TCustomDBGrid::ThumbPosition(const TMessage& Message) {
  // The message holds 16 bits of the position; the bar knows all of it while the thumb is
  // dragged, and that drag's last position still holds when the thumb is let go.
  const int low = HIWORD(Message.WParam);
  SCROLLINFO si;
  si.fMask = SIF_TRACKPOS;
  if (Message.ScrollCode() == SB_THUMBTRACK && GetScrollInfo(FHandle, SB_VERT, &si) && (si.nTrackPos & 0xFFFF) == low)
    FThumbTrackPos = si.nTrackPos;
  Integer pos = FThumbTrackPos >= 0 && (FThumbTrackPos & 0xFFFF) == low ? FThumbTrackPos : low;
  // The drag is over, and the next one must not pick up its position.
  if (Message.ScrollCode() == SB_THUMBPOSITION) FThumbTrackPos = -1;
  return pos;
}

// What the link tells ---------------------------------------------------------------------------

void TCustomDBGrid::LinkActive(bool value) {
  if (IsDestroying()) return;
  // The editor goes before the columns do, as it shows a field of the dataset that is closing.
  if (!value && EditorMode()) HideEditor();
  // Bookmarks, and the record count below, belong to the dataset as it was and mean nothing after
  // it is opened, closed or exchanged.
  FSelectedRows->Clear();
  ++FFieldGeneration;
  FScrollRecordCount = 0;
  if (!value && FColumns->State() == csDefault && FColumns->Count() > 0) {
    // With FInLayout set, layout requests raised by emptying the columns are only noted. The guard
    // releases it at the end of this block, before the real LayoutChanged. Customized columns are
    // kept through a close.
    FInLayout = true;
    TScopeExit laidOut([this] { FInLayout = false; });
    FColumns->Clear();
  }
  LayoutChanged();
  UpdateScrollBar();
  // The editor comes last, since CanEditShow turns it down until the layout is finished.
  if (value && FOptions.Contains(dgAlwaysShowEditor) && IsActiveControl()) ShowEditor();
}

void TCustomDBGrid::DataChanged() {
  if (IsDestroying()) return;
  // UpdateRowCount comes first because it sets the size of the link's buffer, which decides the
  // page of the scroll bar and the row where the active record stands.
  UpdateRowCount();
  UpdateScrollBar();
  UpdateActive();
  InvalidateEditor();
  Invalidate();
}

// After a scroll any row may show another record, so the distance is ignored and the grid is
// treated as if the data had changed.
void TCustomDBGrid::Scroll(Integer Distance) { DataChanged(); }

void TCustomDBGrid::RecordChanged(TField* Field) {
  if (!HandleAllocated()) return;
  Invalidate();
  TField* current = SelectedField();
  // The editor is reloaded only if the field's text differs from what the editor last gave or got.
  // Without that test, writing the editor's own text to the field would come back here and disturb
  // the caret and selection. A null Field means that any field may have changed.
  if (EditorMode() && FInplaceEdit && current && (!Field || Field == current) &&
      current->Text() != FEditText) {
    FInplaceEdit->UpdateContents();
    FEditText = FInplaceEdit->Text();
    FInplaceEdit->SelectAll();
  }
}

void TCustomDBGrid::EditingChanged() {
  // The indicator cell shows whether the record is being edited, so it is painted again.
  if (FIndicatorOffset > 0) InvalidateCell(0, Row());
  // Once editing has ended with no unsaved text, the editor goes back to what the field now holds.
  if (!FDataLink->Editing() && EditorMode() && FInplaceEdit && !FDataLink->Modified()) {
    FInplaceEdit->UpdateContents();
    FEditText = FInplaceEdit->Text();
  }
}

void TCustomDBGrid::UpdateData() {
  if (!FDataLink->Modified()) return;
  TField* field = SelectedField();
  // Cleared before SetText, because the field's change notices can lead back here; a nested call
  // then finds nothing pending and does not write the text twice.
  FDataLink->Modified(false);
  if (field) field->SetText(FEditText);
}

// Painting ---------------------------------------------------------------------------------------

void TCustomDBGrid::Paint() { TCustomGrid::Paint(); }

// The selection test reads the bookmark of the link's active record and does not use DataRow, so
// the caller must have moved ActiveRecord to the row being painted, as DrawCell does. Outside a
// multiple selection, a selected cell is highlighted only with focus or dgAlwaysShowSelection.
bool TCustomDBGrid::HighlightCell(Integer DataCol, Integer DataRow, TGridDrawState State) {
  if (FOptions.Contains(dgMultiSelect) && FDataLink->Active() && FSelectedRows->Count() > 0) {
    TBookmark bookmark = FDataLink->DataSet()->GetBookmark();
    if (!bookmark.empty() && FSelectedRows->IndexOf(bookmark) >= 0) return true;
  }
  return State.Contains(gdSelected) && (FOptions.Contains(dgAlwaysShowSelection) || Focused());
}

void TCustomDBGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  TCanvas* canvas = Canvas();
  // The title row gives a dataRow of -1, which the tests below use to tell titles from records.
  Integer dataCol = RawToDataColumn(ACol), dataRow = ARow - FTitleOffset;
  if (ACol < FIndicatorOffset) {
    canvas->Brush()->SetColor(FixedColor());
    canvas->FillRect(ARect);
    if (dataRow >= 0) DrawIndicator(ARect, dataRow);
    DrawFixedEdges(ARect);
    return;
  }
  TColumn* column = dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  if (dataRow < 0) {
    DrawTitle(ARect, column);
    DrawFixedEdges(ARect);
    return;
  }
  // Covers the spare data column of a grid without columns and the blank row of an empty dataset:
  // just background, with no field read.
  if (!column || !FDataLink->Active() || dataRow >= FDataLink->RecordCount()) {
    canvas->Brush()->SetColor(AState.Contains(gdFixed) ? FixedColor() : Color());
    canvas->FillRect(ARect);
    return;
  }
  Integer current = FDataLink->ActiveRecord();
  // Fields read from the record ActiveRecord points at, so it is moved to this row while the cell
  // is painted. The guard puts it back even if a drawing handler throws; otherwise the grid would
  // take another record for the current one.
  FDataLink->SetActiveRecord(dataRow);
  TScopeExit restore([&] { FDataLink->SetActiveRecord(current); });
  // The rows of a multiple selection are selected cells for whoever paints them.
  if (FOptions.Contains(dgMultiSelect) && FSelectedRows->Count() > 0 && FSelectedRows->CurrentRowSelected())
    AState += gdSelected;
  if (AState.Contains(gdFixed)) {
    canvas->SetFont(column->Title()->Font());
    canvas->Brush()->SetColor(column->Title()->Color());
  } else {
    canvas->SetFont(column->Font());
    canvas->Brush()->SetColor(column->Color());
  }
  // The highlight goes on after the column's font and colours, which would otherwise replace it.
  if (HighlightCell(dataCol, dataRow, AState)) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  if (FDefaultDrawing) {
    // Over the grid's own fill of this colour the text needs no fill of its own.
    const bool filled = CellFilledWith(ARect, canvas->Brush()->Color());
    if (filled) canvas->Brush()->SetStyle(bsClear);
    DefaultDrawColumnCell(ARect, dataCol, column, AState);
    if (filled) canvas->Brush()->SetStyle(bsSolid);
  }
  // Handlers run after the default drawing and so paint over it. They find the cell's font and
  // colours already set on the canvas, and with DefaultDrawing off theirs is the only content.
  DrawColumnCell(ARect, dataCol, column, AState);
}

void TCustomDBGrid::DrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State) {
  if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGrid::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column,
                                          TGridDrawState State) {
  TField* field = Column ? Column->Field() : nullptr;
  WriteText(Canvas(), Rect, field ? field->DisplayText() : String(), Column ? Column->Alignment() : taLeftJustify);
}

void TCustomDBGrid::DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  WriteText(Canvas(), Rect, Field ? Field->DisplayText() : String(), Field ? Field->Alignment() : taLeftJustify);
}

// The x passed on is an anchor whose meaning depends on the alignment. For a cell from 10 to 60 it
// is 12 at the left, 58 at the right and 35 in the centre.
void TCustomDBGrid::WriteText(TCanvas* ACanvas, const TRect& ARect, const String& Text, TAlignment Alignment) {
  UINT align = TA_LEFT;
  int x = ARect.left + 2;
  if (Alignment == taRightJustify) {
    align = TA_RIGHT;
    x = ARect.right - 2;
  } else if (Alignment == taCenter) {
    align = TA_CENTER;
    x = (ARect.left + ARect.right) / 2;
  }
  SetTextAlign(ACanvas->Handle(), align);
  ACanvas->TextRect(ARect, x, ARect.top + 2, Text);
  // The alignment stays with the device context, so it is put back for whatever is drawn next.
  SetTextAlign(ACanvas->Handle(), TA_LEFT);
}

void TCustomDBGrid::DrawTitle(const TRect& Rect, TColumn* Column) {
  TCanvas* canvas = Canvas();
  if (Column) {
    canvas->SetFont(Column->Title()->Font());
    canvas->Brush()->SetColor(Column->Title()->Color());
    WriteText(canvas, Rect, Column->Title()->Caption(), Column->Title()->Alignment());
  } else {
    canvas->SetFont(FTitleFont.get());
    canvas->Brush()->SetColor(FixedColor());
    canvas->FillRect(Rect);
  }
}

void TCustomDBGrid::DrawFixedEdges(const TRect& Rect) {
  // Raised edges are drawn only when the grid has lines in both directions.
  if (!Ctl3D() || !FOptions.Contains(dgColLines) || !FOptions.Contains(dgRowLines)) return;
  TRect r = Rect;
  DrawEdge(Canvas()->Handle(), &r, BDR_RAISEDINNER, BF_RECT);
}

void TCustomDBGrid::DrawIndicator(const TRect& Rect, Integer DataRow) {
  if (!FDataLink->Active()) return;
  TCanvas* canvas = Canvas();
  int cx = (Rect.left + Rect.right) / 2, cy = (Rect.top + Rect.bottom) / 2;
  bool selected = false;
  if (FOptions.Contains(dgMultiSelect) && FSelectedRows->Count() > 0 && DataRow < FDataLink->RecordCount()) {
    // ActiveRecord is moved only to read this row's bookmark and is put back straight away: the
    // comparison below needs the true active record.
    Integer current = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(DataRow);
    TBookmark bookmark = FDataLink->DataSet()->GetBookmark();
    FDataLink->SetActiveRecord(current);
    selected = !bookmark.empty() && FSelectedRows->IndexOf(bookmark) >= 0;
  }
  canvas->Brush()->SetColor(clBlack);
  canvas->Pen()->SetColor(clBlack);
  // The mark of the current record takes precedence, so a current row that is also selected shows
  // no dot.
  if (DataRow == FDataLink->ActiveRecord()) {
    TDataSetState state = FDataLink->DataSet()->State();
    if (state == dsEdit) {
      // An I-beam: the record is being edited.
      canvas->FillRect(TRect{cx - 2, cy - 5, cx + 3, cy - 4});
      canvas->FillRect(TRect{cx, cy - 4, cx + 1, cy + 4});
      canvas->FillRect(TRect{cx - 2, cy + 4, cx + 3, cy + 5});
    } else if (state == dsInsert) {
      // A star: a new record.
      canvas->FillRect(TRect{cx - 3, cy, cx + 4, cy + 1});
      canvas->FillRect(TRect{cx, cy - 3, cx + 1, cy + 4});
      for (int d = 1; d <= 2; ++d) {
        canvas->FillRect(TRect{cx - d, cy - d, cx - d + 1, cy - d + 1});
        canvas->FillRect(TRect{cx + d, cy - d, cx + d + 1, cy - d + 1});
        canvas->FillRect(TRect{cx - d, cy + d, cx - d + 1, cy + d + 1});
        canvas->FillRect(TRect{cx + d, cy + d, cx + d + 1, cy + d + 1});
      }
    } else {
      // A triangle pointing right: the current record.
      canvas->Polygon({TPoint{cx - 2, cy - 4}, TPoint{cx + 2, cy}, TPoint{cx - 2, cy + 4}});
    }
  } else if (selected) {
    canvas->Ellipse(cx - 2, cy - 2, cx + 3, cy + 3);
  }
}

// Columns and moves ------------------------------------------------------------------------------

void TCustomDBGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  Integer from = RawToDataColumn(FromIndex), to = RawToDataColumn(ToIndex);
  // Tells MouseUp that this release ends a column drag and is not a click on the title.
  FColumnMovedInDrag = true;
  if (from >= 0 && to >= 0 && from < FColumns->Count() && to < FColumns->Count()) {
    // Requests raised by SetIndex collect under the lock and give one layout when this block ends,
    // before the event fires. Handlers therefore see the columns in their new order.
    BeginLayout();
    TScopeExit endLayout([this] { EndLayout(); });
    FColumns->Items(from)->SetIndex(to);
  }
  if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TCustomDBGrid::ColWidthsChanged() {
  // Copies widths the user has dragged back into the columns. During a layout the widths come from
  // the columns themselves, and AcquireLayoutLock then refuses.
  if ((FDataLink->Active() || FColumns->State() == csCustomized) && AcquireLayoutLock()) {
    TScopeExit endLayout([this] { EndLayout(); });
    for (Integer i = FIndicatorOffset; i < ColCount(); ++i) {
      Integer index = RawToDataColumn(i);
      // The grid keeps one data column even when the collection is empty, so a grid column may
      // have no TColumn behind it.
      if (index >= FColumns->Count()) break;
      TColumn* column = FColumns->Items(index);
      // Hidden columns are left out so that the width the grid gives them does not replace their
      // own. Equal widths are not assigned again.
      if (column->Visible() && column->Width() != ColWidths(i)) column->SetWidth(ColWidths(i));
    }
  }
  TCustomGrid::ColWidthsChanged();
}

void TCustomDBGrid::RowHeightsChanged() {
  TCustomGrid::RowHeightsChanged();
  // Row heights decide how many records fit. Within a layout this is skipped, as InternalLayout
  // recounts the rows itself once its heights are set.
  if (!FInLayout && FDataLink && FDataLink->Active()) {
    UpdateRowCount();
    UpdateActive();
  }
}

void TCustomDBGrid::TopLeftChanged() { TCustomGrid::TopLeftChanged(); }

void TCustomDBGrid::DblClick() { TCustomGrid::DblClick(); }

void TCustomDBGrid::CellClick(TColumn* Column) {
  if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGrid::ColEnter() {
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGrid::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGrid::TitleClick(TColumn* Column) {
  if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGrid::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

// RawCol counts the indicator. Requests beyond either end go to the nearest data column, and
// asking for the current column raises no events.
void TCustomDBGrid::MoveCol(Integer RawCol) {
  RawCol = std::clamp(RawCol, FIndicatorOffset, ColCount() - 1);
  if (RawCol == Col()) return;
  // Unsaved text belongs to the column being left, so it goes to the record before Col changes.
  if (EditorMode()) {
    UpdateText();
    FDataLink->UpdateRecord();
  }
  // An OnColExit handler may itself select another column and so come back here; the flag lets
  // that inner move go through without firing OnColExit again.
  if (!FInColExit) {
    TTemporaryChange<bool> inColExit(FInColExit, true);
    ColExit();
  }
  MoveColRow(RawCol, Row(), true, true);
  ColEnter();
}

// In-place editing --------------------------------------------------------------------------------

TInplaceEdit* TCustomDBGrid::CreateEditor() { return new TDBGridInplaceEdit(this); }

// FEditText remembers what the editor was given, and RecordChanged compares the field with it to
// tell whether the editor is out of date.
String TCustomDBGrid::GetEditText(Integer ACol, Integer ARow) {
  Integer index = RawToDataColumn(ACol);
  TField* field = index >= 0 && index < FColumns->Count() ? FColumns->Items(index)->Field() : nullptr;
  FEditText = field ? field->Text() : String();
  return FEditText;
}

void TCustomDBGrid::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  FEditText = Value;
  // Hiding the editor hands its text over once more after the record took it; text the field
  // already holds is no change, so it cannot later overwrite what was written since.
  TField* field = SelectedField();
  if (FDataLink->Editing() && !(field && field->Text() == Value)) FDataLink->Modified(true);
}

Integer TCustomDBGrid::GetEditLimit() {
  TField* field = SelectedField();
  return field && field->DataType() == ftString ? field->Size() : 0;
}

// Widths and positions are not settled while a layout lock is held, so the editor has to wait.
bool TCustomDBGrid::CanEditShow() {
  return FLayoutLock == 0 && FDataLink->Active() && TCustomGrid::CanEditShow();
}

// Judges single characters, not the whole text: for a number field 1-2 passes, although it is no
// number. Both the point and the comma are let through as decimal signs.
bool TCustomDBGrid::CanEditAcceptKey(char Key) {
  TField* field = SelectedField();
  if (!FDataLink->Active() || !field) return false;
  switch (field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
      return (Key >= '0' && Key <= '9') || Key == '-' || Key == '+';
    case ftFloat: case ftCurrency: case ftBCD:
      return (Key >= '0' && Key <= '9') || Key == '-' || Key == '+' || Key == '.' || Key == ',' ||
             Key == 'e' || Key == 'E';
    default: return true;
  }
}

bool TCustomDBGrid::CanEditModify() {
  if (FReadOnly || IsDesigning() || !FDataLink->Active() || FDataLink->ReadOnly()) return false;
  Integer index = SelectedIndex();
  if (index < 0 || index >= FColumns->Count()) return false;
  TColumn* column = FColumns->Items(index);
  TField* field = column->Field();
  if (column->ReadOnly() || !field || !field->CanModify()) return false;
  // Pictures, memos and other binary data are not edited as one line of text.
  if (field->IsBlob() && !field->OnSetText) return false;
  // Everything that can refuse is asked first, because Edit changes the dataset's state. Edit may
  // still have no effect, so the answer is whether the link is editing afterwards.
  FDataLink->Edit();
  return FDataLink->Editing();
}

// Input ------------------------------------------------------------------------------------------

bool TCustomDBGrid::CanAppend() const {
  // KeyDown asks this before inserting and deleting as well as before appending.
  TDataSet* dataset = FDataLink->DataSet();
  return dataset && FDataLink->Active() && !FReadOnly && !FDataLink->ReadOnly() &&
         FOptions.Contains(dgEditing) && dataset->CanModify();
}

// With Select, the first move selects the record it starts from, and each move selects the one it
// lands on: from record 5, two steps down select 5, 6 and 7. A page move of 10 selects 5 and 15
// but not those between. A move without Select ends the run and clears the selection.
void TCustomDBGrid::MoveRecord(Integer Distance, bool Select) {
  bool multi = FOptions.Contains(dgMultiSelect);
  if (multi && Select) {
    if (!FSelecting) {
      FSelectedRows->SetCurrentRowSelected(true);
      FSelecting = true;
    }
  } else if (multi) {
    FSelecting = false;
    FSelectedRows->Clear();
  }
  FDataLink->MoveBy(Distance);
  if (multi && Select) FSelectedRows->SetCurrentRowSelected(true);
}

void TCustomDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // A handler that has dealt with the key sets it to 0.
  if (Key == 0) return;
  if (!FDataLink->Active() || !CanGridAcceptKey(Key, Shift)) return;
  TDataSet* dataset = FDataLink->DataSet();
  bool ctrl = Shift.Contains(ssCtrl);
  bool select = Shift.Contains(ssShift);
  Integer page = std::max<Integer>(1, VisibleRowCount());
  auto firstCol = [&] { return FIndicatorOffset; };
  auto lastCol = [&] { return ColCount() - 1; };
  switch (Key) {
    case VK_UP:
      // Up from an appended record that nobody changed drops it and stays on the last one.
      if (dataset->State() == dsInsert && !dataset->Modified() && !FDataLink->Modified() &&
          FDataLink->ActiveRecord() == FDataLink->RecordCount() - 1 && dataset->Eof()) {
        dataset->Cancel();
        break;
      }
      MoveRecord(-1, select);
      break;
    case VK_DOWN:
      // An appended record that nobody changed stays where it is, waiting for its values.
      if (dataset->State() == dsInsert && !dataset->Modified() && !FDataLink->Modified() &&
          FDataLink->ActiveRecord() == FDataLink->RecordCount() - 1)
        break;
      MoveRecord(1, select);
      // Stepping down from the last record leaves the dataset at Eof, and that is the signal to
      // append a new one.
      if (dataset->Eof() && CanAppend()) dataset->Append();
      break;
    case VK_PRIOR:
      MoveRecord(-page, select);
      break;
    case VK_NEXT:
      MoveRecord(page, select);
      break;
    case VK_HOME:
      if (ctrl) {
        if (FOptions.Contains(dgMultiSelect) && !select) FSelectedRows->Clear();
        // Ctrl+Home and Ctrl+End move the dataset itself and select no rows on the way; Shift only
        // keeps the existing selection from being cleared.
        dataset->First();
      } else {
        MoveCol(firstCol());
      }
      break;
    case VK_END:
      if (ctrl) {
        if (FOptions.Contains(dgMultiSelect) && !select) FSelectedRows->Clear();
        dataset->Last();
      } else {
        MoveCol(lastCol());
      }
      break;
    case VK_LEFT:
      // With whole rows selected there is no current cell to move, so the arrows scroll the
      // columns instead.
      if (FOptions.Contains(dgRowSelect)) MoveTopLeft(LeftCol() - 1, TopRow());
      else MoveCol(NextShownCol(Col(), -1));
      break;
    case VK_RIGHT:
      if (FOptions.Contains(dgRowSelect)) MoveTopLeft(std::min(LeftCol() + 1, MaxLeftCol()), TopRow());
      else MoveCol(NextShownCol(Col(), 1));
      break;
    case VK_TAB:
      if (!FOptions.Contains(dgTabs) || Shift.Contains(ssAlt)) return;
      if (select) {
        Integer previous = NextShownCol(Col(), -1);
        // Getting the current column back means there is none further left. Shift+Tab then goes to
        // the last shown column of the previous record, but only if the link really moved.
        if (previous != Col()) {
          MoveCol(previous);
        } else if (!dataset->Bof() && FDataLink->MoveBy(-1) != 0) {
          MoveCol(TabStops(lastCol()) ? lastCol() : NextShownCol(lastCol(), -1));
        }
      } else {
        Integer next = NextShownCol(Col(), 1);
        if (next != Col()) {
          MoveCol(next);
        } else {
          // Tab from the last shown column goes on to the first shown column of the next record,
          // appending one at the end of the data where that is allowed.
          FDataLink->MoveBy(1);
          if (dataset->Eof() && CanAppend()) dataset->Append();
          MoveCol(TabStops(firstCol()) ? firstCol() : NextShownCol(firstCol(), 1));
        }
      }
      break;
    case VK_INSERT:
      if (!ctrl && CanAppend()) dataset->Insert();
      break;
    case VK_DELETE:
      if (ctrl && CanAppend() && !dataset->IsEmpty()) {
        bool several = FOptions.Contains(dgMultiSelect) && FSelectedRows->Count() > 0;
        String question = several ? "Delete all selected records?" : "Delete record?";
        // Without dgConfirmDelete the condition is met before the message box is reached, and the
        // records go without a question.
        if (!FOptions.Contains(dgConfirmDelete) ||
            Application->MessageBox(question, "Confirm", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
          if (several) FSelectedRows->Delete();
          else dataset->Delete();
        }
      }
      break;
    case VK_ESCAPE:
      FDataLink->Reset();
      if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
      break;
    case VK_F2:
      if (FOptions.Contains(dgEditing)) SetEditorMode(true);
      break;
    default: break;
  }
}

void TCustomDBGrid::KeyPress(char& Key) {
  // Enter stores the typed text in the record before the base grid handles the key. With an editor
  // that is always shown, the key is left to the base grid alone.
  if (!FOptions.Contains(dgAlwaysShowEditor) && Key == '\r') {
    if (EditorMode()) UpdateText();
    FDataLink->UpdateRecord();
  }
  TCustomGrid::KeyPress(Key);
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Changing focus, record or column runs the program's handlers, and one of them may destroy the
  // grid. The token outlives the grid, so it can be read after each such call where a member could
  // not.
  auto alive = AliveToken();
  FColumnMovedInDrag = false;
  FPressRefused = false;
  TGridCoord cell = MouseCoord(X, Y);
  bool sizing = ColumnSizingAt(X, Y) >= 0 || RowSizingAt(X, Y) >= 0;
  // The right button moves the current cell as well, so a context command acts on the cell the
  // user pointed at; it neither selects rows nor opens the editor.
  bool right = Button == mbRight;
  // Title clicks, column and row sizing, double clicks and presses outside the cells are left to
  // the base grid; what follows deals with record rows only.
  if ((Button != mbLeft && !right) || Shift.Contains(ssDouble) || sizing || !FDataLink->Active() || cell.X < 0 ||
      cell.Y < FTitleOffset) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (!IsDesigning() && !Focused() && CanFocus()) {
    SetFocus();
    if (!*alive) return;
  }
  // Cleared once the press has done its work: a failure on the way leaves the cell as it was.
  FPressRefused = true;
  // Taken before anything moves: the first click on a cell only goes there, and the editor opens
  // on a click on the cell that was already current.
  bool sameCell = cell.X == Col() && cell.Y == Row();
  Integer distance = cell.Y - Row();
  if (distance != 0) {
    if (EditorMode()) {
      // The typed text must reach its own record before MoveBy leaves it.
      UpdateText();
      FDataLink->UpdateRecord();
    }
    FDataLink->MoveBy(distance);
    if (!*alive) return;
  }
  if (FOptions.Contains(dgMultiSelect) && !right) {
    FSelecting = false;
    // Ctrl flips the clicked record and keeps the others, while a plain click leaves it as the
    // only one selected. The record has already been moved to, so the current row is the clicked
    // one.
    if (Shift.Contains(ssCtrl)) {
      FSelectedRows->SetCurrentRowSelected(!FSelectedRows->CurrentRowSelected());
    } else {
      FSelectedRows->Clear();
      FSelectedRows->SetCurrentRowSelected(true);
    }
  }
  // A click on the indicator changes the record but keeps the current column.
  if (cell.X >= FIndicatorOffset) MoveCol(cell.X);
  if (!*alive) return;
  if (!right && sameCell && TCustomGrid::Options().Contains(goEditing) && !FOptions.Contains(dgRowSelect))
    ShowEditor();
  FPressRefused = false;
  // TCustomGrid's handler is passed over on purpose, since moving and selecting have been done
  // above.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto alive = AliveToken();
  // Read before the base class handles the release, which may end the sizing state.
  TGridState state = FGridState;
  TCustomGrid::MouseUp(Button, Shift, X, Y);
  if (!*alive) return;
  if (state == gsColSizing || state == gsRowSizing || FColumnMovedInDrag) {
    FColumnMovedInDrag = false;
    return;
  }
  // The exchange also clears the flag. A press that failed halfway, for instance because the
  // record could not be stored, thus produces no click event.
  if (Button != mbLeft || std::exchange(FPressRefused, false)) return;
  TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < FIndicatorOffset || cell.Y < 0) return;
  if (cell.Y < FTitleOffset) {
    // A title click reports the column under the pointer, whereas a cell click below reports the
    // selected column.
    Integer index = RawToDataColumn(cell.X);
    if (index < FColumns->Count()) TitleClick(FColumns->Items(index));
  } else if (FDataLink->Active()) {
    Integer index = SelectedIndex();
    if (index >= 0 && index < FColumns->Count()) CellClick(FColumns->Items(index));
  }
}

bool TCustomDBGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // Handlers come first, and the grid moves only if none took the wheel. Each message moves one
  // record, however large its delta.
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FDataLink->Active()) return false;
  FDataLink->MoveBy(WheelDelta > 0 ? -1 : 1);
  return true;
}

void TCustomDBGrid::WMSize(TMessage& Message) {
  TCustomGrid::WMSize(Message);
  if (FUpdateLock == 0 && !FInLayout) {
    // The new height changes how many records fit, and with the buffer the active record may land
    // in another row.
    UpdateRowCount();
    UpdateActive();
  }
  UpdateScrollBar();
  Invalidate();
}

void TCustomDBGrid::WMVScroll(TMessage& Message) {
  if (!FDataLink->Active()) return;
  TDataSet* dataset = FDataLink->DataSet();
  Integer page = std::max<Integer>(1, VisibleRowCount());
  switch (Message.ScrollCode()) {
    // A line step scrolls the view by one record, wherever the current one stands in it. With 10
    // rows and active record 3, up moves by -4 to the record just above the view, and down by 7 to
    // the one just below.
    case SB_LINEUP: FDataLink->MoveBy(-FDataLink->ActiveRecord() - 1); break;
    case SB_LINEDOWN: FDataLink->MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord()); break;
    case SB_PAGEUP: FDataLink->MoveBy(-page); break;
    case SB_PAGEDOWN: FDataLink->MoveBy(page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      if (Message.ScrollCode() == SB_THUMBTRACK && !TCustomGrid::Options().Contains(goThumbTracking)) {
        // The data does not follow the thumb here, but the full position is still noted, because
        // the message sent on release carries only 16 bits.
        ThumbPosition(Message);
        break;
      }
      if (dataset->IsSequenced()) {
        // Positions count from 0 and record numbers from 1.
        dataset->SetRecNo(ThumbPosition(Message) + 1);
        break;
      }
      // Without record numbers the thumb has the five places set in UpdateScrollBar: the ends go
      // to the first and last record, 1 and 3 move by a page, and the middle changes nothing.
      switch (Message.Pos()) {
        case 0: dataset->First(); break;
        case 1: FDataLink->MoveBy(-page); break;
        case 2: break;
        case 3: FDataLink->MoveBy(page); break;
        case 4: dataset->Last(); break;
        default: break;
      }
      break;
    case SB_BOTTOM: dataset->Last(); break;
    case SB_TOP: dataset->First(); break;
    default: break;
  }
  // Puts the thumb where the dataset now really stands, which need not be where the user dropped
  // it.
  UpdateScrollBar();
}

void TCustomDBGrid::CMExit(TMessage& Message) {
  if (FDataLink->Active()) {
    TDataSet* dataset = FDataLink->DataSet();
    // The editor's text is collected first, so that the test below sees it as a modification and
    // does not cancel a new record the user has typed into.
    if (EditorMode()) UpdateText();
    if (FOptions.Contains(dgCancelOnExit) && dataset->State() == dsInsert && !dataset->Modified() &&
        !FDataLink->Modified())
      dataset->Cancel();
    else
      FDataLink->UpdateRecord();
  }
  TCustomGrid::CMExit(Message);
}

void TCustomDBGrid::CMFontChanged(TMessage& Message) {
  TCustomGrid::CMFontChanged(Message);
  // InternalLayout refreshes these fonts too, but under a lock it may run only later.
  for (Integer i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->RefreshDefaultFont();
  LayoutChanged();
}

void TCustomDBGrid::TitleFontChanged(TObject*) {
  for (Integer i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->Title()->RefreshDefaultFont();
  LayoutChanged();
}

void TCustomDBGrid::WMSetFocus(TMessage& Message) { TCustomGrid::WMSetFocus(Message); }

void TCustomDBGrid::WMKillFocus(TMessage& Message) { TCustomGrid::WMKillFocus(Message); }

void TCustomDBGrid::Loaded() {
  TCustomGrid::Loaded();
  if (FColumns->Count() > 0) TCustomGrid::SetColCount(FIndicatorOffset + FColumns->Count());
  // UpdateActive does nothing while the grid is loading, so the layout is done again now that the
  // properties have been read.
  LayoutChanged();
}

void TCustomDBGrid::CreateWnd() {
  TCustomGrid::CreateWnd();
  // Before there was a window, the rows that fit could not be settled and UpdateScrollBar returned
  // without effect, so both are brought up to date here.
  UpdateRowCount();
  UpdateActive();
  UpdateScrollBar();
}

// TDBGrid ----------------------------------------------------------------------------------------

void TDBGrid::DeclareProperties(TPublished<TDBGrid, TCustomDBGrid>& P) {
  // The names carry no values, only their positions, so each list must follow the declared order
  // of its enumeration.
  RegisterEnumNames<TDBGridOption>({"dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator",
                                    "dgColumnResize", "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect",
                                    "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit",
                                    "dgMultiSelect"});
  RegisterEnumNames<TScrollStyle>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  RegisterEnumNames<TImeMode>({"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                               "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"});
  RegisterClass<TColumn>();
  P.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  P.Property("BorderStyle", &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle).Default(bsSingle);
  P.Property("Color", &TControl::Color, &TControl::SetColor).Ident("TColor").Default(clWindow);
  // Default columns are rebuilt from the dataset's fields on every layout, so only customized ones
  // are worth storing.
  P.Property("Columns", &TCustomDBGrid::Columns, &TCustomDBGrid::SetColumns)
      .Stored(std::function<bool(TObject*)>(
          [](TObject* o) { return static_cast<TDBGrid*>(o)->Columns()->State() == csCustomized; }));
  P.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true);
  P.Property("DataSource", &TCustomDBGrid::DataSource, &TCustomDBGrid::SetDataSource);
  P.Property("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing).Default(true);
  P.Property("DragCursor", &TDBGrid::FDragCursor).Default(crDrag).Ident("TCursor");
  P.Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
  P.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  P.Property("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor)
      .Ident("TColor")
      .Default(clBtnFace);
  P.Property("Font", &TControl::Font, &TControl::SetFont);
  P.Property("ImeMode", &TDBGrid::FImeMode).Default(imDontCare);
  P.Property("ImeName", &TDBGrid::FImeName).Default("");
  // This default must match the set given in the TCustomDBGrid constructor: a value equal to the
  // default is left out when a form is stored, and the constructor is what supplies it on loading.
  P.Property("Options", &TCustomDBGrid::Options, &TCustomDBGrid::SetOptions)
      .Default(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                              dgConfirmDelete, dgCancelOnExit});
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
  P.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  P.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  P.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  P.Property("ReadOnly", &TCustomDBGrid::ReadOnly, &TCustomDBGrid::SetReadOnly).Default(false);
  P.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  P.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  P.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  P.Property("TitleFont", &TCustomDBGrid::TitleFont, &TCustomDBGrid::SetTitleFont);
  P.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  P.Property("OnCellClick", &TCustomDBGrid::OnCellClick);
  P.Property("OnColEnter", &TCustomDBGrid::OnColEnter);
  P.Property("OnColExit", &TCustomDBGrid::OnColExit);
  P.Property("OnColumnMoved", &TCustomGrid::OnColumnMoved);
  P.Property("OnDrawDataCell", &TCustomDBGrid::OnDrawDataCell);
  P.Property("OnDrawColumnCell", &TCustomDBGrid::OnDrawColumnCell);
  P.Property("OnDblClick", &TControl::OnDblClick);
  P.Property("OnDragDrop", &TControl::OnDragDrop);
  P.Property("OnDragOver", &TControl::OnDragOver);
  P.Property("OnEditButtonClick", &TCustomDBGrid::OnEditButtonClick);
  P.Property("OnEndDrag", &TControl::OnEndDrag);
  P.Property("OnEnter", &TWinControl::OnEnter);
  P.Property("OnExit", &TWinControl::OnExit);
  P.Property("OnKeyDown", &TWinControl::OnKeyDown);
  P.Property("OnKeyPress", &TWinControl::OnKeyPress);
  P.Property("OnKeyUp", &TWinControl::OnKeyUp);
  P.Property("OnStartDrag", &TControl::OnStartDrag);
  P.Property("OnTitleClick", &TCustomDBGrid::OnTitleClick);
}

VELMORA_REGISTER_CLASS(TDBGrid)
