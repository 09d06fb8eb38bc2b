// The field viewer/editor over the memo field of a SQLite table (the file named by the first
// argument), opened as the grid opens it on the first of two records, with the grid behind it.
// Reports "result=<modal result>" when the dialog has closed; whatever the dataset holds is
// posted then and when the form closes, as a program that saves its edits would.

#include "grid/Velmora.h"
#include "grid/VelmoraCtls.h"
#include "platform/data/DBTables.h"
#include "tests/realwindow/apps/CaseProgram.h"

namespace {

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) { rwapp::Place(this, "rw memo viewer"); }
};

void PostWhatIsEdited(TTable* table) {
  if (table->State() == dsEdit || table->State() == dsInsert) table->Post();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  Session().AddStandardAlias("RWMEMO", argv[1]);
  auto* table = new TTable(form);
  table->SetDatabaseName("RWMEMO");
  table->SetTableName("Notes");
  table->FieldDefs().Add("Name", ftString, 20);
  table->FieldDefs().Add("Notes", ftMemo);
  table->CreateTable();
  table->Open();
  for (const char* name : {"First", "Second"}) {
    table->Append();
    table->FieldByName("Name")->SetAsString(name);
    table->FieldByName("Notes")->SetAsString(String(name) + " notes");
    table->Post();
  }
  table->First();
  auto* source = new TDataSource(form);
  source->SetDataSet(table);
  auto* grid = new TVelmora(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, rwapp::kFormWidth, rwapp::kGridHeight);
  grid->SetDataSource(source);
  form->OnClose = [table](TObject*, TCloseAction&) { PostWhatIsEdited(table); };
  form->Show();
  grid->SetFocus();
  Application->ProcessMessages();

  const TModalResult result = ShowVelmoraCtlsForm(table->FieldByName("Notes"), source);
  rwapp::Report("result=" + IntToStr(result));
  PostWhatIsEdited(table);
  rwapp::Report("posted");
  return rwapp::Run();
}
