/*
 * Gives the controls shared helpers for 3D edges, captions, accelerator keys and text measuring.
 * DrawCaption and MeasureCaption both hand their format flags to DrawText, so a caller can measure
 * and draw alike. Measuring uses a TMeasureContext, which owns a memory device context and so
 * needs no window or canvas.
 */
#include "platform/controls/ControlPaint.h"

#include <cctype>

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  canvas->Pen()->SetWidth(1);
  for (int i = 0; i < width; ++i) {
    // Right and bottom lie just outside the rectangle, so they move in before drawing, left and
    // top after it. With width 1, a rect of 0, 0, 23, 22 comes back as 1, 1, 22, 21.
    --rect.right;
    --rect.bottom;
    canvas->Pen()->SetColor(topColor);
    canvas->Polyline({Point(rect.left, rect.bottom), Point(rect.left, rect.top), Point(rect.right, rect.top)});
    canvas->Pen()->SetColor(bottomColor);
    // A GDI line leaves out its end point, so it runs to left - 1 to cover the corner.
    canvas->Polyline({Point(rect.right, rect.top), Point(rect.right, rect.bottom), Point(rect.left - 1, rect.bottom)});
    ++rect.left;
    ++rect.top;
  }
}

void DrawCaption(TCanvas* canvas, TRect rect, const String& caption, UINT format, bool enabled) {
  const TBrushStyle oldStyle = canvas->Brush()->Style();
  const TColor oldColor = canvas->Font()->Color();
  canvas->Brush()->SetStyle(bsClear);
  if (enabled) {
    DrawTextA(canvas->Handle(), caption.c_str(), -1, &rect, format);
  } else {
    // Disabled text looks engraved: a light copy one pixel down and right, then a dark one over it
    // in the normal place.
    OffsetRect(&rect, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    DrawTextA(canvas->Handle(), caption.c_str(), -1, &rect, format);
    OffsetRect(&rect, -1, -1);
    canvas->Font()->SetColor(clBtnShadow);
    DrawTextA(canvas->Handle(), caption.c_str(), -1, &rect, format);
  }
  canvas->Font()->SetColor(oldColor);
  if (oldStyle != bsClear) canvas->Brush()->SetStyle(oldStyle);
}

SIZE MeasureCaption(TFont* font, const String& caption, UINT format, int maxWidth) {
  TMeasureContext measure;
  measure.SelectFont(font);
  RECT r{0, 0, maxWidth > 0 ? maxWidth : 0, 0};
  // An empty caption is measured as a blank, so it still has the height of a line.
  const String text = caption.empty() ? String(" ") : caption;
  DrawTextA(measure.DC(), text.c_str(), -1, &r, format | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

bool IsAccel(Word charCode, const String& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    // A doubled ampersand is a literal one and is skipped; the first single one decides. "Save &&
    // E&xit" answers to x and X only.
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto letter = static_cast<unsigned char>(caption[i + 1]);
    return charCode < 0x80 && std::toupper(letter) == std::toupper(static_cast<int>(charCode));
  }
  return false;
}

TMeasureContext::TMeasureContext() : FDC(CreateCompatibleDC(nullptr)) {}

TMeasureContext::~TMeasureContext() {
  // GDI does not delete a font that is still selected, so a stock font takes the place of the
  // caller's first.
  SelectObject(FDC, GetStockObject(SYSTEM_FONT));
  DeleteDC(FDC);
}

void TMeasureContext::SelectFont(TFont* font) { SelectObject(FDC, font->Handle()); }

int TMeasureContext::TextWidth(std::string_view text) const {
  SIZE size{};
  GetTextExtentPoint32A(FDC, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int TMeasureContext::LineHeight() const {
  TEXTMETRICA metrics;
  GetTextMetricsA(FDC, &metrics);
  // Ascent plus descent, without the external leading.
  return metrics.tmHeight;
}
