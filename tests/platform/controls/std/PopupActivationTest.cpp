/*
 * Uses a drop-down list, a popup menu and a hint window over one shown dialog, presses on each
 * with mouse input, and checks that the dialog stays the active window with the focus in its combo
 * box. The fixture counts the dialog's activations and deactivations from before its first
 * showing. Each test opens one popup, presses inside it, pumps the messages, and then compares
 * those counts with one and zero.
 */
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A dialog with a drop-down list, a popup menu and a hint: using them leaves the dialog active,
// so its OnActivate runs once per showing. Where a real desktop's window manager gives the focus
// to the window the user presses on, the tests do the same before pressing.
class PopupActivationTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FForm->SetBorderStyle(bsDialog);
    FCombo = Make<TComboBox>(10, 10, 150, 21);
    FCombo->SetStyle(csDropDownList);
    for (const char* s : {"Bitmap files (*.BMP)", "Jpeg files (*.JPG)", "All files (*.*)"}) FCombo->Items()->Add(s);
    FCombo->SetItemIndex(0);
    FMenu = new TPopupMenu(FForm);
    for (const char* caption : {"Auto &Size", "&Print Grid"}) {
      auto* item = new TMenuItem(FForm);
      item->SetCaption(caption);
      // The item pointer is captured by value, because the loop variable is gone by the time a
      // click runs the handler.
      item->OnClick = [this, item](TObject*) { FChosen = item->Caption(); };
      FMenu->Items()->Add(item);
    }
    // Both handlers are set before Show, so the showing itself is the one activation counted; the
    // ASSERT at the end of SetUp fixes that baseline.
    FForm->OnActivate = [this](TObject*) { ++FActivations; };
    FForm->OnDeactivate = [this](TObject*) { ++FDeactivations; };
    Show();
    FCombo->SetFocus();
    Pump();
    ASSERT_EQ(FActivations, 1);
  }
  void ExpectTheDialogStillActive() {
    EXPECT_EQ(GetActiveWindow(), FForm->Handle());
    EXPECT_TRUE(FForm->Active());
    EXPECT_EQ(FActivations, 1) << "OnActivate runs once per showing";
    EXPECT_EQ(FDeactivations, 0);
    EXPECT_TRUE(FCombo->Focused());
  }
  static void PressOn(TWinControl* popup, int x, int y) {
    hl::FocusNativeWindow(popup->Handle());
    // The point is given in the popup's own client coordinates and turned into screen coordinates
    // for the click.
    const TPoint p = popup->ClientToScreen(Point(x, y));
    ClickScreen(p);
  }
  TComboBox* FCombo = nullptr;
  TPopupMenu* FMenu = nullptr;
  String FChosen;
  int FActivations = 0;
  int FDeactivations = 0;
};

TEST_F(PopupActivationTest, PickingFromTheDropDownList) {
  ClickAt(FCombo, 140, 10);
  ASSERT_TRUE(FCombo->DroppedDown());
  // Two whole rows are skipped and two pixels added, which lands in the third row, index 2. With
  // rows 16 high, y would be 34, inside 32 to 47.
  PressOn(FCombo->ListWindow(), 20, FCombo->ItemHeight() * 2 + 2);
  Pump();
  EXPECT_FALSE(FCombo->DroppedDown());
  EXPECT_EQ(FCombo->ItemIndex(), 2);
  ExpectTheDialogStillActive();
}

TEST_F(PopupActivationTest, ChoosingFromThePopupMenu) {
  // The step is queued before Popup so that the press comes while the menu is up. The window and
  // the entry's rectangle are looked up when the step runs, not when it is queued.
  Application->QueueTestStep([this] {
    TMenuWindow* window = FMenu->Window();
    const TRect r = window->EntryRect(1);
    PressOn(window, r.left + 20, r.top + r.Height() / 2);
  });
  FMenu->Popup(300, 200);
  Pump();
  EXPECT_EQ(FChosen, "&Print Grid");
  ExpectTheDialogStillActive();
}

TEST_F(PopupActivationTest, PressingOnAHint) {
  std::unique_ptr<THintWindow> hint(Application->CreateHintWindow(nullptr));
  hint->ActivateHint(Rect(300, 200, 400, 220), "A cell text");
  PressOn(hint.get(), 5, 5);
  Pump();
  ExpectTheDialogStillActive();
  // Taking the hint's window away must not move the activation either, so the same check runs
  // again afterwards.
  hint->ReleaseHandle();
  Pump();
  ExpectTheDialogStillActive();
}
