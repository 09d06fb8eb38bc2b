// Grid mode: one column per grid column, as wide as on screen, placed in pixels from 1 with 3
// between, aligned as the column, titled by the field's DisplayLabel and centred; the
// symbol-font rule; the columns left out; the turn to landscape in pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/report/ReportBuilderFixture.h"

namespace {

using reporttest::ReportBuilderTest;

// Reads back the report that PreviewGrid builds from a grid over the "Catch" table, once its
// preview has closed: the detail and column header bands, and in places the prepared page.
// GridOverCatch has to run before the other helpers, since it sets FFish and FGrid, which they and
// the tests dereference. Tests then change widths, fonts or alignments on the grid, and only after
// that request the report, so that it is built from the changed columns. Two parameterised
// fixtures reuse these helpers, one for column fonts and one for widths around the page edges.
class GridReportTest : public ReportBuilderTest {
 protected:
  TVelmora* GridOverCatch(Integer records) {
    FFish = CreateCatch(records);
    FGrid = NewGrid(ShownForm());
    return FGrid;
  }
  // A missing column is recorded as a failure but does not stop the test, and callers use the
  // result at once, so the name must be that of an existing column.
  TColumn* ColumnOf(const String& fieldName) {
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i)
      if (FGrid->Columns()->Items(i)->FieldName() == fieldName) return FGrid->Columns()->Items(i);
    ADD_FAILURE() << "no column for " << fieldName;
    return nullptr;
  }
  // Every column but the named ones of width 0.
  void OnlyColumns(const std::vector<std::pair<String, Integer>>& widths) {
    // All widths go to 0 first, so a column the case does not name cannot take room. The report
    // keeps the grid's column order, not the order of the list.
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) FGrid->Columns()->Items(i)->SetWidth(0);
    for (const auto& [name, width] : widths) ColumnOf(name)->SetWidth(width);
  }

  TTable* FFish = nullptr;    // the "Catch" table, owned by FTables
  TVelmora* FGrid = nullptr;  // over FFish, on a shown form
};

// The second column starts at 1 + 64 + 3 = 68. Weight, at width 0, adds neither its width nor a
// gap.
TEST_F(GridReportTest, ColumnsOf64And100PixelsStartAt1And68) {
  GridOverCatch(3);
  ColumnOf("Species")->SetWidth(64);
  ColumnOf("Weight")->SetWidth(0);  // takes no room
  ColumnOf("Length")->SetWidth(100);
  TQuickRep* report = PreviewGrid(FGrid);

  ASSERT_EQ(DataFields(report), (std::vector<String>{"Species", "Length", "Released", "Caught"}));
  const auto data = Printables(Band(report, rbDetail));
  const auto titles = Printables(Band(report, rbColumnHeader));
  ASSERT_EQ(titles.size(), 4u);
  const std::vector<Integer> lefts{1, 68}, widths{64, 100};
  // Only the first two columns are compared, because the test sets no width for Released and
  // Caught.
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("column " + std::to_string(i));
    for (TQRPrintable* p : {data[i], titles[i]}) {
      EXPECT_EQ(p->Left(), lefts[i]);
      EXPECT_EQ(p->Top(), 1);
      EXPECT_EQ(p->Width(), widths[i]);
    }
  }
  EXPECT_EQ(data[2]->Left(), 68 + 100 + 3);
  // The same positions are checked on the prepared page, where they are offset by the left edge of
  // the printable area.
  const TQRPreparedPage& page = report->PreparedPage(0);
  const TRect area = report->PrintableRect();
  EXPECT_EQ(Item(page, "Trout 1").Rect.left, area.left + 1);
  EXPECT_EQ(Item(page, "Length").Rect.left, area.left + 68);
}

TEST_F(GridReportTest, DataAlignsAsTheColumnAndTitlesAreCentredDisplayLabels) {
  GridOverCatch(2);
  // This caption differs from the DisplayLabel set next, so the expected title "Kind of fish"
  // shows which of the two the report takes.
  ColumnOf("Species")->Title()->SetCaption("Fish");
  FFish->FieldByName("Species")->SetDisplayLabel("Kind of fish");
  // Both alignments differ from what FieldAlignment gives by type, right for a float and centre
  // for a date, so a report that went by the field's type would fail here.
  ColumnOf("Length")->SetAlignment(taCenter);
  ColumnOf("Caught")->SetAlignment(taLeftJustify);
  TQuickRep* report = PreviewGrid(FGrid);

  // Memos and pictures are left out.
  ASSERT_EQ(DataFields(report), (std::vector<String>{"Species", "Weight", "Length", "Released", "Caught"}));
  EXPECT_EQ(Titles(report), (std::vector<String>{"Kind of fish", "Weight", "Length", "Released", "Caught"}));
  const auto data = Printables(Band(report, rbDetail));
  const auto titles = Printables(Band(report, rbColumnHeader));
  for (size_t i = 0; i < data.size(); ++i) {
    const String name = DataFields(report)[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(data[i]->Alignment(), ColumnOf(name)->Alignment());
    EXPECT_EQ(titles[i]->Alignment(), taCenter);
    EXPECT_FALSE(titles[i]->AutoStretch());
    EXPECT_TRUE(data[i]->AutoStretch());
    EXPECT_FALSE(data[i]->AutoSize());
    EXPECT_EQ(static_cast<TQRDBText*>(data[i])->DataSet(), FFish);
  }
  // Fixed values back up the loop, which compares with the grid's columns and would also pass if
  // the two alignments set above had not taken hold.
  EXPECT_EQ(data[2]->Alignment(), taCenter);
  EXPECT_EQ(data[4]->Alignment(), taLeftJustify);
  EXPECT_EQ(report->DataSet(), FFish);
}

TEST_F(GridReportTest, ColumnsBoundToNoFieldAreLeftOutAndNoColumnsLeavesTitleAndNumbers) {
  GridOverCatch(3);
  FGrid->Columns()->SetState(csCustomized);
  FGrid->Columns()->Add()->SetFieldName("NoSuchField");
  TQuickRep* withMissing = PreviewGrid(FGrid, "Missing");
  EXPECT_EQ(DataFields(withMissing), (std::vector<String>{"Species", "Weight", "Length", "Released", "Caught"}));

  // Hidden fields get no default columns.
  FGrid->Columns()->SetState(csDefault);
  // The default columns follow the fields' visibility, so hiding all the fields empties the grid,
  // which the assertion below confirms before the report is requested.
  for (Integer i = 0; i < FFish->FieldCount(); ++i) FFish->Fields()[i]->SetVisible(false);
  ASSERT_EQ(FGrid->Columns()->Count(), 0);
  TQuickRep* none = PreviewGrid(FGrid, "No Columns");
  EXPECT_EQ(Band(none, rbDetail)->PrintableCount(), 0);
  EXPECT_EQ(Band(none, rbColumnHeader)->PrintableCount(), 0);
  ASSERT_EQ(none->PageCount(), 1);
  EXPECT_EQ(none->PreparedPage(0).Texts(), (std::vector<String>{"No Columns", "Page: 1"}));
  // The detail band still runs once for each of the 3 records, though it has nothing to print.
  EXPECT_EQ(none->PreparedPage(0).DetailCount, 3);
}

// The column font reaches the report only when it is exactly one of the two symbol fonts.
struct FontCase {
  // Also the suffix of the generated test name, so it must be unique and made of letters and
  // digits.
  const char* Name;
  String ColumnFont;
  String PrintedFont;
  TFontCharset PrintedCharset;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.Name; }

class GridFontTest : public GridReportTest, public ::testing::WithParamInterface<FontCase> {};

// The match is case-sensitive: "wingdings" and "SYMBOL" fall back to Tahoma just as Courier New
// does.
const FontCase kFontCases[] = {
    {"Wingdings", "Wingdings", "Wingdings", 2},
    {"Symbol", "Symbol", "Symbol", 2},
    {"WingdingsInOtherCase", "wingdings", "Tahoma", 0},
    {"SymbolInOtherCase", "SYMBOL", "Tahoma", 0},
    {"AnyOtherFont", "Courier New", "Tahoma", 0},
};

TEST_P(GridFontTest, SymbolFontsPrintInTheSymbolCharsetAtTheReportsSize) {
  const FontCase& c = GetParam();
  GridOverCatch(2);
  TFont* font = ColumnOf("Species")->Font();
  font->SetName(c.ColumnFont);
  // Size, colour and style are set to values the report must not pick up; the checks below expect
  // size 8, the report's own colour and no style.
  font->SetSize(12);
  font->SetColor(clRed);
  font->SetStyle(TFontStyles{fsItalic});
  TQuickRep* report = PreviewGrid(FGrid);

  TFont* printed = Printables(Band(report, rbDetail))[0]->Font();
  EXPECT_EQ(printed->Name(), c.PrintedFont);
  EXPECT_EQ(printed->Charset(), c.PrintedCharset);
  // Colour, size and style never reach the report.
  EXPECT_EQ(printed->Size(), 8);
  EXPECT_EQ(printed->Color(), report->Font()->Color());
  EXPECT_TRUE(printed->Style().Empty());
  // The font must also survive into the prepared page, not just sit on the printable.
  const TQRPageItem item = Item(report->PreparedPage(0), "Trout 1");
  EXPECT_EQ(item.FontName, c.PrintedFont);
  EXPECT_EQ(item.Charset, c.PrintedCharset);
  // The other columns keep the report's font.
  EXPECT_EQ(Printables(Band(report, rbDetail))[1]->Font()->Name(), "Tahoma");
}

INSTANTIATE_TEST_SUITE_P(ColumnFonts, GridFontTest, ::testing::ValuesIn(kFontCases),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return info.param.Name; });

// The turn to landscape in pixels: the portrait band is 718 pixels wide, the landscape 1047.
struct GridTurnCase {
  const char* Name;
  std::vector<std::pair<String, Integer>> Widths;
  TPrinterOrientation Orientation;
  // Expected in the detail and the column header band alike; a column that found no room is
  // absent.
  std::vector<Integer> Lefts;
};

void PrintTo(const GridTurnCase& c, std::ostream* os) { *os << c.Name; }

class GridTurnTest : public GridReportTest, public ::testing::WithParamInterface<GridTurnCase> {};

// A column fits when its left plus its width is at most the band width. 1 + 717 = 718 just fits
// portrait, and 718 wide ends at 719 and turns the page. With two columns of 500 the third starts
// at 504 + 500 + 3 = 1007, so 40 ends exactly at 1047 and 41 is dropped. In the last case 1 + 1100
// is too wide even for landscape, and placing stops there: Weight, which would fit, is not tried.
const GridTurnCase kGridTurnCases[] = {
    {"EndingExactlyAtThePortraitEdgeStaysPortrait", {{"Species", 717}}, poPortrait, {1}},
    {"OnePixelMoreTurnsToLandscape", {{"Species", 718}}, poLandscape, {1}},
    {"TurnsAndPlacesWhatFitsTheLandscapeWidth", {{"Species", 500}, {"Weight", 500}, {"Length", 40}}, poLandscape,
     {1, 504, 1007}},
    {"OnePixelPastTheLandscapeEdgeStops", {{"Species", 500}, {"Weight", 500}, {"Length", 41}}, poLandscape,
     {1, 504}},
    {"AColumnWiderThanLandscapeLeavesNoColumns", {{"Species", 1100}, {"Weight", 20}}, poLandscape, {}},
};

TEST_P(GridTurnTest, TurnsOnceAndStopsWhereNothingFits) {
  const GridTurnCase& c = GetParam();
  GridOverCatch(2);
  OnlyColumns(c.Widths);
  TQuickRep* report = PreviewGrid(FGrid, "Wide Grid");
  EXPECT_EQ(report->Page()->Orientation(), c.Orientation);
  std::vector<Integer> lefts, titleLefts;
  for (TQRPrintable* p : Printables(Band(report, rbDetail))) lefts.push_back(p->Left());
  for (TQRPrintable* p : Printables(Band(report, rbColumnHeader))) titleLefts.push_back(p->Left());
  EXPECT_EQ(lefts, c.Lefts);
  EXPECT_EQ(titleLefts, c.Lefts);
  const Integer width = c.Orientation == poPortrait ? 718 : 1047;
  // The page header band, the title and the page number must span the new width after a turn, or
  // they would stay laid out for portrait.
  EXPECT_EQ(Band(report, rbPageHeader)->Width(), width);
  EXPECT_EQ(Band(report, rbPageHeader)->Printables(0)->Width(), width);
  EXPECT_EQ(Band(report, rbPageFooter)->Printables(0)->Width(), width);
}

INSTANTIATE_TEST_SUITE_P(Widths, GridTurnTest, ::testing::ValuesIn(kGridTurnCases),
                         [](const ::testing::TestParamInfo<GridTurnCase>& info) { return info.param.Name; });

}  // namespace
