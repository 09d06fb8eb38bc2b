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

  std::unique_ptr<TComponent> FOwner = std::make_unique<TComponent>(nullptr);
};

// A link that counts what it is told.
class CountingLink : public TDataLink {
 public:
  int active_changed = 0, dataset_changed = 0, scrolled = 0, record_changed = 0, layout_changed = 0;
  int editing_changed = 0, update_data = 0, check_browse = 0;
  std::vector<Integer> distances;

  void Reset() {
    active_changed = dataset_changed = scrolled = record_changed = layout_changed = 0;
    editing_changed = update_data = check_browse = 0;
    distances.clear();
  }

 protected:
  void ActiveChanged() override { ++active_changed; }
  void DataSetChanged() override { ++dataset_changed; }
  void DataSetScrolled(Integer Distance) override {
    ++scrolled;
    distances.push_back(Distance);
  }
  void RecordChanged(TField*) override { ++record_changed; }
  void LayoutChanged() override { ++layout_changed; }
  void EditingChanged() override { ++editing_changed; }
  void UpdateData() override { ++update_data; }
  void CheckBrowseMode() override { ++check_browse; }
};
