/*
 * Carries a dataset's state and events to the controls that show it. A dataset calls DataEvent on
 * its data sources; a source works out its own state from Enabled and the dataset, then passes the
 * event to its links, which turn it into virtual calls such as RecordChanged or DataSetScrolled.
 * In the other direction, the links' buffer counts decide how many records the dataset keeps in
 * its window. The state has to arrive before anything else: an inactive source or link drops the
 * other events.
 */
#include <algorithm>

#include "platform/core/ScopeGuard.h"
#include "platform/data/Db.h"

// TDataSource --------------------------------------------------------------------------------

void LinkDataRegistrations();

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) { LinkDataRegistrations(); }

// The links are cut loose by hand, not through SetDataSource, which would call back into
// RemoveLink on a source that is going away. UpdateState then finds no source and takes an active
// link through its closing callbacks.
TDataSource::~TDataSource() {
  Destroying();
  if (FDataSet != nullptr) {
    FDataSet->RemoveDataSource(this);
    FDataSet->RemoveFreeNotification(this);
    FDataSet = nullptr;
  }
  FState = dsInactive;
  for (TDataLink* link : std::vector<TDataLink*>(FLinks)) {
    link->FDataSource = nullptr;
    link->UpdateState();
  }
  FLinks.clear();
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (FDataSet != nullptr) {
    // Detach first, so links hear the old dataset go before the new one comes.
    TDataSet* old = FDataSet;
    FDataSet = nullptr;
    old->RemoveDataSource(this);
    if (!old->IsDestroying()) old->RemoveFreeNotification(this);
    NotifyState();
  }
  FDataSet = value;
  if (value != nullptr) {
    // Registering may enlarge the dataset's window for this source's links. That comes before
    // NotifyState, so a link that turns active places its range in a window of the right size.
    value->AddDataSource(this);
    value->FreeNotification(this);
  }
  NotifyState();
}

void TDataSource::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  NotifyState();
}

void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse && FDataSet != nullptr) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const { return DataSet != nullptr && DataSet == FDataSet; }

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) {
    FDataSet = nullptr;
    NotifyState();
  }
}

void TDataSource::NotifyState() {
  TDataSetState state = FEnabled && FDataSet != nullptr ? FDataSet->State() : dsInactive;
  bool changed = state != FState;
  FState = state;
  // The list is copied and each link looked up again, since a handler may add or remove links
  // while the loop runs.
  for (TDataLink* link : std::vector<TDataLink*>(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->DataEvent(deUpdateState, 0);
  if (changed && OnStateChange && !IsDestroying()) OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    NotifyState();
    return;
  }
  if (FState == dsInactive) return;
  // Links go before the source's own handlers, so for deUpdateRecord the controls have handed over
  // their values when OnUpdateData runs.
  for (TDataLink* link : std::vector<TDataLink*>(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->DataEvent(Event, Info);
  switch (Event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default: break;
  }
}

void TDataSource::AddLink(TDataLink* link) {
  FLinks.push_back(link);
  if (FDataSet != nullptr) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveLink(TDataLink* link) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
  if (FDataSet != nullptr) FDataSet->UpdateBufferCount();
}

// TDataLink ----------------------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (FDataSource != nullptr) {
    FDataSource->RemoveLink(this);
    FDataSource = nullptr;
  }
}

void TDataLink::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSource != nullptr) FDataSource->RemoveLink(this);
  FDataSource = value;
  if (value != nullptr) value->AddLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool value) {
  if (FReadOnly == value) return;
  FReadOnly = value;
  UpdateState();
}

// Compares the source's state with what the link last reported and calls back just for the
// differences. Editing ends before ActiveChanged on the way down and starts after it on the way
// up, so it lies within the active period.
void TDataLink::UpdateState() {
  bool active = FDataSource != nullptr && FDataSource->State() != dsInactive;
  TDataSetState state = active ? FDataSource->State() : dsInactive;
  bool editing = active && (state == dsEdit || state == dsInsert) && !FReadOnly;
  if (!active && FActive) {
    if (FEditing) {
      FEditing = false;
      EditingChanged();
    }
    FActive = false;
    FFirstRecord = 0;
    ActiveChanged();
    return;
  }
  if (active && !FActive) {
    FActive = true;
    FFirstRecord = 0;
    UpdateRange(0);
    ActiveChanged();
  }
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

// Picks the part of the dataset's window this link shows, keeping the current record inside. With
// a window of 10 rows, a buffer count of 5, the current record at 7 and the first row at 0, first
// rises to 7 - 5 + 1 = 3, below the limit of 10 - 5 = 5, so rows 3 to 7 are shown. A positive
// shift is the number of rows that left the front of the window.
void TDataLink::UpdateRange(Integer shift) {
  TDataSet* dataset = DataSet();
  if (!FActive || dataset == nullptr) {
    FFirstRecord = 0;
    return;
  }
  Integer size = static_cast<Integer>(dataset->FWindow.size());
  Integer current = std::max(0, dataset->FCurrentRecord);
  Integer first = FFirstRecord - shift;
  first = std::min(first, current);
  first = std::max(first, current - FBufferCount + 1);
  first = std::min(first, std::max(0, size - FBufferCount));
  FFirstRecord = std::max(first, 0);
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (event) {
    case deFieldChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deRecordChange:
      if (!FUpdating) RecordChanged(nullptr);
      break;
    case deDataSetChange:
      UpdateRange(0);
      DataSetChanged();
      break;
    case deDataSetScroll: {
      Integer shift = static_cast<Integer>(info);
      // This can be negative. In a full window of 5 rows with the first at 0, a shift of 1 gives
      // -1; UpdateRange puts the first row back at 0, and the control is told to scroll by 1.
      Integer before = FFirstRecord - shift;  // where the old first record is now
      UpdateRange(shift);
      DataSetScrolled(FFirstRecord - before);
      break;
    }
    case deLayoutChange:
      UpdateRange(0);
      LayoutChanged();
      break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField**>(info)); break;
    default: break;
  }
}

void TDataLink::SetBufferCount(Integer value) {
  if (value < 1) value = 1;
  if (value == FBufferCount) return;
  FBufferCount = value;
  if (TDataSet* dataset = DataSet()) dataset->UpdateBufferCount();
  UpdateRange(0);
}

Integer TDataLink::ActiveRecord() const {
  TDataSet* dataset = DataSet();
  if (!FActive || dataset == nullptr || dataset->FWindow.empty()) return 0;
  return dataset->FActiveRecord - FFirstRecord;
}

// Moves just the record that field reads use and leaves FCurrentRecord alone, so a control can
// read its rows one by one. The value counts from the link's first row.
void TDataLink::SetActiveRecord(Integer value) {
  TDataSet* dataset = DataSet();
  if (!FActive || dataset == nullptr || dataset->FWindow.empty()) return;
  Integer last = static_cast<Integer>(dataset->FWindow.size()) - 1;
  dataset->FActiveRecord = std::clamp(value + FFirstRecord, 0, last);
}

Integer TDataLink::RecordCount() const {
  TDataSet* dataset = DataSet();
  if (!FActive || dataset == nullptr) return 0;
  Integer inRange = static_cast<Integer>(dataset->FWindow.size()) - FFirstRecord;
  return std::max(0, std::min(FBufferCount, inRange));
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource != nullptr) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While this is set, DataEvent ignores field and record changes; otherwise storing this link's
  // value would make its own control reload. The guard lowers it after an exception too.
  FUpdating = true;
  TScopeExit restore([&] { FUpdating = false; });
  UpdateData();
}

Integer TDataLink::MoveBy(Integer Distance) {
  TDataSet* dataset = DataSet();
  return FActive && dataset ? dataset->MoveBy(Distance) : 0;
}

// TFieldDataLink -----------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& value) {
  if (FFieldName == value) return;
  FFieldName = value;
  UpdateField();
}

// Runs when the link turns active or inactive and when the layout changes. Close sends the
// inactive state before it deletes the fields made at open, so FField is cleared before it could
// dangle.
void TFieldDataLink::UpdateField() {
  TDataSet* dataset = DataSet();
  FField = Active() && dataset && !FFieldName.empty() ? dataset->FindField(FFieldName) : nullptr;
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly() && FField != nullptr && FField->CanModify();
}

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return Editing();
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::FocusControl(TField** Field) {
  if (Field != nullptr && *Field != nullptr && *Field == FField && OnFocusControl) {
    OnFocusControl(this);
    *Field = nullptr;
  }
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

// A null Field means the whole record changed. The control is about to reload, so its pending
// input no longer counts as modified.
void TFieldDataLink::RecordChanged(TField* Field) {
  if (Field != nullptr && Field != FField) return;
  FModified = false;
  if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  // If the handler throws, FModified stays set and the input is still pending for the next
  // attempt.
  if (OnUpdateData) OnUpdateData(this);
  FModified = false;
}
