/*
 * Builds a banded report at run time from either a dataset's fields or a grid's columns, then
 * opens its preview. Both entry points meet in one builder, which resolves the source, creates the
 * report and its bands, walks the columns from left to right, and adds title and page number last.
 * Each column that fits yields two controls at the same left position, the data in the detail band
 * and its title in the column header. The report must have its dataset before the walk starts,
 * because helpers find the dataset again through the band's report.
 */
#include "report/UnitReport.h"

namespace {

// Grid mode prints a column in its own font only when the font is one of the two symbol
// fonts, named exactly (letter case included), in the symbol character set; every other column
// font gives way to the report's.
constexpr TFontCharset kSymbolCharset = 2;

bool IsSymbolFontName(const String& name) { return name == "Wingdings" || name == "Symbol"; }

TQRBand* NewBand(TQuickRep* report, TQRBandType bandType) {
  auto* band = new TQRBand(report);  // owned by the report
  band->SetParent(report);
  band->SetBandType(bandType);
  return band;
}

// Columns bound to no field are left out like those of a type that cannot print.
bool IsPrintableColumn(TColumn* column) {
  TField* field = column->Field();
  // The null test has to stay ahead of the type test, which dereferences the field.
  return column->Width() != 0 && field && !IsNonPrintableType(field->DataType());
}

// The page turns at most once: nothing turns it back.
void TurnToLandscapeBeyond(double right, double bandWidth, TQuickRep* report) {
  // An edge equal to the band's width still fits: 100 against 100 stays portrait, 101 turns the
  // page. bandWidth is a copy taken before the turn, so a caller must read the band's width again
  // afterwards.
  if (right > bandWidth && report->Page()->Orientation() == poPortrait)
    report->Page()->SetOrientation(poLandscape);
}

// The caption is the display label of the field in the report's dataset, found by the column's
// field name; a title set on the column itself is not consulted. The column must already have
// passed IsPrintableColumn.
void AddGridColumnTitle(TQRBand* columnHeader, Integer left, TColumn* column) {
  auto* title = columnHeader->CreatePrintable<TQRLabel>();
  title->SetLeft(left);
  title->SetTop(1);
  title->SetAutoSize(false);
  title->SetWidth(column->Width());
  title->SetAlignment(taCenter);
  title->SetCaption(ReportOf(columnHeader)->DataSet()->FieldByName(column->FieldName())->DisplayLabel());
}

}  // namespace

// The grid cannot include this layer; it reaches the builder through these. A call, not an
// initializer: a static library's unreferenced initializer is dropped by the linker.
void InstallPrintEntries() {
  PreviewGridReportEntry = &PreviewGridReport;
  PreviewDataSetReportEntry = &PreviewDataSetReport;
}

void PreviewDataSetReport(TDataSet* DataSet, const String& Caption) { BuildReport(DataSet, Caption, true); }

void PreviewGridReport(TVelmora* Grid, const String& Caption) { BuildReport(Grid, Caption, false); }

void BuildReport(TComponent* Source, const String& Caption, bool FromDataSet) {
  TDataSet* dataSet = nullptr;
  TVelmora* grid = nullptr;
  // Resolved before anything is created, so a source that is refused throws without leaving a
  // hidden form behind.
  GetReportSource(FromDataSet, Source, dataSet, grid);
  auto* hostForm = new TForm(Application);  // never shown; owned by the application
  TQuickRep* report = CreateReport(hostForm, dataSet, Caption);

  TQRBand* detail = NewBand(report, rbDetail);
  detail->Size()->SetHeight(4);

  TQRBand* columnHeader = NewBand(report, rbColumnHeader);
  columnHeader->Frame()->DrawBottom = true;
  columnHeader->Size()->SetHeight(5);
  columnHeader->Font()->SetStyle(TFontStyles{fsBold});
  columnHeader->Font()->SetColor(clMaroon);

  TQRBand* pageHeader = NewBand(report, rbPageHeader);
  pageHeader->Frame()->DrawBottom = true;
  pageHeader->Frame()->DrawTop = true;
  pageHeader->Size()->SetHeight(8);

  TQRBand* pageFooter = NewBand(report, rbPageFooter);

  // Both layouts fill the detail and column header bands; the page header is passed only for its
  // width and its report.
  if (FromDataSet) LayoutDataSetColumns(detail, pageHeader, columnHeader, dataSet);
  else LayoutGridColumns(detail, pageHeader, columnHeader, grid);
  // After the columns, so that both span the page's width after any turn to landscape.
  AddTitle(pageHeader, Caption);
  AddPageNumber(pageFooter);
  report->Preview();
}

// Both outputs are cleared first, so dataset mode hands back a null grid. A null Source and one of
// the wrong class fail alike, since dynamic_cast gives null for both.
void GetReportSource(bool FromDataSet, TComponent* Source, TDataSet*& DataSet, TVelmora*& Grid) {
  DataSet = nullptr;
  Grid = nullptr;
  if (FromDataSet) {
    DataSet = dynamic_cast<TDataSet*>(Source);
    if (!DataSet) throw EInvalidOperation("Cannot print: no dataset was given to report on");
    return;
  }
  Grid = dynamic_cast<TVelmora*>(Source);
  if (!Grid) throw EInvalidOperation("Cannot print: no grid was given to report on");
  // The DataSource is tested first because the second test calls through it.
  if (!Grid->DataSource() || !Grid->DataSource()->DataSet())
    throw EInvalidOperation("Cannot print the grid " + Grid->Name() + ": it shows no dataset; give it a DataSource");
  DataSet = Grid->DataSource()->DataSet();
}

TQuickRep* CreateReport(TForm* HostForm, TDataSet* DataSet, const String& Caption) {
  auto* report = new TQuickRep(Application);  // owned by the application until the program ends
  report->SetParent(HostForm);
  report->Font()->SetName("Tahoma");
  report->Font()->SetCharset(0);
  report->SetReportTitle(Caption);
  report->Font()->SetSize(8);
  // CheckLandscape and AddGridColumnTitle read this dataset back from the report, so it must be
  // the one whose columns are laid out.
  report->SetDataSet(DataSet);
  return report;
}

// Places fields side by side with a gap of 3: widths 10 and 20 start at 1 and at 1 + 10 + 3 = 14.
// Skipped fields take up no room. The first field that does not fit even after the turn ends the
// walk, so narrower fields behind it are left out too.
void LayoutDataSetColumns(TQRBand* Detail, TQRBand* PageHeader, TQRBand* ColumnHeader, TDataSet* DataSet) {
  Integer left = 1;
  const Integer fieldCount = DataSet->FieldCount();
  for (Integer index = 0; index < fieldCount; ++index) {
    TField* field = DataSet->Fields()[index];
    if (field->DisplayWidth() == 0 || !field->Visible() || IsNonPrintableType(field->DataType())) continue;
    CheckLandscape(left, index, PageHeader);
    // Read after the landscape test: a field that ends exactly at the band's edge still fits.
    if (left + field->DisplayWidth() > PageHeader->Size()->Width()) return;
    AddColumnData(Detail, left, index, DataSet, true);
    AddColumnTitle(ColumnHeader, left, index, DataSet, true);
    left += field->DisplayWidth() + 3;
  }
}

// The same walk as in dataset mode, but over the grid's Columns and their pixel widths. The index
// stays the position in Columns, skipped ones counted, because AddColumnData looks the column up
// again by it.
void LayoutGridColumns(TQRBand* Detail, TQRBand* PageHeader, TQRBand* ColumnHeader, TVelmora* Grid) {
  Integer left = 1;
  const Integer columnCount = Grid->Columns()->Count();
  for (Integer index = 0; index < columnCount; ++index) {
    TColumn* column = Grid->Columns()->Items(index);
    if (!IsPrintableColumn(column)) continue;
    TurnToLandscapeBeyond(left + column->Width(), PageHeader->Width(), ReportOf(PageHeader));
    // The width is read afresh here, since the call above may have turned the page.
    if (left + column->Width() > PageHeader->Width()) return;
    AddColumnData(Detail, left, index, Grid, false);
    AddGridColumnTitle(ColumnHeader, left, column);
    left += column->Width() + 3;
  }
}

void AddColumnData(TQRBand* Band, Integer Left, Integer Index, TComponent* Source, bool FromDataSet) {
  TDataSet* dataSet = nullptr;
  TVelmora* grid = nullptr;
  GetReportSource(FromDataSet, Source, dataSet, grid);
  auto* data = Band->CreatePrintable<TQRDBText>();
  data->SetDataSet(dataSet);
  data->SetAutoSize(false);
  // With automatic sizing off the column keeps its width, and text too long for it grows downwards
  // instead.
  data->SetAutoStretch(true);
  if (FromDataSet) {
    TField* field = dataSet->Fields()[Index];
    // Size() takes report units, while the control's own SetLeft and SetWidth used for the grid
    // below take pixels; the two must not be mixed within a mode.
    data->Size()->SetLeft(Left);
    data->Size()->SetTop(0);
    data->SetDataField(field->FieldName());
    data->Size()->SetWidth(field->DisplayWidth());
    data->SetAlignment(FieldAlignment(field));
    return;
  }
  TColumn* column = grid->Columns()->Items(Index);
  data->SetTop(1);
  data->SetLeft(Left);
  data->SetWidth(column->Width());
  data->SetAlignment(column->Alignment());
  data->SetDataField(column->FieldName());
  const String fontName = column->Font()->Name();
  if (IsSymbolFontName(fontName)) {
    // Name and character set go together, as a symbol font needs its own set to show its glyphs.
    // The column font's size, style and colour are not copied.
    data->Font()->SetName(fontName);
    data->Font()->SetCharset(kSymbolCharset);
  }
}

void AddColumnTitle(TQRBand* Band, Integer Left, Integer Index, TComponent* Source, bool FromDataSet) {
  TDataSet* dataSet = nullptr;
  TVelmora* grid = nullptr;
  GetReportSource(FromDataSet, Source, dataSet, grid);
  TField* field = dataSet->Fields()[Index];
  auto* title = Band->CreatePrintable<TQRLabel>();
  title->Size()->SetLeft(Left);
  title->Size()->SetTop(0);
  title->SetAutoSize(false);
  title->Size()->SetWidth(field->DisplayWidth());
  title->SetAutoStretch(true);
  // The same rule that aligns the data, so a title lines up with the values under it.
  title->SetAlignment(FieldAlignment(field));
  title->SetCaption(field->DisplayLabel());
}

// With Left 90, a display width of 20 and a header 100 wide, the right edge of 110 turns a
// portrait page. Index must count all fields, hidden ones included.
void CheckLandscape(Integer Left, Integer Index, TQRBand* PageHeader) {
  TQuickRep* report = ReportOf(PageHeader);
  TField* field = report->DataSet()->Fields()[Index];
  TurnToLandscapeBeyond(Left + field->DisplayWidth(), PageHeader->Size()->Width(), report);
}

void AddTitle(TQRBand* Band, const String& Caption) {
  auto* title = Band->CreatePrintable<TQRLabel>();
  title->SetAutoSize(false);
  title->SetLeft(0);
  // The width is copied once, so a later turn of the page would leave the title centred on the old
  // width.
  title->SetWidth(Band->Width());
  title->SetCaption(Caption);
  title->Size()->SetTop(1);
  title->Font()->SetStyle(TFontStyles{fsBold});
  title->Font()->SetColor(clBlue);
  title->Font()->SetSize(14);
  title->SetAlignment(taCenter);
  title->SetAutoStretch(true);
}

void AddPageNumber(TQRBand* Band) {
  auto* number = Band->CreatePrintable<TQRSysData>();
  number->SetData(qrsPageNumber);
  number->SetAutoSize(false);
  number->SetLeft(0);
  number->SetTop(0);
  number->SetWidth(Band->Width());
  // The text is printed in front of the number, as in "Page: 3".
  number->SetText("Page: ");
  number->SetAlignment(taCenter);
}

// Numbers go right, booleans, dates and times go to the centre, and types not listed, strings
// among them, go left.
TAlignment FieldAlignment(TField* Field) {
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftBytes:
    case ftAutoInc:
      return taRightJustify;
    case ftBoolean:
    case ftDate:
    case ftTime:
    case ftDateTime:
      return taCenter;
    default:
      return taLeftJustify;
  }
}

// Types not listed count as printable. That includes ftBytes, which FieldAlignment sets to the
// right; only its variable-length relative is refused.
bool IsNonPrintableType(TFieldType DataType) {
  switch (DataType) {
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
      return true;
    default:
      return false;
  }
}
