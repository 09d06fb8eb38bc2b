/*
 * Covers JPEG images from loading to drawing: decoding to a bitmap, writing back the stored bytes,
 * compressing an assigned bitmap, refusing bad data, and decoding at a reduced scale. An image
 * holds both its compressed data and a bitmap decoded from it, and the tests compare one with the
 * other. Since compression loses detail, pixels are compared within a tolerance, while sizes,
 * stored bytes and error messages must match exactly.
 */
#include <filesystem>

#include "platform/graphics/Jpeg.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

namespace {
// JPEG is lossy: a colour is right when it is near.
bool Near(TColor actual, COLORREF expected, int tolerance = 40) {
  COLORREF a = ColorToRGB(actual);
  // Each channel is checked by itself, so a large error in one cannot be hidden by the other two.
  return std::abs(GetRValue(a) - GetRValue(expected)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(expected)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(expected)) <= tolerance;
}
}  // namespace

TEST(JpegImages, DecodesTheSamples) {
  for (const char* name : {"sample_quadrants.jpg", "sample_progressive.jpg"}) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(DataFile(name));
    ASSERT_EQ(jpeg.Width(), 32) << name;
    ASSERT_EQ(jpeg.Height(), 24) << name;
    TBitmap bitmap;
    bitmap.Assign(&jpeg);
    // The 32 x 24 samples hold one colour in each quarter. The four points lie well inside their
    // quarters, away from the edges where compression blurs colours together.
    EXPECT_TRUE(Near(bitmap.Canvas()->Pixels(4, 4), RGB(255, 255, 0))) << name;    // red + green
    EXPECT_TRUE(Near(bitmap.Canvas()->Pixels(28, 4), RGB(0, 255, 0))) << name;
    EXPECT_TRUE(Near(bitmap.Canvas()->Pixels(4, 20), RGB(255, 0, 0))) << name;
    EXPECT_TRUE(Near(bitmap.Canvas()->Pixels(28, 20), RGB(0, 0, 255))) << name;
    WritePng(bitmap, std::string("graphics_jpeg_") + name);
  }
  TJPEGImage gray;
  gray.LoadFromFile(DataFile("sample_gray.jpg"));
  // Column 0 is black and column 31 white, so a grey picture must come out with its full range.
  EXPECT_TRUE(Near(gray.Bitmap()->Canvas()->Pixels(0, 4), RGB(0, 0, 0)));
  EXPECT_TRUE(Near(gray.Bitmap()->Canvas()->Pixels(31, 4), RGB(255, 255, 255)));
}

TEST(JpegImages, WritesBackExactlyTheBytesItWasLoadedFrom) {
  TempFolder folder;
  std::vector<uint8_t> original = FileBytes(DataFile("sample_quadrants.jpg"));
  TJPEGImage jpeg;
  jpeg.LoadFromFile(DataFile("sample_quadrants.jpg"));
  TMemoryStream out;
  jpeg.SaveToStream(&out);
  // Saving must return the loaded bytes themselves. Compressing the decoded pixels again would
  // give other bytes.
  EXPECT_EQ(out.Data(), original);
  TJPEGImage copy;
  copy.Assign(&jpeg);
  // Assign has to carry the compressed data over as well, or the copy could not write the same
  // file.
  copy.SaveToFile(folder.File("copy.jpg"));
  EXPECT_EQ(FileBytes(folder.File("copy.jpg")), original);
}

TEST(JpegImages, DrawsScaledOnACanvas) {
  TJPEGImage jpeg;
  jpeg.LoadFromFile(DataFile("sample_quadrants.jpg"));
  TBitmap target;
  target.SetSize(64, 48);
  target.Canvas()->StretchDraw(Rect(0, 0, 64, 48), &jpeg);
  // The target is twice the sample's size, so (60, 44) shows the picture's point (30, 22), in the
  // blue bottom right quarter.
  EXPECT_TRUE(Near(target.Canvas()->Pixels(60, 44), RGB(0, 0, 255)));
  WritePng(target, "graphics_jpeg_stretched");
}

TEST(JpegImages, AssigningABitmapCompressesIt) {
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  bitmap.Canvas()->Brush()->SetColor(clNavy);
  bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  ASSERT_FALSE(jpeg.Empty());
  // FF D8 is the marker that starts every JPEG stream, which shows the bitmap was really
  // compressed.
  EXPECT_EQ(jpeg.Data()[0], 0xFF);
  EXPECT_EQ(jpeg.Data()[1], 0xD8);
  // One flat colour loses little in compression, so the tolerance is 8 here and not the usual 40.
  EXPECT_TRUE(Near(jpeg.Bitmap()->Canvas()->Pixels(8, 8), RGB(0, 0, 128), 8));
}

TEST(JpegImages, DataTooShortForItsFrameIsRefusedBeforeDecoding) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"bad_beyond_its_data.jpg", "JPEG error: 777 bytes cannot hold an image of 5792x5792"},
      {"bad_progressive_beyond_its_data.jpg", "JPEG error: 622 bytes cannot hold an image of 5792x5792"},
      // Chroma sampled a quarter across: its few blocks fit the data, the luminance's do not.
      {"bad_5792_declared_in_8590_bytes.jpg", "JPEG error: 8590 bytes cannot hold an image of 5792x5792"},
      // Arithmetic coding has no floor, but several scans keep every coefficient at once.
      {"bad_progressive_arithmetic_5792_cut_short.jpg",
       "JPEG error: an image of 5792x5792 in several scans needs more memory than 8590 bytes of data can justify"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TJPEGImage jpeg;
    try {
      jpeg.LoadFromFile(DataFile(c.file));
      // Reached only when loading raised nothing, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The image held nothing before the load, and a refused load must leave it so.
    EXPECT_TRUE(jpeg.Empty());
  }
}

// The bitmap grows band by band as rows are decoded: a tall picture comes out whole, each
// row where it belongs.
TEST(JpegImages, ATallPictureDecodesEveryBandInPlace) {
  const COLORREF stripes[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(240, 240, 0)};
  TBitmap source;
  source.SetSize(1024, 3000);
  for (Integer y = 0; y < source.Height(); ++y) {
    // Stripes are 250 rows high and repeat every four. Row 900 is in stripe 3, yellow, and row
    // 1100 is in stripe 4, which wraps to 0, red. A misplaced band would therefore show the wrong
    // colour.
    source.Canvas()->Brush()->SetColor(static_cast<TColor>(stripes[(y / 250) % 4]));
    source.Canvas()->FillRect(Rect(0, y, source.Width(), y + 1));
  }
  TJPEGImage encoded;
  encoded.Assign(&source);
  TJPEGImage jpeg;
  // Loading the bytes into a second image makes the pixels come from a decode and not from the
  // source bitmap.
  jpeg.LoadFromData(encoded.Data());
  ASSERT_EQ(jpeg.Bitmap()->Width(), 1024);
  ASSERT_EQ(jpeg.Bitmap()->Height(), 3000);
  for (Integer y : {5, 900, 1100, 2049, 2600, 2995})
    EXPECT_TRUE(Near(jpeg.Bitmap()->Canvas()->Pixels(512, y), stripes[(y / 250) % 4])) << "row " << y;
}

TEST(JpegImages, BadInputRaisesInvalidGraphicAndKeepsTheImage) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DataFile(""))) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 matches only at the start of the name, so this keeps the files named
    // bad_*.jpg.
    if (name.rfind("bad_", 0) != 0 || entry.path().extension() != ".jpg") continue;
    ++files;
    TJPEGImage jpeg;
    // A good picture is loaded first so that the width checked after the failure shows whether it
    // survived.
    jpeg.LoadFromFile(DataFile("sample_quadrants.jpg"));
    try {
      jpeg.LoadFromFile(entry.path().string());
      ADD_FAILURE() << name << " loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message().rfind("JPEG error: ", 0), 0u) << name << ": " << e.Message();
      // The prefix "JPEG error: " is 12 characters long, so a longer message has a reason after
      // it.
      EXPECT_GT(e.Message().size(), 12u) << name;
    }
    EXPECT_EQ(jpeg.Width(), 32) << name;
  }
  // Without a minimum count, a folder with no matching files would pass with nothing tested.
  EXPECT_GE(files, 6);
}

// Reduced scales -----------------------------------------------------------------------------

TEST(JpegScales, TheMostReducedScaleThatStillCoversTheTarget) {
  // A scale qualifies only if both reduced sides reach the target. For 81 x 60, half of 160 is 80,
  // one column short, so full size is needed. For 33 x 25, an eighth rounds up to 5 x 4, which
  // covers 5 x 4 but not 5 x 5.
  struct Case {
    Integer pictureWidth, pictureHeight, width, height;
    TJPEGScale expected;
  } cases[] = {
      {160, 120, 27, 20, jsQuarter},   // 40 x 30 covers it, 20 x 15 would not
      {160, 120, 20, 15, jsEighth},
      {160, 120, 80, 60, jsHalf},
      {160, 120, 81, 60, jsFullSize},
      {160, 120, 300, 200, jsFullSize},  // grown: every pixel is needed
      {33, 25, 5, 4, jsEighth},          // reduced sizes round up: 5 x 4
      {33, 25, 5, 5, jsQuarter},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TJPEGImage::ScaleFor(c.pictureWidth, c.pictureHeight, c.width, c.height), c.expected)
        << c.pictureWidth << "x" << c.pictureHeight << " into " << c.width << "x" << c.height;
}

TEST(JpegScales, AReducedDecodeKeepsThePicturesSizeAndColours) {
  const std::vector<uint8_t> data = FileBytes(DataFile("sample_quadrants.jpg"));
  Integer width = 0, height = 0;
  ASSERT_TRUE(TJPEGImage::ReadSize(data.data(), data.size(), width, height));
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 24);
  TJPEGImage jpeg;
  // The scale is set before loading so that the decode uses it.
  jpeg.SetScale(jsQuarter);
  jpeg.LoadFromData(data);
  // Width and Height still report the picture's own size. Only the decoded bitmap shrinks, to 32 /
  // 4 = 8 by 24 / 4 = 6.
  EXPECT_EQ(jpeg.Width(), 32);
  EXPECT_EQ(jpeg.Height(), 24);
  EXPECT_EQ(jpeg.Bitmap()->Width(), 8);
  EXPECT_EQ(jpeg.Bitmap()->Height(), 6);
  TBitmap target;
  target.SetSize(16, 12);
  target.Canvas()->StretchDraw(Rect(0, 0, 16, 12), &jpeg);
  EXPECT_TRUE(Near(target.Canvas()->Pixels(2, 2), RGB(255, 255, 0)));
  // The target is half the picture's size, so (13, 9) stands for (26, 18), in the blue quarter.
  EXPECT_TRUE(Near(target.Canvas()->Pixels(13, 9), RGB(0, 0, 255)));
  WritePng(target, "graphics_jpeg_quarter_scale");
}

TEST(JpegScales, HeadersThatAreNoJpegHaveNoSize) {
  Integer width = -1, height = -1;
  const uint8_t text[] = "not a picture";
  EXPECT_FALSE(TJPEGImage::ReadSize(text, sizeof text, width, height));
  EXPECT_FALSE(TJPEGImage::ReadSize(nullptr, 0, width, height));
  const std::vector<uint8_t> data = FileBytes(DataFile("sample_quadrants.jpg"));
  EXPECT_FALSE(TJPEGImage::ReadSize(data.data(), 20, width, height));  // cut inside the header
  // The width still has its starting value, so none of the refused reads wrote to it.
  EXPECT_EQ(width, -1);
}
