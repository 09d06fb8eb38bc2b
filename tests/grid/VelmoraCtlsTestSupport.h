#pragma once
// Fixtures for the field viewer/editor: a SQLite table whose fields hold real picture files and
// memo texts, the dialog opened on one of its fields as the grid opens it, and the user's moves
// queued as test steps (the popup menu, the file dialogs, the message boxes).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/VelmoraCtls.h"
#include "platform/controls/Clipbrd.h"
#include "platform/data/DBTables.h"
#include "platform/graphics/Jpeg.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GraphicHeader.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDatabase.h"

namespace viewertest {

namespace hl = os::headless;

inline String SampleFile(const String& name) { return String(VELMORA_TEST_DATA) + "/graphics/" + name; }

inline String FileText(const String& path) {
  std::vector<uint8_t> bytes = vtest::FileBytes(path);
  return String(bytes.begin(), bytes.end());
}

using vtest::WithGraphicHeader;

inline String Hex(const String& data) {
  static const char digits[] = "0123456789ABCDEF";
  String hex;
  for (unsigned char c : data) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

inline String FromHex(const String& hex) {
  String data;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) data += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return data;
}

// Bitmap file data read back.
inline std::unique_ptr<TBitmap> BitmapOf(const String& data) {
  TMemoryStream stream(std::vector<uint8_t>(data.begin(), data.end()));
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromStream(&stream);
  return bitmap;
}

class ViewerTest : public vtest::HeadlessFormTest, protected vtest::TestDatabase {
 protected:
  ViewerTest() : TestDatabase("VIEWER_", "album.sqlite") {}

  void SetUp() override {
    HeadlessFormTest::SetUp();
    Clipboard()->Clear();
  }
  void TearDown() override {
    Application->OnException = nullptr;
    HeadlessFormTest::TearDown();
    FOwner.reset();
  }

  // "Album": ID, Photo (picture), Notes (memo), with one record holding `photo` (NULL when
  // `photoIsNull`) and `notes`; opened on that record, with its data source.
  void MakeAlbum(const String& photo, const String& notes = "", bool photoIsNull = false) {
    FOwner = std::make_unique<TComponent>(nullptr);
    Exec("DROP TABLE IF EXISTS Album");
    TTable* table = NewTable(FOwner.get(), "Album");
    table->FieldDefs().Add("ID", ftInteger);
    table->FieldDefs().Add("Photo", ftGraphic);
    table->FieldDefs().Add("Notes", ftMemo);
    table->CreateTable();
    const String photoValue = photoIsNull ? String("NULL") : "X'" + Hex(photo) + "'";
    String notesValue = "'";
    for (char c : notes) notesValue += c == '\'' ? String("''") : String(1, c);
    Exec("INSERT INTO Album VALUES (1, " + photoValue + ", " + notesValue + "')");
    table->Open();
    FTable = table;
    FSource = new TDataSource(FOwner.get());
    FSource->SetDataSet(table);
  }

  TBlobField* Photo() const { return static_cast<TBlobField*>(FTable->FieldByName("Photo")); }
  TBlobField* Notes() const { return static_cast<TBlobField*>(FTable->FieldByName("Notes")); }
  // What the database file holds for the record, as SQLite reads it.
  String StoredHex(const String& column) const { return Query("SELECT hex(" + column + ") FROM Album"); }

  // Opens the dialog as the grid does; the queued steps act in it. The dialog is still there
  // (released, not yet freed) when this returns.
  TModalResult Open(TField* field, TDataSource* source) {
    FResult = ShowVelmoraCtlsForm(field, source);
    return FResult;
  }
  static TVelmoraCtlsForm* Dialog() { return VelmoraCtlsForm; }

  // Steps -------------------------------------------------------------------------------------

  static void Step(std::function<void()> step) { Application->QueueTestStep(std::move(step)); }
  static void PressOk() { Step([] { ClickAt(Dialog()->Okbtn, 10, 10); }); }
  static void PressCancel() { Step([] { ClickAt(Dialog()->Cancelbtn, 10, 10); }); }
  // Right-clicks the picture and chooses `entry` from its popup menu, as a user does.
  static void Choose(std::function<TMenuItem*()> entry) {
    Step([] {
      TImage* image = Dialog()->DBImage;
      ClickScreen(image->ClientToScreen(Point(image->Width() / 2, image->Height() / 2)), hl::mbRightButton);
    });
    Step([entry] {
      TMenuWindow* window = Dialog()->PopupMenu->Window();
      ASSERT_NE(window, nullptr) << "the popup menu is not shown";
      const auto& entries = window->Entries();
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry()) {
          TRect r = window->EntryRect(static_cast<Integer>(i));
          ClickScreen(window->ClientToScreen(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
          return;
        }
      FAIL() << "no such entry in the popup menu";
    });
  }
  // Answers the shown file dialog with a name typed into it.
  static void TypeFileName(const String& name) { Step([name] { hl::TypeText(name + "\r"); }); }
  // Answers a message box with Enter and keeps its text.
  void AnswerMessage() {
    Step([this] {
      auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
      auto* dialog = dynamic_cast<TMessageDialog*>(Screen->ActiveForm());
      ASSERT_TRUE(box || dialog) << "no message box is shown";
      FMessages.push_back(box ? box->Message() : dialog->Message());
      hl::KeyStroke(VK_RETURN);
    });
  }
  // Runs `check` while the dialog is shown and idle.
  static void Check(std::function<void()> check) { Step(std::move(check)); }

  static TGraphic* Shown() { return Dialog()->DBImage->Picture()->Graphic(); }

  std::unique_ptr<TComponent> FOwner;  // the table and its data source, made again per record
  TTable* FTable = nullptr;
  TDataSource* FSource = nullptr;
  TModalResult FResult = mrNone;
  std::vector<String> FMessages;
  vtest::TempFolder FFiles{"velmora-viewer"};
};

}  // namespace viewertest
