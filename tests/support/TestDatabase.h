#pragma once
// A test's own SQLite database in a temporary folder, under an alias named after the test, with
// SQL run on a connection of its own as another program would, and the sample tables the data
// tests share. Needs velmora_data and SQLite.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <string>

#include "platform/data/DBTables.h"
#include "tests/support/TempFolder.h"

namespace vtest {

// Mixed into a fixture: the alias is ready when the fixture's SetUp runs.
class TestDatabase {
 public:
  // The alias is `aliasPrefix` and the running test's name; the file `fileName` in the folder.
  TestDatabase(const String& aliasPrefix, const String& fileName) : FFolder("velmora-db") {
    // The tests never read the user's settings file.
    Session().LoadConfigFile(FFolder.File("no-such-settings.ini"));
    FAlias = aliasPrefix + String(::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (char& c : FAlias)
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    FFile = FFolder.File(fileName);
    Session().AddStandardAlias(FAlias, FFile);
  }

  // A table of the test database, owned by `owner`, not created or opened.
  TTable* NewTable(TComponent* owner, const String& tableName) const {
    auto* table = new TTable(owner);
    table->SetDatabaseName(FAlias);
    table->SetTableName(tableName);
    return table;
  }

  sqlite3* OpenRaw() const {
    sqlite3* db = nullptr;
    sqlite3_open(FFile.c_str(), &db);
    return db;
  }

  void Exec(const String& sql) const {
    sqlite3* db = OpenRaw();
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    String message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << " in " << sql;
  }

  // The first column of the first row, "<null>" for NULL and "<none>" when there is no row.
  String Query(const String& sql) const {
    sqlite3* db = OpenRaw();
    sqlite3_stmt* statement = nullptr;
    String result = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      result = text ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
  }

  struct FishShape {
    bool NameRequired = false;
    Integer CountStep = 1;
  };
  // "Fish": ID AutoInc, Name String(20), Length Float, Count Integer, created but not opened;
  // record i is "Fish i", i.5 long, with a count of i * CountStep.
  TTable* MakeFishTable(TComponent* owner, Integer records, FishShape shape) const {
    TTable* table = NewTable(owner, "Fish");
    table->FieldDefs().Add("ID", ftAutoInc);
    table->FieldDefs().Add("Name", ftString, 20, shape.NameRequired);
    table->FieldDefs().Add("Length", ftFloat);
    table->FieldDefs().Add("Count", ftInteger);
    table->CreateTable();
    String sql = "BEGIN;";
    for (Integer i = 1; i <= records; ++i)
      sql += "INSERT INTO Fish (Name, Length, Count) VALUES ('Fish " + IntToStr(i) + "', " + IntToStr(i) +
             ".5, " + IntToStr(i * shape.CountStep) + ");";
    Exec(sql + "COMMIT;");
    return table;
  }

  // "Species": Code Integer (the primary key), Title String(30): 3 Trout, 1 Bass, 2 Pike; not opened.
  TTable* MakeSpeciesTable(TComponent* owner) const {
    TTable* species = NewTable(owner, "Species");
    species->FieldDefs().Add("Code", ftInteger, 0, true);
    species->FieldDefs().Add("Title", ftString, 30);
    species->IndexDefs().Add("", "Code", {ixPrimary});
    species->CreateTable();
    Exec("INSERT INTO Species VALUES (3, 'Trout'), (1, 'Bass'), (2, 'Pike')");
    return species;
  }

  // "SpeciesTitle": the Title of the Species whose Code is the record's Species; the caller
  // gives it its dataset.
  static TStringField* NewSpeciesLookup(TComponent* owner, TDataSet* species) {
    auto* title = new TStringField(owner);
    title->SetFieldName("SpeciesTitle");
    title->SetFieldKind(fkLookup);
    title->SetKeyFields("Species");
    title->SetLookupDataSet(species);
    title->SetLookupKeyFields("Code");
    title->SetLookupResultField("Title");
    return title;
  }

 protected:
  TempFolder FFolder;
  String FAlias;
  String FFile;
};

}  // namespace vtest
