// libFuzzer target for the bitmap file reader: any bytes either load or raise EInvalidGraphic,
// and what loads saves and loads again to the same size and format. Every declared size is
// tried: scripts/fuzz-build.sh runs this under a malloc limit, so a small file that makes the
// reader allocate a large image fails. Seeds: tests/data/graphics.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
