/*
 * Tests the message loop: the order of posted, sent, paint and timer messages, filtering and
 * quitting, and what painting leaves in the pixels. Tests fill the queue or invalidate areas,
 * pump, and read either the shared Log or single pixels. Colours set in PaintColors are painted by
 * the recording window procedure. Pixels read back as 0xRRGGBB, whereas a COLORREF holds red in
 * its lowest byte.
 */
#include "TestWindows.h"

using namespace testwin;

class MessageQueueTest : public WindowTest {};

TEST_F(MessageQueueTest, PostedMessagesArriveInOrderAndSendIsImmediate) {
  HWND top = TopLevel(0, 0, 100, 100);
  Pump();
  Log().clear();
  PostMessageA(top, WM_USER + 1, 1, 0);
  PostMessageA(top, WM_USER + 2, 2, 0);
  // The title TopLevel gives is "top", hence 3. The sent message is the only log entry so far, as
  // the two posted ones wait for Pump.
  EXPECT_EQ(SendMessageA(top, WM_GETTEXTLENGTH, 0, 0), 3);
  ASSERT_EQ(Log().size(), 1u);
  Pump();
  EXPECT_EQ(MessagesOf(top, {WM_USER + 1, WM_USER + 2}), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessageQueueTest, PeekFiltersAndQuit) {
  HWND top = TopLevel(0, 0, 100, 100);
  Pump();
  PostMessageA(top, WM_USER + 1, 0, 0);
  PostMessageA(top, WM_USER + 2, 0, 0);
  MSG msg;
  // The filter range holds a single message, so this takes the second one out from behind the
  // first.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  // PM_NOREMOVE leaves the message queued, and the next call finds it again. The queue is then
  // empty, so GetMessageA meets the quit: it returns false with the exit code in wParam.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  PostQuitMessage(3);
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueueTest, GetMessageOnAnEmptyHeadlessQueueFailsInsteadOfHanging) {
  TopLevel(0, 0, 100, 100);
  Pump();
  MSG msg;
  // Without a user no input can ever end the wait, so the headless queue throws.
  EXPECT_THROW(GetMessageA(&msg, nullptr, 0, 0), std::runtime_error);
}

TEST_F(MessageQueueTest, PaintComesWhenTheQueueIsEmptyParentsFirst) {
  HWND top = TopLevel(0, 0, 200, 200);
  HWND child = Child(top, 10, 10, 50, 50);
  Pump();
  Log().clear();
  // Invalidated child first and posted last, yet the expected order is the reverse: posted
  // message, parent, child.
  InvalidateRect(child, nullptr, FALSE);
  InvalidateRect(top, nullptr, FALSE);
  PostMessageA(top, WM_USER, 0, 0);
  Pump();
  std::vector<std::pair<HWND, UINT>> order;
  for (const Received& r : Log())
    if (r.message == WM_PAINT || r.message == WM_USER) order.emplace_back(r.hwnd, r.message);
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{top, WM_USER}, {top, WM_PAINT}, {child, WM_PAINT}}));
}

TEST_F(MessageQueueTest, UpdateRegionIsTheUnionOfInvalidations) {
  HWND top = TopLevel(0, 0, 200, 200);
  Pump();
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 70};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
  // The update rectangle encloses both areas, including the gap between them: left and top from
  // the first, right and bottom from the second.
  EXPECT_EQ(u, (RECT{10, 10, 60, 70}));
  ValidateRect(top, nullptr);
  EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
  Log().clear();
  Pump();
  EXPECT_TRUE(Of(top, WM_PAINT).empty());
}

TEST_F(MessageQueueTest, PaintOnlyRepaintsTheUpdateRegion) {
  HWND top = TopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  PaintColors()[top] = RGB(255, 0, 0);
  Pump();
  // The new colour shows only where the second paint reaches: (15, 15) turns blue, (50, 50) stays
  // red.
  PaintColors()[top] = RGB(0, 0, 255);
  RECT r{10, 10, 30, 30};
  InvalidateRect(top, &r, FALSE);
  Pump();
  EXPECT_EQ(os::headless::ClientPixel(top, 15, 15), 0x0000FFu);
  EXPECT_EQ(os::headless::ClientPixel(top, 50, 50), 0xFF0000u);
}

TEST_F(MessageQueueTest, ChildPaintingIsClippedToItsVisibleClientArea) {
  HWND top = TopLevel(0, 0, 120, 100, WS_POPUP | WS_VISIBLE);
  HWND panel = Child(top, 10, 10, 60, 60);
  // In the coordinates of top the panel covers 10 to 70, and this child would run from 50 to 150.
  // Only 50 to 70 may show, so (60, 60) is blue and (75, 75) stays white.
  HWND overhang = Child(panel, 40, 40, 100, 100);  // reaches past the panel
  PaintColors()[top] = RGB(255, 255, 255);
  PaintColors()[panel] = RGB(0, 128, 0);
  PaintColors()[overhang] = RGB(0, 0, 255);
  Pump();
  os::headless::SaveWindowPng(top, OutputPath("window_child_clipping.png"));
  EXPECT_EQ(os::headless::ClientPixel(top, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(os::headless::ClientPixel(top, 20, 20), 0x008000u);
  EXPECT_EQ(os::headless::ClientPixel(top, 60, 60), 0x0000FFu);
  EXPECT_EQ(os::headless::ClientPixel(top, 75, 75), 0xFFFFFFu) << "outside the panel";

  // Moving the panel repaints the parent behind where it was.
  MoveWindow(panel, 50, 10, 60, 60, TRUE);
  // The panel now covers x 50 to 110 and its child starts at (90, 50), so (20, 20) is bare parent
  // and (60, 20) is panel.
  Pump();
  EXPECT_EQ(os::headless::ClientPixel(top, 20, 20), 0xFFFFFFu);
  EXPECT_EQ(os::headless::ClientPixel(top, 60, 20), 0x008000u);
}

TEST_F(MessageQueueTest, GetDcPaintsOutsideThePaintCycle) {
  HWND top = TopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 20, 20, 30, 30);
  Pump();
  HDC dc = GetDC(child);
  // Far larger than the child, so the parent keeps its pixels only if the DC clips.
  RECT all{-50, -50, 500, 500};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  ReleaseDC(child, dc);
  EXPECT_EQ(os::headless::ClientPixel(child, 0, 0), 0x010203u);
  EXPECT_NE(os::headless::ClientPixel(top, 10, 10), 0x010203u);
}

TEST_F(MessageQueueTest, TimersFireWhenTheirTimeComes) {
  HWND top = TopLevel(0, 0, 100, 100);
  Pump();
  SetTimer(top, 7, 100, nullptr);
  Log().clear();
  Pump();
  EXPECT_TRUE(Of(top, WM_TIMER).empty());
  // The timer depends on the headless clock: the Pump above fired nothing because no time had been
  // advanced.
  os::headless::AdvanceTime(100);
  Pump();
  ASSERT_EQ(Of(top, WM_TIMER).size(), 1u);
  EXPECT_EQ(Of(top, WM_TIMER)[0].wParam, 7u);
  KillTimer(top, 7);
  // Five more periods pass, and a timer still running would raise the count.
  os::headless::AdvanceTime(500);
  Pump();
  EXPECT_EQ(Of(top, WM_TIMER).size(), 1u);
}

TEST_F(MessageQueueTest, ClipboardAndBeepsHeadless) {
  os::SetClipboardText("some text");
  EXPECT_EQ(os::GetClipboardText(), "some text");
  int before = os::headless::BeepCount();
  MessageBeep(0);
  EXPECT_EQ(os::headless::BeepCount(), before + 1);
}
