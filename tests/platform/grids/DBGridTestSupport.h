#pragma once
// A data grid over a temporary SQLite table on a shown headless form.

#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "platform/data/DBTables.h"
#include "platform/grids/DBGrids.h"
#include "tests/platform/grids/GridTestSupport.h"

namespace gridtest {

class TempFolder {
 public:
  TempFolder() {
    String pattern = (std::filesystem::temp_directory_path() / "velmora-grids-XXXXXX").string();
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

// A data grid that records what the base prepared before each DrawColumnCell.
class TTestDBGrid : public TDBGrid {
 public:
  explicit TTestDBGrid(TComponent* AOwner) : TDBGrid(AOwner) {}
  String ClassName() const override { return "TTestDBGrid"; }

  struct Cell {
    Integer DataCol;
    Integer ActiveRecord;
    String Name;  // the Name field of the record the fields read
    TRect Rect;
    TGridDrawState State;
    TColor Brush;
    TColor FontColor;
    String FontName;
    TFontStyles FontStyle;
  };
  std::vector<Cell> Cells;
  int CellClicks = 0, TitleClicks = 0, ColEnters = 0;

  TGridOptions BaseOptions() const { return TCustomGrid::Options(); }
  void SetBaseOptions(TGridOptions value) { TCustomGrid::SetOptions(value); }
  using TCustomDBGrid::CanEditModify;

 protected:
  void DrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State) override {
    TField* name = DataLink()->DataSet()->FindField("Name");
    Cells.push_back(Cell{DataCol, DataLink()->ActiveRecord(), name ? name->AsString() : String(), Rect, State,
                         Canvas()->Brush()->Color(), Canvas()->Font()->Color(), Canvas()->Font()->Name(),
                         Canvas()->Font()->Style()});
    TDBGrid::DrawColumnCell(Rect, DataCol, Column, State);
  }
  void CellClick(TColumn* Column) override {
    ++CellClicks;
    TDBGrid::CellClick(Column);
  }
  void TitleClick(TColumn* Column) override {
    ++TitleClicks;
    TDBGrid::TitleClick(Column);
  }
  void ColEnter() override {
    ++ColEnters;
    TDBGrid::ColEnter();
  }
};

// A form with a data grid over "Fish" (ID AutoInc, Name String(20), Length Float, Count
// Integer) of `records` records, "Fish 1" to "Fish n".
class DBGridTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    Session().LoadConfigFile(folder_.Path() + "/no-such-settings.ini");
    alias_ = "GRID_" + String(::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (char& c : alias_)
      if (c == '/') c = '_';
    file_ = folder_.Path() + "/grid.sqlite";
    Session().AddStandardAlias(alias_, file_);
  }
  void TearDown() override {
    FormTest::TearDown();
    tables_.reset();
  }

  TTable* NewTable(const String& name) {
    auto* table = new TTable(tables_.get());
    table->SetDatabaseName(alias_);
    table->SetTableName(name);
    return table;
  }

  TTable* CreateFish(Integer records) {
    TTable* table = NewTable("Fish");
    table->FieldDefs().Add("ID", ftAutoInc);
    table->FieldDefs().Add("Name", ftString, 20);
    table->FieldDefs().Add("Length", ftFloat);
    table->FieldDefs().Add("Count", ftInteger);
    table->CreateTable();
    String sql = "BEGIN;";
    for (Integer i = 1; i <= records; ++i)
      sql += "INSERT INTO Fish (Name, Length, Count) VALUES ('Fish " + IntToStr(i) + "', " + IntToStr(i) +
             ".5, " + IntToStr(i * 10) + ");";
    Exec(sql + "COMMIT;");
    return table;
  }

  // The form, a data source on `table` (opened) and the grid, focused.
  void ShowGrid(TTable* table, int width = 420, int height = 200) {
    table_ = table;
    if (!table->Active()) table->Open();
    form_ = ShownForm(width + 40, height + 80);
    source_ = new TDataSource(form_);
    source_->SetDataSet(table);
    grid_ = new TTestDBGrid(form_);
    grid_->SetParent(form_);
    grid_->SetBounds(0, 0, width, height);
    grid_->SetDataSource(source_);
    grid_->SetFocus();
    Pump();
  }

  void Exec(const String& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    String message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << " in " << sql;
  }

  // One value read straight from the file, as another program would.
  String Query(const String& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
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

  void Key(BYTE vk, std::initializer_list<BYTE> mods = {}) {
    hl::KeyStroke(vk, mods);
    Pump();
  }
  void Repaint() {
    grid_->Cells.clear();
    grid_->Invalidate();
    Pump();
  }

  TempFolder folder_;
  String alias_;
  String file_;
  std::unique_ptr<TComponent> tables_ = std::make_unique<TComponent>(nullptr);
  TTable* table_ = nullptr;
  TForm* form_ = nullptr;
  TDataSource* source_ = nullptr;
  TTestDBGrid* grid_ = nullptr;
};

}  // namespace gridtest
