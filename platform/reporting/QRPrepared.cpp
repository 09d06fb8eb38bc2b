#include "platform/reporting/QRPrepared.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "platform/os/VectorDC.h"

std::vector<String> TQRPreparedPage::Texts() const {
  std::vector<String> texts;
  for (const TQRPageItem& item : Items)
    if (item.Kind == TQRPageItem::ikText) texts.push_back(item.Text);
  return texts;
}

namespace {

Integer Scaled(Integer value, double scale) { return static_cast<Integer>(std::lround(value * scale)); }

UINT TextFormat(const TQRPageItem& item) {
  UINT format = DT_NOPREFIX | DT_TOP;
  if (item.WordWrap) format |= DT_WORDBREAK;
  else format |= DT_SINGLELINE;
  if (item.Alignment == taCenter) format |= DT_CENTER;
  else if (item.Alignment == taRightJustify) format |= DT_RIGHT;
  return format;
}

void SelectItemFont(TCanvas* canvas, const TQRPageItem& item, double scale) {
  TFont* font = canvas->Font();
  font->SetName(item.FontName);
  font->SetCharset(item.Charset);
  // Pixel heights keep small zooms readable where whole points would jump.
  font->SetHeight(-std::max(1, static_cast<int>(std::lround(item.FontSize * 96.0 / 72.0 * scale))));
  font->SetStyle(item.FontStyle);
  font->SetColor(item.Color);
}

}  // namespace

void DrawPreparedPage(TCanvas* canvas, const TQRPreparedPage& page, double scale, TPoint origin) {
  for (const TQRPageItem& item : page.Items) {
    const TRect r = Rect(origin.x + Scaled(item.Rect.left, scale), origin.y + Scaled(item.Rect.top, scale),
                         origin.x + Scaled(item.Rect.right, scale), origin.y + Scaled(item.Rect.bottom, scale));
    if (item.Kind == TQRPageItem::ikLine) {
      canvas->Pen()->SetStyle(psSolid);
      canvas->Pen()->SetColor(item.Color);
      canvas->Pen()->SetWidth(std::max(1, Scaled(item.LineWidth, scale)));
      canvas->MoveTo(r.left, r.top);
      canvas->LineTo(r.right, r.bottom);
      continue;
    }
    SelectItemFont(canvas, item, scale);
    canvas->Brush()->SetStyle(bsClear);
    RECT box = r;
    DrawTextA(canvas->Handle(), item.Text.c_str(), static_cast<int>(item.Text.size()), &box, TextFormat(item));
  }
}

Integer MeasureTextHeight(TCanvas* canvas, const TQRPageItem& item, Integer width) {
  SelectItemFont(canvas, item, 1.0);
  RECT box{0, 0, std::max<Integer>(width, 1), 0};
  const String text = item.Text.empty() ? String(" ") : item.Text;
  DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &box, TextFormat(item) | DT_CALCRECT);
  return box.bottom - box.top;
}

namespace {

double PaperUnits(double millimetres, Integer pixels) { return millimetres > 0 ? millimetres * 96.0 / 25.4 : pixels; }

// Owns a PDF device context; a document not finished is removed, so no half-written file is
// left behind looking like a report.
class TPdfDocument {
 public:
  TPdfDocument(const String& fileName, const TQRPreparedPage& first, const String& title)
      : FFileName(fileName), FDC(os::CreatePdfDC(fileName, PaperUnits(first.PaperWidth, first.Width), PaperUnits(first.PaperLength, first.Height), title)) {
    if (!FDC) throw EQRError("Cannot create file " + fileName);
  }
  ~TPdfDocument() {
    FCanvas.SetHandle(nullptr);
    DeleteDC(FDC);
    if (!FWritten) RemovePartialFile();
  }
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  void DrawPage(const TQRPreparedPage& page, bool first) {
    if (!first) os::NextPdfPage(FDC, PaperUnits(page.PaperWidth, page.Width), PaperUnits(page.PaperLength, page.Height));
    FCanvas.SetHandle(FDC);
    DrawPreparedPage(&FCanvas, page, 1.0, Point(0, 0));
    FCanvas.SetHandle(nullptr);
  }
  void Finish() {
    std::string error;
    if (!os::FinishPdf(FDC, error)) throw EQRError("Cannot write file " + FFileName + ": " + error);
    FWritten = true;
  }

 private:
  // Only a regular file is ours to remove: a device or pipe named as the output stays.
  void RemovePartialFile() const {
    struct stat info {};
    if (lstat(FFileName.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(FFileName.c_str());
  }

  String FFileName;
  HDC FDC;
  TCanvas FCanvas;
  bool FWritten = false;
};

}  // namespace

void WritePreparedPagesToPdf(const std::vector<TQRPreparedPage>& pages, const String& fileName,
                             const String& title) {
  if (pages.empty()) throw EQRError("The report has no pages to write to " + fileName);
  TPdfDocument document(fileName, pages[0], title);
  for (size_t i = 0; i < pages.size(); ++i) document.DrawPage(pages[i], i == 0);
  document.Finish();
}
