// The built-in menu at work: opened for real, each toggle flipping its option and its own mark,
// the marks after the writers' side effects, Select All and UnSelect All, the print entries
// without the report builder, and Customize opening the column chooser.

#include "grid/VelColSelect.h"
#include "platform/controls/Menus.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// Drives the real built-in menu of a grid over six records. Popup returns after the menu has
// closed, so work on the open menu goes through WithOpenMenu, which queues it as a test step
// first; Choose and MarksOnOpening are built on that. Positions are indexes into the menu's items,
// 0 to 23.
class MenuOverItems : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    FForm = ShownForm();
    FTable = CreateItems(FForm, PlainRecords(6));
    FGrid = NewGrid(FForm);
  }
  TMenuItem* Entry(Integer position) const { return FGrid->BuiltInMenu()->Items()->Items(position); }
  // Opens the menu at a screen point, as the corner cell does, and runs `whileOpen` on it.
  void WithOpenMenu(const std::function<void(TMenuWindow*)>& whileOpen) {
    // Queued before Popup, because the step has to run while Popup is still busy: MarksOnOpening
    // returns what its callback collected as soon as Popup is done.
    Application->QueueTestStep([this, whileOpen] {
      TMenuWindow* window = FGrid->BuiltInMenu()->Window();
      ASSERT_NE(window, nullptr);
      whileOpen(window);
      // A click in the callback may already have closed the window; if not, it is closed here so
      // that Popup can return.
      if (!window->Closed()) FGrid->BuiltInMenu()->CloseMenu();
    });
    const TPoint corner = FGrid->ClientToScreen(Point(5, 5));
    FGrid->BuiltInMenu()->Popup(corner.x, corner.y);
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
      // Read while the menu is open, because opening brings the marks up to date; between openings
      // an entry can still carry an old one.
      for (Integer i = 0; i < 24; ++i) marks.push_back(Entry(i)->Checked());
    });
    return marks;
  }
  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

// Every toggle ------------------------------------------------------------------------------------

struct ToggleCase {
  // Must equal the entry's caption exactly, and without its spaces also becomes the name of the
  // test case.
  const char* caption;
  Integer position;
  // Getter of the option as a member pointer, so that one test body can read whichever option the
  // case names.
  bool (TVelmora::*read)() const;
};
// GoogleTest prints the parameter through this operator; without it a failure would show the
// struct as raw bytes.
std::ostream& operator<<(std::ostream& os, const ToggleCase& c) { return os << c.caption; }

class MenuToggle : public MenuOverItems, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(MenuToggle, FlipsItsOptionAndItsMarkInsideTheSuspension) {
  const ToggleCase& c = GetParam();
  ASSERT_EQ(Entry(c.position)->Caption(), c.caption);
  // Two rounds flip the option away from its starting value and back, so no default has to be
  // known: an option that starts false must read true, then false.
  for (int round = 0; round < 2; ++round) {
    const bool before = (FGrid->*c.read)();
    Choose(c.position);
    EXPECT_EQ((FGrid->*c.read)(), !before) << "round " << round;
    EXPECT_EQ(Entry(c.position)->Checked(), !before);
    // The table's controls must be enabled again once the choice is done, or the grid would no
    // longer follow the table.
    EXPECT_FALSE(FTable->ControlsDisabled());
    EXPECT_EQ(MarksOnOpening()[static_cast<size_t>(c.position)], !before) << "the next opening agrees";
  }
}

// Positions 2, 6 and 9 are left out because they carry no mark; CommandEntriesNeverCarryAMark
// covers them.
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
      // GoogleTest accepts just letters, digits and underscores in such names, so "Auto Size"
      // becomes "AutoSize".
      std::erase(name, ' ');
      return name;
    });

// The marks after side effects ----------------------------------------------------------------

TEST_F(MenuOverItems, AutoWidthTakesTheMarkFromAutoSizeAtTheNextOpening) {
  // Auto Size has to be on first, so that choosing Auto Width has something to switch off. The
  // mark of Auto Size then lags behind its option until the menu opens again.
  FGrid->SetGridAutoSize(true);
  std::vector<bool> marks = MarksOnOpening();
  EXPECT_TRUE(marks[0]);
  EXPECT_FALSE(marks[1]);
  Choose(1);
  EXPECT_TRUE(FGrid->GridAutoWidth());
  EXPECT_FALSE(FGrid->GridAutoSize());
  EXPECT_TRUE(Entry(0)->Checked()) << "a toggle sets only its own mark";
  marks = MarksOnOpening();
  EXPECT_FALSE(marks[0]);
  EXPECT_TRUE(marks[1]);
}

TEST_F(MenuOverItems, FullSizeMemoWhileMemosAreHiddenShowsThemAndMarksBoth) {
  // Memos start hidden, so finding them shown afterwards can be put down to the choice of Full
  // Size Memo alone.
  FGrid->SetDisplayMemo(false);
  Choose(8);
  EXPECT_TRUE(FGrid->FullSizeMemo());
  EXPECT_TRUE(FGrid->DisplayMemo());
  const std::vector<bool> marks = MarksOnOpening();
  EXPECT_TRUE(marks[5]);
  EXPECT_TRUE(marks[8]);
}

TEST_F(MenuOverItems, UseRowColorsTurnsTheBackgroundPictureOff) {
  // Switched on first, so that reading it as off below proves the choice did it.
  FGrid->SetUseBackgroundPicture(true);
  Choose(13);
  EXPECT_TRUE(FGrid->UseRowColors());
  EXPECT_FALSE(FGrid->UseBackgroundPicture());
}

TEST_F(MenuOverItems, CommandEntriesNeverCarryAMark) {
  FGrid->SetGridAutoSize(true);
  FGrid->SetCellHints(true);
  const std::vector<bool> marks = MarksOnOpening();
  // These 13 positions and the 11 toggles above make up the 24 entries. Two toggles are on, so the
  // marks are known to be in use while these stay clear.
  for (Integer position : {2, 6, 9, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
    EXPECT_FALSE(marks[static_cast<size_t>(position)]) << Entry(position)->Caption();
}

TEST_F(MenuOverItems, TheOpenMenuIsDrawnWithItsMarks) {
  FGrid->SetUseRowColors(true);
  FGrid->SetCellHints(true);
  WithOpenMenu([](TMenuWindow* window) {
    // Only the writing of the picture is checked, not what it shows.
    EXPECT_TRUE(hl::SaveWindowPng(window->Handle(), OutputPath("grid_menu_open.png")));
    EXPECT_EQ(window->Entries().size(), 24u);
  });
}

// Select All and UnSelect All ------------------------------------------------------------------

TEST_F(MenuOverItems, SelectAllSelectsEveryRecordAndEndsOnTheLast) {
  // Starts away from the first record, so a walk that began at the current record would miss the
  // ones above it.
  FTable->MoveBy(2);
  int movesSeenByTheGrid = 0;
  // Adds 1 for a scroll while the controls are enabled and 0 for one during the suspension, so the
  // walk over the records must leave the count at 0.
  FTable->AfterScroll = [&](TDataSet* dataSet) { movesSeenByTheGrid += !dataSet->ControlsDisabled(); };
  Choose(20);
  // The handler refers to a local counter, and the loop at the end scrolls with the controls
  // enabled, so it is taken off before either matters.
  FTable->AfterScroll = nullptr;
  EXPECT_EQ(movesSeenByTheGrid, 0) << "the walk runs with the grid suspended";
  EXPECT_TRUE(FGrid->Options().Contains(dgMultiSelect));
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 6);
  // The walk runs past the last record, which sets Eof while the table still stands on record 6.
  EXPECT_TRUE(FTable->Eof());
  EXPECT_EQ(FTable->RecNo(), 6);
  EXPECT_FALSE(FTable->ControlsDisabled());
  for (FTable->First(); !FTable->Eof(); FTable->Next())
    EXPECT_TRUE(FGrid->SelectedRows()->CurrentRowSelected()) << "record " << FTable->RecNo();
}

TEST_F(MenuOverItems, UnSelectAllClearsTheSelectionAndGoesToTheFirstRecord) {
  Choose(20);
  Choose(21);
  EXPECT_FALSE(FGrid->Options().Contains(dgMultiSelect));
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 0);
  EXPECT_EQ(FTable->RecNo(), 1);
  // Already off: the options stay as they are.
  const uint64_t options = FGrid->TCustomGrid::Options().Bits();
  // Leaves the first record again, so that the final RecNo of 1 shows the command still moves
  // there when multi-select is already off.
  FTable->Last();
  Choose(21);
  EXPECT_EQ(FGrid->TCustomGrid::Options().Bits(), options);
  EXPECT_EQ(FTable->RecNo(), 1);
}

TEST_F(MenuOverItems, RowsStaySizableAfterBothSelectionCommands) {
  FGrid->SetRowSizingAllowed(true);
  for (Integer position : {20, 21}) {
    Choose(position);
    // goRowSizing belongs to the base grid's own option set, hence the qualified call; the grid's
    // Options() holds the dg options that the two commands change.
    EXPECT_TRUE(FGrid->TCustomGrid::Options().Contains(goRowSizing)) << Entry(position)->Caption();
    // A drag on the indicator's line under the first data row sizes every row.
    const TRect row = FGrid->CellRect(0, 1);
    hl::Drag(FGrid->Handle(), row.left + 4, row.bottom, row.left + 4, row.bottom + 12);
    Pump();
    EXPECT_GT(FGrid->DefaultRowHeight(), row.bottom - row.top) << Entry(position)->Caption();
    // Puts the height back, so that the drag after the second command starts from the same layout.
    FGrid->SetDefaultRowHeight(row.bottom - row.top);
  }
}

// Print entries without the report layer ------------------------------------------------------

TEST_F(MenuOverItems, PrintEntriesWithoutTheReportLayerSaySo) {
  // Null entry pointers are what lead to the message below; with a report builder installed the
  // case would test something else.
  ASSERT_EQ(PreviewGridReportEntry, nullptr) << "this program does not install the report builder";
  ASSERT_EQ(PreviewDataSetReportEntry, nullptr);
  const Integer forms = Screen->FormCount();
  for (Integer position : {15, 16}) {
    String reported;
    try {
      // The error is expected to come out of Choose as an exception, so it is caught here for each
      // entry and the loop can go on to the next.
      Choose(position);
    } catch (const Exception& e) {
      reported = e.Message();
    }
    EXPECT_EQ(reported, "Cannot print: this program does not include the report builder") << Entry(position)->Caption();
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
      EXPECT_EQ(shown->Grid, FGrid);
      EXPECT_EQ(shown->GridDataSource, FGrid->DataSource());
      EXPECT_EQ(shown->ColList->Count(), FTable->FieldCount());
      Key(VK_ESCAPE);
    });
    const TRect r = window->EntryRect(23);
    hl::Click(window->Handle(), r.left + 10, (r.top + r.bottom) / 2);
    Pump();
  });
  // The form is gone by now, so the pointer is only compared, to prove that the inner step found
  // the chooser.
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(VelColSelectFrm, nullptr);
  // Gives a delayed release the chance to run before the list of forms is searched.
  Pump();
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TVelColSelectFrm*>(Screen->Forms(i)), nullptr) << "the chooser is freed";
}

}  // namespace
}  // namespace veltest
