/*
 * Moves text and pictures between the program and the system clipboard. Assign offers one picture
 * in several formats at once, and AssignTo takes one of them back and rebuilds a JPEG or a bitmap
 * from it. PNG and bitmap files are made and read in memory by the helpers at the top.
 */
#include "platform/controls/Clipbrd.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Jpeg.h"
#include "platform/os/Surface.h"
#include "platform/os/WinUser.h"

namespace {

const char* const kPng = "image/png";
const char* const kBmp = "image/bmp";
const char* const kJpeg = "image/jpeg";

TGraphic* GraphicOf(TPersistent* source) {
  // A null result has two meanings: the source is neither picture nor graphic, or it is a TPicture
  // whose Graphic() is null. Assign tells them apart with a second cast.
  if (auto* picture = dynamic_cast<TPicture*>(source)) return picture->Graphic();
  return dynamic_cast<TGraphic*>(source);
}

std::vector<uint8_t> BitmapFileOf(TBitmap* bitmap) {
  TMemoryStream stream;
  bitmap->SaveToStream(&stream);
  return stream.Data();
}

std::vector<uint8_t> PngOf(TBitmap* bitmap) {
  std::vector<uint32_t> pixels(static_cast<size_t>(bitmap->Width()) * bitmap->Height());
  // Rows are packed without gaps, so in a 10 wide bitmap row 3 starts at pixel 30.
  for (Integer y = 0; y < bitmap->Height(); ++y) {
    const uint32_t* row = bitmap->ScanLine(y);
    std::copy(row, row + bitmap->Width(), pixels.begin() + static_cast<ptrdiff_t>(y) * bitmap->Width());
  }
  return os::EncodePng(pixels.data(), bitmap->Width(), bitmap->Height(), bitmap->Width());
}

void LoadPng(TBitmap* bitmap, const std::vector<uint8_t>& data) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!os::DecodePng(data.data(), data.size(), width, height, pixels))
    throw EInvalidGraphic("The picture on the clipboard is not a valid PNG image");
  // The size is set only after decoding has succeeded, so invalid data leaves the bitmap
  // untouched, and before the rows are written, as they need the new dimensions.
  bitmap->SetSize(width, height);
  for (Integer y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, width, bitmap->ScanLine(y));
}

}  // namespace

String TClipboard::AsText() const { return os::GetClipboardText(); }

void TClipboard::SetAsText(const String& value) { os::SetClipboardText(value); }

bool TClipboard::HasText() const { return os::HasClipboardText(); }

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* graphic = GraphicOf(Source);
  if (!graphic && !dynamic_cast<TPicture*>(Source)) {
    TPersistent::Assign(Source);
    return;
  }
  if (!graphic || graphic->Empty()) {
    Clear();
    return;
  }
  std::vector<os::ClipboardFormat> formats;
  // Declared out here because bitmap may point to it until the formats are built.
  TBitmap converted;
  TBitmap* bitmap = dynamic_cast<TBitmap*>(graphic);
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(graphic)) {
    formats.push_back({kJpeg, jpeg->Data()});
    bitmap = jpeg->Bitmap();
  } else if (!bitmap) {
    converted.Assign(graphic);
    bitmap = &converted;
  }
  // Put in front, so the order is PNG, then JPEG data if there is any, then the bitmap file.
  formats.insert(formats.begin(), {kPng, PngOf(bitmap)});
  formats.push_back({kBmp, BitmapFileOf(bitmap)});
  os::SetClipboardFormats(std::move(formats));
}

bool TClipboard::HasPicture() const {
  os::ClipboardFormat found;
  return os::GetClipboardFormat({kJpeg, kPng, kBmp}, found);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  auto* picture = dynamic_cast<TPicture*>(Dest);
  if (!picture) {
    TPersistent::AssignTo(Dest);
    return;
  }
  os::ClipboardFormat found;
  // JPEG is listed first, and found.type tells which format came back and so how to read the data.
  if (!os::GetClipboardFormat({kJpeg, kPng, kBmp}, found))
    throw EClipboardException("The clipboard holds no picture");
  if (found.type == kJpeg) {
    TJPEGImage jpeg;
    jpeg.LoadFromData(std::move(found.data));
    picture->SetGraphic(&jpeg);
    return;
  }
  TBitmap bitmap;
  if (found.type == kPng) {
    LoadPng(&bitmap, found.data);
  } else {
    TMemoryStream stream(std::move(found.data));
    bitmap.LoadFromStream(&stream);
  }
  picture->SetGraphic(&bitmap);
}

TClipboard* Clipboard() {
  // Created on the first call and shared by every caller, who must not delete it.
  static TClipboard clipboard;
  return &clipboard;
}
