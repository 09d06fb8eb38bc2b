#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A dialog-like form: an edit, an OK (default) and a Cancel button, a check box, a label.
class ButtonsTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    form_->SetColor(clBtnFace);
    edit_ = Make<TEdit>(10, 10, 120, 21);
    edit_->SetTabOrder(0);
    ok_ = Make<TButton>(10, 40, 75, 25);
    ok_->SetCaption("&Ok");
    ok_->SetDefault(true);
    ok_->SetTabOrder(1);
    ok_->OnClick = [this](TObject*) { log_ += "ok;"; };
    cancel_ = Make<TButton>(95, 40, 75, 25);
    cancel_->SetCaption("Cancel");
    cancel_->SetCancel(true);
    cancel_->SetTabOrder(2);
    cancel_->OnClick = [this](TObject*) { log_ += "cancel;"; };
    check_ = Make<TCheckBox>(10, 75, 120, 17);
    check_->SetCaption("&Display Memo");
    check_->SetTabOrder(3);
    check_->OnClick = [this](TObject*) { log_ += check_->Checked() ? "checked;" : "unchecked;"; };
    label_ = new TLabel(form_);
    label_->SetParent(form_);
    label_->SetBounds(200, 10, 10, 10);
    label_->SetCaption("&Name:");
    label_->SetFocusControl(edit_);
    Show();
  }
  TEdit* edit_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* cancel_ = nullptr;
  TCheckBox* check_ = nullptr;
  TLabel* label_ = nullptr;
  std::string log_;
};

TEST_F(ButtonsTest, MouseClickPressesTheButtonOnce) {
  ClickAt(ok_, 10, 10);
  EXPECT_EQ(log_, "ok;");
  EXPECT_TRUE(ok_->Focused());
}

TEST_F(ButtonsTest, PressingAndMovingOffDoesNotClick) {
  const TPoint in = ok_->ClientToScreen(Point(5, 5));
  const TPoint out = ok_->ClientToScreen(Point(200, 5));
  hl::MoveMouse(in.x, in.y);
  hl::PressMouse(hl::mbLeftButton, in.x, in.y);
  Pump();
  EXPECT_TRUE(ok_->Pressed());
  hl::MoveMouse(out.x, out.y);
  Pump();
  EXPECT_FALSE(ok_->Pressed());
  hl::ReleaseMouse(hl::mbLeftButton, out.x, out.y);
  Pump();
  EXPECT_EQ(log_, "");
}

TEST_F(ButtonsTest, KeysPressButtons) {
  cancel_->SetFocus();
  Pump();
  Key(VK_SPACE);
  EXPECT_EQ(log_, "cancel;");
  Key(VK_RETURN);
  EXPECT_EQ(log_, "cancel;cancel;") << "Enter presses the focused button, not the default one";
  edit_->SetFocus();
  Pump();
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(log_, "cancel;cancel;ok;cancel;") << "from the edit: Enter the default, Esc the cancel button";
}

TEST_F(ButtonsTest, AcceleratorsWorkWithAltAndAloneWhereNoCharactersAreTaken) {
  edit_->SetFocus();
  Pump();
  Key('O', {VK_MENU});
  EXPECT_EQ(log_, "ok;");
  EXPECT_TRUE(ok_->Focused());
  Key('D');
  EXPECT_EQ(log_, "ok;checked;") << "a button takes no characters, so the letter alone works";
  Key('N', {VK_MENU});
  EXPECT_TRUE(edit_->Focused()) << "a label's accelerator focuses its FocusControl";
  Type("d");
  EXPECT_EQ(edit_->Text(), "d") << "the edit takes letters itself";
}

TEST_F(ButtonsTest, CheckBoxTogglesByClickAndSpaceFiringOnClickOnce) {
  ClickAt(check_, 5, 8);
  EXPECT_TRUE(check_->Checked());
  EXPECT_EQ(check_->State(), cbChecked);
  Key(VK_SPACE);
  EXPECT_FALSE(check_->Checked());
  EXPECT_EQ(log_, "checked;unchecked;");
  check_->SetChecked(true);
  EXPECT_EQ(log_, "checked;unchecked;checked;") << "setting Checked fires OnClick, as the framework's does";
  check_->SetAllowGrayed(true);
  check_->SetState(cbUnchecked);
  check_->Toggle();
  EXPECT_EQ(check_->State(), cbGrayed);
}

TEST_F(ButtonsTest, LooksClassic) {
  ok_->SetFocus();
  check_->SetChecked(true);
  Pump();
  EXPECT_TRUE(Pixel(ok_, 1, 1) == Rgb(clBtnHighlight) || Pixel(ok_, 1, 1) == Rgb(cl3DLight))
      << "raised bevel inside the default outline";
  EXPECT_EQ(Pixel(ok_, 72, 22), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(ok_, 0, 0), Rgb(cl3DDkShadow)) << "the default button's outline";
  EXPECT_EQ(Pixel(ok_, 40, 3), Rgb(clBtnFace));
  const TRect box = check_->BoxRect();
  EXPECT_EQ(Pixel(check_, box.left + 6, box.top + 6), Rgb(clWindowText)) << "the check mark";
  EXPECT_EQ(Pixel(check_, box.left + 2, box.top + 2), Rgb(clWindow));
  edit_->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(edit_, 60, 8), Rgb(clBtnFace)) << "a disabled edit is grey";
}

TEST_F(ButtonsTest, LabelSizesItselfToItsCaption) {
  const int width = label_->Width();
  label_->SetCaption("&Name of the field:");
  EXPECT_GT(label_->Width(), width);
  EXPECT_GT(label_->Height(), 8);
  label_->SetAutoSize(false);
  label_->SetCaption("x");
  EXPECT_GT(label_->Width(), width);
}

// Speed buttons on a panel, as the field viewer's OK and Cancel.
class SpeedButtonTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    panel_ = Make<TPanel>(10, 10, 200, 40);
    other_ = Make<TButton>(10, 100, 75, 25);
    button_ = new TSpeedButton(form_);
    button_->SetParent(panel_);
    button_->SetBounds(10, 8, 75, 25);
    button_->SetCaption("&Ok");
    button_->SetFlat(true);
    button_->OnClick = [this](TObject*) { ++clicks_; };
    Show();
  }
  TPanel* panel_ = nullptr;
  TSpeedButton* button_ = nullptr;
  TButton* other_ = nullptr;
  int clicks_ = 0;
};

TEST_F(SpeedButtonTest, FlatBorderShowsOnlyUnderTheMouse) {
  EXPECT_EQ(Pixel(panel_, 10, 8), Rgb(clBtnFace)) << "no border while the mouse is away";
  const TPoint over = button_->ClientToScreen(Point(20, 10));
  hl::MoveMouse(over.x, over.y);
  Pump();
  EXPECT_TRUE(button_->MouseInControl());
  EXPECT_EQ(Pixel(panel_, 10, 8), Rgb(clBtnHighlight));
  EXPECT_EQ(Pixel(panel_, 84, 32), Rgb(clBtnShadow));
  const TPoint away = form_->ClientToScreen(Point(300, 200));
  hl::MoveMouse(away.x, away.y);
  Pump();
  EXPECT_FALSE(button_->MouseInControl());
  EXPECT_EQ(Pixel(panel_, 10, 8), Rgb(clBtnFace));
}

TEST_F(SpeedButtonTest, ClickAndAcceleratorFireOnClick) {
  ClickAt(button_, 20, 10);
  EXPECT_EQ(clicks_, 1);
  other_->SetFocus();
  Pump();
  Key('O', {VK_MENU});
  EXPECT_EQ(clicks_, 2);
  Key('O');
  EXPECT_EQ(clicks_, 3) << "the focused button takes no characters";
  button_->SetEnabled(false);
  ClickAt(button_, 20, 10);
  Key('O', {VK_MENU});
  EXPECT_EQ(clicks_, 3);
}

TEST_F(ButtonsTest, TabWalksTheControlsInTabOrder) {
  auto* memo = Make<TMemo>(10, 100, 150, 60);
  memo->SetTabOrder(4);
  edit_->SetFocus();
  Pump();
  Key(VK_TAB);
  EXPECT_TRUE(ok_->Focused());
  Key(VK_TAB);
  Key(VK_TAB);
  EXPECT_TRUE(check_->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(memo->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(edit_->Focused()) << "a memo without WantTabs passes Tab on";
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_TRUE(memo->Focused());
  EXPECT_EQ(memo->Text(), "");
}
