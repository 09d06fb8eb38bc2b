// The picture's Cut, Copy and Paste through the clipboard of the window system (the headless
// backend's own): a picture goes out as PNG and bitmap data (a JPEG also as itself) and comes
// back as a bitmap, or as the same JPEG; the field changes only through OK.

#include "VelmoraCtlsTestSupport.h"
#include "platform/os/Surface.h"

using namespace viewertest;

namespace {

// Asks for a single type, so no other format can stand in for it. An empty result means that the
// type is not on the clipboard.
std::vector<uint8_t> Offered(const char* type) {
  os::ClipboardFormat found;
  return os::GetClipboardFormat({type}, found) ? found.data : std::vector<uint8_t>{};
}

}  // namespace

class ViewerClipboardTest : public ViewerTest {};

TEST_F(ViewerClipboardTest, CopyOffersPngAndBitmapDataAndLeavesTheField) {
  const String data = FileText(SampleFile("sample_8.bmp"));
  MakeAlbum(data);
  FTable->Edit();
  // The steps are lined up before Open shows the dialog and run in that order. The menu item is
  // passed as a lambda because the dialog does not exist yet.
  Choose([] { return Dialog()->Copy1; });
  PressCancel();
  Open(Photo(), FSource);

  const std::vector<uint8_t> png = Offered("image/png");
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(os::DecodePng(png.data(), png.size(), width, height, pixels));
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 4);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);  // red, as the sample starts
  TMemoryStream bmp(Offered("image/bmp"));
  TBitmap bitmap;
  bitmap.LoadFromStream(&bmp);
  EXPECT_EQ(bitmap.Width(), 6);
  // The source is a bitmap, so no JPEG may be offered; that format is kept for pictures that are
  // JPEGs already.
  EXPECT_TRUE(Offered("image/jpeg").empty());
  EXPECT_EQ(Clipboard()->AsText(), "") << "the picture took the place of the text";
  EXPECT_EQ(Photo()->AsString(), data);
}

// Cutting first empties the viewer, so the pasted picture must come from the clipboard and not
// from what was still shown. The checks store their findings in locals, which are compared once
// Open has returned.
TEST_F(ViewerClipboardTest, CutAndPasteBringTheSamePictureBack) {
  struct RoundCase {
    const char* file;
    const char* graphicClass;
  };
  for (const RoundCase& c : {RoundCase{"sample_8.bmp", "TBitmap"}, RoundCase{"sample_quadrants.jpg", "TJPEGImage"}}) {
    SCOPED_TRACE(c.file);
    const String data = FileText(SampleFile(c.file));
    MakeAlbum(data);
    FTable->Edit();
    bool emptiedByCut = false;
    String pastedClass;
    Integer pastedWidth = 0;
    Choose([] { return Dialog()->Cut1; });
    Check([&] { emptiedByCut = Shown() == nullptr; });
    Choose([] { return Dialog()->Paste1; });
    Check([&] {
      pastedClass = Shown()->ClassName();
      pastedWidth = Shown()->Width();
    });
    PressOk();
    EXPECT_EQ(Open(Photo(), FSource), mrYes);
    EXPECT_TRUE(emptiedByCut);
    EXPECT_EQ(pastedClass, c.graphicClass);
    EXPECT_EQ(pastedWidth, c.graphicClass == String("TBitmap") ? 6 : 32);
    // Only the JPEG is compared byte by byte; for the bitmap the class and width are checked.
    if (pastedClass == "TJPEGImage") EXPECT_EQ(Photo()->AsString(), data) << "the same JPEG data";
    // Drops the edited record and resets the application, so the second file starts without
    // leftovers from the first.
    FTable->Cancel();
    Application->ResetForTests();
  }
}

TEST_F(ViewerClipboardTest, PasteTakesAPngThatAnotherProgramPut) {
  // Pixels are 0xAARRGGBB, row by row, so the top row is green, then blue. COLORREF keeps red in
  // the low byte instead, so the blue pixel would reveal swapped channels, which green alone could
  // not.
  const uint32_t pixels[] = {0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u};
  os::SetClipboardFormats({{"image/png", os::EncodePng(pixels, 2, 2, 2)}});
  // The field starts as a JPEG, so reading a 2-pixel-wide bitmap back shows that both the picture
  // and its kind were replaced.
  MakeAlbum(FileText(SampleFile("sample_quadrants.jpg")));
  FTable->Edit();
  Choose([] { return Dialog()->Paste1; });
  PressOk();
  EXPECT_EQ(Open(Photo(), FSource), mrYes);
  std::unique_ptr<TBitmap> bitmap = BitmapOf(Photo()->AsString());
  ASSERT_EQ(bitmap->Width(), 2);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), static_cast<COLORREF>(clLime));
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), static_cast<COLORREF>(clBlue));
}

TEST_F(ViewerClipboardTest, PasteWithoutAPictureSaysSoAndKeepsThePicture) {
  struct EmptyCase {
    const char* name;
    std::function<void()> fill;
    const char* message;
  };
  const EmptyCase cases[] = {
      {"text", [] { Clipboard()->SetAsText("just words"); }, "The clipboard holds no picture."},
      {"nothing", [] { Clipboard()->Clear(); }, "The clipboard holds no picture."},
      {"a broken PNG", [] { os::SetClipboardFormats({{"image/png", {0x89, 'P', 'N', 'G'}}}); },
       "The picture on the clipboard is not a valid PNG image."},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the size check below means exactly one message for this paste.
    FMessages.clear();
    c.fill();
    MakeAlbum(FileText(SampleFile("sample_8.bmp")));
    Integer width = 0;
    Choose([] { return Dialog()->Paste1; });
    // Placed between the paste and the check because the message interrupts the paste. The width
    // read afterwards is still the sample's 6.
    AnswerMessage();
    Check([&] { width = Shown()->Width(); });
    PressCancel();
    Open(Photo(), FSource);
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0], c.message);
    EXPECT_EQ(width, 6);
    Application->ResetForTests();
  }
}

// With no picture there is nothing to offer, so neither command may clear the clipboard first; the
// text "kept" would be lost.
TEST_F(ViewerClipboardTest, CopyingAnEmptyPictureKeepsWhatTheClipboardHeld) {
  Clipboard()->SetAsText("kept");
  MakeAlbum("");
  Choose([] { return Dialog()->Copy1; });
  Choose([] { return Dialog()->Cut1; });
  PressCancel();
  Open(Photo(), FSource);
  EXPECT_EQ(Clipboard()->AsText(), "kept");
}
