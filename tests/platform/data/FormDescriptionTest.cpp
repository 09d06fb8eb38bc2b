/*
 * Reads form descriptions in text form into a module object and checks what comes out. The first
 * test creates the database tables, reads a full description, follows the lookup and data source
 * links between the components, then writes the module back to text. The second feeds in single
 * out-of-range sizes and expects a read error for each. Both rely on the module class listing its
 * members by name, so that objects named in the text end up in its pointers.
 */
#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "platform/core/TypInfo.h"
#include "tests/platform/data/DataTestSupport.h"

namespace {

// A data module: a table with persistent fields (one of them a lookup), a second table and
// a data source, as a form description holds them.
class TFishModule : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return "TFishModule"; }
  // Each string has to equal an object name in the description text; that is how the reader's
  // objects reach these pointers.
  static void DeclareProperties(TPublished<TFishModule, TComponent>& P) {
    P.Field("Table1", &TFishModule::Table1);
    P.Field("Table1Name", &TFishModule::Table1Name);
    P.Field("Table1Count", &TFishModule::Table1Count);
    P.Field("Table1Kind", &TFishModule::Table1Kind);
    P.Field("Kinds", &TFishModule::Kinds);
    P.Field("DataSource1", &TFishModule::DataSource1);
  }
  // Null until a description has been read, which lets a test tell an unfilled member from a
  // filled one.
  TTable* Table1 = nullptr;
  TStringField* Table1Name = nullptr;
  TIntegerField* Table1Count = nullptr;
  TStringField* Table1Kind = nullptr;
  TTable* Kinds = nullptr;
  TDataSource* DataSource1 = nullptr;
};

// The alias goes into both tables, so the lookup table and the table using it open in the same
// database.
String Description(const String& alias) {
  return "object FishModule: TFishModule\n"
         "  object Kinds: TTable\n"
         "    DatabaseName = '" + alias + "'\n"
         "    TableName = 'Kinds.DB'\n"
         "    Active = True\n"
         "  end\n"
         "  object Table1: TTable\n"
         "    DatabaseName = '" + alias + "'\n"
         "    TableName = 'Fish'\n"
         "    Active = True\n"
         "    object Table1Name: TStringField\n"
         "      DisplayLabel = 'Fish name'\n"
         "      FieldName = 'Name'\n"
         "      Size = 20\n"
         "    end\n"
         "    object Table1Count: TIntegerField\n"
         "      DisplayWidth = 4\n"
         "      FieldName = 'Count'\n"
         "      Visible = False\n"
         "    end\n"
         "    object Table1Kind: TStringField\n"
         "      FieldKind = fkLookup\n"
         "      FieldName = 'Kind'\n"
         "      KeyFields = 'Count'\n"
         "      LookupDataSet = Kinds\n"
         "      LookupKeyFields = 'Code'\n"
         "      LookupResultField = 'Title'\n"
         "      Size = 20\n"
         "    end\n"
         "  end\n"
         "  object DataSource1: TDataSource\n"
         "    DataSet = Table1\n"
         "  end\n"
         "end\n";
}

}  // namespace

TEST_F(DataTest, AFormDescriptionMakesTablesFieldsAndSources) {
  RegisterClass<TFishModule>();
  CreateFish(2);
  // Kinds must exist with its rows before the read, because the description sets Active = True on
  // it.
  TTable* kinds = NewTable("Kinds");
  kinds->FieldDefs().Add("Code", ftInteger);
  kinds->FieldDefs().Add("Title", ftString, 20);
  kinds->CreateTable();
  Exec("INSERT INTO Kinds VALUES (1, 'Perch'), (2, 'Carp')");

  TFishModule module(nullptr);
  ReadComponentFromText(Description(FAlias), &module);
  // An assertion that ends the test here, since the lines below dereference the pointer.
  ASSERT_NE(module.Table1, nullptr);
  EXPECT_TRUE(module.Table1->Active());
  // The hidden Count field is included: Visible = False does not take it out of the field list.
  EXPECT_EQ(module.Table1->FieldCount(), 3);
  EXPECT_EQ(module.Table1->Fields(0), module.Table1Name);
  EXPECT_EQ(module.Table1Name->DisplayLabel(), "Fish name");
  EXPECT_EQ(module.Table1Name->AsString(), "Fish 1");
  EXPECT_FALSE(module.Table1Count->Visible());
  EXPECT_EQ(module.Table1Count->DisplayWidth(), 4);
  // The lookup goes from Count through Code to Title: the first fish has Count 1, which finds
  // 'Perch'. After Next, Count 2 finds 'Carp'.
  EXPECT_EQ(module.Table1Kind->AsString(), "Perch");
  module.Table1->Next();
  EXPECT_EQ(module.Table1Kind->AsString(), "Carp");
  EXPECT_EQ(module.DataSource1->DataSet(), module.Table1);
  EXPECT_EQ(module.DataSource1->State(), dsBrowse);

  String written = WriteComponentToText(&module);
  // The four leading spaces matter: they show the field nested inside its table, not directly
  // under the module.
  EXPECT_NE(written.find("    object Table1Kind: TStringField\n"), String::npos) << written;
  // The reference is written as the component's name, the form in which it was read.
  EXPECT_NE(written.find("LookupDataSet = Kinds"), String::npos) << written;
  EXPECT_NE(written.find("Active = True"), String::npos) << written;
  EXPECT_EQ(written.find("DisplayLabel = 'Count'"), String::npos) << written;  // not set, not stored
}

// A field's sizes in a description are range-checked where they are read: a width no grid
// column could show, or a size no string field holds, is an error naming the line.
TEST_F(DataTest, AFieldsOutOfRangeSizesInADescriptionAreRefused) {
  RegisterClass<TFishModule>();
  CreateFish(1);
  struct Case {
    const char* line;
    const char* says;
  };
  // The cases cover both ends of the DisplayWidth range and the upper end of Size.
  const Case cases[] = {
      {"      DisplayWidth = 2147483647\n", "Value 2147483647 is out of range for DisplayWidth (0 to 32767)"},
      {"      DisplayWidth = -2\n", "Value -2 is out of range for DisplayWidth (0 to 32767)"},
      {"      Size = 2147483647\n", "Value 2147483647 is out of range for Size (0 to 8192)"},
  };
  for (const Case& c : cases) {
    // The tested line is always the seventh of this text, after two object headers, two table
    // properties, the field header and FieldName. Adding a line above it would change the number
    // expected below.
    const String text = "object FishModule: TFishModule\n"
                        "  object Table1: TTable\n"
                        "    DatabaseName = '" + FAlias + "'\n"
                        "    TableName = 'Fish'\n"
                        "    object Table1Name: TStringField\n"
                        "      FieldName = 'Name'\n" +
                        String(c.line) +
                        "    end\n"
                        "  end\n"
                        "end\n";
    // A new module for each case, so nothing left from a read that stopped halfway reaches the
    // next one.
    TFishModule module(nullptr);
    try {
      ReadComponentFromText(text, &module);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "read without complaint: " << c.line;
    } catch (const EReadError& error) {
      EXPECT_NE(String(error.what()).find(c.says), String::npos) << error.what();
      EXPECT_NE(String(error.what()).find("Line 7:"), String::npos) << error.what();
    }
  }
}
