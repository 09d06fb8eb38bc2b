// Published properties of the graphics objects that form descriptions store.

#include "platform/core/TypInfo.h"
#include "platform/graphics/Graphics.h"

// Connects fonts and bitmaps to the property system, so that form descriptions can hold them by
// property name. The font's declaration first registers the colour, charset and enum names, then
// declares properties that refer to the colour and charset tables by type name. Each of those two
// tables is probed with one known identifier and registered only when that fails, which makes
// repeated calls harmless. A bitmap has a single binary property that passes through its ordinary
// stream loading and saving.
void RegisterGraphicsIdents() {
  Int64 probe = 0;
  if (!IdentToInt("TColor", "clBlack", probe)) {
    RegisterIntegerConsts(
        "TColor",
        [](const String& ident, Int64& value) {
          TColor color;
          // `color` is set only on success, so it must not be read before this test.
          if (!IdentToColor(ident, color)) return false;
          value = color;
          return true;
        },
        [](Int64 value, String& ident) {
          String name = ColorToString(static_cast<TColor>(value));
          // A leading '$' means ColorToString found no name and wrote hex digits; reporting
          // failure leaves `ident` alone. The value 0x00C08040 takes this path, while 0x0000FF
          // yields "clRed".
          if (name.empty() || name[0] == '$') return false;
          ident = name;
          return true;
        });
  }
  // Probed apart from the colours, so either table can be added when the other is already there.
  if (!IdentToInt("TFontCharset", "DEFAULT_CHARSET", probe)) {
    RegisterIntegerConsts("TFontCharset", {{ANSI_CHARSET, "ANSI_CHARSET"},
                                           {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
                                           {2, "SYMBOL_CHARSET"},
                                           {77, "MAC_CHARSET"},
                                           {128, "SHIFTJIS_CHARSET"},
                                           {161, "GREEK_CHARSET"},
                                           {162, "TURKISH_CHARSET"},
                                           {177, "HEBREW_CHARSET"},
                                           {178, "ARABIC_CHARSET"},
                                           {186, "BALTIC_CHARSET"},
                                           {204, "RUSSIAN_CHARSET"},
                                           {238, "EASTEUROPE_CHARSET"},
                                           {255, "OEM_CHARSET"}});
  }
}

void TFont::DeclareProperties(TPublished<TFont, TGraphicsObject>& P) {
  RegisterGraphicsIdents();
  // The names stand in the order of the enumerators; a new style has to be added at the same place
  // in both.
  RegisterEnumNames<TFontStyle>({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, "TFontStyle");
  RegisterEnumNames<TFontPitch>({"fpDefault", "fpVariable", "fpFixed"}, "TFontPitch");
  P.Property("Charset", &TFont::Charset, &TFont::SetCharset).Ident("TFontCharset");
  P.Property("Color", &TFont::Color, &TFont::SetColor).Ident("TColor");
  // The same limits that SetHeight cuts to.
  P.Property("Height", &TFont::Height, &TFont::SetHeight).Range(-os::kMaxFontHeight, os::kMaxFontHeight);
  P.Property("Name", &TFont::Name, &TFont::SetName);
  // Has to agree with the initial value of FPitch in the class.
  P.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Height carries the size; writing both would apply it twice.
  P.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false).Range(-TFont::MaxSize, TFont::MaxSize);
  P.Property("Style", &TFont::Style, &TFont::SetStyle);
}

void TBitmap::DeclareProperties(TPublished<TBitmap, TGraphic>& P) {
  P.Binary("Data", &TBitmap::ReadData, &TBitmap::WriteData, &TBitmap::HasData);
}

void TBitmap::ReadData(TStream* stream) { LoadFromStream(stream); }

void TBitmap::WriteData(TStream* stream) const {
  // Saving reads the pixels only; the handle it may make is a cache.
  const_cast<TBitmap*>(this)->SaveToStream(stream);
}
