#pragma once
// The unit UnitReport: plain routines, without state, that build a report of a dataset's fields
// (dataset mode) or of a grid's columns (grid mode) at run time and show it in the report
// pack's preview window. Every request builds a new hidden form and report, owned by the
// application until the program ends.

#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/data/Db.h"
#include "platform/reporting/QuickRpt.h"

// The two entry points; both return when the preview window has been closed.
void PreviewDataSetReport(TDataSet* DataSet, const String& Caption);
void PreviewGridReport(TVelmora* Grid, const String& Caption);

// Gives every grid's "Print Grid" and "Print DataSet" these two entry points; a program that
// prints calls it once at start-up.
void InstallPrintEntries();

// Source is a TDataSet when FromDataSet is true, else a TVelmora.
void BuildReport(TComponent* Source, const String& Caption, bool FromDataSet);

// In dataset mode the dataset is Source and the grid is nil; in grid mode the grid is Source
// and the dataset is the one of the grid's DataSource.
void GetReportSource(bool FromDataSet, TComponent* Source, TDataSet*& DataSet, TVelmora*& Grid);

TQuickRep* CreateReport(TForm* HostForm, TDataSet* DataSet, const String& Caption);

// Dataset mode measures in report units, grid mode in pixels; either may turn the page.
void LayoutDataSetColumns(TQRBand* Detail, TQRBand* PageHeader, TQRBand* ColumnHeader, TDataSet* DataSet);
void LayoutGridColumns(TQRBand* Detail, TQRBand* PageHeader, TQRBand* ColumnHeader, TVelmora* Grid);

// Index counts the dataset's fields (dataset mode) or the grid's Columns (grid mode).
void AddColumnData(TQRBand* Band, Integer Left, Integer Index, TComponent* Source, bool FromDataSet);
// Dataset mode only: grid mode makes its titles itself.
void AddColumnTitle(TQRBand* Band, Integer Left, Integer Index, TComponent* Source, bool FromDataSet);

// Turns a portrait page to landscape when field Index of the report's dataset, placed at Left,
// would pass the page header's width.
void CheckLandscape(Integer Left, Integer Index, TQRBand* PageHeader);

void AddTitle(TQRBand* Band, const String& Caption);
void AddPageNumber(TQRBand* Band);

// By data type alone; the field's own Alignment plays no part.
TAlignment FieldAlignment(TField* Field);
// Variable-length bytes and the whole BLOB family, memos and pictures included.
bool IsNonPrintableType(TFieldType DataType);
