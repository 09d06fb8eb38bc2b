// The data grid's editor with lookup fields and pick lists, and a picture of a grid over a table
// with text, numbers, a memo and a picture.

#include "platform/graphics/Graphics.h"
#include "tests/platform/grids/DBGridTestSupport.h"

namespace gridtest {
namespace {

// Fish with a lookup of their species: Name, Species (a code) and SpeciesTitle from Species.
class DBGridLookup : public DBGridTest {
 protected:
  // Only Name, Species and the lookup get field objects, so the grid shows three columns and no
  // ID. The fields are attached before the grid is shown, and the species table is open by then
  // because the lookup takes its titles from it.
  void SetUp() override {
    DBGridTest::SetUp();
    FSpecies = MakeSpeciesTable(FTables.get());
    TTable* fish = NewTable("Fish");
    fish->FieldDefs().Add("ID", ftAutoInc);
    fish->FieldDefs().Add("Name", ftString, 20);
    fish->FieldDefs().Add("Species", ftInteger);
    fish->CreateTable();
    Exec("INSERT INTO Fish (Name, Species) VALUES ('a', 2), ('b', 3), ('c', NULL)");
    auto* name = new TStringField(FTables.get());
    name->SetFieldName("Name");
    name->SetSize(20);
    name->SetDataSet(fish);
    auto* code = new TIntegerField(FTables.get());
    code->SetFieldName("Species");
    code->SetDataSet(fish);
    FTitle = NewSpeciesLookup(FTables.get(), FSpecies);
    FTitle->SetSize(30);
    FTitle->SetDataSet(fish);
    FSpecies->Open();
    ShowGrid(fish);
  }
  TTable* FSpecies = nullptr;
  TStringField* FTitle = nullptr;
};

// Record 'a' has species 2, shown as Pike, which is item 1 of Bass, Pike, Trout. One Down and
// Return choose Trout, and what changes in the record is the key field Species, from 2 to 3; the
// title follows from the key.
TEST_F(DBGridLookup, AltDownDropsTheLookupListAndChoosingSetsTheKey) {
  ASSERT_EQ(FGrid->Columns()->Count(), 3);
  FGrid->SetSelectedIndex(2);
  Key(VK_F2);
  ASSERT_TRUE(FGrid->EditorMode());
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(FGrid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), "Pike");
  EXPECT_EQ(editor->EditStyle(), cbsAuto);
  Key(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(editor->ListVisible());
  TStrings* items = editor->PickList()->Items();
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Strings(0), "Bass");
  EXPECT_EQ(items->Strings(2), "Trout");
  EXPECT_EQ(editor->PickList()->ItemIndex(), 1);
  hl::SaveWindowPng(FForm->Handle(), OutputPath("dbgrid-lookup-list.png"));
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(FTable->FieldByName("Species")->AsInteger(), 3);
  EXPECT_EQ(editor->Text(), "Trout");
  Key(VK_DOWN);  // moving posts the record
  EXPECT_EQ(Query("SELECT Species FROM Fish WHERE Name = 'a'"), "3");
  // Esc closes the list without choosing.
  Key(VK_F2);
  Key(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(editor->ListVisible());
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(editor->ListVisible());
  // The earlier Down moved on to record 'b', which was inserted with species 3, so this is the
  // value it had before the list opened.
  EXPECT_EQ(FTable->FieldByName("Species")->AsInteger(), 3);
}

TEST_F(DBGridLookup, APickListDropsFromTheButton) {
  TColumn* column = FGrid->Columns()->Items(0);
  column->PickList()->Add("Perch");
  column->PickList()->Add("Roach");
  FGrid->SetSelectedIndex(0);
  Key(VK_F2);
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(FGrid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  // The button's rectangle is in the editor's own coordinates, so the click goes to the editor's
  // window. The check for a width above zero comes first, because an empty rectangle would leave
  // nothing to click.
  TRect button = editor->ButtonRect();
  ASSERT_GT(button.right, button.left);
  hl::Click(editor->Handle(), (button.left + button.right) / 2, (button.top + button.bottom) / 2);
  Pump();
  ASSERT_TRUE(editor->ListVisible());
  // Item rectangles count from 0 and are relative to the list's window; item 1 is Roach. The
  // choice is read from the field, without a post to the table.
  TRect second = editor->PickList()->ItemRect(1);
  hl::Click(editor->PickList()->Handle(), second.left + 5, second.top + 2);
  Pump();
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Roach");
}

// A table with text, numbers, a memo and a picture, painted for a person to look at.
class DBGridPicture : public DBGridTest {};

TEST_F(DBGridPicture, GridOverTextNumbersMemoAndPicture) {
  TTable* table = NewTable("Catalog");
  table->FieldDefs().Add("ID", ftAutoInc);
  table->FieldDefs().Add("Name", ftString, 16);
  table->FieldDefs().Add("Price", ftFloat);
  table->FieldDefs().Add("Notes", ftMemo);
  table->FieldDefs().Add("Picture", ftGraphic);
  table->CreateTable();
  table->Open();
  const char* names[] = {"Red square", "Green disc", "Blue bar", "Sunset"};
  TColor colors[] = {clRed, clGreen, clBlue, clYellow};
  for (int i = 0; i < 4; ++i) {
    TBitmap picture;
    picture.SetSize(40, 30);
    picture.Canvas()->Brush()->SetColor(clWhite);
    picture.Canvas()->FillRect(TRect{0, 0, 40, 30});
    picture.Canvas()->Brush()->SetColor(colors[i]);
    if (i == 1) picture.Canvas()->Ellipse(5, 2, 35, 28);
    else picture.Canvas()->FillRect(TRect{4 + i * 2, 4, 36 - i * 2, 26});
    TMemoryStream data;
    picture.SaveToStream(&data);
    table->Append();
    table->FieldByName("Name")->SetAsString(names[i]);
    table->FieldByName("Price")->SetAsFloat(12.5 * (i + 1));
    table->FieldByName("Notes")->SetAsString(String("Notes on ") + names[i] + ": a memo of several words");
    // The length is passed explicitly because bitmap data contains zero bytes, at which a plain C
    // string would end.
    static_cast<TBlobField*>(table->FieldByName("Picture"))
        ->SetBlobData(String(reinterpret_cast<const char*>(data.Memory()), data.Data().size()));
    table->Post();
  }
  table->First();
  ShowGrid(table, 520, 220);
  static_cast<TFloatField*>(table->FieldByName("Price"))->SetCurrency(true);
  FGrid->Columns()->Items(3)->SetWidth(150);
  FGrid->Columns()->Items(4)->SetWidth(60);
  // The drawing handler leaves 2 pixels above and below, so a row of 34 gives the pictures their
  // own height of 30.
  FGrid->SetDefaultRowHeight(34);
  // The memo and the picture are drawn by the application in OnDrawColumnCell.
  int picturesDrawn = 0;
  FGrid->OnDrawColumnCell = [&](TObject*, const TRect& rect, Integer, TColumn* column, TGridDrawState) {
    TField* field = column->Field();
    TCanvas* canvas = FGrid->Canvas();
    // The memo test has to come before the blob test: a memo field is a blob field too, and in the
    // other order its text would be loaded as a bitmap.
    if (dynamic_cast<TMemoField*>(field)) {
      canvas->FillRect(rect);
      TRect text{rect.left + 2, rect.top + 2, rect.right, rect.bottom};
      String value = field->AsString();
      // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter.
      DrawTextA(canvas->Handle(), value.c_str(), static_cast<int>(value.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
    } else if (auto* blob = dynamic_cast<TBlobField*>(field)) {
      canvas->FillRect(rect);
      TBlobStream stream(blob, bmRead);
      TBitmap picture;
      picture.LoadFromStream(&stream);
      canvas->StretchDraw(TRect{rect.left + 8, rect.top + 2, rect.right - 8, rect.bottom - 2}, &picture);
      ++picturesDrawn;
    }
  };
  Repaint();
  // At least four, not exactly four, since a cell may be painted more than once.
  EXPECT_GE(picturesDrawn, 4);
  // The first row's picture: a red square in the middle of its cell.
  TRect cell = FGrid->CellRect(5, 1);
  // Grid column 5 is data column 4, the picture, because the indicator takes column 0. Pixel has
  // red in the high byte, so clRed reads as 0xFF0000.
  EXPECT_EQ(Pixel(FGrid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), 0xFF0000u);
  // Numbers are right-aligned: ink near the right edge of the price cell, none at its left.
  TRect price = FGrid->CellRect(3, 2);
  // Antialiased text is seldom pure black, so a pixel counts as ink when all three channels are
  // below 0x60.
  auto dark = [&](int x, int y) {
    uint32_t p = Pixel(FGrid, x, y);
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
  };
  bool inkRight = false, inkLeft = false;
  // Two narrow strips of the second record's price, 25, are scanned: the last 12 pixels and the
  // pixels from 2 to 7 at the left. Starting 2 pixels in keeps the grid lines out.
  for (int y = price.top + 2; y < price.top + 16; ++y) {
    for (int x = price.right - 12; x < price.right; ++x) inkRight |= dark(x, y);
    for (int x = price.left + 2; x < price.left + 8; ++x) inkLeft |= dark(x, y);
  }
  EXPECT_TRUE(inkRight);
  EXPECT_FALSE(inkLeft);
  EXPECT_TRUE(hl::SaveWindowPng(FForm->Handle(), OutputPath("dbgrid-text-numbers-memo-picture.png")));
}

}  // namespace
}  // namespace gridtest
