#pragma once
// Device contexts that draw onto a PDF document as vectors rather than pixels: text stays text
// (glyphs of the embedded font, which readers can select, search and extract) and lines stay
// lines. The logical unit is a screen pixel (1/96 inch), so code that paints a screen paints
// the same layout onto paper. What draws as vectors: DrawTextA, TextOutA/ExtTextOutA,
// MoveToEx/LineTo and solid FillRect; other calls draw nothing on such a DC.
// FIXME: the opaque background behind text (OPAQUE background mode) and pen styles other than
// solid are not drawn on a vector DC yet; the report pack draws neither.

#include <string>

#include "platform/os/WinTypes.h"

namespace os {

// A PDF file whose first page is `width` x `height` logical units (fractions keep paper sizes
// exact); `title` becomes the
// document's title. Null when the file cannot be created. Freed with DeleteDC.
HDC CreatePdfDC(const std::string& fileName, double width, double height, const std::string& title);
// Ends the page drawn so far; the next page is `width` x `height`.
void NextPdfPage(HDC dc, double width, double height);
// Ends the last page and writes the document out. False with the reason in `error` when the
// file could not be written completely.
bool FinishPdf(HDC dc, std::string& error);
// Whether the DC draws onto a vector document.
bool IsVectorDC(HDC dc);

}  // namespace os
