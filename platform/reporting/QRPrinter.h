#pragma once
// The system's printer queues, through the print service (CUPS): listing them, and sending a
// PDF file to one as a job.

#include <vector>

#include "platform/core/Classes.h"
#include "platform/reporting/QRPrepared.h"

struct TQRPrinterInfo {
  String Name;
  bool IsDefault = false;
  // "idle", "printing" or "stopped", and why, as the service words it.
  String State;
  String StateReason;
  bool AcceptingJobs = true;
  // The queue's default paper in millimetres, portrait; A4 when the queue names none.
  double PaperWidth = 210;
  double PaperLength = 297;
};

struct TQRPrinterList {
  std::vector<TQRPrinterInfo> Printers;
  // Why there is nothing to print to ("" while there are printers): no print service, or no
  // printer set up.
  String Problem;
  // The default printer's index, or -1.
  Integer DefaultIndex() const;
};

// Asks the print service for its queues. Never throws for an unreachable service or an empty
// list: both come back as a Problem. Waits at most a few seconds.
TQRPrinterList ListPrinters();

struct TQRPrintJob {
  String Printer;
  String Title;
  Integer Copies = 1;
};

// Sends the file as one job titled job.Title and returns the job's id; EQRError with the
// service's reason when the queue refuses it or is gone.
Integer PrintPdfFile(const TQRPrintJob& job, const String& pdfFile);
