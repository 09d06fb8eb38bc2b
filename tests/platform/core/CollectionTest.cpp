/*
 * Tests how a collection owns, orders and copies its items and when it reports changes. The test
 * classes record the two calls a collection makes on itself: Notify for each item added or
 * deleted, and Update once a change is complete. BeginUpdate and EndUpdate hold Update back while
 * Notify still runs.
 */
#include <gtest/gtest.h>

#include "platform/core/Classes.h"

namespace {

class TTestItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  String ClassName() const override { return "TTestItem"; }
  String Caption;
  void Assign(TPersistent* Source) override {
    if (auto* other = dynamic_cast<TTestItem*>(Source)) { Caption = other->Caption; return; }
    TCollectionItem::Assign(Source);
  }
};

class TCountingCollection : public TCollection {
 public:
  // Names the item class that Add and Insert create, which is what makes the casts to TTestItem in
  // the tests valid.
  TCountingCollection() : TCollection(ItemsOf<TTestItem>()) {}
  int Updates = 0;
  std::vector<TCollectionNotification> Notices;
 protected:
  void Update(TCollectionItem*) override { ++Updates; }
  void Notify(TCollectionItem*, TCollectionNotification action) override { Notices.push_back(action); }
};

TEST(Collection, OwnsItsItemsAndKeepsTheirOrder) {
  TCountingCollection columns;
  auto* first = static_cast<TTestItem*>(columns.Add());
  auto* second = static_cast<TTestItem*>(columns.Add());
  auto* zeroth = static_cast<TTestItem*>(columns.Insert(0));
  EXPECT_EQ(columns.Count(), 3);
  EXPECT_EQ(zeroth->Index(), 0);
  EXPECT_EQ(second->Index(), 2);
  EXPECT_EQ(first->Collection(), &columns);
  // The order goes from zeroth, first, second to second, zeroth, first. Freeing first and then
  // deleting index 0 leaves only zeroth.
  second->SetIndex(0);
  EXPECT_EQ(columns.Items(0), second);
  EXPECT_EQ(columns.FindItemID(first->ID()), first);
  delete first;  // an item freed directly leaves its collection
  EXPECT_EQ(columns.Count(), 2);
  columns.Delete(0);
  EXPECT_EQ(columns.Items(0), zeroth);
  EXPECT_THROW(columns.Items(5), EListError);
}  // the rest are freed by the collection; LeakSanitizer checks

TEST(Collection, UpdatesWaitForEndUpdate) {
  TCountingCollection columns;
  columns.BeginUpdate();
  columns.Add();
  columns.Add();
  EXPECT_EQ(columns.Updates, 0);
  columns.EndUpdate();
  EXPECT_EQ(columns.Updates, 1);
  columns.Clear();
  // Clear removes two items but reports one update, though each item has its own cnDeleting
  // notice.
  EXPECT_EQ(columns.Updates, 2);
  EXPECT_EQ(columns.Notices, (std::vector<TCollectionNotification>{cnAdded, cnAdded, cnDeleting, cnDeleting}));
}

// An owner that refuses the item it is told of (a grid whose columns cannot take one more).
class TRefusingCollection : public TCountingCollection {
 protected:
  void Notify(TCollectionItem*, TCollectionNotification action) override {
    if (action == cnAdded) throw EInvalidOperation("No room for another column");
  }
};

// Notify throws in the middle of Insert. If the update count stayed above 0, later changes would
// wait for an EndUpdate that never comes.
TEST(Collection, ARefusedInsertEndsItsUpdate) {
  TRefusingCollection columns;
  EXPECT_THROW(columns.Insert(0), EInvalidOperation);
  EXPECT_EQ(columns.UpdateCount(), 0);
  EXPECT_EQ(columns.Updates, 1);  // the item was made; the owner hears of the change
}

TEST(Collection, AssignCopiesItemByItem) {
  TCountingCollection a, b;
  static_cast<TTestItem*>(a.Add())->Caption = "x";
  static_cast<TTestItem*>(a.Add())->Caption = "y";
  // The target already holds an item, so a count of 2 after Assign shows that its content is
  // replaced, not added to.
  b.Add();
  b.Assign(&a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(b.Items(1))->Caption, "y");
  TStringList notACollection;
  EXPECT_THROW(b.Assign(&notACollection), EConvertError);
}

}  // namespace
