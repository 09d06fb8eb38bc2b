/*
 * Checks how bitmaps are read from files and streams, how they are written back, and how they
 * behave as values when assigned, resized or drawn on. Most comparisons go through one 6 by 4
 * colour pattern: sample files must decode to it, and PaintPattern draws it where a test needs its
 * own image. Round trips save to a memory stream or a temporary folder, look at raw header bytes
 * where the layout matters, and load the result into a second bitmap. Failure tests check the
 * exception and, for refused image data, that the bitmap ends up empty.
 */
#include <filesystem>

#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

namespace {

// The size is asserted first, so a wrong size leaves this helper before any pixel is read. That
// ends just the helper: the calling test carries on. The pattern is indexed row first, as [y][x].
void ExpectPattern(TBitmap& bitmap, const std::string& what) {
  ASSERT_EQ(bitmap.Width(), 6) << what;
  ASSERT_EQ(bitmap.Height(), 4) << what;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), kPattern[y][x]) << what << " at " << x << "," << y;
}

void PaintPattern(TBitmap& bitmap) {
  bitmap.SetSize(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) bitmap.Canvas()->SetPixels(x, y, kPattern[y][x]);
}

// Joins bytes 28 and 29, low byte first, into the bits-per-pixel value of a BMP file with a
// 40-byte info header: 24 and 0 give 24. The caller must pass at least 30 bytes, as the length is
// not checked.
uint16_t BitCountInFile(const std::vector<uint8_t>& file) { return static_cast<uint16_t>(file[28] | (file[29] << 8)); }

}  // namespace

// The same picture is stored in each of these files, so a single pattern check covers them all.
// The expected format is the one the file stores, and compression does not change it: an RLE8 file
// loads as pf8bit.
TEST(BitmapFiles, ReadsEveryHeaderLayoutAndEncoding) {
  struct Case {
    const char* file;
    TPixelFormat format;
  } cases[] = {
      {"sample_core_24.bmp", pf24bit},     {"sample_topdown_24.bmp", pf24bit},
      {"sample_v5_24.bmp", pf24bit},       {"sample_8.bmp", pf8bit},
      {"sample_core_8.bmp", pf8bit},       {"sample_4.bmp", pf4bit},
      {"sample_rle8.bmp", pf8bit},         {"sample_rle4.bmp", pf4bit},
      {"sample_bitfields_16.bmp", pf16bit}, {"sample_bitfields_32.bmp", pf32bit},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    bitmap.LoadFromFile(DataFile(c.file));
    EXPECT_EQ(bitmap.PixelFormat(), c.format) << c.file;
    ExpectPattern(bitmap, c.file);
  }
}

// A pixel is white where x + y is odd, so (0, 0) is black and (1, 0) white. At 9 pixels a row
// needs a second byte, which tests the step across the byte boundary and the unused bits after it.
TEST(BitmapFiles, ReadsOneBitCheckers) {
  TBitmap bitmap;
  bitmap.LoadFromFile(DataFile("sample_1.bmp"));
  EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
  ASSERT_EQ(bitmap.Width(), 9);
  ASSERT_EQ(bitmap.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), (x + y) % 2 ? clWhite : clBlack);
}

// Every pixel format survives a save and a load, and is saved as itself.
TEST(BitmapFiles, RoundTripKeepsThePixelFormatAndThePixels) {
  // Both pf15bit and pf16bit are saved with 16 bits, so the bit count cannot tell them apart. The
  // PixelFormat check on the reloaded copy does.
  struct Case {
    TPixelFormat format;
    int bits;
  } cases[] = {{pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf15bit, 16}, {pf16bit, 16}, {pf24bit, 24}, {pf32bit, 32}};
  for (const Case& c : cases) {
    TBitmap original;
    PaintPattern(original);
    original.SetPixelFormat(c.format);
    TMemoryStream stream;
    original.SaveToStream(&stream);
    EXPECT_EQ(BitCountInFile(stream.Data()), c.bits) << c.format;
    // Saving leaves the position after the written data, so the stream must be rewound before it
    // is loaded.
    stream.SetPosition(0);
    TBitmap copy;
    copy.LoadFromStream(&stream);
    EXPECT_EQ(copy.PixelFormat(), c.format);
    EXPECT_EQ(copy.Palette(), original.Palette());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(copy.Canvas()->Pixels(x, y), original.Canvas()->Pixels(x, y)) << c.format;
        // Two colours cannot hold the pattern, so the one-bit copy is compared with its converted
        // original alone. The other formats must also still match the pattern itself.
        if (c.format != pf1bit) {
          EXPECT_EQ(copy.Canvas()->Pixels(x, y), kPattern[y][x]) << c.format;
        }
      }
  }
}

// Reads the saved file byte by byte, because a reload alone would not show whether the palette was
// kept at its 5 entries or padded to 256.
TEST(BitmapFiles, EightBitBitmapIsSavedWithItsOwnPalette) {
  TempFolder folder;
  TBitmap bitmap;
  bitmap.LoadFromFile(DataFile("sample_8.bmp"));
  ASSERT_EQ(bitmap.Palette().size(), 5u);
  bitmap.SaveToFile(folder.File("out.bmp"));
  TMemoryStream saved;
  saved.LoadFromFile(folder.File("out.bmp"));
  const std::vector<uint8_t>& file = saved.Data();
  EXPECT_EQ(BitCountInFile(file), 8);
  EXPECT_EQ(file[46], 5);  // colours used
  // The headers take 14 + 40 = 54 bytes and a palette entry takes 4, so entry 1 starts at 58 and
  // its red byte is at 60.
  EXPECT_EQ(file[54 + 4 * 1 + 2], 255);  // entry 1 is red (B, G, R order)
  uint32_t offset = file[10] | (file[11] << 8);
  // The pixels follow the five palette entries directly: 54 + 20 = 74.
  EXPECT_EQ(offset, 54u + 5 * 4);
  // Bottom row first: W K W K B R as indices 4 0 4 0 3 1.
  std::vector<uint8_t> bottom(file.begin() + offset, file.begin() + offset + 6);
  EXPECT_EQ(bottom, (std::vector<uint8_t>{4, 0, 4, 0, 3, 1}));
  TBitmap again;
  again.LoadFromFile(folder.File("out.bmp"));
  ExpectPattern(again, "saved 8-bit");
}

TEST(BitmapFiles, ReadsOnlyItsOwnBytesFromALongerStream) {
  TMemoryStream stream;
  stream.LoadFromFile(DataFile("sample_8.bmp"));
  Int64 bitmapSize = stream.Size();
  // Moves to the end so that the four extra bytes are appended after the image instead of
  // overwriting its header.
  stream.SetPosition(stream.Size());
  stream.WriteBuffer("tail", 4);
  stream.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(&stream);
  // The reader must stop exactly where the bitmap ends, so that whatever follows it in the stream
  // can be read next.
  EXPECT_EQ(stream.Position(), bitmapSize);
  ExpectPattern(bitmap, "in a longer stream");
}

TEST(BitmapFiles, EmptyDataGivesAnEmptyBitmapAndAnEmptyBitmapWritesNothing) {
  TMemoryStream empty;
  TBitmap bitmap;
  // The bitmap gets an image first, so finding it empty afterwards proves that the load cleared
  // the old content.
  PaintPattern(bitmap);
  bitmap.LoadFromStream(&empty);
  EXPECT_TRUE(bitmap.Empty());
  TMemoryStream out;
  bitmap.SaveToStream(&out);
  EXPECT_EQ(out.Size(), 0);
}

// Picks its input from the data folder by name, so a new bad_*.bmp file is covered without
// changing the code. Just EInvalidGraphic is caught, and any other exception type fails the test.
TEST(BitmapFiles, BadInputRaisesInvalidGraphic) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DataFile(""))) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 can match at the start alone, which makes it a starts-with test.
    if (name.rfind("bad_", 0) != 0 || entry.path().extension() != ".bmp") continue;
    ++files;
    TBitmap bitmap;
    try {
      bitmap.LoadFromFile(entry.path().string());
      ADD_FAILURE() << name << " loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message().rfind("Bitmap image is not valid: ", 0), 0u) << name << ": " << e.Message();
    }
    EXPECT_TRUE(bitmap.Empty()) << name;
  }
  // Guards against a folder with few or no matching files, where the loop would otherwise pass
  // without checking much.
  EXPECT_GE(files, 10);
}

// The previous test compares just the start of the message for bad files. Here the full text is
// compared, which pins down the reason for the refusal: too little compressed data for the stated
// dimensions.
TEST(BitmapFiles, RunLengthDataTooShortForItsImageIsRefusedBeforeDecoding) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"bad_rle_beyond_its_data.bmp", "Bitmap image is not valid: its compressed pixel data is too short for its dimensions"},
      {"bad_rle4_fuzz_slow_7679x2049.bmp", "Bitmap image is not valid: its compressed pixel data is too short for its dimensions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TBitmap bitmap;
    try {
      bitmap.LoadFromFile(DataFile(c.file));
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_TRUE(bitmap.Empty());
  }
}

TEST(BitmapFiles, MissingFilesRaiseTheFrameworksFileErrors) {
  TBitmap bitmap;
  EXPECT_THROW(bitmap.LoadFromFile("/nonexistent/x.bmp"), EFOpenError);
  // Gives the bitmap content before saving, since an empty one writes nothing.
  PaintPattern(bitmap);
  try {
    bitmap.SaveToFile("/nonexistent/x.bmp");
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file /nonexistent/x.bmp");
  }
}

// A bitmap as a value: size, assignment, handle and canvas.
class BitmapObject : public ::testing::Test {
 protected:
  // Counts OnChange calls. GoogleTest builds a new fixture for each test, so it starts at 0 every
  // time.
  int FChanges = 0;
};

TEST_F(BitmapObject, AssignCopiesImageSizeAndFormatAndFiresOnChange) {
  TBitmap source, target;
  PaintPattern(source);
  source.SetPixelFormat(pf8bit);
  // Attached after the source is painted and just before Assign, so the count of 1 belongs to the
  // assignment alone.
  target.OnChange = [this](TObject*) { ++FChanges; };
  target.Assign(&source);
  EXPECT_EQ(FChanges, 1);
  EXPECT_EQ(target.PixelFormat(), pf8bit);
  EXPECT_EQ(target.Palette(), source.Palette());
  ExpectPattern(target, "assigned");
  // A copy, not a share.
  source.Canvas()->SetPixels(0, 0, clBlack);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed);
}

TEST_F(BitmapObject, SetSizeKeepsWhatFitsAndNewPixelsAreWhite) {
  TBitmap bitmap;
  PaintPattern(bitmap);
  bitmap.OnChange = [this](TObject*) { ++FChanges; };
  // Width and height change in one call and must fire once, not twice. Going from 6 by 4 to 8 by 2
  // drops two rows and adds two columns, so (0, 0) is kept and (7, 1) is new.
  bitmap.SetSize(8, 2);
  EXPECT_EQ(FChanges, 1);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(bitmap.Canvas()->Pixels(7, 1), clWhite);
  bitmap.SetWidth(0);
  EXPECT_TRUE(bitmap.Empty());
  // 100000 by 100000 is ten thousand million pixels, more than a 32-bit count can hold, and must
  // be refused with an exception.
  EXPECT_THROW(bitmap.SetSize(100000, 100000), EInvalidGraphic);
}

TEST_F(BitmapObject, TakesTheSystemCheckBoxBitmapHandle) {
  TBitmap bitmap;
  bitmap.SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES)));
  // The system image is a grid of 4 by 3 boxes of 13 pixels. The integer division lets a width of
  // 52 to 55 pass.
  EXPECT_EQ(bitmap.Width() / 4, 13);
  EXPECT_EQ(bitmap.Height() / 3, 13);
  WritePng(bitmap, "graphics_checkboxes");
}

TEST_F(BitmapObject, CanvasDrawingShowsInTheFileAndFiresOnChange) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  bitmap.OnChange = [this](TObject*) { ++FChanges; };
  bitmap.Canvas()->Brush()->SetColor(clTeal);
  bitmap.Canvas()->FillRect(Rect(0, 0, 10, 10));
  EXPECT_GE(FChanges, 1);
  TMemoryStream stream;
  bitmap.SaveToStream(&stream);
  stream.SetPosition(0);
  TBitmap copy;
  copy.LoadFromStream(&stream);
  // The fill excludes the right and bottom edges of its rectangle, so (9, 9) is the last pixel it
  // covers.
  EXPECT_EQ(copy.Canvas()->Pixels(9, 9), clTeal);
}
