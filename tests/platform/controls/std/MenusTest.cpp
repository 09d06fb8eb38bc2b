/*
 * Exercises a popup menu: choosing by mouse, arrow keys and accelerator letter, dismissal, check
 * marks, placement on the screen, and the link between items and their parents. Popup does not
 * return until the menu has closed, so the input must be queued with QueueTestStep before the
 * call; the queued step runs while the menu is open, and the outcome is checked afterwards. The
 * fixture's handlers store the chosen caption and the number of popups.
 */
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A popup menu like the grid's: toggles whose check marks OnPopup sets, a separator, commands.
class PopupMenuTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FTarget = Make<TButton>(10, 10, 100, 25);
    FMenu = new TPopupMenu(FForm);
    for (const char* caption : {"Auto &Size", "Auto &Width", "-", "&Print Grid", "Export &Grid"}) {
      auto* item = new TMenuItem(FForm);
      item->SetCaption(caption);
      if (item->Caption() != "-")
        item->OnClick = [this, item](TObject*) {
          FChosen = item->Caption();
          FMenuShownDuringClick = FMenu->Window() != nullptr;
        };
      FMenu->Items()->Add(item);
    }
    // Index 4 is Export Grid, since the separator counts as an entry too.
    FMenu->Items()->Items(4)->SetEnabled(false);
    FMenu->OnPopup = [this](TObject*) {
      ++FPopups;
      FMenu->Items()->Items(1)->SetChecked(FAutoWidth);
    };
    FTarget->SetPopupMenu(FMenu);
    Show();
  }
  // Screen point of an entry's middle while the menu is shown.
  TPoint EntryPoint(Integer index) {
    TMenuWindow* window = FMenu->Window();
    const TRect r = window->EntryRect(index);
    return window->ClientToScreen(Point(r.left + 20, r.top + r.Height() / 2));
  }
  // The point is worked out inside the step because the menu window exists only while the menu is
  // shown.
  void QueueClickOn(Integer index) {
    Application->QueueTestStep([this, index] {
      const TPoint p = EntryPoint(index);
      ClickScreen(p);
    });
  }
  TButton* FTarget = nullptr;
  TPopupMenu* FMenu = nullptr;
  String FChosen;
  // Starts true so that the test fails unless a click handler has really run and found no window.
  bool FMenuShownDuringClick = true;
  bool FAutoWidth = true;
  int FPopups = 0;
};

TEST_F(PopupMenuTest, MouseChoiceRunsOnClickAfterTheMenuClosed) {
  FTarget->SetFocus();
  Pump();
  QueueClickOn(3);
  FMenu->Popup(300, 200);
  EXPECT_TRUE(FTarget->Focused()) << "the menu leaves the focus where it was";
  EXPECT_EQ(FChosen, "&Print Grid");
  EXPECT_FALSE(FMenuShownDuringClick);
  EXPECT_EQ(FPopups, 1);
  EXPECT_EQ(FMenu->Window(), nullptr);
}

TEST_F(PopupMenuTest, OnPopupSetsCheckMarksBeforeTheMenuShows) {
  bool checkedWhenShown = false;
  uint32_t markPixel = 0, plainPixel = 0;
  // Whatever needs the open window is read here, as it is gone once Popup returns; the locals
  // captured by reference carry the values out.
  Application->QueueTestStep([&] {
    Pump();
    checkedWhenShown = FMenu->Items()->Items(1)->Checked();
    TMenuWindow* window = FMenu->Window();
    const TRect checked = window->EntryRect(1), unchecked = window->EntryRect(0);
    hl::SaveWindowPng(window->Handle(), OutputPath("std_menu_checked.png"));
    // The tick's middle column.
    markPixel = 0xFFFFFF;
    // Takes the smallest value down the column, so a single pixel of the tick is enough; the same
    // column of entry 0 must stay pure background.
    for (int y = checked.top; y < checked.bottom; ++y)
      markPixel = std::min(markPixel, hl::ClientPixel(window->Handle(), checked.left + 8, y));
    plainPixel = 0xFFFFFF;
    for (int y = unchecked.top; y < unchecked.bottom; ++y)
      plainPixel = std::min(plainPixel, hl::ClientPixel(window->Handle(), unchecked.left + 8, y));
    hl::KeyStroke(VK_ESCAPE);
  });
  FMenu->Popup(300, 200);
  EXPECT_TRUE(checkedWhenShown);
  EXPECT_EQ(markPixel, Rgb(clMenuText));
  EXPECT_EQ(plainPixel, Rgb(clMenu));
  EXPECT_EQ(FChosen, "") << "Esc chooses nothing";
}

TEST_F(PopupMenuTest, KeysMoveOverSeparatorsAndDisabledEntriesAreNotChosen) {
  Application->QueueTestStep([] {
    hl::KeyStroke(VK_DOWN);   // Auto Size
    hl::KeyStroke(VK_DOWN);   // Auto Width
    hl::KeyStroke(VK_DOWN);   // skips the line: Print Grid
    hl::KeyStroke(VK_RETURN);
  });
  FMenu->Popup(300, 200);
  EXPECT_EQ(FChosen, "&Print Grid");

  // Return on the disabled entry chooses nothing, and Escape then closes the menu so that Popup
  // can return.
  Application->QueueTestStep([] {
    hl::KeyStroke(VK_UP);  // from nothing, the last entry: the disabled Export Grid
    hl::KeyStroke(VK_RETURN);
    hl::KeyStroke(VK_ESCAPE);
  });
  FChosen.clear();
  FMenu->Popup(300, 200);
  EXPECT_EQ(FChosen, "");
}

TEST_F(PopupMenuTest, AcceleratorLetterChoosesItsEntry) {
  Application->QueueTestStep([] { hl::TypeText("w"); });
  FMenu->Popup(300, 200);
  EXPECT_EQ(FChosen, "Auto &Width");
}

TEST_F(PopupMenuTest, PressOutsideClosesWithoutChoice) {
  Application->QueueTestStep([] {
    hl::MoveMouse(20, 20);
    hl::PressMouse(hl::mbLeftButton, 20, 20);
    hl::ReleaseMouse(hl::mbLeftButton, 20, 20);
  });
  FMenu->Popup(300, 200);
  EXPECT_EQ(FChosen, "");
  EXPECT_EQ(FMenu->Window(), nullptr);
}

TEST_F(PopupMenuTest, RightClickOpensTheControlsMenuAtTheCursorAndStaysOnScreen) {
  // These start off the screen, so the position checks fail if the queued step never ran.
  int left = -1, top = -1;
  Application->QueueTestStep([&] {
    left = FMenu->Window()->Left();
    top = FMenu->Window()->Top();
    EXPECT_EQ(FMenu->PopupComponent(), FTarget);
    hl::KeyStroke(VK_ESCAPE);
  });
  const TPoint p = FTarget->ClientToScreen(Point(10, 10));
  ClickScreen(p, hl::mbRightButton);
  Pump();
  EXPECT_EQ(FPopups, 1);
  EXPECT_EQ(left, p.x);
  EXPECT_EQ(top, p.y);

  Application->QueueTestStep([&] {
    const TMenuWindow* window = FMenu->Window();
    EXPECT_LE(window->Left() + window->Width(), 1024);
    EXPECT_LE(window->Top() + window->Height(), 768);
    hl::KeyStroke(VK_ESCAPE);
  });
  // Four pixels from the right and eight from the bottom of the 1024 by 768 area checked above, so
  // the menu has to move left and up to fit.
  FMenu->Popup(1020, 760);
}

TEST(MenuItemTest, ItemsWithoutOwnerAreFreedWithTheirParent) {
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  auto* sub = new TMenuItem(nullptr);
  sub->SetCaption("Sub");
  menu->Items()->Add(sub);
  sub->Add(new TMenuItem(nullptr));
  EXPECT_EQ(menu->Items()->Count(), 1);
  EXPECT_EQ(sub->Parent(), menu->Items());
  EXPECT_EQ(sub->GetParentComponent(), menu.get());
  // The root already contains sub, so adding it below sub would close a loop; the call throws
  // instead.
  EXPECT_THROW(sub->Add(menu->Items()), EInvalidOperation);
  auto* owned = new TMenuItem(menu.get());
  menu->Items()->Insert(0, owned);
  EXPECT_EQ(owned->MenuIndex(), 0);
  // The insert had raised the count to 2, so the 1 below shows the removal.
  delete owned;
  EXPECT_EQ(menu->Items()->Count(), 1) << "a freed item leaves its menu";
}
