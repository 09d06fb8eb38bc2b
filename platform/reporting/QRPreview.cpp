/*
 * Lets the user browse, zoom, print and save a report's prepared pages, also while the report is
 * still adding to them. The form shares the page store but keeps its own page count, index and
 * zoom. Page and zoom changes go through Changed, which updates the buttons and sizes the page
 * view; the view's Paint then reads the current page and zoom back from the form. Preparation is
 * driven from outside: BeginPreparing, then AddPages and ShowProgress, then FinishPreparing. The
 * page count must be taken again whenever the store is replaced or has grown.
 */
#include "platform/reporting/QRPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/Dialogs.h"
#include "platform/reporting/QuickRpt.h"

// The maximum is raised to at least 1 because Paint divides by it: a report of 0 records gives 0
// of 1, an empty bar. The position is clamped after that, so the filled part stays inside the
// frame.
void TQRProgressBar::SetProgress(Integer position, Integer max) {
  max = std::max<Integer>(max, 1);
  position = std::clamp<Integer>(position, 0, max);
  if (position == FPosition && max == FMax) return;
  FPosition = position;
  FMax = max;
  Invalidate();
}

void TQRProgressBar::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWindow);
  canvas->FillRect(r);
  canvas->Brush()->SetColor(clHighlight);
  // One pixel on each side is left for the frame. At 300 pixels wide, 50 of 200 fills 298 * 50 /
  // 200 = 74 pixels. The product is taken in 64 bits, since the pixel width times a large record
  // count could overflow an int.
  const int filled = static_cast<int>(static_cast<int64_t>(r.Width() - 2) * FPosition / FMax);
  canvas->FillRect(Rect(r.left + 1, r.top + 1, r.left + 1 + filled, r.bottom - 1));
  canvas->Brush()->SetColor(clBtnShadow);
  canvas->FrameRect(r);
}

TQRPreviewPage::TQRPreviewPage(TComponent* AOwner, TQRPreviewForm* preview)
    : TCustomControl(AOwner), FPreview(preview) {}

void TQRPreviewPage::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clGray);
  canvas->FillRect(ClientRect());
  // An empty store has no current page to read, so only the desk is drawn.
  if (FPreview->PageCount() == 0) return;
  const TQRPreparedPage& page = FPreview->CurrentPage();
  const double scale = FPreview->Zoom() / 100.0;
  const int w = static_cast<int>(std::lround(page.Width * scale));
  const int h = static_cast<int>(std::lround(page.Height * scale));
  canvas->Brush()->SetColor(clBlack);
  // The paper's shadow, 3 pixels to the right and down. It must be drawn before the white paper,
  // which covers all but its edge.
  canvas->FillRect(Rect(kDeskMargin + 3, kDeskMargin + 3, kDeskMargin + w + 3, kDeskMargin + h + 3));
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(kDeskMargin, kDeskMargin, kDeskMargin + w, kDeskMargin + h));
  DrawPreparedPage(canvas, page, scale, Point(kDeskMargin, kDeskMargin));
}

TQRPreviewForm::TQRPreviewForm(TComponent* AOwner, TQuickRep* report) : TForm(AOwner), FReport(report) {
  FPages = report->PageStore();
  // A snapshot of the store's size: the store is shared with the report and can grow before
  // AddPages brings the count up to date.
  FPageCount = static_cast<Integer>(FPages->size());
  FTitle = report->ReportTitle();
  SetCaption(report->ReportTitle().empty() ? String("Print Preview") : report->ReportTitle());
  SetPosition(poScreenCenter);
  // Lets the form's KeyDown see the paging keys before the focused button does.
  SetKeyPreview(true);
  SetClientWidth(1000);
  SetClientHeight(660);

  ToolBar = new TPanel(this);
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetHeight(34);
  ToolBar->SetBevelOuter(bvNone);
  ToolBar->SetCaption("");
  int x = 4;
  // Places buttons from left to right: x is captured by reference and moves on by the width plus
  // 4, so the first two land at 4 and 52. The order of the calls is therefore the order on the
  // bar.
  auto button = [&](TWinControl* parent, const String& caption, int width) {
    auto* b = new TButton(this);
    b->SetParent(parent);
    b->SetBounds(x, 4, width, 25);
    b->SetCaption(caption);
    b->OnClick = TNotifyEvent(this, &TQRPreviewForm::ButtonClick);
    x += width + 4;
    return b;
  };
  FirstButton = button(ToolBar, "First", 44);
  PriorButton = button(ToolBar, "Prior", 44);
  NextButton = button(ToolBar, "Next", 44);
  LastButton = button(ToolBar, "Last", 44);
  x += 8;
  FitWidthButton = button(ToolBar, "Fit Width", 68);
  WholePageButton = button(ToolBar, "Whole Page", 80);
  Zoom100Button = button(ToolBar, "100 %", 50);
  ZoomInButton = button(ToolBar, "Zoom In", 62);
  ZoomOutButton = button(ToolBar, "Zoom Out", 68);
  x += 8;
  PrintButton = button(ToolBar, "Print", 48);
  SaveButton = button(ToolBar, "Save PDF", 68);
  CloseButton = button(ToolBar, "Close", 48);
  PageLabel = new TLabel(this);
  PageLabel->SetParent(ToolBar);
  PageLabel->SetAutoSize(false);
  PageLabel->SetBounds(x + 8, 9, 120, 17);

  StatusBar = new TPanel(this);
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetHeight(30);
  StatusBar->SetBevelOuter(bvNone);
  StatusBar->SetCaption("");
  StatusLabel = new TLabel(this);
  StatusLabel->SetParent(StatusBar);
  StatusLabel->SetAutoSize(false);
  StatusLabel->SetBounds(8, 7, 520, 17);
  ProgressBar = new TQRProgressBar(this);
  ProgressBar->SetParent(StatusBar);
  ProgressBar->SetBounds(540, 7, 300, 16);
  ProgressBar->SetVisible(false);
  // Restarts the running position for the status bar, just right of the progress bar, which ends
  // at 840.
  x = 850;
  CancelButton = button(StatusBar, "Cancel", 70);
  CancelButton->SetTop(3);
  CancelButton->SetVisible(false);

  PageBox = new TScrollBox(this);
  PageBox->SetParent(this);
  PageBox->SetAlign(alClient);
  PageView = new TQRPreviewPage(this, this);
  PageView->SetParent(PageBox);
  Changed();
}

// Callers may pass an index outside the pages: PriorPage on the first page asks for -1 and gets 0.
// With no pages the upper bound is held at 0, which keeps the clamp's range valid.
void TQRPreviewForm::SetPageIndex(Integer value) {
  value = std::clamp<Integer>(value, 0, std::max<Integer>(PageCount() - 1, 0));
  if (value == FPageIndex) return;
  FPageIndex = value;
  Changed();
}

void TQRPreviewForm::SetZoom(Integer value) {
  // Set before the early return, so that choosing 100 % stops the zoom from following the window
  // even when the fitted zoom already was 100.
  FZoomMode = zmCustom;
  value = std::clamp<Integer>(value, 10, 400);
  if (value == FZoom) return;
  FZoom = value;
  Changed();
}

void TQRPreviewForm::ZoomToFitWidth() {
  // With no pages yet only the mode is recorded; FinishPreparing applies it once there is a page
  // to measure.
  FZoomMode = zmFitWidth;
  ApplyZoomMode();
}

void TQRPreviewForm::ZoomToWholePage() {
  FZoomMode = zmWholePage;
  ApplyZoomMode();
}

// The zoom that fits the current page into the page box: its width (a vertical scroll bar
// will show) or the whole paper.
void TQRPreviewForm::ApplyZoomMode() {
  if (FZoomMode == zmCustom || FPageCount == 0) return;
  const int frame = 2 * TQRPreviewPage::kDeskMargin + 3;
  // Room for a vertical scroll bar is set aside, as a page fitted to the width is usually taller
  // than the box. With a box 1000 wide, a bar of 17 and a page of 794, (1000 - 23 - 17) * 100 /
  // 794 gives 120.9, so 120 percent.
  const double byWidth = (PageBox->ClientWidth() - frame - GetSystemMetrics(SM_CXVSCROLL)) * 100.0 / CurrentPage().Width;
  const double byHeight = (PageBox->ClientHeight() - frame) * 100.0 / CurrentPage().Height;
  const double wanted = FZoomMode == zmFitWidth ? byWidth : std::min((PageBox->ClientWidth() - frame) * 100.0 / CurrentPage().Width, byHeight);
  // Rounded down, because rounding up could make the paper slightly larger than the box and bring
  // up scroll bars.
  const Integer zoom = std::clamp<Integer>(static_cast<Integer>(std::floor(wanted)), 10, 400);
  if (zoom == FZoom) return;
  FZoom = zoom;
  Changed();
}

void TQRPreviewForm::Resize() {
  TForm::Resize();
  // The constructor sets the window's size before it creates PageBox, so a resize at that point
  // finds it null.
  if (PageBox) ApplyZoomMode();
}

bool TQRPreviewForm::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The inherited handling goes first; the page scrolls only when that leaves the wheel unused.
  // One full notch moves it by 48 pixels.
  if (TForm::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  PageBox->ScrollBy(0, -WheelDelta / WHEEL_DELTA * 48);
  return true;
}

void TQRPreviewForm::SetStatus(const String& text) { StatusLabel->SetCaption(text); }

void TQRPreviewForm::BeginPreparing(Integer recordCount) {
  FPreparing = true;
  // Clears a cancel left from an earlier preparation, which would otherwise look like a request to
  // stop this one.
  FCancelRequested = false;
  FRecordCount = recordCount;
  SetStatus("Preparing the report...");
  ProgressBar->SetProgress(0, recordCount);
  ProgressBar->SetVisible(true);
  CancelButton->SetVisible(true);
  Changed();
}

void TQRPreviewForm::AddPages(const std::shared_ptr<TQRPageStore>& pages) {
  // Comparing the pointers is not enough: the same store may have gained pages since FPageCount
  // was taken.
  if (pages == FPages && static_cast<Integer>(pages->size()) == FPageCount) return;
  // Pages join behind the one shown, which stays as it is: only the page count and the buttons
  // change, so the paper is not painted again for every page laid out.
  const bool shownBefore = FPageCount > 0;
  FPages = pages;
  FPageCount = static_cast<Integer>(pages->size());
  // The first pages need the full Changed, since the view has so far been sized for an empty desk.
  if (shownBefore) UpdateControls();
  else Changed();
}

void TQRPreviewForm::ShowProgress(Integer recordsDone) {
  ProgressBar->SetProgress(recordsDone, FRecordCount);
  SetStatus("Preparing the report: " + IntToStr(recordsDone) + " of " + IntToStr(FRecordCount) + " records");
}

void TQRPreviewForm::FinishPreparing(const std::shared_ptr<TQRPageStore>& pages) {
  FPages = pages;
  FPageCount = static_cast<Integer>(pages->size());
  // Cleared before Changed runs, so that UpdateControls enables Print and Save again.
  FPreparing = false;
  ProgressBar->SetVisible(false);
  CancelButton->SetVisible(false);
  SetStatus(FCancelRequested ? "Preparation cancelled: " + IntToStr(PageCount()) + " pages prepared" : String());
  // The final store may hold fewer pages than were shown before. The index has to be back in range
  // before Changed and ApplyZoomMode read the current page.
  FPageIndex = std::clamp<Integer>(FPageIndex, 0, std::max<Integer>(PageCount() - 1, 0));
  Changed();
  ApplyZoomMode();
}

// Printing on another paper lays the pages out again, also when the job is then refused.
void TQRPreviewForm::FollowReplacedPages() {
  // PrintPreparedPages takes FPages by reference and may have put another store there. If the
  // tenth page was shown and 8 remain, the index goes from 9 to 7.
  FPageCount = static_cast<Integer>(FPages->size());
  FPageIndex = std::clamp<Integer>(FPageIndex, 0, std::max<Integer>(PageCount() - 1, 0));
}

TQRPrintOutcome TQRPreviewForm::PrintPages() {
  try {
    FLastPrint = PrintPreparedPages(FPages, FReport, FTitle);
  } catch (const EQRError& e) {
    FollowReplacedPages();
    // A failure is returned as a cancelled outcome carrying the error's text, so callers get an
    // EQRError as a result and not as an exception.
    FLastPrint = TQRPrintOutcome{TQRPrintOutcome::pkCancelled, 0, e.Message()};
    SetStatus(e.Message());
    MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return FLastPrint;
  }
  FollowReplacedPages();
  SetStatus(FLastPrint.Message);
  Changed();
  return FLastPrint;
}

void TQRPreviewForm::Changed() {
  UpdateControls();
  int w = 0, h = 0;
  if (FPageCount > 0) {
    w = static_cast<int>(std::lround(CurrentPage().Width * FZoom / 100.0));
    h = static_cast<int>(std::lround(CurrentPage().Height * FZoom / 100.0));
  }
  // The view keeps its current left and top, so a new size does not by itself move it within the
  // scroll box. The extra 3 pixels hold the shadow: a page 794 wide at 50 percent is 397, and the
  // view 420. Without pages it shrinks to the margins.
  PageView->SetBounds(PageView->Left(), PageView->Top(), w + 2 * TQRPreviewPage::kDeskMargin + 3,
                      h + 2 * TQRPreviewPage::kDeskMargin + 3);
  PageView->Invalidate();
}

void TQRPreviewForm::UpdateControls() {
  // The index counts from 0 and the label from 1; an empty preview reads "Page 0 of 0".
  PageLabel->SetCaption("Page " + IntToStr(FPageCount == 0 ? 0 : FPageIndex + 1) + " of " + IntToStr(PageCount()));
  FirstButton->SetEnabled(FPageIndex > 0);
  PriorButton->SetEnabled(FPageIndex > 0);
  NextButton->SetEnabled(FPageIndex + 1 < PageCount());
  LastButton->SetEnabled(FPageIndex + 1 < PageCount());
  ZoomInButton->SetEnabled(FZoom < 400);
  ZoomOutButton->SetEnabled(FZoom > 10);
  // Printing and saving wait for the end of preparation, so neither works on a report that is only
  // partly laid out.
  PrintButton->SetEnabled(!FPreparing && FPageCount > 0);
  SaveButton->SetEnabled(!FPreparing && FPageCount > 0);
}

void TQRPreviewForm::SaveToPdf(const String& fileName) const {
  // Without this check the last index below would be -1, which as a size_t becomes the largest
  // value and means "to the end".
  if (FPageCount == 0) throw EQRError("The report has no pages to write to " + fileName);
  WritePreparedPagesToPdf(*FPages, fileName, FTitle, 0, static_cast<size_t>(FPageCount - 1));
}

bool ChoosePdfFile(const String& title, String& fileName) {
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(title);
  dialog.SetDefaultExt("pdf");
  dialog.SetFilter("PDF files (*.pdf)|*.pdf|All files (*.*)|*.*");
  dialog.SetOptions(TOpenOptions{ofHideReadOnly, ofOverwritePrompt, ofPathMustExist});
  // On cancel the caller's file name is left untouched.
  if (!dialog.Execute()) return false;
  fileName = dialog.FileName();
  return true;
}

// False means only that the dialog was cancelled; a failed write leaves as an EQRError.
bool TQRPreviewForm::SaveToPdfAsked(const String& title) {
  String fileName;
  if (!ChoosePdfFile(title, fileName)) return false;
  SaveToPdf(fileName);
  return true;
}

// One handler serves all the buttons and tells them apart by Sender, so a new button also needs a
// branch here. Cancel stops nothing itself: it sets the flag that the preparing code reads through
// CancelRequested.
void TQRPreviewForm::ButtonClick(TObject* Sender) {
  if (Sender == FirstButton) FirstPage();
  else if (Sender == PriorButton) PriorPage();
  else if (Sender == NextButton) NextPage();
  else if (Sender == LastButton) LastPage();
  else if (Sender == ZoomInButton) ZoomIn();
  else if (Sender == ZoomOutButton) ZoomOut();
  else if (Sender == FitWidthButton) ZoomToFitWidth();
  else if (Sender == WholePageButton) ZoomToWholePage();
  else if (Sender == Zoom100Button) ZoomTo100();
  else if (Sender == CancelButton) FCancelRequested = true;
  else if (Sender == PrintButton) PrintPages();
  else if (Sender == SaveButton) SaveToPdfAsked("Save Report as PDF");
  else if (Sender == CloseButton) Close();
}

void TQRPreviewForm::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_NEXT: NextPage(); break;
    case VK_PRIOR: PriorPage(); break;
    case VK_HOME: FirstPage(); break;
    case VK_END: LastPage(); break;
    case VK_ESCAPE: Close(); break;
    default: TForm::KeyDown(Key, Shift); return;
  }
  // Marks the key as handled, so the focused control does not act on it too. Other keys have
  // already returned with their value kept.
  Key = 0;
}
