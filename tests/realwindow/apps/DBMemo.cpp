// A TDBMemo over the Body of the one record of table "Notes" in the SQLite file named by the
// first argument (created there, the body "ab" LF "cd"). F2 posts the record ("posted"); F3
// reports the clipboard's text as the program reads it ("clipboard=<hex>"); "ready" once the memo
// shows the record.

#include <cstdio>

#include "platform/controls/Clipbrd.h"
#include "platform/data/DBTables.h"
#include "platform/dbcontrols/DBCtrls.h"
#include "tests/realwindow/apps/CaseProgram.h"

namespace {
String databaseFile;  // the first argument
}  // namespace

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw db memo");
    Session().AddStandardAlias("RWMEMO", databaseFile);
    FTable = new TTable(this);
    FTable->SetDatabaseName("RWMEMO");
    FTable->SetTableName("Notes");
    FTable->FieldDefs().Add("ID", ftAutoInc);
    FTable->FieldDefs().Add("Body", ftMemo);
    FTable->CreateTable();
    FTable->Open();
    FTable->Append();
    FTable->FieldByName("Body")->SetAsString("ab\ncd");
    FTable->Post();
    auto* source = new TDataSource(this);
    source->SetDataSet(FTable);
    auto* memo = new TDBMemo(this);
    memo->SetParent(this);
    memo->SetBounds(rwapp::kEditLeft, rwapp::kEditTop, rwapp::kEditWidth, 100);
    memo->SetDataSource(source);
    memo->SetDataField("Body");
    SetActiveControl(memo);
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_F2) {
        FTable->Post();
        rwapp::Report("posted");
        Key = 0;
      } else if (Key == VK_F3) {
        String hex;
        char byte[3];
        for (unsigned char c : Clipboard()->AsText()) {
          std::snprintf(byte, sizeof byte, "%02X", c);
          hex += byte;
        }
        rwapp::Report("clipboard=" + hex);
        Key = 0;
      }
    };
    rwapp::Report("ready");
  }

 private:
  TTable* FTable;
};

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  databaseFile = argv[1];
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
