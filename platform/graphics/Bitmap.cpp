// TGraphic's file plumbing, TBitmap and its canvas.

#include <algorithm>
#include <cstring>

#include "platform/graphics/BitmapFile.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/Surface.h"

namespace {

// pf15bit and pf16bit both give 16, so the count alone cannot tell 5-5-5 from 5-6-5; SaveToStream
// carries that difference separately in rgb565. A format without a case of its own counts as 32
// bits.
int BitCountOf(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// The way back from BitCountOf. rgb565 matters at 16 bits and is ignored otherwise; a count that
// is not listed becomes pf32bit.
TPixelFormat FormatOfBits(int bits, bool rgb565) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return rgb565 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

bool Indexed(TPixelFormat format) { return format == pf1bit || format == pf4bit || format == pf8bit; }

// Divides the alpha back out of a premultiplied pixel and makes it opaque: with alpha 128, a
// channel of 64 becomes 64 * 255 / 128 = 127. Alpha 0 has to return before the division and gives
// black. The clamp to 255 keeps a channel larger than its alpha from spilling into the
// neighbouring channel.
uint32_t Opaque(uint32_t premultiplied) {
  uint32_t a = premultiplied >> 24;
  if (a == 255) return premultiplied;
  if (a == 0) return 0xFF000000u;
  auto channel = [&](int shift) { return std::min<uint32_t>(255, ((premultiplied >> shift) & 0xFF) * 255 / a); };
  return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

// TGraphic --------------------------------------------------------------------------------------

void TGraphic::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(&stream);
}

// The file is created before the graphic writes anything, so an empty TBitmap, which writes
// nothing, leaves a file of zero bytes. LoadFromStream turns such a file back into an empty
// bitmap.
void TGraphic::SaveToFile(const String& fileName) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(&stream);
}

// Returns the same bytes SaveToFile would write. The string is built from a range, so zero bytes
// inside the data do not cut it short, and an empty bitmap gives an empty string.
String GraphicFileBytes(TGraphic* graphic) {
  TMemoryStream stream;
  graphic->SaveToStream(&stream);
  const std::vector<uint8_t>& data = stream.Data();
  return String(data.begin(), data.end());
}

// Setting true goes through Changed and so fires OnChange even if the flag was already set;
// setting false clears the flag silently.
void TGraphic::SetModified(bool value) {
  if (value) Changed();
  else FModified = false;
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

// TBitmapCanvas ---------------------------------------------------------------------------------

TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

// Called by RequiredState when drawing first needs a device context. The bitmap's handle is
// selected into a memory DC, so drawing lands directly in its pixels, and the bitmap selected
// before is remembered because FreeContext must put it back.
void TBitmapCanvas::CreateHandle() {
  if (FMemoryDC) return;
  FMemoryDC = CreateCompatibleDC(nullptr);
  FOldBitmap = SelectObject(FMemoryDC, FBitmap->Handle());
  SetHandle(FMemoryDC);
}

// The order matters: the font, pen and brush leave the DC first, then the old bitmap goes back in,
// which frees the TBitmap's handle for deletion or for another owner, and then the DC is deleted.
// DeselectHandles also clears the canvas's handle, so the next drawing call builds a new context.
void TBitmapCanvas::FreeContext() {
  if (!FMemoryDC) return;
  DeselectHandles();
  SelectObject(FMemoryDC, FOldBitmap);
  DeleteDC(FMemoryDC);
  FMemoryDC = nullptr;
  FOldBitmap = nullptr;
}

// Drawing on the canvas counts as a change of the bitmap, so the bitmap's modified flag and
// OnChange follow the canvas's own notification.
void TBitmapCanvas::Changed() {
  TCanvas::Changed();
  FBitmap->Changed();
}

// TBitmap ---------------------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  FCanvas.reset();  // its DC lets go of the handle first
  if (FHandle) DeleteObject(FHandle);
}

// The handle is made on first use, at 32 bits per pixel whatever FPixelFormat says. The format
// restricts which colours the pixels may hold, not how they are stored.
void TBitmap::EnsureHandle() {
  if (!FHandle) FHandle = CreateBitmap(FWidth, FHeight, 1, 32, nullptr);
}

os::Surface* TBitmap::Surface() {
  EnsureHandle();
  return os::SurfaceOfBitmap(FHandle);
}

HBITMAP TBitmap::Handle() {
  EnsureHandle();
  return FHandle;
}

// Takes ownership of value: the handle held before is deleted here, and this one by the destructor
// or the next SetHandle. The canvas must drop its context first, because a bitmap still selected
// into a DC cannot be deleted.
void TBitmap::SetHandle(HBITMAP value) {
  if (value == FHandle) return;
  if (FCanvas) FCanvas->FreeContext();
  if (FHandle) DeleteObject(FHandle);
  FHandle = value;
  BITMAP info;
  if (value && GetObjectA(value, sizeof info, &info)) {
    FWidth = info.bmWidth;
    FHeight = info.bmHeight;
    FPixelFormat = FormatOfBits(info.bmBitsPixel, false);
  } else {
    FWidth = FHeight = 0;
  }
  // The handle brings no colour table along, so an indexed format gets the default one and other
  // formats get none.
  FPalette = Indexed(FPixelFormat) ? graphics::DefaultPalette(BitCountOf(FPixelFormat)) : std::vector<COLORREF>{};
  Changed();
}

// Hands the handle to the caller, who must delete it from then on. The canvas's context goes first
// so that the bitmap is no longer selected anywhere when the caller receives it.
HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) FCanvas->FreeContext();
  HBITMAP handle = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return handle;
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

// Negative sizes count as 0. The range check comes before any change, so a refused size leaves the
// bitmap as it was. It tests at least 1 per side, since ImageSizeInRange refuses 0 while an empty
// bitmap is allowed here: 0 x 100 is tested as 1 x 100.
void TBitmap::SetSize(Integer width, Integer height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  if (!graphics::ImageSizeInRange(std::max(width, 1), std::max(height, 1)))
    throw EInvalidGraphic(Format("A bitmap of %d x %d pixels is too large", {Int64{width}, Int64{height}}));
  // The surface is resized behind the same handle, so a canvas context that has it selected need
  // not be rebuilt.
  os::ResizeSurface(Surface(), width, height);
  FWidth = width;
  FHeight = height;
  Changed();
}

// Gives direct access to a row, with row 0 at the top. The stride counts pixels, not bytes. The
// surface is marked dirty in advance because the caller writes through the pointer later; OnChange
// does not fire, so a caller that writes must call Changed itself.
uint32_t* TBitmap::ScanLine(Integer row) {
  if (row < 0 || row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
  int stride = 0;
  uint32_t* pixels = os::SurfacePixels(Surface(), &stride);
  os::MarkSurfaceDirty(Surface());
  return pixels + int64_t{row} * stride;
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  if (Empty() || !canvas) return;
  HDC source = Canvas()->Handle();
  StretchBlt(canvas->Handle(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
             source, 0, 0, FWidth, FHeight, canvas->CopyMode());
}

// Reduces the stored pixels to colours the new format can hold. The loss is permanent: going back
// to pf32bit does not restore the old colours. A palette already present is kept if it fits the
// format, for example at most 16 entries for pf4bit.
void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == FPixelFormat) return;
  FPixelFormat = value;
  if (Indexed(value)) {
    size_t limit = size_t{1} << BitCountOf(value);
    if (FPalette.empty() || FPalette.size() > limit) FPalette = graphics::DefaultPalette(BitCountOf(value));
  } else {
    FPalette.clear();
  }
  // What is shown is what the format can hold.
  for (Integer y = 0; y < FHeight; ++y) {
    uint32_t* row = ScanLine(y);
    for (Integer x = 0; x < FWidth; ++x) {
      uint32_t p = Opaque(row[x]);
      if (Indexed(value)) {
        COLORREF c = FPalette[static_cast<size_t>(graphics::NearestIndex(FPalette, p))];
        p = 0xFF000000u | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      } else if (value == pf15bit || value == pf16bit) {
        // Cuts a channel to the given number of bits and scales it back to 0..255 with rounding:
        // 200 at 5 bits becomes 25, then (25 * 255 + 15) / 31 = 206.
        auto keep = [](uint32_t channel, int bits) { uint32_t v = channel >> (8 - bits); return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1); };
        uint32_t r = keep((p >> 16) & 0xFF, 5), g = keep((p >> 8) & 0xFF, value == pf16bit ? 6 : 5), b = keep(p & 0xFF, 5);
        p = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
      row[x] = p;
    }
  }
  Changed();
}

void TBitmap::SetPalette(std::vector<COLORREF> palette) {
  FPalette = std::move(palette);
  if (Indexed(FPixelFormat)) {
    TPixelFormat format = FPixelFormat;
    // SetPixelFormat returns at once when the format is unchanged, so the field is switched away
    // first to make the call below do its work.
    FPixelFormat = pf32bit;  // re-map the pixels onto the new colours
    std::vector<COLORREF> kept = FPalette;
    SetPixelFormat(format);
    FPalette = kept;
  }
  Changed();
}

// A TBitmap source is copied pixel by pixel into this bitmap's own surface, so the two share no
// handle afterwards. Null empties the bitmap, and assigning a bitmap to itself does nothing.
void TBitmap::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    os::Surface* target = Surface();
    os::ResizeSurface(target, bitmap->FWidth, bitmap->FHeight);
    if (bitmap->FWidth > 0 && bitmap->FHeight > 0) {
      int fromStride = 0, toStride = 0;
      // Rows are copied one at a time because the two surfaces may have different strides.
      const uint32_t* from = os::SurfacePixels(bitmap->Surface(), &fromStride);
      uint32_t* to = os::SurfacePixels(target, &toStride);
      for (Integer y = 0; y < bitmap->FHeight; ++y)
        std::memcpy(to + int64_t{y} * toStride, from + int64_t{y} * fromStride, sizeof(uint32_t) * bitmap->FWidth);
      os::MarkSurfaceDirty(target);
    }
    FWidth = bitmap->FWidth;
    FHeight = bitmap->FHeight;
    FPixelFormat = bitmap->FPixelFormat;
    FPalette = bitmap->FPalette;
    Changed();
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    // Another kind of picture: its image, drawn at its own size.
    SetSize(graphic->Width(), graphic->Height());
    // The field is set directly because there is nothing to convert: the pixels come from the
    // drawing that follows.
    FPixelFormat = pf24bit;
    FPalette.clear();
    Canvas()->Draw(0, 0, graphic);
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::AssignTo(TPersistent* Dest) { TGraphic::AssignTo(Dest); }

// An empty stream gives an empty bitmap. Otherwise the file is decoded completely before the
// surface is touched, so bad data raises its exception while the old picture is still intact.
void TBitmap::LoadFromStream(TStream* stream) {
  uint8_t header[14];
  Int64 got = stream->Read(header, sizeof header);
  if (got == 0) {
    SetSize(0, 0);
    return;
  }
  if (got < static_cast<Int64>(sizeof header)) throw EInvalidGraphic("Bitmap image is not valid: the file is truncated");
  if (header[0] != 'B' || header[1] != 'M') throw EInvalidGraphic("Bitmap image is not valid: it does not start with a bitmap file header");
  // The file's own size field, little-endian. If it says 1078 and 5000 bytes follow the 14 already
  // read, 1064 are taken and 3936 stay in the stream. A value under 26, the file header plus the
  // smallest info header, or one beyond the stream's end is ignored and the rest is read.
  uint32_t declared = uint32_t{header[2]} | (uint32_t{header[3]} << 8) | (uint32_t{header[4]} << 16) | (uint32_t{header[5]} << 24);
  Int64 rest = stream->Size() - stream->Position();
  // A sane declared size bounds the read, so data after the bitmap stays in the stream.
  Int64 wanted = declared >= 14 + 12 && Int64{declared} - 14 <= rest ? Int64{declared} - 14 : rest;
  std::vector<uint8_t> data(sizeof header + static_cast<size_t>(std::max<Int64>(wanted, 0)));
  std::memcpy(data.data(), header, sizeof header);
  Int64 body = stream->Read(data.data() + sizeof header, wanted);
  // After a short read the buffer shrinks to what arrived, so the decoder reports truncation
  // instead of decoding zero filling.
  data.resize(sizeof header + static_cast<size_t>(std::max<Int64>(body, 0)));

  graphics::BitmapImage image = graphics::ReadBitmapFile(data.data(), data.size());
  os::Surface* target = Surface();
  os::ResizeSurface(target, image.width, image.height);
  int stride = 0;
  uint32_t* to = os::SurfacePixels(target, &stride);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(to + int64_t{y} * stride, &image.pixels[static_cast<size_t>(y) * image.width], sizeof(uint32_t) * image.width);
  os::MarkSurfaceDirty(target);
  FWidth = image.width;
  FHeight = image.height;
  FPixelFormat = FormatOfBits(image.bitCount, image.rgb565);
  FPalette = image.palette;
  if (Indexed(FPixelFormat) && FPalette.empty()) FPalette = graphics::DefaultPalette(image.bitCount);
  Changed();
}

// Pixels are written opaque, since alpha is not kept in the file. The format decides the bit
// count, and WriteBitmapFile matches the pixels to the palette for indexed formats.
void TBitmap::SaveToStream(TStream* stream) {
  if (Empty()) return;
  graphics::BitmapImage image;
  image.width = FWidth;
  image.height = FHeight;
  image.bitCount = BitCountOf(FPixelFormat);
  image.rgb565 = FPixelFormat == pf16bit;
  image.palette = FPalette;
  image.pixels.resize(static_cast<size_t>(FWidth) * FHeight);
  int stride = 0;
  const uint32_t* from = os::SurfacePixels(Surface(), &stride);
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x)
      image.pixels[static_cast<size_t>(y) * FWidth + x] = Opaque(from[int64_t{y} * stride + x]);
  std::vector<uint8_t> file = graphics::WriteBitmapFile(image);
  stream->WriteBuffer(file.data(), static_cast<Int64>(file.size()));
}
