/*
 * Checks the text that WriteComponentToText produces from component trees built in code. The first
 * tests compare it literally, so property order, indentation and omitted defaults all count. The
 * round trip feeds the text to the reader and writes the result again, comparing both texts and
 * values. The last test covers what a description cannot express: a reference to an unnamed
 * component and a class nobody registered.
 */
#include <gtest/gtest.h>

#include "FormTestClasses.h"

using namespace coretest;

namespace {

// Deliberately left out of RegisterTestClasses, so that writing it has to fail.
class TUnregisteredComponent : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return "TUnregisteredComponent"; }
};

class FormWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    // The log outlives each test, so entries from an earlier one would show up in this one's
    // comparisons.
    Log().clear();
  }
};

TEST_F(FormWriting, AFreshComponentWritesOnlyWhatTheStorageRuleKeeps) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* grid = new TTestGrid(&form);
  grid->SetName("Grid1");
  grid->SetParentComponent(&form);
  // Left, Width, Font.Height and ReportCaption declare no default and appear even when untouched.
  // Color, Visible and the others with a default are left out while they still equal it.
  EXPECT_EQ(WriteComponentToText(&form),
            "object Form1: TTestForm\n"
            "  Left = 0\n"
            "  Width = 0\n"
            "  Font.Height = -11\n"
            "  object Grid1: TTestGrid\n"
            "    Left = 0\n"
            "    Width = 0\n"
            "    Font.Height = -11\n"
            "    ReportCaption = ''\n"
            "  end\n"
            "end\n");
}

TEST_F(FormWriting, ChangedValuesAreWrittenInDeclaredOrderInheritedFirst) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* table = new TTestTable(&form);
  table->SetName("Table1");
  auto* source = new TTestDataSource(&form);
  source->SetName("DataSource1");
  source->SetDataSet(table);
  auto* grid = new TTestGrid(&form);
  grid->SetName("Grid1");
  grid->SetParentComponent(&form);
  // Assigned to the fields directly, past the writers, so Options stays exactly {goTitles} and
  // does not gain goRowSizing.
  grid->RowSizingAllowed = true;
  grid->Options = {goTitles};
  grid->DefaultDrawing = true;
  grid->ScrollBars = ssNone;
  grid->Color = 0x800000;
  // No registered colour has this value, so it is written as the plain number 1193046.
  grid->Color = 0x123456;
  grid->SetDataSource(source);
  grid->OnColEnter = TNotifyEvent(&form, &TTestForm::GridColEnter, "GridColEnter");
  grid->BaseOnColEnter = TNotifyEvent(&form, &TTestForm::FormClick, "FormClick");  // not published any more
  String text = WriteComponentToText(&form);
  const char* expected =
      "  object Grid1: TTestGrid\n"
      "    Left = 0\n"
      "    Width = 0\n"
      "    Color = 1193046\n"
      "    Font.Height = -11\n"
      "    DataSource = DataSource1\n"
      "    DefaultDrawing = True\n"
      "    OnColEnter = GridColEnter\n"
      "    Options = [goTitles]\n"
      "    ScrollBars = ssNone\n"
      "    RowSizingAllowed = True\n"
      "    ReportCaption = ''\n"
      "  end\n";
  EXPECT_NE(text.find(expected), String::npos) << text;
  // The root writes its controls first, then what it owns outside them, in ownership order.
  EXPECT_LT(text.find("object Grid1"), text.find("object Table1"));
  // Neither has a parent control, so creation order decides: the table was made first.
  EXPECT_LT(text.find("object Table1"), text.find("object DataSource1"));
}

// Writes, reads back into a new root, writes again: the texts and the values agree.
TEST_F(FormWriting, RoundTripKeepsEveryValue) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  // Mixes a two-byte UTF-8 letter, quotes, a tab and a lone 0xFF byte, which is not valid UTF-8,
  // so each needs its own treatment in the text.
  form.Caption = "Caf\xC3\xA9 'quoted'\ttab\xFF";
  // Has no exact binary form, so the text must carry enough digits to give back the identical
  // double.
  form.Ratio = 0.1;
  form.OnClick = TNotifyEvent(&form, &TTestForm::FormClick, "FormClick");
  auto* panel = new TTestControl(&form);
  panel->SetName("Panel1");
  panel->SetParentComponent(&form);
  auto* button = new TTestControl(&form);
  button->SetName("Button1");
  // Nested in the panel but owned by the form, which is what lets the writer include it.
  button->SetParentComponent(panel);
  button->Color = 0xFFFFFF;
  button->Font->Style = {fsBold, fsUnderline};
  auto* grid = new TTestGrid(&form);
  grid->SetName("Grid1");
  grid->SetParentComponent(panel);
  grid->ExportDelimiter = Quote;
  // The smallest 64-bit value is built in two steps because 9223372036854775808 alone does not fit
  // a signed literal.
  grid->BigNumber = -9223372036854775807LL - 1;
  // Holds an empty middle line and a closing quote, and has no final line break; all three must
  // survive.
  grid->Lines.SetText("a\r\n\r\nc'");
  auto* column = static_cast<TTestColumn*>(grid->Columns->Add());
  column->FieldName = "Name";
  column->Font->Height = -13;
  // Left at its defaults, yet the item itself must still be written and counted.
  grid->Columns->Add();
  grid->BackgroundPicture->Bytes = {0, 1, 2, 255};
  grid->Left = -5;

  String text = WriteComponentToText(&form);
  TTestForm back(nullptr);
  ReadComponentFromText(text, &back);
  // Equal texts alone would miss a value that the writer drops both times, so the values are
  // compared as well.
  EXPECT_EQ(WriteComponentToText(&back), text);
  EXPECT_EQ(back.Caption, form.Caption);
  EXPECT_EQ(back.Ratio, 0.1);
  EXPECT_EQ(back.Panel1->Children.size(), 2u);
  ASSERT_NE(back.Grid1, nullptr);
  EXPECT_EQ(back.Grid1->Parent, back.Panel1);
  EXPECT_EQ(back.Grid1->BigNumber, grid->BigNumber);
  EXPECT_EQ(back.Grid1->Lines.Text(), "a\r\n\r\nc'");
  EXPECT_EQ(back.Grid1->Columns->Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(back.Grid1->Columns->Items(0))->Font->Height, -13);
  EXPECT_EQ(back.Grid1->BackgroundPicture->Bytes, grid->BackgroundPicture->Bytes);
  EXPECT_EQ(back.Grid1->ExportDelimiter, Quote);
  // The button was attached to the panel before the grid, so it is child 0.
  EXPECT_EQ(back.Panel1->Children[0]->Font->Style, (TSet<TTestFontStyle>{fsBold, fsUnderline}));
  EXPECT_NE(text.find("Color = clWhite"), String::npos);
  // Quotes inside the string are doubled, hence three in a row where the quoted part closes. The
  // tab and the 0xFF byte stand outside the quotes as #9 and #255.
  EXPECT_NE(text.find("Caption = 'Caf\xC3\xA9 ''quoted'''#9'tab'#255"), String::npos) << text;
  Log().clear();
  // Calling the event shows that the stored name was bound to a real handler.
  back.OnClick(&back);
  EXPECT_EQ(Log(), std::vector<String>{"FormClick"});
}

TEST_F(FormWriting, AnUnnamedReferenceOrUnregisteredClassIsNotWrittenSilently) {
  TTestForm form(nullptr);
  auto* grid = new TTestGrid(&form);
  grid->SetParentComponent(&form);
  auto* source = new TTestDataSource(&form);  // no name: a description cannot name it
  grid->SetDataSource(source);
  String text = WriteComponentToText(&form);
  // The whole line is left out, not written with an empty value.
  EXPECT_EQ(text.find("DataSource ="), String::npos);
  // The grid has no name either, so its header carries the class alone, without a colon.
  EXPECT_NE(text.find("object TTestGrid"), String::npos);

  TUnregisteredComponent loose(nullptr);
  try {
    WriteComponentToText(&loose);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Class TUnregisteredComponent is not registered");
  }
}

}  // namespace
