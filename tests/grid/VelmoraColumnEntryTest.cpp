// Entering a column: which columns the base grid edits in place, OnColEnter, and the lookup
// list that drops down by itself.

#include "tests/grid/VelmoraInputSupport.h"

namespace veltest {
namespace {

class EnteringColumns : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    form_ = ShownForm(900, 300);
    table_ = CreateItems(form_, PlainRecords(3));
    grid_ = NewGrid(form_, 880, 280);
    grid_->SetFocus();
    Pump();
  }
  bool TextEditing() const { return grid_->TCustomGrid::Options().Contains(goEditing); }

  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
};

struct EditingCase {
  const char* Name;
  const char* Field;
  bool TextEditing;
};

class InPlaceEditingPerColumn : public EnteringColumns, public ::testing::WithParamInterface<EditingCase> {};

TEST_P(InPlaceEditingPerColumn, FollowsTheKindOfTheEnteredColumn) {
  const EditingCase& c = GetParam();
  int entered = 0;
  grid_->OnColEnter() = [&](TObject* sender) {
    EXPECT_EQ(sender, grid_);
    ++entered;
  };
  // From a column of the other kind, by the arrow keys.
  GoToField(grid_, c.TextEditing ? "Active" : "Name");
  ASSERT_EQ(TextEditing(), !c.TextEditing);
  entered = 0;
  const BYTE toward = GridCol(grid_, c.Field) > grid_->Col() ? VK_RIGHT : VK_LEFT;
  while (grid_->SelectedField()->FieldName() != c.Field) Key(toward);
  EXPECT_EQ(TextEditing(), c.TextEditing);
  EXPECT_GE(entered, 1);
  EXPECT_FALSE(static_cast<bool>(grid_->TCustomDBGrid::OnColEnter));
}

INSTANTIATE_TEST_SUITE_P(Fields, InPlaceEditingPerColumn,
                         ::testing::Values(EditingCase{"Text", "Count", true}, EditingCase{"Boolean", "Active", false},
                                           EditingCase{"Memo", "Notes", false}, EditingCase{"Picture", "Photo", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EnteringColumns, AReadOnlyGridEditsNoColumnAndStillFiresOnColEnter) {
  grid_->SetReadOnly(true);
  int entered = 0;
  grid_->OnColEnter() = [&](TObject*) { ++entered; };
  GoToField(grid_, "Count");
  EXPECT_FALSE(TextEditing());
  EXPECT_EQ(entered, 1);
}

TEST_F(EnteringColumns, AGridWithoutAnOpenDatasetFiresNothing) {
  int entered = 0;
  grid_->OnColEnter() = [&](TObject*) { ++entered; };
  table_->Close();
  Pump();
  grid_->SetDisplayBoolean(false);
  grid_->SetDisplayImages(false);
  EXPECT_EQ(entered, 0);
}

TEST_F(EnteringColumns, TheDisplayWritersEnterTheCurrentColumnAgain) {
  GoToField(grid_, "Active");
  ASSERT_FALSE(TextEditing());
  // Space switched text editing on; showing Booleans as boxes again switches it off.
  grid_->SetDisplayBoolean(false);
  Key(VK_SPACE);
  ASSERT_TRUE(TextEditing());
  grid_->SetDisplayBoolean(true);
  EXPECT_FALSE(TextEditing());
}

// The lookup list ----------------------------------------------------------------------------------

class EnteringALookupColumn : public VelmoraInputTest {
 protected:
  void SetUp() override {
    VelmoraInputTest::SetUp();
    form_ = ShownForm(700, 300);
    species_ = MakeSpeciesTable(form_);
    fish_ = NewTable(form_, "Fish");
    fish_->FieldDefs().Add("Name", ftString, 20);
    fish_->FieldDefs().Add("Species", ftInteger);
    fish_->CreateTable();
    Exec("INSERT INTO Fish (Name, Species) VALUES ('a', 2), ('b', 3)");
    auto* name = new TStringField(form_);
    name->SetFieldName("Name");
    name->SetDataSet(fish_);
    auto* code = new TIntegerField(form_);
    code->SetFieldName("Species");
    code->SetDataSet(fish_);
    TStringField* title = NewSpeciesLookup(form_, species_);
    title->SetSize(30);
    title->SetDataSet(fish_);
    species_->Open();
    fish_->Open();
    source_ = new TDataSource(form_);
    source_->SetDataSet(fish_);
    grid_ = NewGrid(form_, 680, 280);
    grid_->SetFocus();
    Pump();
  }
  TDBGridInplaceEdit* Editor() const { return dynamic_cast<TDBGridInplaceEdit*>(grid_->InplaceEditor()); }

  TForm* form_ = nullptr;
  TTable* species_ = nullptr;
  TTable* fish_ = nullptr;
  TVelmora* grid_ = nullptr;
};

TEST_F(EnteringALookupColumn, OpensItsListAndAChoiceSetsTheKey) {
  int entered = 0;
  grid_->OnColEnter() = [&](TObject*) { ++entered; };
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_EQ(grid_->SelectedField()->FieldName(), "SpeciesTitle");
  EXPECT_EQ(entered, 2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(grid_->EditorMode());
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->PickList()->Items()->Count(), 3);
  SavePng(form_, "velmora-lookup-entered.png");
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(fish_->FieldByName("Species")->AsInteger(), 3);
  // The keys that opened the list were all let go again.
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  EXPECT_GE(GetKeyState(VK_DOWN), 0);
}

TEST_F(EnteringALookupColumn, ASizeChangeOpensTheListAgain) {
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_TRUE(Editor()->ListVisible());
  Key(VK_ESCAPE);
  ASSERT_FALSE(Editor()->ListVisible());
  int entered = 0;
  grid_->OnColEnter() = [&](TObject*) { ++entered; };
  grid_->SetWidth(600);
  Pump();
  EXPECT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(entered, 1);
}

TEST_F(EnteringALookupColumn, AReadOnlyGridOpensNoList) {
  grid_->SetReadOnly(true);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_EQ(grid_->SelectedField()->FieldName(), "SpeciesTitle");
  EXPECT_FALSE(grid_->EditorMode());
  EXPECT_TRUE(Editor() == nullptr || !Editor()->ListVisible());
}

}  // namespace
}  // namespace veltest
