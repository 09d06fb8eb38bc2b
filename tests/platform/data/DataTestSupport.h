#pragma once
// Temporary databases for the data tests: each test gets its own folder, SQLite file and alias.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "platform/data/DBTables.h"

class TempFolder {
 public:
  TempFolder() {
    String pattern = (std::filesystem::temp_directory_path() / "velmora-data-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : String();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const String& Path() const { return path_; }

 private:
  String path_;
};

// A test with its own database under an alias named after the test.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests never read the user's settings file.
    Session().LoadConfigFile(folder_.Path() + "/no-such-settings.ini");
    Session().SetBusyTimeout(2000);
    alias_ = "TEST_" + String(::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (char& c : alias_)
      if (c == '/') c = '_';
    file_ = folder_.Path() + "/test.sqlite";
    Session().AddStandardAlias(alias_, file_);
  }

  // A table of the test database (owned by the test), not opened.
  TTable* NewTable(const String& tableName) {
    auto* table = new TTable(owner_.get());
    table->SetDatabaseName(alias_);
    table->SetTableName(tableName);
    return table;
  }

  // "Fish": ID AutoInc, Name String(20) required, Length Float, Count Integer.
  TTable* CreateFish(Integer records) {
    TTable* table = NewTable("Fish");
    table->FieldDefs().Add("ID", ftAutoInc);
    table->FieldDefs().Add("Name", ftString, 20, true);
    table->FieldDefs().Add("Length", ftFloat);
    table->FieldDefs().Add("Count", ftInteger);
    table->CreateTable();
    String sql = "BEGIN;";
    for (Integer i = 1; i <= records; ++i)
      sql += "INSERT INTO Fish (Name, Length, Count) VALUES ('Fish " + IntToStr(i) + "', " +
             IntToStr(i) + ".5, " + IntToStr(i) + ");";
    Exec(sql + "COMMIT;");
    return table;
  }

  // Runs SQL on a connection of the test's own, as another program would.
  void Exec(const String& sql) {
    sqlite3* db = OpenRaw();
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    String message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << " in " << sql;
  }

  sqlite3* OpenRaw() {
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    return db;
  }

  TempFolder folder_;
  String alias_;
  String file_;
  std::unique_ptr<TComponent> owner_ = std::make_unique<TComponent>(nullptr);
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
