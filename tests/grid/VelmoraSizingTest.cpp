// Column widths, row heights, title heights, locked columns and the optimal width of the grid,
// over real SQLite tables.

#include <functional>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// A grid that counts the windows made for it.
class TCountingVelmora : public TVelmora {
 public:
  using TVelmora::TVelmora;
  int WindowsMade = 0;

 protected:
  void CreateWnd() override {
    ++WindowsMade;
    TVelmora::CreateWnd();
  }
};

// Another control of the same dataset: what it hears is what the grid's sizing lets through.
class TListeningLink : public TDataLink {
 public:
  int Heard = 0;

 protected:
  void DataSetChanged() override { ++Heard; }
  void DataSetScrolled(Integer) override { ++Heard; }
};

class SizingGrid : public VelmoraTest {
 protected:
  void Open(const std::vector<SampleRecord>& records, int width = 600, int height = 360) {
    form_ = ShownForm(width + 40, height + 40);
    table_ = CreateItems(form_, records);
    grid_ = NewGrid(form_, width, height);
  }
  Integer Width(const String& field) const { return grid_->ColWidths(GridCol(grid_, field)); }
  TColumn* Column(const String& field) const {
    return grid_->Columns()->Items(GridCol(grid_, field) - grid_->IndicatorOffset());
  }
  // What the fitting measures: the text on the grid's canvas in the grid's font.
  Integer TextWidth(const String& text) const {
    grid_->Canvas()->SetFont(grid_->Font());
    return grid_->Canvas()->TextWidth(text);
  }
  Integer Fitted(const String& text) const { return TextWidth(text) + grid_->GridLineWidth() + 5; }
  std::vector<Integer> Widths() const {
    std::vector<Integer> widths;
    for (Integer c = 0; c < grid_->ColCount(); ++c) widths.push_back(grid_->ColWidths(c));
    return widths;
  }

  // Ends the case of a table: the forms go, and the sample table with them.
  void Reset() {
    Application->ResetForTests();
    source_ = nullptr;
    Exec("DROP TABLE IF EXISTS Items");
  }

  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
};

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
    ASSERT_LT(grid_->RowCount(), 35);
    grid_->SetGridAutoSize(true);
    EXPECT_EQ(Width("Name"), c.measured ? Fitted(longName) : Fitted("Item 40"));
    EXPECT_EQ(table_->RecNo(), 1);
    Reset();
  }
}

TEST_F(AutoSize, AColumnWithNothingToMeasureIsTheLineWidthPlusFiveWide) {
  Open({});
  grid_->SetGridAutoSize(true);
  for (const char* field : {"Name", "Count", "Notes", "Photo"}) EXPECT_EQ(Width(field), 6) << field;
}

TEST_F(AutoSize, NullValuesMeasureNothing) {
  Open({{"Only", 7, 2.5, -1, "", ""}, {"Other", 8, 2.5, -1, "", ""}});
  grid_->SetGridAutoSize(true);
  EXPECT_EQ(Width("Active"), 6);
  EXPECT_EQ(Width("Notes"), 6);
  EXPECT_EQ(Width("Name"), Fitted("Other"));
}

TEST_F(AutoSize, WithoutTheIndicatorTheLastColumnIsFittedLikeTheOthers) {
  Open({{"Short", 1, 1, 1, "", ""}, {"Wide enough name", 2, 1, 1, "", "x"}});
  grid_->SetOptions(grid_->Options() - dgIndicator);
  grid_->SetGridAutoSize(true);
  EXPECT_EQ(Width("Name"), Fitted("Wide enough name"));
  EXPECT_EQ(GridCol(grid_, "Photo"), grid_->ColCount() - 1);
  table_->Next();
  EXPECT_EQ(Width("Photo"), Fitted(table_->FieldByName("Photo")->DisplayText()));
}

TEST_F(AutoSize, FullSizeMemoMeasuresTheWholeMemoOnOneLine) {
  const String longMemo = "A memo that is much longer than its short description";
  Open({{"One", 1, 1, 1, longMemo, ""}, {"Two", 2, 1, 1, "Short memo", ""}});
  const String description = table_->FieldByName("Notes")->DisplayText();
  grid_->SetGridAutoSize(true);
  EXPECT_EQ(Width("Notes"), Fitted(description));
  grid_->SetFullSizeMemo(true);
  EXPECT_EQ(Width("Notes"), Fitted(longMemo));
  EXPECT_TRUE(grid_->GridAutoSize());
  grid_->SetFullSizeMemo(false);
  EXPECT_EQ(Width("Notes"), Fitted(description));
}

TEST_F(AutoSize, AHundredThousandCharacterMemoSizesAndPaints) {
  String text;
  while (text.size() < 100000) text += "lorem ipsum dolor sit amet ";
  text.resize(100000);
  Open({{"Long", 1, 1, 1, text, ""}});
  grid_->SetGridAutoSize(true);
  grid_->SetFullSizeMemo(true);
  EXPECT_EQ(Width("Notes"), Fitted(text));
  PaintNow(grid_);
  EXPECT_GT(grid_->GetOptimalWidth(), 0);
  EXPECT_EQ(grid_->UpdateLock(), 0);
}

TEST_F(AutoSize, WithoutAnOpenDatasetOnlyStoresAndInvalidates) {
  for (bool closeTheDataset : {true, false}) {
    SCOPED_TRACE(closeTheDataset ? "closed dataset" : "no data source");
    Open(PlainRecords(3));
    if (closeTheDataset) table_->Close();
    else grid_->SetDataSource(nullptr);
    Pump();
    const std::vector<Integer> before = Widths();
    ClearRepaintRequest(grid_);
    grid_->SetGridAutoSize(true);
    EXPECT_TRUE(grid_->GridAutoSize());
    EXPECT_TRUE(RepaintRequested(grid_));
    EXPECT_EQ(Widths(), before);
    grid_->SetGridAutoWidth(true);
    grid_->SetFullSizeMemo(true);
    EXPECT_TRUE(grid_->GridAutoWidth());
    EXPECT_TRUE(grid_->FullSizeMemo());
    EXPECT_FALSE(grid_->GridAutoSize());
    EXPECT_EQ(Widths(), before);
    Reset();
  }
}

TEST_F(AutoSize, CustomizedColumnsKeepTheirWidths) {
  Open(NamedRecords(5, 2, "A rather long name"));
  grid_->Columns()->SetState(csCustomized);
  Column("Name")->SetWidth(77);
  grid_->SetGridAutoSize(true);
  EXPECT_TRUE(grid_->GridAutoSize());
  EXPECT_EQ(Width("Name"), 77);
  grid_->SetGridAutoWidth(true);
  EXPECT_FALSE(grid_->GridAutoSize());
  EXPECT_EQ(Width("Name"), 77);
  grid_->SetFullSizeMemo(true);
  EXPECT_TRUE(grid_->GridAutoWidth());
}

TEST_F(AutoSize, AtDesignTimeOnlyStores) {
  form_ = ShownForm();
  table_ = CreateItems(form_, NamedRecords(5, 2, "A rather long name"));
  form_->SetDesigning(true);
  auto* grid = new TVelmora(form_);
  grid->SetParent(form_);
  grid->SetBounds(0, 0, 600, 300);
  grid->SetDataSource(source_);
  Pump();
  grid_ = grid;
  const std::vector<Integer> before = Widths();
  grid->SetGridAutoSize(true);
  EXPECT_EQ(Widths(), before);
  grid->SetGridAutoWidth(true);
  EXPECT_EQ(Widths(), before);
  EXPECT_FALSE(grid->GridAutoSize());
  form_->SetDesigning(false);
}

TEST_F(AutoSize, OtherControlsOfTheDatasetHearOfTheWalkOnceAtMost) {
  Open(PlainRecords(40));
  TListeningLink listener;
  listener.SetDataSource(source_);
  listener.Heard = 0;
  grid_->SetGridAutoSize(true);
  EXPECT_LE(listener.Heard, 1);
  EXPECT_FALSE(table_->ControlsDisabled());
  // Inside the menu's own suspension the refresh waits for the outermost resumption.
  listener.Heard = 0;
  grid_->AutoWidthClick(grid_->BuiltInMenu()->Items()->Items(1));
  grid_->AutoSizeClick(grid_->BuiltInMenu()->Items()->Items(0));
  EXPECT_LE(listener.Heard, 2);
  EXPECT_FALSE(table_->ControlsDisabled());
  listener.SetDataSource(nullptr);
}

TEST_F(AutoSize, TurningItOffRebuildsTheDefaultColumnsWhereTheRecordIs) {
  Open(NamedRecords(6, 2, "A rather long name"));
  const std::vector<Integer> defaults = Widths();
  grid_->SetGridAutoSize(true);
  ASSERT_NE(Widths(), defaults);
  grid_->SetOptions(grid_->Options() + dgMultiSelect);
  table_->MoveBy(3);
  grid_->SelectedRows()->SetCurrentRowSelected(true);
  ASSERT_EQ(grid_->SelectedRows()->Count(), 1);
  grid_->SetGridAutoSize(false);
  EXPECT_FALSE(grid_->GridAutoSize());
  EXPECT_EQ(Widths(), defaults);
  EXPECT_EQ(table_->RecNo(), 4);
  EXPECT_EQ(grid_->SelectedRows()->Count(), 0);
  EXPECT_EQ(grid_->DataSource(), source_);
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
    grid_->SetGridAutoSize(false);
    grid_->SetGridAutoWidth(true);
    ASSERT_TRUE(grid_->GridAutoWidth());
    // GridAutoSize is set in its field only, as a stored form would leave it.
    if (c.autoSize) grid_->SetGridAutoSize(true);
    if (c.autoSize) grid_->SetGridAutoWidth(true);
    for (bool value : {true, false}) {
      grid_->SetGridAutoWidth(true);
      grid_->SetFullSizeMemo(value);
      EXPECT_FALSE(grid_->GridAutoWidth());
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
    table_->FieldByName("Photo")->SetVisible(false);
    if (!indicator) grid_->SetOptions(grid_->Options() - dgIndicator);
    Pump();
    for (int i = 0; i < 2; ++i) grid_->SetWidth(grid_->Width() + clientWidth - grid_->ClientWidth());
    Pump();
    ASSERT_EQ(grid_->ClientWidth(), clientWidth);
    ASSERT_EQ(grid_->Columns()->Count(), 5);
  }
};

TEST_F(AutoWidth, SharesTheClientWidthAndTheLastColumnTakesTheRest) {
  struct Case {
    const char* name;
    int clientWidth;
    bool indicator;
    std::vector<Integer> widths;
  };
  const Case cases[] = {
      {"600 with the indicator", 600, true, {11, 119, 119, 119, 119, 108}},
      {"600 without it", 600, false, {119, 119, 119, 119, 120}},
      {"603 with the indicator", 603, true, {11, 119, 119, 119, 119, 111}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFive(c.clientWidth, c.indicator);
    if (HasFatalFailure()) return;
    grid_->SetGridAutoSize(true);
    grid_->SetGridAutoWidth(true);
    EXPECT_TRUE(grid_->GridAutoWidth());
    EXPECT_FALSE(grid_->GridAutoSize());
    EXPECT_EQ(Widths(), c.widths);
    Reset();
  }
}

TEST_F(AutoWidth, ALastColumnLeftWithNothingStaysVisible) {
  OpenFive(300, true);
  if (HasFatalFailure()) return;
  grid_->SetLockedCols(2);
  ASSERT_EQ(grid_->FixedCols(), 3);
  grid_->SetGridAutoWidth(true);
  const Integer share = 300 / 3;
  Integer rest = 300;
  for (Integer c = 0; c < 3; ++c) rest -= grid_->ColWidths(c) + 1;
  rest -= 2 * share;
  ASSERT_LE(rest, 0);
  EXPECT_EQ(grid_->ColWidths(3), share - 1);
  EXPECT_EQ(grid_->ColWidths(5), 6);
}

TEST_F(AutoWidth, ManyScrollableColumnsAreSharedLikeFew) {
  form_ = ShownForm(1240, 300);
  TTable* table = NewTable(form_, "Many");
  for (int i = 1; i <= 256; ++i) table->FieldDefs().Add("F" + std::to_string(i), ftInteger);
  table->CreateTable();
  table->Open();
  source_ = new TDataSource(form_);
  source_->SetDataSet(table);
  grid_ = NewGrid(form_, 1200, 260);
  for (int i = 0; i < 2; ++i) grid_->SetWidth(grid_->Width() + 1200 - grid_->ClientWidth());
  Pump();
  ASSERT_EQ(grid_->ClientWidth(), 1200);
  grid_->SetGridAutoWidth(true);
  ASSERT_EQ(grid_->ColCount(), 257);
  for (Integer c = 1; c < 256; ++c) ASSERT_EQ(grid_->ColWidths(c), 1200 / 256 - 1) << c;
  EXPECT_EQ(grid_->ColWidths(256), 1200 - 12 - 255 * (1200 / 256));
}

TEST_F(AutoWidth, TurningItOffMeasuresOnceAndRestoresTheDefaults) {
  OpenFive(600, true);
  if (HasFatalFailure()) return;
  const std::vector<Integer> defaults = Widths();
  grid_->SetGridAutoWidth(true);
  table_->MoveBy(2);
  grid_->SetGridAutoWidth(false);
  EXPECT_FALSE(grid_->GridAutoWidth());
  EXPECT_FALSE(grid_->GridAutoSize());
  EXPECT_EQ(Widths(), defaults);
  EXPECT_EQ(table_->RecNo(), 1);
  EXPECT_FALSE(table_->ControlsDisabled());
}

// Title row ----------------------------------------------------------------------------------

class TitleRow : public SizingGrid {
 protected:
  // The height DrawTextA gives one line of the title font.
  Integer LineHeight() const {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    bitmap.Canvas()->SetFont(Column("Name")->Title()->Font());
    RECT r{0, 0, 400, 100};
    return DrawTextA(bitmap.Canvas()->Handle(), "Wg", 2, &r, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
  }
  // A caption of `lines` words, each of which fills a line of a column fitted to one word.
  void WrapName(int lines) {
    String caption;
    for (int i = 0; i < lines; ++i) caption += (i ? " " : "") + String("Wwwwww");
    grid_->Canvas()->SetFont(Column("Name")->Title()->Font());
    Column("Name")->SetWidth(grid_->Canvas()->TextWidth("Wwwwww") + 4);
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
    if (c.fontHeight != 0) grid_->TitleFont()->SetHeight(c.fontHeight);
    if (!c.rowLines) grid_->SetOptions(grid_->Options() - dgRowLines);
    WrapName(c.lines);
    grid_->SetMultiLineTitles(true);
    ASSERT_GT(LineHeight(), 0);
    const Integer expected = std::max<Integer>(17, c.lines * LineHeight() + (c.rowLines ? 3 : 2));
    EXPECT_EQ(grid_->RowHeights(0), expected);
    // A re-layout measures the titles again.
    grid_->SetOptions(grid_->Options() - dgIndicator);
    EXPECT_EQ(grid_->RowHeights(0), expected);
    Reset();
  }
}

TEST_F(TitleRow, SwitchedOffIsSeventeenHighAndWithoutTitlesSoIsEveryRow) {
  Open(PlainRecords(3));
  WrapName(3);
  grid_->SetMultiLineTitles(true);
  ASSERT_GT(grid_->RowHeights(0), 17);
  grid_->SetMultiLineTitles(false);
  EXPECT_EQ(grid_->RowHeights(0), 17);

  grid_->SetDefaultRowHeight(25);
  grid_->SetOptions(grid_->Options() - dgTitles);
  ASSERT_EQ(grid_->RowHeights(0), 25);
  grid_->SetMultiLineTitles(false);
  EXPECT_EQ(grid_->DefaultRowHeight(), 17);
  for (Integer row = 0; row < grid_->RowCount(); ++row) EXPECT_EQ(grid_->RowHeights(row), 17) << row;
  // With titles hidden the multi-line measure leaves row 0 alone.
  grid_->SetMultiLineTitles(true);
  EXPECT_EQ(grid_->RowHeights(0), 17);
}

TEST_F(TitleRow, FollowsTheTitleFontWhenTheRowHeightIsSet) {
  Open(PlainRecords(3));
  grid_->TitleFont()->SetHeight(-20);
  grid_->SetDefaultRowHeight(30);
  grid_->Canvas()->SetFont(grid_->TitleFont());
  const Integer titleHeight = grid_->Canvas()->TextHeight("Wg") + 4;
  EXPECT_EQ(grid_->RowHeights(0), titleHeight);
  EXPECT_EQ(grid_->RowHeights(1), 30);
}

// Row heights --------------------------------------------------------------------------------

class RowHeights : public SizingGrid {};

TEST_F(RowHeights, ZeroKeepsTheCurrentDefaultThroughLaterLayouts) {
  Open(PlainRecords(5));
  grid_->TCustomGrid::SetDefaultRowHeight(18);
  grid_->SetDefaultRowHeight(0);
  EXPECT_EQ(grid_->DefaultRowHeight(), 18);
  grid_->SetOptions(grid_->Options() - dgIndicator);  // lays the grid out again
  for (Integer row = 1; row < grid_->RowCount(); ++row) EXPECT_EQ(grid_->RowHeights(row), 18) << row;
}

TEST_F(RowHeights, TheRememberedHeightWinsOverTheBaseLayout) {
  Open(PlainRecords(5));
  grid_->SetDefaultRowHeight(31);
  grid_->TitleFont()->SetHeight(-15);
  grid_->SetOptions(grid_->Options() - dgIndicator);
  EXPECT_EQ(grid_->DefaultRowHeight(), 31);
  grid_->Canvas()->SetFont(grid_->TitleFont());
  EXPECT_EQ(grid_->RowHeights(0), grid_->Canvas()->TextHeight("Wg") + 4);
}

class RowDrag : public SizingGrid {
 protected:
  void OpenCounting() {
    form_ = ShownForm(640, 400);
    table_ = CreateItems(form_, PlainRecords(12));
    grid_ = counting_ = new TCountingVelmora(form_);
    grid_->SetParent(form_);
    grid_->SetBounds(0, 0, 600, 360);
    grid_->SetDataSource(source_);
    Pump();
  }
  // Drags the lower border of a row, in the indicator column, to `height` below the row's top.
  void DragRow(Integer row, Integer height) {
    TRect r = grid_->CellRect(0, row);
    hl::Drag(grid_->Handle(), 5, r.bottom, 5, r.top + height);
    Pump();
  }
  TCountingVelmora* counting_ = nullptr;
};

TEST_F(RowDrag, ADraggedRowGivesEveryRowItsHeight) {
  OpenCounting();
  grid_->SetRowSizingAllowed(true);
  const int made = counting_->WindowsMade;
  DragRow(3, 30);
  EXPECT_EQ(grid_->DefaultRowHeight(), 30);
  for (Integer row = 1; row < grid_->RowCount(); ++row) EXPECT_EQ(grid_->RowHeights(row), 30) << row;
  grid_->Canvas()->SetFont(grid_->TitleFont());
  EXPECT_EQ(grid_->RowHeights(0), grid_->Canvas()->TextHeight("Wg") + 4);
  EXPECT_EQ(counting_->WindowsMade, made + 1);
  // The rows that fit follow the new height.
  PaintNow(grid_);
  EXPECT_LE(grid_->RowCount() - 1, (grid_->ClientHeight() - grid_->RowHeights(0)) / 31 + 1);
  SavePng(form_, "velmora-row-drag.png");
}

TEST_F(RowDrag, TheTitleRowAloneChangesOnlyItself) {
  OpenCounting();
  grid_->SetRowSizingAllowed(true);
  const Integer rows = grid_->DefaultRowHeight();
  const int made = counting_->WindowsMade;
  DragRow(0, 40);
  EXPECT_EQ(grid_->RowHeights(0), 40);
  EXPECT_EQ(grid_->DefaultRowHeight(), rows);
  EXPECT_EQ(counting_->WindowsMade, made);
}

TEST_F(RowDrag, WithoutRowSizingADragSizesNothing) {
  OpenCounting();
  const Integer rows = grid_->DefaultRowHeight();
  DragRow(3, 30);
  EXPECT_EQ(grid_->DefaultRowHeight(), rows);
  EXPECT_EQ(grid_->RowHeights(3), rows);
}

// Font changes -------------------------------------------------------------------------------

class FontChange : public SizingGrid {
 protected:
  // A font height at which "Wg" is `textHeight` pixels high, or 0 when none is.
  Integer FontHeightFor(Integer textHeight) const {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TFont font;
    font.Assign(grid_->Font());
    for (Integer h = 6; h < 60; ++h) {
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
    grid_->SetDefaultRowHeight(25);
    grid_->Font()->SetHeight(fontHeight);
    Pump();
    EXPECT_EQ(grid_->DefaultRowHeight(), c.raises ? c.textHeight : 25);
    for (Integer row = 1; row < grid_->RowCount(); ++row) EXPECT_EQ(grid_->RowHeights(row), grid_->DefaultRowHeight());
    Reset();
  }
  EXPECT_GT(tried[0], 0);
  EXPECT_GT(tried[1], 0);
}

// Locked columns -----------------------------------------------------------------------------

class LockedColumns : public SizingGrid {
 protected:
  void OpenFive() {
    Open(PlainRecords(6));
    table_->FieldByName("Photo")->SetVisible(false);
    Pump();
    ASSERT_EQ(grid_->Columns()->Count(), 5);
  }
  bool HasLockedLook(Integer index) const {
    TColumn* column = grid_->Columns()->Items(index);
    return column->Color() == grid_->LockedColor() && column->Font()->Color() == grid_->LockedFont()->Color() &&
           column->Font()->Height() == grid_->LockedFont()->Height();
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
    if (!c.indicator) grid_->SetOptions(grid_->Options() - dgIndicator);
    grid_->LockedFont()->SetColor(clRed);
    grid_->SetLockedCols(c.locked);
    EXPECT_EQ(grid_->LockedCols(), c.locked);
    EXPECT_EQ(grid_->FixedCols(), c.fixedCols);
    for (Integer i = 0; i < 5; ++i) EXPECT_EQ(HasLockedLook(i), i < c.lockedLook) << i;
    Reset();
  }
}

TEST_F(LockedColumns, ATooLargeCountStaysStoredAndTakesEffectWithEnoughColumns) {
  OpenFive();
  grid_->SetLockedCols(2);
  grid_->SetLockedCols(4);
  EXPECT_EQ(grid_->FixedCols(), 3);  // changes nothing
  EXPECT_EQ(grid_->LockedCols(), 4);
  table_->FieldByName("Photo")->SetVisible(true);
  Pump();
  EXPECT_EQ(grid_->FixedCols(), 5);
}

TEST_F(LockedColumns, ACountSetBeforeTheDataOpensAppliesWhenItDoes) {
  OpenFive();
  table_->Close();
  grid_->SetLockedCols(2);
  EXPECT_EQ(grid_->FixedCols(), 1);
  table_->Open();
  Pump();
  EXPECT_EQ(grid_->FixedCols(), 3);
  EXPECT_TRUE(HasLockedLook(1));
}

TEST_F(LockedColumns, UnlockedColumnsGetTheGridsFontAndColourBack) {
  OpenFive();
  grid_->LockedFont()->SetColor(clRed);
  grid_->SetLockedColor(clAqua);
  grid_->SetLockedCols(3);
  ASSERT_TRUE(HasLockedLook(2));
  grid_->SetLockedCols(1);
  EXPECT_EQ(grid_->FixedCols(), 2);
  EXPECT_TRUE(HasLockedLook(0));
  for (Integer i = 1; i < 3; ++i) {
    TColumn* column = grid_->Columns()->Items(i);
    EXPECT_FALSE(column->AssignedValues().Contains(cvFont)) << i;
    EXPECT_FALSE(column->AssignedValues().Contains(cvColor)) << i;
    EXPECT_EQ(column->Color(), grid_->Color()) << i;
    EXPECT_EQ(column->Font()->Color(), grid_->Font()->Color()) << i;
  }
  grid_->SetLockedCols(0);
  EXPECT_EQ(grid_->FixedCols(), 1);
  EXPECT_FALSE(grid_->Columns()->Items(0)->AssignedValues().Contains(cvColor));
  // They follow the grid from then on.
  grid_->Font()->SetColor(clGreen);
  EXPECT_EQ(grid_->Columns()->Items(0)->Font()->Color(), clGreen);
}

TEST_F(LockedColumns, TheWritersCompareAndReapply) {
  OpenFive();
  grid_->SetLockedCols(2);
  ClearRepaintRequest(grid_);
  grid_->SetLockedCols(2);
  grid_->SetLockedColor(grid_->LockedColor());
  grid_->SetLockedFont(grid_->LockedFont());
  EXPECT_FALSE(RepaintRequested(grid_));
  grid_->SetLockedColor(clYellow);
  EXPECT_TRUE(RepaintRequested(grid_));
  EXPECT_EQ(grid_->Columns()->Items(1)->Color(), clYellow);
  TFont bold;
  bold.SetStyle(TFontStyles{fsBold});
  grid_->SetLockedFont(&bold);
  EXPECT_TRUE(grid_->Columns()->Items(0)->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(grid_->LockedFont()->Style().Contains(fsBold));
  EXPECT_NE(grid_->LockedFont(), &bold);
}

TEST_F(LockedColumns, ACountTheBaseGridRefusesIsReportedAndNotKept) {
  OpenFive();
  grid_->SetLockedCols(2);
  EXPECT_THROW(grid_->SetLockedCols(-2), EInvalidOperation);
  EXPECT_EQ(grid_->LockedCols(), 2);
  EXPECT_EQ(grid_->FixedCols(), 3);
  PaintNow(grid_);
}

TEST_F(LockedColumns, WithoutDataNothingIsFixed) {
  form_ = ShownForm();
  grid_ = NewGrid(form_);
  const Integer fixed = grid_->FixedCols();
  grid_->SetLockedCols(2);
  EXPECT_EQ(grid_->FixedCols(), fixed);
  EXPECT_EQ(grid_->LockedCols(), 2);
}

// Optimal width ------------------------------------------------------------------------------

class OptimalWidth : public SizingGrid {
 protected:
  // Columns 11, 64, 64 and 64 wide.
  void Shape(TVelmora* grid) {
    table_->FieldByName("Active")->SetVisible(false);
    table_->FieldByName("Notes")->SetVisible(false);
    table_->FieldByName("Photo")->SetVisible(false);
    Pump();
    for (Integer i = 0; i < 3; ++i) grid->Columns()->Items(i)->SetWidth(64);
    ASSERT_EQ(grid->ColCount(), 4);
  }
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
    form_ = ShownForm(c.formWidth, 300);
    table_ = CreateItems(form_, PlainRecords(3));
    TWinControl* parent = form_;
    TPanel* panel = nullptr;
    if (c.inPanel) {
      panel = new TPanel(form_);
      panel->SetParent(form_);
      panel->SetBorderWidth(4);
      panel->SetBounds(0, 0, String(c.name) == "narrow panel" ? 120 : 600, 280);
      parent = panel;
    }
    auto* grid = new TVelmora(form_);
    grid->SetParent(parent);
    grid->SetBounds(0, 0, 100, 200);
    grid->SetDataSource(source_);
    grid->SetBorderStyle(c.border);
    Pump();
    Shape(grid);
    if (HasFatalFailure()) return;
    Integer expected = Sum() + (c.border == bsSingle ? 2 * GetSystemMetrics(SM_CXBORDER) : 0);
    expected = std::min(expected, panel ? panel->Width() : form_->ClientWidth());
    EXPECT_EQ(grid->GetOptimalWidth(), expected);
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
