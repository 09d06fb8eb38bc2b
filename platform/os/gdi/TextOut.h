#pragma once
// Shared by the text calls: laying out a run of text and painting it.

#include <string_view>
#include <vector>

#include "platform/os/gdi/FontCache.h"
#include "platform/os/gdi/GdiObjects.h"

namespace os::gdi {

const FontFace& FaceOf(HDC dc);
const LOGFONTA& LogFontOf(HDC dc);

// Width of the text in pixels; tabs measure as nothing unless `tabWidth` is positive, when they
// jump to the next multiple of it counted from `tabOrigin`.
int MeasureText(const FontFace& face, std::string_view text, int tabWidth = 0, int tabOrigin = 0);

// Paints `text` with its top-left at the logical point, in the DC's text colour, clipped to the
// DC's clip and, when given, to `clip` (logical). Underline and strike-out follow the font.
// `underlineIndex` (a byte offset, or -1) underlines one more character: the prefix mark.
void PaintText(HDC dc, int x, int top, std::string_view text, const RECT* clip,
               int tabWidth = 0, int underlineIndex = -1);

}  // namespace os::gdi
