/*
 * Drives push buttons, a check box, labels and speed buttons with simulated mouse and keyboard
 * input, then checks handler logs, focus, state and single pixels. Both fixtures build their
 * controls on the base fixture's form and call Show() last, and their OnClick handlers append to a
 * string or raise a counter, so a test sees how often and in what order clicks arrived. After raw
 * hl:: mouse calls and after SetFocus the tests call Pump() so that the change takes effect before
 * it is checked.
 */
#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/core/FormReader.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A dialog-like form: an edit, an OK (default) and a Cancel button, a check box, a label.
class ButtonsTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FForm->SetColor(clBtnFace);
    FEdit = Make<TEdit>(10, 10, 120, 21);
    FEdit->SetTabOrder(0);
    FOk = Make<TButton>(10, 40, 75, 25);
    FOk->SetCaption("&Ok");
    FOk->SetDefault(true);
    FOk->SetTabOrder(1);
    // The log is not cleared within a test, so each later expectation spells out the whole history
    // and also catches an extra click.
    FOk->OnClick = [this](TObject*) { FLog += "ok;"; };
    FCancel = Make<TButton>(95, 40, 75, 25);
    FCancel->SetCaption("Cancel");
    FCancel->SetCancel(true);
    FCancel->SetTabOrder(2);
    FCancel->OnClick = [this](TObject*) { FLog += "cancel;"; };
    FCheck = Make<TCheckBox>(10, 75, 120, 17);
    FCheck->SetCaption("&Display Memo");
    FCheck->SetTabOrder(3);
    // Reads Checked() while the handler runs, so the log proves that the state has changed before
    // OnClick fires.
    FCheck->OnClick = [this](TObject*) { FLog += FCheck->Checked() ? "checked;" : "unchecked;"; };
    FLabel = new TLabel(FForm);
    FLabel->SetParent(FForm);
    FLabel->SetBounds(200, 10, 10, 10);
    FLabel->SetCaption("&Name:");
    FLabel->SetFocusControl(FEdit);
    Show();
  }
  TEdit* FEdit = nullptr;
  TButton* FOk = nullptr;
  TButton* FCancel = nullptr;
  TCheckBox* FCheck = nullptr;
  TLabel* FLabel = nullptr;
  std::string FLog;
};

TEST_F(ButtonsTest, MouseClickPressesTheButtonOnce) {
  ClickAt(FOk, 10, 10);
  EXPECT_EQ(FLog, "ok;");
  EXPECT_TRUE(FOk->Focused());
}

TEST_F(ButtonsTest, PressingAndMovingOffDoesNotClick) {
  const TPoint in = FOk->ClientToScreen(Point(5, 5));
  // x 200 lies beyond the 75-pixel width while y stays within the button, so letting go there is a
  // release outside.
  const TPoint out = FOk->ClientToScreen(Point(200, 5));
  hl::MoveMouse(in.x, in.y);
  hl::PressMouse(hl::mbLeftButton, in.x, in.y);
  Pump();
  EXPECT_TRUE(FOk->Pressed());
  hl::MoveMouse(out.x, out.y);
  Pump();
  EXPECT_FALSE(FOk->Pressed());
  hl::ReleaseMouse(hl::mbLeftButton, out.x, out.y);
  Pump();
  EXPECT_EQ(FLog, "");
}

TEST_F(ButtonsTest, KeysPressButtons) {
  FCancel->SetFocus();
  Pump();
  Key(VK_SPACE);
  EXPECT_EQ(FLog, "cancel;");
  Key(VK_RETURN);
  EXPECT_EQ(FLog, "cancel;cancel;") << "Enter presses the focused button, not the default one";
  FEdit->SetFocus();
  Pump();
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(FLog, "cancel;cancel;ok;cancel;") << "from the edit: Enter the default, Esc the cancel button";
}

TEST_F(ButtonsTest, AcceleratorsWorkWithAltAndAloneWhereNoCharactersAreTaken) {
  FEdit->SetFocus();
  Pump();
  Key('O', {VK_MENU});
  EXPECT_EQ(FLog, "ok;");
  EXPECT_TRUE(FOk->Focused());
  // The focus is on the OK button here, left there by Alt+O; in the edit the same letter would be
  // typed as text, as the end of this test shows.
  Key('D');
  EXPECT_EQ(FLog, "ok;checked;") << "a button takes no characters, so the letter alone works";
  Key('N', {VK_MENU});
  EXPECT_TRUE(FEdit->Focused()) << "a label's accelerator focuses its FocusControl";
  Type("d");
  EXPECT_EQ(FEdit->Text(), "d") << "the edit takes letters itself";
}

TEST_F(ButtonsTest, CheckBoxTogglesByClickAndSpaceFiringOnClickOnce) {
  // The click also has to give the check box the focus, because the Space below is sent without a
  // SetFocus of its own.
  ClickAt(FCheck, 5, 8);
  EXPECT_TRUE(FCheck->Checked());
  EXPECT_EQ(FCheck->State(), cbChecked);
  Key(VK_SPACE);
  EXPECT_FALSE(FCheck->Checked());
  EXPECT_EQ(FLog, "checked;unchecked;");
  FCheck->SetChecked(true);
  EXPECT_EQ(FLog, "checked;unchecked;checked;") << "setting Checked fires OnClick, as the framework's does";
  FCheck->SetAllowGrayed(true);
  // With AllowGrayed set, unchecked steps to grayed, where the click at the start of the test
  // stepped straight to checked.
  FCheck->SetState(cbUnchecked);
  FCheck->Toggle();
  EXPECT_EQ(FCheck->State(), cbGrayed);
}

TEST_F(ButtonsTest, LooksClassic) {
  FOk->SetFocus();
  FCheck->SetChecked(true);
  Pump();
  // The raised bevel inside the default outline: its outer ring lit in the 3D light colour, its
  // inner ring in the highlight.
  EXPECT_EQ(Pixel(FOk, 1, 1), Rgb(cl3DLight)) << "outer ring of the raised bevel";
  EXPECT_EQ(Pixel(FOk, 2, 2), Rgb(clBtnHighlight)) << "inner ring of the raised bevel";
  // The button is 75 by 25, so its last pixel is (74, 24) and (72, 22) mirrors (2, 2): one pixel
  // of outline, one of outer ring, then the inner ring, dark on this side.
  EXPECT_EQ(Pixel(FOk, 72, 22), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(FOk, 0, 0), Rgb(cl3DDkShadow)) << "the default button's outline";
  EXPECT_EQ(Pixel(FOk, 40, 3), Rgb(clBtnFace));
  const TRect box = FCheck->BoxRect();
  EXPECT_EQ(Pixel(FCheck, box.left + 6, box.top + 6), Rgb(clWindowText)) << "the check mark";
  EXPECT_EQ(Pixel(FCheck, box.left + 2, box.top + 2), Rgb(clWindow));
  FEdit->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(FEdit, 60, 8), Rgb(clBtnFace)) << "a disabled edit is grey";
}

TEST_F(ButtonsTest, LabelSizesItselfToItsCaption) {
  const int width = FLabel->Width();
  FLabel->SetCaption("&Name of the field:");
  EXPECT_GT(FLabel->Width(), width);
  EXPECT_GT(FLabel->Height(), 8);
  // With AutoSize off the label keeps the width of the longer caption; had it still followed the
  // text, a lone x would make it narrower than the first caption.
  FLabel->SetAutoSize(false);
  FLabel->SetCaption("x");
  EXPECT_GT(FLabel->Width(), width);
}

// Speed buttons on a panel, as the field viewer's OK and Cancel.
class SpeedButtonTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FPanel = Make<TPanel>(10, 10, 200, 40);
    FOther = Make<TButton>(10, 100, 75, 25);
    FButton = new TSpeedButton(FForm);
    FButton->SetParent(FPanel);
    FButton->SetBounds(10, 8, 75, 25);
    FButton->SetCaption("&Ok");
    FButton->SetFlat(true);
    FButton->OnClick = [this](TObject*) { ++FClicks; };
    Show();
  }
  TPanel* FPanel = nullptr;
  TSpeedButton* FButton = nullptr;
  TButton* FOther = nullptr;
  int FClicks = 0;
};

TEST_F(SpeedButtonTest, FlatBorderShowsOnlyUnderTheMouse) {
  EXPECT_EQ(Pixel(FPanel, 10, 8), Rgb(clBtnFace)) << "no border while the mouse is away";
  const TPoint over = FButton->ClientToScreen(Point(20, 10));
  hl::MoveMouse(over.x, over.y);
  Pump();
  EXPECT_TRUE(FButton->MouseInControl());
  EXPECT_EQ(Pixel(FPanel, 10, 8), Rgb(clBtnHighlight));
  // The button sits at (10, 8) in the panel and is 75 by 25, so its far corner is (10 + 75 - 1, 8
  // + 25 - 1) = (84, 32).
  EXPECT_EQ(Pixel(FPanel, 84, 32), Rgb(clBtnShadow));
  const TPoint away = FForm->ClientToScreen(Point(300, 200));
  hl::MoveMouse(away.x, away.y);
  Pump();
  EXPECT_FALSE(FButton->MouseInControl());
  EXPECT_EQ(Pixel(FPanel, 10, 8), Rgb(clBtnFace));
}

TEST_F(SpeedButtonTest, ClickAndAcceleratorFireOnClick) {
  ClickAt(FButton, 20, 10);
  EXPECT_EQ(FClicks, 1);
  FOther->SetFocus();
  Pump();
  Key('O', {VK_MENU});
  EXPECT_EQ(FClicks, 2);
  Key('O');
  EXPECT_EQ(FClicks, 3) << "the focused button takes no characters";
  FButton->SetEnabled(false);
  ClickAt(FButton, 20, 10);
  Key('O', {VK_MENU});
  EXPECT_EQ(FClicks, 3);
}

TEST_F(ButtonsTest, TabWalksTheControlsInTabOrder) {
  auto* memo = Make<TMemo>(10, 100, 150, 60);
  memo->SetTabOrder(4);
  FEdit->SetFocus();
  Pump();
  Key(VK_TAB);
  EXPECT_TRUE(FOk->Focused());
  Key(VK_TAB);
  // Two steps at once: the first Tab lands on Cancel, the second on the check box.
  Key(VK_TAB);
  EXPECT_TRUE(FCheck->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(memo->Focused());
  // The memo is last in the order, so Tab wraps round to the edit with order 0, and Shift+Tab
  // below wraps back.
  Key(VK_TAB);
  EXPECT_TRUE(FEdit->Focused()) << "a memo without WantTabs passes Tab on";
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_TRUE(memo->Focused());
  // Still empty, so no Tab was inserted as a character.
  EXPECT_EQ(memo->Text(), "");
}

// A description may list Down before GroupIndex and AllowAllUp (the order a writer in another
// tool may keep): the button still reads back down, and a plain button never does.
TEST_F(SpeedButtonTest, DownReadsBackWhateverTheOrderOfItsProperties) {
  auto* form = new TForm(Application);
  ReadComponentFromText(
      "object Form1: TForm\n"
      "  object Bold: TSpeedButton\n    Down = True\n    AllowAllUp = True\n    GroupIndex = 1\n  end\n"
      "  object Plain: TSpeedButton\n    Down = True\n  end\n"
      "end\n",
      form);
  auto* bold = dynamic_cast<TSpeedButton*>(form->FindComponent("Bold"));
  auto* plain = dynamic_cast<TSpeedButton*>(form->FindComponent("Plain"));
  ASSERT_TRUE(bold && plain);
  // The description gives Down before the button has a group, and without a group a button cannot
  // stay down, so the value must still count once GroupIndex has been read.
  EXPECT_TRUE(bold->Down());
  EXPECT_EQ(bold->State(), bsExclusive);
  EXPECT_FALSE(plain->Down());
  bold->SetDown(false);
  EXPECT_FALSE(bold->Down()) << "AllowAllUp was read too";
  delete form;
}
