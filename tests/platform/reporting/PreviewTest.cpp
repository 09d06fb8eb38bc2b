// The preview window driven by scripted steps, and the PDF it prints and saves, turned into
// PNGs by pdftoppm for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/controls/Dialogs.h"
#include "platform/reporting/QRPrintDialog.h"
#include "tests/platform/reporting/ReportFixture.h"
#include "tests/support/PdfText.h"

namespace {

using vtest::ReportTest;
namespace fs = std::filesystem;

// Runs reports through the preview window, the print dialog and the save dialog without a user,
// and checks the PDFs that come out. Preview() and Print() return only when their windows are
// done, so each test queues its clicks with QueueTestStep beforehand, and the steps run in queue
// order while the call waits. Steps copy what they see into the test's local variables, because
// PreviewForm() is null again once Preview() returns. Tests about long or failing data hook
// AfterScroll instead, which lets them act while the report is still being prepared. PdfToPngs
// counts pages by rendering them.
class ReportPreviewTest : public ReportTest {
 protected:
  // Turns each page of the PDF into "<stem>-N.png" in the output folder; the number of pages.
  static int PdfToPngs(const String& pdf, const String& stem) {
    // Pictures from an earlier run go first, or they would be counted as pages of this PDF. The
    // dash keeps the match narrow: for the stem "report_catch" it finds "report_catch-1.png" but
    // leaves "report_catch.pdf" alone.
    for (const auto& entry : fs::directory_iterator(VELMORA_TEST_OUTPUT))
      if (entry.path().filename().string().rfind(stem + "-", 0) == 0) fs::remove(entry.path());
    const String command = "pdftoppm -r 60 -png '" + pdf + "' '" + OutputPath(stem) + "'";
    // A failed pdftoppm gives -1, which no page count can equal, so the caller's comparison fails.
    if (std::system(command.c_str()) != 0) return -1;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(VELMORA_TEST_OUTPUT))
      if (entry.path().filename().string().rfind(stem + "-", 0) == 0) ++count;
    return count;
  }
};

TEST_F(ReportPreviewTest, ScriptedStepsBrowseZoomAndCloseWhileOtherWindowsWork) {
  TTable* fish = OpenFish(100);
  TBuilt b = BuildReport(fish, "Catch Report");
  TForm* other = ShowForm(0, 0, 200, 100);
  auto* button = new TButton(other);
  button->SetParent(other);
  button->SetBounds(10, 10, 80, 25);
  int otherClicks = 0;
  button->OnClick = [&](TObject*) { ++otherClicks; };
  Pump();

  TQRPreviewForm* seen = nullptr;
  String caption, firstLabel, secondLabel;
  Integer pageCount = 0;
  // The step may capture locals by reference because Preview() returns before they go out of
  // scope. A failed ASSERT in here leaves only this lambda; the test itself carries on.
  Application->QueueTestStep([&] {
    seen = b.Report->PreviewForm();
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->Visible());
    caption = seen->Caption();
    pageCount = seen->PageCount();
    firstLabel = seen->PageLabel->Caption();
    EXPECT_FALSE(seen->PriorButton->Enabled());
    // The paper on the grey desk, the blue title centred near its top.
    const TRect area = b.Report->PrintableRect();
    // The paper starts m pixels into the view on both axes, so (3, 3) is still desk and (m + 5, m
    // + 5) is a blank corner of the paper.
    const int m = TQRPreviewPage::kDeskMargin;
    EXPECT_EQ(Pixel(seen->PageView, 3, 3), Rgb(clGray));
    EXPECT_EQ(Pixel(seen->PageView, m + 5, m + 5), Rgb(clWhite));
    // Counts near-blue pixels in the middle third of the header band; the tolerance of 60 admits
    // the softened edges of letters. PrintableRect() is used unscaled, so this has to come before
    // the steps that change the zoom.
    int bluish = 0;
    for (int y = m + area.top; y < m + area.top + b.PageHeader->Height(); ++y)
      for (int x = m + area.left + area.Width() / 3; x < m + area.left + 2 * area.Width() / 3; ++x)
        if (Near(Pixel(seen->PageView, x, y), Rgb(clBlue), 60)) ++bluish;
    EXPECT_GT(bluish, 50);
    ClickAt(seen->NextButton, 5, 5);
    secondLabel = seen->PageLabel->Caption();
    ClickAt(button, 5, 5);  // the program's other window keeps working
    Pump();
    SavePng(seen, "report_preview_page2.png");
    ClickAt(seen->ZoomOutButton, 5, 5);
    EXPECT_EQ(seen->Zoom(), 75);
    seen->SetZoom(40);
    Pump();
    SavePng(seen, "report_preview_zoom40.png");
  });
  // Closing is a step of its own, and it is what lets Preview() return.
  Application->QueueTestStep([&] { ClickAt(b.Report->PreviewForm()->CloseButton, 5, 5); });
  b.Report->Preview();

  EXPECT_EQ(caption, "Catch Report");
  EXPECT_EQ(pageCount, 2);
  EXPECT_EQ(firstLabel, "Page 1 of 2");
  EXPECT_EQ(secondLabel, "Page 2 of 2");
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(b.Report->PreviewForm(), nullptr);
  // An empty queue shows that both steps were taken up. Eof below shows that preparing read the
  // whole table, not just the records on the pages viewed.
  EXPECT_EQ(Application->PendingTestSteps(), 0u);
  EXPECT_TRUE(fish->Eof());
}

TEST_F(ReportPreviewTest, TheApplicationTerminatingEndsThePreview) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Ending");
  // Nothing closes the window here: Preview() has to notice the termination itself and still clear
  // PreviewForm().
  Application->QueueTestStep([] { Application->Terminate(); });
  b.Report->Preview();
  EXPECT_EQ(b.Report->PreviewForm(), nullptr);
}

TEST_F(ReportPreviewTest, APreviewWithoutStepsFailsInsteadOfHanging) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Unattended");
  // With no step queued, nobody could ever close the window, so the wait throws ETestStepMissing
  // rather than blocking the test run.
  EXPECT_THROW(b.Report->Preview(), ETestStepMissing);
  EXPECT_EQ(b.Report->PreviewForm(), nullptr);
}

TEST_F(ReportPreviewTest, AReportThatCannotPrintShowsNoPreview) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Typo");
  // The cast is unchecked and relies on BuildReport putting a TQRDBText first in the detail band.
  // No step is queued, so a preview that got as far as waiting would end in ETestStepMissing
  // instead of EQRError.
  static_cast<TQRDBText*>(b.Detail->Printables(0))->SetDataField("Nope");
  EXPECT_THROW(b.Report->Preview(), EQRError);
  EXPECT_EQ(b.Report->PreviewForm(), nullptr);
}

TEST_F(ReportPreviewTest, PdfHasOnePagePerPreparedPage) {
  TTable* fish = OpenFish(150);
  TBuilt b = BuildReport(fish, "Catch Report");
  const String pdf = OutputPath("report_catch.pdf");
  b.Report->ExportToPdf(pdf);
  ASSERT_TRUE(fs::exists(pdf));
  // PageCount() is read after the export has prepared the report. The next line pins the number,
  // so the two counts can't agree on a wrong one.
  EXPECT_EQ(PdfToPngs(pdf, "report_catch"), b.Report->PageCount());
  EXPECT_EQ(b.Report->PageCount(), 3);
  // The report's title is the document's, as it would be the print job's.
  const String info = OutputPath("report_catch_info.txt");
  // std::system returns only a status, so pdfinfo's output goes through a file. The ASSERT stops
  // the test before it reads a file that was not properly written.
  ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
  std::ifstream text(info);
  const String content((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("Catch Report"), String::npos) << content;
}

TEST_F(ReportPreviewTest, LandscapePdfPagesAreWide) {
  TTable* fish = OpenFish(20);
  TBuilt b = BuildReport(fish, "Landscape Catch", poLandscape);
  const String pdf = OutputPath("report_landscape.pdf");
  b.Report->ExportToPdf(pdf);
  ASSERT_EQ(PdfToPngs(pdf, "report_landscape"), 1);
  // The PNG's header holds its width and height, big-endian, from byte 16.
  std::ifstream png(OutputPath("report_landscape-1.png"), std::ios::binary);
  // 24 bytes reach just past the height at byte 20. The zeroed buffer makes a missing or short
  // file compare 0 > 0, which fails.
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  // Puts four bytes together, highest first: 00 00 02 BE gives 2 * 256 + 190 = 702, about the
  // width in pixels of an 842 point page at 60 dpi.
  auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  EXPECT_GT(be32(16), be32(20));
}

TEST_F(ReportPreviewTest, PrintOffersSaveAsPdfAndWritesTheFileChosenInTheSaveDialog) {
  TTable* fish = OpenFish(10);
  TBuilt b = BuildReport(fish, "Printed");
  const String pdf = OutputPath("report_printed.pdf");
  // Removes the result of an earlier run, so that finding the file at the end proves this run
  // wrote it.
  fs::remove(pdf);
  Application->QueueTestStep([&] {
    ClickAt(b.Report->PreviewForm()->PrintButton, 5, 5);
  });
  // Runs when the print dialog has become the active form; the cast checks that it really is that
  // dialog before its button is used.
  Application->QueueTestStep([&] {
    auto* printDialog = dynamic_cast<TQRPrintDialog*>(Screen->ActiveForm());
    ASSERT_NE(printDialog, nullptr);
    ClickAt(printDialog->SavePdfButton, 5, 5);
  });
  String dialogCaption;
  Application->QueueTestStep([&] {
    TForm* dialogForm = dynamic_cast<TForm*>(Screen->ActiveForm());
    ASSERT_NE(dialogForm, nullptr);
    // The caption is taken before the cast to TFileDialogForm, so it is still reported if another
    // kind of form turns up.
    dialogCaption = dialogForm->Caption();
    auto* fileDialog = dynamic_cast<TFileDialogForm*>(dialogForm);
    ASSERT_NE(fileDialog, nullptr);
    fileDialog->FileNameEdit->SetText(pdf);
    fileDialog->Accept();
  });
  String status;
  // Back in the preview after both dialogs: the status has to be read before Close(), since
  // PreviewForm() is null afterwards.
  Application->QueueTestStep([&] {
    status = b.Report->PreviewForm()->StatusLabel->Caption();
    b.Report->PreviewForm()->Close();
  });
  b.Report->Preview();
  EXPECT_EQ(dialogCaption, "Save Report as PDF");
  EXPECT_EQ(status, "Saved as " + pdf);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(PdfToPngs(pdf, "report_printed"), 1);
}

TEST_F(ReportPreviewTest, PrintFromTheProgramCancelledWritesNothingSavedAsPdfWritesTheFile) {
  TTable* fish = OpenFish(4);
  TBuilt b = BuildReport(fish, "Direct");
  const String pdf = OutputPath("report_direct.pdf");
  fs::remove(pdf);
  // Only one step is queued for the first Print(), so cancelling has to end it there, without
  // going on to a save dialog.
  Application->QueueTestStep([&] {
    auto* dialog = dynamic_cast<TQRPrintDialog*>(Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    dialog->CancelButton->Click();
  });
  b.Report->Print();
  EXPECT_FALSE(fs::exists(pdf));
  // Queued only after the cancelled Print() has returned; the same report must then print
  // normally.
  Application->QueueTestStep([&] {
    auto* dialog = dynamic_cast<TQRPrintDialog*>(Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    dialog->SavePdfButton->Click();
  });
  Application->QueueTestStep([&] {
    auto* dialog = dynamic_cast<TFileDialogForm*>(Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    dialog->FileNameEdit->SetText(pdf);
    dialog->Accept();
  });
  b.Report->Print();
  EXPECT_TRUE(fs::exists(pdf));
}

TEST_F(ReportPreviewTest, PdfToAFolderThatIsNotThereIsACleanError) {
  TTable* fish = OpenFish(1);
  TBuilt b = BuildReport(fish, "Nowhere");
  EXPECT_THROW(b.Report->ExportToPdf("/no/such/folder/r.pdf"), EQRError);
}

}  // namespace

namespace {

using vtest::ReportTest;

// Situation: an open preview, zoomed and scrolled by the user ---------------------------------

class ReportPreviewZoomTest : public ReportTest {};

TEST_F(ReportPreviewZoomTest, FitWidthWholePageAndHundredPercentFitTheWindowAndTheWheelScrolls) {
  TTable* fish = OpenFish(100);
  TBuilt b = BuildReport(fish, "Zoomed");
  Integer fitWidth = 0, wholePage = 0, hundred = 0, fitWidthAfterResize = 0;
  // scrolledBy starts at -1, so a step that stopped early can't pass the check for a positive
  // scroll.
  int paperRight = 0, boxWidth = 0, paperBottom = 0, boxHeight = 0, scrolledBy = -1;
  Application->QueueTestStep([&] {
    TQRPreviewForm* preview = b.Report->PreviewForm();
    const int frame = 2 * TQRPreviewPage::kDeskMargin + 3;
    ClickAt(preview->FitWidthButton, 5, 5);
    fitWidth = preview->Zoom();
    // The paper's right edge within the view: the view's width less (2 * margin + 3), plus the
    // left margin, which comes to width - margin - 3.
    paperRight = preview->PageView->Width() - frame + TQRPreviewPage::kDeskMargin;
    boxWidth = preview->PageBox->ClientWidth();
    ClickAt(preview->WholePageButton, 5, 5);
    wholePage = preview->Zoom();
    // This is the height of the whole view, desk margins included, so the later check asks for
    // more than the paper alone to fit in the box.
    paperBottom = preview->PageView->Height();
    boxHeight = preview->PageBox->ClientHeight();
    SavePng(preview, "report_preview_whole_page.png");
    ClickAt(preview->Zoom100Button, 5, 5);
    hundred = preview->Zoom();
    // The wheel over the paper scrolls the page box down.
    const TPoint over = preview->PageView->ClientToScreen(Point(100, 100));
    // A negative turn rolls the wheel down, and 120 is one notch. The point is in screen
    // coordinates, and Pump() must run before the scroll position is read.
    os::headless::TurnWheel(-120, over.x, over.y);
    Pump();
    scrolledBy = preview->PageBox->ScrollPos().y;
    // Fit width follows the window's size.
    ClickAt(preview->FitWidthButton, 5, 5);
    // Fit width was pressed just before, so it must stay in force: narrowing the window by 200 has
    // to lower the zoom without another click.
    preview->SetClientWidth(preview->ClientWidth() - 200);
    Pump();
    fitWidthAfterResize = preview->Zoom();
    preview->Close();
  });
  b.Report->Preview();
  // The paper ends within a scroll bar's width of the box's right edge.
  EXPECT_LE(paperRight, boxWidth);
  // The lower bound catches a zoom that fits but wastes space. With a box 800 wide, a scroll bar
  // of 16 and a margin of 10, the paper may end anywhere from 765 to 800.
  EXPECT_GT(paperRight, boxWidth - GetSystemMetrics(SM_CXVSCROLL) - TQRPreviewPage::kDeskMargin - 10);
  EXPECT_GT(fitWidth, 100);
  EXPECT_LT(wholePage, fitWidth);
  EXPECT_LE(paperBottom, boxHeight);
  EXPECT_GT(paperBottom, boxHeight * 3 / 4);
  EXPECT_EQ(hundred, 100);
  EXPECT_GT(scrolledBy, 0);
  EXPECT_LT(fitWidthAfterResize, fitWidth);
}

// Situation: a long report being prepared ---------------------------------------------------

class ReportPreparingTest : public ReportTest {};

TEST_F(ReportPreparingTest, ProgressShowsWithTheFirstPagesAndCancelStopsTheWalk) {
  TTable* fish = OpenFish(3000);
  TBuilt b = BuildReport(fish, "Long Report");
  // The starting values are the opposite of what is expected, so the test fails if the hook never
  // gets past its guard.
  bool progressVisible = false, cancelVisible = false, printEnabled = true;
  Integer pagesWhilePreparing = 0, progress = 0, progressMax = 0;
  String statusWhilePreparing, statusAfter;
  Integer pagesAfter = 0;
  // Called as the report walks the records, which puts the test inside the preparation. The guard
  // lets through only record 700 while the preview exists and is still preparing.
  fish->AfterScroll = [&](TDataSet*) {
    TQRPreviewForm* preview = b.Report->PreviewForm();
    if (!preview || fish->RecNo() != 700 || !preview->Preparing()) return;
    progressVisible = preview->ProgressBar->Visible();
    cancelVisible = preview->CancelButton->Visible();
    printEnabled = preview->PrintButton->Enabled();
    pagesWhilePreparing = preview->PageCount();
    progress = preview->ProgressBar->Position();
    progressMax = preview->ProgressBar->Max();
    statusWhilePreparing = preview->StatusLabel->Caption();
    preview->CancelButton->Click();
  };
  Application->QueueTestStep([&] {
    TQRPreviewForm* preview = b.Report->PreviewForm();
    pagesAfter = preview->PageCount();
    statusAfter = preview->StatusLabel->Caption();
    EXPECT_FALSE(preview->ProgressBar->Visible());
    EXPECT_TRUE(preview->PrintButton->Enabled());
    preview->Close();
  });
  b.Report->Preview();
  // The hook holds references to this function's locals, so it is removed before they disappear.
  fish->AfterScroll = nullptr;
  EXPECT_TRUE(progressVisible);
  EXPECT_TRUE(cancelVisible);
  EXPECT_FALSE(printEnabled);
  EXPECT_GE(pagesWhilePreparing, 5);  // the first pages show before the last is laid out
  EXPECT_EQ(progressMax, 3000);
  // The bar may trail the current record, here by up to 300, but it must not have reached record
  // 700 yet.
  EXPECT_GE(progress, 400);
  EXPECT_LT(progress, 700);
  EXPECT_EQ(statusWhilePreparing.rfind("Preparing the report: ", 0), 0u) << statusWhilePreparing;
  // Cancel stops at the step it was pressed in: far fewer than the 48 pages of the whole report.
  EXPECT_GE(pagesAfter, pagesWhilePreparing);
  // 3000 records on 48 pages are about 62 a page, so record 700 falls near page 12. The limit of
  // 20 leaves room to finish the step under way.
  EXPECT_LT(pagesAfter, 20);
  EXPECT_EQ(statusAfter, "Preparation cancelled: " + IntToStr(pagesAfter) + " pages prepared");
  EXPECT_FALSE(fish->Eof());
}

TEST_F(ReportPreparingTest, ADataSetThatFailsPartWayClosesThePreviewAndPassesTheError) {
  TTable* fish = OpenFish(1000);
  TBuilt b = BuildReport(fish, "Failing");
  TForm* other = ShowForm(0, 0, 200, 100);
  fish->AfterScroll = [&](TDataSet*) {
    // Fails in the middle of preparing, before the preview would wait for a user, so no step is
    // queued.
    if (fish->RecNo() == 450) throw EDatabaseError("The disk holding Fish went away");
  };
  try {
    b.Report->Preview();
    // ADD_FAILURE, unlike FAIL, does not return, so the hook is still removed below.
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "The disk holding Fish went away");
  }
  fish->AfterScroll = nullptr;
  EXPECT_EQ(b.Report->PreviewForm(), nullptr);
  Pump();
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    // A closed preview may still be in the list of forms; only a visible one counts as left open.
    EXPECT_FALSE(dynamic_cast<TQRPreviewForm*>(form) && form->Visible()) << "the preview stayed open";
    EXPECT_TRUE(form->Enabled()) << form->Caption().c_str() << " left disabled";
  }
  EXPECT_TRUE(other->Enabled());
}

// Situation: reports that are odd in shape ----------------------------------------------------

class ReportOddShapeTest : public ReportTest {};

TEST_F(ReportOddShapeTest, AReportWithoutBandsGivesOneBlankPage) {
  TTable* fish = OpenFish(5);
  auto* host = new TForm(Application);
  auto* report = new TQuickRep(FReports.get());
  report->SetParent(host);
  report->SetDataSet(fish);
  report->Prepare();
  // An ASSERT, because the next line reads page 0.
  ASSERT_EQ(report->PageCount(), 1);
  EXPECT_TRUE(report->PreparedPage(0).Items.empty());
  const String pdf = OutputPath("report_no_bands.pdf");
  report->ExportToPdf(pdf);
  EXPECT_TRUE(fs::exists(pdf));
}

// Name becomes both the test's suffix and part of the PDF's file name, so it must be unique and
// hold only characters that are valid in a test name.
struct TLongTextCase {
  const char* Name;
  bool AutoStretch;
};

class ReportLongTextTest : public ReportTest, public ::testing::WithParamInterface<TLongTextCase> {};

TEST_P(ReportLongTextTest, ATextTooLongForItsBandEndsAndPrints) {
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Long Text");
  auto* label = static_cast<TQRLabel*>(b.PageHeader->Printables(0));
  String text;
  // Each word carries its own number, and "word0" occurs only at the very start, so finding it
  // later shows that the beginning of the text was printed.
  for (int i = 0; i < 3000; ++i) text += "word" + IntToStr(i) + " ";
  label->SetAutoStretch(GetParam().AutoStretch);
  label->SetCaption(text);
  b.Report->Prepare();
  ASSERT_GE(b.Report->PageCount(), 1);
  const TQRPageItem* item = nullptr;
  // Matches on the full text: the prepared item must keep every word, even when its box is too
  // small to show them.
  for (const TQRPageItem& i : b.Report->PreparedPage(0).Items)
    if (i.Kind == TQRPageItem::ikText && i.Text == text) item = &i;
  ASSERT_NE(item, nullptr);
  if (GetParam().AutoStretch) {
    // Stretched as far as a header may go: half the page above the footer.
    const Integer room = b.Report->PrintableRect().Height() - b.PageFooter->Height();
    // The label starts Top pixels down the band, so it gets slightly less than the half page; 2
    // pixels allow for rounding. With room for 1000 and a Top of 4, the height must be from 495 to
    // 500.
    EXPECT_GT(item->Rect.Height(), room / 2 - label->Top() - 2);
    EXPECT_LE(item->Rect.Height(), room / 2);
  } else {
    // Without stretching, the box keeps the label's own height however long the text is.
    EXPECT_EQ(item->Rect.Height(), label->Height());
  }
  const String pdf = OutputPath(std::string("report_long_text_") + GetParam().Name + ".pdf");
  b.Report->ExportToPdf(pdf);
  const std::string read = vtest::PdfText(pdf);
  EXPECT_NE(read.find("word0"), std::string::npos);
  EXPECT_NE(read.find("Fish 3"), std::string::npos) << "the records after the long header are missing";
}

INSTANTIATE_TEST_SUITE_P(Stretching, ReportLongTextTest,
                         ::testing::Values(TLongTextCase{"Clipped", false}, TLongTextCase{"Stretched", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
