// Colours, fonts, pens and brushes.

#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Turns colour values into names, RGB values and text and back, and keeps the attributes of fonts,
// pens and brushes together with the GDI handles made from them. The name table below serves both
// directions of the colour conversion. A setter that changes something ends in Changed(), which
// for most attributes drops the handle and then raises OnChange; Handle() builds a new one from
// the current fields when next asked. A caller must therefore fetch the handle again after a
// change instead of keeping an old one.
struct ColorName {
  TColor color;
  const char* name;
};

constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuBar, "clMenuBar"},
};

// Works in double, so the product cannot overflow an int, and rounds to nearest with halves going
// away from zero. With 8, 96 and 72 it gives 10.67, so 11.
int MulDiv(int number, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

}  // namespace

COLORREF ColorToRGB(TColor color) {
  // System colours have the top bit set and so are negative as TColor; the low byte is the index
  // to look up. 0x80000005 asks for system colour 5.
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

String ColorToString(TColor color) {
  // The first match wins, so clLtGray, which has the same value as clSilver, comes back as
  // "clSilver".
  for (const ColorName& entry : kColorNames)
    if (entry.color == color) return entry.name;
  char text[16];
  std::snprintf(text, sizeof text, "$%.8X", static_cast<unsigned>(color));
  return text;
}

// Leaves `color` untouched when the name is unknown.
bool IdentToColor(const String& ident, TColor& color) {
  for (const ColorName& entry : kColorNames)
    if (SameText(ident, entry.name)) {
      color = entry.color;
      return true;
    }
  return false;
}

TColor StringToColor(const String& text) {
  TColor color = 0;
  // Names are tried first, on the text as given; only the numeric forms below are trimmed.
  if (IdentToColor(text, color)) return color;
  String digits = Trim(text);
  int base = 10;
  if (!digits.empty() && digits[0] == '$') {
    digits = digits.substr(1);
    base = 16;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  char* end = nullptr;
  long long value = digits.empty() ? 0 : std::strtoll(digits.c_str(), &end, base);
  // The empty test must come first, because `end` is still null when nothing was parsed. That is
  // the case for a lone "$". The range takes signed and unsigned spellings of 32 bits: "-1" and
  // "$FFFFFFFF" both give -1.
  if (digits.empty() || *end != '\0' || value < INT32_MIN || value > UINT32_MAX)
    throw EConvertError("'" + text + "' is not a valid colour value");
  // Going through uint32_t keeps the bit pattern, so "$80000005" becomes the negative value of a
  // system colour.
  return static_cast<TColor>(static_cast<uint32_t>(value));
}

// Only tells the listener. The override in THandleGraphicsObject frees the handle first, so a
// listener that calls Handle() already gets one with the new attributes.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// TFont -----------------------------------------------------------------------------------------

TFont::TFont() = default;

// Writes the fields directly instead of through the setters, so that Assign raises one change and
// not one for each attribute. OnChange stays with its own object.
void TFont::CopyAttributes(const TFont& other) {
  FName = other.FName;
  FHeight = other.FHeight;
  FStyle = other.FStyle;
  FColor = other.FColor;
  FCharset = other.FCharset;
  FPitch = other.FPitch;
}

void TFont::SetName(const String& value) {
  // An empty name is ignored and the font keeps the one it has.
  if (value.empty() || value == FName) return;
  FName = value;
  Changed();
}

void TFont::SetHeight(Integer value) {
  // Cut before comparing, so a value beyond the limit is no change when the font is already at
  // that limit.
  value = std::clamp(value, -os::kMaxFontHeight, os::kMaxFontHeight);
  if (StoreChanged(FHeight, value)) Changed();
}

// The sign flips because a negative height is a character height: the default -11 gives 8.25, so 8
// points, and SetSize(8) leads back to -11.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch()); }

void TFont::SetSize(Integer value) { SetHeight(-MulDiv(std::clamp(value, -MaxSize, MaxSize), PixelsPerInch(), 72)); }

void TFont::SetStyle(TFontStyles value) {
  if (StoreChanged(FStyle, value)) Changed();
}

void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  // The colour is not part of the handle.
  TGraphicsObject::Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (StoreChanged(FCharset, value)) Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (StoreChanged(FPitch, value)) Changed();
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTA log;
    log.lfHeight = FHeight;
    log.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    log.lfItalic = FStyle.Contains(fsItalic);
    log.lfUnderline = FStyle.Contains(fsUnderline);
    log.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    log.lfCharSet = FCharset;
    log.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    std::strncpy(log.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
    FHandle = CreateFontIndirectA(&log);
  }
  return FHandle;
}

// TPen ------------------------------------------------------------------------------------------

void TPen::CopyAttributes(const TPen& other) {
  FColor = other.FColor;
  FWidth = other.FWidth;
  FStyle = other.FStyle;
  FMode = other.FMode;
}

void TPen::SetColor(TColor value) {
  if (StoreChanged(FColor, value)) Changed();
}

void TPen::SetWidth(Integer value) {
  // A negative width is ignored; zero is accepted.
  if (value < 0 || value == FWidth) return;
  FWidth = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (StoreChanged(FStyle, value)) Changed();
}

void TPen::SetMode(TPenMode value) {
  if (StoreChanged(FMode, value)) Changed();
}

HPEN TPen::Handle() {
  if (!FHandle) {
    // Indexed by TPenStyle, so the order must follow that enum: psClear is 5 and picks PS_NULL.
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    // A system colour is resolved here, once; the pen keeps that RGB value until its handle is
    // made anew.
    FHandle = CreatePen(kStyles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}

// TBrush ----------------------------------------------------------------------------------------

void TBrush::CopyAttributes(const TBrush& other) {
  FColor = other.FColor;
  FStyle = other.FStyle;
}

void TBrush::SetColor(TColor value) {
  // On a clear brush even the same colour counts as a change, since it makes the brush solid: a
  // clear white brush given white starts to fill.
  if (value == FColor && FStyle != bsClear) return;
  FColor = value;
  // Set directly, not through SetStyle, so both fields change under one notification.
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (StoreChanged(FStyle, value)) Changed();
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    switch (FStyle) {
      case bsSolid: FHandle = CreateSolidBrush(ColorToRGB(FColor)); break;
      case bsClear: FHandle = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); break;
      default: {
        // Indexed by TBrushStyle. The two leading zeros only fill the places of bsSolid and
        // bsClear, which the cases above handle, so bsHorizontal, 2, finds HS_HORIZONTAL.
        static constexpr int kHatches[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
        FHandle = CreateHatchBrush(kHatches[FStyle], ColorToRGB(FColor));
      }
    }
  }
  return FHandle;
}
