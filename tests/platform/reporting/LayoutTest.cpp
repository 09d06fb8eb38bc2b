// The page layout over a real table: pages, records per page, headers, footers and page
// numbers, measures in report units, landscape pages, and the inputs that cannot print.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/reporting/ReportFixture.h"

namespace {

using vtest::ReportTest;

// Shares the page arithmetic that the tests use to work out expected counts from the band heights,
// so no count depends on a fixed page size.
class ReportLayoutTest : public ReportTest {
 protected:
  // Detail lines that fit between the headers and the footer of a page.
  static Integer DetailsPerPage(const TBuilt& b) {
    // Holds for pages that carry both headers and the footer, with lines that do not grow. The
    // division drops a line that fits only in part: 100 pixels of room and 15 a line give 6.
    const Integer room = b.Report->PrintableRect().Height() - b.PageHeader->Height() - b.ColumnHeader->Height() -
                         b.PageFooter->Height();
    return room / b.Detail->Height();
  }
};

TEST_F(ReportLayoutTest, RecordsFillPagesUnderHeadersWithNumberedFooters) {
  TTable* fish = OpenFish(150);
  TBuilt b = BuildReport(fish, "Catch Report");
  Integer scrolls = 0;
  bool disabledSeen = false;
  // Attached after the report is built, so it counts the moves made by Prepare(). The flag stays
  // true once set, so even a single move with controls disabled is noticed.
  fish->AfterScroll = [&](TDataSet* d) {
    ++scrolls;
    disabledSeen = disabledSeen || d->ControlsDisabled();
  };
  // Band heights given in millimetres, at 96 pixels per inch.
  EXPECT_EQ(b.Detail->Height(), 15);
  EXPECT_EQ(b.PageHeader->Height(), 30);
  EXPECT_EQ(b.PageFooter->Height(), 40);
  b.Report->Prepare();

  const Integer perPage = DetailsPerPage(b);
  ASSERT_GT(perPage, 10);
  // Rounds up so that a partly filled last page counts: with 60 lines a page, (150 + 59) / 60
  // gives 3.
  const Integer pages = (150 + perPage - 1) / perPage;
  ASSERT_EQ(b.Report->PageCount(), pages);
  Integer first = 1;
  for (Integer p = 0; p < pages; ++p) {
    SCOPED_TRACE("page " + IntToStr(p + 1));
    const TQRPreparedPage& page = b.Report->PreparedPage(p);
    // A full page, or what is left on the last one: with 60 a page the third starts at 121 and
    // holds 150 - 121 + 1 = 30.
    const Integer expected = std::min<Integer>(perPage, 150 - first + 1);
    EXPECT_EQ(page.PageNumber, p + 1);
    EXPECT_EQ(page.DetailCount, expected);
    const auto names = TextsStarting(page, "Fish ");
    // Stops the test on a mismatch, because front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(static_cast<Integer>(names.size()), expected);
    EXPECT_EQ(names.front(), "Fish " + IntToStr(first));
    EXPECT_EQ(names.back(), "Fish " + IntToStr(first + expected - 1));
    EXPECT_EQ(TextsStarting(page, "Catch Report").size(), 1u);
    EXPECT_EQ(TextsStarting(page, "Length").size(), 1u);  // the column titles
    EXPECT_EQ(TextsStarting(page, "Page: "), std::vector<String>{"Page: " + IntToStr(p + 1)});
    first += expected;
  }
  // The walk went over every record with the attached controls following it, and stayed at the end.
  EXPECT_TRUE(fish->Eof());
  // A lower bound, as moves beyond one per record, such as going to the start, are allowed.
  EXPECT_GE(scrolls, 150);
  EXPECT_FALSE(disabledSeen);
}

TEST_F(ReportLayoutTest, ItemsSitWhereTheBandsPutThem) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Catch Report");
  b.Report->Prepare();
  const TQRPreparedPage& page = b.Report->PreparedPage(0);
  const TRect area = b.Report->PrintableRect();
  // Returns a copy of the first text item that matches exactly. If there is none it records a
  // failure and hands back a blank item, so the remaining checks still run.
  auto find = [&](const String& text) {
    for (const TQRPageItem& item : page.Items)
      if (item.Kind == TQRPageItem::ikText && item.Text == text) return item;
    ADD_FAILURE() << text << " not on the page";
    return TQRPageItem{};
  };
  const TQRPageItem title = find("Catch Report");
  // The title's rectangle spans the whole printable width; the centring comes from its alignment,
  // not from its position.
  EXPECT_EQ(title.Rect.left, area.left);
  EXPECT_EQ(title.Rect.right, area.right);
  EXPECT_EQ(title.Alignment, taCenter);
  EXPECT_EQ(title.FontSize, 14);
  EXPECT_TRUE(title.FontStyle.Contains(fsBold));
  const TQRPageItem nameTitle = find("Name");
  EXPECT_EQ(nameTitle.Rect.top, area.top + b.PageHeader->Height());
  EXPECT_EQ(nameTitle.Color, clMaroon);
  const TQRPageItem fish2 = find("Fish 2");
  // The second record lies below both headers and one detail line.
  EXPECT_EQ(fish2.Rect.top, area.top + b.PageHeader->Height() + b.ColumnHeader->Height() + b.Detail->Height());
  EXPECT_EQ(fish2.FontName, "Tahoma");
  EXPECT_EQ(fish2.FontSize, 8);
  const TQRPageItem footer = find("Page: 1");
  // The footer is tied to the bottom of the printable area, although three records leave most of
  // the page empty.
  EXPECT_EQ(footer.Rect.top, area.bottom - b.PageFooter->Height());
  EXPECT_EQ(footer.Rect.right - footer.Rect.left, area.Width());
}

TEST_F(ReportLayoutTest, SizesReadBackInReportUnits) {
  TTable* fish = OpenFish(1);
  TBuilt b = BuildReport(fish, "Units");
  const Integer idWidth = fish->FieldByName("ID")->DisplayWidth();
  TQRPrintable* name = b.Detail->Printables(1);
  EXPECT_DOUBLE_EQ(b.Detail->Printables(0)->Size()->Left(), 1.0);
  // The ID column starts at 1 mm and is as many millimetres wide as the field's display width; a 3
  // mm gap follows.
  EXPECT_DOUBLE_EQ(name->Size()->Left(), 1.0 + idWidth + 3);
  // Kept in millimetres and not worked back from pixels: the band is 15 pixels high, which would
  // read as about 3.97.
  EXPECT_DOUBLE_EQ(b.Detail->Size()->Height(), 4.0);
  EXPECT_DOUBLE_EQ(b.PageHeader->Size()->Width(), 190.0);  // A4 less 10 mm margins
  // 190 mm x 96 / 25.4 is 718.1, rounded to 718.
  EXPECT_EQ(b.PageHeader->Width(), 718);
  // A pixel bound changed since reads back converted.
  name->SetLeft(378);
  // 378 pixels x 25.4 / 96 is 100.0125 mm, hence the tolerance.
  EXPECT_NEAR(name->Size()->Left(), 100.0, 0.02);
}

TEST_F(ReportLayoutTest, TurningThePageWidensTheReportAndItsBandsAtOnce) {
  TTable* fish = OpenFish(1);
  TBuilt b = BuildReport(fish, "Turn");
  EXPECT_DOUBLE_EQ(b.Detail->Size()->Width(), 190.0);
  // No Prepare() follows: the setter alone must carry the new width to the report and its bands.
  b.Report->Page()->SetOrientation(poLandscape);
  EXPECT_DOUBLE_EQ(b.Detail->Size()->Width(), 277.0);
  // 277 mm is 1046.9 pixels. The page itself, 297 x 210 mm, comes to 1122.5 by 793.7, rounded to
  // 1123 by 794.
  EXPECT_EQ(b.PageFooter->Width(), 1047);
  EXPECT_EQ(b.Report->PagePixelWidth(), 1123);
  EXPECT_EQ(b.Report->PagePixelHeight(), 794);
}

TEST_F(ReportLayoutTest, TheBandWidthInMillimetresIsExactForAnyMargins) {
  TTable* fish = OpenFish(1);
  TBuilt b = BuildReport(fish, "Margins");
  // 200 mm went through pixels and came back as 199.99999999999997.
  for (double margin : {5.0, 7.5, 20.0}) {
    b.Report->Page()->SetLeftMargin(margin);
    b.Report->Page()->SetRightMargin(margin);
    // Compared exactly, without the slack of EXPECT_DOUBLE_EQ, so that a detour through whole
    // pixels or a rounding error shows. Margins of 7.5 must give 195.
    EXPECT_EQ(b.PageHeader->Size()->Width(), 210 - 2 * margin) << margin;
  }
}

TEST_F(ReportLayoutTest, LandscapeSwapsThePageAndWidensTheBandsAtOnce) {
  TTable* fish = OpenFish(150);
  TBuilt portrait = BuildReport(fish, "Portrait");
  // This leaves the shared table at its end, so the landscape report has to go back to the first
  // record by itself to fill its first page.
  portrait.Report->Prepare();
  TBuilt b = BuildReport(fish, "Landscape", poLandscape);
  EXPECT_DOUBLE_EQ(b.PageHeader->Size()->Width(), 277.0);
  EXPECT_EQ(b.Detail->Width(), b.Report->Width());
  EXPECT_EQ(b.Report->Width(), 1047);
  b.Report->Prepare();
  const TQRPreparedPage& page = b.Report->PreparedPage(0);
  EXPECT_GT(page.Width, page.Height);
  EXPECT_EQ(page.DetailCount, DetailsPerPage(b));
  // The turned page is lower, so it holds fewer lines and the same 150 records need more pages.
  EXPECT_LT(page.DetailCount, portrait.Report->PreparedPage(0).DetailCount);
  EXPECT_GT(b.Report->PageCount(), portrait.Report->PageCount());
}

TEST_F(ReportLayoutTest, WideColumnsTurnThePageToLandscape) {
  TTable* fish = OpenFish(2);
  // Set before the report is built, as the columns are laid out from these widths. They start at
  // 1, 74, 147 and 220 mm: 70 for the column and 3 for the gap.
  for (Integer i = 0; i < fish->FieldCount(); ++i) fish->Fields()[i]->SetDisplayWidth(70);
  TBuilt b = BuildReport(fish, "Wide");
  // The third column ends at 217 mm, past the portrait 190: the page turns; the fourth would end
  // at 290 mm, past the landscape 277, and ends the layout.
  EXPECT_EQ(b.Report->Page()->Orientation(), poLandscape);
  EXPECT_EQ(b.Detail->PrintableCount(), 3);
  b.Report->Prepare();
  EXPECT_GT(b.Report->PreparedPage(0).Width, b.Report->PreparedPage(0).Height);
  EXPECT_EQ(TextsStarting(b.Report->PreparedPage(0), "Fish ").size(), 2u);
}

TEST_F(ReportLayoutTest, TitleOnceAtTheStartSummaryOnceAtTheEndAndHeaderOptions) {
  TTable* fish = OpenFish(100);
  TBuilt b = BuildReport(fish, "Bands");
  TQRBand* title = vtest::NewBand(b.Report, rbTitle, 6);
  title->CreatePrintable<TQRLabel>()->SetCaption("Opening Title");
  TQRBand* summary = vtest::NewBand(b.Report, rbSummary, 6);
  auto* count = summary->CreatePrintable<TQRSysData>();
  count->SetData(qrsDetailCount);
  count->SetText("Records: ");
  b.Report->SetOptions(TQROptions{LastPageFooter});  // no header on the first page
  b.Report->Prepare();
  // Two pages are needed to tell the first from the last in the checks below.
  ASSERT_EQ(b.Report->PageCount(), 2);
  const TQRPreparedPage& first = b.Report->PreparedPage(0);
  const TQRPreparedPage& last = b.Report->PreparedPage(1);
  EXPECT_TRUE(TextsStarting(first, "Bands").empty());
  EXPECT_EQ(TextsStarting(last, "Bands").size(), 1u);
  EXPECT_EQ(TextsStarting(first, "Opening Title").size(), 1u);
  EXPECT_TRUE(TextsStarting(last, "Opening Title").empty());
  EXPECT_TRUE(TextsStarting(first, "Records: ").empty());
  // The summary counts the records of the whole report, not those of the page it stands on.
  EXPECT_EQ(TextsStarting(last, "Records: "), std::vector<String>{"Records: 100"});
  EXPECT_EQ(first.DetailCount + last.DetailCount, 100);
}

// Inputs that cannot print: the report says why, or prints its empty frame.
class ReportInputTest : public ReportTest {};

TEST_F(ReportInputTest, AnEmptyDataSetGivesOnePageWithTitleAndNumberOnly) {
  TTable* fish = OpenFish(0);
  TBuilt b = BuildReport(fish, "Nothing Caught");
  b.Report->Prepare();
  ASSERT_EQ(b.Report->PageCount(), 1);
  // The whole list is compared, so the column titles must be missing as well when there are no
  // records.
  EXPECT_EQ(b.Report->PreparedPage(0).Texts(), (std::vector<String>{"Nothing Caught", "Page: 1"}));
}

TEST_F(ReportInputTest, NoDataSetGivesOnePageWithTitleAndNumberOnly) {
  TBuilt b = BuildReport(nullptr, "No Source");
  b.Report->Prepare();
  ASSERT_EQ(b.Report->PageCount(), 1);
  EXPECT_EQ(b.Report->PreparedPage(0).Texts(), (std::vector<String>{"No Source", "Page: 1"}));
}

TEST_F(ReportInputTest, AFieldNameThatMatchesNoFieldIsNamedInTheError) {
  TTable* fish = OpenFish(5);
  TBuilt b = BuildReport(fish, "Typo");
  // Changed after building, so the wrong name is first met when the report is prepared.
  static_cast<TQRDBText*>(b.Detail->Printables(1))->SetDataField("Nmae");
  try {
    b.Report->Prepare();
    FAIL() << "no error";
  } catch (const EQRError& e) {
    EXPECT_NE(String(e.Message()).find("'Nmae' not found in dataset Fish"), String::npos) << e.Message();
  }
  // The name is checked before any layout: no page is kept and the table has not moved from its
  // start.
  EXPECT_EQ(b.Report->PageCount(), 0);
  EXPECT_TRUE(fish->Bof());  // nothing walked
}

TEST_F(ReportInputTest, AClosedDataSetIsNamedInTheError) {
  TTable* fish = OpenFish(5);
  TBuilt b = BuildReport(fish, "Closed");
  fish->Close();
  // The inner handler checks the message and throws again, so that the outer macro can check the
  // type of the same error.
  EXPECT_THROW(
      {
        try {
          b.Report->Prepare();
        } catch (const EQRError& e) {
          EXPECT_NE(String(e.Message()).find("Fish is not open"), String::npos) << e.Message();
          throw;
        }
      },
      EQRError);
}

TEST_F(ReportInputTest, AFreedDataSetLeavesTheReportWithoutOne) {
  TTable* fish = OpenFish(5);
  TBuilt b = BuildReport(fish, "Freed");
  delete fish;
  // Both the report and its texts pointed to the table; each must drop the pointer when the table
  // is freed, or Prepare() would follow it to freed memory.
  EXPECT_EQ(b.Report->DataSet(), nullptr);
  EXPECT_EQ(static_cast<TQRDBText*>(b.Detail->Printables(0))->DataSet(), nullptr);
  b.Report->Prepare();
  EXPECT_EQ(b.Report->PageCount(), 1);
}

}  // namespace
