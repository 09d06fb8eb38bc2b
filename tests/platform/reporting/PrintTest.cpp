// Printing through the print service: the print dialog over a private CUPS scheduler that the
// test command starts (CUPS_SERVER, with the queue VELMORA_CUPS_QUEUE storing each document at
// VELMORA_CUPS_OUTPUT, and VELMORA_CUPS_EMPTY_SERVER with no printer), jobs read back with
// pdftotext, and the paths where there is nothing to print to.

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/controls/Dialogs.h"
#include "platform/reporting/QRPrintDialog.h"
#include "tests/platform/reporting/ReportFixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/TempFolder.h"

namespace {

using vtest::ReportTest;
namespace fs = std::filesystem;

// Gives "" both for a variable that is unset and for one set to nothing, so callers need only test
// empty().
String Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Adds to ReportTest at most one print queue per test, named in FAddedQueue, and a choice of
// scheduler. Both outlive a test unless TearDown undoes them: the queue lives in the scheduler,
// the chosen server in the CUPS library.
class ReportPrintTest : public ReportTest {
 protected:
  // The queue is removed by a command that names its server with -h, so it does not matter which
  // server UseServer chose. A queue the test has already deleted makes lpadmin fail here, which is
  // ignored. Setting the server to null returns the CUPS library to its default for the next test.
  void TearDown() override {
    if (!FAddedQueue.empty()) (void)std::system(("lpadmin -h '" + Env("CUPS_SERVER") + "' -x " + FAddedQueue + " 2>/dev/null").c_str());
    cupsSetServer(nullptr);
    ReportTest::TearDown();
  }
  // The scheduler the next calls talk to.
  static void UseServer(const String& socket) { cupsSetServer(socket.c_str()); }
  // Both variables are needed: the queue name to find the default printer, and the server for the
  // -h of each lpadmin call.
  bool HavePrivateQueue() const { return !Env("VELMORA_CUPS_QUEUE").empty() && !Env("CUPS_SERVER").empty(); }
  // A queue of this test's own on the private scheduler, storing its jobs' documents at `output`.
  String AddQueue(const String& options, const String& output) {
    // The process id keeps test processes that share the scheduler from taking each other's queue.
    // Within one process the name repeats, so a test can have only one such queue at a time.
    FAddedQueue = "velmora-" + std::to_string(getpid());
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it lpadmin would read it as a request for encryption. The options are put in unquoted, so
    // one string can hold several of them.
    const String command = "lpadmin -h '" + Env("CUPS_SERVER") + "' -p " + FAddedQueue + " -v 'velmora-file:" + output +
                           "' -E " + options;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return FAddedQueue;
  }
  // Waits (at most 20 s) for the job to complete; its title, or "" when it did not.
  static String WaitForJob(const String& queue, int jobId) {
    // 200 rounds with a 100 ms pause make the 20 s; the time the requests take comes on top.
    for (int i = 0; i < 200; ++i) {
      cups_job_t* jobs = nullptr;
      // CUPS counts cancelled and aborted jobs among the completed ones too, hence the check of
      // the state as well as the id below.
      const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
      String title;
      for (int j = 0; j < count; ++j)
        if (jobs[j].id == jobId && jobs[j].state == IPP_JSTATE_COMPLETED) title = jobs[j].title ? jobs[j].title : "";
      cupsFreeJobs(count, jobs);
      // An empty title means "not yet", so a job that completes without a title is waited for
      // until the end and gives "" as well.
      if (!title.empty()) return title;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }
  // The copies the service recorded for a job, or -1.
  static int JobCopies(int jobId) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const String uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    // cupsDoRequest frees the request, so only the response is deleted below. When no response
    // comes it is null, which the IPP calls accept: no attribute is found and the result is -1.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER);
    const int result = copies ? ippGetInteger(copies, 0) : -1;
    ippDelete(response);
    return result;
  }
  // Null when no form is active or the active one is of another type, so steps check it before
  // they use it.
  static TQRPrintDialog* ActiveDialog() { return dynamic_cast<TQRPrintDialog*>(Screen->ActiveForm()); }
  // Callers pass the queue name with a space after it, since an item goes on with " (default)" or
  // " - state". Without the space "velmora-12" would also match the item of "velmora-123".
  static Integer FindItem(TListBox* list, const String& prefix) {
    for (Integer i = 0; i < list->Items()->Count(); ++i)
      if (list->Items()->Strings(i).rfind(prefix, 0) == 0) return i;
    return -1;
  }

  // Empty until AddQueue is called, which tells TearDown that there is nothing to remove.
  String FAddedQueue;
};

// Situation: a scheduler with a default queue ----------------------------------------------

TEST_F(ReportPrintTest, APageRangePrintedFromThePreviewArrivesTitledAndReadsBack) {
  if (!HavePrivateQueue()) GTEST_SKIP() << "needs the private print scheduler of scripts/test.sh";
  const String queue = Env("VELMORA_CUPS_QUEUE"), output = Env("VELMORA_CUPS_OUTPUT");
  TTable* fish = OpenFish(150);
  TBuilt b = BuildReport(fish, "Catch Report");
  // Filled in by the steps and checked after Preview() returns, when the dialog they were read
  // from has closed.
  String listed, status;
  TQRPrintOutcome outcome;
  // The steps are queued before Preview() because that call does not return until the last of them
  // closes the form. Each one relies on the window the step before it opened or closed.
  Application->QueueTestStep([&] { ClickAt(b.Report->PreviewForm()->PrintButton, 5, 5); });
  Application->QueueTestStep([&] {
    TQRPrintDialog* dialog = ActiveDialog();
    // A failed ASSERT in a step leaves only the step's lambda; the test body goes on after
    // Preview().
    ASSERT_NE(dialog, nullptr);
    const Integer index = FindItem(dialog->PrinterList, queue + " ");
    ASSERT_GE(index, 0);
    listed = dialog->PrinterList->Items()->Strings(index);
    EXPECT_EQ(dialog->PrinterList->ItemIndex(), index);  // the default queue is chosen
    EXPECT_EQ(dialog->ToEdit->Text(), "3");
    // Only the first page is changed. The last stays at the 3 checked above, so pages 2 to 3 are
    // printed.
    dialog->FromEdit->SetText("2");
    dialog->CopiesEdit->SetText("2");
    Pump();
    SavePng(dialog, "report_print_dialog.png");
    ClickAt(dialog->PrintButton, 5, 5);
  });
  Application->QueueTestStep([&] {
    // Read before Close(), while the preview still shows how the printing went.
    outcome = b.Report->PreviewForm()->LastPrint();
    status = b.Report->PreviewForm()->StatusLabel->Caption();
    b.Report->PreviewForm()->Close();
  });
  b.Report->Preview();
  EXPECT_EQ(listed, queue + " (default) - idle");
  ASSERT_EQ(outcome.Kind, TQRPrintOutcome::pkPrinted) << outcome.Message;
  EXPECT_GT(outcome.JobId, 0);
  EXPECT_EQ(status, "Sent to " + queue + " as job " + IntToStr(outcome.JobId));
  // This wait must come before the output file is read: only a completed job has its whole
  // document stored there.
  EXPECT_EQ(WaitForJob(queue, outcome.JobId), "Catch Report");
  EXPECT_EQ(JobCopies(outcome.JobId), 2);
  const std::string text = vtest::PdfText(output);
  EXPECT_NE(text.find("Page: 2"), std::string::npos) << text.substr(0, 500);
  EXPECT_NE(text.find("Page: 3"), std::string::npos);
  EXPECT_EQ(text.find("Page: 1"), std::string::npos);
  // Two pages, not four: the document holds the range once, and the two copies are an attribute of
  // the job, checked above.
  EXPECT_EQ(vtest::PdfInfo(output, "Pages"), "2");
}

TEST_F(ReportPrintTest, PrintingOnAQueueWithOtherPaperLaysThePagesOutOnIt) {
  if (!HavePrivateQueue()) GTEST_SKIP() << "needs the private print scheduler of scripts/test.sh";
  vtest::TempFolder folder;
  const String output = folder.Path() + "/letter.pdf";
  const String queue = AddQueue("-o media-default=na_letter_8.5x11in", output);
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Letter Catch");
  Integer jobId = 0;
  Application->QueueTestStep([&] {
    TQRPrintDialog* dialog = ActiveDialog();
    ASSERT_NE(dialog, nullptr);
    const Integer index = FindItem(dialog->PrinterList, queue + " ");
    ASSERT_GE(index, 0);
    dialog->PrinterList->SetItemIndex(index);
    // Letter is 8.5 x 11 inches, which at 25.4 mm to the inch is 215.9 x 279.4 mm. Printer() must
    // follow the selection made in the line above.
    EXPECT_DOUBLE_EQ(dialog->Printer().PaperWidth, 215.9);
    ClickAt(dialog->PrintButton, 5, 5);
  });
  b.Report->Print();
  // Printing changes the report's own page to the paper of the chosen queue, so the new size can
  // be read from the report afterwards.
  EXPECT_DOUBLE_EQ(b.Report->Page()->PaperWidth(), 215.9);
  EXPECT_DOUBLE_EQ(b.Report->Page()->PaperLength(), 279.4);
  cups_job_t* jobs = nullptr;
  // No preview is open here to ask for the job id, so it is taken from the queue. Jobs in every
  // state are listed, because this one may be finished already; the queue is new, so the highest
  // id is the one just sent.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  for (int j = 0; j < count; ++j) jobId = std::max(jobId, jobs[j].id);
  cupsFreeJobs(count, jobs);
  ASSERT_GT(jobId, 0);
  EXPECT_EQ(WaitForJob(queue, jobId), "Letter Catch");
  // 8.5 inches at 72 points each are 612 points. Comparing six characters checks the width alone.
  EXPECT_EQ(vtest::PdfInfo(output, "Page size").substr(0, 6), "612 x ");
  // The title and the page number span the band of the new paper, so they stand in its middle.
  const std::vector<vtest::TPdfWord> words = vtest::PdfWords(output);
  for (const auto& [first, last] : {std::pair{"Letter", "Catch"}, std::pair{"Page:", "1"}}) {
    SCOPED_TRACE(first);
    const auto from = vtest::WordsReading(words, first);
    ASSERT_EQ(from.size(), 1u);
    // The closing word must be on the first page, on the same line as the opening word and to the
    // right of it, so an equal word elsewhere, such as a "1" in the records, is not taken.
    const auto to = std::find_if(words.begin(), words.end(), [&](const vtest::TPdfWord& w) {
      return w.Text == last && w.Page == 1 && w.Top == from[0].Top && w.Left > from[0].Left;
    });
    ASSERT_NE(to, words.end());
    // From the left edge of the first word to the right edge of the last, the middle must lie
    // within 0.5 mm of 107.95 mm, half the Letter width. Text still laid out for A4 would centre
    // near 105 mm and fail.
    EXPECT_NEAR((from[0].Left + to->Right) / 2, 215.9 / 2, 0.5);
  }
}

TEST_F(ReportPrintTest, QueuesAreListedWithTheirStateAndPaper) {
  if (!HavePrivateQueue()) GTEST_SKIP() << "needs the private print scheduler of scripts/test.sh";
  vtest::TempFolder folder;
  const String queue = AddQueue("-o media-default=iso_a5_148x210mm", folder.Path() + "/stopped.pdf");
  ASSERT_EQ(std::system(("cupsdisable -h '" + Env("CUPS_SERVER") + "' " + queue).c_str()), 0);
  const TQRPrinterList list = ListPrinters();
  EXPECT_EQ(list.Problem, "");
  // Both pointers go into list.Printers, which is const and lives to the end of the test, so they
  // stay valid and can give an index at the end.
  const TQRPrinterInfo* stopped = nullptr;
  const TQRPrinterInfo* standard = nullptr;
  for (const TQRPrinterInfo& p : list.Printers) {
    if (p.Name == queue) stopped = &p;
    if (p.Name == Env("VELMORA_CUPS_QUEUE")) standard = &p;
  }
  ASSERT_NE(stopped, nullptr);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(TQRPrintDialog::Describe(*stopped), queue + " - stopped (paused)");
  EXPECT_FALSE(stopped->IsDefault);
  EXPECT_DOUBLE_EQ(stopped->PaperWidth, 148);
  EXPECT_DOUBLE_EQ(stopped->PaperLength, 210);
  // A queue that names no paper prints on A4.
  EXPECT_TRUE(standard->IsDefault);
  EXPECT_DOUBLE_EQ(standard->PaperWidth, 210);
  EXPECT_DOUBLE_EQ(standard->PaperLength, 297);
  // The distance from the start of the array is the entry's index, which DefaultIndex() must
  // return.
  EXPECT_EQ(list.DefaultIndex(), static_cast<Integer>(standard - list.Printers.data()));
}

// A queue listed in the dialog that cannot take the job by the time Print is pressed.
struct TRefusingQueueCase {
  // Becomes the last part of the test's name, where googletest takes only letters, digits and
  // underscores.
  const char* Name;
  const char* Tool;     // run on the queue between listing and printing
  // Put between the server and the queue name, so an option that takes the queue as its value, as
  // -x does, must come last.
  const char* Options;
  const char* Reason;   // what the error says after "Cannot print to <queue>: "; "" for the service's own words
};

class ReportRefusingQueueTest : public ReportPrintTest, public ::testing::WithParamInterface<TRefusingQueueCase> {};

TEST_P(ReportRefusingQueueTest, TheErrorIsShownWithTheReason) {
  if (!HavePrivateQueue()) GTEST_SKIP() << "needs the private print scheduler of scripts/test.sh";
  vtest::TempFolder folder;
  const String queue = AddQueue("", folder.Path() + "/refused.pdf");
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "Refused");
  String error;
  Application->QueueTestStep([&] { ClickAt(b.Report->PreviewForm()->PrintButton, 5, 5); });
  Application->QueueTestStep([&] {
    TQRPrintDialog* dialog = ActiveDialog();
    ASSERT_NE(dialog, nullptr);
    const Integer index = FindItem(dialog->PrinterList, queue + " ");
    ASSERT_GE(index, 0) << dialog->PrinterList->Items()->Text();
    // The order is the point of the test: the queue is listed and selected while it still works,
    // then the tool changes it, and only then is Print clicked.
    dialog->PrinterList->SetItemIndex(index);
    const String command = String(GetParam().Tool) + " -h '" + Env("CUPS_SERVER") + "' " + GetParam().Options + " " + queue;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ClickAt(dialog->PrintButton, 5, 5);
  });
  Application->QueueTestStep([&] {
    auto* message = dynamic_cast<TMessageDialog*>(Screen->ActiveForm());
    ASSERT_NE(message, nullptr) << "no error shown";
    error = message->Message();
    // The preview must have recorded the outcome by the time the message is on the screen, with
    // the same text.
    EXPECT_EQ(b.Report->PreviewForm()->LastPrint().Message, error);
    // Ends the message box, so that the next step finds the preview free to close.
    message->SetModalResult(mrOk);
  });
  Application->QueueTestStep([&] { b.Report->PreviewForm()->Close(); });
  b.Report->Preview();
  const String prefix = "Cannot print to " + queue + ": ";
  ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
  // With a Reason the whole rest of the message must match. Without one the wording belongs to the
  // print service, so only a text of more than five characters is asked for.
  if (*GetParam().Reason) EXPECT_EQ(error.substr(prefix.size()), GetParam().Reason);
  else EXPECT_GT(error.size(), prefix.size() + 5) << "no reason given";
}

INSTANTIATE_TEST_SUITE_P(Queues, ReportRefusingQueueTest,
                         ::testing::Values(TRefusingQueueCase{"Removed", "lpadmin", "-x", "the queue is not there (any more)."},
                                           TRefusingQueueCase{"Rejecting", "cupsreject", "-r 'closed for the test'", ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ReportPrintTest, WrongCopiesOrPagesKeepTheDialogOpenWithTheReason) {
  // The dialog's own checks, before any queue is asked: a listed queue is all it needs.
  TQRPrinterList printers;
  // Width and length are those of A4 in millimetres; no such queue has to exist, as the dialog
  // works from the list it is given.
  printers.Printers.push_back(TQRPrinterInfo{"office", true, "idle", "", true, 210, 297});
  TQRPrintDialog dialog(nullptr, printers, 3);
  EXPECT_EQ(dialog.PrinterList->Items()->Strings(0), "office (default) - idle");
  struct TCase {
    const char *Copies, *From, *To, *Reason;
  };
  // The 3 given to the dialog is the page count, so 1-4 runs past the end, 3-2 is reversed and an
  // empty first page is no number. Copies are refused for 0 and for text.
  for (const TCase& c : {TCase{"0", "1", "3", "Copies must"}, TCase{"x", "1", "3", "Copies must"},
                         TCase{"1", "3", "2", "Pages must"}, TCase{"1", "1", "4", "Pages must"}, TCase{"1", "", "3", "Pages must"}}) {
    SCOPED_TRACE(std::string(c.Copies) + " " + c.From + "-" + c.To);
    dialog.CopiesEdit->SetText(c.Copies);
    dialog.FromEdit->SetText(c.From);
    dialog.ToEdit->SetText(c.To);
    // Set back for each case, so that a click which was accepted shows up as a changed result in
    // that case alone.
    dialog.SetModalResult(mrNone);
    dialog.PrintButton->Click();
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_EQ(dialog.StatusLabel->Caption().rfind(c.Reason, 0), 0u) << dialog.StatusLabel->Caption();
  }
}

// Situation: nothing to print to -------------------------------------------------------------

struct TNoPrinterCase {
  // Used in the test's name and also in the name of the screenshot.
  const char* Name;
  bool EmptyScheduler;  // else no scheduler at all
  const char* Problem;
};

class ReportNoPrinterTest : public ReportPrintTest, public ::testing::WithParamInterface<TNoPrinterCase> {};

TEST_P(ReportNoPrinterTest, TheDialogSaysSoAndOffersSaveAsPdf) {
  vtest::TempFolder folder;
  if (GetParam().EmptyScheduler) {
    if (Env("VELMORA_CUPS_EMPTY_SERVER").empty()) GTEST_SKIP() << "needs the private print schedulers of scripts/test.sh";
    UseServer(Env("VELMORA_CUPS_EMPTY_SERVER"));
  } else {
    // The temporary folder is new, so nothing listens at this path and the case needs no private
    // scheduler to run.
    UseServer(folder.Path() + "/no-such.sock");
  }
  TTable* fish = OpenFish(3);
  TBuilt b = BuildReport(fish, "No Printer");
  const String pdf = folder.Path() + "/saved.pdf";
  String problem;
  // This and the -1 below are the opposite of what is expected, so the test fails if the step that
  // sets them never runs.
  bool printEnabled = true;
  Integer listed = -1;
  Application->QueueTestStep([&] {
    TQRPrintDialog* dialog = ActiveDialog();
    ASSERT_NE(dialog, nullptr);
    problem = dialog->StatusLabel->Caption();
    printEnabled = dialog->PrintButton->Enabled();
    listed = dialog->PrinterList->Items()->Count();
    SavePng(dialog, std::string("report_print_dialog_") + GetParam().Name + ".png");
    ClickAt(dialog->SavePdfButton, 5, 5);
  });
  Application->QueueTestStep([&] {
    auto* files = dynamic_cast<TFileDialogForm*>(Screen->ActiveForm());
    ASSERT_NE(files, nullptr);
    files->FileNameEdit->SetText(pdf);
    files->Accept();
  });
  b.Report->Print();
  // Only the start is compared, since the text for a missing scheduler goes on with the address
  // that was tried.
  EXPECT_EQ(problem.rfind(GetParam().Problem, 0), 0u) << problem;
  EXPECT_FALSE(printEnabled);
  EXPECT_EQ(listed, 0);
  EXPECT_NE(vtest::PdfText(pdf).find("No Printer"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReportNoPrinterTest,
                         ::testing::Values(TNoPrinterCase{"NoScheduler", false, "No print service (CUPS) answers at "},
                                           TNoPrinterCase{"NoPrinter", true, "No printer is set up."}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
