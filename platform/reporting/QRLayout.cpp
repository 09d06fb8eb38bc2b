#include "platform/reporting/QRLayout.h"

#include <algorithm>

#include "platform/reporting/QuickRpt.h"

class TPageLayout {
 public:
  explicit TPageLayout(TQuickRep* report) : FReport(report), FArea(report->PrintableRect()) {
    FScratch.SetSize(4, 4);
    FContext.Report = report;
    FHeader = report->BandOf(rbPageHeader);
    FColumnHeader = report->BandOf(rbColumnHeader);
    FTitle = report->BandOf(rbTitle);
    FDetail = report->BandOf(rbDetail);
    FSummary = report->BandOf(rbSummary);
    FFooter = report->BandOf(rbPageFooter);
  }

  // The first page with its headers and the title band; the dataset on its first record.
  void Start() {
    CheckBands();
    TDataSet* dataSet = FReport->DataSet();
    FHasRecords = dataSet && !dataSet->IsEmpty();
    FPrintBody = FHasRecords || FReport->PrintIfEmpty();
    FContext.DetailCount = FHasRecords ? dataSet->RecordCount() : 0;
    StartPage(FPrintBody);
    if (FTitle) PrintBand(FTitle, FPrintBody);
    if (FHasRecords) dataSet->First();
  }

  // Lays out at most `records` more records; false once the dataset's end is reached.
  bool Step(Integer records) {
    TDataSet* dataSet = FReport->DataSet();
    if (!FHasRecords) return false;
    for (Integer i = 0; i < records && !dataSet->Eof(); ++i) {
      ++FContext.DetailNumber;
      if (FDetail) {
        PrintBand(FDetail, FPrintBody);
        ++FPage.DetailCount;
      }
      dataSet->Next();
    }
    return !dataSet->Eof();
  }

  // The summary and the last page's footer; the pages are handed over.
  std::shared_ptr<TQRPageStore> Finish() {
    if (!FHasRecords && FPrintBody && FDetail && !FReport->DataSet()) {
      // A report without a dataset prints its detail band once.
      ++FContext.DetailNumber;
      PrintBand(FDetail, FPrintBody);
      ++FPage.DetailCount;
    }
    if (FSummary && FPrintBody) PrintBand(FSummary, FPrintBody);
    if (FFooter && FReport->Options().Contains(LastPageFooter)) PrintFooter();
    FStore->Add(FPage);
    FPage = TQRPreparedPage();
    return std::move(FStore);
  }

  // The pages completed so far.
  const std::shared_ptr<TQRPageStore>& Pages() const { return FStore; }
  Integer RecordsDone() const { return FContext.DetailNumber; }
  Integer RecordCount() const { return FContext.DetailCount; }

 private:
  void CheckBands() {
    TDataSet* dataSet = FReport->DataSet();
    if (dataSet && !dataSet->Active())
      throw EQRError("Cannot prepare the report " + FReport->ReportTitle() + ": its dataset " + dataSet->Name() +
                     " is not open");
    for (Integer i = 0; i < FReport->ControlCount(); ++i)
      if (auto* band = dynamic_cast<TQRBand*>(FReport->Controls(i)))
        for (Integer j = 0; j < band->PrintableCount(); ++j) band->Printables(j)->CheckPrintable();
  }

  Integer FooterTop() {
    return FFooter ? FArea.bottom - BandHeight(FFooter) : FArea.bottom;
  }

  // The page before is complete: it goes to the store.
  void StartPage(bool printBody) {
    if (FPageCount > 0) FStore->Add(FPage);
    FPage = TQRPreparedPage();
    FPage.PageNumber = ++FPageCount;
    FPage.Width = FReport->PagePixelWidth();
    FPage.Height = FReport->PagePixelHeight();
    FPage.PaperWidth = FReport->Page()->Width();
    FPage.PaperLength = FReport->Page()->Length();
    FContext.PageNumber = FPage.PageNumber;
    FY = FArea.top;
    FBodyTop = FY;
    if (FHeader && (FPageCount > 1 || FReport->Options().Contains(FirstPageHeader)))
      Emit(FHeader, BandHeight(FHeader));
    if (FColumnHeader && printBody) Emit(FColumnHeader, BandHeight(FColumnHeader));
  }

  void PrintFooter() {
    const Integer height = BandHeight(FFooter);
    FY = FArea.bottom - height;
    Emit(FFooter, height);
  }

  // Starts a new page first when the band does not fit above the footer; a band taller than a
  // whole page is printed anyway so that the layout always ends.
  void PrintBand(TQRBand* band, bool printBody) {
    Integer height = BandHeight(band);
    if (FY + height > FooterTop() && FY > FBodyTop) {
      if (FFooter) PrintFooter();
      StartPage(printBody);
      height = BandHeight(band);  // its texts may show the new page's number
    }
    Emit(band, height);
  }

  TQRPageItem TextItem(TQRPrintable* printable) {
    TQRPageItem item;
    item.Kind = TQRPageItem::ikText;
    item.Text = printable->PrintText(FContext);
    item.Alignment = printable->Alignment();
    item.WordWrap = printable->WordWrap();
    item.FontName = printable->Font()->Name();
    item.FontSize = printable->Font()->Size();
    item.FontStyle = printable->Font()->Style();
    item.Color = printable->Font()->Color();
    item.Charset = printable->Font()->Charset();
    return item;
  }

  Integer PrintableHeight(TQRPrintable* printable, const TQRPageItem& item) {
    if (!printable->AutoStretch()) return printable->Height();
    return std::max(printable->Height(), MeasureTextHeight(FScratch.Canvas(), item, printable->Width()));
  }

  Integer BandHeight(TQRBand* band) {
    Integer height = band->Height();
    for (Integer i = 0; i < band->PrintableCount(); ++i) {
      TQRPrintable* printable = band->Printables(i);
      if (!printable->Visible() || !printable->AutoStretch()) continue;
      height = std::max(height, printable->Top() + PrintableHeight(printable, TextItem(printable)));
    }
    return std::max(band->Height(), std::min(height, StretchLimit(band)));
  }

  // How far a band may stretch: the headers to half the room between the page's top and its
  // footer, so that records always find room below them; any other band to the whole room.
  // A text that needs more is cut off at the band's end rather than printed off the paper.
  Integer StretchLimit(TQRBand* band) {
    const Integer footer = FFooter ? FFooter->Height() : 0;
    const Integer room = FArea.Height() - footer;
    if (band == FHeader || band == FColumnHeader) return room / 2;
    return room - (FHeader ? FHeader->Height() : 0) - (FColumnHeader ? FColumnHeader->Height() : 0);
  }

  void Line(int x1, int y1, int x2, int y2, const TQRFrame* frame) {
    TQRPageItem item;
    item.Kind = TQRPageItem::ikLine;
    item.Rect = Rect(x1, y1, x2, y2);
    item.Color = frame->Color;
    item.LineWidth = frame->Width;
    FPage.Items.push_back(item);
  }

  void Frame(const TRect& r, const TQRFrame* frame) {
    if (frame->DrawTop) Line(r.left, r.top, r.right - 1, r.top, frame);
    if (frame->DrawBottom) Line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, frame);
    if (frame->DrawLeft) Line(r.left, r.top, r.left, r.bottom - 1, frame);
    if (frame->DrawRight) Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, frame);
  }

  // Adds the band's items at the current position; `height` is its BandHeight, measured once
  // by the caller.
  void Emit(TQRBand* band, Integer height) {
    const Integer left = FArea.left + band->Left();
    for (Integer i = 0; i < band->PrintableCount(); ++i) {
      TQRPrintable* printable = band->Printables(i);
      if (!printable->Visible()) continue;
      TQRPageItem item = TextItem(printable);
      const Integer x = left + printable->Left(), y = FY + printable->Top();
      const Integer bottom = std::min(y + PrintableHeight(printable, item), std::max(y, FY + height));
      item.Rect = Rect(x, y, x + printable->Width(), bottom);
      const TRect frameRect = item.Rect;
      FPage.Items.push_back(std::move(item));
      Frame(frameRect, printable->Frame());
    }
    Frame(Rect(left, FY, left + band->Width(), FY + height), band->Frame());
    FY += height;
    if (band == FHeader || band == FColumnHeader) FBodyTop = FY;
  }

  TQuickRep* FReport;
  TRect FArea;
  TBitmap FScratch;
  TQRPrintContext FContext;
  TQRBand* FHeader = nullptr;
  TQRBand* FColumnHeader = nullptr;
  TQRBand* FTitle = nullptr;
  TQRBand* FDetail = nullptr;
  TQRBand* FSummary = nullptr;
  TQRBand* FFooter = nullptr;
  std::shared_ptr<TQRPageStore> FStore = std::make_shared<TQRPageStore>();
  TQRPreparedPage FPage;  // the page being laid out
  Integer FPageCount = 0;
  bool FHasRecords = false;
  bool FPrintBody = false;
  Integer FY = 0;
  Integer FBodyTop = 0;
};

TQRPageBuilder::TQRPageBuilder(TQuickRep* report) : FLayout(std::make_unique<TPageLayout>(report)) {}
TQRPageBuilder::~TQRPageBuilder() = default;
void TQRPageBuilder::Start() { FLayout->Start(); }
bool TQRPageBuilder::Step(Integer records) { return FLayout->Step(records); }
std::shared_ptr<TQRPageStore> TQRPageBuilder::Finish() { return FLayout->Finish(); }
const std::shared_ptr<TQRPageStore>& TQRPageBuilder::Pages() const { return FLayout->Pages(); }
Integer TQRPageBuilder::RecordsDone() const { return FLayout->RecordsDone(); }
Integer TQRPageBuilder::RecordCount() const { return FLayout->RecordCount(); }

std::shared_ptr<TQRPageStore> LayoutReport(TQuickRep* report) {
  TQRPageBuilder builder(report);
  builder.Start();
  while (builder.Step(1000)) {
  }
  return builder.Finish();
}
