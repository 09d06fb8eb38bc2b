// The grid's two print entries reach the report builder, which this program installs: the grid's
// columns or its dataset's fields, titled with ReportCaption or "Data Printout", and the
// dataset on its first record once the preview is closed.

#include <gtest/gtest.h>

#include "platform/controls/Menus.h"
#include "tests/report/ReportBuilderFixture.h"

namespace {

using reporttest::ReportBuilderTest;

struct HandOffCase {
  const char* name;
  Integer position;  // of the entry in the grid's menu
  const char* reportCaption;
  const char* title;
  std::vector<String> dataFields;
};
std::ostream& operator<<(std::ostream& os, const HandOffCase& c) { return os << c.name; }

class PrintHandOff : public ReportBuilderTest, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(PrintHandOff, TheEntryBuildsTheReportAndThenGoesToTheFirstRecord) {
  const HandOffCase& c = GetParam();
  InstallPrintEntries();
  ASSERT_EQ(PreviewGridReportEntry, &PreviewGridReport);
  ASSERT_EQ(PreviewDataSetReportEntry, &PreviewDataSetReport);
  TTable* fish = CreateCatch(4);
  TVelmora* grid = NewGrid(ShownForm());
  // A column of no width is left out of a grid report; a dataset report knows no columns.
  grid->Columns()->Items(1)->SetWidth(0);
  grid->SetReportCaption(c.reportCaption);
  fish->Last();
  TMenuItem* entry = grid->BuiltInMenu()->Items()->Items(c.position);
  Integer recordWhilePreviewed = 0;
  TQuickRep* report = PreviewAndClose([entry] { entry->Click(); },
                                      [&](TQRPreviewForm*) { recordWhilePreviewed = fish->RecNo(); });
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->ReportTitle(), c.title);
  EXPECT_TRUE(OnPage(report->PreparedPage(0), c.title));
  EXPECT_EQ(report->DataSet(), fish);
  EXPECT_EQ(DataFields(report), c.dataFields);
  EXPECT_NE(recordWhilePreviewed, 1) << "the move to the first record waits for the preview to close";
  EXPECT_EQ(fish->RecNo(), 1);
}

const std::vector<String> kGridColumns{"Species", "Length", "Released", "Caught"};
const std::vector<String> kDataSetFields{"Species", "Weight", "Length", "Released", "Caught"};

INSTANTIATE_TEST_SUITE_P(
    Entries, PrintHandOff,
    ::testing::Values(HandOffCase{"PrintGridUntitled", 15, "", "Data Printout", kGridColumns},
                      HandOffCase{"PrintGridTitled", 15, "Spring catch", "Spring catch", kGridColumns},
                      HandOffCase{"PrintDataSetUntitled", 16, "", "Data Printout", kDataSetFields},
                      HandOffCase{"PrintDataSetTitled", 16, "Spring catch", "Spring catch", kDataSetFields}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
