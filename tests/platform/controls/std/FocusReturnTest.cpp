/*
 * Checks that typing lands in an edit again after another window has covered its form and closed.
 * One test body runs for each entry of a table: the entry's function opens and closes its window,
 * then the test looks at the active window, the focus and the typed text.
 */
#include <functional>
#include <memory>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A form with the focus in an edit, and a window that opens over it and closes again.
struct ClosingWindow {
  const char* name;
  std::function<void(TForm*)> openAndClose;
};

class FocusReturnTest : public StdControlsTest, public ::testing::WithParamInterface<ClosingWindow> {};

TEST_P(FocusReturnTest, TypingReachesTheEditAfterTheWindowCloses) {
  auto* edit = Make<TEdit>(10, 10, 150, 21);
  Make<TButton>(10, 50, 80, 25);
  Show();
  edit->SetFocus();
  Pump();
  GetParam().openAndClose(FForm);
  Pump();
  EXPECT_EQ(GetActiveWindow(), FForm->Handle());
  EXPECT_EQ(GetFocus(), edit->Handle());
  Type("ok");
  EXPECT_EQ(edit->Text(), "ok");
}

const ClosingWindow kClosingWindows[] = {
    {"MessageBox",
     [](TForm*) {
       // The answer is queued first because MessageDlg does not return until the dialog is
       // answered. Return presses Yes, hence mrYes.
       Application->QueueTestStep([] { hl::KeyStroke(VK_RETURN); });
       EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0), mrYes);
     }},
    {"PopupMenu",
     [](TForm* form) {
       auto* menu = new TPopupMenu(form);
       auto* item = new TMenuItem(form);
       item->SetCaption("&First");
       menu->Items()->Add(item);
       Application->QueueTestStep([] { hl::KeyStroke(VK_ESCAPE); });
       menu->Popup(300, 200);
     }},
    {"Hint",
     [](TForm*) {
       std::unique_ptr<THintWindow> hint(Application->CreateHintWindow(nullptr));
       hint->ActivateHint(Rect(300, 200, 400, 220), "A hint");
       Application->ProcessMessages();
       hint->ReleaseHandle();
     }},
    {"ModelessForm",
     [](TForm*) {
       auto* other = new TForm(Application);
       other->SetBounds(500, 100, 200, 100);
       other->Show();
       Application->ProcessMessages();
       // Proves the other form really became active; otherwise the focus might never have left and
       // the test would show nothing.
       EXPECT_EQ(GetActiveWindow(), other->Handle());
       other->Close();
     }},
};

// The entry's name becomes the last part of the test's name, so entries need distinct names
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Windows, FocusReturnTest, ::testing::ValuesIn(kClosingWindows),
                         [](const auto& info) { return std::string(info.param.name); });
