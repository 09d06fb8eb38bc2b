// Column widths, row heights, title heights, locked columns and the optimal width of the grid,
// over real SQLite tables.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// A grid that counts the windows made for it and its layouts.
class TCountingVelmora : public TVelmora {
 public:
  using TVelmora::TVelmora;
  // Both counters run from construction, so a test resets them or notes their value before the
  // action it measures.
  int WindowsMade = 0;
  int Layouts = 0;

 protected:
  void CreateWnd() override {
    ++WindowsMade;
    TVelmora::CreateWnd();
  }
  // The override is virtual, so layouts that the base class starts by itself are counted along
  // with those a setter asks for.
  void SetColumnAttributes() override {
    ++Layouts;
    TVelmora::SetColumnAttributes();
  }
};

// Another control of the same dataset: what it hears is what the grid's sizing lets through.
class TListeningLink : public TDataLink {
 public:
  // A refresh can arrive as a change or as a scroll; both go into one count, so a test need not
  // know which of them the grid causes.
  int Heard = 0;

 protected:
  void DataSetChanged() override { ++Heard; }
  void DataSetScrolled(Integer) override { ++Heard; }
};

// Common ground of the sizing tests: Open builds a form, a filled table and a bound grid, the
// helpers translate field names into grid columns and expected widths, and Reset lets a test loop
// over cases within one body.
class SizingGrid : public VelmoraTest {
 protected:
  // The form is 40 pixels larger than the grid each way, so the grid fits inside it. The table has
  // to come first: CreateItems sets FSource, and NewGrid binds the grid only when FSource is set.
  void Open(const std::vector<SampleRecord>& records, int width = 600, int height = 360) {
    FForm = ShownForm(width + 40, height + 40);
    FTable = CreateItems(FForm, records);
    FGrid = NewGrid(FForm, width, height);
  }
  Integer Width(const String& field) const { return FGrid->ColWidths(GridCol(FGrid, field)); }
  TColumn* Column(const String& field) const {
    // GridCol counts the indicator and Columns() does not, so the offset comes off again: with the
    // indicator, Name is grid column 1 and item 0.
    return FGrid->Columns()->Items(GridCol(FGrid, field) - FGrid->IndicatorOffset());
  }
  // What the fitting measures: the text on the grid's canvas in the grid's font.
  Integer TextWidth(const String& text) const {
    // The font is set before each measurement because other helpers leave the title font on this
    // same canvas.
    FGrid->Canvas()->SetFont(FGrid->Font());
    return FGrid->Canvas()->TextWidth(text);
  }
  Integer Fitted(const String& text) const { return TextWidth(text) + FGrid->GridLineWidth() + 5; }
  // Lists the grid's columns from 0, so the indicator's width comes first when it is shown. Tests
  // compare whole lists to prove that nothing moved or that the defaults came back.
  std::vector<Integer> Widths() const {
    std::vector<Integer> widths;
    for (Integer c = 0; c < FGrid->ColCount(); ++c) widths.push_back(FGrid->ColWidths(c));
    return widths;
  }

  // Ends the case of a table: the forms go, and the sample table with them.
  void Reset() {
    Application->ResetForTests();
    // The data source belonged to the form that has just gone. NewGrid binds to any FSource that
    // is not null, so the old pointer must not stay.
    FSource = nullptr;
    // The next case creates Items again under the same name, which needs the old table out of the
    // database.
    Exec("DROP TABLE IF EXISTS Items");
  }

  // The form owns the table and the grid, so these pointers are valid only until Reset; the next
  // case assigns them anew.
  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
};

// longAt counts records from 1. NamedRecords(40, 35, x) gives Item 1 to Item 40 with x in place of
// Item 35; the other fields hardly vary, so only Name's width is of interest.
std::vector<SampleRecord> NamedRecords(int count, int longAt, const String& longName) {
  std::vector<SampleRecord> records;
  for (int i = 1; i <= count; ++i)
    records.push_back({i == longAt ? longName : "Item " + std::to_string(i), i, 1.5, 1, "n", ""});
  return records;
}

// Automatic widths -----------------------------------------------------------------------------

class AutoSize : public SizingGrid {};

TEST_F(AutoSize, MeasuresOnlyTheRecordsOfTheFirstPage) {
  const String longName = "Much longer name xyz";  // the field holds 20 characters
  struct Case {
    const char* name;
    int longAt;
    bool measured;
  };
  for (const Case& c : {Case{"on the first page", 3, true}, Case{"far beyond it", 35, false}}) {
    SCOPED_TRACE(c.name);
    Open(NamedRecords(40, c.longAt, longName));
    // Guards the second case: with 35 rows or more, record 35 could be on the first page and its
    // long name would rightly be measured.
    ASSERT_LT(FGrid->RowCount(), 35);
    FGrid->SetGridAutoSize(true);
    // Item 40 is itself beyond the first page. It stands for the two-digit names that are on it,
    // which relies on the font giving digits equal widths.
    EXPECT_EQ(Width("Name"), c.measured ? Fitted(longName) : Fitted("Item 40"));
    // Measuring walks through the records, and the walk must end where it began.
    EXPECT_EQ(FTable->RecNo(), 1);
    Reset();
  }
}

// Each fitted width would lay the grid out anew, so that the cost grew with the square of the
// columns: the fitting lays it out once, whatever the number of columns.
TEST_F(AutoSize, FittingEveryColumnLaysTheGridOutOnce) {
  // Set up by hand instead of through Open, because NewGrid creates a plain TVelmora and this test
  // needs the counting one.
  FForm = ShownForm(640, 400);
  FTable = CreateItems(FForm, NamedRecords(20, 3, "A rather longer name"));
  auto* grid = new TCountingVelmora(FForm);
  FGrid = grid;
  grid->SetParent(FForm);
  grid->SetBounds(0, 0, 600, 360);
  grid->SetDataSource(FSource);
  Pump();
  ASSERT_GE(grid->Columns()->Count(), 6);
  // The second round turns full-size memos on while automatic widths are still on from the first,
  // and that too may cost only one layout.
  for (bool memo : {false, true}) {
    // Drops the layouts of the set-up and of the previous round from the count.
    grid->Layouts = 0;
    if (memo)
      grid->SetFullSizeMemo(true);
    else
      grid->SetGridAutoSize(true);
    EXPECT_EQ(grid->Layouts, 1) << (memo ? "full-size memos" : "automatic widths");
    EXPECT_EQ(Width("Name"), Fitted("A rather longer name"));
  }
}

TEST_F(AutoSize, AColumnWithNothingToMeasureIsTheLineWidthPlusFiveWide) {
  // No records at all, so each column is 0 + 1 + 5 = 6 wide. The captions do not count, or Name
  // would be wider than that.
  Open({});
  FGrid->SetGridAutoSize(true);
  for (const char* field : {"Name", "Count", "Notes", "Photo"}) EXPECT_EQ(Width(field), 6) << field;
}

TEST_F(AutoSize, NullValuesMeasureNothing) {
  // An Active of -1 and empty Notes are never written by CreateItems, so these fields stay null in
  // both records.
  Open({{"Only", 7, 2.5, -1, "", ""}, {"Other", 8, 2.5, -1, "", ""}});
  FGrid->SetGridAutoSize(true);
  EXPECT_EQ(Width("Active"), 6);
  EXPECT_EQ(Width("Notes"), 6);
  EXPECT_EQ(Width("Name"), Fitted("Other"));
}

TEST_F(AutoSize, WithoutTheIndicatorTheLastColumnIsFittedLikeTheOthers) {
  Open({{"Short", 1, 1, 1, "", ""}, {"Wide enough name", 2, 1, 1, "", "x"}});
  // Without the indicator the offset is 0: the six fields take grid columns 0 to 5, and Photo is
  // the last one at ColCount() - 1.
  FGrid->SetOptions(FGrid->Options() - dgIndicator);
  FGrid->SetGridAutoSize(true);
  EXPECT_EQ(Width("Name"), Fitted("Wide enough name"));
  EXPECT_EQ(GridCol(FGrid, "Photo"), FGrid->ColCount() - 1);
  // Only the second record has a picture, so the dataset must stand there for DisplayText to give
  // the text that set the column's width.
  FTable->Next();
  EXPECT_EQ(Width("Photo"), Fitted(FTable->FieldByName("Photo")->DisplayText()));
}

TEST_F(AutoSize, FullSizeMemoMeasuresTheWholeMemoOnOneLine) {
  const String longMemo = "A memo that is much longer than its short description";
  Open({{"One", 1, 1, 1, longMemo, ""}, {"Two", 2, 1, 1, "Short memo", ""}});
  // Read before any sizing: the short text the grid shows for a memo, which is what counts as long
  // as full-size memos are off.
  const String description = FTable->FieldByName("Notes")->DisplayText();
  FGrid->SetGridAutoSize(true);
  EXPECT_EQ(Width("Notes"), Fitted(description));
  FGrid->SetFullSizeMemo(true);
  EXPECT_EQ(Width("Notes"), Fitted(longMemo));
  EXPECT_TRUE(FGrid->GridAutoSize());
  // Switching full-size memos off measures again with the short text; it does not fall back to the
  // default widths, because automatic widths are still on.
  FGrid->SetFullSizeMemo(false);
  EXPECT_EQ(Width("Notes"), Fitted(description));
}

TEST_F(AutoSize, AHundredThousandCharacterMemoSizesAndPaints) {
  String text;
  while (text.size() < 100000) text += "lorem ipsum dolor sit amet ";
  // The phrase has 27 characters, so the loop stops after 3704 rounds at 100008; the cut makes it
  // exactly 100000.
  text.resize(100000);
  Open({{"Long", 1, 1, 1, text, ""}});
  FGrid->SetGridAutoSize(true);
  FGrid->SetFullSizeMemo(true);
  // Wider than any column may be: the width stops at the columns' limit.
  EXPECT_EQ(Width("Notes"), std::min(Fitted(text), 32767));
  PaintNow(FGrid);
  EXPECT_GT(FGrid->GetOptimalWidth(), 0);
  // Zero means that each update lock taken while sizing was given back, even with a column at its
  // limit.
  EXPECT_EQ(FGrid->UpdateLock(), 0);
}

TEST_F(AutoSize, WithoutAnOpenDatasetOnlyStoresAndInvalidates) {
  for (bool closeTheDataset : {true, false}) {
    SCOPED_TRACE(closeTheDataset ? "closed dataset" : "no data source");
    Open(PlainRecords(3));
    if (closeTheDataset) FTable->Close();
    else FGrid->SetDataSource(nullptr);
    // Lets the effects of closing or unbinding settle first, so that the widths noted next are the
    // final ones.
    Pump();
    const std::vector<Integer> before = Widths();
    // Whatever repaint the set-up asked for is dropped, so the request found below can only come
    // from the setter.
    ClearRepaintRequest(FGrid);
    FGrid->SetGridAutoSize(true);
    EXPECT_TRUE(FGrid->GridAutoSize());
    EXPECT_TRUE(RepaintRequested(FGrid));
    EXPECT_EQ(Widths(), before);
    FGrid->SetGridAutoWidth(true);
    FGrid->SetFullSizeMemo(true);
    // The shared width survives SetFullSizeMemo here because there are no records to work on. With
    // an open dataset the same call ends it, as FullSizeMemoEndsTheSharedWidth shows.
    EXPECT_TRUE(FGrid->GridAutoWidth());
    EXPECT_TRUE(FGrid->FullSizeMemo());
    EXPECT_FALSE(FGrid->GridAutoSize());
    EXPECT_EQ(Widths(), before);
    Reset();
  }
}

TEST_F(AutoSize, CustomizedColumnsKeepTheirWidths) {
  Open(NamedRecords(5, 2, "A rather long name"));
  // Customized columns belong to the user: the setters below still store their flags but must
  // leave the 77 alone.
  FGrid->Columns()->SetState(csCustomized);
  Column("Name")->SetWidth(77);
  FGrid->SetGridAutoSize(true);
  EXPECT_TRUE(FGrid->GridAutoSize());
  EXPECT_EQ(Width("Name"), 77);
  FGrid->SetGridAutoWidth(true);
  // The two modes exclude each other even when neither may touch a width: turning the shared width
  // on clears automatic widths.
  EXPECT_FALSE(FGrid->GridAutoSize());
  EXPECT_EQ(Width("Name"), 77);
  FGrid->SetFullSizeMemo(true);
  // As with a closed dataset, full-size memos end the shared width only where the grid may really
  // size its columns.
  EXPECT_TRUE(FGrid->GridAutoWidth());
}

TEST_F(AutoSize, AtDesignTimeOnlyStores) {
  FForm = ShownForm();
  FTable = CreateItems(FForm, NamedRecords(5, 2, "A rather long name"));
  // Design mode starts after the table is filled and before the grid exists, so the grid is
  // created, bound and set entirely at design time.
  FForm->SetDesigning(true);
  auto* grid = new TVelmora(FForm);
  grid->SetParent(FForm);
  grid->SetBounds(0, 0, 600, 300);
  grid->SetDataSource(FSource);
  Pump();
  FGrid = grid;
  const std::vector<Integer> before = Widths();
  grid->SetGridAutoSize(true);
  EXPECT_EQ(Widths(), before);
  grid->SetGridAutoWidth(true);
  EXPECT_EQ(Widths(), before);
  // Storing still keeps the modes exclusive: the shared width set above has cleared the automatic
  // widths set before it.
  EXPECT_FALSE(grid->GridAutoSize());
  FForm->SetDesigning(false);
}

TEST_F(AutoSize, OtherControlsOfTheDatasetHearOfTheWalkOnceAtMost) {
  Open(PlainRecords(40));
  TListeningLink listener;
  listener.SetDataSource(FSource);
  // Binding the listener may already have notified it; counting starts after that.
  listener.Heard = 0;
  FGrid->SetGridAutoSize(true);
  EXPECT_LE(listener.Heard, 1);
  // The walk suspends the dataset's controls, and a suspension left behind would freeze every
  // control bound to it.
  EXPECT_FALSE(FTable->ControlsDisabled());
  // Inside the menu's own suspension the refresh waits for the outermost resumption.
  listener.Heard = 0;
  FGrid->AutoWidthClick(FGrid->BuiltInMenu()->Items()->Items(1));
  FGrid->AutoSizeClick(FGrid->BuiltInMenu()->Items()->Items(0));
  // Two clicks, each allowed one refresh.
  EXPECT_LE(listener.Heard, 2);
  EXPECT_FALSE(FTable->ControlsDisabled());
  // The listener is a local variable while the data source belongs to the form, so the link is
  // taken off before the variable goes.
  listener.SetDataSource(nullptr);
}

TEST_F(AutoSize, TurningItOffRebuildsTheDefaultColumnsWhereTheRecordIs) {
  Open(NamedRecords(6, 2, "A rather long name"));
  const std::vector<Integer> defaults = Widths();
  FGrid->SetGridAutoSize(true);
  // If fitting had changed nothing, finding the default widths again below would prove nothing.
  ASSERT_NE(Widths(), defaults);
  FGrid->SetOptions(FGrid->Options() + dgMultiSelect);
  // From record 1 to record 4, where the rebuild must leave the dataset; the row selected there is
  // to be forgotten.
  FTable->MoveBy(3);
  FGrid->SelectedRows()->SetCurrentRowSelected(true);
  ASSERT_EQ(FGrid->SelectedRows()->Count(), 1);
  FGrid->SetGridAutoSize(false);
  EXPECT_FALSE(FGrid->GridAutoSize());
  EXPECT_EQ(Widths(), defaults);
  EXPECT_EQ(FTable->RecNo(), 4);
  EXPECT_EQ(FGrid->SelectedRows()->Count(), 0);
  EXPECT_EQ(FGrid->DataSource(), FSource);
}

TEST_F(AutoSize, FullSizeMemoEndsTheSharedWidth) {
  Open(NamedRecords(4, 2, "A rather long name"));
  const std::vector<Integer> defaults = Widths();
  struct Case {
    const char* name;
    bool autoSize;
  };
  for (const Case& c : {Case{"with fitting off", false}, Case{"with fitting on", true}}) {
    SCOPED_TRACE(c.name);
    // Both cases use the same grid without Reset, so the modes are put back to a known start here.
    FGrid->SetGridAutoSize(false);
    FGrid->SetGridAutoWidth(true);
    ASSERT_TRUE(FGrid->GridAutoWidth());
    // GridAutoSize is set in its field only, as a stored form would leave it.
    if (c.autoSize) FGrid->SetGridAutoSize(true);
    if (c.autoSize) FGrid->SetGridAutoWidth(true);
    for (bool value : {true, false}) {
      // Switched on again in each round because the previous call has ended it. Both values of the
      // memo setting must end it, not just true.
      FGrid->SetGridAutoWidth(true);
      FGrid->SetFullSizeMemo(value);
      EXPECT_FALSE(FGrid->GridAutoWidth());
      // Turning the shared width on has cleared automatic widths, so even with full-size memos on
      // the columns return to their defaults and are not fitted.
      EXPECT_EQ(Widths(), defaults);
    }
  }
}

// Shared width -----------------------------------------------------------------------------

class AutoWidth : public SizingGrid {
 protected:
  // The sample table with five columns shown, in a grid whose client area is clientWidth wide.
  void OpenFive(int clientWidth, bool indicator) {
    Open(PlainRecords(4), clientWidth + 40, 300);
    // Hiding Photo leaves five of the six fields, which makes the shares easy to work out.
    FTable->FieldByName("Photo")->SetVisible(false);
    if (!indicator) FGrid->SetOptions(FGrid->Options() - dgIndicator);
    Pump();
    // Corrects the outer width by what the client area lacks or has too much. The second pass
    // covers the case where the first resize changes the frame's share, for example through a
    // scroll bar.
    for (int i = 0; i < 2; ++i) FGrid->SetWidth(FGrid->Width() + clientWidth - FGrid->ClientWidth());
    Pump();
    // A failed ASSERT leaves only this helper, so its callers have to look at HasFatalFailure
    // themselves.
    ASSERT_EQ(FGrid->ClientWidth(), clientWidth);
    ASSERT_EQ(FGrid->Columns()->Count(), 5);
  }
};

TEST_F(AutoWidth, SharesTheClientWidthAndTheLastColumnTakesTheRest) {
  struct Case {
    const char* name;
    int clientWidth;
    bool indicator;
    // In the order of Widths(), so the indicator's 11 comes first where it is shown.
    std::vector<Integer> widths;
  };
  // At 600 each of five columns gets 600 / 5 = 120, less 1 for its line: 119. The last takes what
  // is left: 600 - 12 for the indicator and its line - 4 * 120 = 108, or 120 without the
  // indicator. At 603 the division still gives 120 and the remainder goes to the last: 111.
  const Case cases[] = {
      {"600 with the indicator", 600, true, {11, 119, 119, 119, 119, 108}},
      {"600 without it", 600, false, {119, 119, 119, 119, 120}},
      {"603 with the indicator", 603, true, {11, 119, 119, 119, 119, 111}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFive(c.clientWidth, c.indicator);
    if (HasFatalFailure()) return;
    // Automatic widths go on first so that the shared width has something to switch off.
    FGrid->SetGridAutoSize(true);
    FGrid->SetGridAutoWidth(true);
    EXPECT_TRUE(FGrid->GridAutoWidth());
    EXPECT_FALSE(FGrid->GridAutoSize());
    EXPECT_EQ(Widths(), c.widths);
    Reset();
  }
}

TEST_F(AutoWidth, ALastColumnLeftWithNothingStaysVisible) {
  OpenFive(300, true);
  if (HasFatalFailure()) return;
  FGrid->SetLockedCols(2);
  ASSERT_EQ(FGrid->FixedCols(), 3);
  FGrid->SetGridAutoWidth(true);
  // Locked columns keep their widths and do not count in the division: of five columns three
  // scroll, so each share is 100.
  const Integer share = 300 / 3;
  Integer rest = 300;
  for (Integer c = 0; c < 3; ++c) rest -= FGrid->ColWidths(c) + 1;
  rest -= 2 * share;
  // The indicator takes 12 and two shares take 200, which leaves 88 for the two locked columns.
  // They must need at least that much, or the last column would still get a remainder.
  ASSERT_LE(rest, 0);
  EXPECT_EQ(FGrid->ColWidths(3), share - 1);
  // Instead of zero or a negative width the last column gets 6, the same as a column with nothing
  // to measure.
  EXPECT_EQ(FGrid->ColWidths(5), 6);
}

TEST_F(AutoWidth, ManyScrollableColumnsAreSharedLikeFew) {
  FForm = ShownForm(1240, 300);
  TTable* table = NewTable(FForm, "Many");
  for (int i = 1; i <= 256; ++i) table->FieldDefs().Add("F" + std::to_string(i), ftInteger);
  table->CreateTable();
  table->Open();
  // CreateItems is not used here, so the data source is made by hand and stored where NewGrid
  // looks for it.
  FSource = new TDataSource(FForm);
  FSource->SetDataSet(table);
  FGrid = NewGrid(FForm, 1200, 260);
  for (int i = 0; i < 2; ++i) FGrid->SetWidth(FGrid->Width() + 1200 - FGrid->ClientWidth());
  Pump();
  ASSERT_EQ(FGrid->ClientWidth(), 1200);
  FGrid->SetGridAutoWidth(true);
  ASSERT_EQ(FGrid->ColCount(), 257);
  // Integer division gives shares of 1200 / 256 = 4, so each column but the last is 3 wide.
  for (Integer c = 1; c < 256; ++c) ASSERT_EQ(FGrid->ColWidths(c), 1200 / 256 - 1) << c;
  // The last column collects everything the division dropped: 1200 - 12 - 255 * 4 = 168.
  EXPECT_EQ(FGrid->ColWidths(256), 1200 - 12 - 255 * (1200 / 256));
}

TEST_F(AutoWidth, TurningItOffMeasuresOnceAndRestoresTheDefaults) {
  OpenFive(600, true);
  if (HasFatalFailure()) return;
  const std::vector<Integer> defaults = Widths();
  FGrid->SetGridAutoWidth(true);
  FTable->MoveBy(2);
  FGrid->SetGridAutoWidth(false);
  EXPECT_FALSE(FGrid->GridAutoWidth());
  EXPECT_FALSE(FGrid->GridAutoSize());
  EXPECT_EQ(Widths(), defaults);
  // The dataset was on record 3. Turning the shared width off measures from the start and stays on
  // record 1, whereas turning automatic widths off keeps the record.
  EXPECT_EQ(FTable->RecNo(), 1);
  EXPECT_FALSE(FTable->ControlsDisabled());
}

// Title row ----------------------------------------------------------------------------------

class TitleRow : public SizingGrid {
 protected:
  // The height DrawTextA gives one line of the title font.
  Integer LineHeight() const {
    // Measured on a separate bitmap, so the grid's canvas keeps its font. DT_CALCRECT only
    // computes the height and draws nothing, so 10 by 10 pixels are enough.
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    bitmap.Canvas()->SetFont(Column("Name")->Title()->Font());
    // Wide enough that the two letters cannot wrap and the result is the height of a single line.
    RECT r{0, 0, 400, 100};
    return DrawTextA(bitmap.Canvas()->Handle(), "Wg", 2, &r, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
  }
  // A caption of `lines` words, each of which fills a line of a column fitted to one word.
  void WrapName(int lines) {
    String caption;
    for (int i = 0; i < lines; ++i) caption += (i ? " " : "") + String("Wwwwww");
    FGrid->Canvas()->SetFont(Column("Name")->Title()->Font());
    // Room for one word and 4 pixels, so a second word cannot fit and each space becomes a line
    // break. The title font is used because the caption is what wraps.
    Column("Name")->SetWidth(FGrid->Canvas()->TextWidth("Wwwwww") + 4);
    Column("Name")->Title()->SetCaption(caption);
  }
};

TEST_F(TitleRow, IsAsHighAsTheTallestWrappedTitle) {
  struct Case {
    const char* name;
    Integer fontHeight;  // 0: the default title font
    int lines;
    bool rowLines;
  };
  const Case cases[] = {
      {"one line", 0, 1, true},          {"two lines", 0, 2, true},
      {"three lines", 0, 3, true},       {"two lines without row lines", 0, 2, false},
      {"one line of a small font", -9, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(PlainRecords(3));
    // Must come before WrapName, which measures the column's width in the title font.
    if (c.fontHeight != 0) FGrid->TitleFont()->SetHeight(c.fontHeight);
    if (!c.rowLines) FGrid->SetOptions(FGrid->Options() - dgRowLines);
    WrapName(c.lines);
    FGrid->SetMultiLineTitles(true);
    ASSERT_GT(LineHeight(), 0);
    // If a line were 13 high, two lines would need 2 * 13 + 3 = 29 with row lines and 28 without,
    // while one line would come to 16 and be held at the minimum of 17.
    const Integer expected = std::max<Integer>(17, c.lines * LineHeight() + (c.rowLines ? 3 : 2));
    EXPECT_EQ(FGrid->RowHeights(0), expected);
    // A re-layout measures the titles again.
    FGrid->SetOptions(FGrid->Options() - dgIndicator);
    EXPECT_EQ(FGrid->RowHeights(0), expected);
    Reset();
  }
}

TEST_F(TitleRow, SwitchedOffIsSeventeenHighAndWithoutTitlesSoIsEveryRow) {
  Open(PlainRecords(3));
  WrapName(3);
  FGrid->SetMultiLineTitles(true);
  ASSERT_GT(FGrid->RowHeights(0), 17);
  FGrid->SetMultiLineTitles(false);
  EXPECT_EQ(FGrid->RowHeights(0), 17);

  // The 25 becomes visible in row 0 once the titles are hidden, as row 0 is then an ordinary data
  // row.
  FGrid->SetDefaultRowHeight(25);
  FGrid->SetOptions(FGrid->Options() - dgTitles);
  ASSERT_EQ(FGrid->RowHeights(0), 25);
  // The setting is already off, yet the call still takes effect: without a title row to reset, it
  // puts the default height, and so every row, at 17.
  FGrid->SetMultiLineTitles(false);
  EXPECT_EQ(FGrid->DefaultRowHeight(), 17);
  for (Integer row = 0; row < FGrid->RowCount(); ++row) EXPECT_EQ(FGrid->RowHeights(row), 17) << row;
  // With titles hidden the multi-line measure leaves row 0 alone.
  FGrid->SetMultiLineTitles(true);
  EXPECT_EQ(FGrid->RowHeights(0), 17);
}

TEST_F(TitleRow, FollowsTheTitleFontWhenTheRowHeightIsSet) {
  Open(PlainRecords(3));
  FGrid->TitleFont()->SetHeight(-20);
  FGrid->SetDefaultRowHeight(30);
  FGrid->Canvas()->SetFont(FGrid->TitleFont());
  // The title row takes its height from its own font plus 4 pixels, not from the 30 given to the
  // data rows.
  const Integer titleHeight = FGrid->Canvas()->TextHeight("Wg") + 4;
  EXPECT_EQ(FGrid->RowHeights(0), titleHeight);
  EXPECT_EQ(FGrid->RowHeights(1), 30);
}

// Row heights --------------------------------------------------------------------------------

class RowHeights : public SizingGrid {};

TEST_F(RowHeights, ZeroKeepsTheCurrentDefaultThroughLaterLayouts) {
  Open(PlainRecords(5));
  // The qualified call goes straight to the base class, so 18 is in force without having passed
  // through the grid's own setter. The 0 that follows must pick up this 18 and keep it.
  FGrid->TCustomGrid::SetDefaultRowHeight(18);
  FGrid->SetDefaultRowHeight(0);
  EXPECT_EQ(FGrid->DefaultRowHeight(), 18);
  FGrid->SetOptions(FGrid->Options() - dgIndicator);  // lays the grid out again
  for (Integer row = 1; row < FGrid->RowCount(); ++row) EXPECT_EQ(FGrid->RowHeights(row), 18) << row;
}

TEST_F(RowHeights, TheRememberedHeightWinsOverTheBaseLayout) {
  Open(PlainRecords(5));
  FGrid->SetDefaultRowHeight(31);
  // A new title font and then a new layout each give the base grid a chance to work out row
  // heights for itself; the 31 must outlast both, while row 0 follows the font.
  FGrid->TitleFont()->SetHeight(-15);
  FGrid->SetOptions(FGrid->Options() - dgIndicator);
  EXPECT_EQ(FGrid->DefaultRowHeight(), 31);
  FGrid->Canvas()->SetFont(FGrid->TitleFont());
  EXPECT_EQ(FGrid->RowHeights(0), FGrid->Canvas()->TextHeight("Wg") + 4);
}

class RowDrag : public SizingGrid {
 protected:
  void OpenCounting() {
    FForm = ShownForm(640, 400);
    FTable = CreateItems(FForm, PlainRecords(12));
    // One object under two types: FGrid serves the shared helpers, FCounting gives access to the
    // counters.
    FGrid = FCounting = new TCountingVelmora(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetBounds(0, 0, 600, 360);
    FGrid->SetDataSource(FSource);
    Pump();
  }
  // Drags the lower border of a row, in the indicator column, to `height` below the row's top.
  void DragRow(Integer row, Integer height) {
    TRect r = FGrid->CellRect(0, row);
    // The press lands on the line under the row and the release at the row's top plus the wanted
    // height, so DragRow(3, 30) leaves row 3 at 30. An x of 5 lies within the 11 pixels of the
    // indicator.
    hl::Drag(FGrid->Handle(), 5, r.bottom, 5, r.top + height);
    Pump();
  }
  TCountingVelmora* FCounting = nullptr;
};

TEST_F(RowDrag, ADraggedRowGivesEveryRowItsHeight) {
  OpenCounting();
  FGrid->SetRowSizingAllowed(true);
  const int made = FCounting->WindowsMade;
  DragRow(3, 30);
  EXPECT_EQ(FGrid->DefaultRowHeight(), 30);
  for (Integer row = 1; row < FGrid->RowCount(); ++row) EXPECT_EQ(FGrid->RowHeights(row), 30) << row;
  FGrid->Canvas()->SetFont(FGrid->TitleFont());
  EXPECT_EQ(FGrid->RowHeights(0), FGrid->Canvas()->TextHeight("Wg") + 4);
  // Taking over a new height for all rows recreates the window, but only once for the whole drag.
  EXPECT_EQ(FCounting->WindowsMade, made + 1);
  // The rows that fit follow the new height.
  PaintNow(FGrid);
  // A row takes 30 pixels and 1 for its line, hence 31. The extra 1 allows for a last row that is
  // only partly visible, and the title row is taken off on the left.
  EXPECT_LE(FGrid->RowCount() - 1, (FGrid->ClientHeight() - FGrid->RowHeights(0)) / 31 + 1);
  SavePng(FForm, "velmora-row-drag.png");
}

TEST_F(RowDrag, TheTitleRowAloneChangesOnlyItself) {
  OpenCounting();
  FGrid->SetRowSizingAllowed(true);
  const Integer rows = FGrid->DefaultRowHeight();
  const int made = FCounting->WindowsMade;
  DragRow(0, 40);
  EXPECT_EQ(FGrid->RowHeights(0), 40);
  EXPECT_EQ(FGrid->DefaultRowHeight(), rows);
  // A title row dragged on its own needs no new window, unlike a data row.
  EXPECT_EQ(FCounting->WindowsMade, made);
}

TEST_F(RowDrag, WithoutRowSizingADragSizesNothing) {
  OpenCounting();
  const Integer rows = FGrid->DefaultRowHeight();
  // Row sizing was never allowed here, so this also shows that it is off by default.
  DragRow(3, 30);
  EXPECT_EQ(FGrid->DefaultRowHeight(), rows);
  EXPECT_EQ(FGrid->RowHeights(3), rows);
}

// Font changes -------------------------------------------------------------------------------

class FontChange : public SizingGrid {
 protected:
  // A font height at which "Wg" is `textHeight` pixels high, or 0 when none is.
  Integer FontHeightFor(Integer textHeight) const {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TFont font;
    // Text height depends on the face as well as the size, so the search starts from the grid's
    // own font.
    font.Assign(FGrid->Font());
    for (Integer h = 6; h < 60; ++h) {
      // A negative height asks for the character height without internal leading, so the measured
      // text is usually taller than h and the match has to be searched for.
      font.SetHeight(-h);
      bitmap.Canvas()->SetFont(&font);
      if (bitmap.Canvas()->TextHeight("Wg") == textHeight) return -h;
    }
    return 0;
  }
};

TEST_F(FontChange, RaisesTheRowsOnlyForTextTallerThanSeventeen) {
  struct Case {
    Integer textHeight;
    bool raises;
  };
  // Indexed by the raises flag: element 0 counts the cases that keep the height, element 1 those
  // that change it.
  int tried[2] = {0, 0};
  for (const Case& c : {Case{15, false}, Case{16, false}, Case{17, false}, Case{18, true}, Case{19, true}}) {
    SCOPED_TRACE(c.textHeight);
    Open(PlainRecords(4));
    const Integer fontHeight = FontHeightFor(c.textHeight);
    if (fontHeight == 0) {
      Reset();
      continue;  // this face has no size with that text height
    }
    ++tried[c.raises];
    FGrid->SetDefaultRowHeight(25);
    FGrid->Font()->SetHeight(fontHeight);
    Pump();
    // Text above 17 sets the row height to its own height, even downwards: 18 replaces the 25.
    // Text of 17 or less leaves the 25 alone.
    EXPECT_EQ(FGrid->DefaultRowHeight(), c.raises ? c.textHeight : 25);
    for (Integer row = 1; row < FGrid->RowCount(); ++row) EXPECT_EQ(FGrid->RowHeights(row), FGrid->DefaultRowHeight());
    Reset();
  }
  // Sizes the face lacks are skipped, so these two checks keep the test from passing without
  // having tried both sides of the limit.
  EXPECT_GT(tried[0], 0);
  EXPECT_GT(tried[1], 0);
}

// Locked columns -----------------------------------------------------------------------------

class LockedColumns : public SizingGrid {
 protected:
  void OpenFive() {
    Open(PlainRecords(6));
    FTable->FieldByName("Photo")->SetVisible(false);
    Pump();
    ASSERT_EQ(FGrid->Columns()->Count(), 5);
  }
  // The index is that of Columns(), without the indicator. Colour, font colour and font height
  // must all match the locked settings.
  bool HasLockedLook(Integer index) const {
    TColumn* column = FGrid->Columns()->Items(index);
    return column->Color() == FGrid->LockedColor() && column->Font()->Color() == FGrid->LockedFont()->Color() &&
           column->Font()->Height() == FGrid->LockedFont()->Height();
  }
};

TEST_F(LockedColumns, LockOnlyWhileTwoColumnsStillScroll) {
  struct Case {
    const char* name;
    bool indicator;
    Integer locked;
    Integer fixedCols;
    Integer lockedLook;
  };
  // Fixed columns are the indicator plus the locked ones, provided two columns still scroll. Three
  // of five leave two, so 1 + 3 = 4; four would leave one, so nothing is locked. Minus one takes
  // the indicator's own place away: 1 - 1 = 0.
  const Case cases[] = {
      {"none", true, 0, 1, 0},         {"one", true, 1, 2, 1},
      {"three", true, 3, 4, 3},        {"four: too many", true, 4, 1, 0},
      {"forty: too many", true, 40, 1, 0}, {"three without the indicator", false, 3, 3, 3},
      {"minus one", true, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFive();
    if (HasFatalFailure()) return;
    if (!c.indicator) FGrid->SetOptions(FGrid->Options() - dgIndicator);
    // Red makes locked columns differ from the others for certain; with equal fonts and colours
    // the look of an unlocked column could match by accident.
    FGrid->LockedFont()->SetColor(clRed);
    FGrid->SetLockedCols(c.locked);
    EXPECT_EQ(FGrid->LockedCols(), c.locked);
    EXPECT_EQ(FGrid->FixedCols(), c.fixedCols);
    for (Integer i = 0; i < 5; ++i) EXPECT_EQ(HasLockedLook(i), i < c.lockedLook) << i;
    Reset();
  }
}

TEST_F(LockedColumns, ATooLargeCountStaysStoredAndTakesEffectWithEnoughColumns) {
  OpenFive();
  FGrid->SetLockedCols(2);
  FGrid->SetLockedCols(4);
  EXPECT_EQ(FGrid->FixedCols(), 3);  // changes nothing
  EXPECT_EQ(FGrid->LockedCols(), 4);
  // A sixth column appears, so the stored 4 now leaves two to scroll and takes effect: 1 + 4 = 5.
  FTable->FieldByName("Photo")->SetVisible(true);
  Pump();
  EXPECT_EQ(FGrid->FixedCols(), 5);
}

TEST_F(LockedColumns, ACountSetBeforeTheDataOpensAppliesWhenItDoes) {
  OpenFive();
  FTable->Close();
  FGrid->SetLockedCols(2);
  // Only the indicator is fixed while the dataset is closed; the stored 2 waits for the columns to
  // return.
  EXPECT_EQ(FGrid->FixedCols(), 1);
  FTable->Open();
  Pump();
  EXPECT_EQ(FGrid->FixedCols(), 3);
  EXPECT_TRUE(HasLockedLook(1));
}

TEST_F(LockedColumns, UnlockedColumnsGetTheGridsFontAndColourBack) {
  OpenFive();
  FGrid->LockedFont()->SetColor(clRed);
  FGrid->SetLockedColor(clAqua);
  FGrid->SetLockedCols(3);
  ASSERT_TRUE(HasLockedLook(2));
  FGrid->SetLockedCols(1);
  EXPECT_EQ(FGrid->FixedCols(), 2);
  EXPECT_TRUE(HasLockedLook(0));
  // Columns 1 and 2 are the ones released by going from three locked to one.
  for (Integer i = 1; i < 3; ++i) {
    TColumn* column = FGrid->Columns()->Items(i);
    // It is not enough that the values look alike: a font or colour still assigned would cut the
    // column off from later changes to the grid's own.
    EXPECT_FALSE(column->AssignedValues().Contains(cvFont)) << i;
    EXPECT_FALSE(column->AssignedValues().Contains(cvColor)) << i;
    EXPECT_EQ(column->Color(), FGrid->Color()) << i;
    EXPECT_EQ(column->Font()->Color(), FGrid->Font()->Color()) << i;
  }
  FGrid->SetLockedCols(0);
  EXPECT_EQ(FGrid->FixedCols(), 1);
  EXPECT_FALSE(FGrid->Columns()->Items(0)->AssignedValues().Contains(cvColor));
  // They follow the grid from then on.
  FGrid->Font()->SetColor(clGreen);
  EXPECT_EQ(FGrid->Columns()->Items(0)->Font()->Color(), clGreen);
}

TEST_F(LockedColumns, TheWritersCompareAndReapply) {
  OpenFive();
  FGrid->SetLockedCols(2);
  // The three calls that follow pass values already in force, so none of them may ask for a
  // repaint.
  ClearRepaintRequest(FGrid);
  FGrid->SetLockedCols(2);
  FGrid->SetLockedColor(FGrid->LockedColor());
  FGrid->SetLockedFont(FGrid->LockedFont());
  EXPECT_FALSE(RepaintRequested(FGrid));
  FGrid->SetLockedColor(clYellow);
  EXPECT_TRUE(RepaintRequested(FGrid));
  EXPECT_EQ(FGrid->Columns()->Items(1)->Color(), clYellow);
  TFont bold;
  bold.SetStyle(TFontStyles{fsBold});
  FGrid->SetLockedFont(&bold);
  EXPECT_TRUE(FGrid->Columns()->Items(0)->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(FGrid->LockedFont()->Style().Contains(fsBold));
  // The grid keeps its own copy of the font, since the caller's is a local variable here.
  EXPECT_NE(FGrid->LockedFont(), &bold);
}

TEST_F(LockedColumns, ACountTheBaseGridRefusesIsReportedAndNotKept) {
  OpenFive();
  FGrid->SetLockedCols(2);
  // One indicator and -2 would make -1 fixed columns, which the base grid rejects, whereas -1
  // still gives an acceptable 0. After the error both the old count and the fixed columns are in
  // force.
  EXPECT_THROW(FGrid->SetLockedCols(-2), EInvalidOperation);
  EXPECT_EQ(FGrid->LockedCols(), 2);
  EXPECT_EQ(FGrid->FixedCols(), 3);
  PaintNow(FGrid);
}

TEST_F(LockedColumns, WithoutDataNothingIsFixed) {
  FForm = ShownForm();
  // No table was created, so FSource is null and NewGrid leaves the grid unbound.
  FGrid = NewGrid(FForm);
  const Integer fixed = FGrid->FixedCols();
  FGrid->SetLockedCols(2);
  EXPECT_EQ(FGrid->FixedCols(), fixed);
  EXPECT_EQ(FGrid->LockedCols(), 2);
}

// Optimal width ------------------------------------------------------------------------------

class OptimalWidth : public SizingGrid {
 protected:
  // Columns 11, 64, 64 and 64 wide.
  void Shape(TVelmora* grid) {
    FTable->FieldByName("Active")->SetVisible(false);
    FTable->FieldByName("Notes")->SetVisible(false);
    FTable->FieldByName("Photo")->SetVisible(false);
    Pump();
    for (Integer i = 0; i < 3; ++i) grid->Columns()->Items(i)->SetWidth(64);
    // Name, Count and Price remain, plus the indicator.
    ASSERT_EQ(grid->ColCount(), 4);
  }
  // The scroll bar, 11 + 1 for the indicator and three columns of 64 + 1: 207 pixels besides the
  // bar.
  static Integer Sum() { return GetSystemMetrics(SM_CXVSCROLL) + 12 + 3 * 65; }
};

TEST_F(OptimalWidth, AddsTheColumnsToTheScrollBarUpToTheParentsWidth) {
  struct Case {
    const char* name;
    int formWidth;
    TBorderStyle border;
    bool inPanel;
  };
  const Case cases[] = {
      {"wide form", 640, bsNone, false},
      {"single border", 640, bsSingle, false},
      {"narrow form", 150, bsNone, false},
      {"panel", 640, bsNone, true},
      {"narrow panel", 640, bsNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FForm = ShownForm(c.formWidth, 300);
    FTable = CreateItems(FForm, PlainRecords(3));
    TWinControl* parent = FForm;
    TPanel* panel = nullptr;
    if (c.inPanel) {
      panel = new TPanel(FForm);
      panel->SetParent(FForm);
      panel->SetBorderWidth(4);
      panel->SetBounds(0, 0, String(c.name) == "narrow panel" ? 120 : 600, 280);
      parent = panel;
    }
    auto* grid = new TVelmora(FForm);
    grid->SetParent(parent);
    grid->SetBounds(0, 0, 100, 200);
    grid->SetDataSource(FSource);
    grid->SetBorderStyle(c.border);
    Pump();
    Shape(grid);
    if (HasFatalFailure()) return;
    // A single border adds its width on both sides.
    Integer expected = Sum() + (c.border == bsSingle ? 2 * GetSystemMetrics(SM_CXBORDER) : 0);
    // The limit is the panel's full width, which its border width of 4 does not reduce, but for a
    // form it is the client width.
    expected = std::min(expected, panel ? panel->Width() : FForm->ClientWidth());
    EXPECT_EQ(grid->GetOptimalWidth(), expected);
    // Confirms that the narrow cases really reach the limit; otherwise they would only repeat the
    // wide ones.
    if (String(c.name) == "narrow form" || String(c.name) == "narrow panel") {
      EXPECT_LT(expected, Sum());
    }
    Reset();
  }
}

TEST_F(OptimalWidth, WithoutAParentIsAnError) {
  TVelmora grid(nullptr);
  EXPECT_THROW(grid.GetOptimalWidth(), EInvalidOperation);
}

}  // namespace
}  // namespace veltest
