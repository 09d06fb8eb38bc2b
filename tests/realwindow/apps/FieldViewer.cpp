// The field viewer/editor over a JPEG picture field of a SQLite table, opened as the grid opens
// it, with the record in edit mode. Arguments: the JPEG file and a folder for the database.
// Reports "result=<modal result>" when the dialog has closed and writes the field's data, as
// posted, to <folder>/stored.bin, then reports "stored".

#include <cstdio>

#include "grid/VelmoraCtls.h"
#include "platform/data/DBTables.h"
#include "tests/realwindow/apps/CaseProgram.h"

namespace {

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) { rwapp::Place(this, "rw field viewer"); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const String folder = argv[2];
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  Session().LoadConfigFile(folder + "/no-such-settings.ini");
  Session().AddStandardAlias("RWVIEWER", folder + "/album.sqlite");
  auto* table = new TTable(form);
  table->SetDatabaseName("RWVIEWER");
  table->SetTableName("Album");
  table->FieldDefs().Add("Photo", ftGraphic);
  table->CreateTable();
  table->Open();
  table->Append();
  static_cast<TBlobField*>(table->FieldByName("Photo"))->LoadFromFile(argv[1]);
  table->Post();
  auto* source = new TDataSource(form);
  source->SetDataSet(table);
  form->Show();
  Application->ProcessMessages();

  table->Edit();
  const TModalResult result = ShowVelmoraCtlsForm(table->FieldByName("Photo"), source);
  rwapp::Report("result=" + IntToStr(result));
  if (table->State() == dsEdit) table->Post();
  static_cast<TBlobField*>(table->FieldByName("Photo"))->SaveToFile(folder + "/stored.bin");
  rwapp::Report("stored");
  return 0;
}
