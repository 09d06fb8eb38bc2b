// A grid over a SQLite table whose records are walked by the corner menu's long commands. The
// walk stops at its second record until the test has looked at the screen: it reports
// "walking=1" when the busy cursor shows then (0 when not) and goes on once the file <folder>/go
// exists (ten seconds at most); "selected=<count>" when Select All is done.
// Arguments: a folder for the database and the file.

#include <unistd.h>

#include "grid/Velmora.h"
#include "platform/controls/Menus.h"
#include "platform/data/DBTables.h"
#include "tests/realwindow/apps/CaseProgram.h"

namespace {

String folder;

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw long work");
    Session().AddStandardAlias("RWLONG", folder + "/long.sqlite");
    auto* table = new TTable(this);
    table->SetDatabaseName("RWLONG");
    table->SetTableName("Items");
    table->FieldDefs().Add("Name", ftString, 20);
    table->CreateTable();
    table->Open();
    for (int i = 1; i <= 40; ++i) {
      table->Append();
      table->FieldByName("Name")->SetAsString("Item " + IntToStr(i));
      table->Post();
    }
    table->First();
    table->AfterScroll = [this, table](TDataSet*) {
      if (table->RecNo() == 2 && !FLookedAt) WaitToBeLookedAt();
    };
    auto* source = new TDataSource(this);
    source->SetDataSet(table);
    FGrid = new TVelmora(this);
    FGrid->SetParent(this);
    FGrid->SetBounds(0, 0, rwapp::kFormWidth, rwapp::kFormHeight);
    FGrid->SetDataSource(source);
    FGrid->SetTitleCheck(true);  // the corner cell opens the built-in menu
    OnShow = [this](TObject*) {
      const TRect corner = FGrid->CellRect(0, 0);
      rwapp::Report("corner=" + IntToStr(corner.left + 4) + "," + IntToStr(corner.top + 4));
    };
    FGrid->BuiltInMenu()->Items()->Items(20)->OnClick = [this](TObject* sender) {
      FGrid->SelectAllClick(sender);
      rwapp::Report("selected=" + IntToStr(FGrid->SelectedRows()->Count()));
    };
  }

 private:
  void WaitToBeLookedAt() {
    FLookedAt = true;
    rwapp::Report(std::string("walking=") + (GetCursor() == CursorHandle(crHourGlass) ? "1" : "0"));
    const String go = folder + "/go";
    for (int i = 0; i < 1000 && access(go.c_str(), F_OK) != 0; ++i) usleep(10000);
  }

  TVelmora* FGrid = nullptr;
  bool FLookedAt = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  folder = argv[1];
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
