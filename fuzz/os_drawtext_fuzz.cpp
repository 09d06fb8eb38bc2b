// libFuzzer target for the formatted text output: any text (tabs, blanks, line ends, long
// words, bytes that are not UTF-8) in a rectangle of any width, with word breaks, finishes, and
// its measured height is whole lines, no more than the text can make. The first bytes choose
// the rectangle's width and the format. Seeds: fuzz/corpus/os_drawtext_fuzz.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/os/Surface.h"
#include "platform/os/WinGdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static os::Surface* surface = os::CreateSurface(120, 60);
  static HDC dc = os::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 120, 60});
  const int width = static_cast<int8_t>(data[0]) + 40;  // -88 to 167
  const UINT options[] = {0, DT_EXPANDTABS, DT_END_ELLIPSIS, DT_EXPANDTABS | DT_END_ELLIPSIS,
                          DT_NOPREFIX, DT_EXPANDTABS | DT_NOPREFIX, DT_CENTER, DT_RIGHT | DT_EXPANDTABS};
  const UINT format = DT_WORDBREAK | options[data[1] % 8];
  const char* text = reinterpret_cast<const char*>(data + 2);
  const int length = static_cast<int>(size - 2);

  RECT rect{0, 0, width, 60};
  DrawTextA(dc, text, length, &rect, format);
  RECT calc{0, 0, width, 0};
  const int height = DrawTextA(dc, text, length, &calc, format | DT_CALCRECT);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  if (height < tm.tmHeight || height % tm.tmHeight != 0) std::abort();
  // Each line takes at least one byte of the text, or stands for a line end.
  if (height / tm.tmHeight > length + 1) std::abort();
  return 0;
}
