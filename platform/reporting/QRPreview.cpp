#include "platform/reporting/QRPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/Dialogs.h"
#include "platform/reporting/QuickRpt.h"

TQRPreviewPage::TQRPreviewPage(TComponent* AOwner, TQRPreviewForm* preview)
    : TCustomControl(AOwner), FPreview(preview) {}

void TQRPreviewPage::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clGray);
  canvas->FillRect(ClientRect());
  if (FPreview->PageCount() == 0) return;
  const TQRPreparedPage& page = FPreview->CurrentPage();
  const double scale = FPreview->Zoom() / 100.0;
  const int w = static_cast<int>(std::lround(page.Width * scale));
  const int h = static_cast<int>(std::lround(page.Height * scale));
  canvas->Brush()->SetColor(clBlack);
  canvas->FillRect(Rect(kDeskMargin + 3, kDeskMargin + 3, kDeskMargin + w + 3, kDeskMargin + h + 3));
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(kDeskMargin, kDeskMargin, kDeskMargin + w, kDeskMargin + h));
  DrawPreparedPage(canvas, page, scale, Point(kDeskMargin, kDeskMargin));
}

TQRPreviewForm::TQRPreviewForm(TComponent* AOwner, TQuickRep* report) : TForm(AOwner), FReport(report) {
  FPages = report->PreparedPages();
  FTitle = report->ReportTitle();
  SetCaption(report->ReportTitle().empty() ? String("Print Preview") : report->ReportTitle());
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(860);
  SetClientHeight(640);

  ToolBar = new TPanel(this);
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetHeight(34);
  ToolBar->SetBevelOuter(bvNone);
  ToolBar->SetCaption("");
  int x = 4;
  auto button = [&](const String& caption, int width) {
    auto* b = new TButton(this);
    b->SetParent(ToolBar);
    b->SetBounds(x, 4, width, 25);
    b->SetCaption(caption);
    b->OnClick = TNotifyEvent(this, &TQRPreviewForm::ButtonClick);
    x += width + 4;
    return b;
  };
  FirstButton = button("First", 48);
  PriorButton = button("Prior", 48);
  NextButton = button("Next", 48);
  LastButton = button("Last", 48);
  x += 8;
  ZoomInButton = button("Zoom In", 64);
  ZoomOutButton = button("Zoom Out", 70);
  x += 8;
  PrintButton = button("Print", 52);
  SaveButton = button("Save PDF", 70);
  CloseButton = button("Close", 52);
  PageLabel = new TLabel(this);
  PageLabel->SetParent(ToolBar);
  PageLabel->SetAutoSize(false);
  PageLabel->SetBounds(x + 8, 9, 140, 17);

  PageBox = new TScrollBox(this);
  PageBox->SetParent(this);
  PageBox->SetAlign(alClient);
  PageView = new TQRPreviewPage(this, this);
  PageView->SetParent(PageBox);
  Changed();
}

void TQRPreviewForm::SetPageIndex(Integer value) {
  value = std::clamp<Integer>(value, 0, std::max<Integer>(PageCount() - 1, 0));
  if (value == FPageIndex) return;
  FPageIndex = value;
  Changed();
}

void TQRPreviewForm::SetZoom(Integer value) {
  value = std::clamp<Integer>(value, 10, 400);
  if (value == FZoom) return;
  FZoom = value;
  Changed();
}

void TQRPreviewForm::Changed() {
  PageLabel->SetCaption("Page " + IntToStr(FPages.empty() ? 0 : FPageIndex + 1) + " of " + IntToStr(PageCount()));
  FirstButton->SetEnabled(FPageIndex > 0);
  PriorButton->SetEnabled(FPageIndex > 0);
  NextButton->SetEnabled(FPageIndex + 1 < PageCount());
  LastButton->SetEnabled(FPageIndex + 1 < PageCount());
  ZoomInButton->SetEnabled(FZoom < 400);
  ZoomOutButton->SetEnabled(FZoom > 10);
  int w = 0, h = 0;
  if (!FPages.empty()) {
    w = static_cast<int>(std::lround(CurrentPage().Width * FZoom / 100.0));
    h = static_cast<int>(std::lround(CurrentPage().Height * FZoom / 100.0));
  }
  PageView->SetBounds(PageView->Left(), PageView->Top(), w + 2 * TQRPreviewPage::kDeskMargin + 3,
                      h + 2 * TQRPreviewPage::kDeskMargin + 3);
  PageView->Invalidate();
}

void TQRPreviewForm::SaveToPdf(const String& fileName) const { WritePreparedPagesToPdf(FPages, fileName, FTitle); }

bool ChoosePdfFile(const String& title, String& fileName) {
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(title);
  dialog.SetDefaultExt("pdf");
  dialog.SetFilter("PDF files (*.pdf)|*.pdf|All files (*.*)|*.*");
  dialog.SetOptions(TOpenOptions{ofHideReadOnly, ofOverwritePrompt, ofPathMustExist});
  if (!dialog.Execute()) return false;
  fileName = dialog.FileName();
  return true;
}

bool TQRPreviewForm::SaveToPdfAsked(const String& title) {
  String fileName;
  if (!ChoosePdfFile(title, fileName)) return false;
  SaveToPdf(fileName);
  return true;
}

void TQRPreviewForm::ButtonClick(TObject* Sender) {
  if (Sender == FirstButton) FirstPage();
  else if (Sender == PriorButton) PriorPage();
  else if (Sender == NextButton) NextPage();
  else if (Sender == LastButton) LastPage();
  else if (Sender == ZoomInButton) ZoomIn();
  else if (Sender == ZoomOutButton) ZoomOut();
  else if (Sender == PrintButton) SaveToPdfAsked("Print to PDF File");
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
  Key = 0;
}
