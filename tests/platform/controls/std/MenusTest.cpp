#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A popup menu like the grid's: toggles whose check marks OnPopup sets, a separator, commands.
class PopupMenuTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    target_ = Make<TButton>(10, 10, 100, 25);
    menu_ = new TPopupMenu(form_);
    for (const char* caption : {"Auto &Size", "Auto &Width", "-", "&Print Grid", "Export &Grid"}) {
      auto* item = new TMenuItem(form_);
      item->SetCaption(caption);
      if (item->Caption() != "-")
        item->OnClick = [this, item](TObject*) {
          chosen_ = item->Caption();
          menuShownDuringClick_ = menu_->Window() != nullptr;
        };
      menu_->Items()->Add(item);
    }
    menu_->Items()->Items(4)->SetEnabled(false);
    menu_->OnPopup = [this](TObject*) {
      ++popups_;
      menu_->Items()->Items(1)->SetChecked(autoWidth_);
    };
    target_->SetPopupMenu(menu_);
    Show();
  }
  // Screen point of an entry's middle while the menu is shown.
  TPoint EntryPoint(Integer index) {
    TMenuWindow* window = menu_->Window();
    const TRect r = window->EntryRect(index);
    return window->ClientToScreen(Point(r.left + 20, r.top + r.Height() / 2));
  }
  void QueueClickOn(Integer index) {
    Application->QueueTestStep([this, index] {
      const TPoint p = EntryPoint(index);
      ClickScreen(p);
    });
  }
  TButton* target_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  String chosen_;
  bool menuShownDuringClick_ = true;
  bool autoWidth_ = true;
  int popups_ = 0;
};

TEST_F(PopupMenuTest, MouseChoiceRunsOnClickAfterTheMenuClosed) {
  target_->SetFocus();
  Pump();
  QueueClickOn(3);
  menu_->Popup(300, 200);
  EXPECT_TRUE(target_->Focused()) << "the menu leaves the focus where it was";
  EXPECT_EQ(chosen_, "&Print Grid");
  EXPECT_FALSE(menuShownDuringClick_);
  EXPECT_EQ(popups_, 1);
  EXPECT_EQ(menu_->Window(), nullptr);
}

TEST_F(PopupMenuTest, OnPopupSetsCheckMarksBeforeTheMenuShows) {
  bool checkedWhenShown = false;
  uint32_t markPixel = 0, plainPixel = 0;
  Application->QueueTestStep([&] {
    Pump();
    checkedWhenShown = menu_->Items()->Items(1)->Checked();
    TMenuWindow* window = menu_->Window();
    const TRect checked = window->EntryRect(1), unchecked = window->EntryRect(0);
    hl::SaveWindowPng(window->Handle(), OutputPath("std_menu_checked.png"));
    // The tick's middle column.
    markPixel = 0xFFFFFF;
    for (int y = checked.top; y < checked.bottom; ++y)
      markPixel = std::min(markPixel, hl::ClientPixel(window->Handle(), checked.left + 8, y));
    plainPixel = 0xFFFFFF;
    for (int y = unchecked.top; y < unchecked.bottom; ++y)
      plainPixel = std::min(plainPixel, hl::ClientPixel(window->Handle(), unchecked.left + 8, y));
    hl::KeyStroke(VK_ESCAPE);
  });
  menu_->Popup(300, 200);
  EXPECT_TRUE(checkedWhenShown);
  EXPECT_EQ(markPixel, Rgb(clMenuText));
  EXPECT_EQ(plainPixel, Rgb(clMenu));
  EXPECT_EQ(chosen_, "") << "Esc chooses nothing";
}

TEST_F(PopupMenuTest, KeysMoveOverSeparatorsAndDisabledEntriesAreNotChosen) {
  Application->QueueTestStep([] {
    hl::KeyStroke(VK_DOWN);   // Auto Size
    hl::KeyStroke(VK_DOWN);   // Auto Width
    hl::KeyStroke(VK_DOWN);   // skips the line: Print Grid
    hl::KeyStroke(VK_RETURN);
  });
  menu_->Popup(300, 200);
  EXPECT_EQ(chosen_, "&Print Grid");

  Application->QueueTestStep([] {
    hl::KeyStroke(VK_UP);  // from nothing, the last entry: the disabled Export Grid
    hl::KeyStroke(VK_RETURN);
    hl::KeyStroke(VK_ESCAPE);
  });
  chosen_.clear();
  menu_->Popup(300, 200);
  EXPECT_EQ(chosen_, "");
}

TEST_F(PopupMenuTest, AcceleratorLetterChoosesItsEntry) {
  Application->QueueTestStep([] { hl::TypeText("w"); });
  menu_->Popup(300, 200);
  EXPECT_EQ(chosen_, "Auto &Width");
}

TEST_F(PopupMenuTest, PressOutsideClosesWithoutChoice) {
  Application->QueueTestStep([] {
    hl::MoveMouse(20, 20);
    hl::PressMouse(hl::mbLeftButton, 20, 20);
    hl::ReleaseMouse(hl::mbLeftButton, 20, 20);
  });
  menu_->Popup(300, 200);
  EXPECT_EQ(chosen_, "");
  EXPECT_EQ(menu_->Window(), nullptr);
}

TEST_F(PopupMenuTest, RightClickOpensTheControlsMenuAtTheCursorAndStaysOnScreen) {
  int left = -1, top = -1;
  Application->QueueTestStep([&] {
    left = menu_->Window()->Left();
    top = menu_->Window()->Top();
    EXPECT_EQ(menu_->PopupComponent(), target_);
    hl::KeyStroke(VK_ESCAPE);
  });
  const TPoint p = target_->ClientToScreen(Point(10, 10));
  ClickScreen(p, hl::mbRightButton);
  Pump();
  EXPECT_EQ(popups_, 1);
  EXPECT_EQ(left, p.x);
  EXPECT_EQ(top, p.y);

  Application->QueueTestStep([&] {
    const TMenuWindow* window = menu_->Window();
    EXPECT_LE(window->Left() + window->Width(), 1024);
    EXPECT_LE(window->Top() + window->Height(), 768);
    hl::KeyStroke(VK_ESCAPE);
  });
  menu_->Popup(1020, 760);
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
  EXPECT_THROW(sub->Add(menu->Items()), EInvalidOperation);
  auto* owned = new TMenuItem(menu.get());
  menu->Items()->Insert(0, owned);
  EXPECT_EQ(owned->MenuIndex(), 0);
  delete owned;
  EXPECT_EQ(menu->Items()->Count(), 1) << "a freed item leaves its menu";
}
