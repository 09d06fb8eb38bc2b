#pragma once
// The print dialog of the report pack: the system's printer queues (name, default mark,
// state), copies, the pages to print, and "Save as PDF" for when there is no printer; and
// printing prepared pages through it.

#include <memory>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/reporting/QRPrepared.h"
#include "platform/reporting/QRPrinter.h"

class TQuickRep;

// The dialog's modal result for "Save as PDF".
constexpr TModalResult mrSavePdf = mrYes;

class TQRPrintDialog : public TForm {
 public:
  TQRPrintDialog(TComponent* AOwner, const TQRPrinterList& printers, Integer pageCount);
  String ClassName() const override { return "TQRPrintDialog"; }

  // After Print: the chosen queue, the copies and the pages (from 1, inclusive).
  const TQRPrinterInfo& Printer() const { return FPrinters.Printers.at(static_cast<size_t>(PrinterList->ItemIndex())); }
  Integer Copies() const { return FCopies; }
  Integer FromPage() const { return FFromPage; }
  Integer ToPage() const { return FToPage; }
  // How a queue is listed: "name (default) - idle".
  static String Describe(const TQRPrinterInfo& printer);

  TLabel* PrinterLabel = nullptr;
  TListBox* PrinterList = nullptr;
  TLabel* StatusLabel = nullptr;
  TLabel* CopiesLabel = nullptr;
  TEdit* CopiesEdit = nullptr;
  TLabel* PagesLabel = nullptr;
  TEdit* FromEdit = nullptr;
  TLabel* ToLabel = nullptr;
  TEdit* ToEdit = nullptr;
  TButton* PrintButton = nullptr;
  TButton* SavePdfButton = nullptr;
  TButton* CancelButton = nullptr;

 private:
  void PrintClick(TObject* Sender);
  // Reads copies and pages; false with the reason shown when they are not usable.
  bool ReadChoices();

  TQRPrinterList FPrinters;
  Integer FPageCount;
  Integer FCopies = 1;
  Integer FFromPage = 1;
  Integer FToPage = 1;
};

// What became of a print request.
struct TQRPrintOutcome {
  enum TKind { pkCancelled, pkPrinted, pkSaved };
  TKind Kind = pkCancelled;
  Integer JobId = 0;
  String Message;  // for the user: where it went, or why it did not
};

// Shows the print dialog for the pages and prints or saves them. The job is titled `title`.
// When the chosen queue's paper differs from the pages' and the report is given, the report is
// prepared again on that paper first and `pages` replaced. A refused job raises EQRError.
TQRPrintOutcome PrintPreparedPages(std::shared_ptr<TQRPageStore>& pages, TQuickRep* report, const String& title);
