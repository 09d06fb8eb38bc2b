// The built-in menu at work: opened for real, each toggle flipping its option and its own mark,
// the marks after the writers' side effects, Select All and UnSelect All, the print entries
// without the report layer, and Customize opening the column chooser.

#include "grid/VelColSelect.h"
#include "platform/controls/Menus.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

class MenuOverItems : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    form_ = ShownForm();
    table_ = CreateItems(form_, PlainRecords(6));
    grid_ = NewGrid(form_);
  }
  TMenuItem* Entry(Integer position) const { return grid_->BuiltInMenu()->Items()->Items(position); }
  // Opens the menu at a screen point, as the corner cell does, and runs `whileOpen` on it.
  void WithOpenMenu(const std::function<void(TMenuWindow*)>& whileOpen) {
    Application->QueueTestStep([this, whileOpen] {
      TMenuWindow* window = grid_->BuiltInMenu()->Window();
      ASSERT_NE(window, nullptr);
      whileOpen(window);
      if (!window->Closed()) grid_->BuiltInMenu()->CloseMenu();
    });
    const TPoint corner = grid_->ClientToScreen(Point(5, 5));
    grid_->BuiltInMenu()->Popup(corner.x, corner.y);
  }
  // Chooses the entry at `position` with a click on it.
  void Choose(Integer position) {
    WithOpenMenu([position](TMenuWindow* window) {
      const TRect r = window->EntryRect(position);
      hl::Click(window->Handle(), r.left + 10, (r.top + r.bottom) / 2);
      Pump();
    });
    Pump();
  }
  // The marks the menu shows when it opens, by position.
  std::vector<bool> MarksOnOpening() {
    std::vector<bool> marks;
    WithOpenMenu([&](TMenuWindow*) {
      for (Integer i = 0; i < 24; ++i) marks.push_back(Entry(i)->Checked());
    });
    return marks;
  }
  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
};

// Every toggle ------------------------------------------------------------------------------------

struct ToggleCase {
  const char* caption;
  Integer position;
  bool (TVelmora::*read)() const;
};
std::ostream& operator<<(std::ostream& os, const ToggleCase& c) { return os << c.caption; }

class MenuToggle : public MenuOverItems, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(MenuToggle, FlipsItsOptionAndItsMarkInsideTheSuspension) {
  const ToggleCase& c = GetParam();
  ASSERT_EQ(Entry(c.position)->Caption(), c.caption);
  for (int round = 0; round < 2; ++round) {
    const bool before = (grid_->*c.read)();
    Choose(c.position);
    EXPECT_EQ((grid_->*c.read)(), !before) << "round " << round;
    EXPECT_EQ(Entry(c.position)->Checked(), !before);
    EXPECT_FALSE(table_->ControlsDisabled());
    EXPECT_EQ(MarksOnOpening()[static_cast<size_t>(c.position)], !before) << "the next opening agrees";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MenuToggle,
    ::testing::Values(ToggleCase{"Auto Size", 0, &TVelmora::GridAutoSize},
                      ToggleCase{"Auto Width", 1, &TVelmora::GridAutoWidth},
                      ToggleCase{"Display Boolean", 3, &TVelmora::DisplayBoolean},
                      ToggleCase{"Display Images", 4, &TVelmora::DisplayImages},
                      ToggleCase{"Display Memo", 5, &TVelmora::DisplayMemo},
                      ToggleCase{"Show Memo Ellipsis", 7, &TVelmora::ShowMemoEllipsis},
                      ToggleCase{"Full Size Memo", 8, &TVelmora::FullSizeMemo},
                      ToggleCase{"Allow Row Sizing", 10, &TVelmora::RowSizingAllowed},
                      ToggleCase{"Cell Hints", 11, &TVelmora::CellHints},
                      ToggleCase{"Multi Line Titles", 12, &TVelmora::MultiLineTitles},
                      ToggleCase{"Use Row Colors", 13, &TVelmora::UseRowColors}),
    [](const auto& info) {
      String name = info.param.caption;
      std::erase(name, ' ');
      return name;
    });

// The marks after side effects ----------------------------------------------------------------

TEST_F(MenuOverItems, AutoWidthTakesTheMarkFromAutoSizeAtTheNextOpening) {
  grid_->SetGridAutoSize(true);
  std::vector<bool> marks = MarksOnOpening();
  EXPECT_TRUE(marks[0]);
  EXPECT_FALSE(marks[1]);
  Choose(1);
  EXPECT_TRUE(grid_->GridAutoWidth());
  EXPECT_FALSE(grid_->GridAutoSize());
  EXPECT_TRUE(Entry(0)->Checked()) << "a toggle sets only its own mark";
  marks = MarksOnOpening();
  EXPECT_FALSE(marks[0]);
  EXPECT_TRUE(marks[1]);
}

TEST_F(MenuOverItems, FullSizeMemoWhileMemosAreHiddenShowsThemAndMarksBoth) {
  grid_->SetDisplayMemo(false);
  Choose(8);
  EXPECT_TRUE(grid_->FullSizeMemo());
  EXPECT_TRUE(grid_->DisplayMemo());
  const std::vector<bool> marks = MarksOnOpening();
  EXPECT_TRUE(marks[5]);
  EXPECT_TRUE(marks[8]);
}

TEST_F(MenuOverItems, UseRowColorsTurnsTheBackgroundPictureOff) {
  grid_->SetUseBackgroundPicture(true);
  Choose(13);
  EXPECT_TRUE(grid_->UseRowColors());
  EXPECT_FALSE(grid_->UseBackgroundPicture());
}

TEST_F(MenuOverItems, CommandEntriesNeverCarryAMark) {
  grid_->SetGridAutoSize(true);
  grid_->SetCellHints(true);
  const std::vector<bool> marks = MarksOnOpening();
  for (Integer position : {2, 6, 9, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
    EXPECT_FALSE(marks[static_cast<size_t>(position)]) << Entry(position)->Caption();
}

TEST_F(MenuOverItems, TheOpenMenuIsDrawnWithItsMarks) {
  grid_->SetUseRowColors(true);
  grid_->SetCellHints(true);
  WithOpenMenu([](TMenuWindow* window) {
    EXPECT_TRUE(hl::SaveWindowPng(window->Handle(), OutputPath("grid_menu_open.png")));
    EXPECT_EQ(window->Entries().size(), 24u);
  });
}

// Select All and UnSelect All ------------------------------------------------------------------

TEST_F(MenuOverItems, SelectAllSelectsEveryRecordAndEndsOnTheLast) {
  table_->MoveBy(2);
  int movesSeenByTheGrid = 0;
  table_->AfterScroll = [&](TDataSet* dataSet) { movesSeenByTheGrid += !dataSet->ControlsDisabled(); };
  Choose(20);
  table_->AfterScroll = nullptr;
  EXPECT_EQ(movesSeenByTheGrid, 0) << "the walk runs with the grid suspended";
  EXPECT_TRUE(grid_->Options().Contains(dgMultiSelect));
  EXPECT_EQ(grid_->SelectedRows()->Count(), 6);
  EXPECT_TRUE(table_->Eof());
  EXPECT_EQ(table_->RecNo(), 6);
  EXPECT_FALSE(table_->ControlsDisabled());
  for (table_->First(); !table_->Eof(); table_->Next())
    EXPECT_TRUE(grid_->SelectedRows()->CurrentRowSelected()) << "record " << table_->RecNo();
}

TEST_F(MenuOverItems, UnSelectAllClearsTheSelectionAndGoesToTheFirstRecord) {
  Choose(20);
  Choose(21);
  EXPECT_FALSE(grid_->Options().Contains(dgMultiSelect));
  EXPECT_EQ(grid_->SelectedRows()->Count(), 0);
  EXPECT_EQ(table_->RecNo(), 1);
  // Already off: the options stay as they are.
  const uint64_t options = grid_->TCustomGrid::Options().Bits();
  table_->Last();
  Choose(21);
  EXPECT_EQ(grid_->TCustomGrid::Options().Bits(), options);
  EXPECT_EQ(table_->RecNo(), 1);
}

TEST_F(MenuOverItems, RowsStaySizableAfterBothSelectionCommands) {
  grid_->SetRowSizingAllowed(true);
  for (Integer position : {20, 21}) {
    Choose(position);
    EXPECT_TRUE(grid_->TCustomGrid::Options().Contains(goRowSizing)) << Entry(position)->Caption();
    // A drag on the indicator's line under the first data row sizes every row.
    const TRect row = grid_->CellRect(0, 1);
    hl::Drag(grid_->Handle(), row.left + 4, row.bottom, row.left + 4, row.bottom + 12);
    Pump();
    EXPECT_GT(grid_->DefaultRowHeight(), row.bottom - row.top) << Entry(position)->Caption();
    grid_->SetDefaultRowHeight(row.bottom - row.top);
  }
}

// Print entries without the report layer ------------------------------------------------------

TEST_F(MenuOverItems, PrintEntriesWithoutTheReportLayerOnlyGoToTheFirstRecord) {
  ASSERT_EQ(PreviewGridReportEntry, nullptr) << "this program does not link the report builder";
  ASSERT_EQ(PreviewDataSetReportEntry, nullptr);
  const Integer forms = Screen->FormCount();
  for (Integer position : {15, 16}) {
    table_->Last();
    Choose(position);
    EXPECT_EQ(table_->RecNo(), 1) << Entry(position)->Caption();
    EXPECT_EQ(Screen->FormCount(), forms) << "no preview";
  }
}

// Customize ---------------------------------------------------------------------------------------

TEST_F(MenuOverItems, CustomizeShowsTheChooserForThisGridAndFreesItAfterwards) {
  TVelColSelectFrm* shown = nullptr;
  WithOpenMenu([&](TMenuWindow* window) {
    Application->QueueTestStep([&] {
      shown = dynamic_cast<TVelColSelectFrm*>(Screen->ActiveForm());
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown, VelColSelectFrm);
      EXPECT_TRUE(shown->FormState().Contains(fsModal));
      EXPECT_EQ(shown->Grid, grid_);
      EXPECT_EQ(shown->GridDataSource, grid_->DataSource());
      EXPECT_EQ(shown->ColList->Count(), table_->FieldCount());
      Key(VK_ESCAPE);
    });
    const TRect r = window->EntryRect(23);
    hl::Click(window->Handle(), r.left + 10, (r.top + r.bottom) / 2);
    Pump();
  });
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(VelColSelectFrm, nullptr);
  Pump();
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TVelColSelectFrm*>(Screen->Forms(i)), nullptr) << "the chooser is freed";
}

}  // namespace
}  // namespace veltest
