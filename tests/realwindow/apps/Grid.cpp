// A grid over a real SQLite table (the file named by the first argument): Name, Count, Active and
// a narrow Remark column whose texts do not fit, with cell hints and the corner menu on. Reports
// where its cells are in the form's client area ("FCell<field>_<row>=x,y", "corner=x,y",
// "border_Name=x,y"), the current record ("name=..."), a Remark changed ("remark=..."), and the
// Name column's width ("namewidth=..."). Client points, not screen points: a window manager
// moves the form after it shows, when these are reported.

#include "grid/Velmora.h"
#include "platform/data/DBTables.h"
#include "tests/realwindow/apps/CaseProgram.h"

namespace {

String databaseFile;

String PointText(const TPoint& p) { return IntToStr(p.x) + "," + IntToStr(p.y); }

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw grid");
    Session().AddStandardAlias("RWGRID", databaseFile);
    FTable = new TTable(this);
    FTable->SetDatabaseName("RWGRID");
    FTable->SetTableName("Items");
    FTable->FieldDefs().Add("Name", ftString, 20);
    FTable->FieldDefs().Add("Count", ftInteger);
    FTable->FieldDefs().Add("Active", ftBoolean);
    FTable->FieldDefs().Add("Remark", ftString, 60);
    FTable->CreateTable();
    FTable->Open();
    for (int i = 1; i <= 30; ++i) {
      FTable->Append();
      FTable->FieldByName("Name")->SetAsString("Item " + IntToStr(i));
      FTable->FieldByName("Count")->SetAsInteger(i * 7);
      FTable->FieldByName("Active")->SetAsBoolean(i % 2 == 1);
      FTable->FieldByName("Remark")->SetAsString("A remark on item " + IntToStr(i) + " that is far too long");
      FTable->Post();
    }
    FTable->First();
    auto* source = new TDataSource(this);
    source->SetDataSet(FTable);
    source->OnDataChange = [this](TObject*, TField* field) {
      if (field && field->FieldName() == "Remark") rwapp::Report("remark=" + field->AsString());
      rwapp::Report("name=" + FTable->FieldByName("Name")->AsString());
    };
    FGrid = new TVelmora(this);
    FGrid->SetParent(this);
    FGrid->SetBounds(0, 0, rwapp::kFormWidth, rwapp::kGridHeight);
    FGrid->SetDataSource(source);
    FGrid->SetCellHints(true);
    FGrid->SetTitleCheck(true);
    FGrid->Columns()->Items(0)->SetWidth(120);
    FGrid->Columns()->Items(1)->SetWidth(60);
    FGrid->Columns()->Items(2)->SetWidth(50);
    FGrid->Columns()->Items(3)->SetWidth(40);
    FGrid->SetOnColWidthsChanged(
        [this](TObject*) { rwapp::Report("namewidth=" + IntToStr(FGrid->Columns()->Items(0)->Width())); });
    OnShow = [this](TObject*) { ReportCells(); };
  }

 private:
  // A point of the grid as a point of the form's client area.
  String At(const TPoint& p) {
    const TPoint screen = FGrid->ClientToScreen(p);
    const TPoint origin = ClientToScreen(Point(0, 0));
    return PointText(Point(screen.x - origin.x, screen.y - origin.y));
  }

  void ReportCells() {
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) {
      const String field = FGrid->Columns()->Items(i)->FieldName();
      for (Integer row = 1; row <= 2; ++row) {
        const TRect r = FGrid->CellRect(i + 1, row);
        rwapp::Report("cell_" + field + "_" + IntToStr(row) + "=" +
                      At(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
        rwapp::Report("rect_" + field + "_" + IntToStr(row) + "=" + At(Point(r.left, r.top)) +
                      "," + IntToStr(r.right - r.left) + "," + IntToStr(r.bottom - r.top));
      }
    }
    const TRect corner = FGrid->CellRect(0, 0);
    rwapp::Report("corner=" + At(Point(corner.left + 4, corner.top + 4)));
    const TRect title = FGrid->CellRect(1, 0);
    rwapp::Report("border_Name=" + At(Point(title.right, title.top + 5)));
    rwapp::Report("ready=1");
  }

  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Application->Initialize();
  // The case's own database only; no settings file of the user's.
  Session().LoadConfigFile(String(argv[1]) + ".ini");
  databaseFile = argv[1];
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
