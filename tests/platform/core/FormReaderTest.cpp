#include <gtest/gtest.h>

#include <algorithm>

#include "FormTestClasses.h"
#include "platform/core/FormResources.h"

using namespace coretest;

namespace {

// The shape of the demo's main form: a panel holding a control, a grid that refers forward
// to a data source, the data source referring to a table stored as active.
const char* const kMainForm = R"(object Form1: TTestForm
  Left = 197
  Width = 800
  Caption = 'TVelmora V2.4 Demo'
  Font.Height = -11
  Font.Name = 'Verdana'
  OnClick = FormClick
  object Panel1: TTestControl
    Left = 0
    Width = 792
    object Button1: TTestControl
      Left = 5
      Width = 75
      Caption = 'Autosize On'
    end
  end
  object Grid1: TTestGrid
    Left = 0
    Width = 792
    Color = clTeal
    Font.Color = clNavy
    Font.Style = [fsBold]
    DataSource = DataSource1
    Options = [goEditing, goTitles, goIndicator]
    OnColEnter = GridColEnter
    ScrollBars = ssHorizontal
    RowSizingAllowed = True
    ReportCaption = 'It''s a'#13#10'report' +
      ' of records'
    Lines.Strings = (
      'first'
      'second')
    Columns = <
      item
        FieldName = 'Species No'
        Width = 40
        Font.Name = 'Arial'
      end
      item
        FieldName = 'Category'
      end>
    BackgroundPicture.Data = {
      03000000414243}
  end
  object Table1: TTestTable
    TableName = 'BioLife.DB'
    Active = True
  end
  object DataSource1: TTestDataSource
    DataSet = Table1
  end
end
)";

class FormReading : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    Log().clear();
  }
};

TEST_F(FormReading, ComponentsAreCreatedInStoredOrderOwnedByTheRootAndBoundToFields) {
  TTestForm form(nullptr);
  ReadComponentFromText(kMainForm, &form);
  EXPECT_EQ(form.Name(), "Form1");
  std::vector<String> names;
  for (Integer i = 0; i < form.ComponentCount(); ++i) names.push_back(form.Components(i)->Name());
  EXPECT_EQ(names, (std::vector<String>{"Panel1", "Button1", "Grid1", "Table1", "DataSource1"}));
  ASSERT_NE(form.Grid1, nullptr);
  EXPECT_EQ(form.Grid1->Name(), "Grid1");
  EXPECT_EQ(form.Table1, form.FindComponent("Table1"));
  EXPECT_EQ(form.Panel1->Children.size(), 1u);  // nested inside its block's component
  EXPECT_EQ(form.Panel1->Children[0]->Caption, "Autosize On");
  EXPECT_EQ(form.Grid1->Parent, &form);
}

TEST_F(FormReading, ValuesOfEveryKindArrive) {
  TTestForm form(nullptr);
  ReadComponentFromText(kMainForm, &form);
  TTestGrid& grid = *form.Grid1;
  EXPECT_EQ(form.Left, 197);
  EXPECT_EQ(form.Font->Name, "Verdana");  // into the object the form already owns
  EXPECT_EQ(grid.Color, 0x808000);
  EXPECT_EQ(grid.Font->Color, 0x800000);
  EXPECT_EQ(grid.Font->Style, TSet<TTestFontStyle>{fsBold});
  EXPECT_EQ(grid.ScrollBars, ssHorizontal);
  EXPECT_EQ(grid.ReportCaption, "It's a\r\nreport of records");
  EXPECT_EQ(grid.Lines.Text(), "first\r\nsecond");
  ASSERT_EQ(grid.Columns->Count(), 2);
  auto* first = static_cast<TTestColumn*>(grid.Columns->Items(0));
  EXPECT_EQ(first->FieldName, "Species No");
  EXPECT_EQ(first->Width, 40);
  EXPECT_EQ(first->Font->Name, "Arial");
  EXPECT_EQ(static_cast<TTestColumn*>(grid.Columns->Items(1))->Width, 64);
  EXPECT_EQ(grid.BackgroundPicture->Bytes, (std::vector<uint8_t>{'A', 'B', 'C'}));
}

TEST_F(FormReading, PropertiesApplyInStoredOrderThroughWritersOrFields) {
  TTestForm form(nullptr);
  ReadComponentFromText(kMainForm, &form);
  // Options (inherited) comes before RowSizingAllowed, whose writer adds the bit that the
  // Options writer clears: stored in this order, row sizing survives.
  EXPECT_TRUE(form.Grid1->Options.Contains(goRowSizing));
  EXPECT_TRUE(form.Grid1->Options.Contains(goIndicator));
  std::vector<String> writers;
  for (const String& entry : Log())
    if (entry.rfind("Set", 0) == 0) writers.push_back(entry);
  EXPECT_EQ(writers, (std::vector<String>{"SetWidth 800", "SetWidth 792", "SetWidth 75", "SetWidth 792",
                                          "SetOptions", "SetScrollBars", "SetRowSizingAllowed"}));
  // Left has no writer: it went straight into the field, and no writer logged it.
  EXPECT_EQ(form.Panel1->Left, 0);
}

TEST_F(FormReading, ReferencesAndEventsAreResolvedByName) {
  TTestForm form(nullptr);
  ReadComponentFromText(kMainForm, &form);
  EXPECT_EQ(form.Grid1->DataSource, form.DataSource1);  // named before it was read
  EXPECT_EQ(form.DataSource1->DataSet, form.Table1);
  ASSERT_TRUE(form.Grid1->OnColEnter.Assigned());
  EXPECT_FALSE(form.Grid1->BaseOnColEnter.Assigned());
  EXPECT_EQ(form.Grid1->OnColEnter.Data(), &form);
  Log().clear();
  form.Grid1->OnColEnter(form.Grid1);
  form.OnClick(&form);
  EXPECT_EQ(Log(), (std::vector<String>{"GridColEnter", "FormClick"}));
}

TEST_F(FormReading, LoadedRunsAfterTheWholeDescriptionInCreationOrder) {
  TTestForm form(nullptr);
  ReadComponentFromText(kMainForm, &form);
  std::vector<String> loaded;
  for (const String& entry : Log())
    if (entry.rfind("Loaded", 0) == 0) loaded.push_back(entry);
  EXPECT_EQ(loaded, (std::vector<String>{"Loaded Form1", "Loaded Grid1", "Loaded Table1"}));
  EXPECT_TRUE(form.Grid1->SawDataSourceInLoaded);
  EXPECT_TRUE(form.Table1->Opened);  // opened by Loaded, its TableName read by then
  for (Integer i = 0; i < form.ComponentCount(); ++i) {
    EXPECT_FALSE(form.Components(i)->IsLoading()) << form.Components(i)->Name();
    EXPECT_FALSE(form.Components(i)->ComponentState().Contains(TComponentStateItem::csReading));
  }
  EXPECT_FALSE(form.IsLoading());
}

TEST_F(FormReading, ADesigningRootReadsDesigningComponents) {
  TTestForm form(nullptr);
  form.SetDesigning(true);
  ReadComponentFromText(kMainForm, &form);
  EXPECT_TRUE(form.Grid1->IsDesigning());
  EXPECT_TRUE(form.Panel1->Children[0]->IsDesigning());
}

TEST_F(FormReading, DestroyingTheRootFreesAndNotifies) {
  auto* form = new TTestForm(nullptr);
  ReadComponentFromText(kMainForm, form);
  delete form->Table1;  // the data source asked to be told
  EXPECT_EQ(form->DataSource1->DataSet, nullptr);
  EXPECT_EQ(form->Table1, nullptr);  // and the form's field names nothing any more
  delete form->DataSource1;
  EXPECT_EQ(form->Grid1->DataSource, nullptr);
  delete form;  // frees the rest; LeakSanitizer checks
}

TEST_F(FormReading, ARootCanBeCreatedFromItsDescriptionsClass) {
  TComponent application(nullptr);
  TComponent* first = CreateComponentFromText(kMainForm, &application);
  TComponent* second = CreateComponentFromText(kMainForm, &application);
  EXPECT_EQ(first->Owner(), &application);
  EXPECT_EQ(first->Name(), "Form1");
  EXPECT_EQ(second->Name(), "Form1_1");  // a second instance takes the next free name
  EXPECT_NE(dynamic_cast<TTestForm*>(second)->Grid1, nullptr);
}

TEST_F(FormReading, BuiltInDescriptionsAreFoundByClassName) {
  RegisterFormDescription("TTestForm", kMainForm);
  TTestForm form(nullptr);
  EXPECT_TRUE(ReadComponentRes(&form));
  EXPECT_NE(form.Grid1, nullptr);
  TTestTable table(nullptr);
  EXPECT_FALSE(ReadComponentRes(&table));
}

TEST_F(FormReading, LargeBinaryDataReadsBack) {
  // About the size of the demo's background bitmap.
  std::vector<uint8_t> bytes(790 * 1024);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  TTestForm form(nullptr);
  auto* grid = new TTestGrid(&form);
  grid->SetName("Grid1");
  grid->SetParentComponent(&form);
  grid->BackgroundPicture->Bytes = bytes;
  String text = WriteComponentToText(&form);
  EXPECT_LT(text.size(), bytes.size() * 9 / 4);  // hex, 64 digits a line
  TTestForm back(nullptr);
  ReadComponentFromText(text, &back);
  ASSERT_NE(back.Grid1, nullptr);
  EXPECT_EQ(back.Grid1->BackgroundPicture->Bytes, bytes);
}

// Binary data as people and other writers lay it out: any case, pairs split by line breaks and
// blanks, and the lines after it still counted for the messages that follow.
struct TBinaryLayoutCase {
  const char* Data;  // between the braces; a 4-byte length prefix of 2, then two bytes
  uint8_t First, Second;
};

TEST_F(FormReading, BinaryDataInAnyLayoutReadsTheSameBytesAndKeepsLineNumbers) {
  const TBinaryLayoutCase cases[] = {
      {"020000000A1B", 0x0A, 0x1B},
      {"020000000a1b", 0x0A, 0x1B},
      {"\n      02000000\n      0A1B", 0x0A, 0x1B},
      {"020000000\n      A1\tB", 0x0A, 0x1B},
      {" 0 2 0 0 0 0 0 0 F F 0 0 ", 0xFF, 0x00},
      {"02000000\r\n      fF\r\n      00\r\n", 0xFF, 0x00},
  };
  for (const TBinaryLayoutCase& c : cases) {
    SCOPED_TRACE(c.Data);
    const String data = c.Data;
    const String text =
        "object Form1: TTestForm\n  object Grid1: TTestGrid\n    BackgroundPicture.Data = {" + data + "}\n  end\nend\n";
    TTestForm form(nullptr);
    ReadComponentFromText(text, &form);
    ASSERT_NE(form.Grid1, nullptr);
    EXPECT_EQ(form.Grid1->BackgroundPicture->Bytes, (std::vector<uint8_t>{c.First, c.Second}));
    // A fault after the data names its own line, the data's line breaks counted.
    const int badLine = 4 + static_cast<int>(std::count(data.begin(), data.end(), '\n'));
    const String bad = "object Form1: TTestForm\n  object Grid1: TTestGrid\n    BackgroundPicture.Data = {" + data +
                       "}\n    Width = ?\n  end\nend\n";
    TTestForm other(nullptr);
    try {
      ReadComponentFromText(bad, &other);
      ADD_FAILURE() << "no error";
    } catch (const EFormReadError& e) {
      EXPECT_EQ(e.Line(), badLine) << e.Message();
    }
  }
}

}  // namespace

#include "EmbeddedForm.dfm.h"

namespace {

TEST_F(FormReading, ADescriptionEmbeddedByTheBuildIsReadWithoutAnyFile) {
  RegisterFormDescription("TTestForm", EmbeddedForm_dfm);
  TTestForm form(nullptr);
  ASSERT_TRUE(ReadComponentRes(&form));
  EXPECT_EQ(form.Caption, "Built in");
  ASSERT_NE(form.Grid1, nullptr);
  EXPECT_EQ(form.Grid1->ReportCaption, "Data Printout");
  EXPECT_TRUE(form.Grid1->RowSizingAllowed);
}

}  // namespace
