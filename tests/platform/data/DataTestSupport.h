#pragma once
// Temporary databases for the data tests: each test gets its own folder, SQLite file and alias.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/data/DBTables.h"
#include "tests/support/TestDatabase.h"

// A test with its own database under an alias named after the test.
class DataTest : public ::testing::Test, protected vtest::TestDatabase {
 protected:
  DataTest() : TestDatabase("TEST_", "test.sqlite") {}
  void SetUp() override { Session().SetBusyTimeout(2000); }

  // A table of the test database (owned by the test), not opened.
  TTable* NewTable(const String& tableName) { return TestDatabase::NewTable(FOwner.get(), tableName); }

  // "Fish": ID AutoInc, Name String(20) required, Length Float, Count Integer.
  TTable* CreateFish(Integer records) { return MakeFishTable(FOwner.get(), records, {.NameRequired = true}); }

  // A persistent field of the given class for dataSet (closed), owned by the test.
  template <class TFieldClass>
  TFieldClass* AddField(TDataSet* dataSet, const String& name, TFieldKind kind = fkData) {
    auto* field = new TFieldClass(FOwner.get());
    field->SetFieldName(name);
    field->SetFieldKind(kind);
    field->SetDataSet(dataSet);
    return field;
  }

  std::unique_ptr<TComponent> FOwner = std::make_unique<TComponent>(nullptr);
};

// A link that counts what it is told.
class TCountingLink : public TDataLink {
 public:
  int ActiveChanges = 0, DataSetChanges = 0, Scrolls = 0, RecordChanges = 0, LayoutChanges = 0;
  int EditingChanges = 0, DataUpdates = 0, BrowseChecks = 0;
  std::vector<Integer> Distances;

  void Reset() {
    ActiveChanges = DataSetChanges = Scrolls = RecordChanges = LayoutChanges = 0;
    EditingChanges = DataUpdates = BrowseChecks = 0;
    Distances.clear();
  }

 protected:
  void ActiveChanged() override { ++ActiveChanges; }
  void DataSetChanged() override { ++DataSetChanges; }
  void DataSetScrolled(Integer Distance) override {
    ++Scrolls;
    Distances.push_back(Distance);
  }
  void RecordChanged(TField*) override { ++RecordChanges; }
  void LayoutChanged() override { ++LayoutChanges; }
  void EditingChanged() override { ++EditingChanges; }
  void UpdateData() override { ++DataUpdates; }
  void CheckBrowseMode() override { ++BrowseChecks; }
};
