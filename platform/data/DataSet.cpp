/*
 * Keeps a moving window of records over storage that a descendant reads and writes, and runs
 * browsing, editing and searching on it. FWindow holds rows in the current order and
 * FCurrentRecord points into it; FetchRecords, FetchRecord, InternalPost and InternalDelete are
 * where the descendant does its part. Moves and inserts start with CheckBrowseMode, which posts or
 * drops a pending edit, then change the window and send a DataEvent to the data sources. State and
 * window must agree when an event goes out, so the order of steps matters.
 */
#include <algorithm>

#include "platform/data/Db.h"

namespace {

const TDbValue kNoValue;

bool IsEditing(TDataSetState state) { return state == dsEdit || state == dsInsert; }

// Bookmarks hold the key big-endian with the sign bit flipped, so that byte order is key order.
TBookmark EncodeKey(Int64 key) {
  // The flipped sign bit puts negative keys first: -1 becomes 7F FF .. FF, 0 becomes 80 00 .. 00
  // and 1 becomes 80 00 .. 01, which compare in that order as bytes.
  uint64_t bits = static_cast<uint64_t>(key) ^ (uint64_t{1} << 63);
  TBookmark bookmark(8, '\0');
  for (int i = 7; i >= 0; --i) {
    bookmark[static_cast<size_t>(i)] = static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
  return bookmark;
}

// A bookmark that is not 8 bytes long is refused and key stays unset, so callers must test the
// result before using it.
bool DecodeKey(const TBookmark& bookmark, Int64& key) {
  if (bookmark.size() != 8) return false;
  uint64_t bits = 0;
  for (char c : bookmark) bits = (bits << 8) | static_cast<unsigned char>(c);
  key = static_cast<Int64>(bits ^ (uint64_t{1} << 63));
  return true;
}

}  // namespace

void LinkDataRegistrations();

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFields(this), FFieldDefs(this) {
  LinkDataRegistrations();
}

// Fields made by BindFields are skipped: they are built again at open and have no place in a
// stored form. Others are passed on when Root owns them.
void TDataSet::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TField* field : FFields.FItems)
    if (!field->FDynamic && field->Owner() == Root) Proc(field);
}

// The source and field loops walk copies because their bodies take items out of the real lists:
// SetDataSet(nullptr) comes back through RemoveDataSource, and a deleted field through
// RemoveField. Fields that BindFields did not make are unlinked, not deleted.
TDataSet::~TDataSet() {
  Destroying();
  DetachBlobStreams();
  // Descendants have closed already; a dataset that was never opened just lets go of its fields.
  for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) source->SetDataSet(nullptr);
  for (TField* field : std::vector<TField*>(FFields.FItems)) {
    if (field->FDynamic)
      delete field;
    else
      field->FDataSet = nullptr;
  }
  FFields.FItems.clear();
}

void TDataSet::DatabaseError(const String& message) const {
  throw EDatabaseError(Name().empty() ? message : Name() + ": " + message);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
}

bool TDataSet::CanModify() const { return Active() && !FReadOnly; }

// Opening and closing ----------------------------------------------------------------------

void TDataSet::SetActive(bool value) {
  // Other properties may still be unread at this point, so the open waits for Loaded.
  if (IsLoading()) {
    FStreamActive = value;
    return;
  }
  if (value)
    Open();
  else
    Close();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamActive) {
    FStreamActive = false;
    Open();
  }
}

// BeforeOpen runs outside the try block, so a refusal there has nothing to undo. After that, a
// failure in binding or reading takes back the whole open: the fields made here are deleted and
// the descendant is closed before the exception goes on.
void TDataSet::Open() {
  if (Active()) return;
  ForgetRecNo();
  DoEvent(BeforeOpen);
  try {
    InternalOpen();
    BindFields();
    FWindow.clear();
    FState = dsBrowse;  // lets the fill read; the links hear of it just below
    FillFromStart();
  } catch (...) {
    FState = dsInactive;
    FWindow.clear();
    UnbindFields();
    InternalClose();
    throw;
  }
  // Back to inactive so that SetState sees a change; with dsBrowse already in place it would
  // return without telling the links.
  FState = dsInactive;
  FBof = true;
  FEof = FWindow.empty();
  KeepRecNo(1);
  SetState(dsBrowse);
  DoEvent(AfterOpen);
  DoEvent(AfterScroll);
}

// Drops a pending edit without posting it and without the cancel events. The links hear dsInactive
// while the window and the fields still exist, which lets them release their field pointers before
// UnbindFields deletes the fields.
void TDataSet::Close() {
  if (!Active()) return;
  DoEvent(BeforeClose);
  if (IsEditing(FState)) {
    DetachBlobStreams();
    FEditRow.reset();
    FOriginalRow.reset();
    FReturnRow.reset();
    FDisplaced.reset();
  }
  FModified = false;
  SetState(dsInactive);
  FWindow.clear();
  FCurrentRecord = FActiveRecord = -1;
  FBof = FEof = true;
  InternalClose();
  UnbindFields();
  DoEvent(AfterClose);
}

// Links fields to columns. A data field takes the 1-based FieldNo of its definition, so its value
// is Values[FieldNo - 1]; other kinds get FieldNo 0 and a running FCalcIndex into Calc. With
// stored A, calculated B, stored C and lookup D, B gets index 0 and D index 1. When there are no
// fields yet, one is made for each definition of a usable type and marked FDynamic.
void TDataSet::BindFields() {
  if (FFieldDefs.Count() == 0) InitFieldDefs();
  if (FFields.FItems.empty()) {
    for (Integer i = 0; i < FFieldDefs.Count(); ++i) {
      TFieldDef* def = FFieldDefs.Items(i);
      if (def->DataType() == ftUnknown || def->DataType() == ftCursor) continue;
      TField* field = def->CreateField(this);
      field->FDynamic = true;
    }
  }
  FCalcFieldCount = 0;
  for (TField* field : FFields.FItems) {
    if (field->FieldKind() == fkData) {
      Integer index = FFieldDefs.IndexOf(field->FieldName());
      if (index < 0) DatabaseError("Field '" + field->FieldName() + "' not found");
      TFieldDef* def = FFieldDefs.Items(index);
      // A blob field may stand on a column of another blob type; other fields need exactly the
      // column's type.
      bool sameFamily = def->DataType() == field->DataType() ||
                        (field->IsBlob() && (def->DataType() >= ftBlob && def->DataType() <= ftTypedBinary));
      if (!sameFamily)
        DatabaseError("Type mismatch for field '" + field->FieldName() + "', expecting: " +
                      FieldTypeName(field->DataType()) + " actual: " + FieldTypeName(def->DataType()));
      field->FFieldNo = def->FieldNo();
      field->FCalcIndex = -1;
    } else {
      field->FFieldNo = 0;
      field->FCalcIndex = FCalcFieldCount++;
    }
  }
  for (TField* field : FFields.FItems) {
    if (field->FieldKind() != fkLookup) continue;
    if (field->LookupDataSet() == nullptr || field->LookupDataSet() == this)
      DatabaseError("Lookup field '" + field->DisplayName() + "' needs another dataset as its lookup dataset");
    // Called for its checks, not its result: an empty key list raises here at open, not later in
    // the middle of a calculation.
    FieldList(field->KeyFields());
  }
}

void TDataSet::UnbindFields() {
  for (TField* field : std::vector<TField*>(FFields.FItems))
    if (field->FDynamic) delete field;  // leaves the list through RemoveField
  FCalcFieldCount = 0;
}

void TDataSet::AddField(TField* field) {
  FFields.FItems.push_back(field);
  field->FDataSet = this;
}

void TDataSet::RemoveField(TField* field) {
  DetachBlobStreams(field);
  auto& items = FFields.FItems;
  items.erase(std::remove(items.begin(), items.end(), field), items.end());
  field->FDataSet = nullptr;
}

void TDataSet::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  List->Clear();
  for (TField* field : FFields.FItems) List->Add(field->FieldName());
  List->EndUpdate();
}

// Splits a ';' list, trimming names and skipping blank parts: 'A; B;' gives A and B. The trailing
// ';' leads to one more pass with an empty part, after which start is past the end. The result
// holds at least one field, because an empty list raises.
std::vector<TField*> TDataSet::FieldList(const String& names) const {
  std::vector<TField*> list;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == String::npos) end = names.size();
    String name = Trim(names.substr(start, end - start));
    if (!name.empty()) list.push_back(FieldByName(name));
    start = end + 1;
  }
  if (list.empty()) DatabaseError("No field names given");
  return list;
}

// State and events --------------------------------------------------------------------------

void TDataSet::SetState(TDataSetState value) {
  if (FState == value) return;
  FState = value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// While controls are disabled, most events are held back and EnableControls later sends one in
// their place. FDisableState is the state the controls still believe in, which is why a close that
// gets through sets it to dsInactive.
void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if (FDisableCount == 0) {
    NotifySources(Event, Info);
    return;
  }
  switch (Event) {
    case deUpdateRecord:
    case deCheckBrowseMode:
    case deFocusControl:
      // Requests for what the controls hold still reach them: nothing typed is lost.
      NotifySources(Event, Info);
      break;
    case deUpdateState:
      if (FState == dsInactive && FDisableState != dsInactive) {
        // Controls must not go on reading a closed dataset.
        FDisableState = dsInactive;
        NotifySources(Event, Info);
      }
      break;
    // A layout change replaces the plain deDataSetChange that DisableControls set, since links
    // then have to look up their fields again.
    case deLayoutChange: FEnableEvent = deLayoutChange; break;
    default: break;
  }
}

void TDataSet::NotifySources(TDataEvent event, intptr_t info) {
  if (FDataSources.empty()) return;
  for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) {
    if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
      source->DataEvent(event, info);
  }
}

void TDataSet::DisableControls() {
  if (FDisableCount++ == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
}

// Calls nest, and one call too many does nothing. If the controls last knew an inactive dataset,
// the state event alone wakes them, so the catch-up event goes out just when both the old and the
// new state are open.
void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount != 0) return;
  if (FDisableState != FState) NotifySources(deUpdateState, 0);
  if (FDisableState != dsInactive && FState != dsInactive) NotifySources(FEnableEvent, 0);
}

void TDataSet::AddDataSource(TDataSource* source) {
  FDataSources.push_back(source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source),
                      FDataSources.end());
  UpdateBufferCount();
}

// The record window ------------------------------------------------------------------------

void TDataSet::UpdateBufferCount() {
  if (IsDestroying()) return;
  // The window is as large as the largest buffer count among the links, and at least one row even
  // with no link.
  Integer wanted = 1;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FLinks) wanted = std::max(wanted, link->BufferCount());
  if (wanted == FBufferCount) return;
  FBufferCount = wanted;
  if (!Active()) return;
  if (!FWindow.empty()) {
    if (IsEditing(FState) && static_cast<Integer>(FWindow.size()) > FBufferCount) {
      // Keep the record being edited; drop buffered neighbours around it.
      std::vector<TRecordBuffer> kept;
      // With 10 rows, a new count of 4 and the current record at 8, from is min(8, 10 - 4) = 6;
      // rows 6 to 9 stay and the current record becomes 2. Reading again is no option here, as it
      // would replace the row being edited.
      Integer from = std::max(0, std::min(FCurrentRecord, static_cast<Integer>(FWindow.size()) - FBufferCount));
      for (Integer i = from; i < from + FBufferCount; ++i) kept.push_back(std::move(FWindow[static_cast<size_t>(i)]));
      FCurrentRecord -= from;
      FWindow = std::move(kept);
      FDisplaced.reset();  // no longer next to the window
      SetCurrent(FCurrentRecord);
    } else if (!IsEditing(FState)) {
      FillAround(FWindow[static_cast<size_t>(FCurrentRecord)].Row,
                 std::min(FCurrentRecord, FBufferCount - 1));
    }
  }
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FLinks) link->UpdateRange(0);
}

TDataSet::TRecordBuffer TDataSet::MakeBuffer(TRecordPtr row) {
  TRecordBuffer buffer;
  buffer.Row = std::move(row);
  if (FCalcFieldCount > 0) {
    buffer.Calc.resize(static_cast<size_t>(FCalcFieldCount));
    CalculateFields(buffer);
  }
  return buffer;
}

// Points FCalcBuffer at this buffer and sets dsCalcFields for the length of the call, so field
// reads and writes in the handler go to this record, not the active one. FState is assigned
// directly because SetState would clear FModified and send events. Lookup values are filled before
// OnCalcFields, so the handler can use them; a lookup that finds nothing stays null.
void TDataSet::CalculateFields(TRecordBuffer& buffer) {
  if (FCalcFieldCount == 0) return;
  buffer.Calc.assign(static_cast<size_t>(FCalcFieldCount), TDbValue());
  TDataSetState saved = FState;
  TRecordBuffer* savedBuffer = FCalcBuffer;
  FState = dsCalcFields;
  FCalcBuffer = &buffer;
  TScopeExit restore([&] {
    FState = saved;
    FCalcBuffer = savedBuffer;
  });
  for (TField* field : FFields.FItems) {
    if (field->FieldKind() != fkLookup || field->LookupDataSet() == nullptr) continue;
    TDataSet* lookup = field->LookupDataSet();
    if (!lookup->Active()) continue;
    std::vector<TField*> keys = FieldList(field->KeyFields());
    std::vector<TField*> lookupKeys = lookup->FieldList(field->LookupKeyFields());
    if (keys.size() != lookupKeys.size()) continue;
    std::vector<TDbValue> searched;
    bool anyNull = false;
    for (size_t i = 0; i < keys.size(); ++i) {
      const TDbValue& value = keys[i]->GetData();
      if (value.IsNull()) anyNull = true;
      searched.push_back(lookupKeys[i]->ToStorage(keys[i]->FromStorage(value)));
    }
    if (anyNull) continue;
    TRecordPtr found = lookup->FindRecord(lookupKeys, searched, {});
    if (!found) continue;
    TField* result = lookup->FieldByName(field->LookupResultField());
    // Just stored fields of the lookup dataset can be copied; a calculated one has FieldNo 0 and
    // no place in found->Values.
    if (result->FieldNo() > 0)
      buffer.Calc[static_cast<size_t>(field->FCalcIndex)] =
          found->Values[static_cast<size_t>(result->FieldNo() - 1)];
  }
  DoEvent(OnCalcFields);
}

// Clamps index to the window, or gives -1 when it is empty. It also pulls FActiveRecord back to
// the current record after a link has moved it to read other rows.
void TDataSet::SetCurrent(Integer index) {
  FCurrentRecord = FWindow.empty() ? -1 : std::clamp(index, 0, static_cast<Integer>(FWindow.size()) - 1);
  FActiveRecord = FCurrentRecord;
}

// The Read functions build a window on the side, and ShowWindow swaps it in. A failed read or a
// throwing OnCalcFields thus leaves the old window in place.
TDataSet::TWindowRead TDataSet::ReadFromStart() {
  TWindowRead read;
  for (auto& row : FetchRecords(TFetchFrom::First, nullptr, FBufferCount, 0))
    read.Buffers.push_back(MakeBuffer(std::move(row)));
  read.Current = 0;
  return read;
}

TDataSet::TWindowRead TDataSet::ReadFromEnd() {
  TWindowRead read;
  for (auto& row : FetchRecords(TFetchFrom::Last, nullptr, FBufferCount, 0))
    read.Buffers.push_back(MakeBuffer(std::move(row)));
  read.Current = static_cast<Integer>(read.Buffers.size()) - 1;
  return read;
}

// Both sides are read in full so that one can make up for the other. With FBufferCount 5,
// preferredRow 2, four records before and one after, nBefore starts at 2, nAfter is min(1, 4 - 2)
// = 1, then nBefore grows to min(4, 4 - 1) = 3. The center lands on row 3 of a full window, so
// preferredRow is a wish, not a promise.
TDataSet::TWindowRead TDataSet::ReadAround(TRecordPtr center, Integer preferredRow) {
  Integer room = FBufferCount - 1;
  std::vector<TRecordPtr> before, after;
  if (room > 0) {
    before = FetchRecords(TFetchFrom::Before, center.get(), room, 0);
    after = FetchRecords(TFetchFrom::After, center.get(), room, 0);
  }
  Integer nBefore = std::min(static_cast<Integer>(before.size()), std::max(0, preferredRow));
  Integer nAfter = std::min(static_cast<Integer>(after.size()), room - nBefore);
  nBefore = std::min(static_cast<Integer>(before.size()), room - nAfter);
  TWindowRead read;
  for (size_t i = before.size() - static_cast<size_t>(nBefore); i < before.size(); ++i)
    read.Buffers.push_back(MakeBuffer(before[i]));
  read.Buffers.push_back(MakeBuffer(std::move(center)));
  for (Integer i = 0; i < nAfter; ++i) read.Buffers.push_back(MakeBuffer(after[static_cast<size_t>(i)]));
  read.Current = nBefore;
  return read;
}

// Builds the buffers before the caller touches the window, since OnCalcFields may throw. The
// pointers in rows are moved out but its size stays, and the callers go on counting with it. An
// empty result leaves making the buffers to the caller.
std::vector<TDataSet::TRecordBuffer> TDataSet::CalculateAhead(std::vector<TRecordPtr>& rows) {
  std::vector<TRecordBuffer> buffers;
  if (FCalcFieldCount == 0) return buffers;  // MakeBuffer cannot fail then
  buffers.reserve(rows.size());
  for (auto& row : rows) buffers.push_back(MakeBuffer(std::move(row)));
  return buffers;
}

void TDataSet::ShowWindow(TWindowRead read) {
  FWindow = std::move(read.Buffers);
  SetCurrent(read.Current);
}

// Gives the record number when no new count is needed for it, else 0. The kept number holds for
// the record whose key is in FRecNoKey; for another record it is ignored.
Integer TDataSet::KnownRecNo() const {
  TRecordPtr row = CurrentStoredRow();
  if (!row || row->Key != FRecNoKey) return 0;
  if (FRecNo > 0) return FRecNo;
  return FRecNoIsLast ? std::max<Integer>(0, InternalKnownRecordCount()) : 0;
}

// After a move: the record number moves along when it was known before, so listeners of the
// move's event read it without a count.
void TDataSet::FollowRecNo(Integer known, Integer moved) {
  if (known > 0) KeepRecNo(known + moved);
  else ForgetRecNo();
}

void TDataSet::KeepRecNo(Integer value) {
  TRecordPtr row = CurrentStoredRow();
  FRecNo = row && value > 0 ? value : 0;
  FRecNoKey = row ? row->Key : 0;
  FRecNoIsLast = false;
}

// When the count is not known yet, the fact that this is the last record is kept instead, and
// RecNo later uses the count as its number.
void TDataSet::KeepLastRecNo() {
  KeepRecNo(InternalKnownRecordCount());
  FRecNoIsLast = FRecNo == 0 && CurrentStoredRow() != nullptr;
}

// The row as storage has it: the original during an edit, and null for a record not posted yet or
// an empty window. Its key and values serve as the starting point for further reads.
TRecordPtr TDataSet::CurrentStoredRow() const {
  if (FCurrentRecord < 0 || FWindow.empty()) return nullptr;
  if (FState == dsEdit) return FOriginalRow;
  const TRecordBuffer& buffer = FWindow[static_cast<size_t>(FCurrentRecord)];
  return buffer.Inserted ? nullptr : buffer.Row;
}

// Moves ----------------------------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  DoEvent(BeforeScroll);
  FillFromStart();
  FBof = true;
  FEof = FWindow.empty();
  KeepRecNo(1);
  DataEvent(deDataSetChange, 0);
  DoEvent(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoEvent(BeforeScroll);
  FillFromEnd();
  FEof = true;
  FBof = FWindow.empty();
  KeepLastRecNo();
  DataEvent(deDataSetChange, 0);
  DoEvent(AfterScroll);
}

// Returns how far the cursor really moved, negative when going back. Reaching the last record
// exactly leaves FEof false; the next step forward finds nothing, sets it and returns 0.
Integer TDataSet::MoveBy(Integer Distance) {
  CheckBrowseMode();
  if (Distance == 0 || FWindow.empty()) return 0;
  if ((Distance > 0 && FEof) || (Distance < 0 && FBof)) return 0;
  DoEvent(BeforeScroll);
  // Both directions read everything they need before changing anything, so a read that fails
  // (a locked file) leaves the dataset exactly where it was.
  const Integer knownRecNo = KnownRecNo();
  Integer moved = Distance > 0 ? MoveForward(Distance, knownRecNo) : MoveBackward(-Distance, knownRecNo);
  DoEvent(AfterScroll);
  return moved;
}

// Uses what the window holds first. With 5 rows, the current record at 1 and FBufferCount 5, a
// distance of 6 takes 3 rows from the window and reads 3 more, sliding the window. A distance of
// 20 leaves 17, more than a window, so the target is read directly by skipping 16 records and a
// new window is built around it.
Integer TDataSet::MoveForward(Integer distance, Integer knownRecNo) {
  Integer size = static_cast<Integer>(FWindow.size());
  Integer inWindow = std::min(distance, size - 1 - FCurrentRecord);
  Integer remaining = distance - inWindow;
  if (remaining > FBufferCount) {
    std::vector<TRecordPtr> target =
        FetchRecords(TFetchFrom::After, FWindow.back().Row.get(), 1, remaining - 1);
    Integer moved = distance;
    TWindowRead read;
    if (!target.empty()) {
      read = ReadAround(target.front(), FBufferCount - 1);
    } else {
      // Fewer records are left than asked for, so the move ends on the last one and its length
      // comes from record numbers. If the window ended at record 8 and the table has 12, that is 4
      // more than inWindow.
      Integer before = InternalRecNo(*FWindow.back().Row);
      read = ReadFromEnd();
      moved = inWindow;
      if (!read.Buffers.empty()) moved += InternalRecNo(*read.Buffers.back().Row) - before;
    }
    ShowWindow(std::move(read));
    FBof = false;
    FEof = target.empty();
    FollowRecNo(knownRecNo, moved);
    DataEvent(deDataSetChange, 0);
    return moved;
  }
  std::vector<TRecordPtr> rows;
  if (remaining > 0) rows = FetchRecords(TFetchFrom::After, FWindow.back().Row.get(), remaining, 0);
  std::vector<TRecordBuffer> calculated = CalculateAhead(rows);
  Integer shift = 0;
  FCurrentRecord += inWindow;
  for (size_t i = 0; i < rows.size(); ++i) {
    FWindow.push_back(calculated.empty() ? MakeBuffer(std::move(rows[i])) : std::move(calculated[i]));
    FCurrentRecord = static_cast<Integer>(FWindow.size()) - 1;
    if (static_cast<Integer>(FWindow.size()) > FBufferCount) {
      FWindow.erase(FWindow.begin());
      --FCurrentRecord;
      ++shift;
    }
  }
  FBof = false;
  FEof = static_cast<Integer>(rows.size()) < remaining;
  SetCurrent(FCurrentRecord);
  FollowRecNo(knownRecNo, inWindow + static_cast<Integer>(rows.size()));
  DataEvent(deDataSetScroll, shift);
  return inWindow + static_cast<Integer>(rows.size());
}

Integer TDataSet::MoveBackward(Integer distance, Integer knownRecNo) {
  Integer inWindow = std::min(distance, FCurrentRecord);
  Integer remaining = distance - inWindow;
  if (remaining > FBufferCount) {
    std::vector<TRecordPtr> target =
        FetchRecords(TFetchFrom::Before, FWindow.front().Row.get(), 1, remaining - 1);
    Integer moved = -distance;
    TWindowRead read;
    if (!target.empty()) {
      read = ReadAround(target.front(), 0);
    } else {
      Integer before = InternalRecNo(*FWindow.front().Row);
      read = ReadFromStart();
      // The move ends on record 1. With the window starting at record 4 and the cursor on row 2,
      // which is record 6, this gives -2 - (4 - 1) = -5.
      moved = -inWindow - (before - 1);
    }
    ShowWindow(std::move(read));
    FBof = target.empty();
    FEof = false;
    FollowRecNo(knownRecNo, moved);
    DataEvent(deDataSetChange, 0);
    return moved;
  }
  std::vector<TRecordPtr> rows;
  if (remaining > 0) rows = FetchRecords(TFetchFrom::Before, FWindow.front().Row.get(), remaining, 0);
  std::vector<TRecordBuffer> calculated = CalculateAhead(rows);
  Integer shift = 0;
  FCurrentRecord -= inWindow;
  for (size_t i = rows.size(); i-- > 0;) {  // nearest first
    FWindow.insert(FWindow.begin(), calculated.empty() ? MakeBuffer(std::move(rows[i])) : std::move(calculated[i]));
    FCurrentRecord = 0;
    if (static_cast<Integer>(FWindow.size()) > FBufferCount) FWindow.pop_back();
    // Unlike in MoveForward, a row added at the front pushes the others down whether or not the
    // window was full, so each one counts.
    --shift;
  }
  FBof = static_cast<Integer>(rows.size()) < remaining;
  FEof = false;
  SetCurrent(FCurrentRecord);
  FollowRecNo(knownRecNo, -inWindow - static_cast<Integer>(rows.size()));
  DataEvent(deDataSetScroll, shift);
  return -inWindow - static_cast<Integer>(rows.size());
}

// -1 stands for a record being inserted and 0 for none. The last record's number equals the record
// count, so when FRecNoIsLast belongs to this row the count is asked for instead of the row's
// position.
Integer TDataSet::RecNo() {
  CheckActive();
  if (FState == dsInsert) return -1;
  if (const Integer known = KnownRecNo()) return known;
  TRecordPtr row = CurrentStoredRow();
  if (!row) return 0;
  KeepRecNo(FRecNoIsLast && row->Key == FRecNoKey ? InternalRecordCount() : InternalRecNo(*row));
  return FRecNo;
}

// A target close by goes through MoveBy, which can keep rows already read; a distant one is
// fetched by skipping value - 1 records. A value below 1 means the first record, one past the end
// the last.
void TDataSet::SetRecNo(Integer value) {
  CheckBrowseMode();
  if (value < 1) value = 1;
  Integer current = RecNo();
  if (current == value) return;
  if (current > 0 && std::abs(value - current) <= FBufferCount) {
    MoveBy(value - current);
    return;
  }
  DoEvent(BeforeScroll);
  std::vector<TRecordPtr> target = FetchRecords(TFetchFrom::First, nullptr, 1, value - 1);
  if (target.empty()) {
    FillFromEnd();
    FEof = true;
    FBof = FWindow.empty();
  } else {
    FillAround(target.front(), FBufferCount / 2);
    FBof = FEof = false;
    KeepRecNo(value);
  }
  DataEvent(deDataSetChange, 0);
  DoEvent(AfterScroll);
}

Integer TDataSet::RecordCount() {
  CheckActive();
  return InternalRecordCount();
}

bool TDataSet::IsEmpty() const {
  for (const TRecordBuffer& buffer : FWindow)
    if (!buffer.Inserted) return false;
  return true;
}

// Bookmarks ------------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
  if (!Active()) return {};
  // The bookmark names the active record: a link that paints its rows makes each one active in
  // turn and asks which record it is.
  if (FActiveRecord != FCurrentRecord && FActiveRecord >= 0 &&
      FActiveRecord < static_cast<Integer>(FWindow.size())) {
    const TRecordBuffer& buffer = FWindow[static_cast<size_t>(FActiveRecord)];
    return buffer.Inserted || !buffer.Row ? TBookmark() : EncodeKey(buffer.Row->Key);
  }
  TRecordPtr row = CurrentStoredRow();
  return row ? EncodeKey(row->Key) : TBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
  CheckBrowseMode();
  Int64 key;
  // Read before BeforeScroll, so the bookmark of a deleted record raises without scroll events and
  // leaves the cursor where it is.
  TRecordPtr row = DecodeKey(Bookmark, key) ? FetchRecord(key) : nullptr;
  if (!row) DatabaseError("Record not found");
  DoEvent(BeforeScroll);
  auto inWindow = std::find_if(FWindow.begin(), FWindow.end(),
                               [&](const TRecordBuffer& b) { return b.Row && b.Row->Key == key; });
  if (inWindow != FWindow.end()) {
    inWindow->Row = row;
    if (FCalcFieldCount > 0) CalculateFields(*inWindow);
    SetCurrent(static_cast<Integer>(inWindow - FWindow.begin()));
  } else {
    FillAround(row, FBufferCount / 2);
  }
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  DoEvent(AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& Bookmark) {
  Int64 key;
  return Active() && DecodeKey(Bookmark, key) && FetchRecord(key) != nullptr;
}

Integer TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
  if (Bookmark1 == Bookmark2) return 0;
  if (Bookmark1.empty()) return -1;
  if (Bookmark2.empty()) return 1;
  return Bookmark1 < Bookmark2 ? -1 : 1;
}

// Searching -----------------------------------------------------------------------------------

TRecordPtr TDataSet::FindByValues(const String& keyFields, const std::vector<Variant>& keyValues,
                                  TLocateOptions options) {
  CheckActive();
  std::vector<TField*> fields = FieldList(keyFields);
  if (fields.size() != keyValues.size())
    DatabaseError("Locate and Lookup need one value for each of the fields " + keyFields);
  std::vector<TDbValue> values;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Partial and case-insensitive searches compare text, so the value is passed as text even for
    // a field of another type. Other searches use the field's own storage form, and a cleared
    // Variant searches for null.
    bool textSearch = options.Contains(loCaseInsensitive) || options.Contains(loPartialKey);
    if (keyValues[i].IsClear())
      values.emplace_back();
    else if (textSearch)
      values.push_back(TDbValue::FromText(keyValues[i].AsString()));
    else
      values.push_back(fields[i]->ToStorage(keyValues[i]));
  }
  return FindRecord(fields, values, options);
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  return Locate(KeyFields, std::vector<Variant>{KeyValues}, Options);
}

bool TDataSet::Locate(const String& KeyFields, const std::vector<Variant>& KeyValues,
                      TLocateOptions Options) {
  // A pending edit is posted or dropped before the search, even when nothing is found afterwards.
  // A hit goes through GotoBookmark, which reads the record again and fires the scroll events.
  CheckBrowseMode();
  TRecordPtr row = FindByValues(KeyFields, KeyValues, Options);
  if (!row) return false;
  GotoBookmark(EncodeKey(row->Key));
  return true;
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues,
                         const String& ResultField) {
  return Lookup(KeyFields, std::vector<Variant>{KeyValues}, ResultField);
}

Variant TDataSet::Lookup(const String& KeyFields, const std::vector<Variant>& KeyValues,
                         const String& ResultField) {
  // Finds the record without moving the cursor and without ending an edit, unlike Locate.
  TRecordPtr row = FindByValues(KeyFields, KeyValues, {});
  if (!row) return Null();
  TField* result = FieldByName(ResultField);
  if (result->FieldNo() <= 0) DatabaseError("Field '" + ResultField + "' is not stored");
  return result->FromStorage(row->Values[static_cast<size_t>(result->FieldNo() - 1)]);
}

// Field values -------------------------------------------------------------------------------

const TDbValue& TDataSet::FieldValue(const TField* Field) const {
  // During a calculation the buffer being filled wins. Otherwise the active record is read, not
  // the current one, so a link can read a row's values without moving the cursor.
  const TRecordBuffer* buffer = FCalcBuffer;
  if (buffer == nullptr) {
    if (FActiveRecord < 0 || FActiveRecord >= static_cast<Integer>(FWindow.size())) return kNoValue;
    buffer = &FWindow[static_cast<size_t>(FActiveRecord)];
  }
  if (Field->FieldKind() == fkData) {
    size_t index = static_cast<size_t>(Field->FieldNo() - 1);
    if (Field->FieldNo() <= 0 || !buffer->Row || index >= buffer->Row->Values.size()) return kNoValue;
    return buffer->Row->Values[index];
  }
  size_t index = static_cast<size_t>(Field->FCalcIndex);
  if (Field->FCalcIndex < 0 || index >= buffer->Calc.size()) return kNoValue;
  return buffer->Calc[index];
}

void TDataSet::SetFieldValue(TField* Field, TDbValue Value) {
  // Writes made by an OnCalcFields handler land here: the value goes into the buffer being
  // calculated, with no events and no change to FModified.
  if (FState == dsCalcFields) {
    if (Field->FieldKind() == fkData)
      DatabaseError("Field '" + Field->DisplayName() + "' cannot be modified while fields are calculated");
    FCalcBuffer->Calc[static_cast<size_t>(Field->FCalcIndex)] = std::move(Value);
    return;
  }
  if (!IsEditing(FState)) DatabaseError("Dataset not in edit or insert mode");
  if (Field->FieldKind() == fkCalculated || Field->ReadOnly() ||
      (Field->DataType() == ftAutoInc && FState != dsInsert))
    DatabaseError("Field '" + Field->DisplayName() + "' cannot be modified");
  if (Field->OnValidate) Field->OnValidate(Field);
  size_t index = static_cast<size_t>(Field->FieldNo() - 1);
  FEditRow->Values[index] = std::move(Value);
  FChanged[index] = true;
  FModified = true;
  TRecordBuffer& buffer = FWindow[static_cast<size_t>(FCurrentRecord)];
  // Recalculated before the event, so controls that reload on it already see calculated values
  // that depend on this field.
  if (FCalcFieldCount > 0) CalculateFields(buffer);
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
  if (Field->OnChange) Field->OnChange(Field);
}

// Editing ------------------------------------------------------------------------------------

void TDataSet::Edit() {
  if (IsEditing(FState)) return;
  CheckActive();
  if (IsEmpty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoEvent(BeforeEdit);
  SetCurrent(FCurrentRecord);
  TRecordBuffer& buffer = FWindow[static_cast<size_t>(FCurrentRecord)];
  // Edit what is stored now, so a change by another user is not overwritten unseen.
  TRecordPtr fresh = FetchRecord(buffer.Row->Key);
  if (!fresh) DatabaseError("The record was deleted by another user");
  // The window row will share FEditRow, so field reads see each change at once, while FOriginalRow
  // keeps the stored version for EndEdit to put back.
  FOriginalRow = fresh;
  FEditRow = std::make_shared<TRecordData>(*fresh);
  buffer.Row = FEditRow;
  FChanged.assign(FEditRow->Values.size(), false);
  if (FCalcFieldCount > 0) {
    CalculateFields(buffer);
    // Kept so that Cancel can restore the calculated values without running OnCalcFields or the
    // lookups again.
    FOriginalCalc = buffer.Calc;
  }
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoEvent(AfterEdit);
}

void TDataSet::Insert() {
  CheckBrowseMode();
  CheckCanModify();
  DoEvent(BeforeInsert);
  DoEvent(BeforeScroll);
  FReturnRow = CurrentStoredRow();
  FReturnBof = FBof;
  FReturnEof = FEof;
  FEditRow = std::make_shared<TRecordData>();
  FEditRow->Values.resize(static_cast<size_t>(FFieldDefs.Count()));
  FChanged.assign(FEditRow->Values.size(), false);
  TRecordBuffer buffer = MakeBuffer(FEditRow);
  buffer.Inserted = true;
  // The new record takes the current one's place and pushes it down. With FBufferCount 3, rows A B
  // C and the cursor on C, this gives A B N C; C moves to FDisplaced, the new row N stays in the
  // window, and DiscardInsert can put C back without a read.
  Integer at = FWindow.empty() ? 0 : FCurrentRecord;
  FWindow.insert(FWindow.begin() + at, std::move(buffer));
  FDisplaced.reset();
  if (static_cast<Integer>(FWindow.size()) > FBufferCount) {
    FDisplacedAtFront = at == static_cast<Integer>(FWindow.size()) - 1;
    if (!FDisplacedAtFront) {
      FDisplaced = std::move(FWindow.back());
      FWindow.pop_back();
    } else {
      FDisplaced = std::move(FWindow.front());
      FWindow.erase(FWindow.begin());
      --at;
    }
  }
  SetCurrent(at);
  FBof = FEof = false;
  BeginNewRecord();
  DoEvent(AfterInsert);
  DoEvent(AfterScroll);
}

void TDataSet::Append() {
  CheckBrowseMode();
  CheckCanModify();
  DoEvent(BeforeInsert);
  DoEvent(BeforeScroll);
  // One record more than stays beside the new one: Cancel puts it back without reading.
  TWindowRead last = ReadFromEnd();
  auto newRow = std::make_shared<TRecordData>();
  newRow->Values.resize(static_cast<size_t>(FFieldDefs.Count()));
  TRecordBuffer buffer = MakeBuffer(newRow);
  buffer.Inserted = true;
  FWindow = std::move(last.Buffers);
  FReturnRow = FWindow.empty() ? nullptr : FWindow.back().Row;
  FReturnBof = FReturnEof = false;
  FEditRow = std::move(newRow);
  FChanged.assign(FEditRow->Values.size(), false);
  FWindow.push_back(std::move(buffer));
  FDisplaced.reset();
  // With FBufferCount 3, the last records X Y Z become X Y Z N, and X is set aside, leaving Y Z N.
  if (static_cast<Integer>(FWindow.size()) > FBufferCount) {
    FDisplaced = std::move(FWindow.front());
    FDisplacedAtFront = true;
    FWindow.erase(FWindow.begin());
  }
  SetCurrent(static_cast<Integer>(FWindow.size()) - 1);
  FBof = false;
  FEof = true;
  BeginNewRecord();
  DoEvent(AfterInsert);
  DoEvent(AfterScroll);
}

void TDataSet::BeginNewRecord() {
  SetState(dsInsert);
  try {
    DoEvent(OnNewRecord);
  } catch (...) {
    Cancel();
    throw;
  }
  // Defaults set by OnNewRecord are not a change: moving off such a record drops it.
  FModified = false;
  DataEvent(deDataSetChange, 0);
}

void TDataSet::CheckRequiredFields() {
  for (TField* field : FFields.FItems) {
    // Auto-increment fields are left out because the storage gives them their value when the
    // record is posted.
    if (field->FieldKind() != fkData || !field->Required() || field->DataType() == ftAutoInc) continue;
    if (field->GetData().IsNull()) {
      field->FocusControl();
      DatabaseError("Field '" + field->DisplayName() + "' must have a value");
    }
  }
}

void TDataSet::UpdateRecord() {
  if (!IsEditing(FState)) DatabaseError("Dataset not in edit or insert mode");
  // Collects what is still held outside the edit row: first the controls' input, then the open
  // blob streams.
  DataEvent(deUpdateRecord, 0);
  if (!FBlobStreams.empty()) FlushBlobStreams();
}

void TDataSet::Post() {
  if (!IsEditing(FState)) return;
  ForgetRecNo();  // a posted record may stand elsewhere in the order
  // Comes early so that BeforePost and the check of required fields see what was just typed.
  UpdateRecord();
  DataEvent(deCheckBrowseMode, 0);
  DoEvent(BeforePost);
  SetCurrent(FCurrentRecord);
  CheckRequiredFields();
  bool inserting = FState == dsInsert;
  // A refusal leaves here with the state, the window and the values untouched.
  Int64 key = InternalPost(*FEditRow, FChanged, inserting);
  Integer row = FCurrentRecord;
  std::shared_ptr<TRecordData> posted = FEditRow;
  EndEdit();
  SetState(dsBrowse);
  try {
    // The window is built around the record's new place in the order, on the same row where
    // possible. If the record is already gone again, the window starts over at the first one.
    TRecordPtr stored = FetchRecord(key);
    if (stored)
      FillAround(stored, row);
    else
      FillFromStart();
  } catch (const Exception& error) {
    // The record is in the table: it is shown as written, and nothing is left to post again.
    posted->Key = key;
    if (FCurrentRecord >= 0) {
      FWindow[static_cast<size_t>(FCurrentRecord)].Row = posted;
      FWindow[static_cast<size_t>(FCurrentRecord)].Inserted = false;
    }
    FBof = FEof = false;
    DatabaseError("The record was stored, but reading it back failed: " + error.Message());
  }
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  DoEvent(AfterPost);
}

// Has to run before SetState leaves dsEdit, since the state decides whether the original row goes
// back into the window. After a post that row is stale for a moment, until Post reads the stored
// one.
void TDataSet::EndEdit() {
  DetachBlobStreams();
  if (FState == dsEdit && FCurrentRecord >= 0) FWindow[static_cast<size_t>(FCurrentRecord)].Row = FOriginalRow;
  FEditRow.reset();
  FOriginalRow.reset();
  FOriginalCalc.clear();
  FDisplaced.reset();
  FChanged.clear();
}

void TDataSet::AddBlobStream(TBlobStream* stream) {
  stream->FDataSet = this;
  FBlobStreams.push_back(stream);
}

void TDataSet::RemoveBlobStream(TBlobStream* stream) {
  stream->FDataSet = nullptr;
  FBlobStreams.erase(std::remove(FBlobStreams.begin(), FBlobStreams.end(), stream), FBlobStreams.end());
}

void TDataSet::FlushBlobStreams() {
  for (TBlobStream* stream : std::vector<TBlobStream*>(FBlobStreams)) stream->Flush();
}

void TDataSet::DetachBlobStreams(const TField* field) {
  for (TBlobStream* stream : std::vector<TBlobStream*>(FBlobStreams))
    if (field == nullptr || stream->FField == field) RemoveBlobStream(stream);
}

void TDataSet::Cancel() {
  if (!IsEditing(FState)) return;
  DataEvent(deCheckBrowseMode, 0);
  DoEvent(BeforeCancel);
  SetCurrent(FCurrentRecord);
  // Nothing here reads storage before the dataset is browsing again: Cancel cannot be refused
  // by a locked or vanished file.
  if (FState == dsEdit) {
    // Taken before EndEdit, which clears FOriginalCalc and puts the original row back beside these
    // values.
    FWindow[static_cast<size_t>(FCurrentRecord)].Calc = std::move(FOriginalCalc);
    EndEdit();
    SetState(dsBrowse);
  } else {
    DiscardInsert();
  }
  DataEvent(deDataSetChange, 0);
  DoEvent(AfterCancel);
}

void TDataSet::DiscardInsert() {
  Integer row = FCurrentRecord;
  FWindow.erase(FWindow.begin() + row);
  if (FDisplaced && static_cast<Integer>(FWindow.size()) < FBufferCount) {
    if (FDisplacedAtFront) {
      // The row set aside returns to the end it came from. In front, it moves the others down by
      // one, hence the step of row below.
      FWindow.insert(FWindow.begin(), std::move(*FDisplaced));
      ++row;
    } else {
      FWindow.push_back(std::move(*FDisplaced));
    }
  }
  if (FReturnRow) {
    for (size_t i = 0; i < FWindow.size(); ++i)
      if (FWindow[i].Row && !FWindow[i].Inserted && FWindow[i].Row->Key == FReturnRow->Key) row = static_cast<Integer>(i);
  }
  bool returned = FReturnRow != nullptr && !FWindow.empty();
  EndEdit();
  FReturnRow.reset();
  SetCurrent(row);
  FBof = returned ? FReturnBof : true;
  FEof = returned ? FReturnEof : FWindow.empty();
  SetState(dsBrowse);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (IsEditing(FState)) {
    // Comes before the test because the controls' input may be what sets FModified. An untouched
    // new record is cancelled, not stored. If Post throws, the exception also stops the move or
    // insert that asked for browse mode.
    UpdateRecord();
    if (FModified)
      Post();
    else
      Cancel();
  }
}

void TDataSet::Delete() {
  CheckActive();
  ForgetRecNo();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (IsEmpty()) DatabaseError("Cannot perform this operation on an empty dataset");
  CheckCanModify();
  DataEvent(deCheckBrowseMode, 0);
  DoEvent(BeforeDelete);
  DoEvent(BeforeScroll);
  SetCurrent(FCurrentRecord);
  // Kept past the delete: its values still mark a place in the order, so the reads below find the
  // record that followed it or, failing that, the one before.
  TRecordPtr doomed = CurrentStoredRow();
  InternalDelete(*doomed);
  Integer row = FCurrentRecord;
  // The edit ends only after the delete has gone through, so a refusal leaves the user's changes
  // in place.
  if (FState == dsEdit) {
    EndEdit();
    SetState(dsBrowse);
  }
  try {
    std::vector<TRecordPtr> next = FetchRecords(TFetchFrom::After, doomed.get(), 1, 0);
    if (next.empty()) next = FetchRecords(TFetchFrom::Before, doomed.get(), 1, 0);
    if (next.empty()) {
      FWindow.clear();
      SetCurrent(0);
      FBof = FEof = true;
    } else {
      FillAround(next.front(), row);
      FBof = FEof = false;
    }
  } catch (const Exception& error) {
    // The record is gone from the table: it goes from the window too, so that a second Delete
    // cannot take the record after it for the one the user meant.
    if (row >= 0 && row < static_cast<Integer>(FWindow.size())) FWindow.erase(FWindow.begin() + row);
    SetCurrent(row);
    FBof = FEof = FWindow.empty();
    DatabaseError("The record was deleted, but reading the records around it failed: " + error.Message());
  }
  DataEvent(deDataSetChange, 0);
  DoEvent(AfterDelete);
  DoEvent(AfterScroll);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  ForgetRecNo();
  InternalRefresh();
  TRecordPtr current = CurrentStoredRow();
  TRecordPtr fresh = current ? FetchRecord(current->Key) : nullptr;
  // The current record is gone: the cursor goes to the record after it, else to the one before,
  // and with neither the window starts over.
  if (!fresh && current) {
    std::vector<TRecordPtr> next = FetchRecords(TFetchFrom::After, current.get(), 1, 0);
    if (next.empty()) next = FetchRecords(TFetchFrom::Before, current.get(), 1, 0);
    if (!next.empty()) fresh = next.front();
  }
  if (fresh)
    FillAround(fresh, FCurrentRecord);
  else
    FillFromStart();
  DataEvent(deDataSetChange, 0);
}
