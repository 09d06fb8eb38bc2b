// A shown borderless form with a grid of kind G (the data grid or the grid control) filling it,
// over one table of an alias, for the grid benchmarks. Everything is freed with the scene.
#pragma once

#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"

namespace bench {

template <class G>
struct GridScene {
  GridScene(const char* alias, const char* tableName, int width, int height) {
    form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, width, height);
    form->Show();
    table = new TTable(form);
    table->SetDatabaseName(alias);
    table->SetTableName(tableName);
    table->Open();
    source = new TDataSource(form);
    source->SetDataSet(table);
    grid = new G(form);
    grid->SetParent(form);
    grid->SetAlign(alClient);
    grid->SetDataSource(source);
  }
  ~GridScene() { Application->ResetForTests(); }
  GridScene(const GridScene&) = delete;
  GridScene& operator=(const GridScene&) = delete;

  TForm* form;
  TTable* table;
  TDataSource* source;
  G* grid;
};

}  // namespace bench
