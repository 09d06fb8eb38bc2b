// Prints a grid over a SQLite table through its "Print Grid" entry on the headless backend and
// saves the preview's pages as a PDF: the report builder and the report pack link, the program
// hands the grid's print entries to the builder, and the pages come out.
//   uses_report <folder>: the table and <folder>/grid.pdf are made there.
#include <cstdio>

#include "grid/Velmora.h"
#include "platform/controls/Menus.h"
#include "platform/data/DBTables.h"
#include "platform/os/backend/headless/Headless.h"
#include "platform/reporting/QRPreview.h"
#include "report/UnitReport.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const String folder = argv[1];
  os::UseHeadlessBackend();
  InstallPrintEntries();
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 400, 300);
  Session().AddStandardAlias("CONSUMER", folder + "/catch.sqlite");
  auto* table = new TTable(form);
  table->SetDatabaseName("CONSUMER");
  table->SetTableName("Catch");
  table->FieldDefs().Add("Species", ftString, 20);
  table->CreateTable();
  table->Open();
  for (const char* species : {"Brown trout", "Grayling"}) {
    table->Append();
    table->FieldByName("Species")->SetAsString(species);
    table->Post();
  }
  auto* source = new TDataSource(form);
  source->SetDataSet(table);
  auto* grid = new TVelmora(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  grid->SetDataSource(source);
  form->Show();
  Application->ProcessMessages();

  bool previewed = false;
  Application->QueueTestStep([&] {
    if (auto* preview = dynamic_cast<TQRPreviewForm*>(Screen->ActiveForm())) {
      preview->SaveToPdf(folder + "/grid.pdf");
      previewed = true;
      preview->Close();
    }
  });
  grid->BuiltInMenu()->Items()->Items(15)->Click();  // "Print Grid"
  std::printf("previewed=%d\n", previewed ? 1 : 0);
  Application->ResetForTests();
  return previewed ? 0 : 1;
}
