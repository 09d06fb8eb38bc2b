#pragma once
// TCollection and TCollectionItem: an ordered list of items of one class that the collection
// owns, such as a grid's columns. Form descriptions store a collection as its items' properties.

#include <functional>
#include <vector>

#include "platform/core/Classes.h"

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // The item joins Collection (when given), which then owns it. The collection is told
  // (Update) by Add and Insert once the item is fully built; items made directly with `new`
  // call Changed themselves when their own constructor is done, if the collection must know.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  String ClassName() const override { return "TCollectionItem"; }

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (or out of any, with nullptr).
  void SetCollection(TCollection* value);
  Integer Index() const;
  virtual void SetIndex(Integer value);
  Integer ID() const { return FId; }
  virtual String DisplayName() const;

 protected:
  // Tells the collection this item (or, with AllItems, the whole collection) changed.
  void Changed(bool AllItems);
  TPersistent* GetOwner() override;

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  Integer FId = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
 public:
  using TItemFactory = std::function<TCollectionItem*(TCollection*)>;
  // Makes an item of class T in the collection it is given.
  template <class T>
  static TItemFactory ItemsOf() {
    return [](TCollection* c) -> TCollectionItem* { return new T(c); };
  }

  explicit TCollection(TItemFactory ItemFactory, TPersistent* AOwner = nullptr);
  ~TCollection() override;
  String ClassName() const override { return "TCollection"; }

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TCollectionItem* Items(Integer Index) const;  // EListError when out of bounds
  TCollectionItem* Add();
  TCollectionItem* Insert(Integer Index);
  void Delete(Integer Index);
  void Clear();
  TCollectionItem* FindItemID(Integer ID) const;
  // Takes every item of Source (a collection) through the items' Assign.
  void Assign(TPersistent* Source) override;

  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  // The object that holds the collection as a property (the grid of its columns).
  TPersistent* Owner() const { return FOwner; }
  void SetOwner(TPersistent* AOwner) { FOwner = AOwner; }

 protected:
  // Item is the one that changed, or nullptr when all may have; runs outside BeginUpdate.
  virtual void Update(TCollectionItem* Item) {}
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {}
  void Changed();
  TPersistent* GetOwner() override { return FOwner; }

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TItemFactory FItemFactory;
  TPersistent* FOwner = nullptr;
  std::vector<TCollectionItem*> FItems;
  Integer FNextId = 0;
  Integer FUpdateCount = 0;
};
