// Fonts and bitmaps held by a component are stored in its form description as their own data.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "platform/core/TypInfo.h"
#include "platform/graphics/Graphics.h"

namespace {

// A component with one property of each kind under test: a font, a bitmap and a colour. It owns
// the font and bitmap for its whole life, and the setters copy into them.
class TPainted : public TComponent {
 public:
  explicit TPainted(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return "TPainted"; }
  static void DeclareProperties(TPublished<TPainted, TComponent>& P) {
    P.Property("Font", &TPainted::GetFont, &TPainted::SetFont);
    P.Property("Picture", &TPainted::GetPicture, &TPainted::SetPicture);
    // Ident ties the value to the colour names, so the form text reads clNavy and not a number.
    P.Property("Tint", &TPainted::Tint).Ident("TColor");
  }
  TFont* GetFont() const { return FFont.get(); }
  // Copies the value into the owned font, so a pointer from GetFont stays valid and the caller
  // keeps its own object.
  void SetFont(TFont* value) { FFont->Assign(value); }
  TBitmap* GetPicture() const { return FPicture.get(); }
  void SetPicture(TBitmap* value) { FPicture->Assign(value); }
  TColor Tint = clNavy;

 private:
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TBitmap> FPicture = std::make_unique<TBitmap>();
};
VELMORA_REGISTER_CLASS(TPainted)

TEST(GraphicsStreaming, FontAndColoursAreWrittenByName) {
  TPainted painted(nullptr);
  painted.SetName("Painted1");
  painted.GetFont()->SetStyle({fsBold});
  String text = WriteComponentToText(&painted);
  EXPECT_NE(text.find("Font.Charset = DEFAULT_CHARSET"), String::npos) << text;
  EXPECT_NE(text.find("Font.Color = clWindowText"), String::npos) << text;
  EXPECT_NE(text.find("Font.Height = -11"), String::npos) << text;
  EXPECT_NE(text.find("Font.Name = 'MS Sans Serif'"), String::npos) << text;
  EXPECT_NE(text.find("Font.Style = [fsBold]"), String::npos) << text;
  // Size is another view of Height, so storing both would write the same fact twice.
  EXPECT_EQ(text.find("Font.Size"), String::npos) << text;
  EXPECT_NE(text.find("Tint = clNavy"), String::npos) << text;
  EXPECT_EQ(text.find("Picture.Data"), String::npos) << "an empty bitmap stores nothing";
}

TEST(GraphicsStreaming, FontAndBitmapSurviveARoundTrip) {
  TPainted source(nullptr);
  source.SetName("Painted1");
  source.GetFont()->SetHeight(-16);
  source.GetFont()->SetColor(clRed);
  // A colour without a name, so the text has to carry its number.
  source.Tint = static_cast<TColor>(0x00123456);
  TBitmap* bitmap = source.GetPicture();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(3, 2);
  // One pixel in the last column of the last row: it comes back in place only if the rows and
  // their order survive.
  bitmap->Canvas()->SetPixels(2, 1, clLime);

  String text = WriteComponentToText(&source);
  TPainted copy(nullptr);
  // The copy starts with default values, so what matches below must have come from the text.
  ReadComponentFromText(text, &copy);
  EXPECT_EQ(copy.GetFont()->Height(), -16);
  EXPECT_EQ(copy.GetFont()->Color(), clRed);
  EXPECT_EQ(copy.Tint, static_cast<TColor>(0x00123456));
  ASSERT_EQ(copy.GetPicture()->Width(), 3);
  ASSERT_EQ(copy.GetPicture()->Height(), 2);
  EXPECT_EQ(copy.GetPicture()->Canvas()->Pixels(2, 1), clLime);
  // Writing the copy again must give identical text, which also covers stored properties not
  // compared one by one above.
  EXPECT_EQ(WriteComponentToText(&copy), text);
}

}  // namespace
