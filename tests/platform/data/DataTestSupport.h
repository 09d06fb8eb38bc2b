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
class CountingLink : public TDataLink {
 public:
  int FActiveChanged = 0, FDatasetChanged = 0, FScrolled = 0, FRecordChanged = 0, FLayoutChanged = 0;
  int FEditingChanged = 0, FUpdateData = 0, FCheckBrowse = 0;
  std::vector<Integer> FDistances;

  void Reset() {
    FActiveChanged = FDatasetChanged = FScrolled = FRecordChanged = FLayoutChanged = 0;
    FEditingChanged = FUpdateData = FCheckBrowse = 0;
    FDistances.clear();
  }

 protected:
  void ActiveChanged() override { ++FActiveChanged; }
  void DataSetChanged() override { ++FDatasetChanged; }
  void DataSetScrolled(Integer Distance) override {
    ++FScrolled;
    FDistances.push_back(Distance);
  }
  void RecordChanged(TField*) override { ++FRecordChanged; }
  void LayoutChanged() override { ++FLayoutChanged; }
  void EditingChanged() override { ++FEditingChanged; }
  void UpdateData() override { ++FUpdateData; }
  void CheckBrowseMode() override { ++FCheckBrowse; }
};
