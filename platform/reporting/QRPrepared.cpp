#include "platform/reporting/QRPrepared.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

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

void WritePreparedPagesToPdf(const std::vector<TQRPreparedPage>& pages, const String& fileName,
                             const String& title) {
  if (pages.empty()) throw EQRError("The report has no pages to write to " + fileName);
  // Pages are drawn at twice the screen's resolution and placed at 72 points per inch.
  constexpr double kRasterScale = 2.0;
  cairo_surface_t* pdf = cairo_pdf_surface_create(fileName.c_str(), pages[0].Width * 0.75, pages[0].Height * 0.75);
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pdf);
    throw EQRError("Cannot create file " + fileName);
  }
  if (!title.empty()) cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(pdf);
  for (const TQRPreparedPage& page : pages) {
    cairo_pdf_surface_set_size(pdf, page.Width * 0.75, page.Height * 0.75);
    TBitmap bitmap;
    const int w = Scaled(page.Width, kRasterScale), h = Scaled(page.Height, kRasterScale);
    bitmap.SetSize(w, h);
    DrawPreparedPage(bitmap.Canvas(), page, kRasterScale, Point(0, 0));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; ++y) std::memcpy(data + y * stride, bitmap.ScanLine(y), static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(image);
    cairo_save(cr);
    cairo_scale(cr, 0.75 / kRasterScale, 0.75 / kRasterScale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_show_page(cr);
    cairo_surface_destroy(image);
  }
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  if (status != CAIRO_STATUS_SUCCESS) throw EQRError("Cannot write file " + fileName + ": " + cairo_status_to_string(status));
}
