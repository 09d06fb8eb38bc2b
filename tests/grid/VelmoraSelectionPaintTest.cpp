// The rows of a multiple selection painted in the grid's highlight colours over every kind of
// background, read back from the window's pixels.

#include <algorithm>
#include <set>

#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

enum class Background { RowColors, Picture, Cells3D };

struct SelectionCase {
  const char* name;
  Background background;
};
std::ostream& operator<<(std::ostream& os, const SelectionCase& c) { return os << c.name; }

class SelectedRows : public VelmoraTest, public ::testing::WithParamInterface<SelectionCase> {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    form_ = ShownForm(700, 300);
    table_ = CreateItems(form_, PlainRecords(6));
    grid_ = NewGrid(form_, 680, 280);
    grid_->SetDefaultRowHeight(24);
    for (Integer i = 0; i < grid_->Columns()->Count(); ++i) grid_->Columns()->Items(i)->SetWidth(90);
    switch (GetParam().background) {
      case Background::RowColors:
        grid_->SetUseRowColors(true);  // cl3DLight and teal rows
        break;
      case Background::Picture:
        picture_.SetSize(700, 300);
        picture_.Canvas()->Brush()->SetColor(clLime);
        picture_.Canvas()->FillRect(Rect(0, 0, 700, 300));
        grid_->SetBackgroundPicture(&picture_);
        grid_->SetUseBackgroundPicture(true);
        break;
      case Background::Cells3D:
        grid_->SetCells3D(true);
        break;
    }
    // Record i has the count i; the field reads the record being painted.
    grid_->SetOnApplyCellAttribute([this](TObject*, TField*, TCanvas*, TGridDrawState) {
      attributed_.insert(table_->FieldByName("Count")->AsInteger());
    });
  }
  TRect NameCell(Integer dataRow) const {
    return grid_->CellRect(GridCol(grid_, "Name"), dataRow + grid_->TitleOffset());
  }
  uint32_t At(int x, int y) const { return Pixel(grid_, x, y); }
  // The colours inside a cell, its one-pixel edges left out.
  std::set<uint32_t> ColoursIn(const TRect& r) const {
    std::set<uint32_t> colours;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x) colours.insert(At(x, y));
    return colours;
  }

  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
  TBitmap picture_;
  std::set<Integer> attributed_;
};

TEST_P(SelectedRows, GetTheHighlightColoursAndNoAttributeEvent) {
  grid_->SelectAllClick(nullptr);
  attributed_.clear();
  PaintNow(grid_);
  SavePng(form_, std::string("grid_select_all_") + GetParam().name + ".png");
  for (Integer row = 0; row < 6; ++row) {
    SCOPED_TRACE("data row " + std::to_string(row));
    const TRect cell = NameCell(row);
    EXPECT_EQ(At(cell.right - 4, cell.bottom - 4), Rgb(grid_->HighlightColor())) << "the fill";
    const std::set<uint32_t> colours = ColoursIn(cell);
    const bool lightText = std::any_of(colours.begin(), colours.end(), [this](uint32_t c) {
      return Near(c, Rgb(grid_->HighlightFontColor()), 40);
    });
    EXPECT_TRUE(lightText) << "the text in the highlight font colour";
    EXPECT_FALSE(colours.count(Rgb(clLime))) << "no background picture";
    EXPECT_FALSE(colours.count(Rgb(cl3DLight))) << "no row colour";
    EXPECT_FALSE(colours.count(Rgb(clTeal))) << "no row colour";
  }
  EXPECT_TRUE(attributed_.empty()) << "the attribute event is for unselected cells";
}

TEST_P(SelectedRows, OnlyTheSelectedRowsAreHighlighted) {
  grid_->SetOptions(grid_->Options() + dgMultiSelect);
  table_->MoveBy(2);
  grid_->SelectedRows()->SetCurrentRowSelected(true);
  table_->First();
  attributed_.clear();
  PaintNow(grid_);
  const uint32_t highlight = Rgb(grid_->HighlightColor());
  // Record 1 is the current row, record 3 the selected one; the others keep their background.
  for (Integer row = 0; row < 6; ++row) {
    const TRect cell = NameCell(row);
    const bool highlighted = row == 0 || row == 2;
    EXPECT_EQ(At(cell.right - 4, cell.bottom - 4) == highlight, highlighted) << "data row " << row;
  }
  EXPECT_FALSE(attributed_.count(3));
  EXPECT_TRUE(attributed_.count(2));
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, SelectedRows,
                         ::testing::Values(SelectionCase{"RowColors", Background::RowColors},
                                           SelectionCase{"Picture", Background::Picture},
                                           SelectionCase{"Cells3D", Background::Cells3D}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltest
