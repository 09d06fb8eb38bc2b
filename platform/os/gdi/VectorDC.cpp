// Device contexts on PDF documents: text as glyphs with their characters attached, lines and
// fills as paths.

#include "platform/os/VectorDC.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/gdi/Shaping.h"
#include "platform/os/gdi/TextOut.h"

namespace os::gdi {

namespace {

// Draws text, lines and filled rectangles into a PDF document through cairo and manages that
// document's life. CreatePdfDC opens the file and scales the cairo context so that callers keep
// working in pixels. The drawing calls open a DrawingScope, which saves the cairo state, applies
// the context's clip and undoes both on leaving. NextPdfPage ends a page and sizes the following
// one; FinishPdf completes the document, closes the file and reports errors. Cairo delivers its
// output through WriteToFile, so write failures are remembered in the VectorTarget until FinishPdf
// reads them.
constexpr double kPointsPerPixel = 72.0 / 96.0;

void SetSource(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Adds the viewport origin alone; the scaling from pixels to points is left to cairo's matrix.
POINT ToDevice(HDC dc, int x, int y) { return POINT{x + dc->state.viewportOrg.x, y + dc->state.viewportOrg.y}; }

// Every further drawing of the DC is clipped to its clip region, when it has one.
void ApplyClip(HDC dc, cairo_t* cr) {
  // No region means no clipping, whereas a region without rectangles clips everything away,
  // because cairo_clip then works on an empty path.
  if (!dc->state.clip) return;
  for (const RECT& r : dc->state.clip->Rects())
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
}

// Saves the document's drawing state for one call and restores it on every way out.
class DrawingScope {
 public:
  explicit DrawingScope(HDC dc) : FCr(dc->vector->cairo) {
    // The save must precede the clip: cairo_clip can only narrow the current area, and the restore
    // is what widens it again.
    cairo_save(FCr);
    ApplyClip(dc, FCr);
  }
  ~DrawingScope() { cairo_restore(FCr); }
  // A copy would restore the cairo state a second time for a single save.
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;
  cairo_t* Cairo() const { return FCr; }

 private:
  cairo_t* FCr;
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* target = static_cast<VectorTarget*>(closure);
  // A write may take just part of the data, so the loop goes on with the rest. After a recorded
  // error nothing more is written, and cairo is told of the failure.
  while (length > 0 && target->writeError == 0) {
    const ssize_t written = ::write(target->file, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, so a full disk is recorded in its place.
      target->writeError = written < 0 ? errno : ENOSPC;
      break;
    }
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return target->writeError == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Closes the file once; a failing close (a full disk seen late) counts as a write error.
void CloseFile(VectorTarget& target) {
  if (target.file < 0) return;
  if (::close(target.file) != 0 && target.writeError == 0) target.writeError = errno;
  // FinishPdf and the destructor both come here; the -1 keeps the second call from closing a
  // descriptor number that may since belong to another file.
  target.file = -1;
}

}  // namespace

VectorTarget::~VectorTarget() {
  // Destroying an unfinished surface can still send output through WriteToFile, so the file is
  // closed last.
  if (cairo) cairo_destroy(cairo);
  if (document) cairo_surface_destroy(document);
  CloseFile(*this);
}

// The characters of one run in the order its glyphs stand, left to right, and the clusters that
// map them to the glyphs. Readers of the document (pdftotext, a viewer's copy) take the glyphs in
// the order they are drawn and put right-to-left text back into its logical order themselves.
struct RunText {
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters;
};

RunText TextOfRun(std::string_view text, const ShapedText& shaped, const ShapedRun& run) {
  RunText out;
  // Clusters are byte offsets into the text. From left to right a cluster ends where the next
  // begins; from right to left the offsets fall, so it ends where the previous one began. A
  // right-to-left run over bytes 0 to 6 with clusters 4, 2, 0 yields 4-6, 2-4 and 0-2.
  uint32_t previousEnd = run.rightToLeft ? run.byteEnd : run.byteStart;
  for (size_t k = 0; k < run.glyphCount;) {
    const uint32_t cluster = shaped.glyphs[run.firstGlyph + k].cluster;
    size_t next = k;
    while (next < run.glyphCount && shaped.glyphs[run.firstGlyph + next].cluster == cluster) ++next;
    uint32_t from = cluster, to = 0;
    if (run.rightToLeft) {
      to = previousEnd;
      previousEnd = cluster;
    } else {
      to = next < run.glyphCount ? shaped.glyphs[run.firstGlyph + next].cluster : run.byteEnd;
    }
    if (to < from) std::swap(from, to);
    out.utf8.append(text.substr(from, to - from));
    // Cairo requires the byte counts to add up to the text and the glyph counts to the glyphs
    // passed. A ligature of two one-byte letters is recorded as 2 bytes and 1 glyph.
    out.clusters.push_back({static_cast<int>(to - from), static_cast<int>(next - k)});
    k = next;
  }
  return out;
}

void PaintVectorText(HDC dc, int x, int top, std::string_view text, const RECT* clip, int tabWidth,
                     int underlineIndex) {
  if (text.empty()) return;
  const FontFace& face = FaceOf(dc);
  const LOGFONTA& log = LogFontOf(dc);
  const POINT at = ToDevice(dc, x, top);
  const double baseline = at.y + face.Ascent();
  const ShapedText& shaped = ShapeText(face, text, tabWidth);
  DrawingScope scope(dc);
  cairo_t* cr = scope.Cairo();
  if (clip) {
    const POINT a = ToDevice(dc, clip->left, clip->top), b = ToDevice(dc, clip->right, clip->bottom);
    // Set inside the scope, this clip intersects the one from the context's region and disappears
    // with it.
    cairo_rectangle(cr, a.x, a.y, b.x - a.x, b.y - a.y);
    cairo_clip(cr);
  }
  SetSource(cr, dc->state.textColor);
  std::vector<cairo_glyph_t> glyphs;
  for (const ShapedRun& run : shaped.runs) {
    if (run.glyphCount == 0) continue;
    glyphs.clear();
    for (size_t k = 0; k < run.glyphCount; ++k) {
      const ShapedGlyph& g = shaped.glyphs[run.firstGlyph + k];
      // Blank glyphs are kept here, unlike in PaintText, because the clusters count them and their
      // spaces belong to the text that readers extract.
      glyphs.push_back(cairo_glyph_t{g.index, at.x + g.x, baseline + g.y});
    }
    const RunText runText = TextOfRun(text, shaped, run);
    // The first glyph's face serves the whole run, so a run must not mix faces.
    cairo_set_scaled_font(cr, shaped.glyphs[run.firstGlyph].face->Scaled());
    // The flags are 0 because TextOfRun has already put the characters in glyph order, even for
    // right-to-left runs.
    cairo_show_text_glyphs(cr, runText.utf8.data(), static_cast<int>(runText.utf8.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), runText.clusters.data(),
                           static_cast<int>(runText.clusters.size()), cairo_text_cluster_flags_t(0));
  }
  const int pen = shaped.width;
  const auto [underlineFrom, underlineTo] = CharacterSpan(shaped, text, underlineIndex);
  const int thickness = std::max(1, face.EmPixels() / 14);
  auto line = [&](int from, int to, double y) {
    // Filled within the same scope, the marks share the text colour and both clips.
    cairo_rectangle(cr, at.x + from, y, to - from, thickness);
    cairo_fill(cr);
  };
  const double underlineY = at.y + face.Ascent() + std::max(1, face.Descent() / 3);
  if (log.lfUnderline) line(0, pen, underlineY);
  else if (underlineFrom >= 0) line(underlineFrom, underlineTo, underlineY);
  if (log.lfStrikeOut) line(0, pen, at.y + face.Ascent() - std::max(1, face.Ascent() * 3 / 10));
}

void StrokeVectorLine(HDC dc, POINT from, POINT to) {
  HGDIOBJ handle = dc->state.pen;
  // Without a pen, or with a PS_NULL one, nothing is drawn.
  if (!handle || handle->type != OBJ_PEN) return;
  const LOGPEN& pen = static_cast<PenObject*>(handle)->log;
  if (pen.lopnStyle == PS_NULL) return;
  DrawingScope scope(dc);
  cairo_t* cr = scope.Cairo();
  const POINT a = ToDevice(dc, from.x, from.y), b = ToDevice(dc, to.x, to.y);
  // Through the pixels' centres, as the pixel pens draw.
  cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
  // A horizontal line of width 1 at y 10 runs along 10.5 and so covers 10 to 11 exactly.
  cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
  // A pen width of 0 still draws a line one pixel wide.
  cairo_set_line_width(cr, std::max<LONG>(1, pen.lopnWidth.x));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  SetSource(cr, pen.lopnColor);
  cairo_stroke(cr);
}

void FillVectorRect(HDC dc, const RECT& logical, COLORREF color) {
  if (RectEmpty(logical)) return;
  DrawingScope scope(dc);
  cairo_t* cr = scope.Cairo();
  const POINT a = ToDevice(dc, logical.left, logical.top);
  cairo_rectangle(cr, a.x, a.y, logical.right - logical.left, logical.bottom - logical.top);
  SetSource(cr, color);
  cairo_fill(cr);
}

}  // namespace os::gdi

namespace os {

using namespace os::gdi;

HDC CreatePdfDC(const std::string& fileName, double width, double height, const std::string& title) {
  auto target = std::make_unique<VectorTarget>();
  target->file = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (target->file < 0) return nullptr;
  // Cairo keeps the target's address for its callbacks. Moving the unique_ptr into the context
  // later leaves the object where it is, so the address stays valid. A width of 800 pixels becomes
  // 600 points.
  target->document = cairo_pdf_surface_create_for_stream(WriteToFile, target.get(), std::max(1.0, width) * kPointsPerPixel,
                                                         std::max(1.0, height) * kPointsPerPixel);
  // On this return the target's destructor destroys the surface and closes the file.
  if (cairo_surface_status(target->document) != CAIRO_STATUS_SUCCESS) return nullptr;
  if (!title.empty()) cairo_pdf_surface_set_metadata(target->document, CAIRO_PDF_METADATA_TITLE, title.c_str());
  target->cairo = cairo_create(target->document);
  cairo_scale(target->cairo, kPointsPerPixel, kPointsPerPixel);
  auto dc = std::make_unique<DeviceContext>();
  // Bounds are whole pixels, rounded up: a width of 793.7 gives 794.
  dc->bounds = RECT{0, 0, static_cast<LONG>(std::ceil(width)), static_cast<LONG>(std::ceil(height))};
  dc->state.pen = GetStockObject(BLACK_PEN);
  dc->state.brush = GetStockObject(WHITE_BRUSH);
  dc->state.font = GetStockObject(SYSTEM_FONT);
  dc->vector = std::move(target);
  // Ownership passes to the caller, and the context in turn owns the target.
  return dc.release();
}

void NextPdfPage(HDC dc, double width, double height) {
  if (!IsVectorDC(dc) || dc->vector->finished) return;
  // The page is ended first, since the new size must be set before anything is drawn on the page
  // it applies to.
  cairo_show_page(dc->vector->cairo);
  cairo_pdf_surface_set_size(dc->vector->document, std::max(1.0, width) * kPointsPerPixel,
                             std::max(1.0, height) * kPointsPerPixel);
  dc->bounds = RECT{0, 0, static_cast<LONG>(std::ceil(width)), static_cast<LONG>(std::ceil(height))};
}

bool FinishPdf(HDC dc, std::string& error) {
  if (!IsVectorDC(dc)) {
    error = "not a PDF device context";
    return false;
  }
  VectorTarget& target = *dc->vector;
  // A repeated call skips the finishing work and reports the same outcome again.
  if (!target.finished) {
    cairo_show_page(target.cairo);
    // Finishing sends the remaining output through WriteToFile, so the file can be closed only
    // afterwards.
    cairo_surface_finish(target.document);
    target.finished = true;
    CloseFile(target);
  }
  // The system's error is preferred, as it names the cause where cairo would report just a failed
  // write.
  if (target.writeError != 0) {
    error = std::strerror(target.writeError);
    return false;
  }
  cairo_status_t status = cairo_status(target.cairo);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(target.document);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = cairo_status_to_string(status);
  return false;
}

bool IsVectorDC(HDC dc) { return dc && dc->vector; }

}  // namespace os
