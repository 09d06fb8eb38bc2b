/*
 * Tests the scroll bars a window draws in its own frame: when they show, how they limit the
 * position, and which WM_VSCROLL and WM_HSCROLL messages the mouse causes. SetUp gives the view
 * both bars, and tests then press, move and release at points computed from the bar thickness. The
 * view only records scroll messages and never moves its position in answer, so the thumb stays
 * where a test put it.
 */
#include "TestWindows.h"

using namespace testwin;
namespace hl = os::headless;

// A 200 x 150 child with a vertical bar (range 0..99, page 10, at 0) and a horizontal bar
// (range 0..49, page 25, at 0).
class ScrollBarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    FTop = TopLevel(0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
    FView = Child(FTop, 10, 10, 200, 150);
    Pump();
    Log().clear();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    SetScrollInfo(FView, SB_VERT, &si, TRUE);
    si.nMax = 49;
    si.nPage = 25;
    SetScrollInfo(FView, SB_HORZ, &si, TRUE);
    Pump();
    // Read from the system, since the geometry below is built on it; examples here assume 16.
    FBar = os::ScrollBarSize();
  }

  // A point on the bar, in the view's window coordinates turned into client ones.
  POINT OnVertical(int y) { return POINT{200 - FBar / 2, y}; }
  // Half a bar thickness in from the edge, which is the middle of the bar.
  POINT OnHorizontal(int x) { return POINT{x, 150 - FBar / 2}; }

  // Pairs of scroll code and position, in order of arrival. The position is a signed 16-bit word.
  std::vector<std::pair<int, int>> Scrolls(UINT message) {
    std::vector<std::pair<int, int>> out;
    for (const Received& r : Of(FView, message))
      out.emplace_back(LOWORD(r.wParam), static_cast<int16_t>(HIWORD(r.wParam)));
    return out;
  }

  // The bars lie outside the client area, so the point is offset from the window rectangle and not
  // given as a client position.
  void ClickWindowPoint(POINT windowPoint) {
    RECT wr;
    GetWindowRect(FView, &wr);
    hl::MoveMouse(wr.left + windowPoint.x, wr.top + windowPoint.y);
    hl::PressMouse(hl::mbLeftButton, wr.left + windowPoint.x, wr.top + windowPoint.y);
    hl::ReleaseMouse(hl::mbLeftButton, wr.left + windowPoint.x, wr.top + windowPoint.y);
    Pump();
  }

  HWND FTop = nullptr;
  HWND FView = nullptr;
  int FBar = 16;
};

TEST_F(ScrollBarTest, ShowingBarsShrinksTheClientAndSendsSize) {
  RECT client;
  GetClientRect(FView, &client);
  EXPECT_EQ(client, (RECT{0, 0, 200 - FBar, 150 - FBar}));
  EXPECT_TRUE(GetWindowLongA(FView, GWL_STYLE) & WS_VSCROLL);
  auto sizes = Of(FView, WM_SIZE);
  // Two bars were added one after the other, so only the last WM_SIZE has both dimensions reduced.
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(LOWORD(sizes.back().lParam), 200 - FBar);
  EXPECT_EQ(HIWORD(sizes.back().lParam), 150 - FBar);
  hl::SaveWindowPng(FTop, OutputPath("window_scroll_bars.png"));
  // The thumb sits at the top of the vertical track, the track below it is lighter.
  RECT wr;
  GetWindowRect(FView, &wr);
  // With a thickness of 16 these points are (202, 29), just below the up arrow, and (202, 125),
  // just above the down arrow, which itself sits above the horizontal bar.
  EXPECT_EQ(os::headless::ClientPixel(FTop, 10 + 200 - FBar / 2, 10 + FBar + 3), 0xC2C2C2u);
  EXPECT_EQ(os::headless::ClientPixel(FTop, 10 + 200 - FBar / 2, 10 + 150 - 2 * FBar - 3), 0xF0F0F0u);

  SCROLLINFO none;
  none.fMask = SIF_RANGE | SIF_PAGE;
  none.nMin = 0;
  // Six values fit into a page of 10, so nothing is left to scroll.
  none.nMax = 5;
  none.nPage = 10;
  SetScrollInfo(FView, SB_VERT, &none, TRUE);
  GetClientRect(FView, &client);
  EXPECT_EQ(client.right, 200) << "a bar with nothing to scroll hides";
}

TEST_F(ScrollBarTest, PositionIsClampedToRangeMinusPage) {
  // Returns the old position. The highest one is 99 - 10 + 1 = 90, where the last page ends
  // exactly at the end of the range.
  EXPECT_EQ(SetScrollPos(FView, SB_VERT, 500, TRUE), 0);
  EXPECT_EQ(GetScrollPos(FView, SB_VERT), 90);
  SetScrollPos(FView, SB_VERT, -4, TRUE);
  EXPECT_EQ(GetScrollPos(FView, SB_VERT), 0);
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndPageAreasSendTheirCodes) {
  struct Case {
    const char* name;
    bool vertical;
    int along;  // window coordinate along the bar
    int code;
  };
  // Positions away from both ends leave a page area on each side of the thumb. Horizontally the
  // track is 152 long and the thumb 76, so it covers about 46 to 122, and the clicks at 18 and 166
  // miss it.
  SetScrollPos(FView, SB_VERT, 40, TRUE);
  SetScrollPos(FView, SB_HORZ, 10, TRUE);
  const Case cases[] = {
      {"up arrow", true, 3, SB_LINEUP},
      {"down arrow", true, 150 - FBar - 3, SB_LINEDOWN},
      {"above the thumb", true, FBar + 4, SB_PAGEUP},
      {"below the thumb", true, 150 - 2 * FBar - 4, SB_PAGEDOWN},
      {"left arrow", false, 3, SB_LINELEFT},
      {"right arrow", false, 200 - FBar - 3, SB_LINERIGHT},
      {"left of the thumb", false, FBar + 2, SB_PAGELEFT},
      {"right of the thumb", false, 200 - 2 * FBar - 2, SB_PAGERIGHT},
  };
  for (const Case& c : cases) {
    Log().clear();
    ClickWindowPoint(c.vertical ? OnVertical(c.along) : OnHorizontal(c.along));
    UINT message = c.vertical ? WM_VSCROLL : WM_HSCROLL;
    // The press sends the code and the release SB_ENDSCROLL. The click belongs to the bar, so the
    // view sees no button message.
    EXPECT_EQ(Scrolls(message), (std::vector<std::pair<int, int>>{{c.code, 0}, {SB_ENDSCROLL, 0}})) << c.name;
    EXPECT_TRUE(Of(FView, WM_LBUTTONDOWN).empty()) << c.name;
  }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenPositions) {
  RECT wr;
  GetWindowRect(FView, &wr);
  int x = wr.left + 200 - FBar / 2;
  // The horizontal bar takes one thickness off the height and the two arrows two more: 150 - 16 -
  // 32 = 102. The thumb is 10 long, which leaves 92 to travel.
  int trackLen = 150 - FBar - 2 * FBar;
  int thumbLen = trackLen * 10 / 100;
  int grabY = wr.top + FBar + thumbLen / 2;
  hl::MoveMouse(x, grabY);
  hl::PressMouse(hl::mbLeftButton, x, grabY);
  Pump();
  // Half the travel is 46 pixels, and 46 * 90 / 92 gives position 45.
  hl::MoveMouse(x, grabY + (trackLen - thumbLen) / 2);
  Pump();
  // Ten times the travel, so the position must stop at 90.
  hl::MoveMouse(x, grabY + 10 * (trackLen - thumbLen));  // far past the end
  Pump();
  SCROLLINFO si;
  si.fMask = SIF_TRACKPOS | SIF_POS;
  GetScrollInfo(FView, SB_VERT, &si);
  EXPECT_EQ(si.nTrackPos, 90);
  EXPECT_EQ(si.nPos, 0) << "the application moves the position itself";
  hl::ReleaseMouse(hl::mbLeftButton, x, grabY + 500);
  Pump();
  EXPECT_EQ(Scrolls(WM_VSCROLL), (std::vector<std::pair<int, int>>{
                                     {SB_THUMBTRACK, 45}, {SB_THUMBTRACK, 90}, {SB_THUMBPOSITION, 90}, {SB_ENDSCROLL, 0}}));
  EXPECT_TRUE(Of(FView, WM_MOUSEMOVE).empty()) << "the bar holds the mouse while dragging";
}

TEST_F(ScrollBarTest, HeldArrowRepeats) {
  RECT wr;
  GetWindowRect(FView, &wr);
  int x = wr.left + 200 - FBar / 2, y = wr.top + 150 - FBar - 3;
  hl::MoveMouse(x, y);
  hl::PressMouse(hl::mbLeftButton, x, y);
  Pump();
  // The press scrolls once, the first 400 ms add one repeat and the next 50 ms another. Each wait
  // is pumped separately, since the repeats are delivered by the message loop.
  hl::AdvanceTime(400);
  Pump();
  hl::AdvanceTime(50);
  Pump();
  hl::ReleaseMouse(hl::mbLeftButton, x, y);
  Pump();
  EXPECT_EQ(Scrolls(WM_VSCROLL), (std::vector<std::pair<int, int>>{
                                     {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}
