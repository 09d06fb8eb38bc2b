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
  const TJPEGImage::TScaleChooser* chooseScale = nullptr;  // picks scaleDenom from the header
  TBitmap* bitmap = nullptr;  // decoded into, band by band
  std::vector<uint8_t> cmykRow;  // one row before it is turned into RGB
  unsigned scaleDenom = 1;  // 1, 2, 4 or 8
  int width = 0, height = 0;             // decoded
  int imageWidth = 0, imageHeight = 0;   // the picture's own
  bool cmyk = false;
  bool adobe = false;
};

// Every block of every component is coded in at least one bit (a scan codes each block of its
// components, and every component is in some scan): the data bounds the blocks from below.
uint64_t ComponentBlocks(const jpeg_decompress_struct& info) {
  uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i)
    blocks += uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
  return blocks;
}

// What libjpeg itself may take: a file of several scans holds the coefficients of the whole
// image (128 bytes a block) until its last scan. A small file claims no more than this.
constexpr size_t kLeastWorkingMemory = size_t{64} << 20;
size_t WorkingMemoryFor(size_t dataSize) { return std::max(kLeastWorkingMemory, dataSize * 64); }

// Ends the decode with the reason as its message.
bool Refuse(Decoding& d, const String& why) {
  std::snprintf(d.errors.message, sizeof d.errors.message, "%s", why.c_str());
  jpeg_destroy_decompress(&d.info);
  return false;
}

String SizeText(const jpeg_decompress_struct& info) {
  return std::to_string(info.image_width) + "x" + std::to_string(info.image_height);
}

// The bytes of coefficients libjpeg keeps for a picture of several scans (blocks padded to
// whole MCUs, 64 coefficients of 2 bytes each); none for a single scan.
uint64_t CoefficientBytes(jpeg_decompress_struct& info) {
  if (!jpeg_has_multiple_scans(&info)) return 0;
  uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    const uint64_t across = (uint64_t{c.width_in_blocks} + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
    const uint64_t down = (uint64_t{c.height_in_blocks} + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
    blocks += across * down;
  }
  return blocks * 128;
}

// False when the bitmap cannot take that many rows (no memory for them).
bool GrowBitmap(Decoding& d, int rows) noexcept {
  try {
    d.bitmap->SetSize(d.width, rows);
    return true;
  } catch (...) {
    return false;
  }
}

// One decoded row into the bitmap's row: CMYK is turned into RGB, the rest is already there.
void StoreCmykRow(const Decoding& d, const uint8_t* from, uint32_t* row) {
  for (int x = 0; x < d.width; ++x) {
    const uint8_t* p = from + 4 * x;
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
  }
}

// Decodes the picture; with headerOnly, reads just its size from the header. Either way a
// warning (data cut short) fails it. The bitmap grows as rows are decoded, so a picture that
// fails part-way has cost only the rows before the fault.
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
  if (!graphics::ImageSizeInRange(d.info.image_width, d.info.image_height))
    return Refuse(d, "image dimensions " + SizeText(d.info) + " are out of range");
  if (!d.info.arith_code && d.size * 8 < ComponentBlocks(d.info))
    return Refuse(d, std::to_string(d.size) + " bytes cannot hold an image of " + SizeText(d.info));
  if (CoefficientBytes(d.info) > WorkingMemoryFor(d.size))
    return Refuse(d, "an image of " + SizeText(d.info) + " in several scans needs more memory than " +
                         std::to_string(d.size) + " bytes of data can justify");
  d.info.mem->max_memory_to_use = static_cast<long>(WorkingMemoryFor(d.size) + (size_t{16} << 20));
  d.cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.adobe = d.info.saw_Adobe_marker;
  d.info.out_color_space = d.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (d.chooseScale && *d.chooseScale)
    d.scaleDenom = 1u << static_cast<unsigned>((*d.chooseScale)(static_cast<Integer>(d.info.image_width),
                                                                static_cast<Integer>(d.info.image_height)));
  d.info.scale_num = 1;
  d.info.scale_denom = d.scaleDenom;
  d.imageWidth = static_cast<int>(d.info.image_width);
  d.imageHeight = static_cast<int>(d.info.image_height);
  jpeg_start_decompress(&d.info);
  d.width = static_cast<int>(d.info.output_width);
  d.height = static_cast<int>(d.info.output_height);
  if (d.cmyk) d.cmykRow.resize(static_cast<size_t>(d.width) * 4);
  // The first band is a few megabytes of rows; each further one doubles what there is.
  int rows = std::min(d.height, std::max(16, static_cast<int>((size_t{4} << 20) / (static_cast<size_t>(d.width) * 4))));
  if (!GrowBitmap(d, rows))
    return Refuse(d, "there is no memory for an image of " + SizeText(d.info));
  while (d.info.output_scanline < d.info.output_height) {
    const int y = static_cast<int>(d.info.output_scanline);
    if (y == rows) {
      rows = static_cast<int>(std::min<int64_t>(d.height, int64_t{rows} * 2));
      if (!GrowBitmap(d, rows))
        return Refuse(d, "there is no memory for an image of " + SizeText(d.info));
    }
    uint32_t* target = d.bitmap->ScanLine(y);
    JSAMPROW row = d.cmyk ? d.cmykRow.data() : reinterpret_cast<JSAMPROW>(target);
    jpeg_read_scanlines(&d.info, &row, 1);
    if (d.cmyk) StoreCmykRow(d, d.cmykRow.data(), target);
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

void TJPEGImage::LoadFromData(std::vector<uint8_t> data) { LoadFromData(std::move(data), TScaleChooser()); }

void TJPEGImage::LoadFromData(std::vector<uint8_t> data, const TScaleChooser& chooseScale) {
  if (data.empty()) throw EInvalidGraphic("JPEG error: the data is empty");
  auto bitmap = std::make_unique<TBitmap>();
  Decoding d;
  d.data = data.data();
  d.size = data.size();
  d.scaleDenom = 1u << static_cast<unsigned>(FScale);
  d.chooseScale = &chooseScale;
  d.bitmap = bitmap.get();
  if (!RunDecode(d, false)) throw EInvalidGraphic(String("JPEG error: ") + d.errors.message);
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
