// libFuzzer target for the bitmap file reader: any bytes either load or raise EInvalidGraphic,
// and what loads saves and loads again to the same size and format. Seeds: tests/data/graphics.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/Graphics.h"

namespace {
// Images of up to 2^25 pixels are valid, but a run-length file a few bytes long can declare
// one; such inputs only make the fuzzer slow, so they are skipped.
bool Huge(const uint8_t* data, size_t size) {
  if (size < 26) return false;
  auto u32 = [&](size_t at) { return uint32_t{data[at]} | (uint32_t{data[at + 1]} << 8) | (uint32_t{data[at + 2]} << 16) | (uint32_t{data[at + 3]} << 24); };
  uint32_t header = u32(14);
  int64_t width = header == 12 ? (data[18] | (data[19] << 8)) : static_cast<int32_t>(u32(18));
  int64_t height = header == 12 ? (data[20] | (data[21] << 8)) : static_cast<int32_t>(u32(22));
  return std::abs(width) * std::abs(height) > (int64_t{1} << 20);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Huge(data, size)) return 0;
  TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  TBitmap bitmap;
  try {
    bitmap.LoadFromStream(&stream);
  } catch (const EInvalidGraphic&) {
    if (!bitmap.Empty()) std::abort();  // a failed load leaves nothing half-made
    return 0;
  }
  TMemoryStream saved;
  bitmap.SaveToStream(&saved);
  saved.SetPosition(0);
  TBitmap again;
  again.LoadFromStream(&saved);
  if (again.Width() != bitmap.Width() || again.Height() != bitmap.Height() ||
      again.PixelFormat() != bitmap.PixelFormat())
    std::abort();
  return 0;
}
