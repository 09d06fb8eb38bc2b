/*
 * Reads the queues of the print service and submits PDF files to it, opening a new connection for
 * each call and keeping no state between calls. ListPrinters turns every CUPS destination into a
 * TQRPrinterInfo, filling gaps in what the service reports with defaults. PrintPdfFile sends one
 * job and returns its id. Both begin with Connect: a failed connection comes back from the first
 * as a Problem and leaves the second as an EQRError.
 */
#include "platform/reporting/QRPrinter.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <cstring>
#include <memory>

namespace {

// Connecting and each reply wait at most this long, so a stuck service cannot hang the program.
constexpr int kConnectMilliseconds = 3000;
constexpr double kReplySeconds = 10.0;

// CUPS calls this when a reply is overdue; 0 ends the wait, while any other result would start it
// again.
int GiveUp(http_t*, void*) { return 0; }

struct THttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using THttp = std::unique_ptr<http_t, THttpClose>;

THttp Connect() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectMilliseconds, nullptr);
  if (http) httpSetTimeout(http, kReplySeconds, GiveUp, nullptr);
  return THttp(http);
}

String NoServiceProblem() {
  return String("No print service (CUPS) answers at ") + cupsServer() + ". Save the report as PDF instead.";
}

const char* Option(const cups_dest_t& dest, const char* name) {
  return cupsGetOption(name, dest.num_options, dest.options);
}

// The state arrives as the decimal text of an IPP number: "4" becomes 4, IPP_PSTATE_PROCESSING,
// and so "printing". A missing or unknown state counts as idle.
String StateName(const char* state) {
  if (!state) return "idle";
  switch (std::atoi(state)) {
    case IPP_PSTATE_PROCESSING: return "printing";
    case IPP_PSTATE_STOPPED: return "stopped";
    default: return "idle";
  }
}

// The queue's default media as the service names it, in any of its naming schemes.
void ReadPaper(const cups_dest_t& dest, TQRPrinterInfo& info) {
  const char* media = Option(dest, "media");
  if (!media) media = Option(dest, "media-default");
  if (!media) return;
  // CUPS gives sizes in hundredths of a millimetre, so a width of 21000 becomes 210.0. When no
  // naming scheme knows the media, the record keeps its A4 defaults.
  pwg_media_t* size = pwgMediaForPWG(media);
  if (!size) size = pwgMediaForLegacy(media);
  if (!size) size = pwgMediaForPPD(media);
  if (!size || size->width <= 0 || size->length <= 0) return;
  info.PaperWidth = size->width / 100.0;
  info.PaperLength = size->length / 100.0;
}

TQRPrinterInfo Describe(const cups_dest_t& dest) {
  TQRPrinterInfo info;
  info.Name = dest.name;
  // An instance is a named set of options on a queue, listed as "queue/instance"; PrintPdfFile
  // cuts it off again.
  if (dest.instance) info.Name += String("/") + dest.instance;
  info.IsDefault = dest.is_default != 0;
  info.State = StateName(Option(dest, "printer-state"));
  const char* reasons = Option(dest, "printer-state-reasons");
  if (reasons && std::strcmp(reasons, "none") != 0) info.StateReason = reasons;
  const char* accepting = Option(dest, "printer-is-accepting-jobs");
  // A queue that does not report this attribute is taken to accept jobs.
  info.AcceptingJobs = !accepting || std::strcmp(accepting, "false") != 0;
  ReadPaper(dest, info);
  return info;
}

}  // namespace

Integer TQRPrinterList::DefaultIndex() const {
  for (size_t i = 0; i < Printers.size(); ++i)
    if (Printers[i].IsDefault) return static_cast<Integer>(i);
  return -1;
}

TQRPrinterList ListPrinters() {
  TQRPrinterList list;
  THttp http = Connect();
  if (!http) {
    list.Problem = NoServiceProblem();
    return list;
  }
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http.get(), &dests);
  for (int i = 0; i < count; ++i) list.Printers.push_back(Describe(dests[i]));
  cupsFreeDests(count, dests);
  if (list.Printers.empty()) {
    // An empty list alone does not tell a service without queues from a failed request; the status
    // does.
    const ipp_status_t status = cupsLastError();
    list.Problem = status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND
                       ? String("No printer is set up. Save the report as PDF instead.")
                       : String("The print service did not list its printers (") + cupsLastErrorString() +
                             "). Save the report as PDF instead.";
  }
  return list;
}

Integer PrintPdfFile(const TQRPrintJob& job, const String& pdfFile) {
  THttp http = Connect();
  if (!http) throw EQRError("Cannot print to " + job.Printer + ": " + NoServiceProblem());
  cups_option_t* options = nullptr;
  int count = 0;
  if (job.Copies > 1) count = cupsAddOption("copies", IntToStr(job.Copies).c_str(), count, &options);
  // Jobs go to the queue itself: "Office/draft" is sent to "Office".
  const String queue = job.Printer.substr(0, job.Printer.find('/'));
  const int id = cupsPrintFile2(http.get(), queue.c_str(), pdfFile.c_str(), job.Title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (id > 0) return id;
  // Copied before the lookup below, whose own requests can replace CUPS's last error.
  const String reason = cupsLastErrorString() ? cupsLastErrorString() : "";
  // The service words a missing queue as a missing file; say what it means here.
  cups_dest_t* dest = cupsGetNamedDest(http.get(), queue.c_str(), nullptr);
  if (!dest) throw EQRError("Cannot print to " + job.Printer + ": the queue is not there (any more).");
  cupsFreeDests(1, dest);
  throw EQRError("Cannot print to " + job.Printer + ": " + reason);
}
