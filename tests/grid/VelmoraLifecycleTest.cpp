// The grid as made, designed, stored and read back, and the writers' rules.

#include "platform/controls/Menus.h"
#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// Pins down the grid from construction to reload: constructor values, property writers, row sizing
// against the base grid's options, and the text a designed grid is written to and read from. Tests
// use a form from ShownForm, or an ownerless grid on the stack where no window is needed. Where
// records matter, CreateItems makes them and SetDataSource binds them through FSource.
// CheckBoxWidth, CheckBoxHeight and BackgroundBitmap are globals that outlive a single grid, so
// tests reading them first bring them to a known state.
class NewGrid : public VelmoraTest {};

TEST_F(NewGrid, HoldsTheConstructorValues) {
  TForm* form = ShownForm();
  auto* grid = new TVelmora(form);
  EXPECT_FALSE(grid->DefaultDrawing());
  EXPECT_EQ(grid->BorderStyle(), bsNone);
  EXPECT_EQ(grid->EditColor(), clWindow);
  EXPECT_FALSE(grid->RowSizingAllowed());
  EXPECT_TRUE(grid->DisplayImages());
  EXPECT_TRUE(grid->DisplayMemo());
  EXPECT_TRUE(grid->DisplayBoolean());
  EXPECT_FALSE(grid->GridAutoSize());
  EXPECT_FALSE(grid->GridAutoWidth());
  EXPECT_FALSE(grid->FullSizeMemo());
  EXPECT_FALSE(grid->Cells3D());
  EXPECT_FALSE(grid->CellHints());
  // The writer table below calls this value and the next cl3DLight and clTeal, and writing those
  // to a new grid must count as no change, so both places have to agree.
  EXPECT_EQ(grid->RowColor1(), static_cast<TColor>(0x80000016));
  EXPECT_EQ(grid->RowColor2(), static_cast<TColor>(0x00808000));
  EXPECT_FALSE(grid->UseRowColors());
  EXPECT_FALSE(grid->MultiLineTitles());
  EXPECT_FALSE(grid->TitleCheck());
  ASSERT_NE(grid->BackgroundPicture(), nullptr);
  EXPECT_TRUE(grid->BackgroundPicture()->Empty());
  EXPECT_FALSE(grid->UseBackgroundPicture());
  EXPECT_EQ(grid->ExportDelimiter(), Pipe);
  EXPECT_TRUE(grid->AllowAutoAppend());
  EXPECT_FALSE(grid->DrawFocusRect());
  EXPECT_FALSE(grid->EnterAsTab());
  EXPECT_EQ(grid->HighlightColor(), clNavy);
  EXPECT_EQ(grid->ImageHighlightColor(), clWindow);
  EXPECT_EQ(grid->HighlightFontColor(), clWhite);
  EXPECT_TRUE(grid->ReportCaption().empty());
  EXPECT_FALSE(grid->HotTrack());
  EXPECT_EQ(grid->HotTrackColor(), clNavy);
  EXPECT_EQ(grid->LockedCols(), 0);
  ASSERT_NE(grid->LockedFont(), nullptr);
  TFont defaults;
  EXPECT_EQ(grid->LockedFont()->Name(), defaults.Name());
  EXPECT_EQ(grid->LockedFont()->Height(), defaults.Height());
  EXPECT_EQ(grid->LockedColor(), clGray);
  EXPECT_TRUE(grid->FlatCheckBox());
  EXPECT_EQ(grid->FlatCheckBoxType(), Normal);
  EXPECT_EQ(grid->MemoViewType(), WordWrapOn);
  EXPECT_FALSE(grid->ShowMemoEllipsis());
  EXPECT_EQ(grid->ScrollBars(), ssBoth);
  EXPECT_EQ(grid->MemoEditor(), nullptr);
  EXPECT_FALSE(grid->OnApplyCellAttribute());
  // The title row, sized by the MultiLineTitles writer.
  EXPECT_EQ(grid->RowHeights(0), 17);
}

TEST_F(NewGrid, AddsTheFourControlStyleBits) {
  TForm* form = ShownForm();
  auto* grid = new TVelmora(form);
  // 0x2051 is 0x2000 + 0x40 + 0x10 + 0x01, the four bits of the test's name. The mask ignores
  // other bits, so inherited styles cannot fail this.
  EXPECT_EQ(grid->ControlStyle().Bits() & 0x2051, 0x2051u);
}

TEST_F(NewGrid, MeasuresTheSystemCheckBoxBitmap) {
  // An earlier grid may already have filled these globals. Zeroing them proves that this
  // constructor measures again: 52 x 39 divided by four columns and three rows gives 13 and 13.
  CheckBoxWidth = CheckBoxHeight = 0;
  TForm* form = ShownForm();
  new TVelmora(form);
  // The system's bitmap holds four columns and three rows of 13 x 13 boxes.
  EXPECT_EQ(CheckBoxWidth, 13);
  EXPECT_EQ(CheckBoxHeight, 13);
}

TEST_F(NewGrid, BuildsTheTwentyFourMenuEntriesUnchecked) {
  TForm* form = ShownForm();
  auto* grid = new TVelmora(form);
  ASSERT_NE(grid->BuiltInMenu(), nullptr);
  EXPECT_NE(grid->PopupMenu(), static_cast<TCustomPopupMenu*>(grid->BuiltInMenu()));
  EXPECT_EQ(grid->BuiltInMenu()->Owner(), grid);
  TMenuItem* items = grid->BuiltInMenu()->Items();
  const char* captions[24] = {"Auto Size", "Auto Width", "-", "Display Boolean", "Display Images", "Display Memo",
                              "-", "Show Memo Ellipsis", "Full Size Memo", "-", "Allow Row Sizing", "Cell Hints",
                              "Multi Line Titles", "Use Row Colors", "-", "Print Grid", "Print DataSet", "-",
                              "Export Grid", "-", "Select All", "UnSelect All", "-", "Customize"};
  ASSERT_EQ(items->Count(), 24);
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(captions[i]);
    EXPECT_EQ(items->Items(i)->Caption(), captions[i]);
    // Even Display Boolean is unmarked, though its property is already true: marks are brought up
    // to date when the menu opens.
    EXPECT_FALSE(items->Items(i)->Checked());
    EXPECT_EQ(items->Items(i)->Owner(), grid);
    // The seven separators have no handler and the other seventeen entries have one. Wrapping the
    // caption in String makes this a comparison of text, not of pointers.
    EXPECT_EQ(static_cast<bool>(items->Items(i)->OnClick), String(captions[i]) != "-");
  }
}

TEST_F(NewGrid, OpeningTheMenuMarksTheToggles) {
  TForm* form = ShownForm();
  auto* grid = new TVelmora(form);
  grid->SetUseRowColors(true);
  grid->SetCellHints(true);
  // Calling the handler directly avoids showing a menu. Positions follow the caption list above:
  // 13 is Use Row Colors, 11 is Cell Hints, and 15 is Print Grid, an action with no state to mark.
  grid->PopupMenuPopup(grid->BuiltInMenu());
  TMenuItem* items = grid->BuiltInMenu()->Items();
  EXPECT_TRUE(items->Items(13)->Checked());
  EXPECT_TRUE(items->Items(11)->Checked());
  EXPECT_TRUE(items->Items(3)->Checked());   // DisplayBoolean
  EXPECT_FALSE(items->Items(0)->Checked());  // GridAutoSize
  EXPECT_FALSE(items->Items(15)->Checked());
}

TEST_F(NewGrid, InTheDesignerHasAMenuWithoutEntries) {
  TForm* form = ShownForm();
  // The designing state must be on before the constructor runs, because the menu is filled, or
  // left empty, there.
  form->SetDesigning(true);
  auto* grid = new TVelmora(form);
  EXPECT_TRUE(grid->IsDesigning());
  ASSERT_NE(grid->BuiltInMenu(), nullptr);
  EXPECT_EQ(grid->BuiltInMenu()->Items()->Count(), 0);
  form->SetDesigning(false);
}

TEST_F(NewGrid, ConstructionAndDestructionDropTheSharedBackgroundCopy) {
  TForm* form = ShownForm();
  auto* first = new TVelmora(form);
  first->SetParent(form);
  first->SetBounds(0, 0, 200, 100);
  first->SetUseBackgroundPicture(true);
  PaintNow(first);
  ASSERT_NE(BackgroundBitmap, nullptr);
  auto* second = new TVelmora(form);
  // Making or deleting a second grid discards the copy, and the first grid builds it again on its
  // next paint. A pointer to the bitmap must not be kept across either event.
  EXPECT_EQ(BackgroundBitmap, nullptr);
  PaintNow(first);
  EXPECT_NE(BackgroundBitmap, nullptr);
  delete second;
  EXPECT_EQ(BackgroundBitmap, nullptr);
}

TEST_F(NewGrid, AcquireFocusWithoutAFormDoesNothingAndAnswersTrue) {
  // Without an owner, the grid is destroyed once, at the end of the scope. The answer is true here
  // and for the hidden grid as well, so only Focused tells whether the focus really moved.
  TVelmora grid(nullptr);
  EXPECT_TRUE(grid.AcquireFocus());
  TForm* form = ShownForm();
  auto* hidden = new TVelmora(form);
  hidden->SetParent(form);
  hidden->SetVisible(false);
  EXPECT_TRUE(hidden->AcquireFocus());
  EXPECT_FALSE(hidden->Focused());
  auto* shown = new TVelmora(form);
  shown->SetParent(form);
  EXPECT_TRUE(shown->AcquireFocus());
  EXPECT_TRUE(shown->Focused());
}

// A grid made in code that never got a parent: what needs its window waits for one, and
// freeing its owner frees it quietly.
TEST_F(NewGrid, WithoutAParentTakesEverySettingAndIsFreedWithItsOwner) {
  // Holding the form in a unique_ptr lets reset() free it at a known point, together with the grid
  // and data source it owns. Both raw pointers dangle after that.
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TVelmora(form.get());
  auto* source = new TDataSource(form.get());
  EXPECT_NO_THROW(grid->SetDataSource(source));
  EXPECT_NO_THROW(grid->SetGridAutoSize(true));
  EXPECT_NO_THROW(grid->SetGridAutoWidth(true));
  EXPECT_NO_THROW(grid->SetMultiLineTitles(true));
  EXPECT_NO_THROW(grid->SetLockedCols(1));
  EXPECT_NO_THROW(grid->SetDefaultRowHeight(30));
  EXPECT_FALSE(grid->HandleAllocated());
  EXPECT_NO_THROW(form.reset());
  // Given a parent afterwards, a grid lays itself out as any other.
  TForm* shown = ShownForm();
  auto* late = new TVelmora(shown);
  late->SetDataSource(new TDataSource(shown));
  late->SetMultiLineTitles(true);
  late->SetParent(shown);
  Pump();
  EXPECT_TRUE(late->HandleAllocated());
}

TEST_F(NewGrid, TitleOffsetFollowsDgTitles) {
  TVelmora grid(nullptr);
  // The offset is the number of title rows above the records, so the first record sits in grid row
  // 1 with titles and in row 0 without.
  EXPECT_EQ(grid.TitleOffset(), 1);
  grid.SetOptions(grid.Options() - dgTitles);
  EXPECT_EQ(grid.TitleOffset(), 0);
}

// Writers --------------------------------------------------------------------------------------

class Writers : public VelmoraTest {
 protected:
  // The grid needs the form, and both need the base fixture, hence this order. NewGrid here is the
  // inherited helper: class scope is searched before the namespace, so it wins over the test class
  // of the same name.
  void SetUp() override {
    VelmoraTest::SetUp();
    FForm = ShownForm();
    FGrid = NewGrid(FForm);
  }
  TForm* FForm = nullptr;
  TVelmora* FGrid = nullptr;
};

// One row of the table below: writeCurrent writes the value the grid already has, writeOther a
// different one, and changed answers true once the different value reads back.
struct WriterCase {
  const char* name;
  std::function<void(TVelmora*)> writeCurrent;
  std::function<void(TVelmora*)> writeOther;
  std::function<bool(TVelmora*)> changed;
};

TEST_F(Writers, CompareFirstThenStoreAndRepaint) {
  // For a property that starts true, changed has to negate: AllowAutoAppend begins true,
  // writeOther stores false, and !false reports the change.
  const WriterCase cases[] = {
      {"Cells3D", [](TVelmora* g) { g->SetCells3D(false); }, [](TVelmora* g) { g->SetCells3D(true); },
       [](TVelmora* g) { return g->Cells3D(); }},
      {"CellHints", [](TVelmora* g) { g->SetCellHints(false); }, [](TVelmora* g) { g->SetCellHints(true); },
       [](TVelmora* g) { return g->CellHints(); }},
      {"RowColor1", [](TVelmora* g) { g->SetRowColor1(cl3DLight); }, [](TVelmora* g) { g->SetRowColor1(clRed); },
       [](TVelmora* g) { return g->RowColor1() == clRed; }},
      {"RowColor2", [](TVelmora* g) { g->SetRowColor2(clTeal); }, [](TVelmora* g) { g->SetRowColor2(clRed); },
       [](TVelmora* g) { return g->RowColor2() == clRed; }},
      {"TitleCheck", [](TVelmora* g) { g->SetTitleCheck(false); }, [](TVelmora* g) { g->SetTitleCheck(true); },
       [](TVelmora* g) { return g->TitleCheck(); }},
      {"AllowAutoAppend", [](TVelmora* g) { g->SetAllowAutoAppend(true); },
       [](TVelmora* g) { g->SetAllowAutoAppend(false); }, [](TVelmora* g) { return !g->AllowAutoAppend(); }},
      {"DrawFocusRect", [](TVelmora* g) { g->SetDrawFocusRect(false); },
       [](TVelmora* g) { g->SetDrawFocusRect(true); }, [](TVelmora* g) { return g->DrawFocusRect(); }},
      {"HighlightColor", [](TVelmora* g) { g->SetHighlightColor(clNavy); },
       [](TVelmora* g) { g->SetHighlightColor(clRed); }, [](TVelmora* g) { return g->HighlightColor() == clRed; }},
      {"ImageHighlightColor", [](TVelmora* g) { g->SetImageHighlightColor(clWindow); },
       [](TVelmora* g) { g->SetImageHighlightColor(clRed); },
       [](TVelmora* g) { return g->ImageHighlightColor() == clRed; }},
      {"HighlightFontColor", [](TVelmora* g) { g->SetHighlightFontColor(clWhite); },
       [](TVelmora* g) { g->SetHighlightFontColor(clRed); },
       [](TVelmora* g) { return g->HighlightFontColor() == clRed; }},
      {"HotTrackColor", [](TVelmora* g) { g->SetHotTrackColor(clNavy); },
       [](TVelmora* g) { g->SetHotTrackColor(clRed); }, [](TVelmora* g) { return g->HotTrackColor() == clRed; }},
      {"FlatCheckBox", [](TVelmora* g) { g->SetFlatCheckBox(true); }, [](TVelmora* g) { g->SetFlatCheckBox(false); },
       [](TVelmora* g) { return !g->FlatCheckBox(); }},
      {"FlatCheckBoxType", [](TVelmora* g) { g->SetFlatCheckBoxType(Normal); },
       [](TVelmora* g) { g->SetFlatCheckBoxType(Bold); }, [](TVelmora* g) { return g->FlatCheckBoxType() == Bold; }},
      {"MemoViewType", [](TVelmora* g) { g->SetMemoViewType(WordWrapOn); },
       [](TVelmora* g) { g->SetMemoViewType(ScrollBarsOn); },
       [](TVelmora* g) { return g->MemoViewType() == ScrollBarsOn; }},
      {"ShowMemoEllipsis", [](TVelmora* g) { g->SetShowMemoEllipsis(false); },
       [](TVelmora* g) { g->SetShowMemoEllipsis(true); }, [](TVelmora* g) { return g->ShowMemoEllipsis(); }},
      {"UseRowColors", [](TVelmora* g) { g->SetUseRowColors(false); }, [](TVelmora* g) { g->SetUseRowColors(true); },
       [](TVelmora* g) { return g->UseRowColors(); }},
      {"DisplayImages", [](TVelmora* g) { g->SetDisplayImages(true); },
       [](TVelmora* g) { g->SetDisplayImages(false); }, [](TVelmora* g) { return !g->DisplayImages(); }},
      {"DisplayBoolean", [](TVelmora* g) { g->SetDisplayBoolean(true); },
       [](TVelmora* g) { g->SetDisplayBoolean(false); }, [](TVelmora* g) { return !g->DisplayBoolean(); }},
      {"DisplayMemo", [](TVelmora* g) { g->SetDisplayMemo(true); }, [](TVelmora* g) { g->SetDisplayMemo(false); },
       [](TVelmora* g) { return !g->DisplayMemo(); }},
  };
  // The cases share one grid and nothing is undone between them, so a new entry must not disturb
  // the starting value of a later one. Clearing the repaint request drops what the previous
  // writeOther left pending.
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRepaintRequest(FGrid);
    c.writeCurrent(FGrid);
    EXPECT_FALSE(c.changed(FGrid));
    EXPECT_FALSE(RepaintRequested(FGrid));
    c.writeOther(FGrid);
    EXPECT_TRUE(c.changed(FGrid));
    EXPECT_TRUE(RepaintRequested(FGrid));
  }
}

TEST_F(Writers, MultiLineTitlesSizesTheTitleRowOnEveryCall) {
  // The height is spoiled first, then the writer gets the value it already holds. Unlike the
  // writers in the table it does not stop at an equal value, so the row goes from 30 back to 17.
  FGrid->SetRowHeights(0, 30);
  ClearRepaintRequest(FGrid);
  FGrid->SetMultiLineTitles(false);
  EXPECT_EQ(FGrid->RowHeights(0), 17);
}

TEST_F(Writers, RowColorsAndTheBackgroundPictureExcludeEachOther) {
  // Switching one on switches the other off, but switching it off restores nothing: both are false
  // after the third write.
  FGrid->SetUseBackgroundPicture(true);
  FGrid->SetUseRowColors(true);
  EXPECT_FALSE(FGrid->UseBackgroundPicture());
  FGrid->SetUseRowColors(false);
  EXPECT_FALSE(FGrid->UseBackgroundPicture());
  EXPECT_FALSE(FGrid->UseRowColors());
  FGrid->SetUseRowColors(true);
  FGrid->SetUseBackgroundPicture(true);
  EXPECT_FALSE(FGrid->UseRowColors());
}

TEST_F(Writers, DisplayWritersEnterTheCurrentColumnAgain) {
  CreateItems(FForm, PlainRecords(3));
  FGrid->SetDataSource(FSource);
  Pump();
  int entered = 0;
  // Attached after Pump, so that column entries caused by binding the data are not counted. Three
  // real changes give three calls, and the repeated last write adds none.
  FGrid->OnColEnter() = [&](TObject* sender) {
    EXPECT_EQ(sender, FGrid);
    ++entered;
  };
  FGrid->SetDisplayImages(false);
  FGrid->SetDisplayBoolean(false);
  FGrid->SetDisplayMemo(false);
  EXPECT_EQ(entered, 3);
  FGrid->SetDisplayMemo(false);
  EXPECT_EQ(entered, 3);
}

TEST_F(Writers, EditColorReachesOnlyANewInplaceEditor) {
  CreateItems(FForm, PlainRecords(3));
  FGrid->SetDataSource(FSource);
  FGrid->SetEditColor(clYellow);
  FGrid->SetFocus();
  FGrid->ShowEditor();
  ASSERT_NE(FGrid->InplaceEditor(), nullptr);
  EXPECT_EQ(FGrid->InplaceEditor()->Color(), clYellow);
  // The in-place editor took its colour when it was created, so this write leaves the existing one
  // yellow.
  FGrid->SetEditColor(clAqua);
  EXPECT_EQ(FGrid->InplaceEditor()->Color(), clYellow);
}

TEST_F(Writers, DisplayMemoOffKeepsFullSizeMemoForItsReturn) {
  String longMemo(300, 'w');
  CreateItems(FForm, {{"One", 1, 1, 1, longMemo, ""}, {"Two", 2, 2, 0, "short", ""}});
  FGrid->SetDataSource(FSource);
  Pump();
  const Integer notes = GridCol(FGrid, "Notes");
  FGrid->SetGridAutoSize(true);
  FGrid->SetFullSizeMemo(true);
  const Integer fullWidth = FGrid->ColWidths(notes);
  // The memo has 300 characters, so a column wider than 200 of them shows that the text was not
  // cut short, with slack left for margins.
  EXPECT_GT(fullWidth, FGrid->Canvas()->TextWidth(String(200, 'w')));
  FGrid->SetDisplayMemo(false);
  EXPECT_TRUE(FGrid->FullSizeMemo());
  EXPECT_FALSE(FGrid->DisplayMemo());
  // With memos not displayed the column no longer needs the full text, though FullSizeMemo stays
  // true. Because the flag is kept, switching the display back on gives exactly the earlier width.
  EXPECT_LT(FGrid->ColWidths(notes), fullWidth);
  FGrid->SetDisplayMemo(true);
  EXPECT_TRUE(FGrid->FullSizeMemo());
  EXPECT_EQ(FGrid->ColWidths(notes), fullWidth);
}

TEST_F(Writers, AutoWidthSharesTheClientWidthAndClearsAutoSize) {
  CreateItems(FForm, PlainRecords(3));
  FGrid->SetDataSource(FSource);
  Pump();
  FGrid->SetGridAutoSize(true);
  FGrid->SetGridAutoWidth(true);
  EXPECT_FALSE(FGrid->GridAutoSize());
  Integer covered = 0;
  for (Integer c = 0; c < FGrid->ColCount(); ++c) covered += FGrid->ColWidths(c) + FGrid->GridLineWidth();
  // Each pass adds a column and the line after it, but the last column needs no line. Three
  // columns of 100 with one-pixel lines give 303 - 1 = 302. Equality also requires that pixels
  // left over from dividing the width are handed out.
  EXPECT_EQ(covered - FGrid->GridLineWidth(), FGrid->ClientWidth());
}

TEST_F(Writers, AutoSizeFitsEachColumnToItsWidestText) {
  // The longer name is in the second record, so fitting the column means looking past the current
  // one, and RecNo must still be 1 afterwards.
  CreateItems(FForm, {{"A", 1, 1, 1, "", ""}, {"A much longer name", 22, 2, 0, "", ""}});
  FGrid->SetDataSource(FSource);
  Pump();
  FGrid->SetGridAutoSize(true);
  // The widest text measured apart from the grid, on a bitmap's canvas in the grid's font, plus
  // the one-pixel grid line and five pixels.
  TBitmap measure;
  // One pixel is enough, because DT_CALCRECT computes the rectangle without drawing. The font must
  // be the grid's, or the widths could not be compared.
  measure.SetSize(1, 1);
  measure.Canvas()->SetFont(FGrid->Font());
  RECT extent{0, 0, 0, 0};
  DrawTextA(measure.Canvas()->Handle(), "A much longer name", -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  ASSERT_GT(extent.right, 0);
  // Text 100 pixels wide would give a column of 106.
  const Integer expected = extent.right + 1 + 5;
  EXPECT_EQ(FGrid->ColWidths(GridCol(FGrid, "Name")), expected);
  EXPECT_EQ(FGrid->DataSource()->DataSet()->RecNo(), 1);
  FGrid->SetGridAutoSize(false);
  EXPECT_NE(FGrid->ColWidths(GridCol(FGrid, "Name")), expected);
}

TEST_F(Writers, SelectAllAndUnSelectAllKeepRowSizing) {
  CreateItems(FForm, PlainRecords(5));
  FGrid->SetDataSource(FSource);
  // Both clicks change dgMultiSelect, and an Options change drops goRowSizing from the base grid,
  // as the RowSizing tests show. The handlers therefore have to put it back.
  FGrid->SetRowSizingAllowed(true);
  FGrid->SelectAllClick(nullptr);
  EXPECT_TRUE(FGrid->Options().Contains(dgMultiSelect));
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 5);
  EXPECT_TRUE(FGrid->DataSource()->DataSet()->Eof());
  EXPECT_TRUE(FGrid->TCustomGrid::Options().Contains(goRowSizing));
  FGrid->UnSelectAllClick(nullptr);
  EXPECT_FALSE(FGrid->Options().Contains(dgMultiSelect));
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 0);
  EXPECT_EQ(FGrid->DataSource()->DataSet()->RecNo(), 1);
  EXPECT_TRUE(FGrid->TCustomGrid::Options().Contains(goRowSizing));
}

TEST_F(Writers, AMenuToggleWritesTheOppositeOfItsMarkAndMarksIt) {
  CreateItems(FForm, PlainRecords(3));
  FGrid->SetDataSource(FSource);
  // Entry 13 is Use Row Colors, so inserting an entry before it shifts this index. The item is
  // passed as the sender because the handler works on its mark.
  TMenuItem* useRowColors = FGrid->BuiltInMenu()->Items()->Items(13);
  FGrid->UseRowColorsClick(useRowColors);
  EXPECT_TRUE(FGrid->UseRowColors());
  EXPECT_TRUE(useRowColors->Checked());
  FGrid->UseRowColorsClick(useRowColors);
  EXPECT_FALSE(FGrid->UseRowColors());
  EXPECT_FALSE(useRowColors->Checked());
  // If a click disables the dataset's controls while it works, it must enable them again, or bound
  // controls would stop following the data.
  EXPECT_FALSE(FGrid->DataSource()->DataSet()->ControlsDisabled());
}

// Row sizing against the base grid's options ----------------------------------------------------

class RowSizing : public VelmoraTest {};

TEST_F(RowSizing, TheWriterSetsAndClearsTheBaseBits) {
  TVelmora grid(nullptr);
  // The qualified call reads the base grid's own option set, while plain Options() gives the data
  // grid's. Saving the start value keeps the checks independent of what the constructor switched
  // on.
  const uint64_t start = grid.TCustomGrid::Options().Bits();
  grid.SetRowSizingAllowed(false);
  EXPECT_EQ(grid.TCustomGrid::Options().Bits(), start);
  grid.SetRowSizingAllowed(true);
  // Switching on adds seven bits at once: the six in 0x4BA0 and 0x40, which is goRowSizing.
  EXPECT_EQ(grid.TCustomGrid::Options().Bits(), start | 0x4BE0);
  grid.SetRowSizingAllowed(false);
  // Switching off removes only 0x40, so off after on differs from never on. From a start of 0 the
  // values would be 0, 0x4BE0 and then 0x4BA0.
  EXPECT_EQ(grid.TCustomGrid::Options().Bits(), (start | 0x4BA0) & ~uint64_t{0x40});
}

TEST_F(RowSizing, AnOptionsChangeDropsRowSizingUntilWrittenAgain) {
  TVelmora grid(nullptr);
  grid.SetRowSizingAllowed(true);
  // The change rebuilds the base options without goRowSizing but leaves the grid's own flag true,
  // so the two disagree from here on.
  grid.SetOptions(grid.Options() - dgRowLines);
  EXPECT_TRUE(grid.RowSizingAllowed());
  EXPECT_FALSE(grid.TCustomGrid::Options().Contains(goRowSizing));
  // The flag is already true, so this write does nothing. Only false followed by true gets past
  // the comparison and sets the bit again.
  grid.SetRowSizingAllowed(true);
  EXPECT_FALSE(grid.TCustomGrid::Options().Contains(goRowSizing));
  grid.SetRowSizingAllowed(false);
  grid.SetRowSizingAllowed(true);
  EXPECT_TRUE(grid.TCustomGrid::Options().Contains(goRowSizing));
}

// Form descriptions ---------------------------------------------------------------------------

class FormDescription : public VelmoraTest {};

TEST_F(FormDescription, StoresWhatDiffersAndReadsItBack) {
  TForm* form = ShownForm();
  form->SetName("Form1");
  auto* grid = new TVelmora(form);
  grid->SetName("Velmora1");
  grid->SetParent(form);
  // This has to come before row sizing is allowed, since a later Options change would drop
  // goRowSizing again.
  grid->SetOptions(grid->Options() - dgRowLines);
  grid->SetRowSizingAllowed(true);
  grid->SetUseRowColors(true);
  grid->SetRowColor2(clRed);
  grid->SetExportDelimiter(Comma);
  grid->SetFlatCheckBoxType(Bold);
  grid->SetReportCaption("Stock");
  grid->SetDefaultDrawing(true);
  grid->LockedFont()->SetColor(clMaroon);
  TBitmap picture;
  picture.SetSize(4, 3);
  // The marked pixel lies in column 1 of 0..3 and in the bottom row, 2. Finding it after loading
  // shows that the content was stored and not just the size.
  picture.Canvas()->SetPixels(1, 2, clTeal);
  grid->SetBackgroundPicture(&picture);
  const String text = WriteComponentToText(form);

  // The search starts at the grid's name, because the form's own properties come earlier and may
  // include a BorderStyle.
  EXPECT_EQ(text.find("BorderStyle", text.find("Velmora1")), String::npos) << text;  // the constructor's bsNone
  EXPECT_NE(text.find("UseRowColors = True"), String::npos);
  EXPECT_NE(text.find("RowSizingAllowed = True"), String::npos);
  EXPECT_NE(text.find("ExportDelimiter = Comma"), String::npos);
  EXPECT_NE(text.find("FlatCheckBoxType = Bold"), String::npos);
  EXPECT_NE(text.find("EditColor = clWindow"), String::npos);  // no declared default: always
  EXPECT_EQ(text.find("DisplayImages"), String::npos);         // at its default
  // DefaultDrawing keeps the data grid's place, before Font.
  const size_t block = text.find("Velmora1");
  EXPECT_LT(text.find("DefaultDrawing = True", block), text.find("Font.Name", block));
  EXPECT_NE(text.find("LockedFont.Color = clMaroon"), String::npos);
  EXPECT_EQ(text.find("ScrollBars"), String::npos);
  // The inherited properties come first, Options before RowSizingAllowed.
  EXPECT_LT(text.find("Options"), text.find("RowSizingAllowed"));
  EXPECT_LT(text.find("Options"), text.find("EditColor"));

  auto* copy = new TForm(Application);
  ReadComponentFromText(text, copy);
  auto* read = dynamic_cast<TVelmora*>(copy->FindComponent("Velmora1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->BorderStyle(), bsNone);
  EXPECT_TRUE(read->UseRowColors());
  EXPECT_EQ(read->RowColor2(), clRed);
  EXPECT_EQ(read->ExportDelimiter(), Comma);
  EXPECT_EQ(read->FlatCheckBoxType(), Bold);
  EXPECT_EQ(read->ReportCaption(), "Stock");
  EXPECT_TRUE(read->DefaultDrawing());
  EXPECT_EQ(read->LockedFont()->Color(), clMaroon);
  ASSERT_EQ(read->BackgroundPicture()->Width(), 4);
  EXPECT_EQ(read->BackgroundPicture()->Canvas()->Pixels(1, 2), clTeal);
  // Options was applied first, so the stored RowSizingAllowed survives loading.
  EXPECT_TRUE(read->RowSizingAllowed());
  EXPECT_TRUE(read->TCustomGrid::Options().Contains(goRowSizing));
}

TEST_F(FormDescription, PublishesItsPropertiesAfterTheInheritedOnesInOrder) {
  const TClassInfo* own = FindClass("TVelmora");
  const TClassInfo* base = FindClass("TDBGrid");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(base, nullptr);
  const auto& props = own->Properties();
  const auto& inherited = base->Properties();
  ASSERT_EQ(props.size(), inherited.size() + 41);
  // 94 less the 41 listed below leaves 53 inherited, so a property added to the base grid fails
  // here even though the check above still holds.
  EXPECT_EQ(props.size(), 94u);
  for (size_t i = 0; i < inherited.size(); ++i) EXPECT_EQ(props[i]->Name, inherited[i]->Name);
  const char* added[41] = {"ScrollBars", "EditColor", "DefaultRowHeight", "RowSizingAllowed",
                           "OnApplyCellAttribute", "OnMouseDown", "OnMouseUp", "OnMouseMove", "DisplayImages",
                           "DisplayMemo", "DisplayBoolean", "GridAutoSize", "GridAutoWidth", "FullSizeMemo",
                           "OnRightClick", "Cells3D", "CellHints", "RowColor1", "RowColor2", "UseRowColors",
                           "MultiLineTitles", "TitleCheck", "BackgroundPicture", "UseBackgroundPicture",
                           "ExportDelimiter", "AllowAutoAppend", "DrawFocusRect", "EnterAsTab", "HighlightColor",
                           "ImageHighlightColor", "HighlightFontColor", "ReportCaption", "HotTrack",
                           "HotTrackColor", "LockedCols", "LockedFont", "LockedColor", "FlatCheckBox",
                           "FlatCheckBoxType", "MemoViewType", "ShowMemoEllipsis"};
  // Order matters as well as presence, since properties are stored and applied in this order.
  for (size_t i = 0; i < 41; ++i) EXPECT_EQ(props[inherited.size() + i]->Name, added[i]);
  // Declared again in the data grid's places: the grid's own default and the grid's own field.
  const TPropInfo* drawing = own->FindProperty("DefaultDrawing");
  ASSERT_NE(drawing, nullptr);
  // The default of 0 matches the constructor's false, whereas the base declares 1. With the base's
  // default, a true would be left out of the text and read back as false.
  EXPECT_EQ(drawing->OrdDefault, 0);
  EXPECT_EQ(base->FindProperty("DefaultDrawing")->OrdDefault, 1);
  TVelmora grid(nullptr);
  grid.OnColEnter() = [](TObject*) {};
  // The handler goes into a field the grid declares itself, and the published property must look
  // there. The base class's field of the same name stays empty, so a property bound to it would
  // report nothing assigned.
  EXPECT_TRUE(own->FindProperty("OnColEnter")->IsAssigned(&grid));
  EXPECT_FALSE(static_cast<bool>(grid.TCustomDBGrid::OnColEnter));
}

TEST_F(FormDescription, BorderStyleIsStoredWhenItDiffersFromTheConstructorsValue) {
  // Only bsNone may be left out, since the constructor restores it on reading. An omitted bsSingle
  // would come back as bsNone.
  struct Case {
    const char* what;
    TBorderStyle style;
    const char* stored;  // the line written, or nullptr
  } cases[] = {
      {"the user's bsSingle", bsSingle, "BorderStyle = bsSingle"},
      {"the constructor's bsNone", bsNone, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm* form = ShownForm();
    form->SetName("Form1");
    auto* grid = new TVelmora(form);
    grid->SetName("Velmora1");
    grid->SetParent(form);
    grid->SetBorderStyle(c.style);
    const String text = WriteComponentToText(form);
    const size_t block = text.find("Velmora1");
    ASSERT_NE(block, String::npos);
    if (c.stored) {
      EXPECT_NE(text.find(c.stored, block), String::npos) << text;
    } else {
      EXPECT_EQ(text.find("BorderStyle", block), String::npos) << text;
    }
    auto* copy = new TForm(Application);
    ReadComponentFromText(text, copy);
    auto* read = dynamic_cast<TVelmora*>(copy->FindComponent("Velmora1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BorderStyle(), c.style);
    delete copy;
    delete form;
  }
}

TEST_F(FormDescription, DescriptionsWrittenBeforeReadAsTheyDid) {
  // Older descriptions hold BorderStyle only as bsNone, or not at all.
  struct Case {
    const char* what;
    const char* line;
  } cases[] = {{"stored as bsNone", "    BorderStyle = bsNone\n"}, {"not stored", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writing the text by hand keeps this independent of the current writer, which leaves bsNone
    // out. With the empty line the grid's block has no properties at all, and the style comes from
    // the constructor.
    const String text = String("object Form1: TForm\n  object Velmora1: TVelmora\n") + c.line + "  end\nend\n";
    auto* form = new TForm(Application);
    ReadComponentFromText(text, form);
    auto* read = dynamic_cast<TVelmora*>(form->FindComponent("Velmora1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BorderStyle(), bsNone);
    delete form;
  }
}

}  // namespace
}  // namespace veltest
