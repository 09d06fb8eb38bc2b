/*
 * Exercises the component layer that form reading rests on: ownership and removal notices, names,
 * the designing state, assignment errors, Format and streams. Every test builds its own objects,
 * so they can run in any order. The ownership tests place a recording component beside the one to
 * be deleted and then inspect what it was told.
 */
#include <gtest/gtest.h>

#include "platform/core/Classes.h"

namespace {

// A component that remembers what it was told, to see notifications arrive.
class TWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<std::pair<TComponent*, TOperation>> Told;
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    Told.emplace_back(c, op);
  }
};

TEST(ComponentOwnership, OwnerFreesWhatItOwnsAndTellsTheOthers) {
  auto* root = new TComponent(nullptr);
  auto* watcher = new TWatcher(root);
  auto* doomed = new TComponent(root);
  EXPECT_EQ(root->ComponentCount(), 2);
  // The watcher is a sibling here and never asked for a notice, so word of the removal can reach
  // it only through their common owner.
  delete doomed;
  EXPECT_EQ(root->ComponentCount(), 1);
  ASSERT_FALSE(watcher->Told.empty());
  // Only the address is compared; the object behind it is gone and must not be dereferenced.
  EXPECT_EQ(watcher->Told.back().first, doomed);
  EXPECT_EQ(watcher->Told.back().second, opRemove);
  delete root;  // frees the watcher; LeakSanitizer would report otherwise
}

TEST(ComponentOwnership, FreeNotificationReachesComponentsOfOtherOwners) {
  TComponent a(nullptr), b(nullptr);
  auto* watcher = new TWatcher(&a);
  auto* target = new TComponent(&b);
  // The two components have different owners, so this request is the only link between them.
  // Exactly one notice must follow.
  watcher->FreeNotification(target);
  delete target;
  ASSERT_EQ(watcher->Told.size(), 1u);
  EXPECT_EQ(watcher->Told.back().first, target);
}

TEST(ComponentNames, NamesMustBeIdentifiersAndUniqueWithinTheOwner) {
  TComponent root(nullptr);
  auto* first = new TComponent(&root);
  first->SetName("Grid1");
  auto* second = new TComponent(&root);
  // Differs from Grid1 only in case, which still counts as a duplicate.
  EXPECT_THROW(second->SetName("grid1"), EComponentError);
  EXPECT_THROW(second->SetName("1Grid"), EComponentError);
  second->SetName("Grid2");
  EXPECT_EQ(root.FindComponent("GRID2"), second);
}

TEST(ComponentState, DesigningSpreadsToNewChildren) {
  TComponent root(nullptr);
  // Set before the child exists, since the child takes the state from its owner on construction.
  root.SetDesigning(true);
  auto* child = new TComponent(&root);
  EXPECT_TRUE(child->IsDesigning());
}

TEST(Persistent, AssigningAnUnrelatedClassRaisesAConversionError) {
  TPersistent a, b;
  try {
    a.Assign(&b);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TPersistent");
  }
}

TEST(FormatPatterns, ThePatternsTheSystemUses) {
  EXPECT_EQ(Format("%d, %d", {Int64{3}, Int64{14}}), "3, 14");
  EXPECT_EQ(Format("Field: %s", {String("Name")}), "Field: Name");
  // A width of 5 pads 42 on the left with three blanks; the minus sign pads ab on the right with
  // two.
  EXPECT_EQ(Format("%5d|%-4s|", {Int64{42}, String("ab")}), "   42|ab  |");
  EXPECT_THROW(Format("%d", {String("x")}), EConvertError);
  EXPECT_THROW(Format("%d %d", {Int64{1}}), EConvertError);
}

TEST(Streams, FileStreamErrorsNameTheFile) {
  try {
    TFileStream f("/nonexistent-dir/x.Dat", fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file /nonexistent-dir/x.Dat");
  }
  EXPECT_THROW(TFileStream("/nonexistent-dir/y.Dat", fmOpenRead), EFOpenError);
}

TEST(Streams, MemoryStreamKeepsBytesExactly) {
  TMemoryStream m;
  const char bytes[] = {'a', '\0', 'b'};
  m.WriteBuffer(bytes, 3);
  m.SetPosition(0);
  auto all = m.ReadAll();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1], 0);
  char out[4];
  m.SetPosition(2);
  // From position 2 of 3 bytes only one is left, so asking for two must throw instead of giving a
  // short read.
  EXPECT_THROW(m.ReadBuffer(out, 2), EReadError);
}

}  // namespace
