// Where prepared pages are kept: a store of their own in the temporary folder, shared by the
// report and its preview window, read back as they were laid out; and what happens when the
// temporary folder cannot take them.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "tests/platform/reporting/ReportFixture.h"

namespace {

using vtest::ReportTest;
namespace fs = std::filesystem;

// Compares field by field, so a failure names the value that was lost. The size check guards the
// indexing below; on a mismatch it leaves only this helper and the calling test goes on.
void ExpectSamePage(const TQRPreparedPage& read, const TQRPreparedPage& written) {
  EXPECT_EQ(read.PageNumber, written.PageNumber);
  EXPECT_EQ(read.Width, written.Width);
  EXPECT_EQ(read.Height, written.Height);
  EXPECT_EQ(read.PaperWidth, written.PaperWidth);
  EXPECT_EQ(read.PaperLength, written.PaperLength);
  EXPECT_EQ(read.DetailCount, written.DetailCount);
  ASSERT_EQ(read.Items.size(), written.Items.size());
  for (size_t i = 0; i < read.Items.size(); ++i) {
    SCOPED_TRACE("item " + IntToStr(static_cast<Integer>(i)));
    const TQRPageItem& r = read.Items[i];
    const TQRPageItem& w = written.Items[i];
    EXPECT_EQ(r.Kind, w.Kind);
    EXPECT_EQ(r.Rect, w.Rect);
    EXPECT_EQ(r.Text, w.Text);
    EXPECT_EQ(r.Alignment, w.Alignment);
    EXPECT_EQ(r.WordWrap, w.WordWrap);
    EXPECT_EQ(r.FontName, w.FontName);
    EXPECT_EQ(r.FontSize, w.FontSize);
    EXPECT_EQ(r.FontStyle.Bits(), w.FontStyle.Bits());
    EXPECT_EQ(r.Color, w.Color);
    EXPECT_EQ(r.Charset, w.Charset);
    EXPECT_EQ(r.LineWidth, w.LineWidth);
  }
}

// Sets what a text uses and leaves LineWidth at its default, which ExpectSamePage compares as
// well.
TQRPageItem Text(const String& text, TRect rect, const String& font, Integer size, TFontStyles style,
                 TAlignment alignment, bool wordWrap, TColor color, TFontCharset charset) {
  TQRPageItem item;
  item.Kind = TQRPageItem::ikText;
  item.Text = text;
  item.Rect = rect;
  item.FontName = font;
  item.FontSize = size;
  item.FontStyle = style;
  item.Alignment = alignment;
  item.WordWrap = wordWrap;
  item.Color = color;
  item.Charset = charset;
  return item;
}

// The text and font fields stay at their defaults, so a stored line must bring those back too.
TQRPageItem Line(TRect rect, TColor color, Integer width) {
  TQRPageItem item;
  item.Kind = TQRPageItem::ikLine;
  item.Rect = rect;
  item.Color = color;
  item.LineWidth = width;
  return item;
}

// Page n: every kind of item and value a page can hold, some of them changing with n.
TQRPreparedPage SamplePage(Integer n) {
  // Depends on n alone, so a test can build the expected page again instead of keeping the pages
  // it added.
  TQRPreparedPage page;
  page.PageNumber = n + 1;
  // Odd pages are turned: 794 + 329 = 1123 wide and 1123 - 329 = 794 high. The paper measures
  // change too, so neighbouring pages cannot be mistaken for each other.
  page.Width = 794 + n % 2 * 329;
  page.Height = 1123 - n % 2 * 329;
  page.PaperWidth = n % 2 ? 297.0 : 215.9;
  page.PaperLength = n % 2 ? 210.0 : 279.4;
  page.DetailCount = n * 7;
  String longText;
  // Makes one text far longer than the others: 2290 characters for page 0.
  for (int i = 0; i < 300; ++i) longText += "word" + IntToStr(i + n) + " ";
  // Includes awkward values: an empty text, negative and very large coordinates, UTF-8 beyond
  // ASCII, and a line whose right end lies left of its start. The length 10 given with the text
  // around a zero byte keeps that byte and what follows it; without it the string would end after
  // "nul".
  page.Items = {
      Text("Catch Report", Rect(38, 38, 756, 60), "Tahoma", 14, TFontStyles{fsBold}, taCenter, true, clBlue, 0),
      Text("", Rect(0, 0, 0, 0), "Tahoma", 8, {}, taLeftJustify, true, clBlack, 0),
      Text(String("nul\0inside", 10), Rect(-40, -3, 2000000, 70000), "Wingdings", 8, {}, taRightJustify, false,
           clMaroon, 2),
      Text("Forelle \xC3\xBC \xE2\x82\xAC " + IntToStr(n), Rect(1, 2 + n, 65, 17 + n), "DejaVu Sans", 9,
           TFontStyles{fsItalic, fsUnderline}, taLeftJustify, true, 0x123456, 0),
      Text(longText, Rect(5, 100, 400, 900), "Tahoma", 8, {}, taCenter, true, clBlack, 0),
      Line(Rect(38, 60, 755, 60), clBlack, 1),
      Line(Rect(755, 1084, 38, 61), clRed, 3),
  };
  return page;
}

// Situation: the store on its own ---------------------------------------------------------------

TEST(ReportPageStoreTest, PagesReadBackAsTheyWereAddedInAnyOrderAndAgain) {
  // Enough pages that most of them have gone to the file and some are still on their way.
  constexpr Integer kPages = 120;
  TQRPageStore store;
  for (Integer n = 0; n < kPages; ++n) store.Add(SamplePage(n));
  ASSERT_EQ(store.size(), static_cast<size_t>(kPages));
  // Read from last to first, against the order of writing, so reading cannot depend on simply
  // going forward. The loop after it then walks the same pages again from the start.
  for (Integer n = kPages - 1; n >= 0; --n) {
    SCOPED_TRACE("page " + IntToStr(n));
    ExpectSamePage(store[static_cast<size_t>(n)], SamplePage(n));
  }
  Integer n = 0;
  for (const TQRPreparedPage& page : store) {
    SCOPED_TRACE("walked page " + IntToStr(n));
    ExpectSamePage(page, SamplePage(n++));
  }
  EXPECT_EQ(n, kPages);
  ExpectSamePage(store.back(), SamplePage(kPages - 1));
  // A page read recently stays where it was read while other pages are read.
  const TQRPreparedPage& first = store[0];
  const TQRPreparedPage& second = store[1];
  EXPECT_EQ(first.PageNumber, 1);
  EXPECT_EQ(second.PageNumber, 2);
  // Valid indexes run from 0 to 119, so 120 is the first that must be refused.
  EXPECT_THROW(store.at(static_cast<size_t>(kPages)), EListError);
}

// Situation: a report and its preview ------------------------------------------------------------

class ReportPageStoreSharingTest : public ReportTest {};

TEST_F(ReportPageStoreSharingTest, ThePreviewShowsTheReportsOwnPagesNotACopy) {
  TTable* fish = OpenFish(300);
  TBuilt b = BuildReport(fish, "Kept Once");
  bool samePage = false;
  Integer previewPages = 0;
  // Queued before Preview() is called, because the checks after that call read what this step
  // stores. It also closes the preview window itself.
  Application->QueueTestStep([&] {
    TQRPreviewForm* preview = b.Report->PreviewForm();
    previewPages = preview->PageCount();
    // Compares addresses: a copy with equal contents would pass a comparison by value.
    samePage = &preview->CurrentPage() == &b.Report->PreparedPage(0);
    preview->Close();
  });
  b.Report->Preview();
  EXPECT_GT(previewPages, 1);
  EXPECT_EQ(previewPages, b.Report->PageCount());
  EXPECT_TRUE(samePage) << "the preview holds a second copy of the pages";
}

TEST_F(ReportPageStoreSharingTest, ADataSetOpenedAgainOrAnotherFieldPrintsWhatIsThereNow) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Fields");
  // A first run with the old fields, so that anything the report remembered about them is out of
  // date after the table is opened again.
  b.Report->Prepare();
  EXPECT_EQ(TextsStarting(b.Report->PreparedPage(0), "Fish ").size(), 3u);
  // Closing frees the table's fields; opening makes new ones.
  fish->Close();
  fish->Open();
  b.Report->Prepare();
  EXPECT_EQ(TextsStarting(b.Report->PreparedPage(0), "Fish ").size(), 3u);
  auto* name = static_cast<TQRDBText*>(b.Detail->Printables(1));
  ASSERT_EQ(name->DataField(), "Name");
  name->SetDataField("Count");
  b.Report->Prepare();
  // The column now prints the Count field, so a text starting with "Fish " would mean the earlier
  // field was still in use.
  EXPECT_TRUE(TextsStarting(b.Report->PreparedPage(0), "Fish ").empty());
}

// Situation: the temporary folder ---------------------------------------------------------------

class ReportTemporaryFolderTest : public ReportTest {
 protected:
  // Copies the value, since the pointer from getenv may not survive a later setenv. The flag tells
  // a variable that was not set from one that was empty.
  void SetUp() override {
    ReportTest::SetUp();
    const char* saved = std::getenv("TMPDIR");
    FSavedTmpDir = saved ? saved : "";
    FHadTmpDir = saved != nullptr;
  }
  // Runs after a failed test as well, so a changed TMPDIR does not reach the tests that follow.
  void TearDown() override {
    if (FHadTmpDir) setenv("TMPDIR", FSavedTmpDir.c_str(), 1);
    else unsetenv("TMPDIR");
    ReportTest::TearDown();
  }
  String FSavedTmpDir;
  bool FHadTmpDir = false;
};

TEST_F(ReportTemporaryFolderTest, PagesLeaveNoFileBehindInTheFolder) {
  const fs::path folder = fs::path(OutputPath("report_tmpdir"));
  // Leftovers of an earlier run would make the check for an empty folder fail.
  fs::remove_all(folder);
  fs::create_directories(folder);
  setenv("TMPDIR", folder.c_str(), 1);
  TTable* fish = OpenFish(3000);
  TBuilt b = BuildReport(fish, "Spilled");
  b.Report->Prepare();
  // Makes sure that the report is long enough to need the file; a short one would leave the folder
  // empty anyway.
  ASSERT_GT(b.Report->PageCount(), 40);
  EXPECT_EQ(TextsStarting(b.Report->PreparedPage(3), "Fish ").size(),
            static_cast<size_t>(b.Report->PreparedPage(3).DetailCount));
  // Checked while the report still holds its pages, so their file must not be listed even while it
  // is in use.
  EXPECT_TRUE(fs::is_empty(folder)) << "the pages' file is left in the folder";
}

TEST_F(ReportTemporaryFolderTest, AFolderThatIsNotThereStopsThePreparationWithTheReason) {
  setenv("TMPDIR", "/no/such/folder", 1);
  TTable* fish = OpenFish(3000);
  TBuilt b = BuildReport(fish, "Nowhere");
  try {
    b.Report->Prepare();
    ADD_FAILURE() << "no error";
  } catch (const EQRError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot create a temporary file in /no/such/folder for the report's pages: No such file or directory");
  }
  // Preview() runs into the same error and must not leave a half-made preview window behind.
  EXPECT_THROW(b.Report->Preview(), EQRError);
  EXPECT_EQ(b.Report->PreviewForm(), nullptr);
}

TEST_F(ReportTemporaryFolderTest, ShortReportsKeptForTheSessionHoldNoFilesOpen) {
  // Counts the entries of /proc/self/fd, which Linux keeps for the process. Listing the folder
  // opens a descriptor too, but it is in both counts and cancels out.
  auto openFiles = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()); };
  TTable* fish = OpenFish(20);
  const auto before = openFiles();
  for (int i = 0; i < 40; ++i) {
    TBuilt b = BuildReport(fish, "Short " + IntToStr(i));
    b.Report->Prepare();
    ASSERT_EQ(b.Report->PageCount(), 1);
  }
  // One descriptor kept by each report would add 40; the bound leaves a little room for files
  // opened for other reasons.
  EXPECT_LT(openFiles() - before, 5);
}

// The file size limit stands in for a full disk: the write is refused part way, as there.
TEST_F(ReportTemporaryFolderTest, AFolderThatFillsUpStopsThePreparationWithTheReason) {
  const fs::path folder = fs::path(OutputPath("report_tmpdir_full"));
  fs::remove_all(folder);
  fs::create_directories(folder);
  setenv("TMPDIR", folder.c_str(), 1);
  TTable* fish = OpenFish(3000);
  TBuilt b = BuildReport(fish, "Full");
  String message;
  {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Lowers only the soft limit, to 16384 bytes. The hard limit stays, so the process may raise
    // the soft one again afterwards.
    small.rlim_cur = 16 * 1024;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with "File too large" instead, so this has to come before the limit is set.
    auto* savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    try {
      b.Report->Prepare();
    } catch (const EQRError& e) {
      // Only kept here and checked later: the limit holds for the whole process, and reporting a
      // failure may write to a file too.
      message = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
  }
  EXPECT_EQ(message, "Cannot write the report's pages to a temporary file in " + folder.string() + ": File too large");
  // Pages written before the failure do not count: a stopped preparation leaves none.
  EXPECT_EQ(b.Report->PageCount(), 0);
}

}  // namespace
