#include "platform/graphics/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/graphics/BitmapFile.h"

namespace {

// libjpeg reports errors by calling back; the callback jumps out to the setjmp in the one
// function that drives the library, which holds no objects with destructors.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  // A warning: data that ends early or is corrupt is refused rather than shown half grey.
  if (info->err->msg_code == JWRN_EXTRANEOUS_DATA) return;
  OnError(info);
}

struct Decoding {
  const uint8_t* data = nullptr;
  size_t size = 0;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  std::vector<uint8_t> pixels;  // 4 bytes a pixel
  unsigned scaleDenom = 1;  // 1, 2, 4 or 8
  int width = 0, height = 0;             // decoded
  int imageWidth = 0, imageHeight = 0;   // the picture's own
  bool cmyk = false;
  bool adobe = false;
};

// Every scan codes each 8 x 8 block of its components in at least one bit, and an image has
// at least one scan: the blocks of its smallest component bound the data from below.
uint64_t SmallestComponentBlocks(const jpeg_decompress_struct& info) {
  uint64_t smallest = UINT64_MAX;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    smallest = std::min(smallest, uint64_t{c.width_in_blocks} * c.height_in_blocks);
  }
  return smallest == UINT64_MAX ? 0 : smallest;
}

// Decodes the picture; with headerOnly, reads just its size from the header. Either way a
// warning (data cut short) fails it.
bool RunDecode(Decoding& d, bool headerOnly) {
  d.info.err = jpeg_std_error(&d.errors.pub);
  d.errors.pub.error_exit = OnError;
  d.errors.pub.emit_message = OnMessage;
  if (setjmp(d.errors.jump)) {
    jpeg_destroy_decompress(&d.info);
    return false;
  }
  jpeg_create_decompress(&d.info);
  jpeg_mem_src(&d.info, d.data, static_cast<unsigned long>(d.size));
  if (!headerOnly) jpeg_save_markers(&d.info, JPEG_APP0 + 14, 0xFFFF);
  jpeg_read_header(&d.info, TRUE);
  if (headerOnly) {
    d.imageWidth = static_cast<int>(d.info.image_width);
    d.imageHeight = static_cast<int>(d.info.image_height);
    jpeg_destroy_decompress(&d.info);
    return true;
  }
  if (d.info.image_width == 0 || d.info.image_height == 0 ||
      d.info.image_width > static_cast<unsigned>(graphics::kMaxBitmapSide) ||
      d.info.image_height > static_cast<unsigned>(graphics::kMaxBitmapSide) ||
      int64_t{d.info.image_width} * d.info.image_height > graphics::kMaxBitmapPixels) {
    std::snprintf(d.errors.message, sizeof d.errors.message, "image dimensions %ux%u are out of range",
                  d.info.image_width, d.info.image_height);
    jpeg_destroy_decompress(&d.info);
    return false;
  }
  if (!d.info.arith_code && d.size * 8 < SmallestComponentBlocks(d.info)) {
    std::snprintf(d.errors.message, sizeof d.errors.message,
                  "%zu bytes cannot hold an image of %ux%u", d.size, d.info.image_width, d.info.image_height);
    jpeg_destroy_decompress(&d.info);
    return false;
  }
  d.cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.adobe = d.info.saw_Adobe_marker;
  d.info.out_color_space = d.cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  d.info.scale_num = 1;
  d.info.scale_denom = d.scaleDenom;
  d.imageWidth = static_cast<int>(d.info.image_width);
  d.imageHeight = static_cast<int>(d.info.image_height);
  jpeg_start_decompress(&d.info);
  d.width = static_cast<int>(d.info.output_width);
  d.height = static_cast<int>(d.info.output_height);
  d.pixels.resize(static_cast<size_t>(d.width) * d.height * 4);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = &d.pixels[static_cast<size_t>(d.info.output_scanline) * d.width * 4];
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  jpeg_destroy_decompress(&d.info);
  return true;
}

struct Encoding {
  const uint8_t* pixels = nullptr;  // BGRX rows
  int width = 0, height = 0, quality = 90;
  jpeg_compress_struct info{};
  ErrorManager errors{};
  unsigned char* output = nullptr;  // malloc'd by libjpeg
  unsigned long outputSize = 0;
};

bool RunEncode(Encoding& e) {
  e.info.err = jpeg_std_error(&e.errors.pub);
  e.errors.pub.error_exit = OnError;
  if (setjmp(e.errors.jump)) {
    jpeg_destroy_compress(&e.info);
    return false;
  }
  jpeg_create_compress(&e.info);
  jpeg_mem_dest(&e.info, &e.output, &e.outputSize);
  e.info.image_width = static_cast<JDIMENSION>(e.width);
  e.info.image_height = static_cast<JDIMENSION>(e.height);
  e.info.input_components = 4;
  e.info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&e.info);
  jpeg_set_quality(&e.info, e.quality, TRUE);
  jpeg_start_compress(&e.info, TRUE);
  while (e.info.next_scanline < e.info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(e.pixels + static_cast<size_t>(e.info.next_scanline) * e.width * 4);
    jpeg_write_scanlines(&e.info, &row, 1);
  }
  jpeg_finish_compress(&e.info);
  jpeg_destroy_compress(&e.info);
  return true;
}

}  // namespace

bool TJPEGImage::ReadSize(const uint8_t* data, size_t size, Integer& width, Integer& height) {
  if (!data || size == 0) return false;
  Decoding d;
  d.data = data;
  d.size = size;
  if (!RunDecode(d, true) || d.imageWidth <= 0 || d.imageHeight <= 0) return false;
  width = d.imageWidth;
  height = d.imageHeight;
  return true;
}

TJPEGScale TJPEGImage::ScaleFor(Integer pictureWidth, Integer pictureHeight, Integer width, Integer height) {
  // libjpeg-turbo rounds reduced sizes up.
  auto covers = [&](Integer denom) {
    return (pictureWidth + denom - 1) / denom >= width && (pictureHeight + denom - 1) / denom >= height;
  };
  if (covers(8)) return jsEighth;
  if (covers(4)) return jsQuarter;
  if (covers(2)) return jsHalf;
  return jsFullSize;
}

TJPEGImage::TJPEGImage() : FBitmap(std::make_unique<TBitmap>()) {}

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::LoadFromData(std::vector<uint8_t> data) {
  if (data.empty()) throw EInvalidGraphic("JPEG error: the data is empty");
  Decoding d;
  d.data = data.data();
  d.size = data.size();
  d.scaleDenom = 1u << static_cast<unsigned>(FScale);
  if (!RunDecode(d, false)) throw EInvalidGraphic(String("JPEG error: ") + d.errors.message);

  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(d.width, d.height);
  for (int y = 0; y < d.height; ++y) {
    uint32_t* row = bitmap->ScanLine(y);
    const uint8_t* from = &d.pixels[static_cast<size_t>(y) * d.width * 4];
    for (int x = 0; x < d.width; ++x) {
      const uint8_t* p = from + 4 * x;
      if (d.cmyk) {
        // Adobe writes CMYK inverted, which is the usual case.
        int c = p[0], m = p[1], yy = p[2], k = p[3];
        if (!d.adobe) {
          c = 255 - c;
          m = 255 - m;
          yy = 255 - yy;
          k = 255 - k;
        }
        uint32_t r = static_cast<uint32_t>(c * k / 255), g = static_cast<uint32_t>(m * k / 255),
                 b = static_cast<uint32_t>(yy * k / 255);
        row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
      } else {
        row[x] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
      }
    }
  }
  FData = std::move(data);
  FBitmap = std::move(bitmap);
  FWidth = d.imageWidth;
  FHeight = d.imageHeight;
  Changed();
}

void TJPEGImage::LoadFromStream(TStream* stream) { LoadFromData(stream->ReadAll()); }

void TJPEGImage::SaveToStream(TStream* stream) {
  if (!FData.empty()) stream->WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) {
  if (!Empty()) FBitmap->Draw(canvas, rect);
}

void TJPEGImage::CompressBitmap(TBitmap* bitmap, int quality) {
  if (!bitmap || bitmap->Empty()) {
    FData.clear();
    FBitmap = std::make_unique<TBitmap>();
    FWidth = FHeight = 0;
    Changed();
    return;
  }
  std::vector<uint8_t> rows(static_cast<size_t>(bitmap->Width()) * bitmap->Height() * 4);
  for (Integer y = 0; y < bitmap->Height(); ++y)
    std::memcpy(&rows[static_cast<size_t>(y) * bitmap->Width() * 4], bitmap->ScanLine(y),
                static_cast<size_t>(bitmap->Width()) * 4);
  Encoding e;
  e.pixels = rows.data();
  e.width = bitmap->Width();
  e.height = bitmap->Height();
  e.quality = quality;
  bool ok = RunEncode(e);
  std::vector<uint8_t> data;
  if (ok && e.output) data.assign(e.output, e.output + e.outputSize);
  std::free(e.output);
  if (!ok) throw EInvalidGraphic(String("JPEG error: ") + e.errors.message);
  LoadFromData(std::move(data));
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    CompressBitmap(nullptr, 0);
    return;
  }
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
    FData = jpeg->FData;
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->Assign(jpeg->FBitmap.get());
    FWidth = jpeg->FWidth;
    FHeight = jpeg->FHeight;
    FScale = jpeg->FScale;
    Changed();
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    CompressBitmap(bitmap, 90);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    bitmap->Assign(FBitmap.get());
    return;
  }
  TGraphic::AssignTo(Dest);
}
