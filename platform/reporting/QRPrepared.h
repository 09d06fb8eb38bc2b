#pragma once
// Prepared pages: what each page of a report shows, as drawing items at 96 pixels per inch from
// the paper's top left corner, and their drawing onto a canvas or into a PDF file.

#include <vector>

#include "platform/core/Classes.h"
#include "platform/graphics/Graphics.h"

// A report that cannot be prepared or written, with the reason.
VELMORA_EXCEPTION(EQRError, Exception)

struct TQRPageItem {
  enum TKind { ikText, ikLine };
  TKind Kind = ikText;
  TRect Rect;  // a line runs from the top left to the bottom right corner
  String Text;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = true;
  String FontName;
  Integer FontSize = 8;  // points
  TFontStyles FontStyle;
  TColor Color = clBlack;  // of the text or the line
  TFontCharset Charset = 0;
  Integer LineWidth = 1;
};

struct TQRPreparedPage {
  Integer PageNumber = 0;
  Integer Width = 0;   // paper, pixels
  Integer Height = 0;
  // The paper exactly, in millimetres (the pixel sizes are rounded); 0 when not known.
  double PaperWidth = 0;
  double PaperLength = 0;
  Integer DetailCount = 0;
  std::vector<TQRPageItem> Items;
  // The texts on the page, in the order they were printed.
  std::vector<String> Texts() const;
};

// Draws the page's items (not the paper) scaled by `scale`, with the paper's corner at `origin`:
// onto the preview's screen and, at scale 1, onto PDF pages for files and print jobs.
void DrawPreparedPage(TCanvas* canvas, const TQRPreparedPage& page, double scale, TPoint origin);
// The height the text needs in a box `width` pixels wide, in the item's font, measured on canvas.
Integer MeasureTextHeight(TCanvas* canvas, const TQRPageItem& item, Integer width);
// One PDF page per prepared page, each the size of its paper, its texts as text in embedded
// fonts and its lines as lines; `title` becomes the document's title, as a print job's would.
// EQRError when it cannot write; a file not written to its end is removed.
void WritePreparedPagesToPdf(const std::vector<TQRPreparedPage>& pages, const String& fileName,
                             const String& title = {});
