// The dialog over a picture field: what activation shows, what OK writes, and the popup menu's
// file entries, over real bitmap and JPEG files in a SQLite table.

#include "VelmoraCtlsTestSupport.h"
#include "platform/os/Surface.h"

using namespace viewertest;

namespace {

// One sample file and what the dialog should make of it. With graphicHeader set, the data is
// stored behind a graphic header. A format of pfDevice marks a JPEG row, for which the pixel
// format and first pixel are not compared.
struct ShownCase {
  const char* file;
  bool graphicHeader;
  const char* suffix;
  const char* graphicClass;
  Integer width, height;
  TPixelFormat format;  // bitmaps only
};

// The first two rows store the same bitmap without and with the header and expect identical
// results, so the header must not affect what is shown.
const ShownCase kShownCases[] = {
    {"sample_8.bmp", false, " - Bitmap Image", "TBitmap", 6, 4, pf8bit},
    {"sample_8.bmp", true, " - Bitmap Image", "TBitmap", 6, 4, pf8bit},
    {"sample_v5_24.bmp", false, " - Bitmap Image", "TBitmap", 6, 4, pf24bit},
    {"sample_topdown_24.bmp", true, " - Bitmap Image", "TBitmap", 6, 4, pf24bit},
    {"sample_quadrants.jpg", false, " - Jpeg Image", "TJPEGImage", 32, 24, pfDevice},
    {"sample_progressive.jpg", false, " - Jpeg Image", "TJPEGImage", 32, 24, pfDevice},
};

}  // namespace

// Activation ------------------------------------------------------------------------------------

class ViewerActivationTest : public ViewerTest {};

TEST_F(ViewerActivationTest, ShowsEachKindOfPictureWithItsCaption) {
  for (const ShownCase& c : kShownCases) {
    SCOPED_TRACE(String(c.file) + (c.graphicHeader ? " with header" : ""));
    const String data = FileText(SampleFile(c.file));
    MakeAlbum(c.graphicHeader ? WithGraphicHeader(data) : data);
    String caption, graphicClass;
    Integer width = 0, height = 0;
    bool pictureShown = false, memoShown = true;
    TPixelFormat format = pfDevice;
    COLORREF topLeft = 0;
    Check([&] {
      caption = Dialog()->Caption();
      pictureShown = Dialog()->ScrollBox1->Visible();
      memoShown = Dialog()->Memo1->Visible();
      // A failed ASSERT leaves only this lambda. The queued Cancel still closes the dialog, and
      // the untouched start values then fail the checks after Open.
      ASSERT_NE(Shown(), nullptr);
      graphicClass = Shown()->ClassName();
      width = Shown()->Width();
      height = Shown()->Height();
      // Only a bitmap has a pixel format and a canvas to read here. For a JPEG the cast gives null
      // and both locals keep their start values.
      if (auto* bitmap = dynamic_cast<TBitmap*>(Shown())) {
        format = bitmap->PixelFormat();
        topLeft = bitmap->Canvas()->Pixels(0, 0);
      }
    });
    PressCancel();
    EXPECT_EQ(Open(Photo(), FSource), mrCancel);
    EXPECT_EQ(caption, String("Field: Photo") + c.suffix);
    EXPECT_TRUE(pictureShown);
    EXPECT_FALSE(memoShown);
    EXPECT_EQ(graphicClass, c.graphicClass);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    if (c.format != pfDevice) {
      EXPECT_EQ(format, c.format);
      EXPECT_EQ(topLeft, static_cast<COLORREF>(clRed));  // the sample's first pixel
    }
    Application->ResetForTests();
  }
}

TEST_F(ViewerActivationTest, AnEmptyFieldOpensAnEmptyBitmap) {
  for (bool isNull : {true, false}) {
    SCOPED_TRACE(isNull ? "NULL" : "zero bytes");
    // With isNull false the photo is written as an empty blob literal, so the two rounds store
    // NULL and a value of zero length. Both must look the same in the dialog.
    MakeAlbum("", "", isNull);
    String caption;
    bool pictureShown = false, emptyBitmap = false;
    Check([&] {
      caption = Dialog()->Caption();
      pictureShown = Dialog()->ScrollBox1->Visible();
      // The cast also guards the call to Empty, since it is false when there is no graphic. An
      // empty field gives a bitmap without content, whereas Clear leaves no graphic at all.
      emptyBitmap = dynamic_cast<TBitmap*>(Shown()) && Shown()->Empty();
    });
    PressCancel();
    EXPECT_EQ(Open(Photo(), FSource), mrCancel);
    EXPECT_EQ(caption, "Field: Photo - Bitmap Image");
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(emptyBitmap);
    Application->ResetForTests();
  }
}

TEST_F(ViewerActivationTest, DataThatIsNoPictureClosesAtOnceAndSilently) {
  for (const char* file : {"bad_not_a_bitmap.bmp", "bad_truncated.jpg", "bad_not_a_jpeg.jpg", "bad_header_only.jpg"}) {
    SCOPED_TRACE(file);
    const String data = FileText(SampleFile(file));
    MakeAlbum(data);
    const String before = StoredHex("Photo");
    // No step is queued: a dialog that waited for the user would fail the test.
    EXPECT_EQ(Open(Photo(), FSource), mrCancel);
    EXPECT_EQ(Application->PendingTestSteps(), 0u);
    EXPECT_EQ(FTable->State(), dsBrowse);
    EXPECT_EQ(StoredHex("Photo"), before);
    // The stored value is also compared with the sample, so "unchanged" cannot be met by data that
    // was already wrong before the dialog opened.
    EXPECT_EQ(before, Hex(data));
    Application->ResetForTests();
  }
}

TEST_F(ViewerActivationTest, EscAndTheCancelAcceleratorEndTheDialogWithCancel) {
  struct KeyCase {
    const char* name;
    BYTE vk;
    std::initializer_list<BYTE> mods;
  };
  // Alt+C comes from the "&Cancel" caption, and VK_MENU is the Alt key. Esc works here because the
  // memo, which keeps it to itself, is not shown.
  for (const KeyCase& c : {KeyCase{"Esc", VK_ESCAPE, {}}, KeyCase{"Alt+C", 'C', {VK_MENU}}}) {
    SCOPED_TRACE(c.name);
    MakeAlbum(FileText(SampleFile("sample_8.bmp")));
    Step([&] { Key(c.vk, c.mods); });
    EXPECT_EQ(Open(Photo(), FSource), mrCancel);
    Application->ResetForTests();
  }
}

TEST_F(ViewerActivationTest, ActivationRunsOncePerShowing) {
  MakeAlbum(FileText(SampleFile("sample_8.bmp")));
  String caption;
  // The picture is removed after the first activation. If activation ran again it would load the
  // field once more, and the later check for a null graphic would fail.
  Check([] { Dialog()->DBImage->Picture()->Assign(nullptr); });
  // A message box over the dialog hands the activation back when it closes.
  Step([] { Application->MessageBox("Over the dialog", "Test", MB_OK); });
  // This step is run while the message box of the step before is still open, and closes it.
  AnswerMessage();
  Check([&] { caption = Dialog()->Caption(); });
  Check([] { EXPECT_EQ(Shown(), nullptr) << "the field was read again"; });
  PressCancel();
  Open(Photo(), FSource);
  EXPECT_EQ(caption, "Field: Photo - Bitmap Image");
}

TEST_F(ViewerActivationTest, TheDialogIsReleasedOnceItsLoopHasEnded) {
  MakeAlbum(FileText(SampleFile("sample_8.bmp")));
  PressCancel();
  Open(Photo(), FSource);
  ASSERT_NE(VelmoraCtlsForm, nullptr);
  // Open returns with the dialog released but still allocated, which is why the pointer is not
  // null above. Handling the pending messages frees it and clears the global pointer.
  Pump();
  EXPECT_EQ(VelmoraCtlsForm, nullptr);
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TVelmoraCtlsForm*>(Screen->Forms(i)), nullptr);
}

// OK and Cancel ----------------------------------------------------------------------------------

class ViewerWriteBackTest : public ViewerTest {};

TEST_F(ViewerWriteBackTest, OkWhileBrowsingEditsTheRecordAndKeepsThePastedPicture) {
  // The pixels are written as alpha, red, green, blue: 0xFF00FF00 is opaque green and 0xFF0000FF
  // opaque blue. These are the clLime and clBlue expected in the top row after the round trip.
  const uint32_t pixels[] = {0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u};
  os::SetClipboardFormats({{"image/png", os::EncodePng(pixels, 2, 2, 2)}});
  MakeAlbum(FileText(SampleFile("sample_quadrants.jpg")));
  ASSERT_EQ(FTable->State(), dsBrowse);
  Choose([] { return Dialog()->Paste1; });
  PressOk();
  EXPECT_EQ(Open(Photo(), FSource), mrYes);
  EXPECT_EQ(FTable->State(), dsEdit);
  FTable->Post();
  // Reading the posted bytes back as a bitmap shows that the pasted PNG was stored as bitmap data,
  // in place of the JPEG that was there.
  std::unique_ptr<TBitmap> bitmap = BitmapOf(FromHex(StoredHex("Photo")));
  ASSERT_EQ(bitmap->Width(), 2);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), static_cast<COLORREF>(clLime));
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), static_cast<COLORREF>(clBlue));
}

TEST_F(ViewerWriteBackTest, OkWhileBrowsingAfterClearEmptiesTheField) {
  MakeAlbum(FileText(SampleFile("sample_quadrants.jpg")));
  Choose([] { return Dialog()->Clear1; });
  PressOk();
  EXPECT_EQ(Open(Photo(), FSource), mrYes);
  EXPECT_EQ(FTable->State(), dsEdit);
  FTable->Post();
  // A cleared picture is stored as NULL, not as a blob of zero length.
  EXPECT_EQ(Query("SELECT Photo IS NULL FROM Album"), "1");
}

TEST_F(ViewerWriteBackTest, OkOnADataSetThatCannotBeEditedSaysWhyAndStaysOpen) {
  const String data = FileText(SampleFile("sample_8.bmp"));
  MakeAlbum(data);
  // Read-only is set once the record exists. Clear still works, as it touches only the picture in
  // the dialog; the refusal comes when OK tries to edit the record.
  FTable->SetReadOnly(true);
  bool stillOpen = false;
  Choose([] { return Dialog()->Clear1; });
  PressOk();
  AnswerMessage();
  Check([&] { stillOpen = Dialog() && Dialog()->Visible() && Dialog()->ModalResult() == mrNone; });
  PressCancel();
  EXPECT_EQ(Open(Photo(), FSource), mrCancel);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], "Cannot modify a read-only dataset.");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(StoredHex("Photo"), Hex(data));
}

TEST_F(ViewerWriteBackTest, OkOnAFieldWithNoViewKeepsItsValue) {
  const String data = FileText(SampleFile("sample_8.bmp"));
  for (bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing" : "browsing");
    MakeAlbum(data, "Some notes");
    if (editing) FTable->Edit();
    bool noView = false;
    // ID is an integer field, so neither the memo nor the picture is shown. OK then has nothing to
    // write but still ends with mrYes.
    Check([&] { noView = !Dialog()->Memo1->Visible() && !Dialog()->ScrollBox1->Visible(); });
    PressOk();
    EXPECT_EQ(Open(FTable->FieldByName("ID"), FSource), mrYes);
    EXPECT_TRUE(noView);
    EXPECT_EQ(FTable->FieldByName("ID")->AsInteger(), 1);
    // The dataset's state after OK is not fixed by this test, so it posts only if the record is
    // being edited.
    if (FTable->State() == dsEdit) FTable->Post();
    EXPECT_EQ(Query("SELECT ID FROM Album"), "1");
    EXPECT_EQ(StoredHex("Photo"), Hex(data));
    Application->ResetForTests();
  }
}

TEST_F(ViewerWriteBackTest, OkWritesAJpegBackByteForByte) {
  for (const char* file : {"sample_quadrants.jpg", "sample_gray.jpg"}) {
    SCOPED_TRACE(file);
    const String data = FileText(SampleFile(file));
    MakeAlbum(data);
    // The record is already in edit mode when OK is pressed, unlike in the tests that start from
    // browsing.
    FTable->Edit();
    PressOk();
    EXPECT_EQ(Open(Photo(), FSource), mrYes);
    EXPECT_EQ(FTable->State(), dsEdit);
    FTable->Post();
    // Equal bytes mean the JPEG was not decoded and compressed again, which would lose quality
    // with each OK.
    EXPECT_EQ(StoredHex("Photo"), Hex(data));
    Application->ResetForTests();
  }
}

TEST_F(ViewerWriteBackTest, OkStoresABitmapAsBitmapFileDataInItsOwnFormat) {
  // A picture that came with the graphic header goes back as plain bitmap file data.
  MakeAlbum(WithGraphicHeader(FileText(SampleFile("sample_8.bmp"))));
  FTable->Edit();
  PressOk();
  EXPECT_EQ(Open(Photo(), FSource), mrYes);
  FTable->Post();
  std::unique_ptr<TBitmap> bitmap = BitmapOf(Photo()->AsString());
  EXPECT_EQ(bitmap->PixelFormat(), pf8bit);
  EXPECT_EQ(bitmap->Width(), 6);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), static_cast<COLORREF>(clRed));
  // Four hex digits are the first two bytes: 424D is "BM", the signature that opens a bitmap file.
  // The header that stood before it is gone.
  EXPECT_EQ(StoredHex("Photo").substr(0, 4), "424D");
}

TEST_F(ViewerWriteBackTest, OkInAnInsertedRecordWritesTheOpenedFile) {
  MakeAlbum("");
  const String path = SampleFile("sample_quadrants.jpg");
  FTable->Append();
  // The album already holds record 1, so the new one gets ID 2 and the final query has to select
  // it by that ID.
  FTable->FieldByName("ID")->SetAsInteger(2);
  Choose([] { return Dialog()->Open1; });
  TypeFileName(path);
  PressOk();
  EXPECT_EQ(Open(Photo(), FSource), mrYes);
  FTable->Post();
  EXPECT_EQ(Query("SELECT hex(Photo) FROM Album WHERE ID = 2"), Hex(FileText(path)));
}

TEST_F(ViewerWriteBackTest, OkAfterClearEmptiesTheField) {
  MakeAlbum(FileText(SampleFile("sample_v5_24.bmp")));
  FTable->Edit();
  Choose([] { return Dialog()->Clear1; });
  // The graphic is gone as soon as the entry is chosen; the field itself changes only on OK.
  Check([] { EXPECT_EQ(Shown(), nullptr); });
  PressOk();
  EXPECT_EQ(Open(Photo(), FSource), mrYes);
  FTable->Post();
  EXPECT_EQ(Query("SELECT Photo IS NULL FROM Album"), "1");
}

TEST_F(ViewerWriteBackTest, CancelAfterOpenOrClearLeavesTheFieldAsItWas) {
  const String data = FileText(SampleFile("sample_8.bmp"));
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "after Open..." : "after Clear...");
    MakeAlbum(data);
    FTable->Edit();
    if (open) {
      Choose([] { return Dialog()->Open1; });
      TypeFileName(SampleFile("sample_quadrants.jpg"));
      Check([] { EXPECT_NE(dynamic_cast<TJPEGImage*>(Shown()), nullptr); });
    } else {
      Choose([] { return Dialog()->Clear1; });
    }
    PressCancel();
    EXPECT_EQ(Open(Photo(), FSource), mrCancel);
    // The field is checked before posting and the table after it, so a change left waiting in the
    // edited record would show up too.
    EXPECT_EQ(Photo()->AsString(), data);
    FTable->Post();
    EXPECT_EQ(StoredHex("Photo"), Hex(data));
    Application->ResetForTests();
  }
}

TEST_F(ViewerWriteBackTest, WithoutADataSourceOkSaysSoAndTheDialogStaysOpen) {
  MakeAlbum(FileText(SampleFile("sample_8.bmp")));
  // The record is already being edited, so the missing data source alone is what stops OK.
  FTable->Edit();
  bool stillOpen = false;
  PressOk();
  AnswerMessage();
  Check([&] { stillOpen = Dialog() && Dialog()->Visible() && Dialog()->ModalResult() == mrNone; });
  PressCancel();
  EXPECT_EQ(Open(Photo(), nullptr), mrCancel);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], "Datasource Not Assigned.");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Photo()->AsString(), FileText(SampleFile("sample_8.bmp")));
}

// Open... and Save... ----------------------------------------------------------------------------

class ViewerFilesTest : public ViewerTest {};

TEST_F(ViewerFilesTest, OpenChoosesThePictureKindByTheExtension) {
  // The same JPEG data under three names: only the extension decides how it is read.
  const String jpeg = FileText(SampleFile("sample_quadrants.jpg"));
  struct OpenCase {
    const char* name;
    const char* graphicClass;
    const char* message;  // empty when it loads
  };
  // The upper case in "photo.JPEG" shows that case does not matter. The last two names fail for
  // different reasons: .bmp is a known kind whose reader rejects the data, while .txt has no
  // reader at all.
  const OpenCase cases[] = {
      {"photo.jpg", "TJPEGImage", ""},
      {"photo.JPEG", "TJPEGImage", ""},
      {"photo.bmp", "TBitmap", "Bitmap image is not valid: it does not start with a bitmap file header."},
      {"photo.txt", "TBitmap", "Unknown picture file extension (.txt)."},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    FMessages.clear();
    const String path = FFiles.File(c.name);
    {
      TMemoryStream out(std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
      out.SaveToFile(path);
    }
    MakeAlbum(FileText(SampleFile("sample_8.bmp")));
    String shownClass;
    Integer width = 0;
    Choose([] { return Dialog()->Open1; });
    TypeFileName(path);
    // The answer is queued only when a message is expected, because the step fails if no message
    // box is open.
    if (*c.message) AnswerMessage();
    Check([&] {
      shownClass = Shown()->ClassName();
      width = Shown()->Width();
    });
    PressCancel();
    EXPECT_EQ(Open(Photo(), FSource), mrCancel);
    EXPECT_EQ(shownClass, c.graphicClass);
    if (*c.message) {
      ASSERT_EQ(FMessages.size(), 1u);
      EXPECT_EQ(FMessages[0], c.message);
      // The samples differ in width, so 6 means the bitmap from the field is still shown and 32
      // means the JPEG was loaded.
      EXPECT_EQ(width, 6) << "the previous picture remains";
    } else {
      EXPECT_TRUE(FMessages.empty());
      EXPECT_EQ(width, 32);
    }
    Application->ResetForTests();
  }
}

TEST_F(ViewerFilesTest, ACancelledOpenKeepsThePicture) {
  MakeAlbum(FileText(SampleFile("sample_8.bmp")));
  Integer width = 0;
  Choose([] { return Dialog()->Open1; });
  Step([] { hl::KeyStroke(VK_ESCAPE); });
  Check([&] { width = Shown()->Width(); });
  PressCancel();
  Open(Photo(), FSource);
  EXPECT_EQ(width, 6);
}

TEST_F(ViewerFilesTest, SaveWritesThePictureInItsOwnFormatWhateverTheName) {
  struct SaveCase {
    const char* sample;
    const char* typed;
    const char* written;
  };
  // A name typed without an extension gets the dialog's default one, so "x" becomes "x.BMP"; a
  // name that has one is kept. The content follows the picture, so "palette.jpg" holds bitmap
  // data.
  const SaveCase cases[] = {
      {"sample_quadrants.jpg", "x", "x.BMP"},  // a JPEG under the default bitmap extension
      {"sample_quadrants.jpg", "copy.jpg", "copy.jpg"},
      {"sample_8.bmp", "palette.jpg", "palette.jpg"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const String data = FileText(SampleFile(c.sample));
    MakeAlbum(data);
    Choose([] { return Dialog()->Save1; });
    TypeFileName(FFiles.File(c.typed));
    AnswerMessage();  // the file does not exist yet: create it
    PressCancel();
    Open(Photo(), FSource);
    const String written = FileText(FFiles.File(c.written));
    if (String(c.sample).ends_with(".jpg")) {
      EXPECT_EQ(written, data) << "the JPEG data as it was loaded";
    } else {
      std::unique_ptr<TBitmap> bitmap = BitmapOf(written);
      EXPECT_EQ(bitmap->PixelFormat(), pf8bit);
      EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), static_cast<COLORREF>(clRed));
    }
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_NE(FMessages[0].find("create"), String::npos) << FMessages[0];
    // Messages collect over the whole test, so they are dropped here for the next round to find
    // exactly one again.
    FMessages.clear();
    Application->ResetForTests();
  }
}

TEST_F(ViewerFilesTest, SavingAnEmptyPictureCreatesNoFile) {
  MakeAlbum(FileText(SampleFile("sample_8.bmp")));
  Choose([] { return Dialog()->Clear1; });
  Choose([] { return Dialog()->Save1; });
  TypeFileName(FFiles.File("nothing.bmp"));
  // The prompt to create the file is accepted, so it is the empty picture, not a refused prompt,
  // that keeps the file from being made.
  AnswerMessage();
  PressCancel();
  Open(Photo(), FSource);
  EXPECT_FALSE(FileExists(FFiles.File("nothing.bmp")));
}

TEST_F(ViewerFilesTest, AFileThatCannotBeWrittenIsReportedAndTheDialogGoesOn) {
  MakeAlbum(FileText(SampleFile("sample_8.bmp")));
  // A name longer than any file system takes: the system refuses to create it, even for root.
  const String path = FFiles.File(String(300, 'x') + ".BMP");
  bool stillOpen = false;
  Choose([] { return Dialog()->Save1; });
  TypeFileName(path);
  AnswerMessage();  // create it?
  AnswerMessage();  // the error
  Check([&] { stillOpen = Dialog()->ModalResult() == mrNone && Shown() && !Shown()->Empty(); });
  PressCancel();
  Open(Photo(), FSource);
  ASSERT_EQ(FMessages.size(), 2u);
  // The first message is the prompt to create the file and the second is the error.
  EXPECT_EQ(FMessages[1], "Cannot create file " + path + ".");
  EXPECT_TRUE(stillOpen);
}

// A kind of picture the field cannot store, loaded as a program would register an icon format.
class TTestIcon : public TGraphic {
 public:
  String ClassName() const override { return "TTestIcon"; }
  // The data is never decoded: any content at all counts as a 16 by 16 picture, and none as size
  // 0.
  Integer Width() const override { return FData.empty() ? 0 : 16; }
  Integer Height() const override { return Width(); }
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  void Draw(TCanvas*, const TRect&) override {}
  void LoadFromStream(TStream* stream) override { FData = stream->ReadAll(); }
  void SaveToStream(TStream* stream) override { stream->WriteBuffer(FData.data(), static_cast<Int64>(FData.size())); }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TTestIcon>(); }
  // Another icon's bytes are copied, so the two share no data. Any other source is left to the
  // base class.
  void Assign(TPersistent* Source) override {
    if (auto* icon = dynamic_cast<TTestIcon*>(Source)) FData = icon->FData;
    else TGraphic::Assign(Source);
  }

 private:
  std::vector<uint8_t> FData;
};

TEST_F(ViewerWriteBackTest, OkRefusesAPictureOfAnotherKindAndStaysOpen) {
  // Registering the extension lets Open... load the file, so the refusal must come from OK and not
  // from an unknown extension.
  TPicture::RegisterFileFormat("vtico", "Test icons", [] { return std::make_unique<TTestIcon>(); });
  const String path = FFiles.File("sign.vtico");
  {
    // Three arbitrary bytes are enough, because the test icon accepts any data.
    TMemoryStream icon(std::vector<uint8_t>{1, 2, 3});
    icon.SaveToFile(path);
  }
  const String data = FileText(SampleFile("sample_8.bmp"));
  MakeAlbum(data);
  FTable->Edit();
  bool stillOpen = false;
  Choose([] { return Dialog()->Open1; });
  TypeFileName(path);
  PressOk();
  AnswerMessage();
  // The refused icon stays in the dialog, so the user can load another picture or cancel; the
  // field still holds the original bitmap.
  Check([&] { stillOpen = Dialog()->ModalResult() == mrNone && dynamic_cast<TTestIcon*>(Shown()); });
  PressCancel();
  EXPECT_EQ(Open(Photo(), FSource), mrCancel);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], "A TTestIcon picture cannot be stored in the field: load a bitmap or a JPEG image.");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Photo()->AsString(), data);
}
