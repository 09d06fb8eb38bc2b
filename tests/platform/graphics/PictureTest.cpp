/*
 * Tests the holder that keeps one graphic of whichever kind a file needs. Loading picks the
 * graphic's class from the file extension, while saving writes the held graphic's own format
 * whatever the name says. A failed load must leave the held graphic in place, and changes to that
 * graphic are passed on to the picture's OnChange. The fixture gives each test a fresh picture, a
 * temporary folder and a count of those changes.
 */
#include <filesystem>

#include "platform/graphics/Jpeg.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

class Pictures : public ::testing::Test {
 protected:
  TempFolder FFolder;
  TPicture FPicture;
  int FChanges = 0;
  void SetUp() override {
    FPicture.OnChange = [this](TObject*) { ++FChanges; };
  }
};

TEST_F(Pictures, LoadFromFileChoosesTheClassByExtension) {
  struct Case {
    const char* file;
    const char* className;
  } cases[] = {{"sample_8.bmp", "TBitmap"}, {"sample_quadrants.jpg", "TJPEGImage"}};
  for (const Case& c : cases) {
    FPicture.LoadFromFile(DataFile(c.file));
    ASSERT_NE(FPicture.Graphic(), nullptr);
    EXPECT_EQ(FPicture.Graphic()->ClassName(), c.className);
  }
  // The copy's name tests both the longer extension and upper case.
  std::filesystem::copy_file(DataFile("sample_quadrants.jpg"), FFolder.File("upper.JPEG"));
  FPicture.LoadFromFile(FFolder.File("upper.JPEG"));
  EXPECT_EQ(FPicture.Graphic()->ClassName(), "TJPEGImage");
  // Three loads must give at least one change each; a load may report more.
  EXPECT_GE(FChanges, 3);
}

TEST_F(Pictures, UnknownExtensionAndBadDataKeepThePreviousPicture) {
  FPicture.LoadFromFile(DataFile("sample_8.bmp"));
  // Kept to compare by address later: the very same object must remain, not an equal one loaded
  // again.
  TGraphic* before = FPicture.Graphic();
  try {
    FPicture.LoadFromFile(DataFile("make_corpus.py"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.py)");
  }
  EXPECT_THROW(FPicture.LoadFromFile(DataFile("bad_truncated.jpg")), EInvalidGraphic);
  EXPECT_THROW(FPicture.LoadFromFile(DataFile("bad_truncated_pixels.bmp")), EInvalidGraphic);
  EXPECT_EQ(FPicture.Graphic(), before);
  EXPECT_EQ(FPicture.Width(), 6);
}

TEST_F(Pictures, SaveToFileUsesTheGraphicsOwnFormatWhateverTheExtension) {
  FPicture.LoadFromFile(DataFile("sample_quadrants.jpg"));
  FPicture.SaveToFile(FFolder.File("saved.BMP"));
  // The name ends in .BMP, yet the file holds the JPEG's bytes unchanged.
  EXPECT_EQ(FileBytes(FFolder.File("saved.BMP")), FileBytes(DataFile("sample_quadrants.jpg")));
  FPicture.LoadFromFile(DataFile("sample_4.bmp"));
  FPicture.SaveToFile(FFolder.File("saved.jpg"));
  std::vector<uint8_t> bytes = FileBytes(FFolder.File("saved.jpg"));
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes[0], 'B');
  // Byte 28 of a BMP file is the low byte of its bits per pixel: the 14-byte file header, then
  // offset 14 in the info header. It shows the bitmap kept its 4-bit format.
  EXPECT_EQ(bytes[28], 4);
}

TEST_F(Pictures, AnEmptyPictureWritesNoFile) {
  FPicture.SaveToFile(FFolder.File("none.bmp"));
  EXPECT_FALSE(std::filesystem::exists(FFolder.File("none.bmp")));
  // Asking for Bitmap puts an empty bitmap in the picture. Having a graphic is not enough for a
  // file to be written; it must hold an image.
  FPicture.Bitmap();
  FPicture.SaveToFile(FFolder.File("none.bmp"));
  EXPECT_FALSE(std::filesystem::exists(FFolder.File("none.bmp")));
}

TEST_F(Pictures, AssignCopiesTheGraphicAndBitmapReplacesOtherKinds) {
  FPicture.LoadFromFile(DataFile("sample_quadrants.jpg"));
  TPicture copy;
  copy.Assign(&FPicture);
  // The copy must own a separate graphic, so that replacing it below leaves the source alone.
  ASSERT_NE(copy.Graphic(), FPicture.Graphic());
  EXPECT_EQ(copy.Graphic()->ClassName(), "TJPEGImage");
  EXPECT_EQ(static_cast<TJPEGImage*>(copy.Graphic())->Data(), static_cast<TJPEGImage*>(FPicture.Graphic())->Data());
  // Asking for Bitmap while a JPEG is held discards the JPEG and gives an empty bitmap; the image
  // is not converted.
  TBitmap* bitmap = copy.Bitmap();
  EXPECT_EQ(copy.Graphic(), bitmap);
  EXPECT_TRUE(bitmap->Empty());
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Graphic(), nullptr);
  // Changes of the held graphic reach the picture's OnChange.
  int before = FChanges;
  FPicture.Bitmap()->SetSize(3, 3);
  EXPECT_GT(FChanges, before);
}

TEST_F(Pictures, AGraphicAssignedFromAPictureTakesItsImage) {
  FPicture.LoadFromFile(DataFile("sample_rle8.bmp"));
  TBitmap bitmap;
  bitmap.Assign(&FPicture);
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
}

TEST_F(Pictures, RegisteredFormatsLoadAsTheirKind) {
  // The extension is registered in lower case and the file below is named .DIB, so the lookup must
  // ignore case.
  TPicture::RegisterFileFormat("dib", "Device independent bitmaps", [] { return std::make_unique<TBitmap>(); });
  std::filesystem::copy_file(DataFile("sample_8.bmp"), FFolder.File("copy.DIB"));
  FPicture.LoadFromFile(FFolder.File("copy.DIB"));
  ASSERT_NE(FPicture.Graphic(), nullptr);
  EXPECT_EQ(FPicture.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(FPicture.Width(), 6);
}
