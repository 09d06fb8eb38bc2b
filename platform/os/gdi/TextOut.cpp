// Text output and measuring: TextOutA, ExtTextOutA, extents and metrics.

#include "platform/os/gdi/TextOut.h"

#include "platform/os/gdi/Shaping.h"

#include <algorithm>
#include <cstring>

namespace os::gdi {

namespace {

// Draws and measures runs of text in the font selected into a device context. The output calls
// turn the alignment flags into a top-left corner, fill the backgrounds and hand the run to
// PaintText, which shapes it and shows the glyphs through cairo, or passes a vector context on to
// PaintVectorText. The measuring calls shape text with the same face, so extents agree with what
// gets painted. A context whose font is missing or of the wrong type uses the stock system font.
FontObject* FontObjectOf(HDC dc) {
  HGDIOBJ font = dc->state.font;
  if (!font || font->type != OBJ_FONT) font = GetStockObject(SYSTEM_FONT);
  return static_cast<FontObject*>(font);
}

void FillLogical(HDC dc, RECT r, COLORREF color, const RECT* clip) {
  // The rectangle and the clip are both logical, so they are intersected before the move to
  // surface coordinates.
  if (clip) r = IntersectRects(r, *clip);
  if (RectEmpty(r)) return;
  FillSurfaceRect(dc, ToSurface(dc, r), PixelOf(color));
}

}  // namespace

const FontFace& FaceOf(HDC dc) {
  FontObject* font = FontObjectOf(dc);
  // The face is looked up on first use and kept in the font object, so later calls with that font
  // skip the search.
  if (!font->face) font->face = FindFontFace(font->log);
  return *font->face;
}

const LOGFONTA& LogFontOf(HDC dc) { return FontObjectOf(dc)->log; }

int MeasureText(const FontFace& face, std::string_view text, int tabWidth, int tabOrigin) {
  return ShapeText(face, text, tabWidth, tabOrigin).width;
}

void PaintText(HDC dc, int x, int top, std::string_view text, const RECT* clip, int tabWidth,
               int underlineIndex) {
  // A PDF context is created without a surface, so this branch must come before the surface check,
  // which would drop its text.
  if (dc->vector) return PaintVectorText(dc, x, top, text, clip, tabWidth, underlineIndex);
  if (!dc->surface || text.empty()) return;
  const FontFace& face = FaceOf(dc);
  const LOGFONTA& log = LogFontOf(dc);
  const ShapedText& shaped = ShapeText(face, text, tabWidth);
  POINT at = ToSurface(dc, x, top);
  // Cairo places glyphs by their baseline, while callers pass the top of the line.
  double baseline = at.y + face.Ascent();

  RECT device{};
  if (clip) {
    device = RECT{clip->left + dc->state.viewportOrg.x, clip->top + dc->state.viewportOrg.y,
                  clip->right + dc->state.viewportOrg.x, clip->bottom + dc->state.viewportOrg.y};
  }
  COLORREF color = dc->state.textColor;
  thread_local std::vector<cairo_glyph_t> glyphs;
  cairo_t* cr = nullptr;
  // One call per stretch of glyphs of one face (a fallback face draws the characters its
  // primary lacks).
  for (size_t i = 0; i < shaped.glyphs.size();) {
    const FontFace* runFace = shaped.glyphs[i].face;
    glyphs.clear();
    // The inner loop takes at least the glyph that named the face, so the outer loop advances on
    // every pass.
    for (; i < shaped.glyphs.size() && shaped.glyphs[i].face == runFace; ++i) {
      const ShapedGlyph& g = shaped.glyphs[i];
      if (!g.blank) glyphs.push_back(cairo_glyph_t{g.index, at.x + g.x, baseline + g.y});
    }
    // Blank glyphs draw nothing; a text of spaces alone never asks for a cairo context.
    if (glyphs.empty()) continue;
    if (!cr) {
      cr = CairoFor(dc, clip ? &device : nullptr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    }
    cairo_set_scaled_font(cr, runFace->Scaled());
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  // Cairo must finish its pending drawing before the image's pixels are touched by other means.
  if (cr) cairo_surface_flush(dc->surface->image);
  const int pen = shaped.width;
  const auto [underlineFrom, underlineTo] = CharacterSpan(shaped, text, underlineIndex);
  int thickness = std::max(1, face.EmPixels() / 14);
  auto line = [&](int from, int to, int y) {
    FillLogical(dc, RECT{x + from, y, x + to, y + thickness}, color, clip);
  };
  // With an ascent of 12 and a descent of 9 the underline starts 15 below the top, 3 under the
  // baseline.
  int underlineY = top + face.Ascent() + std::max(1, face.Descent() / 3);
  // An underlined font already covers the prefix mark, so the single character is underlined just
  // for other fonts.
  if (log.lfUnderline) line(0, pen, underlineY);
  else if (underlineFrom >= 0) line(underlineFrom, underlineTo, underlineY);
  if (log.lfStrikeOut) line(0, pen, top + face.Ascent() - std::max(1, face.Ascent() * 3 / 10));
}

}  // namespace os::gdi

using namespace os::gdi;

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  return ExtTextOutA(dc, x, y, 0, nullptr, text, length, nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                 int length, const int* dx) {
  if (!dc) return FALSE;
  // Null text gets length 0 before the negative-length test, so strlen never sees a null pointer.
  if (!text) length = 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  std::string_view run(text ? text : "", static_cast<size_t>(length));
  const FontFace& face = FaceOf(dc);
  int width = 0;
  if (dx) {
    // The caller's advances are given per byte, and their sum replaces the measured width for
    // alignment and background.
    for (int i = 0; i < length; ++i) width += dx[i];
  } else {
    width = MeasureText(face, run);
  }
  UINT align = dc->state.textAlign;
  bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the passed x and y are ignored in favour of the current position.
  if (updateCp) {
    x = dc->state.position.x;
    y = dc->state.position.y;
  }
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so the full mask is compared first; TA_BASELINE and
  // TA_BOTTOM below overlap the same way. A width of 101 centred on 200 starts at 150.
  if ((align & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (align & TA_RIGHT) left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) top = y - face.Ascent();
  else if (align & TA_BOTTOM) top = y - face.Height();

  const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
  const bool rectFilled = (options & ETO_OPAQUE) && rect;
  if (rectFilled) FillLogical(dc, *rect, dc->state.bkColor, nullptr);
  // Text clipped to a rectangle just filled with the same colour needs no background of its own.
  if (dc->state.bkMode == OPAQUE && width > 0 && !(rectFilled && clip))
    FillLogical(dc, RECT{left, top, left + width, top + face.Height()}, dc->state.bkColor, clip);
  if (dx) {
    // Spaced output: each character at its own position.
    int pen = left;
    for (size_t i = 0; i < run.size();) {
      size_t start = i;
      NextCodePoint(run.data(), run.size(), i);
      PaintText(dc, pen, top, run.substr(start, i - start), clip);
      // The advances of all bytes of a character add up: a two-byte character with 7 and 0 moves
      // the pen by 7.
      for (size_t k = start; k < i; ++k) pen += dx[k];
    }
  } else {
    PaintText(dc, left, top, run, clip);
  }
  if (updateCp) {
    // Centred text leaves the current position alone. From position 100 with width 30, right
    // alignment moves it to 70 and left alignment to 130.
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      dc->state.position.x = left;
    } else {
      dc->state.position.x = left + width;
    }
  }
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
  if (!dc || !size) return FALSE;
  if (!text) length = 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  const FontFace& face = FaceOf(dc);
  size->cx = MeasureText(face, std::string_view(text ? text : "", static_cast<size_t>(length)));
  size->cy = face.Height();
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (!dc || !metrics) return FALSE;
  const FontFace& face = FaceOf(dc);
  const LOGFONTA& log = LogFontOf(dc);
  TEXTMETRICA m;
  m.tmHeight = face.Height();
  m.tmAscent = face.Ascent();
  m.tmDescent = face.Descent();
  m.tmInternalLeading = std::max(0, face.InternalLeading());
  m.tmExternalLeading = 0;
  m.tmAveCharWidth = face.AveCharWidth();
  m.tmMaxCharWidth = face.MaxCharWidth();
  m.tmWeight = log.lfWeight ? log.lfWeight : FW_NORMAL;
  m.tmItalic = log.lfItalic;
  m.tmUnderlined = log.lfUnderline;
  m.tmStruckOut = log.lfStrikeOut;
  m.tmCharSet = log.lfCharSet;
  m.tmPitchAndFamily = face.Glyph('i').advance == face.Glyph('W').advance ? FIXED_PITCH : VARIABLE_PITCH;
  *metrics = m;
  return TRUE;
}

int GetTextFaceA(HDC dc, int size, char* faceName) {
  if (!dc) return 0;
  const std::string& family = FaceOf(dc).Family();
  // A null buffer asks for the room needed, terminator included; otherwise the result excludes it.
  // "Arial" gives 6 without a buffer, 5 with a large one, and 3 with a size of 4, which stores
  // "Ari".
  if (!faceName) return static_cast<int>(family.size()) + 1;
  if (size <= 0) return 0;
  size_t n = std::min(family.size(), static_cast<size_t>(size - 1));
  std::memcpy(faceName, family.data(), n);
  faceName[n] = '\0';
  return static_cast<int>(n);
}

BOOL GetTextExtentExPointA(HDC dc, const char* text, int length, int maxExtent, int* fit,
                           int* partialWidths, SIZE* size) {
  if (!dc) return FALSE;
  if (!text) length = 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  const FontFace& face = FaceOf(dc);
  const std::string_view run(text ? text : "", static_cast<size_t>(length));
  const ShapedText& shaped = ShapeText(face, run);
  int fitted = 0;
  // Widths are per byte, as the call counts characters of the system's code page; the bytes
  // of one UTF-8 character share the width reached after it.
  for (size_t i = 0; i < run.size();) {
    size_t start = i;
    NextCodePoint(run.data(), run.size(), i);
    // The prefix widths are indexed by byte offset, and i already stands behind the character
    // here.
    const int width = shaped.prefix[i];
    for (size_t k = start; k < i; ++k) {
      // Widths are stored for the whole run, beyond the fitting part too, so the array needs an
      // entry for each byte.
      if (partialWidths) partialWidths[k] = width;
      if (width <= maxExtent) fitted = static_cast<int>(k) + 1;
    }
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{shaped.width, face.Height()};
  return TRUE;
}
