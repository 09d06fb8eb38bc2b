// The rows of a multiple selection painted in the grid's highlight colours over every kind of
// background, read back from the window's pixels.

#include <algorithm>
#include <set>

#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// Checks that selected rows get the highlight fill and font colour whatever lies behind them: row
// colours, a picture or the raised look. The fixture is parameterised, so each test runs once for
// each background, which SetUp switches on before the first explicit paint. An attribute handler
// collects the Count value of the record being painted, which tells the tests for which records
// the event fired. Both tests empty that set after making their selection and before painting.
enum class Background { RowColors, Picture, Cells3D };

struct SelectionCase {
  const char* name;
  Background background;
};
// Lets googletest print the case by its name in failure messages.
std::ostream& operator<<(std::ostream& os, const SelectionCase& c) { return os << c.name; }

class SelectedRows : public VelmoraTest, public ::testing::WithParamInterface<SelectionCase> {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    FForm = ShownForm(700, 300);
    FTable = CreateItems(FForm, PlainRecords(6));
    FGrid = NewGrid(FForm, 680, 280);
    FGrid->SetDefaultRowHeight(24);
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) FGrid->Columns()->Items(i)->SetWidth(90);
    switch (GetParam().background) {
      case Background::RowColors:
        FGrid->SetUseRowColors(true);  // cl3DLight and teal rows
        break;
      case Background::Picture:
        FPicture.SetSize(700, 300);
        FPicture.Canvas()->Brush()->SetColor(clLime);
        FPicture.Canvas()->FillRect(Rect(0, 0, 700, 300));
        FGrid->SetBackgroundPicture(&FPicture);
        FGrid->SetUseBackgroundPicture(true);
        break;
      case Background::Cells3D:
        FGrid->SetCells3D(true);
        break;
    }
    // Record i has the count i; the field reads the record being painted.
    FGrid->SetOnApplyCellAttribute([this](TObject*, TField*, TCanvas*, TGridDrawState) {
      FAttributed.insert(FTable->FieldByName("Count")->AsInteger());
    });
  }
  TRect NameCell(Integer dataRow) const {
    return FGrid->CellRect(GridCol(FGrid, "Name"), dataRow + FGrid->TitleOffset());
  }
  uint32_t At(int x, int y) const { return Pixel(FGrid, x, y); }
  // The colours inside a cell, its one-pixel edges left out.
  std::set<uint32_t> ColoursIn(const TRect& r) const {
    // The edge pixels are skipped because they can carry border lines, whose colours say nothing
    // about the cell's fill or text.
    std::set<uint32_t> colours;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x) colours.insert(At(x, y));
    return colours;
  }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
  // A member, not a local of SetUp, so that the picture is still alive when the tests paint.
  TBitmap FPicture;
  std::set<Integer> FAttributed;
};

TEST_P(SelectedRows, GetTheHighlightColoursAndNoAttributeEvent) {
  FGrid->SelectAllClick(nullptr);
  // Paints from before the selection was complete may have recorded records, so the set starts
  // empty for the paint under test.
  FAttributed.clear();
  PaintNow(FGrid);
  SavePng(FForm, std::string("grid_select_all_") + GetParam().name + ".png");
  for (Integer row = 0; row < 6; ++row) {
    SCOPED_TRACE("data row " + std::to_string(row));
    const TRect cell = NameCell(row);
    EXPECT_EQ(At(cell.right - 4, cell.bottom - 4), Rgb(FGrid->HighlightColor())) << "the fill";
    const std::set<uint32_t> colours = ColoursIn(cell);
    // Smoothed text mixes the font colour with the fill, so one pixel within 40 of the font colour
    // is enough.
    const bool lightText = std::any_of(colours.begin(), colours.end(), [this](uint32_t c) {
      return Near(c, Rgb(FGrid->HighlightFontColor()), 40);
    });
    EXPECT_TRUE(lightText) << "the text in the highlight font colour";
    EXPECT_FALSE(colours.count(Rgb(clLime))) << "no background picture";
    EXPECT_FALSE(colours.count(Rgb(cl3DLight))) << "no row colour";
    EXPECT_FALSE(colours.count(Rgb(clTeal))) << "no row colour";
  }
  EXPECT_TRUE(FAttributed.empty()) << "the attribute event is for unselected cells";
}

TEST_P(SelectedRows, OnlyTheSelectedRowsAreHighlighted) {
  FGrid->SetOptions(FGrid->Options() + dgMultiSelect);
  // Goes from record 1 to record 3, marks it and returns, so the marked row and the current row
  // are different ones.
  FTable->MoveBy(2);
  FGrid->SelectedRows()->SetCurrentRowSelected(true);
  FTable->First();
  FAttributed.clear();
  PaintNow(FGrid);
  const uint32_t highlight = Rgb(FGrid->HighlightColor());
  // Record 1 is the current row, record 3 the selected one; the others keep their background.
  for (Integer row = 0; row < 6; ++row) {
    const TRect cell = NameCell(row);
    // Row 0 is highlighted although it is not marked, because its Name cell is the current cell.
    const bool highlighted = row == 0 || row == 2;
    EXPECT_EQ(At(cell.right - 4, cell.bottom - 4) == highlight, highlighted) << "data row " << row;
  }
  // The set holds Count values, not row numbers: 3 is the marked row at index 2, and 2 is an
  // ordinary row that must still fire the event.
  EXPECT_FALSE(FAttributed.count(3));
  EXPECT_TRUE(FAttributed.count(2));
}

// The last argument turns the case name into the test's suffix, so names have to be unique and
// made of letters, digits or underscores. The same name goes into the saved picture's file name.
INSTANTIATE_TEST_SUITE_P(Backgrounds, SelectedRows,
                         ::testing::Values(SelectionCase{"RowColors", Background::RowColors},
                                           SelectionCase{"Picture", Background::Picture},
                                           SelectionCase{"Cells3D", Background::Cells3D}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltest
