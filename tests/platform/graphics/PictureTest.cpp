#include <filesystem>

#include "platform/graphics/Jpeg.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

class Pictures : public ::testing::Test {
 protected:
  TempFolder folder_;
  TPicture picture_;
  int changes_ = 0;
  void SetUp() override {
    picture_.OnChange = [this](TObject*) { ++changes_; };
  }
};

TEST_F(Pictures, LoadFromFileChoosesTheClassByExtension) {
  struct Case {
    const char* file;
    const char* className;
  } cases[] = {{"sample_8.bmp", "TBitmap"}, {"sample_quadrants.jpg", "TJPEGImage"}};
  for (const Case& c : cases) {
    picture_.LoadFromFile(DataFile(c.file));
    ASSERT_NE(picture_.Graphic(), nullptr);
    EXPECT_EQ(picture_.Graphic()->ClassName(), c.className);
  }
  std::filesystem::copy_file(DataFile("sample_quadrants.jpg"), folder_.File("upper.JPEG"));
  picture_.LoadFromFile(folder_.File("upper.JPEG"));
  EXPECT_EQ(picture_.Graphic()->ClassName(), "TJPEGImage");
  EXPECT_GE(changes_, 3);
}

TEST_F(Pictures, UnknownExtensionAndBadDataKeepThePreviousPicture) {
  picture_.LoadFromFile(DataFile("sample_8.bmp"));
  TGraphic* before = picture_.Graphic();
  try {
    picture_.LoadFromFile(DataFile("make_corpus.py"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.py)");
  }
  EXPECT_THROW(picture_.LoadFromFile(DataFile("bad_truncated.jpg")), EInvalidGraphic);
  EXPECT_THROW(picture_.LoadFromFile(DataFile("bad_truncated_pixels.bmp")), EInvalidGraphic);
  EXPECT_EQ(picture_.Graphic(), before);
  EXPECT_EQ(picture_.Width(), 6);
}

TEST_F(Pictures, SaveToFileUsesTheGraphicsOwnFormatWhateverTheExtension) {
  picture_.LoadFromFile(DataFile("sample_quadrants.jpg"));
  picture_.SaveToFile(folder_.File("saved.BMP"));
  EXPECT_EQ(FileBytes(folder_.File("saved.BMP")), FileBytes(DataFile("sample_quadrants.jpg")));
  picture_.LoadFromFile(DataFile("sample_4.bmp"));
  picture_.SaveToFile(folder_.File("saved.jpg"));
  std::vector<uint8_t> bytes = FileBytes(folder_.File("saved.jpg"));
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[28], 4);
}

TEST_F(Pictures, AnEmptyPictureWritesNoFile) {
  picture_.SaveToFile(folder_.File("none.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("none.bmp")));
  picture_.Bitmap();
  picture_.SaveToFile(folder_.File("none.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("none.bmp")));
}

TEST_F(Pictures, AssignCopiesTheGraphicAndBitmapReplacesOtherKinds) {
  picture_.LoadFromFile(DataFile("sample_quadrants.jpg"));
  TPicture copy;
  copy.Assign(&picture_);
  ASSERT_NE(copy.Graphic(), picture_.Graphic());
  EXPECT_EQ(copy.Graphic()->ClassName(), "TJPEGImage");
  EXPECT_EQ(static_cast<TJPEGImage*>(copy.Graphic())->Data(), static_cast<TJPEGImage*>(picture_.Graphic())->Data());
  TBitmap* bitmap = copy.Bitmap();
  EXPECT_EQ(copy.Graphic(), bitmap);
  EXPECT_TRUE(bitmap->Empty());
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Graphic(), nullptr);
  // Changes of the held graphic reach the picture's OnChange.
  int before = changes_;
  picture_.Bitmap()->SetSize(3, 3);
  EXPECT_GT(changes_, before);
}

TEST_F(Pictures, AGraphicAssignedFromAPictureTakesItsImage) {
  picture_.LoadFromFile(DataFile("sample_rle8.bmp"));
  TBitmap bitmap;
  bitmap.Assign(&picture_);
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
}

TEST_F(Pictures, RegisteredFormatsLoadAsTheirKind) {
  TPicture::RegisterFileFormat("dib", "Device independent bitmaps", [] { return std::make_unique<TBitmap>(); });
  std::filesystem::copy_file(DataFile("sample_8.bmp"), folder_.File("copy.DIB"));
  picture_.LoadFromFile(folder_.File("copy.DIB"));
  ASSERT_NE(picture_.Graphic(), nullptr);
  EXPECT_EQ(picture_.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(picture_.Width(), 6);
}
