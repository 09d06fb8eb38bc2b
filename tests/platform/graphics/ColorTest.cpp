/*
 * Pins the numeric value of the named colours, the way system colours become RGB, and the text
 * form of a colour in both directions. Plain colours keep red in the lowest byte, so clRed is
 * 0x0000FF and clBlue 0xFF0000. System colours have the top bit set and carry a system colour
 * index below it.
 */
#include "tests/platform/graphics/GraphicsTestSupport.h"

TEST(Colors, NamedAndSystemValues) {
  struct Case {
    TColor color;
    uint32_t value;
  } cases[] = {
      {clBlack, 0x000000}, {clMaroon, 0x000080}, {clGreen, 0x008000}, {clOlive, 0x008080},
      {clNavy, 0x800000}, {clPurple, 0x800080}, {clTeal, 0x808000}, {clGray, 0x808080},
      {clSilver, 0xC0C0C0}, {clRed, 0x0000FF}, {clLime, 0x00FF00}, {clYellow, 0x00FFFF},
      {clBlue, 0xFF0000}, {clFuchsia, 0xFF00FF}, {clAqua, 0xFFFF00}, {clWhite, 0xFFFFFF},
      {clNone, 0x1FFFFFFF}, {clDefault, 0x20000000},
      {clBtnFace, 0x8000000F}, {clWindow, 0x80000005}, {clWindowText, 0x80000008},
      {clHighlight, 0x8000000D}, {clHighlightText, 0x8000000E}, {clBtnShadow, 0x80000010},
      {cl3DLight, 0x80000016}, {clInfoBk, 0x80000018}, {clBtnHighlight, 0x80000014},
      {cl3DDkShadow, 0x80000015}, {clGrayText, 0x80000011}, {clInfoText, 0x80000017},
  };
  // The cast to unsigned is needed because values such as 0x8000000F have the top bit set.
  for (const auto& c : cases) EXPECT_EQ(static_cast<uint32_t>(c.color), c.value) << ColorToString(c.color);
}

TEST(Colors, ColorToRGBResolvesSystemColoursThroughTheScheme) {
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
  // The low byte 0x0F of clBtnFace is COLOR_BTNFACE, 15.
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(0, 0, 128));
  EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
  EXPECT_EQ(ColorToRGB(clInfoBk), GetSysColor(COLOR_INFOBK));
}

TEST(Colors, NamesRoundTrip) {
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(0x00123456), "$00123456");
  EXPECT_EQ(StringToColor("clYellow"), clYellow);
  EXPECT_EQ(StringToColor("$00123456"), 0x00123456);
  // Plain decimal text is accepted too: 255 is 0x0000FF, red.
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_THROW(StringToColor("clNotAColour"), EConvertError);
}
