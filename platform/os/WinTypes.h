/*
 * Defines the fixed-width integers, opaque handles, small geometry structs and bit-packing helpers
 * that messages and drawing calls are built from. Two 16-bit values travel in one wParam or
 * lParam: the MAKE functions pack them, and LOWORD, HIWORD and the GET_ functions take them apart.
 * Pen, brush, font, bitmap and region handles are one pointer type, so the compiler does not
 * notice a pen passed as a brush.
 */
#pragma once
// The window system's scalar and handle types, under their Windows names. Handles are opaque
// pointers; what they point at lives inside the os layer.

#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;  // 0x00BBGGRR
using ATOM = uint16_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct GdiObject;    // pens, brushes, fonts, bitmaps and regions
struct DeviceContext;
struct WindowObject;

using HGDIOBJ = GdiObject*;
using HPEN = GdiObject*;
using HBRUSH = GdiObject*;
using HFONT = GdiObject*;
using HBITMAP = GdiObject*;
using HRGN = GdiObject*;
using HDC = DeviceContext*;
using HWND = WindowObject*;
using HMENU = void*;
using HINSTANCE = void*;
using HICON = void*;
using HCURSOR = void*;

struct POINT { LONG x = 0; LONG y = 0; };
struct SIZE { LONG cx = 0; LONG cy = 0; };
// Right and bottom lie one past the last pixel, so Width and Height need no +1; an inverted
// rectangle gives a negative size.
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
};
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Masking keeps a negative half from spilling into the other: lo = -1 and hi = 2 pack to
// 0x0002FFFF, and GET_X_LPARAM reads -1 back.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(MAKELPARAM(lo, hi)); }
// Signed client coordinates out of a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(lp & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }
