/*
 * Asks how a report is to be printed and carries it out. PrintPreparedPages shows the dialog and
 * then either saves the pages to a PDF file the user picks, or lays the report out again if the
 * printer's paper differs, writes the chosen range to a temporary PDF and hands that to the print
 * queue. The caller's page store pointer may be replaced on the way, so counts and indexes taken
 * from it earlier have to be refreshed afterwards, also after an exception.
 */
#include "platform/reporting/QRPrintDialog.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "platform/reporting/QRPreview.h"
#include "platform/reporting/QuickRpt.h"

namespace {

// Widths of 215.9 and 216 count as the same paper; 210 and 215.9 do not.
constexpr double kPaperTolerance = 1.0;  // millimetres; names round their sizes

// A file of our own in the temporary folder, removed however the print ends.
class TTemporaryPdf {
 public:
  // The 4 is the length of ".pdf", which mkstemps must leave alone while it replaces the X's in
  // place. The descriptor is closed at once, but the empty file stays and holds the name until the
  // pages are written to it by name.
  TTemporaryPdf() {
    const char* folder = std::getenv("TMPDIR");
    String pattern = String(folder && *folder ? folder : "/tmp") + "/velmora-print-XXXXXX.pdf";
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) throw EQRError("Cannot create file " + pattern + " to print from");
    close(fd);
    FName = pattern;
  }
  // Also runs when writing or queueing throws. On success it runs as PrintPreparedPages returns,
  // so PrintPdfFile has to be finished with the file by then.
  ~TTemporaryPdf() { unlink(FName.c_str()); }
  TTemporaryPdf(const TTemporaryPdf&) = delete;
  TTemporaryPdf& operator=(const TTemporaryPdf&) = delete;
  const String& Name() const { return FName; }

 private:
  String FName;
};

// Lays the report out again on the queue's paper, keeping its orientation.
void FollowPrinterPaper(std::shared_ptr<TQRPageStore>& pages, TQuickRep* report, const TQRPrinterInfo& printer) {
  // The report is null once it has gone away before its preview; the pages are then printed as
  // they were laid out.
  if (!report || pages->empty()) return;
  TQRPage* page = report->Page();
  if (std::fabs(page->PaperWidth() - printer.PaperWidth) <= kPaperTolerance &&
      std::fabs(page->PaperLength() - printer.PaperLength) <= kPaperTolerance)
    return;
  page->SetPaperWidth(printer.PaperWidth);
  page->SetPaperLength(printer.PaperLength);
  report->Prepare();
  // The caller's pointer is moved to the new layout; this is how the preview comes to show the
  // pages that were printed.
  pages = report->PageStore();
}

}  // namespace

TQRPrintDialog::TQRPrintDialog(TComponent* AOwner, const TQRPrinterList& printers, Integer pageCount)
    : TForm(AOwner), FPrinters(printers), FPageCount(std::max<Integer>(pageCount, 1)) {
  SetCaption("Print");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(300);
  auto label = [&](const String& caption, int x, int y, int w) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, 17);
    l->SetCaption(caption);
    return l;
  };
  auto edit = [&](const String& text, int x, int y, int w) {
    auto* e = new TEdit(this);
    e->SetParent(this);
    e->SetBounds(x, y, w, 23);
    e->SetText(text);
    return e;
  };
  auto button = [&](const String& caption, int x, TModalResult result) {
    auto* b = new TButton(this);
    b->SetParent(this);
    b->SetBounds(x, 262, 96, 27);
    b->SetCaption(caption);
    b->SetModalResult(result);
    return b;
  };
  PrinterLabel = label("Printer:", 12, 10, 200);
  PrinterList = new TListBox(this);
  PrinterList->SetParent(this);
  PrinterList->SetBounds(12, 30, 396, 104);
  // Rows keep the order of the printer list, since DefaultIndex is used below as a row number.
  for (const TQRPrinterInfo& printer : FPrinters.Printers) PrinterList->Items()->Add(Describe(printer));
  StatusLabel = label(FPrinters.Problem, 12, 140, 396);
  StatusLabel->SetWordWrap(true);
  StatusLabel->SetHeight(34);
  CopiesLabel = label("Copies:", 12, 186, 60);
  CopiesEdit = edit("1", 80, 182, 50);
  PagesLabel = label("Pages from:", 12, 222, 70);
  FromEdit = edit("1", 80, 218, 50);
  ToLabel = label("to", 140, 222, 20);
  ToEdit = edit(IntToStr(FPageCount), 164, 218, 50);
  // mrNone keeps the button from closing the dialog by itself: PrintClick closes it only when the
  // entries are valid. Save as PDF closes at once, without reading copies or pages.
  PrintButton = button("Print", 108, mrNone);
  PrintButton->OnClick = TNotifyEvent(this, &TQRPrintDialog::PrintClick);
  SavePdfButton = button("Save as PDF", 210, mrSavePdf);
  CancelButton = button("Cancel", 312, mrCancel);
  CancelButton->SetCancel(true);
  if (FPrinters.Printers.empty()) {
    PrintButton->SetEnabled(false);
    SavePdfButton->SetDefault(true);
  } else {
    // A negative index means there is no default printer, and the first row is selected instead.
    const Integer chosen = FPrinters.DefaultIndex();
    PrinterList->SetItemIndex(chosen >= 0 ? chosen : 0);
    PrintButton->SetDefault(true);
  }
}

// Gives, for example, "Office (default) - idle, not accepting jobs (paused)".
String TQRPrintDialog::Describe(const TQRPrinterInfo& printer) {
  String text = printer.Name;
  if (printer.IsDefault) text += " (default)";
  text += " - " + printer.State;
  if (!printer.AcceptingJobs) text += ", not accepting jobs";
  if (!printer.StateReason.empty()) text += " (" + printer.StateReason + ")";
  return text;
}

bool TQRPrintDialog::ReadChoices() {
  auto number = [](TEdit* edit, Integer low, Integer high, Integer& value) {
    const String text = edit->Text();
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number in range: "12a" stops at the "a" and is refused. The value
    // is stored only on success.
    if (text.empty() || *end != '\0' || parsed < low || parsed > high) return false;
    value = static_cast<Integer>(parsed);
    return true;
  };
  if (PrinterList->ItemIndex() < 0) {
    StatusLabel->SetCaption("Choose a printer.");
    return false;
  }
  if (!number(CopiesEdit, 1, 999, FCopies)) {
    StatusLabel->SetCaption("Copies must be a number from 1 to 999.");
    return false;
  }
  // The first page must be read first, as it is the lower limit for the last: from 5 to 3 is
  // refused.
  if (!number(FromEdit, 1, FPageCount, FFromPage) || !number(ToEdit, FFromPage, FPageCount, FToPage)) {
    StatusLabel->SetCaption("Pages must run from 1 to " + IntToStr(FPageCount) + ", the first not after the last.");
    return false;
  }
  return true;
}

void TQRPrintDialog::PrintClick(TObject*) {
  if (ReadChoices()) SetModalResult(mrOk);
}

TQRPrintOutcome PrintPreparedPages(std::shared_ptr<TQRPageStore>& pages, TQuickRep* report, const String& title) {
  TQRPrintOutcome outcome;
  if (pages->empty()) throw EQRError("The report " + title + " has no pages to print");
  TQRPrintDialog dialog(nullptr, ListPrinters(), static_cast<Integer>(pages->size()));
  const TModalResult result = dialog.ShowModal();
  if (result == mrSavePdf) {
    String fileName;
    if (!ChoosePdfFile("Save Report as PDF", fileName)) return outcome;
    // Saving takes every page on its present paper; the range in the dialog applies to printing
    // only.
    WritePreparedPagesToPdf(*pages, fileName, title);
    outcome.Kind = TQRPrintOutcome::pkSaved;
    outcome.Message = "Saved as " + fileName;
    return outcome;
  }
  if (result != mrOk) return outcome;
  const TQRPrinterInfo printer = dialog.Printer();
  FollowPrinterPaper(pages, report, printer);
  // The range was chosen against the old layout. If 12 pages became 10, a last page of 12 is
  // brought down to 10.
  const Integer last = std::min<Integer>(dialog.ToPage(), static_cast<Integer>(pages->size()));
  TTemporaryPdf file;
  // The dialog counts from 1 and the writer from 0, both inclusive: pages 3 to 5 become 2 to 4.
  WritePreparedPagesToPdf(*pages, file.Name(), title, static_cast<size_t>(dialog.FromPage() - 1),
                          static_cast<size_t>(last - 1));
  TQRPrintJob job;
  job.Printer = printer.Name;
  job.Title = title;
  job.Copies = dialog.Copies();
  outcome.JobId = PrintPdfFile(job, file.Name());
  outcome.Kind = TQRPrintOutcome::pkPrinted;
  outcome.Message = "Sent to " + printer.Name + " as job " + IntToStr(outcome.JobId);
  return outcome;
}
