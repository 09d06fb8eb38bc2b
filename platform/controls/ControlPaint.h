#pragma once
// Drawing and keyboard helpers the standard controls share: bevels, captions with accelerator
// letters in the enabled or disabled look.

#include "platform/controls/Controls.h"

// Draws a frame `width` pixels wide inside `rect` (top and left in `topColor`, bottom and right in
// `bottomColor`) and shrinks `rect` to what lies inside it.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// A caption through DrawTextA with `format`; "&x" underlines x unless DT_NOPREFIX is given.
// Disabled captions are embossed: highlight offset by one pixel under shadow-grey text.
void DrawCaption(TCanvas* canvas, TRect rect, const String& caption, UINT format, bool enabled);
// The size a caption needs on one line (or wrapped into `maxWidth` when it is above zero).
SIZE MeasureCaption(TFont* font, const String& caption, UINT format, int maxWidth = 0);

// True when `charCode` is the accelerator letter of `caption` ("&Ok" and 'o' or 'O').
bool IsAccel(Word charCode, const String& caption);

// A memory DC for measuring text with a control's font, freed with the object.
class TMeasureContext {
 public:
  TMeasureContext();
  ~TMeasureContext();
  TMeasureContext(const TMeasureContext&) = delete;
  TMeasureContext& operator=(const TMeasureContext&) = delete;
  void SelectFont(TFont* font);
  HDC DC() const { return FDC; }
  int TextWidth(std::string_view text) const;
  int LineHeight() const;

 private:
  HDC FDC = nullptr;
};
