/*
 * Implements the report's controls, their measures, and the runs that turn a report into pages. A
 * change to the page goes through PageChanged, which resizes the report, its bands and the
 * printables that span them, while TQRSize translates between pixel bounds and report units.
 * Printables show a design text on screen and give their real text through PrintText when pages
 * are prepared. Prepare, Print, ExportToPdf and Preview all work on the shared page store in
 * FPages. Datasets and fields are not owned, so free notifications clear the pointers to them.
 */
#include "platform/reporting/QuickRpt.h"

#include <cmath>
#include <ctime>

#include "platform/controls/ControlProperties.h"
#include "platform/reporting/QRLayout.h"
#include "platform/reporting/QRPreview.h"
#include "platform/reporting/QRPrintDialog.h"

namespace {

constexpr double kScreenPixelsPerInch = 96.0;
constexpr double kMillimetresPerInch = 25.4;

// Rounds to the nearest pixel: 210 mm is 793.7 and gives 794, 10 mm is 37.8 and gives 38.
Integer MillimetresToPixels(double mm) {
  return static_cast<Integer>(std::lround(mm * kScreenPixelsPerInch / kMillimetresPerInch));
}

// The names of the report's own enums stand in the order of their declarations in the header; a
// new enumerator needs its name at the same place here.
void RegisterReportTypes() {
  RegisterEnumNames<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"});
  RegisterEnumNames<TQRUnit>({"MM", "Inches", "Pixels"});
  RegisterEnumNames<TPrinterOrientation>({"poPortrait", "poLandscape"});
  RegisterEnumNames<TQRBandType>({"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary",
                                  "rbGroupHeader", "rbGroupFooter", "rbSubDetail", "rbColumnHeader",
                                  "rbOverlay", "rbChild"});
  RegisterEnumNames<TQRSysDataType>({"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle",
                                     "qrsDetailCount", "qrsDetailNo"});
  RegisterEnumNames<TQROption>({"FirstPageHeader", "LastPageFooter"}, "TQROption");
}

}  // namespace

// Starts with the control itself and climbs the parents, so a report finds itself and a control
// not yet placed on a report gets null.
TQuickRep* ReportOf(const TControl* control) {
  for (const TControl* c = control; c; c = c->Parent())
    if (auto* report = dynamic_cast<const TQuickRep*>(c)) return const_cast<TQuickRep*>(report);
  return nullptr;
}

// TQRPage ----------------------------------------------------------------------------------------

void TQRPage::DeclareProperties(TPublished<TQRPage, TPersistent>& P) {
  RegisterReportTypes();
  P.Property("Orientation", &TQRPage::Orientation, &TQRPage::SetOrientation).Default(poPortrait);
  P.Property("PaperWidth", &TQRPage::PaperWidth, &TQRPage::SetPaperWidth);
  P.Property("PaperLength", &TQRPage::PaperLength, &TQRPage::SetPaperLength);
  P.Property("LeftMargin", &TQRPage::LeftMargin, &TQRPage::SetLeftMargin);
  P.Property("RightMargin", &TQRPage::RightMargin, &TQRPage::SetRightMargin);
  P.Property("TopMargin", &TQRPage::TopMargin, &TQRPage::SetTopMargin);
  P.Property("BottomMargin", &TQRPage::BottomMargin, &TQRPage::SetBottomMargin);
}

// The paper sizes stay as they are; Width and Length of the page read them the other way round, so
// the report has to be laid out anew.
void TQRPage::SetOrientation(TPrinterOrientation value) {
  if (FOrientation == value) return;
  FOrientation = value;
  Changed();
}

namespace {
// Written as a negated comparison so that NaN, for which every comparison is false, is refused as
// well. Zero and 10000 are both accepted; whether any printable area remains is checked in
// PageChanged.
void CheckMeasure(double value, const char* what) {
  if (!(value >= 0) || value > 10000) throw EQRError(String("Invalid page ") + what + ": " + FloatToStr(value) + " mm");
}
}  // namespace

void TQRPage::SetPaperWidth(double value) { CheckMeasure(value, "width"); FPaperWidth = value; Changed(); }
void TQRPage::SetPaperLength(double value) { CheckMeasure(value, "length"); FPaperLength = value; Changed(); }
void TQRPage::SetLeftMargin(double value) { CheckMeasure(value, "margin"); FLeftMargin = value; Changed(); }
void TQRPage::SetRightMargin(double value) { CheckMeasure(value, "margin"); FRightMargin = value; Changed(); }
void TQRPage::SetTopMargin(double value) { CheckMeasure(value, "margin"); FTopMargin = value; Changed(); }
void TQRPage::SetBottomMargin(double value) { CheckMeasure(value, "margin"); FBottomMargin = value; Changed(); }

void TQRPage::Changed() {
  if (FReport) FReport->PageChanged();
}

// TQRSize ----------------------------------------------------------------------------------------

void TQRSize::DeclareProperties(TPublished<TQRSize, TPersistent>& P) {
  P.Property("Height", &TQRSize::Height, &TQRSize::SetHeight);
  P.Property("Left", &TQRSize::Left, &TQRSize::SetLeft);
  P.Property("Top", &TQRSize::Top, &TQRSize::SetTop);
  P.Property("Width", &TQRSize::Width, &TQRSize::SetWidth);
}

// A control that is not on a report yet is measured in millimetres, about 3.78 pixels each.
double TQRSize::PixelsPerUnit() const {
  TQuickRep* report = ReportOf(FControl);
  return report ? report->PixelsPerUnit() : kScreenPixelsPerInch / kMillimetresPerInch;
}

// Pixels are whole, so converting back would lose what was written. A width of 12.3 mm becomes 46
// pixels, which alone would read as 12.17; while the control is still 46 pixels wide, the stored
// 12.3 is returned. Once the pixels differ, the value is computed from them.
double TQRSize::Read(int which, Integer pixels) const {
  if (FPixels[which] == pixels) return FValues[which];
  return pixels / PixelsPerUnit();
}

// The index is 0 for left, 1 for top, 2 for width and 3 for height, the same in the accessors, in
// this array and in the stored pairs. The value and its pixels are remembered together, because
// Read trusts the value only while the pixels match.
void TQRSize::Write(int which, double value) {
  const Integer pixels = static_cast<Integer>(std::lround(value * PixelsPerUnit()));
  Integer bounds[4] = {FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height()};
  bounds[which] = pixels;
  FControl->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  FValues[which] = value;
  FPixels[which] = pixels;
}

// TQRFrame ---------------------------------------------------------------------------------------

void TQRFrame::DeclareProperties(TPublished<TQRFrame, TPersistent>& P) {
  P.Property("Color", &TQRFrame::Color).Ident("TColor").Default(clBlack);
  P.Property("DrawBottom", &TQRFrame::DrawBottom).Default(false);
  P.Property("DrawLeft", &TQRFrame::DrawLeft).Default(false);
  P.Property("DrawRight", &TQRFrame::DrawRight).Default(false);
  P.Property("DrawTop", &TQRFrame::DrawTop).Default(false);
  P.Property("Width", &TQRFrame::Width).Default(1);
}

// TQRPrintable -----------------------------------------------------------------------------------

TQRPrintable::TQRPrintable(TComponent* AOwner)
    : TGraphicControl(AOwner), FSize(std::make_unique<TQRSize>(this)), FFrame(std::make_unique<TQRFrame>()) {
  SetBounds(0, 0, 65, 17);
}

// The defaults of the printable's own properties repeat the initial values of the fields in the
// header; change the two together.
void TQRPrintable::DeclareProperties(TPublished<TQRPrintable, TControl>& P) {
  RegisterReportTypes();
  TControlProperties<TQRPrintable> Std(P);
  P.Property("Alignment", &TQRPrintable::Alignment, &TQRPrintable::SetAlignment).Default(taLeftJustify);
  P.Property("AutoSize", &TQRPrintable::AutoSize, &TQRPrintable::SetAutoSize).Default(true);
  P.Property("AutoStretch", &TQRPrintable::AutoStretch, &TQRPrintable::SetAutoStretch).Default(false);
  Std.Color(clWhite).Font();
  P.Property("Frame", &TQRPrintable::Frame);
  Std.ParentFont();
  P.Property("Size", &TQRPrintable::Size);
  Std.Visible();
  P.Property("WordWrap", &TQRPrintable::WordWrap, &TQRPrintable::SetWordWrap).Default(true);
}

void TQRPrintable::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

// Turning it off leaves the present size, since AdjustSize then returns at once; turning it on
// fits the text immediately.
void TQRPrintable::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustSize();
}

void TQRPrintable::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  Invalidate();
}

void TQRPrintable::SetText(const String& value) {
  TGraphicControl::SetText(value);
  AdjustSize();
}

// AdjustSize does nothing while IsLoading holds, so the fitting skipped during loading is made up
// for here, after the base class has run its own Loaded.
void TQRPrintable::Loaded() {
  TGraphicControl::Loaded();
  AdjustSize();
}

// Measures the design text on a one-pixel scratch bitmap, so no canvas of the control itself is
// needed. The width follows the text both ways but is at least 1. The height only grows: at 17
// pixels, a text 14 high leaves 17 and one 30 high gives 30. An empty text is measured as "W" to
// keep room for a line.
void TQRPrintable::AdjustSize() {
  if (!FAutoSize || IsLoading()) return;
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(Font());
  const String text = DesignText();
  SetBounds(Left(), Top(), std::max(1, scratch.Canvas()->TextWidth(text)), std::max(Height(), scratch.Canvas()->TextHeight(text.empty() ? String("W") : text)));
}

// Draws the design view only: a data text shows the name of its field here, not the value of a
// record. The clear brush leaves the background behind the letters as it is.
void TQRPrintable::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  RECT box = ClientRect();
  const String text = DesignText();
  // Without DT_NOPREFIX an ampersand in the text would vanish and underline the letter after it.
  UINT format = DT_NOPREFIX | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  if (FAlignment == taCenter) format |= DT_CENTER;
  else if (FAlignment == taRightJustify) format |= DT_RIGHT;
  DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &box, format);
}

// TQRLabel, TQRDBText, TQRSysData ------------------------------------------------------------

void TQRLabel::DeclareProperties(TPublished<TQRLabel, TQRPrintable>& P) {
  P.Property("Caption", &TControl::Caption, &TControl::SetCaption);
}
VELMORA_REGISTER_CLASS(TQRLabel)

TQRDBText::~TQRDBText() {
  // Both notifications are withdrawn, so neither the field nor the dataset calls back into a
  // destroyed object. The field is forgotten separately because SetDataSet returns early when the
  // dataset is already null.
  ForgetField();
  SetDataSet(nullptr);
}

void TQRDBText::DeclareProperties(TPublished<TQRDBText, TQRPrintable>& P) {
  P.Property("DataSet", &TQRDBText::DataSet, &TQRDBText::SetDataSet);
  P.Property("DataField", &TQRDBText::DataField, &TQRDBText::SetDataField).Default("");
}
VELMORA_REGISTER_CLASS(TQRDBText)

void TQRDBText::SetDataSet(TDataSet* value) {
  if (FDataSet == value) return;
  // The cached field belongs to the old dataset; if it were kept, PrintField would go on returning
  // it and never search the new one.
  ForgetField();
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = value;
  if (FDataSet) FDataSet->FreeNotification(this);
}

// The cached field was found under the old name and must go first. The size follows because the
// field name is the design text.
void TQRDBText::SetDataField(const String& value) {
  ForgetField();
  FDataField = value;
  AdjustSize();
  Invalidate();
}

// Either object may be freed before this one. With FField cleared, the next PrintField searches by
// name again, so a dataset that replaces its field objects is followed.
void TQRDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TQRPrintable::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FField) FField = nullptr;
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

// Needs a dataset; PrintText checks that before calling. Only a field that was found is cached, so
// a failed search is repeated on the next call. The notification keeps the cached pointer from
// outliving the field.
TField* TQRDBText::PrintField() const {
  if (!FField) {
    FField = FDataSet->FindField(FDataField);
    if (FField) FField->FreeNotification(const_cast<TQRDBText*>(this));
  }
  return FField;
}

void TQRDBText::ForgetField() {
  if (FField) FField->RemoveFreeNotification(this);
  FField = nullptr;
}

// A text with no dataset or no field name passes and prints as empty. Once both are set, a closed
// dataset or an unknown field is an error.
void TQRDBText::CheckPrintable() const {
  if (!FDataSet || FDataField.empty()) return;
  if (!FDataSet->Active())
    throw EQRError("Cannot print field " + FDataField + ": dataset " + FDataSet->Name() + " is not open");
  if (!FDataSet->FindField(FDataField))
    throw EQRError("Field '" + FDataField + "' not found in dataset " + FDataSet->Name() +
                   "; correct the DataField of " + (Name().empty() ? String("the data text") : Name()));
}

String TQRDBText::PrintText(const TQRPrintContext&) const {
  // The tests run from left to right, so the dataset is known to exist before it is asked
  // anything. An empty dataset has no record to read and yields an empty text.
  if (!FDataSet || FDataField.empty() || !FDataSet->Active() || FDataSet->IsEmpty()) return "";
  TField* field = PrintField();
  return field ? field->DisplayText() : String();
}

void TQRSysData::DeclareProperties(TPublished<TQRSysData, TQRPrintable>& P) {
  RegisterReportTypes();
  P.Property("Data", &TQRSysData::Data, &TQRSysData::SetData).Default(qrsTime);
  P.Property("Text", &TQRSysData::Text, &TQRSysData::SetText).Default("");
}
VELMORA_REGISTER_CLASS(TQRSysData)

String TQRSysData::PrintText(const TQRPrintContext& context) const {
  // Days since 30 December 1899, local time.
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // 25569 is the number of days from that date to 1 January 1970, and tm_gmtoff is the local
  // offset in seconds east of UTC. With 43200 seconds and an offset of 3600, the sum is 25569 +
  // 46800 / 86400 = 25569.5417, which is 13:00 on 1 January 1970. The clock is read on each call,
  // so the time printed is that of the call and not of the start of the run.
  const TDateTime now = 25569.0 + (static_cast<double>(seconds) + local.tm_gmtoff) / 86400.0;
  switch (FData) {
    case qrsTime: return FText + TimeToStr(now);
    case qrsDate: return FText + DateToStr(now);
    case qrsDateTime: return FText + DateTimeToStr(now);
    case qrsPageNumber: return FText + IntToStr(context.PageNumber);
    case qrsReportTitle: return FText + (context.Report ? context.Report->ReportTitle() : String());
    case qrsDetailCount: return FText + IntToStr(context.DetailCount);
    case qrsDetailNo: return FText + IntToStr(context.DetailNumber);
  }
  return FText;
}

// TQRBand ----------------------------------------------------------------------------------------

TQRBand::TQRBand(TComponent* AOwner)
    : TWinControl(AOwner), FSize(std::make_unique<TQRSize>(this)), FFrame(std::make_unique<TQRFrame>()) {
  // The pack's default band height.
  SetBounds(0, 0, 100, 40);
}

void TQRBand::DeclareProperties(TPublished<TQRBand, TControl>& P) {
  RegisterReportTypes();
  TControlProperties<TQRBand> Std(P);
  P.Property("BandType", &TQRBand::BandType, &TQRBand::SetBandType).Default(rbTitle);
  Std.Color(clWhite).Font();
  P.Property("Frame", &TQRBand::Frame);
  Std.ParentFont();
  P.Property("Size", &TQRBand::Size);
}
VELMORA_REGISTER_CLASS(TQRBand)

void TQRBand::SetParent(TWinControl* value) {
  TWinControl::SetParent(value);
  if (auto* report = dynamic_cast<TQuickRep*>(value)) {
    // The pixel width is set first, then the exact width in units, which Size remembers. On A4
    // with margins of 10 mm the band is 718 pixels wide and reads as 190 mm, where converting the
    // pixels back would give 189.97.
    SetBounds(0, Top(), report->Width(), Height());
    FSize->SetWidth(report->PrintableWidthInUnits());
  }
}

// Measured on a scratch bitmap like AdjustSize, so the band need not be on screen.
Integer TQRBand::LineHeight() const {
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(Font());
  return scratch.Canvas()->TextHeight("Wg");
}

Integer TQRBand::PrintableCount() const {
  Integer count = 0;
  for (Integer i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TQRPrintable*>(Controls(i))) ++count;
  return count;
}

// The index counts printables only, not all controls of the band. With a label, a button and a
// label, index 1 drops to 0 at the first label, passes the button and returns the second label.
TQRPrintable* TQRBand::Printables(Integer index) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* p = dynamic_cast<TQRPrintable*>(Controls(i)))
      if (index-- == 0) return p;
  throw EListError("Printable index out of range (" + IntToStr(index) + ")");
}

// TQuickRep --------------------------------------------------------------------------------------

TQuickRep::TQuickRep(TComponent* AOwner) : TWinControl(AOwner), FPage(std::make_unique<TQRPage>(this)) {
  // Gives the new report the size of the default page: A4 with 10 mm margins makes 718 by 1047
  // pixels.
  PageChanged();
}

TQuickRep::~TQuickRep() {
  // Withdraws the free notification, so the dataset does not call back into a destroyed report.
  SetDataSet(nullptr);
  if (FPreviewForm) FPreviewForm->ReportDestroyed();
}

void TQuickRep::DeclareProperties(TPublished<TQuickRep, TControl>& P) {
  RegisterReportTypes();
  TControlProperties<TQuickRep> Std(P);
  P.Property("DataSet", &TQuickRep::DataSet, &TQuickRep::SetDataSet);
  Std.Font();
  P.Property("Options", &TQuickRep::Options, &TQuickRep::SetOptions)
      .Default(TQROptions{FirstPageHeader, LastPageFooter});
  P.Property("Page", &TQuickRep::Page);
  Std.ParentFont();
  P.Property("PrintIfEmpty", &TQuickRep::PrintIfEmpty, &TQuickRep::SetPrintIfEmpty).Default(false);
  P.Property("ReportTitle", &TQuickRep::ReportTitle, &TQuickRep::SetReportTitle).Default("");
  P.Property("Units", &TQuickRep::Units, &TQuickRep::SetUnits).Default(MM);
}
VELMORA_REGISTER_CLASS(TQuickRep)

double TQuickRep::PixelsPerUnit() const {
  switch (FUnits) {
    case MM: return kScreenPixelsPerInch / kMillimetresPerInch;
    case Inches: return kScreenPixelsPerInch;
    case Pixels: return 1.0;
  }
  return 1.0;
}

// The old dataset's notification is withdrawn before the pointer is replaced; the new one makes
// Notification clear FDataSet when the dataset is freed first.
void TQuickRep::SetDataSet(TDataSet* value) {
  if (FDataSet == value) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = value;
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TQuickRep::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

TQRBand* TQuickRep::BandOf(TQRBandType type) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* band = dynamic_cast<TQRBand*>(Controls(i)))
      if (band->BandType() == type) return band;
  return nullptr;
}

Integer TQuickRep::PagePixelWidth() const { return MillimetresToPixels(FPage->Width()); }
Integer TQuickRep::PagePixelHeight() const { return MillimetresToPixels(FPage->Length()); }

// Each edge is rounded on its own, measured from the page's corner. The right edge of A4 with 10
// mm margins lies at 200 mm, pixel 756, and the left at 38, which leaves 718.
TRect TQuickRep::PrintableRect() const {
  return Rect(MillimetresToPixels(FPage->LeftMargin()), MillimetresToPixels(FPage->TopMargin()),
              MillimetresToPixels(FPage->Width() - FPage->RightMargin()),
              MillimetresToPixels(FPage->Length() - FPage->BottomMargin()));
}

// Converted without a round trip through pixels, so that a width in millimetres reads back
// exactly and a column ending at the page's edge compares equal to it.
double TQuickRep::PrintableWidthInUnits() const {
  const double mm = FPage->Width() - FPage->LeftMargin() - FPage->RightMargin();
  switch (FUnits) {
    case MM: return mm;
    case Inches: return mm / kMillimetresPerInch;
    case Pixels: return mm * kScreenPixelsPerInch / kMillimetresPerInch;
  }
  return mm;
}

// Margins that use up the page are refused before any bounds are touched, so the controls keep
// their former layout when this throws.
void TQuickRep::PageChanged() {
  const TRect area = PrintableRect();
  if (area.right <= area.left || area.bottom <= area.top)
    throw EQRError("The page margins leave no room to print on");
  SetBounds(Left(), Top(), area.Width(), area.Height());
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* band = dynamic_cast<TQRBand*>(Controls(i))) {
      // Read before the band is resized, because the printables below are compared with the old
      // width.
      const Integer spanned = band->Width();
      band->SetBounds(0, band->Top(), area.Width(), band->Height());
      // Follows SetBounds so that Size holds the exact width rather than one converted from
      // pixels.
      band->Size()->SetWidth(PrintableWidthInUnits());
      // What spanned the band (a title, a page number) goes on spanning it on the new paper.
      for (Integer j = 0; j < band->PrintableCount(); ++j) {
        TQRPrintable* printable = band->Printables(j);
        // Only a printable at the left edge with exactly the old width counts as spanning. Turning
        // A4 to landscape takes such a title from 718 to 1047 pixels, while the others keep their
        // place and size.
        if (printable->Left() == 0 && printable->Width() == spanned)
          printable->SetBounds(0, printable->Top(), area.Width(), printable->Height());
      }
    }
}

void TQuickRep::Prepare() {
  // The old pages are dropped first, so none are left when LayoutReport throws. A new store is
  // used because the old one may still be shared with others.
  FPages = std::make_shared<TQRPageStore>();
  FPages = LayoutReport(this);
}

// Pages that exist already are written as they are, even if the data or the design has changed
// since; call Prepare first for a current file.
void TQuickRep::ExportToPdf(const String& fileName) {
  if (FPages->empty()) Prepare();
  WritePreparedPagesToPdf(*FPages, fileName, FReportTitle);
}

// Always lays the report out again, unlike ExportToPdf. FPages is passed by reference, so pages
// prepared again for the chosen queue's paper replace the ones held here.
void TQuickRep::Print() {
  Prepare();
  PrintPreparedPages(FPages, this, FReportTitle);
}

namespace {

// Records laid out between two looks at the window's messages.
constexpr Integer kRecordsPerStep = 200;

}  // namespace

// Detaches the preview window from its report and lets it go, however the preview ends.
class TQuickRep::TPreviewEnd {
 public:
  // The token is taken while the form certainly exists. It is shared, so it can still be read
  // after the application has freed the form, when FForm itself must not be touched.
  TPreviewEnd(TQuickRep* report, TQRPreviewForm* form) : FReport(report), FForm(form), FAlive(form->AliveToken()) {}
  // Runs when Preview returns and also when it throws. A form that is still alive is first cut off
  // from the report and then released; in either case FPreviewForm is cleared, or the next Preview
  // would be refused.
  ~TPreviewEnd() {
    if (*FAlive) {
      FForm->ReportDestroyed();
      FForm->Release();
    }
    FReport->FPreviewForm = nullptr;
  }
  TPreviewEnd(const TPreviewEnd&) = delete;
  TPreviewEnd& operator=(const TPreviewEnd&) = delete;
  // The token has to be tested first, because asking a freed form whether it is visible would read
  // dead memory.
  bool Open() const { return *FAlive && FForm->Visible() && !Application->Terminated(); }

 private:
  TQuickRep* FReport;
  TQRPreviewForm* FForm;
  std::shared_ptr<const bool> FAlive;
};

void TQuickRep::Preview() {
  // Preview handles messages while it runs, so the user can ask for it again before it has
  // returned; one window per report is the rule.
  if (FPreviewForm) throw EQRError("The preview of report " + FReportTitle + " is already open");
  FPages = std::make_shared<TQRPageStore>();
  TQRPageBuilder builder(this);
  builder.Start();  // a report that cannot print shows no window
  auto* form = new TQRPreviewForm(Application, this);  // owned by the application
  FPreviewForm = form;
  // Stands directly after the form is recorded, so an error from any later step still closes the
  // window.
  TPreviewEnd end(this, form);
  form->Show();
  form->BeginPreparing(builder.RecordCount());
  // The first pages show while the rest are laid out; Cancel or closing the window stops the walk.
  for (bool more = true; more;) {
    // Lays out up to 200 records at a time, so the window stays responsive. After the last step
    // the loop ends without AddPages, as FinishPreparing hands over the whole store.
    more = builder.Step(kRecordsPerStep);
    if (!end.Open() || !more) break;
    form->AddPages(builder.Pages());
    form->ShowProgress(builder.RecordsDone());
    Application->ProcessMessages();
    // Handling messages may have closed or even freed the form, so it is checked again before it
    // is asked about Cancel.
    if (!end.Open() || form->CancelRequested()) break;
  }
  // Reached after a cancel or a closed window too, so FPages takes what the builder hands over in
  // those cases as well. The loop that follows keeps Preview from returning until the window is
  // closed or the application terminates.
  FPages = builder.Finish();
  if (end.Open()) form->FinishPreparing(FPages);
  while (end.Open()) Application->HandleMessage();
}
