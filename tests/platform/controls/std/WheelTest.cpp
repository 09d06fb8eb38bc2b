/*
 * Turns the wheel over a list and over an edit and checks that the control under the pointer gets
 * it, not the one with the focus. The focus starts in the edit, and the list holds a hundred items
 * so that it has room to scroll.
 */
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A form with the focus in an edit and a long list beside it.
class WheelTest : public StdControlsTest {
 protected:
  void SetUp() override {
    StdControlsTest::SetUp();
    FEdit = Make<TEdit>(10, 10, 150, 21);
    FList = Make<TListBox>(200, 10, 150, 120);
    for (int i = 0; i < 100; ++i) FList->Items()->Add("Item " + std::to_string(i));
    Show();
    FEdit->SetFocus();
    Pump();
  }
  void WheelOver(TControl* c, int delta) {
    const TPoint p = c->ClientToScreen(Point(20, 20));
    // The pointer is moved to the same screen point before the wheel turns there.
    hl::MoveMouse(p.x, p.y);
    hl::TurnWheel(delta, p.x, p.y);
    Pump();
  }
  // The pixels of the list's first row.
  std::vector<uint32_t> FirstRow() {
    std::vector<uint32_t> row;
    for (int y = 1; y < FList->ItemHeight(); ++y)
      for (int x = 2; x < 80; ++x) row.push_back(Pixel(FList, x, y));
    return row;
  }
  TEdit* FEdit = nullptr;
  TListBox* FList = nullptr;
};

TEST_F(WheelTest, TheUnfocusedListUnderThePointerScrolls) {
  const auto before = FirstRow();
  WheelOver(FList, -WHEEL_DELTA);
  EXPECT_GT(FList->TopIndex(), 0);
  // Comparing pixels as well as TopIndex catches a list that scrolls without being painted again.
  EXPECT_NE(FirstRow(), before) << "the first row shows another item";
  EXPECT_TRUE(FEdit->Focused()) << "the focus stays in the edit";
  WheelOver(FList, WHEEL_DELTA);
  EXPECT_EQ(FList->TopIndex(), 0);
  EXPECT_EQ(FirstRow(), before);
}

TEST_F(WheelTest, TheWheelOverTheFocusedEditLeavesTheList) {
  WheelOver(FEdit, -WHEEL_DELTA);
  EXPECT_EQ(FList->TopIndex(), 0);
}
