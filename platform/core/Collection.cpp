/*
 * Keeps each item's link to its collection in step with the collection's ordered list, and reports
 * changes through Update. InsertItem and RemoveItem set both sides together, while the
 * collection's destructor clears them by hand. An item's destructor takes it off the list, so
 * Delete and Clear notify, delete the item and rely on that to shrink FItems. Update is held back
 * while FUpdateCount is above zero; when the count returns to zero, one call covers the whole
 * collection.
 */
#include "platform/core/Collection.h"

#include <algorithm>
#include <memory>

#include "platform/core/ScopeGuard.h"

// TCollectionItem ------------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) {
  if (Collection != nullptr) Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection == nullptr) return;
  TCollection* collection = FCollection;
  collection->RemoveItem(this);
  collection->Changed();
}

// A move appends the item to the new collection and gives it a new ID there, so neither index nor
// ID carries over. The old collection is told before the new one.
void TCollectionItem::SetCollection(TCollection* value) {
  if (value == FCollection) return;
  TCollection* old = FCollection;
  if (old != nullptr) {
    old->RemoveItem(this);
    old->Changed();
  }
  if (value != nullptr) {
    value->InsertItem(this);
    value->Changed();
  }
}

Integer TCollectionItem::Index() const {
  if (FCollection == nullptr) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<Integer>(it - items.begin());
}

void TCollectionItem::SetIndex(Integer value) {
  Integer current = Index();
  if (current < 0 || current == value) return;
  auto& items = FCollection->FItems;
  if (value < 0) value = 0;
  // Clamped to the last place: with 3 items, SetIndex(10) on the first erases it at 0 and inserts
  // it at 2, the end of the two that remain.
  if (value >= static_cast<Integer>(items.size())) value = static_cast<Integer>(items.size()) - 1;
  items.erase(items.begin() + current);
  items.insert(items.begin() + value, this);
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection != nullptr && FCollection->FUpdateCount == 0)
    FCollection->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

// TCollection ----------------------------------------------------------------------------------

TCollection::TCollection(TItemFactory ItemFactory, TPersistent* AOwner)
    : FItemFactory(std::move(ItemFactory)), FOwner(AOwner) {}

TCollection::~TCollection() {
  FUpdateCount = 1;  // no Update while the owner may itself be going away
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    FItems.pop_back();
    // With the link cleared, the item's destructor returns at once and does not call back into
    // this half-destroyed collection.
    item->FCollection = nullptr;
    delete item;
  }
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[Index];
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = FItemFactory(this);
  // An item whose constructor was given this collection has joined already; this covers a factory
  // that left it outside.
  if (item->FCollection != this) item->SetCollection(this);
  Notify(item, cnAdded);
  Changed();
  return item;
}

TCollectionItem* TCollection::Insert(Integer Index) {
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  TCollectionItem* item = FItemFactory(this);
  if (item->FCollection != this) item->SetCollection(this);
  item->SetIndex(Index);
  Notify(item, cnAdded);
  return item;
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    Notify(item, cnDeleting);
    delete item;
  }
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FId == ID) return item;
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Clear would otherwise destroy the very items about to be copied.
  if (source == this) return;
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  Clear();
  for (TCollectionItem* item : source->FItems) Add()->Assign(item);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored; nested pairs report once, at the
  // outermost.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs count up and do not start again after Clear, so FindItemID does not take a new item for a
  // deleted one.
  Item->FId = FNextId++;
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
}
