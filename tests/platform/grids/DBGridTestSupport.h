#pragma once
// A data grid over a temporary SQLite table on a shown headless form.

#include <memory>
#include <vector>

#include "platform/data/DBTables.h"
#include "platform/grids/DBGrids.h"
#include "tests/platform/grids/GridTestSupport.h"
#include "tests/support/TestDatabase.h"

namespace gridtest {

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
class DBGridTest : public FormTest, protected vtest::TestDatabase {
 protected:
  DBGridTest() : TestDatabase("GRID_", "grid.sqlite") {}
  void TearDown() override {
    FormTest::TearDown();
    FTables.reset();
  }

  TTable* NewTable(const String& name) { return TestDatabase::NewTable(FTables.get(), name); }
  TTable* CreateFish(Integer records) { return MakeFishTable(FTables.get(), records, {.CountStep = 10}); }

  // The form, a data source on `table` (opened) and the grid, focused.
  void ShowGrid(TTable* table, int width = 420, int height = 200) {
    FTable = table;
    if (!table->Active()) table->Open();
    FForm = ShownForm(width + 40, height + 80);
    FSource = new TDataSource(FForm);
    FSource->SetDataSet(table);
    FGrid = new TTestDBGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetBounds(0, 0, width, height);
    FGrid->SetDataSource(FSource);
    FGrid->SetFocus();
    Pump();
  }

  void Repaint() {
    FGrid->Cells.clear();
    FGrid->Invalidate();
    Pump();
  }

  std::unique_ptr<TComponent> FTables = std::make_unique<TComponent>(nullptr);
  TTable* FTable = nullptr;
  TForm* FForm = nullptr;
  TDataSource* FSource = nullptr;
  TTestDBGrid* FGrid = nullptr;
};

}  // namespace gridtest
