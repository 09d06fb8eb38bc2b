// libFuzzer target for the JPEG reader: any bytes either decode or raise EInvalidGraphic, and a
// decoded image writes back exactly the bytes it was given. scripts/fuzz-build.sh runs this
// under a malloc limit, so a small file that makes the reader allocate a large image before
// its rows decode fails. Seeds: tests/data/graphics.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TJPEGImage jpeg;
  try {
    jpeg.LoadFromData(bytes);
  } catch (const EInvalidGraphic&) {
    if (!jpeg.Empty()) std::abort();
    return 0;
  }
  TMemoryStream saved;
  jpeg.SaveToStream(&saved);
  if (saved.Data() != bytes || jpeg.Bitmap()->Width() != jpeg.Width()) std::abort();
  return 0;
}
