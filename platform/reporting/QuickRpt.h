#pragma once
// The report pack: a report (TQuickRep) holds bands (TQRBand) by kind, and the bands carry
// printables (TQRLabel, TQRDBText, TQRSysData). Prepare walks the report's dataset into pages
// of drawing items; Preview shows them in the standard preview window, which prints them to the
// system's printer queues and saves them as PDF (vector text and lines, drawn by the same code
// that draws the screen).
//
// Measures: a report, band or printable is a control placed in pixels at the screen's
// resolution (96 per inch); its Size gives the same bounds in the report's Units (millimetres
// unless told otherwise). A page's paper and margins are in millimetres.

#include <memory>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/data/Db.h"
#include "platform/reporting/QRPrepared.h"

enum TQRUnit { MM, Inches, Pixels };
enum TPrinterOrientation { poPortrait, poLandscape };
enum TQRBandType { rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary, rbGroupHeader,
                   rbGroupFooter, rbSubDetail, rbColumnHeader, rbOverlay, rbChild };
enum TQRSysDataType { qrsTime, qrsDate, qrsDateTime, qrsPageNumber, qrsReportTitle, qrsDetailCount,
                      qrsDetailNo };
enum TQROption { FirstPageHeader, LastPageFooter };
using TQROptions = TSet<TQROption>;

class TQuickRep;
class TQRPreviewForm;

// The paper, its orientation and its margins, all in millimetres. Width and Length follow the
// orientation; the paper sizes are those of the portrait sheet.
class TQRPage : public TPersistent {
 public:
  explicit TQRPage(TQuickRep* report) : FReport(report) {}
  String ClassName() const override { return "TQRPage"; }
  static void DeclareProperties(TPublished<TQRPage, TPersistent>& P);

  TPrinterOrientation Orientation() const { return FOrientation; }
  // Swaps width and length at once and re-lays the report and its bands.
  void SetOrientation(TPrinterOrientation value);
  double PaperWidth() const { return FPaperWidth; }
  void SetPaperWidth(double value);
  double PaperLength() const { return FPaperLength; }
  void SetPaperLength(double value);
  double Width() const { return FOrientation == poPortrait ? FPaperWidth : FPaperLength; }
  double Length() const { return FOrientation == poPortrait ? FPaperLength : FPaperWidth; }
  double LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(double value);
  double RightMargin() const { return FRightMargin; }
  void SetRightMargin(double value);
  double TopMargin() const { return FTopMargin; }
  void SetTopMargin(double value);
  double BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(double value);

 private:
  void Changed();
  TQuickRep* FReport;
  TPrinterOrientation FOrientation = poPortrait;
  // A4, the paper of a default printer here.
  double FPaperWidth = 210;
  double FPaperLength = 297;
  double FLeftMargin = 10;
  double FRightMargin = 10;
  double FTopMargin = 10;
  double FBottomMargin = 10;
};

// A control's bounds in its report's units. A value written here is read back as written as
// long as the control's pixel bounds have not been changed since.
class TQRSize : public TPersistent {
 public:
  explicit TQRSize(TControl* control) : FControl(control) {}
  String ClassName() const override { return "TQRSize"; }
  static void DeclareProperties(TPublished<TQRSize, TPersistent>& P);

  double Left() const { return Read(0, FControl->Left()); }
  void SetLeft(double value) { Write(0, value); }
  double Top() const { return Read(1, FControl->Top()); }
  void SetTop(double value) { Write(1, value); }
  double Width() const { return Read(2, FControl->Width()); }
  void SetWidth(double value) { Write(2, value); }
  double Height() const { return Read(3, FControl->Height()); }
  void SetHeight(double value) { Write(3, value); }

 private:
  double Read(int which, Integer pixels) const;
  void Write(int which, double value);
  double PixelsPerUnit() const;
  TControl* FControl;
  double FValues[4] = {0, 0, 0, 0};
  Integer FPixels[4] = {-1, -1, -1, -1};
};

class TQRFrame : public TPersistent {
 public:
  TQRFrame() = default;
  String ClassName() const override { return "TQRFrame"; }
  static void DeclareProperties(TPublished<TQRFrame, TPersistent>& P);

  bool DrawTop = false;
  bool DrawBottom = false;
  bool DrawLeft = false;
  bool DrawRight = false;
  TColor Color = clBlack;
  Integer Width = 1;
  bool AnyLine() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
};

// What a printable prints, asked while the pages are prepared.
struct TQRPrintContext {
  TQuickRep* Report = nullptr;
  Integer PageNumber = 0;
  Integer DetailNumber = 0;  // the detail lines printed so far, this one included
  Integer DetailCount = 0;   // the records of the report's dataset
};

class TQRPrintable : public TGraphicControl {
 public:
  explicit TQRPrintable(TComponent* AOwner);
  String ClassName() const override { return "TQRPrintable"; }
  static void DeclareProperties(TPublished<TQRPrintable, TControl>& P);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // Grows the printable, and its band for that line, downwards when the text needs more room.
  bool AutoStretch() const { return FAutoStretch; }
  void SetAutoStretch(bool value) { FAutoStretch = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  TQRSize* Size() const { return FSize.get(); }
  TQRFrame* Frame() const { return FFrame.get(); }

  // The text this printable puts on the page now.
  virtual String PrintText(const TQRPrintContext& context) const = 0;
  // Raises EQRError when the printable cannot print in its report (a field that is not there).
  virtual void CheckPrintable() const {}

 protected:
  void Paint() override;
  void Loaded() override;
  void SetText(const String& value) override;
  // Fits the width to the text when AutoSize is on.
  void AdjustSize();
  virtual String DesignText() const { return Caption(); }

 private:
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FAutoStretch = false;
  bool FWordWrap = true;
  std::unique_ptr<TQRSize> FSize;
  std::unique_ptr<TQRFrame> FFrame;
};

class TQRLabel : public TQRPrintable {
 public:
  explicit TQRLabel(TComponent* AOwner) : TQRPrintable(AOwner) {}
  String ClassName() const override { return "TQRLabel"; }
  static void DeclareProperties(TPublished<TQRLabel, TQRPrintable>& P);
  String PrintText(const TQRPrintContext&) const override { return Caption(); }
};

// The display text of a field of a dataset, in the record the dataset is on.
class TQRDBText : public TQRPrintable {
 public:
  explicit TQRDBText(TComponent* AOwner) : TQRPrintable(AOwner) {}
  ~TQRDBText() override;
  String ClassName() const override { return "TQRDBText"; }
  static void DeclareProperties(TPublished<TQRDBText, TQRPrintable>& P);

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& value);
  String PrintText(const TQRPrintContext& context) const override;
  void CheckPrintable() const override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  String DesignText() const override { return FDataField; }

 private:
  // The field printed, found by name once per field object: the page layout asks for it on
  // every record.
  TField* PrintField() const;
  void ForgetField();

  TDataSet* FDataSet = nullptr;
  String FDataField;
  mutable TField* FField = nullptr;  // not owned; cleared when the field is freed
};

// A value of the report run: Text followed by the page number, the date ...
class TQRSysData : public TQRPrintable {
 public:
  explicit TQRSysData(TComponent* AOwner) : TQRPrintable(AOwner) {}
  String ClassName() const override { return "TQRSysData"; }
  static void DeclareProperties(TPublished<TQRSysData, TQRPrintable>& P);

  TQRSysDataType Data() const { return FData; }
  void SetData(TQRSysDataType value) { FData = value; }
  const String& Text() const { return FText; }
  void SetText(const String& value) override { FText = value; }
  String PrintText(const TQRPrintContext& context) const override;

 protected:
  String DesignText() const override { return FText; }

 private:
  TQRSysDataType FData = qrsTime;
  String FText;
};

class TQRBand : public TWinControl {
 public:
  explicit TQRBand(TComponent* AOwner);
  String ClassName() const override { return "TQRBand"; }
  static void DeclareProperties(TPublished<TQRBand, TControl>& P);

  TQRBandType BandType() const { return FBandType; }
  void SetBandType(TQRBandType value) { FBandType = value; }
  TQRSize* Size() const { return FSize.get(); }
  TQRFrame* Frame() const { return FFrame.get(); }
  // Takes the width of the report it is placed on.
  void SetParent(TWinControl* value) override;

  // A new printable of class T, owned by the band's owner and placed on the band.
  template <class T>
  T* CreatePrintable() {
    auto printable = std::make_unique<T>(Owner());
    printable->SetParent(this);
    printable->SetBounds(0, 0, 65, LineHeight());
    return printable.release();
  }
  // The height of one line of text in the band's font.
  Integer LineHeight() const;
  Integer PrintableCount() const;
  TQRPrintable* Printables(Integer index) const;

 private:
  TQRBandType FBandType = rbTitle;
  std::unique_ptr<TQRSize> FSize;
  std::unique_ptr<TQRFrame> FFrame;
};

class TQuickRep : public TWinControl {
 public:
  explicit TQuickRep(TComponent* AOwner);
  ~TQuickRep() override;
  String ClassName() const override { return "TQuickRep"; }
  static void DeclareProperties(TPublished<TQuickRep, TControl>& P);

  TQRPage* Page() const { return FPage.get(); }
  TQRUnit Units() const { return FUnits; }
  void SetUnits(TQRUnit value) { FUnits = value; }
  double PixelsPerUnit() const;
  const String& ReportTitle() const { return FReportTitle; }
  void SetReportTitle(const String& value) { FReportTitle = value; }
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  TQROptions Options() const { return FOptions; }
  void SetOptions(TQROptions value) { FOptions = value; }
  bool PrintIfEmpty() const { return FPrintIfEmpty; }
  void SetPrintIfEmpty(bool value) { FPrintIfEmpty = value; }

  // The first band of a kind on the report, or null.
  TQRBand* BandOf(TQRBandType type) const;

  // Walks the dataset from its first record to its end into pages, leaving it at the end.
  // EQRError names what keeps the report from printing; no pages are kept then.
  void Prepare();
  Integer PageCount() const { return static_cast<Integer>(FPages->size()); }
  // Read back from the pages' store: the reference stays valid until several other pages have
  // been read (TQRPageStore::kCachedPages).
  const TQRPreparedPage& PreparedPage(Integer index) const { return FPages->at(static_cast<size_t>(index)); }
  const TQRPageStore& PreparedPages() const { return *FPages; }
  // The store itself, shared with the preview window.
  const std::shared_ptr<TQRPageStore>& PageStore() const { return FPages; }

  // Shows the preview window, prepares the pages into it (its first pages show at once, with
  // progress and Cancel while the rest are laid out) and returns when it has been closed (or
  // the application terminates); the program's other windows keep working meanwhile. An error
  // while preparing closes the window and passes on to the caller.
  void Preview();
  // The preview window while Preview runs, else null.
  TQRPreviewForm* PreviewForm() const { return FPreviewForm; }
  // Prepares and prints through the print dialog: to a printer queue or a PDF file.
  void Print();
  // Writes the prepared pages (preparing first when there are none) to a PDF file.
  void ExportToPdf(const String& fileName);

  // Pixel sizes of the page and of its printable area at 96 per inch.
  Integer PagePixelWidth() const;
  Integer PagePixelHeight() const;
  TRect PrintableRect() const;
  // The page width less the margins, in Units.
  double PrintableWidthInUnits() const;
  // The page changed: the report and its bands take the new width less the margins.
  void PageChanged();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  class TPreviewEnd;
  std::unique_ptr<TQRPage> FPage;
  TQRUnit FUnits = MM;
  String FReportTitle;
  TDataSet* FDataSet = nullptr;
  TQROptions FOptions{FirstPageHeader, LastPageFooter};
  bool FPrintIfEmpty = false;
  std::shared_ptr<TQRPageStore> FPages = std::make_shared<TQRPageStore>();
  TQRPreviewForm* FPreviewForm = nullptr;
};

// The report a control sits on (itself, its band's or its printable's), or null.
TQuickRep* ReportOf(const TControl* control);
