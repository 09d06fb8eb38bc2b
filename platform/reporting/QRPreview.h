#pragma once
// The standard preview window of a report: the prepared pages one at a time, page browsing,
// zoom, printing and saving as PDF, and the progress of a report still being prepared. It
// shares its report's store of pages, so it stays usable when its report goes away.

#include <memory>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/reporting/QRPrepared.h"
#include "platform/reporting/QRPrintDialog.h"

class TQuickRep;
class TQRPreviewForm;

// Asks for a PDF file to write in a save dialog captioned `title`; false when cancelled.
bool ChoosePdfFile(const String& title, String& fileName);

// A bar filled in proportion to Position of Max.
class TQRProgressBar : public TGraphicControl {
 public:
  explicit TQRProgressBar(TComponent* AOwner) : TGraphicControl(AOwner) {}
  String ClassName() const override { return "TQRProgressBar"; }
  Integer Position() const { return FPosition; }
  Integer Max() const { return FMax; }
  void SetProgress(Integer position, Integer max);

 protected:
  void Paint() override;

 private:
  Integer FPosition = 0;
  Integer FMax = 100;
};

enum TQRZoomMode { zmCustom, zmFitWidth, zmWholePage };

// The paper of the current page at the preview's zoom, on a grey desk.
class TQRPreviewPage : public TCustomControl {
 public:
  TQRPreviewPage(TComponent* AOwner, TQRPreviewForm* preview);
  String ClassName() const override { return "TQRPreviewPage"; }
  // Where the paper's corner lies on the control.
  static constexpr int kDeskMargin = 10;

 protected:
  void Paint() override;

 private:
  TQRPreviewForm* FPreview;
};

class TQRPreviewForm : public TForm {
 public:
  // Shows the report's prepared pages; a report being prepared shows its pages as they come
  // (AddPages) and its progress until FinishPreparing.
  TQRPreviewForm(TComponent* AOwner, TQuickRep* report);
  String ClassName() const override { return "TQRPreviewForm"; }

  // The pages shown: while the report is prepared, those completed when last added.
  Integer PageCount() const { return FPageCount; }
  // From 0; kept within the pages.
  Integer PageIndex() const { return FPageIndex; }
  void SetPageIndex(Integer value);
  const TQRPreparedPage& CurrentPage() const { return FPages->at(static_cast<size_t>(FPageIndex)); }
  // Percent, 10 to 400.
  Integer Zoom() const { return FZoom; }
  void SetZoom(Integer value);
  // Fit width and whole page follow the window's size until another zoom is chosen.
  TQRZoomMode ZoomMode() const { return FZoomMode; }
  void ZoomToFitWidth();
  void ZoomToWholePage();
  void ZoomTo100() { SetZoom(100); }
  void FirstPage() { SetPageIndex(0); }
  void PriorPage() { SetPageIndex(FPageIndex - 1); }
  void NextPage() { SetPageIndex(FPageIndex + 1); }
  void LastPage() { SetPageIndex(PageCount() - 1); }
  void ZoomIn() { SetZoom(FZoom + 25); }
  void ZoomOut() { SetZoom(FZoom - 25); }
  // Writes every page to a PDF file.
  void SaveToPdf(const String& fileName) const;
  // The print dialog, then the chosen queue or a PDF file; the outcome is shown in the status line.
  TQRPrintOutcome PrintPages();
  const TQRPrintOutcome& LastPrint() const { return FLastPrint; }

  // Preparation: the pages laid out so far join the preview as they are completed.
  void BeginPreparing(Integer recordCount);
  void AddPages(const std::shared_ptr<TQRPageStore>& pages);
  void ShowProgress(Integer recordsDone);
  void FinishPreparing(const std::shared_ptr<TQRPageStore>& pages);
  bool Preparing() const { return FPreparing; }
  // Cancel was pressed while preparing.
  bool CancelRequested() const { return FCancelRequested; }
  // Asks for a PDF file in a save dialog and writes the pages to it: printing without a
  // printer service. `Title` is the dialog's caption.
  bool SaveToPdfAsked(const String& title);
  // The report is going away: the window keeps its pages.
  void ReportDestroyed() { FReport = nullptr; }

  TPanel* ToolBar = nullptr;
  TButton* FirstButton = nullptr;
  TButton* PriorButton = nullptr;
  TButton* NextButton = nullptr;
  TButton* LastButton = nullptr;
  TButton* ZoomInButton = nullptr;
  TButton* ZoomOutButton = nullptr;
  TButton* FitWidthButton = nullptr;
  TButton* WholePageButton = nullptr;
  TButton* Zoom100Button = nullptr;
  TButton* PrintButton = nullptr;
  TButton* SaveButton = nullptr;
  TButton* CloseButton = nullptr;
  TLabel* PageLabel = nullptr;
  TScrollBox* PageBox = nullptr;
  TQRPreviewPage* PageView = nullptr;
  TPanel* StatusBar = nullptr;
  TLabel* StatusLabel = nullptr;
  TQRProgressBar* ProgressBar = nullptr;
  TButton* CancelButton = nullptr;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;
  // The wheel scrolls the page wherever the focus is in the window.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  // The page shown, its size and the controls.
  void Changed();
  // The page label and the buttons.
  void UpdateControls();
  void FollowReplacedPages();
  void ButtonClick(TObject* Sender);
  void ApplyZoomMode();
  void SetStatus(const String& text);

  TQuickRep* FReport;
  std::shared_ptr<TQRPageStore> FPages;
  Integer FPageCount = 0;
  String FTitle;
  Integer FPageIndex = 0;
  Integer FZoom = 100;
  TQRZoomMode FZoomMode = zmCustom;
  bool FPreparing = false;
  bool FCancelRequested = false;
  Integer FRecordCount = 0;
  TQRPrintOutcome FLastPrint;
};
