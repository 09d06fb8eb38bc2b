// The PDF a report writes, read back by poppler: real text in the report's fonts at the
// report's positions in millimetres, lines as vectors, no pictures of pages.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/platform/reporting/ReportFixture.h"
#include "tests/support/PdfText.h"

namespace {

using vtest::ReportTest;
namespace fs = std::filesystem;

class ReportPdfTest : public ReportTest {
 protected:
  String Export(TQuickRep* report) {
    String name = vtest::TestName();
    for (char& c : name)
      if (c == '/') c = '_';
    const String pdf = vtest::OutputPath(name + ".pdf");
    fs::remove(pdf);
    report->ExportToPdf(pdf);
    return pdf;
  }
  // Where a printable's box starts on the paper, in millimetres.
  static double PaperLeft(TQuickRep* report, TQRPrintable* printable) {
    return report->Page()->LeftMargin() + printable->Size()->Left();
  }
};

TEST_F(ReportPdfTest, TitleColumnTitlesValuesAndPageNumbersReadBackAsText) {
  TTable* fish = OpenFish(150);
  TBuilt b = BuildReport(fish, "Catch Report");
  const String pdf = Export(b.Report);
  const std::string text = vtest::PdfText(pdf);
  ASSERT_FALSE(text.empty()) << "pdftotext read nothing from " << pdf;
  for (const char* expected : {"Catch Report", "Name", "Length", "Count", "Fish 1 ", "Fish 150", "Page: 1", "Page: 3"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing in:\n" << text.substr(0, 2000);
  EXPECT_EQ(vtest::PdfInfo(pdf, "Pages"), "3");
  EXPECT_EQ(vtest::PdfInfo(pdf, "Title"), "Catch Report");
}

TEST_F(ReportPdfTest, APrintablesWordsSitAtItsPositionInMillimetres) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Positions");
  const String pdf = Export(b.Report);
  const auto words = vtest::PdfWords(pdf);
  // The detail lines start under the page header (8 mm) and the column header (5 mm), 4 mm apart.
  const double firstTop = b.Report->Page()->TopMargin() + 8 + 5;
  for (Integer column = 0; column < b.Detail->PrintableCount(); ++column) {
    auto* data = static_cast<TQRDBText*>(b.Detail->Printables(column));
    SCOPED_TRACE(data->DataField());
    fish->First();
    for (Integer record = 0; record < 3; ++record, fish->Next()) {
      const String value = fish->FieldByName(data->DataField())->DisplayText();
      const String firstWord = value.substr(0, value.find(' '));
      bool found = false;
      for (const vtest::TPdfWord& w : vtest::WordsReading(words, firstWord)) {
        if (std::fabs(w.Left - PaperLeft(b.Report, data)) > 0.5) continue;
        const double lineTop = firstTop + 4.0 * record;
        // The word's box lies within its detail line.
        if (w.Top < lineTop - 0.3 || w.Bottom > lineTop + 4.3) continue;
        found = true;
      }
      EXPECT_TRUE(found) << "no word '" << firstWord << "' at " << PaperLeft(b.Report, data) << " mm, line " << record;
    }
  }
  // The title is centred across the band: its middle is the paper's middle.
  const auto title = vtest::WordsReading(words, "Positions");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_NEAR((title[0].Left + title[0].Right) / 2, b.Report->Page()->Width() / 2, 0.6);
}

TEST_F(ReportPdfTest, ALandscapeReportHasWidePagesAndATitleCentredAcrossThem) {
  TTable* fish = OpenFish(5);
  TBuilt b = BuildReport(fish, "Wide Catch", poLandscape);
  const String pdf = Export(b.Report);
  EXPECT_EQ(vtest::PdfInfo(pdf, "Page size").substr(0, 14), "841.89 x 595.2");
  const auto words = vtest::PdfWords(pdf);
  const auto wide = vtest::WordsReading(words, "Wide");
  const auto catchWord = vtest::WordsReading(words, "Catch");
  ASSERT_EQ(wide.size(), 1u);
  ASSERT_EQ(catchWord.size(), 1u);
  EXPECT_NEAR((wide[0].Left + catchWord[0].Right) / 2, 297.0 / 2, 0.6);
}

TEST_F(ReportPdfTest, AnEmptyDataSetPrintsOnePageOfTitleAndNumber) {
  TTable* fish = OpenFish(0);
  TBuilt b = BuildReport(fish, "Nothing Caught");
  const String pdf = Export(b.Report);
  EXPECT_EQ(vtest::PdfInfo(pdf, "Pages"), "1");
  const std::string text = vtest::PdfText(pdf);
  EXPECT_NE(text.find("Nothing Caught"), std::string::npos) << text;
  EXPECT_NE(text.find("Page: 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Name"), std::string::npos) << text;
}

TEST_F(ReportPdfTest, AStretchedTextPushesTheNextRecordDown) {
  TTable* fish = OpenFish(2);
  fish->First();
  fish->Edit();
  fish->FieldByName("Name")->SetAsString("Big Eel Of The Deep");
  fish->Post();
  TBuilt b = BuildReport(fish, "Stretch");
  const String pdf = Export(b.Report);
  const auto words = vtest::PdfWords(pdf);
  const auto second = vtest::WordsReading(words, "Fish");
  ASSERT_EQ(second.size(), 1u);  // "Fish 2"
  // The first record's name wraps onto more lines, so the second record sits lower than 4 mm on.
  const double firstTop = b.Report->Page()->TopMargin() + 8 + 5;
  EXPECT_GT(second[0].Top, firstTop + 4 + 2) << "the band did not grow";
  const std::string text = vtest::PdfText(pdf);
  for (const char* part : {"Big", "Deep"}) EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(ReportPdfTest, AChineseTextWrapsBetweenIdeographsAndPushesTheNextRecordDown) {
  TTable* fish = MakeFishTable(FTables.get(), 2, {});
  Exec("UPDATE Fish SET Name = '中文字符显示测试中文字符显示测试中文字符' WHERE ID = 1");
  fish->Open();
  TBuilt b = BuildReport(fish, "Stretch");
  const auto second = vtest::WordsReading(vtest::PdfWords(Export(b.Report)), "Fish");
  ASSERT_EQ(second.size(), 1u);  // "Fish 2"
  const double firstTop = b.Report->Page()->TopMargin() + 8 + 5;
  EXPECT_GT(second[0].Top, firstTop + 4 + 2) << "the band did not grow";
}

TEST_F(ReportPdfTest, FontsAreEmbeddedAndThePagesHoldNoPictures) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Fonts");
  const String pdf = Export(b.Report);
  const std::string fonts = vtest::CommandOutput("pdffonts " + vtest::Quoted(pdf));
  ASSERT_NE(fonts.find("DejaVu"), std::string::npos) << fonts;
  // pdffonts' "emb" column: every listed font says yes.
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;
  const std::string images = vtest::CommandOutput("pdfimages -list " + vtest::Quoted(pdf));
  EXPECT_EQ(images.find("image"), images.rfind("image")) << images;  // only the header line
}

// pdftotext's text without the direction marks it puts around right-to-left words.
std::string WithoutDirectionMarks(std::string text) {
  for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E"})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
  return text;
}

// Names in the scripts people write, as the sqlite3 shell would put them in: copied out of the
// PDF (pdftotext) each reads in the order it was written, right-to-left ones included, and a
// right-to-left word inside a left-to-right name keeps its place among the words.
TEST_F(ReportPdfTest, TextInEveryScriptReadsBackInTheOrderItWasWritten) {
  const std::vector<std::string> names = {"שלום עולם", "مرحبا بالعالم", "中文字符", "Tie\xCC\x82\xCC\x81ng",
                                          "Ελληνικά", "abc שלום def"};
  TTable* fish = MakeFishTable(FTables.get(), static_cast<Integer>(names.size()), {});
  for (size_t i = 0; i < names.size(); ++i)
    Exec("UPDATE Fish SET Name = '" + names[i] + "' WHERE ID = " + std::to_string(i + 1));
  fish->Open();
  TBuilt b = BuildReport(fish, "Scripts");
  const std::string text = WithoutDirectionMarks(vtest::PdfText(Export(b.Report)));
  for (size_t i = 0; i + 1 < names.size(); ++i)
    EXPECT_NE(text.find(names[i]), std::string::npos) << names[i] << " not in:\n" << text;
  const size_t abc = text.find("abc "), word = text.find("שלום", abc), def = text.find("def", abc);
  EXPECT_TRUE(abc != std::string::npos && abc < word && word < def) << text;
}

struct TBadFont {
  const char* Name;
};

class ReportPdfFontTest : public ReportPdfTest, public ::testing::WithParamInterface<TBadFont> {};

TEST_P(ReportPdfFontTest, AFontThatIsNotInstalledPrintsInAFallbackFace) {
  TTable* fish = OpenFish(2);
  TBuilt b = BuildReport(fish, "Fallback");
  b.Report->Font()->SetName(GetParam().Name);
  b.PageHeader->Printables(0)->Font()->SetName(GetParam().Name);
  const String pdf = Export(b.Report);
  const std::string text = vtest::PdfText(pdf);
  EXPECT_NE(text.find("Fallback"), std::string::npos) << text;
  EXPECT_NE(text.find("Fish 2"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Names, ReportPdfFontTest,
                         ::testing::Values(TBadFont{"No Such Face 123"}, TBadFont{""}, TBadFont{"Wingdings"}),
                         [](const auto& info) { return std::string(info.index == 0 ? "Unknown" : info.index == 1 ? "Empty" : "Symbol"); });

TEST_F(ReportPdfTest, AFileThatCannotBeWrittenToTheEndIsAnErrorNotAReport) {
  // A full disk, as the system's full device stands for one; the device itself stays.
  TTable* fish = OpenFish(30);
  TBuilt b = BuildReport(fish, "Full Disk");
  try {
    b.Report->ExportToPdf("/dev/full");
    FAIL() << "reported as written";
  } catch (const EQRError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot write file /dev/full: ", 0), 0u) << e.Message();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(ReportPdfTest, AnUnwritablePathNamesTheFileAndLeavesNoFile) {
  TTable* fish = OpenFish(1);
  TBuilt b = BuildReport(fish, "Nowhere");
  try {
    b.Report->ExportToPdf("/no/such/folder/r.pdf");
    FAIL() << "no error";
  } catch (const EQRError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file /no/such/folder/r.pdf");
  }
}

}  // namespace
