// The grid's built-in menu and its export.
#include "grid/Velmora.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "grid/VelColSelect.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/SysUtils.h"

namespace {

// The built-in menu's entries in their fixed positions; "-" is a separator. An option's entry
// carries the option's reader and writer: its check mark shows the reader, its click toggles
// the option through the writer.
struct TMenuEntryDef {
  const char* Caption;
  // Null for a separator. ToggleEntry also uses it as the key to find an option's row, so an
  // option's handler may stand in one row only.
  void (TVelmora::*Click)(TObject*);
  // Null for separators and plain commands, whose check marks PopupMenuPopup then leaves alone.
  bool (TVelmora::*Reader)() const = nullptr;
  // Called without a null check in ToggleEntry, so a row whose handler goes through there must
  // have one.
  void (TVelmora::*Writer)(bool) = nullptr;
};
// A row's index is also its item's position in the menu: "Display Memo" is row 5 and MenuEntry(5)
// finds its item. The size is fixed, so a new row needs a larger number, and a removed one a
// smaller number, or a row with a null caption is left at the end.
const TMenuEntryDef kMenuEntries[24] = {
    {"Auto Size", &TVelmora::AutoSizeClick, &TVelmora::GridAutoSize, &TVelmora::SetGridAutoSize},
    {"Auto Width", &TVelmora::AutoWidthClick, &TVelmora::GridAutoWidth, &TVelmora::SetGridAutoWidth},
    {"-", nullptr},
    {"Display Boolean", &TVelmora::DisplayBooleanClick, &TVelmora::DisplayBoolean, &TVelmora::SetDisplayBoolean},
    {"Display Images", &TVelmora::DisplayImagesClick, &TVelmora::DisplayImages, &TVelmora::SetDisplayImages},
    {"Display Memo", &TVelmora::DisplayMemoClick, &TVelmora::DisplayMemo, &TVelmora::SetDisplayMemo},
    {"-", nullptr},
    {"Show Memo Ellipsis", &TVelmora::ShowMemoEllipsisClick, &TVelmora::ShowMemoEllipsis,
     &TVelmora::SetShowMemoEllipsis},
    {"Full Size Memo", &TVelmora::FullSizeMemoClick, &TVelmora::FullSizeMemo, &TVelmora::SetFullSizeMemo},
    {"-", nullptr},
    {"Allow Row Sizing", &TVelmora::AllowRowSizingClick, &TVelmora::RowSizingAllowed, &TVelmora::SetRowSizingAllowed},
    {"Cell Hints", &TVelmora::CellHintsClick, &TVelmora::CellHints, &TVelmora::SetCellHints},
    {"Multi Line Titles", &TVelmora::MultiLineTitlesClick, &TVelmora::MultiLineTitles, &TVelmora::SetMultiLineTitles},
    {"Use Row Colors", &TVelmora::UseRowColorsClick, &TVelmora::UseRowColors, &TVelmora::SetUseRowColors},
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

// Adds the items in table order, which keeps positions and row indexes equal as long as the menu
// starts out empty. The grid owns the items.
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
  // Null for a position past the end; both callers test for it. Negative positions are not
  // checked, and the callers count from 0.
  return Position < items->Count() ? items->Items(Position) : nullptr;
}

// Reads the options afresh, so the check marks also follow changes made through the setters rather
// than the menu.
void TVelmora::PopupMenuPopup(TObject*) {
  for (Integer position = 0; position < static_cast<Integer>(std::size(kMenuEntries)); ++position) {
    const TMenuEntryDef& def = kMenuEntries[position];
    if (TMenuItem* entry = MenuEntry(position); entry && def.Reader) entry->SetChecked((this->*def.Reader)());
  }
}

// Finds the table row by the handler's address, and from the row both the menu item and the writer
// to call.
void TVelmora::ToggleEntry(void (TVelmora::*Click)(TObject*)) {
  const auto* def = std::find_if(std::begin(kMenuEntries), std::end(kMenuEntries),
                                 [Click](const TMenuEntryDef& d) { return d.Click == Click; });
  TMenuItem* entry = MenuEntry(static_cast<Integer>(def - std::begin(kMenuEntries)));
  if (!entry) return;
  // The new value is the opposite of the check mark, not of the option itself, so the mark has to
  // be current when the click comes.
  const bool value = !entry->Checked();
  TDataSet* dataSet = FDataLink->DataSet();
  {
    // The inner block turns the dataset's controls back on before the check mark changes, even if
    // the writer throws. In that case the mark keeps its old state.
    TControlsDisabled suspended(dataSet);
    (this->*def->Writer)(value);
  }
  entry->SetChecked(value);
}

// Each option needs a handler of its own although the bodies look alike, because the address
// passed on is what tells ToggleEntry which row was clicked.
void TVelmora::AutoSizeClick(TObject*) { ToggleEntry(&TVelmora::AutoSizeClick); }
void TVelmora::AutoWidthClick(TObject*) { ToggleEntry(&TVelmora::AutoWidthClick); }
void TVelmora::DisplayBooleanClick(TObject*) { ToggleEntry(&TVelmora::DisplayBooleanClick); }
void TVelmora::DisplayImagesClick(TObject*) { ToggleEntry(&TVelmora::DisplayImagesClick); }
void TVelmora::DisplayMemoClick(TObject*) { ToggleEntry(&TVelmora::DisplayMemoClick); }
void TVelmora::ShowMemoEllipsisClick(TObject*) { ToggleEntry(&TVelmora::ShowMemoEllipsisClick); }
void TVelmora::FullSizeMemoClick(TObject*) { ToggleEntry(&TVelmora::FullSizeMemoClick); }
void TVelmora::AllowRowSizingClick(TObject*) { ToggleEntry(&TVelmora::AllowRowSizingClick); }
void TVelmora::CellHintsClick(TObject*) { ToggleEntry(&TVelmora::CellHintsClick); }
void TVelmora::MultiLineTitlesClick(TObject*) { ToggleEntry(&TVelmora::MultiLineTitlesClick); }
void TVelmora::UseRowColorsClick(TObject*) { ToggleEntry(&TVelmora::UseRowColorsClick); }

String TVelmora::PrintCaption() const { return FReportCaption.empty() ? String("Data Printout") : FReportCaption; }

namespace {

// Long walks (a million records take seconds) show the busy cursor until they end, however
// they end.
auto BusyCursor() {
  // Remembers the cursor found, not the default one, so nested walks restore correctly. The caller
  // must keep the returned guard in a named variable; a discarded one would restore the cursor at
  // once.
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
  // The entry is a function pointer that stays null unless a report builder is installed, so it is
  // tested before the call.
  RequirePrintEntry(PreviewGridReportEntry != nullptr);
  PreviewGridReportEntry(this, PrintCaption());
}

void TVelmora::PrintDataSet() {
  RequirePrintEntry(PreviewDataSetReportEntry != nullptr);
  TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
  // With no data source or no dataset nothing is previewed, and no error is raised.
  if (dataSet) PreviewDataSetReportEntry(dataSet, PrintCaption());
}

void TVelmora::PrintGridClick(TObject*) {
  PrintGrid();
  // Only the menu command rewinds to the first record; PrintGrid called directly has no such step,
  // and an exception from it skips this one.
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::PrintDataSetClick(TObject*) {
  PrintDataSet();
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
}

void TVelmora::ExportGridClick(TObject*) {
  // The empty name makes ExportGrid choose its default file.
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
  // Both are set before the modal loop starts, so the chooser has its grid and data source while
  // it is shown.
  VelColSelectFrm->Grid = this;
  VelColSelectFrm->GridDataSource = DataSource();
  VelColSelectFrm->ShowModal();
}

void TVelmora::SelectAllClick(TObject*) {
  // Multi-select stays on afterwards; UnSelectAllClick is what switches it off again.
  if (!Options().Contains(dgMultiSelect)) SetOptions(Options() + dgMultiSelect);
  if (TDataSet* dataSet = FDataLink->DataSet()) {
    const auto busy = BusyCursor();
    TControlsDisabled suspended(dataSet);
    dataSet->First();
    // Visits every record, as rows are selected through the dataset's current one. With the
    // controls disabled the grid does not follow each step. An empty dataset is at Eof at once,
    // and otherwise the cursor is left at the end.
    while (!dataSet->Eof()) {
      SelectedRows()->SetCurrentRowSelected(true);
      dataSet->Next();
    }
  }
  // Row sizing is an option of the base grid, not of the data grid, so it is added again once
  // SetOptions has run.
  if (FRowSizingAllowed) TCustomGrid::SetOptions(TCustomGrid::Options() + goRowSizing);
}

void TVelmora::UnSelectAllClick(TObject*) {
  // No record is visited here: switching multi-select off is the only thing done to the selection.
  if (Options().Contains(dgMultiSelect)) SetOptions(Options() - dgMultiSelect);
  if (TDataSet* dataSet = FDataLink->DataSet()) dataSet->First();
  if (FRowSizingAllowed) TCustomGrid::SetOptions(TCustomGrid::Options() + goRowSizing);
}

// Export ----------------------------------------------------------------------------------------

void TVelmora::ExportGrid(const String& FileName) {
  const String name = FileName.empty() ? ExtractFilePath(Application->ExeName()) + "DataExport.Dat" : FileName;
  // The character goes between values and does not enclose them: with Quote, the values A and B
  // become A"B. A setting other than Comma or Quote gives the bar.
  const char delimiter = FExportDelimiter == Comma ? ',' : FExportDelimiter == Quote ? '"' : '|';
  WriteDelimitedFile(name, delimiter);
  // Reached only when the file has been written; a failure goes to the caller without this
  // message.
  Application->MessageBox("Exported To File: " + name, Application->Title(), MB_OK | MB_ICONINFORMATION);
}

// Writes one line per record, without a line of column titles, starting from the first record
// wherever the cursor stood.
void TVelmora::WriteDelimitedFile(const String& FileName, char Delimiter) {
  if (!FDataLink->Active()) throw EInvalidOperation("The grid has no open dataset to export");
  TDataSet* dataSet = FDataLink->DataSet();
  const auto busy = BusyCursor();
  TControlsDisabled suspended(dataSet);
  dataSet->First();
  // Every grid column gives a value; one without a field (or past the column list) an empty one.
  const Integer columns = Options().Contains(dgIndicator) ? ColCount() - 1 : ColCount();
  // A negative count would turn into a huge size_t: a ColCount of 0 with the indicator gives -1,
  // which is raised to 0 here.
  std::vector<TField*> fields(static_cast<size_t>(std::max<Integer>(columns, 0)), nullptr);
  for (Integer i = 0; i < columns && i < Columns()->Count(); ++i) fields[i] = Columns()->Items(i)->Field();
  // The file is written in blocks as the walk goes, so memory does not grow with the records.
  TAtomicFileWriter file(FileName);
  while (!dataSet->Eof()) {
    for (size_t i = 0; i < fields.size(); ++i) {
      // Written even when the value that follows has no field, so columns keep their places: A, no
      // field and C give A,,C with a comma.
      if (i > 0) file.Write(Delimiter);
      if (fields[i]) file.Write(fields[i]->DisplayText());
    }
    // The explicit length writes just the two characters of the line end.
    file.Write("\r\n", 2);
    dataSet->Next();
  }
  // Comes after the last record, so an exception during the walk leaves without a commit.
  file.Commit();
  // The cursor ends on the first record, not on the one that was current before the export.
  dataSet->First();
}
