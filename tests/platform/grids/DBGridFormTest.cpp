// A data grid with persistent columns read from a form description, and written back.

#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "platform/core/TypInfo.h"
#include "tests/platform/grids/DBGridTestSupport.h"

namespace gridtest {
namespace {

// Reads a form with a grid, a table and a data source from a text description, checks what the
// grid made of it, and writes the form back to text. The form class publishes its three pointers
// by name so that the reader can fill them. The description's two columns replace those the grid
// would derive from the fields, and the written text must hold what was assigned but not the
// captions that are only defaults.
class TGridForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return "TGridForm"; }
  static void DeclareProperties(TPublished<TGridForm, TForm>& P) {
    P.Field("Table1", &TGridForm::Table1);
    P.Field("DataSource1", &TGridForm::DataSource1);
    P.Field("DBGrid1", &TGridForm::DBGrid1);
  }
  TTable* Table1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
};

class DBGridForm : public DBGridTest {};

TEST_F(DBGridForm, PersistentColumnsComeFromTheDescription) {
  RegisterClass<TGridForm>();
  // The table has to exist already, because the description opens it with Active = True.
  CreateFish(5);
  // The grid names DataSource1, and through it Table1, before either object is described, so the
  // links have to be completed once the later objects exist.
  String text =
      "object GridForm: TGridForm\n"
      "  Left = 0\n  Top = 0\n  Width = 400\n  Height = 250\n"
      "  object DBGrid1: TDBGrid\n"
      "    Left = 0\n    Top = 0\n    Width = 380\n    Height = 200\n"
      "    DataSource = DataSource1\n"
      "    Options = [dgEditing, dgTitles, dgColLines, dgRowLines, dgTabs]\n"
      "    Columns = <\n"
      "      item\n"
      "        FieldName = 'Name'\n"
      "        Title.Caption = 'Fish'\n"
      "        Width = 120\n"
      "      end\n"
      "      item\n"
      "        Color = clYellow\n"
      "        FieldName = 'Count'\n"
      "      end>\n"
      "  end\n"
      "  object Table1: TTable\n"
      "    DatabaseName = '" + FAlias + "'\n"
      "    TableName = 'Fish'\n"
      "    Active = True\n"
      "  end\n"
      "  object DataSource1: TDataSource\n"
      "    DataSet = Table1\n"
      "  end\n"
      "end\n";
  auto* form = new TGridForm(Application);
  ReadComponentFromText(text, form);
  ASSERT_NE(form->DBGrid1, nullptr);
  TDBGrid* grid = form->DBGrid1;
  EXPECT_EQ(grid->DataSource(), form->DataSource1);
  EXPECT_EQ(grid->Columns()->State(), csCustomized);
  ASSERT_EQ(grid->Columns()->Count(), 2);
  EXPECT_EQ(grid->Columns()->Items(0)->Title()->Caption(), "Fish");
  EXPECT_EQ(grid->Columns()->Items(1)->Color(), clYellow);
  EXPECT_EQ(grid->Columns()->Items(1)->Title()->Caption(), "Count");
  EXPECT_FALSE(grid->Options().Contains(dgIndicator));
  // Without the indicator, grid column 0 is the first data column, so the two counts agree.
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->ColWidths(0), 120);
  EXPECT_EQ(grid->Columns()->Items(0)->Field(), form->Table1->FieldByName("Name"));

  String written = WriteComponentToText(form);
  EXPECT_NE(written.find("Title.Caption = 'Fish'"), String::npos) << written;
  EXPECT_NE(written.find("FieldName = 'Count'"), String::npos) << written;
  EXPECT_NE(written.find("Width = 120"), String::npos) << written;
  EXPECT_EQ(written.find("Title.Caption = 'Count'"), String::npos) << written;  // a default, not stored
}

}  // namespace
}  // namespace gridtest
