#include <filesystem>
#include <fstream>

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
    keepPicture_ = false;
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

// A folder of files for the file dialogs.
class FileDialogTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    keepPicture_ = false;
    fs::create_directories(folder_ / "sub");
    for (const char* name : {"a.bmp", "B.BMP", "photo.jpg", "notes.txt"}) std::ofstream(folder_ / name) << "x";
    Show();
  }
  static std::vector<String> ListedItems(TFileDialogForm* form) {
    std::vector<String> items;
    for (Integer i = 0; i < form->FileList->Items()->Count(); ++i) items.push_back(form->FileList->Items()->Strings(i));
    return items;
  }
  vtest::TempFolder temp_{"velmora-std"};
  fs::path folder_ = temp_.Path();
};

TEST_F(FileDialogTest, OpenListsFoldersAndMatchingFilesAndReturnsTheChosenOne) {
  TOpenDialog dialog(form_);
  dialog.SetTitle("Load Bitmap File");
  dialog.SetDefaultExt("BMP");
  dialog.SetFilter("Bitmap files (*.BMP)|*.BMP|All files (*.*)|*.*");
  dialog.SetInitialDir(folder_.string());
  dialog.SetOptions(TOpenOptions{ofHideReadOnly, ofShowHelp, ofPathMustExist, ofFileMustExist});
  std::vector<String> listed, all;
  String caption;
  Application->QueueTestStep([&] {
    TFileDialogForm* form = dialog.Form();
    caption = form->Caption();
    listed = ListedItems(form);
    Pump();
    hl::SaveWindowPng(form->Handle(), OutputPath("std_file_dialog.png"));
    form->FilterCombo->SetItemIndex(1);
    form->FilterCombo->OnChange(form->FilterCombo);
    all = ListedItems(form);
    // Click the second bitmap, then OK.
    form->FilterCombo->SetItemIndex(0);
    form->FilterCombo->OnChange(form->FilterCombo);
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
  EXPECT_EQ(listed, (std::vector<String>{"[..]", "[sub]", "B.BMP", "a.bmp"}));
  EXPECT_EQ(all, (std::vector<String>{"[..]", "[sub]", "B.BMP", "a.bmp", "notes.txt", "photo.jpg"}));
  EXPECT_EQ(dialog.FileName(), (folder_ / "a.bmp").string());
  EXPECT_EQ(dialog.FilterIndex(), 1);
}

TEST_F(FileDialogTest, MissingFileIsReportedAndTheDialogStaysOpen) {
  TOpenDialog dialog(form_);
  dialog.SetInitialDir(folder_.string());
  dialog.SetOptions(TOpenOptions{ofPathMustExist, ofFileMustExist});
  String warning;
  Application->QueueTestStep([&] { hl::TypeText("missing.bmp\r"); });
  Application->QueueTestStep([&] {
    warning = ShownMessageDialog() ? ShownMessageDialog()->Message() : String();
    hl::KeyStroke(VK_RETURN);
  });
  Application->QueueTestStep([&] { hl::KeyStroke(VK_ESCAPE); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_NE(warning.find("File not found"), String::npos) << warning;
}

TEST_F(FileDialogTest, SaveAppendsTheDefaultExtensionAndAsksBeforeReplacing) {
  TSaveDialog dialog(form_);
  dialog.SetDefaultExt("BMP");
  dialog.SetFilter("Bitmap files (*.BMP)|*.BMP|Jpeg files (*.JPG)|*.JPG|All files (*.*)|*.*");
  dialog.SetInitialDir(folder_.string());
  dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofCreatePrompt});
  String question;
  Application->QueueTestStep([&] { hl::TypeText("picture\r"); });
  Application->QueueTestStep([&] {
    question = ShownMessageDialog()->Message();
    hl::KeyStroke(VK_RETURN);  // Yes, create it
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (folder_ / "picture.BMP").string());
  EXPECT_NE(question.find("does not exist"), String::npos);

  int prompts = 0;
  dialog.SetFileName((folder_ / "a.bmp").string());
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
  TOpenDialog dialog(form_);
  dialog.SetInitialDir((folder_ / "gone" / "deeper").string());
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
    EXPECT_EQ(dialog.Form()->Folder(), folder_.string());
    EXPECT_TRUE(dialog.Form()->FolderError().empty());
    hl::TypeText("notes.txt\r");
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_NE(error.find("Cannot open the folder"), String::npos) << error;
  EXPECT_EQ(dialog.FileName(), (folder_ / "notes.txt").string());
}
