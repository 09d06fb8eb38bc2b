// System colours (the classic desktop scheme), metrics, the screen size and the beep.

#include <array>
#include <atomic>
#include <memory>

#include "platform/os/gdi/GdiObjects.h"
#include "platform/os/window/WindowState.h"

namespace {

// Indexed directly by the COLOR_ constants, so the order is fixed and the unused entry 25 has to
// stay to keep COLOR_HOTLIGHT at 26. A row left out at the end would compile and read as 0, black.
constexpr std::array<COLORREF, COLOR_ENDCOLORS + 1> kSysColors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(223, 223, 223),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(180, 180, 180),  // 25: unused
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};

// Atomic, so metrics can be read on one thread while SetScreenSize runs on another without a lock.
std::atomic<int> screenWidth{1280};
std::atomic<int> screenHeight{1024};
std::atomic<int> beeps{0};

}  // namespace

namespace os {

void SetScreenSize(int width, int height) {
  screenWidth = width;
  screenHeight = height;
}

int BeepCount() { return beeps; }

}  // namespace os

DWORD GetSysColor(int index) {
  // An index out of range gives 0, which a caller cannot tell from black.
  if (index < 0 || index >= static_cast<int>(kSysColors.size())) return 0;
  return kSysColors[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  // Built once, on the first call, with one brush for each colour. The list keeps ownership for
  // the life of the program, so the same index gives the same handle every time and callers must
  // not free it.
  static const auto brushes = [] {
    std::array<std::unique_ptr<os::gdi::BrushObject>, kSysColors.size()> list;
    for (size_t i = 0; i < list.size(); ++i) {
      list[i] = std::make_unique<os::gdi::BrushObject>();
      list[i]->log.lbColor = kSysColors[i];
      list[i]->stock = true;
    }
    return list;
  }();
  if (index < 0 || index >= static_cast<int>(brushes.size())) return nullptr;
  return brushes[static_cast<size_t>(index)].get();
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screenHeight;
    // The screen less the caption height reported below: 1024 - 18 = 1006. The two values have to
    // change together.
    case SM_CYFULLSCREEN: return screenHeight - 18;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 18;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEWHEELPRESENT: return 1;
    // Zero stands for an unknown index, so a caller cannot distinguish it from a metric that is
    // really 0.
    default: return 0;
  }
}

// The sound type is ignored: each call counts once, asks the backend for the same beep and reports
// success.
BOOL MessageBeep(UINT) {
  ++beeps;
  CurrentBackend().Beep();
  return TRUE;
}

// The device context is ignored, so a memory context gets the same answers as a window's.
int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return screenWidth;
    case VERTRES: return screenHeight;
    // The factor 254 / 960 is 25.4 / 96, kept in whole numbers. Multiplying first avoids losing
    // everything to integer division: 1280 * 254 / 960 gives 338, while 254 / 960 alone would be
    // 0. It has to agree with the 96 returned for LOGPIXELSX.
    case HORZSIZE: return screenWidth * 254 / 960;  // millimetres at 96 pixels per inch
    case VERTSIZE: return screenHeight * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // By Win32 convention -1 means more colours than a palette of 8 bits per pixel can hold, which
    // fits the 32 bits reported above.
    case NUMCOLORS: return -1;
    default: return 0;
  }
}
