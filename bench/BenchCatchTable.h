#pragma once
// The benchmarks' table "Catch" (or another name): ID, Name, Length, Count, Caught and, where asked, Place, made
// through the data layer so its columns have the field types the grid and the dataset read.

#include "platform/data/DBTables.h"

namespace bench {

inline void CreateCatchTable(const String& alias, bool withPlace, const String& tableName = "Catch") {
  TTable table(nullptr);
  table.SetDatabaseName(alias);
  table.SetTableName(tableName);
  table.FieldDefs().Add("ID", ftAutoInc);
  table.FieldDefs().Add("Name", ftString, 30);
  table.FieldDefs().Add("Length", ftFloat);
  table.FieldDefs().Add("Count", ftInteger);
  table.FieldDefs().Add("Caught", ftDate);
  if (withPlace) table.FieldDefs().Add("Place", ftString, 20);
  table.CreateTable();
}

}  // namespace bench
