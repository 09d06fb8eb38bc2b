// The grid's built-in menu and its export.
#include "grid/Velmora.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/VelColSelect.h"
#include "grid/VelmoraCtls.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/SysUtils.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "platform/graphics/Jpeg.h"

namespace {

// The captions of the built-in menu, in their fixed positions; "-" is a separator.
struct TMenuEntryDef {
  const char* Caption;
  void (TVelmora::*Click)(TObject*);
};
const TMenuEntryDef kMenuEntries[24] = {
    {"Auto Size", &TVelmora::AutoSizeClick},
    {"Auto Width", &TVelmora::AutoWidthClick},
    {"-", nullptr},
    {"Display Boolean", &TVelmora::DisplayBooleanClick},
    {"Display Images", &TVelmora::DisplayImagesClick},
    {"Display Memo", &TVelmora::DisplayMemoClick},
    {"-", nullptr},
    {"Show Memo Ellipsis", &TVelmora::ShowMemoEllipsisClick},
    {"Full Size Memo", &TVelmora::FullSizeMemoClick},
    {"-", nullptr},
    {"Allow Row Sizing", &TVelmora::AllowRowSizingClick},
    {"Cell Hints", &TVelmora::CellHintsClick},
    {"Multi Line Titles", &TVelmora::MultiLineTitlesClick},
    {"Use Row Colors", &TVelmora::UseRowColorsClick},
    {"-", nullptr},
    {"Print Grid", &TVelmora::PrintGridClick},
    {"Print DataSet", &TVelmora::PrintDataSetClick},
    {"-", nullptr},
    {"Export Grid", &TVelmora::ExportGridClick},
    {"-", nullptr},
    {"Select All", &TVelmora::SelectAllClick},
    {"UnSelect All", &TVelmora::UnSelectAllClick},
    {"-", nullptr},
    {"Customize", &TVelmora::CustomizeClick},
};

}  // namespace

void TVelmora::AddMenuEntries() {
  for (const TMenuEntryDef& entry : kMenuEntries) {
    auto* item = new TMenuItem(this);
    item->SetCaption(entry.Caption);
    item->SetChecked(false);
    if (entry.Click) item->OnClick = TNotifyEvent(this, entry.Click);
    FBuiltInMenu->Items()->Add(item);
  }
}



// The built-in menu -----------------------------------------------------------------------------

TMenuItem* TVelmora::MenuEntry(Integer Position) const {
  TMenuItem* items = FBuiltInMenu->Items();
  return Position < items->Count() ? items->Items(Position) : nullptr;
}

void TVelmora::PopupMenuPopup(TObject*) {
  const std::pair<Integer, bool> marks[] = {
      {0, FGridAutoSize},      {1, FGridAutoWidth},    {3, FDisplayBoolean}, {4, FDisplayImages},
      {5, FDisplayMemo},       {7, FShowMemoEllipsis}, {8, FFullSizeMemo},   {10, FRowSizingAllowed},
      {11, FCellHints},        {12, FMultiLineTitles}, {13, FUseRowColors}};
  for (const auto& [position, checked] : marks) {
    if (TMenuItem* entry = MenuEntry(position)) entry->SetChecked(checked);
  }
}

void TVelmora::ToggleEntry(Integer Position, void (TVelmora::*Writer)(bool)) {
  TMenuItem* entry = MenuEntry(Position);
  if (!entry) return;
  const bool value = !entry->Checked();
  TDataSet* dataSet = FDataLink->DataSet();
  {
    TControlsDisabled suspended(dataSet);
    (this->*Writer)(value);
  }
  entry->SetChecked(value);
}

void TVelmora::AutoSizeClick(TObject*) { ToggleEntry(0, &TVelmora::SetGridAutoSize); }
void TVelmora::AutoWidthClick(TObject*) { ToggleEntry(1, &TVelmora::SetGridAutoWidth); }
void TVelmora::DisplayBooleanClick(TObject*) { ToggleEntry(3, &TVelmora::SetDisplayBoolean); }
void TVelmora::DisplayImagesClick(TObject*) { ToggleEntry(4, &TVelmora::SetDisplayImages); }
void TVelmora::DisplayMemoClick(TObject*) { ToggleEntry(5, &TVelmora::SetDisplayMemo); }
void TVelmora::ShowMemoEllipsisClick(TObject*) { ToggleEntry(7, &TVelmora::SetShowMemoEllipsis); }
void TVelmora::FullSizeMemoClick(TObject*) { ToggleEntry(8, &TVelmora::SetFullSizeMemo); }
void TVelmora::AllowRowSizingClick(TObject*) { ToggleEntry(10, &TVelmora::SetRowSizingAllowed); }
void TVelmora::CellHintsClick(TObject*) { ToggleEntry(11, &TVelmora::SetCellHints); }
void TVelmora::MultiLineTitlesClick(TObject*) { ToggleEntry(12, &TVelmora::SetMultiLineTitles); }
void TVelmora::UseRowColorsClick(TObject*) { ToggleEntry(13, &TVelmora::SetUseRowColors); }

String TVelmora::PrintCaption() const { return FReportCaption.empty() ? String("Data Printout") : FReportCaption; }

namespace {

// Long walks (a million records take seconds) show the busy cursor until they end, however
// they end.
auto BusyCursor() {
  const TCursor before = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  return TScopeExit([before] { Screen->SetCursor(before); });
}

// Silence here would look like a print that went nowhere.
void RequirePrintEntry(bool installed) {
  if (!installed) throw Exception("Cannot print: this program does not include the report builder");
}

}  // namespace

void TVelmora::PrintGrid() {
  RequirePrintEntry(PreviewGridReportEntry != nullptr);
  PreviewGridReportEntry(this, PrintCaption());
}

void TVelmora::PrintDataSet() {
  RequirePrintEntry(PreviewDataSetReportEntry != nullptr);
  TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
  if (dataSet) PreviewDataSetReportEntry(dataSet, PrintCaption());
}

void TVelmora::PrintGridClick(TObject*) {
  PrintGrid();
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::PrintDataSetClick(TObject*) {
  PrintDataSet();
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::ExportGridClick(TObject*) {
  ExportGrid("");
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::CustomizeClick(TObject*) {
  // Owned by the application like every form, but never taken for the program's main form.
  VelColSelectFrm = TCustomForm::Create<TVelColSelectFrm>(Application);
  // The chooser frees itself once the loop is back; the variable must not outlive it.
  TScopeExit release([] {
    VelColSelectFrm->Release();
    VelColSelectFrm = nullptr;
  });
  VelColSelectFrm->Grid = this;
  VelColSelectFrm->GridDataSource = DataSource();
  VelColSelectFrm->ShowModal();
}

void TVelmora::SelectAllClick(TObject*) {
  if (!Options().Contains(dgMultiSelect)) SetOptions(Options() + dgMultiSelect);
  if (TDataSet* dataSet = FDataLink->DataSet()) {
    const auto busy = BusyCursor();
    TControlsDisabled suspended(dataSet);
    dataSet->First();
    while (!dataSet->Eof()) {
      SelectedRows()->SetCurrentRowSelected(true);
      dataSet->Next();
    }
  }
  if (FRowSizingAllowed) TCustomGrid::SetOptions(TCustomGrid::Options() + goRowSizing);
}

void TVelmora::UnSelectAllClick(TObject*) {
  if (Options().Contains(dgMultiSelect)) SetOptions(Options() - dgMultiSelect);
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
  if (FRowSizingAllowed) TCustomGrid::SetOptions(TCustomGrid::Options() + goRowSizing);
}

// Export ----------------------------------------------------------------------------------------

void TVelmora::ExportGrid(const String& FileName) {
  const String name = FileName.empty() ? ExtractFilePath(Application->ExeName()) + "DataExport.Dat" : FileName;
  const char delimiter = FExportDelimiter == Comma ? ',' : FExportDelimiter == Quote ? '"' : '|';
  WriteDelimitedFile(name, delimiter);
  Application->MessageBox("Exported To File: " + name, Application->Title(), MB_OK | MB_ICONINFORMATION);
}

void TVelmora::WriteDelimitedFile(const String& FileName, char Delimiter) {
  if (!FDataLink->Active()) throw EInvalidOperation("The grid has no open dataset to export");
  TDataSet* dataSet = FDataLink->DataSet();
  const auto busy = BusyCursor();
  TControlsDisabled suspended(dataSet);
  dataSet->First();
  // Every grid column gives a value; one without a field (or past the column list) an empty one.
  const Integer columns = Options().Contains(dgIndicator) ? ColCount() - 1 : ColCount();
  std::vector<TField*> fields(static_cast<size_t>(std::max<Integer>(columns, 0)), nullptr);
  for (Integer i = 0; i < columns && i < Columns()->Count(); ++i) fields[i] = Columns()->Items(i)->Field();
  String text;
  while (!dataSet->Eof()) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += Delimiter;
      if (fields[i]) text += fields[i]->DisplayText();
    }
    text += "\r\n";
    dataSet->Next();
  }
  if (!FileName.empty()) ReplaceFileContents(FileName, text);
  dataSet->First();
}
