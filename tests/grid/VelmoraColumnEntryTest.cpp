// Entering a column: which columns the base grid edits in place, OnColEnter, and the lookup
// list that drops down by itself.

#include "tests/grid/VelmoraInputSupport.h"

namespace veltest {
namespace {

// The grid takes the focus in SetUp because the tests move between columns with key presses, which
// go to the focused window.
class EnteringColumns : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    FForm = ShownForm(900, 300);
    FTable = CreateItems(FForm, PlainRecords(3));
    FGrid = NewGrid(FForm, 880, 280);
    FGrid->SetFocus();
    Pump();
  }
  // The qualified call reads the options of the base grid, where goEditing tells whether a cell
  // can be edited as text.
  bool TextEditing() const { return FGrid->TCustomGrid::Options().Contains(goEditing); }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

// Name becomes the suffix of the generated test name, so it must be unique and hold only letters,
// digits or underscores.
struct EditingCase {
  const char* Name;
  const char* Field;
  bool TextEditing;
};

// Uses WithParamInterface because the fixture already derives from the GoogleTest base;
// TestWithParam would bring in that base a second time.
class InPlaceEditingPerColumn : public EnteringColumns, public ::testing::WithParamInterface<EditingCase> {};

TEST_P(InPlaceEditingPerColumn, FollowsTheKindOfTheEnteredColumn) {
  const EditingCase& c = GetParam();
  int entered = 0;
  FGrid->OnColEnter() = [&](TObject* sender) {
    EXPECT_EQ(sender, FGrid);
    ++entered;
  };
  // From a column of the other kind, by the arrow keys.
  GoToField(FGrid, c.TextEditing ? "Active" : "Name");
  // Starting from the opposite state forces the flag to change on the way, so a flag that is never
  // updated cannot pass.
  ASSERT_EQ(TextEditing(), !c.TextEditing);
  // Reaching the starting column may already have fired the event, so counting begins here.
  entered = 0;
  // Active to Count needs Left, Name to Photo needs Right. A wrong direction would keep the loop
  // below from reaching its field.
  const BYTE toward = GridCol(FGrid, c.Field) > FGrid->Col() ? VK_RIGHT : VK_LEFT;
  while (FGrid->SelectedField()->FieldName() != c.Field) Key(toward);
  EXPECT_EQ(TextEditing(), c.TextEditing);
  // A lower bound, since the walk may enter columns in between: Name to Active passes Count and
  // Price.
  EXPECT_GE(entered, 1);
  // The handler set above must not show up in the base class's own event, which stays unassigned.
  EXPECT_FALSE(static_cast<bool>(FGrid->TCustomDBGrid::OnColEnter));
}

INSTANTIATE_TEST_SUITE_P(Fields, InPlaceEditingPerColumn,
                         ::testing::Values(EditingCase{"Text", "Count", true}, EditingCase{"Boolean", "Active", false},
                                           EditingCase{"Memo", "Notes", false}, EditingCase{"Picture", "Photo", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Count is a text column that would otherwise be editable, so the result comes from the read-only
// setting alone.
TEST_F(EnteringColumns, AReadOnlyGridEditsNoColumnAndStillFiresOnColEnter) {
  FGrid->SetReadOnly(true);
  int entered = 0;
  FGrid->OnColEnter() = [&](TObject*) { ++entered; };
  GoToField(FGrid, "Count");
  EXPECT_FALSE(TextEditing());
  EXPECT_EQ(entered, 1);
}

TEST_F(EnteringColumns, AGridWithoutAnOpenDatasetFiresNothing) {
  int entered = 0;
  // Assigned before Close, so an event fired by the closing itself would be counted too.
  FGrid->OnColEnter() = [&](TObject*) { ++entered; };
  FTable->Close();
  Pump();
  FGrid->SetDisplayBoolean(false);
  FGrid->SetDisplayImages(false);
  EXPECT_EQ(entered, 0);
}

TEST_F(EnteringColumns, TheDisplayWritersEnterTheCurrentColumnAgain) {
  GoToField(FGrid, "Active");
  ASSERT_FALSE(TextEditing());
  // Space switched text editing on; showing Booleans as boxes again switches it off.
  FGrid->SetDisplayBoolean(false);
  Key(VK_SPACE);
  ASSERT_TRUE(TextEditing());
  // The selected column has not changed since GoToField, so the new state can only come from this
  // setter.
  FGrid->SetDisplayBoolean(true);
  EXPECT_FALSE(TextEditing());
}

// The lookup list ----------------------------------------------------------------------------------

class EnteringALookupColumn : public VelmoraInputTest {
 protected:
  // The fields are attached in the order Name, Species, SpeciesTitle, which puts the lookup column
  // two steps right of the first. Species is opened before Fish, so the lookup has its rows when
  // Fish needs them.
  void SetUp() override {
    VelmoraInputTest::SetUp();
    FForm = ShownForm(700, 300);
    FSpecies = MakeSpeciesTable(FForm);
    FFish = NewTable(FForm, "Fish");
    FFish->FieldDefs().Add("Name", ftString, 20);
    FFish->FieldDefs().Add("Species", ftInteger);
    FFish->CreateTable();
    Exec("INSERT INTO Fish (Name, Species) VALUES ('a', 2), ('b', 3)");
    auto* name = new TStringField(FForm);
    name->SetFieldName("Name");
    name->SetDataSet(FFish);
    auto* code = new TIntegerField(FForm);
    code->SetFieldName("Species");
    code->SetDataSet(FFish);
    TStringField* title = NewSpeciesLookup(FForm, FSpecies);
    title->SetSize(30);
    title->SetDataSet(FFish);
    FSpecies->Open();
    FFish->Open();
    FSource = new TDataSource(FForm);
    FSource->SetDataSet(FFish);
    FGrid = NewGrid(FForm, 680, 280);
    FGrid->SetFocus();
    Pump();
  }
  // Gives null both when the grid has no in-place editor and when the editor is of another class.
  TDBGridInplaceEdit* Editor() const { return dynamic_cast<TDBGridInplaceEdit*>(FGrid->InplaceEditor()); }

  TForm* FForm = nullptr;
  TTable* FSpecies = nullptr;
  TTable* FFish = nullptr;
  TVelmora* FGrid = nullptr;
};

TEST_F(EnteringALookupColumn, OpensItsListAndAChoiceSetsTheKey) {
  int entered = 0;
  FGrid->OnColEnter() = [&](TObject*) { ++entered; };
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_EQ(FGrid->SelectedField()->FieldName(), "SpeciesTitle");
  EXPECT_EQ(entered, 2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(FGrid->EditorMode());
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->PickList()->Items()->Count(), 3);
  SavePng(FForm, "velmora-lookup-entered.png");
  // The first record holds Species 2. One step down and Return must write 3 to the key field
  // Species, from which the lookup title follows.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(FFish->FieldByName("Species")->AsInteger(), 3);
  // The keys that opened the list were all let go again.
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  // GetKeyState returns a negative value while a key is held, so zero or more means released. A
  // key left down would distort later input.
  EXPECT_GE(GetKeyState(VK_DOWN), 0);
}

TEST_F(EnteringALookupColumn, ASizeChangeOpensTheListAgain) {
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_TRUE(Editor()->ListVisible());
  // The list is closed first, so that its return can only be due to the new width. The handler is
  // set after the arrow keys for the same reason, which makes the expected count 1.
  Key(VK_ESCAPE);
  ASSERT_FALSE(Editor()->ListVisible());
  int entered = 0;
  FGrid->OnColEnter() = [&](TObject*) { ++entered; };
  FGrid->SetWidth(600);
  Pump();
  EXPECT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(entered, 1);
}

// Walks to the same lookup column as the tests above, so only the read-only setting can account
// for the missing list.
TEST_F(EnteringALookupColumn, AReadOnlyGridOpensNoList) {
  FGrid->SetReadOnly(true);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_EQ(FGrid->SelectedField()->FieldName(), "SpeciesTitle");
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(Editor(), nullptr) << "a read-only grid makes no in-place editor";
}

}  // namespace
}  // namespace veltest
