// TCanvas: the framework's drawing surface over a device context.

#include <algorithm>

#include "platform/graphics/Graphics.h"

namespace {

// Maps the pen mode to the raster operation code for SetROP2. The table is indexed by the
// enumerator's number, so it must follow the order of TPenMode and cover its values.
int Rop2Of(TPenMode mode) {
  static constexpr int kRop2[] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
  return kRop2[mode];
}

}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // The canvas occupies the OnChange of its own font, pen and brush. Assigning another handler to
  // one of them cuts the canvas off from its changes.
  FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
  FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
  FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

TCanvas::~TCanvas() { DeselectHandles(); }

// Leaves the canvas without a DC and with an empty state, but does not delete the DC; that is up
// to its owner. If none of the three objects was selected, the DC is left untouched.
void TCanvas::DeselectHandles() {
  if (FHandle && (FState & (kFont | kPen | kBrush))) {
    // The DC outlives the canvas's objects: hand it the stock ones back.
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
  }
  FHandle = nullptr;
  FState = 0;
}

// Keeps the same DC but forgets what is selected in it, so the next drawing call selects font, pen
// and brush afresh. The handle is saved first because DeselectHandles clears it.
void TCanvas::Refresh() {
  if (!FHandle) return;
  HDC handle = FHandle;
  DeselectHandles();
  FHandle = handle;
  FState = kHandle;
}

// Detaches from the old DC before taking the new one. Just kHandle is set, so the drawing objects
// are selected when first needed; passing the current handle again keeps them as they are.
void TCanvas::SetHandle(HDC value) {
  if (value == FHandle) return;
  DeselectHandles();
  FHandle = value;
  if (value) FState = kHandle;
}

// Brings the DC to the state a call needs and does just the missing part, which makes repeated
// drawing cheap. The handle comes first because the other steps select into it. If CreateHandle
// supplies no DC, this throws.
void TCanvas::RequiredState(unsigned state) {
  unsigned missing = state & ~FState;
  if (!missing) return;
  if (missing & kHandle) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState |= kHandle;
  }
  if (missing & kFont) {
    SelectObject(FHandle, FFont->Handle());
    SetTextColor(FHandle, ColorToRGB(FFont->Color()));
    FState |= kFont;
  }
  if (missing & kPen) {
    SelectObject(FHandle, FPen->Handle());
    SetROP2(FHandle, Rop2Of(FPen->Mode()));
    FState |= kPen;
  }
  if (missing & kBrush) {
    SelectObject(FHandle, FBrush->Handle());
    // The background colour and mode belong to the brush: gaps in text and in patterned brushes
    // are filled for a solid brush and left alone for other styles.
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    SetBkMode(FHandle, FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
    FState |= kBrush;
  }
}

// Selects everything before giving out the DC, so code that draws on it directly gets the canvas's
// current font, pen and brush.
HDC TCanvas::Handle() {
  RequiredState(kHandle | kFont | kPen | kBrush);
  return FHandle;
}

// The count is changed only while the lock is held: raised after locking here and in TryLock,
// lowered before unlocking. Each successful Lock or TryLock needs its own Unlock.
void TCanvas::Lock() {
  FLock.lock();
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
  RequiredState(kHandle);
  POINT position;
  GetCurrentPositionEx(FHandle, &position);
  return position;
}

// A clear brush paints nothing, so the call returns before Changing and neither event fires.
void TCanvas::FillRect(const TRect& rect) {
  if (FBrush->Style() == bsClear) return;
  Changing();
  RequiredState(kHandle | kBrush);
  ::FillRect(FHandle, &rect, FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  if (FBrush->Style() == bsClear) return;
  Changing();
  RequiredState(kHandle | kBrush);
  ::FrameRect(FHandle, &rect, FBrush->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  Changing();
  RequiredState(kHandle | kBrush);
  ::DrawFocusRect(FHandle, &rect);
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  RequiredState(kHandle | kPen | kBrush);
  ::Rectangle(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  RequiredState(kHandle | kPen | kBrush);
  ::Ellipse(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  Changing();
  RequiredState(kHandle | kPen | kBrush);
  ::Polyline(FHandle, points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  Changing();
  RequiredState(kHandle | kPen | kBrush);
  ::Polygon(FHandle, points.data(), static_cast<int>(points.size()));
  Changed();
}

// Moves the pen position without painting, so no change is reported.
void TCanvas::MoveTo(int x, int y) {
  RequiredState(kHandle);
  MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  RequiredState(kHandle | kPen | kBrush);
  ::LineTo(FHandle, x, y);
  Changed();
}

// Leaves the pen position at the right end of the text, at the same y, so a following LineTo
// starts there. The width is measured with the font already selected by RequiredState.
void TCanvas::TextOut(int x, int y, const String& text) {
  Changing();
  RequiredState(kHandle | kFont | kBrush);
  ExtTextOutA(FHandle, x, y, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
  SIZE size;
  GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &size);
  MoveToEx(FHandle, x + size.cx, y, nullptr);
  Changed();
}

// Clips the text to rect and, unless the brush is clear, fills rect with the background colour
// first. Unlike TextOut it does not move the pen position.
void TCanvas::TextRect(const TRect& rect, int x, int y, const String& text) {
  Changing();
  RequiredState(kHandle | kFont | kBrush);
  UINT options = ETO_CLIPPED;
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutA(FHandle, x, y, options, &rect, text.data(), static_cast<int>(text.size()), nullptr);
  Changed();
}

// Needs the font in the DC but paints nothing, so it may be called for measuring without firing
// the change events.
SIZE TCanvas::TextExtent(const String& text) {
  RequiredState(kHandle | kFont);
  SIZE size;
  GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

Integer TCanvas::TextWidth(const String& text) { return TextExtent(text).cx; }

Integer TCanvas::TextHeight(const String& text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  StretchDraw(Bounds(x, y, graphic->Width(), graphic->Height()), graphic);
}

// The graphic does the painting through its own Draw, which gets this canvas and the target
// rectangle. Null and empty graphics are skipped without any notification.
void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState(kHandle);
  graphic->Draw(this, rect);
  Changed();
}

// Scales when the two rectangles differ in size, and combines the pixels by this canvas's copy
// mode, not the source's. Asking the source for its Handle creates its DC if there is none yet.
void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  if (!canvas) return;
  Changing();
  RequiredState(kHandle | kFont | kBrush);
  HDC from = canvas->Handle();
  StretchBlt(FHandle, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, from,
             source.left, source.top, source.right - source.left, source.bottom - source.top, FCopyMode);
  Changed();
}

TColor TCanvas::Pixels(int x, int y) {
  RequiredState(kHandle);
  return static_cast<TColor>(GetPixel(FHandle, x, y));  // -1 outside the clip
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  Changing();
  RequiredState(kHandle | kPen);
  SetPixel(FHandle, x, y, ColorToRGB(color));
  Changed();
}

TRect TCanvas::ClipRect() {
  RequiredState(kHandle);
  RECT box;
  GetClipBox(FHandle, &box);
  return box;
}
