// Dataset mode: one column per printable, visible field, DisplayWidth report units wide, placed
// from 1 with 3 between, aligned by data type; the report's settings, bands and printables; the
// turn to landscape and the stop; the empty dataset and the dataset with nothing to print.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/report/ReportBuilderFixture.h"

namespace {

using reporttest::ReportBuilderTest;

// Report units are millimetres at 96 pixels per inch.
Integer UnitsToPixels(double mm) { return static_cast<Integer>(std::lround(mm * 96.0 / 25.4)); }

// Columns, settings and paging over the catch table. Its tests set display widths, labels and
// visibility before PreviewDataSet, because the layout is made from the fields as they stand at
// that call.
class DataSetReportTest : public ReportBuilderTest {};

TEST_F(DataSetReportTest, FieldsOf10And20And5UnitsStartAt1And14And37) {
  TTable* fish = CreateCatch(3);
  fish->FieldByName("Species")->SetDisplayWidth(10);
  fish->FieldByName("Weight")->SetDisplayWidth(20);
  fish->FieldByName("Length")->SetVisible(false);  // hidden between them: takes no room
  fish->FieldByName("Released")->SetDisplayWidth(5);
  // A display width of 0 leaves a field out just as hiding it does, so three columns remain of the
  // five.
  fish->FieldByName("Caught")->SetDisplayWidth(0);
  TQuickRep* report = PreviewDataSet(fish);

  ASSERT_EQ(DataFields(report), (std::vector<String>{"Species", "Weight", "Released"}));
  // Each left is the previous left plus the previous width plus 3: 1, then 1 + 10 + 3 = 14, then
  // 14 + 20 + 3 = 37. The hidden Length between Weight and Released adds neither width nor gap.
  const std::vector<double> lefts{1, 14, 37}, widths{10, 20, 5};
  const auto data = Printables(Band(report, rbDetail));
  const auto titles = Printables(Band(report, rbColumnHeader));
  ASSERT_EQ(titles.size(), 3u);
  const TQRPreparedPage& page = report->PreparedPage(0);
  const TRect area = report->PrintableRect();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("column " + std::to_string(i));
    // The value in the detail band and its title in the column header must share one place, or the
    // titles would not stand over their data.
    for (TQRPrintable* p : {data[i], titles[i]}) {
      EXPECT_DOUBLE_EQ(p->Size()->Left(), lefts[i]);
      EXPECT_DOUBLE_EQ(p->Size()->Width(), widths[i]);
      EXPECT_DOUBLE_EQ(p->Size()->Top(), 0);
      // Pixels are rounded from the millimetre position, not summed from rounded widths: 14 gives
      // 52.9, so 53, and 37 gives 139.8, so 140.
      EXPECT_EQ(p->Left(), UnitsToPixels(lefts[i]));
      EXPECT_EQ(p->Width(), UnitsToPixels(widths[i]));
    }
    // On the prepared page: the title and the first record's value start at the same place.
    const TQRPageItem title = Item(page, titles[i]->Caption());
    // Items on a prepared page are measured from the paper's edge, printables from their band,
    // hence the printable area's left is added.
    EXPECT_EQ(title.Rect.left, area.left + UnitsToPixels(lefts[i]));
    EXPECT_EQ(title.Rect.Width(), UnitsToPixels(widths[i]));
  }
  EXPECT_EQ(Item(page, "Trout 1").Rect.left, area.left + UnitsToPixels(1));
  EXPECT_EQ(Item(page, "100").Rect.left, area.left + UnitsToPixels(14));
}

TEST_F(DataSetReportTest, DataTextsAndTitlesAlignByTypeAndTitlesAreDisplayLabels) {
  TTable* fish = CreateCatch(2);
  fish->FieldByName("Weight")->SetDisplayLabel("Weight (g)");
  fish->FieldByName("Species")->SetAlignment(taRightJustify);  // the field's own: no part
  TQuickRep* report = PreviewDataSet(fish);

  // Memos and pictures are left out; every other field is printed, in field order.
  ASSERT_EQ(DataFields(report), (std::vector<String>{"Species", "Weight", "Length", "Released", "Caught"}));
  EXPECT_EQ(Titles(report), (std::vector<String>{"Species", "Weight (g)", "Length", "Released", "Caught"}));
  // Species is left-aligned, the two measures Weight and Length right-aligned, Released and Caught
  // centred. Species stays left although its field was set to right-justify above.
  const std::vector<TAlignment> expected{taLeftJustify, taRightJustify, taRightJustify, taCenter, taCenter};
  const auto data = Printables(Band(report, rbDetail));
  const auto titles = Printables(Band(report, rbColumnHeader));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(DataFields(report)[i]);
    EXPECT_EQ(data[i]->Alignment(), expected[i]);
    EXPECT_EQ(titles[i]->Alignment(), expected[i]);
  }
  // Searches every text of every page, so neither a title nor a value of a memo column can slip
  // through.
  for (const TQRPreparedPage& page : report->PreparedPages())
    for (const String& text : page.Texts())
      EXPECT_EQ(text.find("Memo"), String::npos) << text;
}

TEST_F(DataSetReportTest, ReportBandsAndPrintablesCarryTheirSettings) {
  TTable* fish = CreateCatch(2);
  TQuickRep* report = PreviewDataSet(fish, "Settings");

  EXPECT_EQ(report->Owner(), Application);
  EXPECT_EQ(report->ReportTitle(), "Settings");
  EXPECT_EQ(report->DataSet(), fish);
  EXPECT_EQ(report->Units(), MM);
  EXPECT_EQ(report->Font()->Name(), "Tahoma");
  EXPECT_EQ(report->Font()->Charset(), 0);
  EXPECT_EQ(report->Font()->Size(), 8);
  // With these two options the first page keeps its page header and the last page its footer, so a
  // report of one page shows both.
  EXPECT_EQ(report->Options(), (TQROptions{FirstPageHeader, LastPageFooter}));
  EXPECT_EQ(report->Page()->Orientation(), poPortrait);

  // The bands in the order they were made, with their kinds.
  std::vector<TQRBandType> kinds;
  // Walks the report's controls in their own order and skips whatever is not a band. The order
  // matters, as the list is compared as a whole below.
  for (Integer i = 0; i < report->ControlCount(); ++i)
    if (auto* band = dynamic_cast<TQRBand*>(report->Controls(i))) {
      EXPECT_EQ(band->Owner(), report);
      kinds.push_back(band->BandType());
    }
  // The detail band is made first although it prints below both headers: a band's kind, not its
  // turn of creation, decides where it lands on the page.
  EXPECT_EQ(kinds, (std::vector<TQRBandType>{rbDetail, rbColumnHeader, rbPageHeader, rbPageFooter}));

  TQRBand* detail = Band(report, rbDetail);
  TQRBand* columnHeader = Band(report, rbColumnHeader);
  TQRBand* pageHeader = Band(report, rbPageHeader);
  TQRBand* pageFooter = Band(report, rbPageFooter);
  EXPECT_DOUBLE_EQ(detail->Size()->Height(), 4);
  EXPECT_DOUBLE_EQ(columnHeader->Size()->Height(), 5);
  EXPECT_DOUBLE_EQ(pageHeader->Size()->Height(), 8);
  // The footer's height is checked in pixels, the three other bands' heights in report units
  // through Size().
  EXPECT_EQ(pageFooter->Height(), 40);
  EXPECT_FALSE(detail->Frame()->AnyLine());
  EXPECT_TRUE(columnHeader->Frame()->DrawBottom && !columnHeader->Frame()->DrawTop);
  EXPECT_TRUE(pageHeader->Frame()->DrawBottom && pageHeader->Frame()->DrawTop);
  EXPECT_FALSE(pageFooter->Frame()->AnyLine());
  EXPECT_EQ(columnHeader->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(columnHeader->Font()->Color(), clMaroon);
  EXPECT_EQ(columnHeader->Font()->Name(), "Tahoma");

  for (TQRPrintable* p : Printables(detail)) {
    auto* data = dynamic_cast<TQRDBText*>(p);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Owner(), report);
    EXPECT_EQ(data->DataSet(), fish);
    // A fixed width keeps the column in its place; word wrap and stretching let a long value grow
    // downwards instead of into its neighbour.
    EXPECT_FALSE(data->AutoSize());
    EXPECT_TRUE(data->AutoStretch());
    EXPECT_TRUE(data->WordWrap());
    EXPECT_EQ(data->Font()->Name(), "Tahoma");
    EXPECT_EQ(data->Font()->Size(), 8);
    EXPECT_TRUE(data->Font()->Style().Empty());
  }
  for (TQRPrintable* title : Printables(columnHeader)) {
    EXPECT_NE(dynamic_cast<TQRLabel*>(title), nullptr);
    EXPECT_TRUE(title->AutoStretch());
    EXPECT_EQ(title->Font()->Color(), clMaroon);
    EXPECT_EQ(title->Font()->Style(), TFontStyles{fsBold});
  }

  ASSERT_EQ(pageHeader->PrintableCount(), 1);
  auto* title = dynamic_cast<TQRLabel*>(pageHeader->Printables(0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Caption(), "Settings");
  // The title starts at the band's left edge and takes its whole width, so centring the text
  // within the label centres it on the page.
  EXPECT_EQ(title->Left(), 0);
  EXPECT_EQ(title->Width(), pageHeader->Width());
  EXPECT_DOUBLE_EQ(title->Size()->Top(), 1);
  EXPECT_EQ(title->Font()->Name(), "Tahoma");
  EXPECT_EQ(title->Font()->Size(), 14);
  EXPECT_EQ(title->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(title->Font()->Color(), clBlue);
  EXPECT_EQ(title->Alignment(), taCenter);
  EXPECT_TRUE(title->AutoStretch());

  ASSERT_EQ(pageFooter->PrintableCount(), 1);
  auto* number = dynamic_cast<TQRSysData*>(pageFooter->Printables(0));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Data(), qrsPageNumber);
  // The text is a prefix: the page number follows it, giving "Page: 1" on the first page.
  EXPECT_EQ(number->Text(), "Page: ");
  EXPECT_FALSE(number->AutoSize());
  EXPECT_EQ(number->Left(), 0);
  EXPECT_EQ(number->Top(), 0);
  EXPECT_EQ(number->Width(), pageFooter->Width());
  EXPECT_EQ(number->Alignment(), taCenter);
  EXPECT_EQ(number->Font()->Name(), "Tahoma");
  EXPECT_EQ(number->Font()->Size(), 8);
}

TEST_F(DataSetReportTest, EveryPageHasTheTitleTheColumnTitlesAndItsNumber) {
  TTable* fish = CreateCatch(120);
  TQuickRep* report = PreviewDataSet(fish, "Season");
  // With a single page the checks below could not show that titles and numbers repeat.
  ASSERT_GE(report->PageCount(), 2);
  Integer details = 0;
  for (const TQRPreparedPage& page : report->PreparedPages()) {
    SCOPED_TRACE("page " + IntToStr(page.PageNumber));
    EXPECT_TRUE(OnPage(page, "Season"));
    EXPECT_TRUE(OnPage(page, "Species"));
    const TQRPageItem number = Item(page, "Page: " + IntToStr(page.PageNumber));
    EXPECT_EQ(number.Alignment, taCenter);
    // The number sits at the top of its band, so its top is the bottom of the printable area less
    // the footer's height. The footer therefore stays at the foot of the last page too, however
    // few records that page holds.
    EXPECT_EQ(number.Rect.top, report->PrintableRect().bottom - Band(report, rbPageFooter)->Height());
    details += page.DetailCount;
  }
  // The pages' record counts add up to the table's, so no record is lost or printed twice at a
  // page break.
  EXPECT_EQ(details, 120);
  EXPECT_TRUE(OnPage(report->PreparedPages().back(), "Trout 120"));
  // The walk ends at the end; moving back is the caller's part.
  EXPECT_TRUE(fish->Eof());
}

TEST_F(DataSetReportTest, ALongValueWrapsAndStretchesItsDetailLine) {
  TTable* fish = CreateCatch(2);
  // The edit must hit the first record, so that "Trout 2" is the line following the stretched one.
  fish->First();
  fish->Edit();
  fish->FieldByName("Species")->SetAsString("Rainbow trout caught");
  fish->Post();
  // 12 units are 45 pixels, too narrow for the 20 characters of the new value on one line.
  fish->FieldByName("Species")->SetDisplayWidth(12);
  TQuickRep* report = PreviewDataSet(fish);
  const TQRPreparedPage& page = report->PreparedPage(0);
  const TQRPageItem wrapped = Item(page, "Rainbow trout caught");
  const TQRPageItem next = Item(page, "Trout 2");
  const Integer detailHeight = Band(report, rbDetail)->Height();
  EXPECT_TRUE(wrapped.WordWrap);
  EXPECT_GT(wrapped.Rect.Height(), detailHeight);
  EXPECT_EQ(wrapped.Rect.Width(), UnitsToPixels(12));
  // The next record starts exactly where the stretched value ends, so the band grew with its text:
  // no overlap and no gap.
  EXPECT_EQ(next.Rect.top, wrapped.Rect.top + wrapped.Rect.Height());
}

// The turn to landscape and the stop, over a table of four string fields whose display widths
// each case sets (fields beyond the case's are hidden).
struct TurnCase {
  // Also becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* Name;
  // Display widths of W1, W2 and so on, at most four.
  std::vector<Integer> Widths;
  TPrinterOrientation Orientation;
  // Empty when not even the first field fits.
  std::vector<double> Lefts;  // of the fields placed
};

// Lets googletest name the case in its messages instead of dumping the struct's bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.Name; }

class DataSetTurnTest : public ReportBuilderTest, public ::testing::WithParamInterface<TurnCase> {
 protected:
  // Makes and opens the table with two records. All four columns always exist; a case with fewer
  // widths hides the rest, so they take no part in the layout.
  TTable* OpenWide(const std::vector<Integer>& widths) {
    TTable* table = NewTable(FTables.get(), "Wide");
    for (int i = 1; i <= 4; ++i) table->FieldDefs().Add("W" + std::to_string(i), ftString, 40);
    table->CreateTable();
    Exec("INSERT INTO Wide VALUES ('a1', 'b1', 'c1', 'd1'), ('a2', 'b2', 'c2', 'd2')");
    table->Open();
    for (Integer i = 0; i < 4; ++i) {
      TField* field = table->Fields()[i];
      if (i < static_cast<Integer>(widths.size())) field->SetDisplayWidth(widths[static_cast<size_t>(i)]);
      else field->SetVisible(false);
    }
    return table;
  }
};

// A4 less 10 mm margins: 190 units portrait, 277 landscape.
const TurnCase kTurnCases[] = {
    {"EndingExactlyAtThePortraitEdgeStaysPortrait", {189}, poPortrait, {1}},
    {"OneUnitMoreTurnsToLandscape", {190}, poLandscape, {1}},
    {"TurnsAtTheFirstFieldPastPortraitAndTestsTheRestAgainstLandscape", {100, 100, 70, 1}, poLandscape, {1, 104, 207}},
    {"AFirstFieldWiderThanLandscapeLeavesNoColumns", {300, 5}, poLandscape, {}},
    {"AFieldWiderThanLandscapeStopsTheLayout", {5, 269, 5}, poLandscape, {1}},
    {"EndingExactlyAtTheLandscapeEdgeIsPlaced", {5, 268}, poLandscape, {1, 9}},
};

// A field fits when its left plus its width is at most the page's width: 1 + 189 = 190 stays
// portrait, 1 + 190 = 191 turns. With {100, 100, 70, 1} the second field would end at 204 and
// turns the page, the third ends at 207 + 70 = 277 and fits, the fourth would end at 281 and is
// dropped. With {5, 269, 5} the second would end at 278, and the layout stops there: the third is
// not placed although it would have fitted.
TEST_P(DataSetTurnTest, TurnsOnceAndStopsWhereNothingFits) {
  const TurnCase& c = GetParam();
  TTable* wide = OpenWide(c.Widths);
  TQuickRep* report = PreviewDataSet(wide, "Wide Report");
  EXPECT_EQ(report->Page()->Orientation(), c.Orientation);
  std::vector<double> lefts, titleLefts;
  for (TQRPrintable* p : Printables(Band(report, rbDetail))) lefts.push_back(p->Size()->Left());
  for (TQRPrintable* p : Printables(Band(report, rbColumnHeader))) titleLefts.push_back(p->Size()->Left());
  EXPECT_EQ(lefts, c.Lefts);
  // The titles must stop at the same field as the data, or a title would stand over an empty
  // column.
  EXPECT_EQ(titleLefts, c.Lefts);

  // The bands, the title and the page number span the page as it ended up.
  const double width = c.Orientation == poPortrait ? 190 : 277;
  TQRBand* pageHeader = Band(report, rbPageHeader);
  TQRBand* pageFooter = Band(report, rbPageFooter);
  EXPECT_DOUBLE_EQ(pageHeader->Size()->Width(), width);
  EXPECT_EQ(pageHeader->Width(), UnitsToPixels(width));
  // The labels must have the width of the turned page; one left at 190 units on a landscape page
  // would centre its text too far left.
  EXPECT_EQ(pageHeader->Printables(0)->Width(), pageHeader->Width());
  EXPECT_EQ(pageFooter->Printables(0)->Width(), pageFooter->Width());
  const TQRPreparedPage& page = report->PreparedPage(0);
  // Compares two truths: the page is wider than high exactly when landscape is expected.
  EXPECT_EQ(page.Width > page.Height, c.Orientation == poLandscape);
  EXPECT_EQ(Item(page, "Wide Report").Rect.Width(), UnitsToPixels(width));
  EXPECT_TRUE(OnPage(page, "Page: 1"));
}

INSTANTIATE_TEST_SUITE_P(Widths, DataSetTurnTest, ::testing::ValuesIn(kTurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.Name; });

// The paper changed after the report was built, as printing on a queue with other paper does:
// the title and the page number span the new band, centred on the page; the columns keep their
// places and widths.
struct PaperCase {
  const char* Name;
  // The measures stay as for portrait even in the landscape cases; the orientation decides which
  // of them runs across.
  double Width, Length;  // millimetres, portrait
  TPrinterOrientation Orientation;
};

void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.Name; }

// Changes the paper of a finished report and prepares it again, without building it anew.
class DataSetOnOtherPaperTest : public ReportBuilderTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(DataSetOnOtherPaperTest, TheTitleAndPageNumberSpanTheNewBand) {
  const PaperCase& c = GetParam();
  TQuickRep* report = PreviewDataSet(CreateCatch(3), "Season");
  report->Page()->SetPaperWidth(c.Width);
  report->Page()->SetPaperLength(c.Length);
  report->Page()->SetOrientation(c.Orientation);
  // The pages made for the former paper stay as they were until the report is prepared again, so
  // this comes after all three changes and before any page is read.
  report->Prepare();

  // Landscape takes the length as the width: Letter gives 215.9 - 20 = 195.9 upright and 279.4 -
  // 20 = 259.4 turned.
  const double across = (c.Orientation == poPortrait ? c.Width : c.Length) - 20;  // less both margins
  TQRBand* pageHeader = Band(report, rbPageHeader);
  TQRBand* pageFooter = Band(report, rbPageFooter);
  // The checks below measure against this band, so they mean nothing if it kept its old width.
  ASSERT_EQ(pageHeader->Width(), UnitsToPixels(across));
  EXPECT_EQ(pageHeader->Printables(0)->Width(), pageHeader->Width());
  EXPECT_EQ(pageFooter->Printables(0)->Width(), pageFooter->Width());
  const TQRPreparedPage& page = report->PreparedPage(0);
  const Integer middle = page.Width / 2;
  for (const char* text : {"Season", "Page: 1"}) {
    SCOPED_TRACE(text);
    const TQRPageItem item = Item(page, text);
    EXPECT_EQ(item.Rect.Width(), pageHeader->Width());
    // Rounding to pixels and halving whole numbers can shift the middle by one pixel.
    EXPECT_LE(std::abs((item.Rect.left + item.Rect.right) / 2 - middle), 1);
  }
  const TQRPageItem species = Item(page, "Species");
  EXPECT_EQ(species.Rect.left, report->PrintableRect().left + UnitsToPixels(1));
  // Species keeps its 20 units on A5 and on Letter alike: columns are not scaled to the paper.
  EXPECT_EQ(species.Rect.Width(), UnitsToPixels(20));
}

// Letter appears in both orientations with the same measures, and A4 only turned, so a change of
// size and a change of orientation are each tried alone and together.
INSTANTIATE_TEST_SUITE_P(Papers, DataSetOnOtherPaperTest,
                         ::testing::Values(PaperCase{"Letter", 215.9, 279.4, poPortrait},
                                           PaperCase{"A5", 148, 210, poPortrait},
                                           PaperCase{"LetterLandscape", 215.9, 279.4, poLandscape},
                                           PaperCase{"A4Landscape", 210, 297, poLandscape}),
                         [](const ::testing::TestParamInfo<PaperCase>& info) { return info.param.Name; });

// Datasets with nothing, or nothing printable, to show.
class DataSetWithoutColumnsTest : public ReportBuilderTest {};

TEST_F(DataSetWithoutColumnsTest, AnEmptyDataSetGivesOnePageWithTheTitleAndPageNumberOnly) {
  TTable* fish = CreateCatch(0);
  TQuickRep* report = PreviewDataSet(fish, "No Catch");
  // The layout reads only the field definitions.
  EXPECT_EQ(DataFields(report).size(), 5u);
  ASSERT_EQ(report->PageCount(), 1);
  // The whole list is compared: five columns are laid out, yet without records neither their
  // titles nor any detail line is printed.
  EXPECT_EQ(report->PreparedPage(0).Texts(), (std::vector<String>{"No Catch", "Page: 1"}));
}

TEST_F(DataSetWithoutColumnsTest, NoPrintableFieldLeavesTitleHeaderLineBlankLinesAndNumbers) {
  TTable* fish = CreateCatch(4);
  // Both ways of leaving a field out are used, hiding and a zero width; memos and pictures are out
  // in any case.
  for (const char* name : {"Species", "Weight"}) fish->FieldByName(name)->SetVisible(false);
  for (const char* name : {"Length", "Released", "Caught"}) fish->FieldByName(name)->SetDisplayWidth(0);
  TQuickRep* report = PreviewDataSet(fish, "Nothing To Show");
  EXPECT_EQ(Band(report, rbDetail)->PrintableCount(), 0);
  EXPECT_EQ(Band(report, rbColumnHeader)->PrintableCount(), 0);
  ASSERT_EQ(report->PageCount(), 1);
  const TQRPreparedPage& page = report->PreparedPage(0);
  EXPECT_EQ(page.Texts(), (std::vector<String>{"Nothing To Show", "Page: 1"}));
  // The records are still walked: each of the four takes a detail line, though a blank one.
  EXPECT_EQ(page.DetailCount, 4);
  // The page header's two lines and the column header's bottom line, below the page header.
  const TRect area = report->PrintableRect();
  // The bottom line lies on the band's last pixel row, hence the 1 taken off after adding both
  // header heights.
  const Integer columnHeaderBottom =
      area.top + Band(report, rbPageHeader)->Height() + Band(report, rbColumnHeader)->Height() - 1;
  std::vector<Integer> lineRows;
  for (const TQRPageItem& item : page.Items)
    if (item.Kind == TQRPageItem::ikLine) lineRows.push_back(item.Rect.top);
  EXPECT_NE(std::find(lineRows.begin(), lineRows.end(), columnHeaderBottom), lineRows.end());
  // Two lines from the page header and one from the column header; the detail band and the footer
  // draw none, so the four blank records add nothing.
  EXPECT_EQ(lineRows.size(), 3u);
}

}  // namespace
