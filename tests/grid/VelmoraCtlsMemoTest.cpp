// The dialog over a memo field: the text shown, what OK writes and when it refuses.

#include "VelmoraCtlsTestSupport.h"

using namespace viewertest;

// Opens the dialog on the Notes field of a one-record table and checks what it shows, what OK puts
// in the field and when it declines. Each test queues its steps first and then calls Open, which
// runs them inside the dialog and returns the modal result. Values seen in a step are copied to
// locals and compared after Open has returned. Tests that loop make the table again and reset the
// application in each round.
class ViewerMemoTest : public ViewerTest {};

TEST_F(ViewerMemoTest, ShowsTheTextUnderTheCaptionAlone) {
  MakeAlbum("", "first line\nsecond line\r\nthird");
  String caption;
  Integer lines = 0;
  // Each flag starts as the opposite of what is expected, so a step that never ran cannot pass the
  // checks.
  bool memoShown = false, pictureShown = true;
  Check([&] {
    caption = Dialog()->Caption();
    lines = Dialog()->Memo1->Lines()->Count();
    memoShown = Dialog()->Memo1->Visible();
    pictureShown = Dialog()->ScrollBox1->Visible();
  });
  PressCancel();
  EXPECT_EQ(Open(Notes(), FSource), mrCancel);
  EXPECT_EQ(caption, "Field: Notes");
  // A bare LF and a CR LF each count as one line break, so the stored text gives three lines.
  EXPECT_EQ(lines, 3);
  EXPECT_TRUE(memoShown);
  EXPECT_FALSE(pictureShown);
}

TEST_F(ViewerMemoTest, OkWritesCrLfLineBreaksAndLeavesTheRecordUnposted) {
  struct TextCase {
    const char* stored;
    const char* written;
  };
  const TextCase cases[] = {
      {"one\ntwo\nthree", "one\r\ntwo\r\nthree"},
      {"one\r\ntwo", "one\r\ntwo"},
      {"single", "single"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.stored);
    MakeAlbum("", c.stored);
    PressOk();
    EXPECT_EQ(Open(Notes(), FSource), mrYes);
    EXPECT_EQ(FTable->State(), dsEdit) << "put into edit mode and left there";
    // The field already holds the new text while the query still returns the stored one. OK
    // changes the record being edited and leaves posting to the caller.
    EXPECT_EQ(Notes()->AsString(), c.written);
    EXPECT_EQ(Query("SELECT Notes FROM Album"), c.stored) << "nothing posted yet";
    FTable->Post();
    EXPECT_EQ(Query("SELECT Notes FROM Album"), c.written);
    Application->ResetForTests();
  }
}

TEST_F(ViewerMemoTest, TypedTextReachesTheFieldOnOkOnly) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    MakeAlbum("", "old");
    Check([] {
      Dialog()->Memo1->SetFocus();
      // Selecting everything makes the typed text replace "old" instead of being added to it.
      Dialog()->Memo1->SelectAll();
      Type("new text");
    });
    if (ok) PressOk();
    else PressCancel();
    EXPECT_EQ(Open(Notes(), FSource), ok ? mrYes : mrCancel);
    EXPECT_EQ(Notes()->AsString(), ok ? "new text" : "old");
    EXPECT_EQ(FTable->State(), ok ? dsEdit : dsBrowse);
    Application->ResetForTests();
  }
}

TEST_F(ViewerMemoTest, EscTypedIntoTheMemoDoesNotReachTheForm) {
  MakeAlbum("", "text");
  // The start value differs from mrNone, so the last check also proves that the step reading the
  // result was run.
  TModalResult afterEsc = -1;
  Check([] {
    Dialog()->Memo1->SetFocus();
    Key(VK_ESCAPE);
  });
  // Esc left the dialog open, so a later step can still read its result, and Cancel is needed to
  // end the loop.
  Check([&] { afterEsc = Dialog()->ModalResult(); });
  PressCancel();
  Open(Notes(), FSource);
  EXPECT_EQ(afterEsc, mrNone);
}

TEST_F(ViewerMemoTest, WithoutADataSourceOkSaysSoAndWritesNothing) {
  MakeAlbum("", "text");
  bool stillOpen = false;
  // OK without a source shows a message and leaves the modal result at mrNone. The steps therefore
  // go on to answer the message, look at the dialog and close it with Cancel.
  PressOk();
  AnswerMessage();
  Check([&] { stillOpen = Dialog()->ModalResult() == mrNone && Dialog()->Memo1->Visible(); });
  PressCancel();
  EXPECT_EQ(Open(Notes(), nullptr), mrCancel);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], "Datasource Not Assigned.");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(FTable->State(), dsBrowse);
}

TEST_F(ViewerMemoTest, TheOkAcceleratorWorksOutsideTheMemo) {
  MakeAlbum("", "text");
  // Focus goes to the form itself first, so that Alt+O is not typed into the memo.
  Check([] { Dialog()->SetFocus(); });
  Step([] { Key('O', {VK_MENU}); });
  EXPECT_EQ(Open(Notes(), FSource), mrYes);
  EXPECT_EQ(FTable->State(), dsEdit);
}

// Pictures of the dialog for a person to look at.
class ViewerLooksTest : public ViewerTest {};

TEST_F(ViewerLooksTest, WritesPngsOverAMemoAndOverAPicture) {
  MakeAlbum(FileText(SampleFile("sample_quadrants.jpg")),
            "A memo field shown in the viewer.\nIts second line, long enough to wrap at the right edge of the dialog.");
  uint32_t memoBackground = 0, pictureCentre = 0, pictureBackground = 0;
  Check([&] {
    SavePng(Dialog(), "VelmoraCtls_OverMemo.png");
    // Four pixels in from the bottom right corner lies clear of the text, so this reads the memo's
    // background.
    memoBackground = Pixel(Dialog()->Memo1, Dialog()->Memo1->ClientWidth() - 4, Dialog()->Memo1->ClientHeight() - 4);
  });
  PressCancel();
  Open(Notes(), FSource);
  Application->ResetForTests();

  MakeAlbum(FileText(SampleFile("sample_quadrants.jpg")));
  Check([&] {
    SavePng(Dialog(), "VelmoraCtls_OverPicture.png");
    TRect at = Dialog()->DBImage->DestRect();
    pictureCentre = Pixel(Dialog()->ScrollBox1, at.left + 4, at.top + 4);
    pictureBackground = Pixel(Dialog()->ScrollBox1, 2, 2);
  });
  PressCancel();
  Open(Photo(), FSource);
  EXPECT_EQ(memoBackground, Rgb(clWindow));
  EXPECT_EQ(pictureBackground, Rgb(clWindow));
  EXPECT_NE(pictureCentre, Rgb(clWindow)) << "the picture is drawn, centred";
}
