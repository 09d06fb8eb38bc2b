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
    form_->SetBorderStyle(bsDialog);
    combo_ = Make<TComboBox>(10, 10, 150, 21);
    combo_->SetStyle(csDropDownList);
    for (const char* s : {"Bitmap files (*.BMP)", "Jpeg files (*.JPG)", "All files (*.*)"}) combo_->Items()->Add(s);
    combo_->SetItemIndex(0);
    menu_ = new TPopupMenu(form_);
    for (const char* caption : {"Auto &Size", "&Print Grid"}) {
      auto* item = new TMenuItem(form_);
      item->SetCaption(caption);
      item->OnClick = [this, item](TObject*) { chosen_ = item->Caption(); };
      menu_->Items()->Add(item);
    }
    form_->OnActivate = [this](TObject*) { ++activations_; };
    form_->OnDeactivate = [this](TObject*) { ++deactivations_; };
    Show();
    combo_->SetFocus();
    Pump();
    ASSERT_EQ(activations_, 1);
  }
  void ExpectTheDialogStillActive() {
    EXPECT_EQ(GetActiveWindow(), form_->Handle());
    EXPECT_TRUE(form_->Active());
    EXPECT_EQ(activations_, 1) << "OnActivate runs once per showing";
    EXPECT_EQ(deactivations_, 0);
    EXPECT_TRUE(combo_->Focused());
  }
  static void PressOn(TWinControl* popup, int x, int y) {
    hl::FocusNativeWindow(popup->Handle());
    const TPoint p = popup->ClientToScreen(Point(x, y));
    ClickScreen(p);
  }
  TComboBox* combo_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  String chosen_;
  int activations_ = 0;
  int deactivations_ = 0;
};

TEST_F(PopupActivationTest, PickingFromTheDropDownList) {
  ClickAt(combo_, 140, 10);
  ASSERT_TRUE(combo_->DroppedDown());
  PressOn(combo_->ListWindow(), 20, combo_->ItemHeight() * 2 + 2);
  Pump();
  EXPECT_FALSE(combo_->DroppedDown());
  EXPECT_EQ(combo_->ItemIndex(), 2);
  ExpectTheDialogStillActive();
}

TEST_F(PopupActivationTest, ChoosingFromThePopupMenu) {
  Application->QueueTestStep([this] {
    TMenuWindow* window = menu_->Window();
    const TRect r = window->EntryRect(1);
    PressOn(window, r.left + 20, r.top + r.Height() / 2);
  });
  menu_->Popup(300, 200);
  Pump();
  EXPECT_EQ(chosen_, "&Print Grid");
  ExpectTheDialogStillActive();
}

TEST_F(PopupActivationTest, PressingOnAHint) {
  std::unique_ptr<THintWindow> hint(Application->CreateHintWindow(nullptr));
  hint->ActivateHint(Rect(300, 200, 400, 220), "A cell text");
  PressOn(hint.get(), 5, 5);
  Pump();
  ExpectTheDialogStillActive();
  hint->ReleaseHandle();
  Pump();
  ExpectTheDialogStillActive();
}
