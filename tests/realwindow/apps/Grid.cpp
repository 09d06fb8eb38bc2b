// A grid over a real SQLite table (the file named by the first argument): Name, Count, Active and
// a narrow Remark column whose texts do not fit, with cell hints and the corner menu on. Reports
// where its cells are in the form's client area ("cell_<field>_<row>=x,y", "corner=x,y",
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
    table_ = new TTable(this);
    table_->SetDatabaseName("RWGRID");
    table_->SetTableName("Items");
    table_->FieldDefs().Add("Name", ftString, 20);
    table_->FieldDefs().Add("Count", ftInteger);
    table_->FieldDefs().Add("Active", ftBoolean);
    table_->FieldDefs().Add("Remark", ftString, 60);
    table_->CreateTable();
    table_->Open();
    for (int i = 1; i <= 30; ++i) {
      table_->Append();
      table_->FieldByName("Name")->SetAsString("Item " + IntToStr(i));
      table_->FieldByName("Count")->SetAsInteger(i * 7);
      table_->FieldByName("Active")->SetAsBoolean(i % 2 == 1);
      table_->FieldByName("Remark")->SetAsString("A remark on item " + IntToStr(i) + " that is far too long");
      table_->Post();
    }
    table_->First();
    auto* source = new TDataSource(this);
    source->SetDataSet(table_);
    source->OnDataChange = [this](TObject*, TField* field) {
      if (field && field->FieldName() == "Remark") rwapp::Report("remark=" + field->AsString());
      rwapp::Report("name=" + table_->FieldByName("Name")->AsString());
    };
    grid_ = new TVelmora(this);
    grid_->SetParent(this);
    grid_->SetBounds(0, 0, rwapp::kFormWidth, rwapp::kGridHeight);
    grid_->SetDataSource(source);
    grid_->SetCellHints(true);
    grid_->SetTitleCheck(true);
    grid_->Columns()->Items(0)->SetWidth(120);
    grid_->Columns()->Items(1)->SetWidth(60);
    grid_->Columns()->Items(2)->SetWidth(50);
    grid_->Columns()->Items(3)->SetWidth(40);
    grid_->SetOnColWidthsChanged(
        [this](TObject*) { rwapp::Report("namewidth=" + IntToStr(grid_->Columns()->Items(0)->Width())); });
    OnShow = [this](TObject*) { ReportCells(); };
  }

 private:
  // A point of the grid as a point of the form's client area.
  String At(const TPoint& p) {
    const TPoint screen = grid_->ClientToScreen(p);
    const TPoint origin = ClientToScreen(Point(0, 0));
    return PointText(Point(screen.x - origin.x, screen.y - origin.y));
  }

  void ReportCells() {
    for (Integer i = 0; i < grid_->Columns()->Count(); ++i) {
      const String field = grid_->Columns()->Items(i)->FieldName();
      for (Integer row = 1; row <= 2; ++row) {
        const TRect r = grid_->CellRect(i + 1, row);
        rwapp::Report("cell_" + field + "_" + IntToStr(row) + "=" +
                      At(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
        rwapp::Report("rect_" + field + "_" + IntToStr(row) + "=" + At(Point(r.left, r.top)) +
                      "," + IntToStr(r.right - r.left) + "," + IntToStr(r.bottom - r.top));
      }
    }
    const TRect corner = grid_->CellRect(0, 0);
    rwapp::Report("corner=" + At(Point(corner.left + 4, corner.top + 4)));
    const TRect title = grid_->CellRect(1, 0);
    rwapp::Report("border_Name=" + At(Point(title.right, title.top + 5)));
    rwapp::Report("ready=1");
  }

  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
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
