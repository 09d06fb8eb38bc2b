/*
 * Answers message dialogs, message boxes and file dialogs from inside their own modal loops.
 * MessageDlg, ShowMessage, MessageBox and Execute return only once the dialog has closed, so a
 * test first queues steps with QueueTestStep and then makes the call; the steps run in the order
 * queued while the dialog is up, copy what they see into locals and send keys or clicks.
 * Assertions on the result come after the call. The last step queued for a call has to close the
 * dialog, or the call would not return.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>

#include "platform/controls/Dialogs.h"
#include "StdTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace stdtest;
namespace fs = std::filesystem;

// The message dialog shown by a modal loop; null when none is up.
static TMessageDialog* ShownMessageDialog() { return dynamic_cast<TMessageDialog*>(Screen->ActiveForm()); }

class MessageDlgTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FKeepPicture = false;
    Show();
  }
};

TEST_F(MessageDlgTest, EnterPressesTheDefaultAndEscTheCancelButton) {
  String text;
  std::vector<String> captions;
  Application->QueueTestStep([&] {
    TMessageDialog* dialog = ShownMessageDialog();
    ASSERT_NE(dialog, nullptr);
    text = dialog->Message();
    for (TButton* b : dialog->Buttons()) captions.push_back(b->Caption());
    Pump();
    hl::SaveWindowPng(dialog->Handle(), OutputPath("std_message_confirmation.png"));
    hl::KeyStroke(VK_RETURN);
  });
  EXPECT_EQ(MessageDlg("Replace the file?", mtConfirmation, mbYesNoCancel, 0), mrYes);
  EXPECT_EQ(text, "Replace the file?");
  EXPECT_EQ(captions, (std::vector<String>{"&Yes", "&No", "Cancel"}));

  Application->QueueTestStep([] { hl::KeyStroke(VK_ESCAPE); });
  EXPECT_EQ(MessageDlg("Replace the file?", mtConfirmation, mbYesNoCancel, 0), mrCancel);
  // Yes and No only: Esc falls back to No here, while the message box further down ignores Esc for
  // the same pair.
  Application->QueueTestStep([] { hl::KeyStroke(VK_ESCAPE); });
  EXPECT_EQ(MessageDlg("Replace?", mtWarning, TMsgDlgButtons{mbYes, mbNo}, 0), mrNo) << "without Cancel, No";
  Application->QueueTestStep([] { hl::TypeText("n"); });
  EXPECT_EQ(MessageDlg("Replace?", mtWarning, TMsgDlgButtons{mbYes, mbNo}, 0), mrNo) << "the accelerator letter";
}

TEST_F(MessageDlgTest, ClickingAButtonAnswersAndTheIconMatchesTheKind) {
  uint32_t iconPixel = 0;
  Application->QueueTestStep([&] {
    TMessageDialog* dialog = ShownMessageDialog();
    Pump();
    const TRect icon = dialog->IconRect();
    iconPixel = hl::ClientPixel(dialog->Handle(), icon.left + 6, icon.top + icon.Height() / 2);
    hl::SaveWindowPng(dialog->Handle(), OutputPath("std_message_error.png"));
    TButton* ok = dialog->FindButton(mbOK);
    const TPoint p = ok->ClientToScreen(Point(10, 10));
    ClickScreen(p);
  });
  EXPECT_EQ(MessageDlg("Cannot create file /x/y.Dat", mtError, mbOKCancel, 0), mrOk);
  EXPECT_EQ(iconPixel, Rgb(clRed));
}

TEST_F(MessageDlgTest, ShowMessageShowsTheTextWithOneButton) {
  String text;
  size_t buttons = 0;
  Application->QueueTestStep([&] {
    TMessageDialog* dialog = ShownMessageDialog();
    text = dialog->Message();
    buttons = dialog->Buttons().size();
    Pump();
    hl::SaveWindowPng(dialog->Handle(), OutputPath("std_message_show.png"));
    hl::KeyStroke(VK_RETURN);
  });
  ShowMessage("Exported To File: /tmp/DataExport.Dat");
  EXPECT_EQ(text, "Exported To File: /tmp/DataExport.Dat");
  EXPECT_EQ(buttons, 1u);
}

// The application's message box ------------------------------------------------------------------

static TMessageForm* ShownMessageBox() { return dynamic_cast<TMessageForm*>(Screen->ActiveForm()); }

// Takes its SetUp from MessageDlgTest, but Application->MessageBox shows a TMessageForm, found by
// the lookup above, and answers with ID codes such as IDYES instead of mr values.
class MessageBoxTest : public MessageDlgTest {
 protected:
  // Pixels on the line where a focused button draws its dotted focus rectangle.
  static int FocusLinePixels(TButton* button) {
    int marked = 0;
    // Stops 6 pixels short of both sides to leave out the button's edges. A dotted line colours
    // only part of the row, so callers ask for more than 10 marks when focused and exactly 0 when
    // not.
    for (int x = 6; x < button->Width() - 6; ++x)
      if (hl::ClientPixel(button->Handle(), x, 4) != Rgb(clBtnFace)) ++marked;
    return marked;
  }
  // Whether the button carries the dark outline of the button Enter presses.
  static bool Outlined(TButton* button) { return hl::ClientPixel(button->Handle(), 0, 0) == Rgb(cl3DDkShadow); }
};

TEST_F(MessageBoxTest, KeysMoveTheFocusAndPressButtonsAsOnThePlatform) {
  // One box per case: flags choose the buttons, keys runs inside the box's modal loop, and result
  // is the code MessageBox must return.
  struct Case {
    const char* name;
    UINT flags;
    std::function<void()> keys;
    int result;
  };
  const auto stroke = [](BYTE vk, std::initializer_list<BYTE> mods = {}) { hl::KeyStroke(vk, mods); };
  // The focus starts on the first button. In ArrowsThenSpace it goes Yes, No, Cancel and back to
  // No, which Space presses; Shift+Tab from Yes wraps to Cancel. LetterY moves the focus to No
  // first, so that only the letter can explain the answer Yes. After Esc in a Yes/No box a letter
  // has to follow, because Esc alone leaves the box open.
  const Case cases[] = {
      {"EnterTakesTheFirst", MB_YESNO, [&] { stroke(VK_RETURN); }, IDYES},
      {"TabThenEnter", MB_YESNO, [&] { stroke(VK_TAB); stroke(VK_RETURN); }, IDNO},
      {"RightArrowThenEnter", MB_YESNO, [&] { stroke(VK_RIGHT); stroke(VK_RETURN); }, IDNO},
      {"ArrowsThenSpace", MB_YESNOCANCEL, [&] { stroke(VK_RIGHT); stroke(VK_RIGHT); stroke(VK_LEFT); stroke(VK_SPACE); }, IDNO},
      {"ShiftTabWrapsToTheLast", MB_YESNOCANCEL, [&] { stroke(VK_TAB, {VK_SHIFT}); stroke(VK_RETURN); }, IDCANCEL},
      {"LetterN", MB_YESNO, [] { hl::TypeText("n"); }, IDNO},
      {"LetterY", MB_YESNOCANCEL, [&] { stroke(VK_TAB); hl::TypeText("y"); }, IDYES},
      {"LetterI", MB_ABORTRETRYIGNORE, [] { hl::TypeText("i"); }, IDIGNORE},
      {"EscWithoutCancelDoesNothing", MB_YESNO, [&] { stroke(VK_ESCAPE); hl::TypeText("n"); }, IDNO},
      {"EscPressesCancel", MB_OKCANCEL, [&] { stroke(VK_ESCAPE); }, IDCANCEL},
      {"EscPressesALoneOk", MB_OK, [&] { stroke(VK_ESCAPE); }, IDOK},
      {"RetryComesFirst", MB_RETRYCANCEL, [&] { stroke(VK_RETURN); }, IDRETRY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The step may hold c by reference because it runs inside the MessageBox call of the same
    // round.
    Application->QueueTestStep([&] {
      ASSERT_NE(ShownMessageBox(), nullptr);
      c.keys();
    });
    EXPECT_EQ(Application->MessageBox("Save the changes?", "Confirm", c.flags), c.result);
  }
}

TEST_F(MessageBoxTest, TheFocusedButtonShowsItsMarksAndTheIconMatchesTheFlags) {
  // Index 0 is the Yes button, index 1 No. The first set is taken as the box opens, the second
  // after Tab, and the two must be mirror images.
  std::vector<std::pair<bool, int>> firstMarks, secondMarks;  // outline, focus line pixels
  Application->QueueTestStep([&] {
    TMessageForm* box = ShownMessageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Buttons().size(), 2u);
    TButton* yes = box->Buttons()[0];
    TButton* no = box->Buttons()[1];
    Pump();
    firstMarks = {{Outlined(yes), FocusLinePixels(yes)}, {Outlined(no), FocusLinePixels(no)}};
    hl::SaveWindowPng(box->Handle(), OutputPath("std_message_box_first.png"));
    Key(VK_TAB);
    secondMarks = {{Outlined(yes), FocusLinePixels(yes)}, {Outlined(no), FocusLinePixels(no)}};
    hl::SaveWindowPng(box->Handle(), OutputPath("std_message_box_tabbed.png"));
    Key(VK_RETURN);
  });
  EXPECT_EQ(Application->MessageBox("Delete the record?", "Confirm", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(firstMarks.size(), 2u);
  EXPECT_TRUE(firstMarks[0].first);
  EXPECT_GT(firstMarks[0].second, 10);
  EXPECT_FALSE(firstMarks[1].first);
  EXPECT_EQ(firstMarks[1].second, 0);
  ASSERT_EQ(secondMarks.size(), 2u);
  EXPECT_FALSE(secondMarks[0].first) << "the focus took the default mark along";
  EXPECT_EQ(secondMarks[0].second, 0);
  EXPECT_TRUE(secondMarks[1].first);
  EXPECT_GT(secondMarks[1].second, 10);

  struct IconCase {
    UINT flags;
    TColor color;  // of the icon's face, or clNone for no icon
  };
  // Flags of 0 ask for a box without an icon; then IconRect has no width, no pixel is sampled and
  // only hasIcon is compared.
  for (const IconCase& c : {IconCase{MB_ICONSTOP, clRed}, IconCase{MB_ICONQUESTION, clBlue},
                            IconCase{MB_ICONINFORMATION, clBlue}, IconCase{MB_ICONWARNING, clYellow},
                            IconCase{0, clNone}}) {
    SCOPED_TRACE(c.flags);
    uint32_t pixel = 0;
    bool hasIcon = false;
    Application->QueueTestStep([&] {
      TMessageForm* box = ShownMessageBox();
      ASSERT_NE(box, nullptr);
      Pump();
      const TRect icon = box->IconRect();
      hasIcon = icon.Width() > 0;
      // Low and right of the middle: inside the circle or the triangle, clear of the glyph.
      if (hasIcon) pixel = hl::ClientPixel(box->Handle(), icon.left + icon.Width() / 2 + 8, icon.bottom - 5);
      hl::KeyStroke(VK_RETURN);
    });
    Application->MessageBox("Text", "Caption", MB_OK | c.flags);
    EXPECT_EQ(hasIcon, c.color != clNone);
    if (c.color != clNone) EXPECT_EQ(pixel, Rgb(c.color));
  }
}

// A folder of files for the file dialogs.
class FileDialogTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FKeepPicture = false;
    // Creates the parent folder too if it does not exist yet, so the files below have a place to
    // go.
    fs::create_directories(FFolder / "sub");
    for (const char* name : {"a.bmp", "B.BMP", "photo.jpg", "notes.txt"}) std::ofstream(FFolder / name) << "x";
    Show();
  }
  static std::vector<String> ListedItems(TFileDialogForm* form) {
    std::vector<String> items;
    for (Integer i = 0; i < form->FileList->Items()->Count(); ++i) items.push_back(form->FileList->Items()->Strings(i));
    return items;
  }
  // Has to stay declared above FFolder: members are initialised in declaration order, and FFolder
  // reads the path from here.
  vtest::TempFolder FTemp{"velmora-std"};
  fs::path FFolder = FTemp.Path();
};

TEST_F(FileDialogTest, OpenListsFoldersAndMatchingFilesAndReturnsTheChosenOne) {
  TOpenDialog dialog(FForm);
  dialog.SetTitle("Load Bitmap File");
  dialog.SetDefaultExt("BMP");
  dialog.SetFilter("Bitmap files (*.BMP)|*.BMP|All files (*.*)|*.*");
  dialog.SetInitialDir(FFolder.string());
  dialog.SetOptions(TOpenOptions{ofHideReadOnly, ofShowHelp, ofPathMustExist, ofFileMustExist});
  std::vector<String> listed, all;
  String caption;
  Application->QueueTestStep([&] {
    TFileDialogForm* form = dialog.Form();
    caption = form->Caption();
    listed = ListedItems(form);
    Pump();
    hl::SaveWindowPng(form->Handle(), OutputPath("std_file_dialog.png"));
    // Setting the index from code is followed by a call to OnChange by hand, as a user's choice
    // would cause, so that the list is filled again.
    form->FilterCombo->SetItemIndex(1);
    form->FilterCombo->OnChange(form->FilterCombo);
    all = ListedItems(form);
    // Click the second bitmap, then OK.
    form->FilterCombo->SetItemIndex(0);
    form->FilterCombo->OnChange(form->FilterCombo);
    // Counted from 0 in the BMP list: [..], [sub], B.BMP, a.bmp, so item 3 is a.bmp. Its name is
    // checked in a step of its own, once the click has been handled.
    const TRect item = form->FileList->ItemRect(3);
    const TPoint p = form->FileList->ClientToScreen(Point(item.left + 5, item.top + 3));
    ClickScreen(p);
  });
  Application->QueueTestStep([&] {
    EXPECT_EQ(dialog.Form()->FileNameEdit->Text(), "a.bmp");
    hl::KeyStroke(VK_RETURN);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(caption, "Load Bitmap File");
  // Folders come first in brackets, then files with upper case before lower, so B.BMP precedes
  // a.bmp. The filter *.BMP ignores case.
  EXPECT_EQ(listed, (std::vector<String>{"[..]", "[sub]", "B.BMP", "a.bmp"}));
  EXPECT_EQ(all, (std::vector<String>{"[..]", "[sub]", "B.BMP", "a.bmp", "notes.txt", "photo.jpg"}));
  EXPECT_EQ(dialog.FileName(), (FFolder / "a.bmp").string());
  // Counts from 1, so the combo box's item 0 is filter 1.
  EXPECT_EQ(dialog.FilterIndex(), 1);
}

TEST_F(FileDialogTest, MissingFileIsReportedAndTheDialogStaysOpen) {
  TOpenDialog dialog(FForm);
  dialog.SetInitialDir(FFolder.string());
  dialog.SetOptions(TOpenOptions{ofPathMustExist, ofFileMustExist});
  String warning;
  // Three steps for two dialogs: the name with \r as Enter, Enter to dismiss the warning, then Esc
  // to leave the file dialog, which is still open and returns false.
  Application->QueueTestStep([&] { hl::TypeText("missing.bmp\r"); });
  Application->QueueTestStep([&] {
    // Without a warning the text stays empty, so the check at the end fails instead of a null
    // pointer being used.
    warning = ShownMessageDialog() ? ShownMessageDialog()->Message() : String();
    hl::KeyStroke(VK_RETURN);
  });
  Application->QueueTestStep([&] { hl::KeyStroke(VK_ESCAPE); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_NE(warning.find("File not found"), String::npos) << warning;
}

TEST_F(FileDialogTest, SaveAppendsTheDefaultExtensionAndAsksBeforeReplacing) {
  TSaveDialog dialog(FForm);
  dialog.SetDefaultExt("BMP");
  dialog.SetFilter("Bitmap files (*.BMP)|*.BMP|Jpeg files (*.JPG)|*.JPG|All files (*.*)|*.*");
  dialog.SetInitialDir(FFolder.string());
  dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofCreatePrompt});
  String question;
  Application->QueueTestStep([&] { hl::TypeText("picture\r"); });
  Application->QueueTestStep([&] {
    question = ShownMessageDialog()->Message();
    hl::KeyStroke(VK_RETURN);  // Yes, create it
  });
  ASSERT_TRUE(dialog.Execute());
  // The extension is added as written in SetDefaultExt, in upper case.
  EXPECT_EQ(dialog.FileName(), (FFolder / "picture.BMP").string());
  EXPECT_NE(question.find("does not exist"), String::npos);

  int prompts = 0;
  // The second run reuses the dialog with an existing file already filled in, so Enter alone
  // brings up the replace question.
  dialog.SetFileName((FFolder / "a.bmp").string());
  Application->QueueTestStep([&] { hl::KeyStroke(VK_RETURN); });
  Application->QueueTestStep([&] {
    ++prompts;
    question = ShownMessageDialog()->Message();
    hl::KeyStroke(VK_ESCAPE);  // No: back to the dialog
  });
  Application->QueueTestStep([&] { hl::KeyStroke(VK_ESCAPE); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(prompts, 1);
  EXPECT_NE(question.find("already exists"), String::npos);
}

TEST_F(FileDialogTest, AMissingFolderShowsTheErrorAndStaysUsable) {
  TOpenDialog dialog(FForm);
  // Two levels are missing, so the first .. lands in gone, which does not exist either, and only
  // the second reaches FFolder. Each Enter gets its own step so that it has been handled before
  // the next name is set.
  dialog.SetInitialDir((FFolder / "gone" / "deeper").string());
  String error;
  Application->QueueTestStep([&] {
    error = dialog.Form()->FolderError();
    EXPECT_EQ(dialog.Form()->ErrorLabel->Caption(), error);
    // Up twice reaches the folder that exists.
    dialog.Form()->FileNameEdit->SetText("..");
    hl::KeyStroke(VK_RETURN);
  });
  Application->QueueTestStep([&] {
    dialog.Form()->FileNameEdit->SetText("..");
    hl::KeyStroke(VK_RETURN);
  });
  Application->QueueTestStep([&] {
    EXPECT_EQ(dialog.Form()->Folder(), FFolder.string());
    EXPECT_TRUE(dialog.Form()->FolderError().empty());
    hl::TypeText("notes.txt\r");
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_NE(error.find("Cannot open the folder"), String::npos) << error;
  EXPECT_EQ(dialog.FileName(), (FFolder / "notes.txt").string());
}
