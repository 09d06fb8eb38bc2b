#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A form with the focus in an edit and a long list beside it.
class WheelTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    edit_ = Make<TEdit>(10, 10, 150, 21);
    list_ = Make<TListBox>(200, 10, 150, 120);
    for (int i = 0; i < 100; ++i) list_->Items()->Add("Item " + std::to_string(i));
    Show();
    edit_->SetFocus();
    Pump();
  }
  void WheelOver(TControl* c, int delta) {
    const TPoint p = c->ClientToScreen(Point(20, 20));
    hl::MoveMouse(p.x, p.y);
    hl::TurnWheel(delta, p.x, p.y);
    Pump();
  }
  // The pixels of the list's first row.
  std::vector<uint32_t> FirstRow() {
    std::vector<uint32_t> row;
    for (int y = 1; y < list_->ItemHeight(); ++y)
      for (int x = 2; x < 80; ++x) row.push_back(Pixel(list_, x, y));
    return row;
  }
  TEdit* edit_ = nullptr;
  TListBox* list_ = nullptr;
};

TEST_F(WheelTest, TheUnfocusedListUnderThePointerScrolls) {
  const auto before = FirstRow();
  WheelOver(list_, -WHEEL_DELTA);
  EXPECT_GT(list_->TopIndex(), 0);
  EXPECT_NE(FirstRow(), before) << "the first row shows another item";
  EXPECT_TRUE(edit_->Focused()) << "the focus stays in the edit";
  WheelOver(list_, WHEEL_DELTA);
  EXPECT_EQ(list_->TopIndex(), 0);
  EXPECT_EQ(FirstRow(), before);
}

TEST_F(WheelTest, TheWheelOverTheFocusedEditLeavesTheList) {
  WheelOver(edit_, -WHEEL_DELTA);
  EXPECT_EQ(list_->TopIndex(), 0);
}
