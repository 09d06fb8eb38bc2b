/*
 * Exercises the window tree through plain Win32 calls: geometry, hit testing, messages,
 * destruction, maximizing, image size and window text. The tests build small trees with TopLevel
 * and Child, act on them, then query the state back or read the messages recorded in Log(). Where
 * messages are counted from a known moment, the log is cleared after the windows exist, so that
 * creation adds nothing. The screen size outlives a single test: the maximizing test changes it
 * and sets 1280 x 1024 again, the size the image test counts on.
 */
#include "TestWindows.h"
#include "platform/os/Surface.h"

using namespace testwin;

class WindowTreeTest : public WindowTest {};

TEST_F(WindowTreeTest, ChildRectanglesFollowParentClientAreaBordersAndScrollBars) {
  HWND top = TopLevel(100, 50, 400, 300);
  HWND panel = Child(top, 10, 20, 200, 100, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL);
  HWND inner = Child(panel, 5, 5, 50, 40, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);

  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{100, 50, 500, 350}));
  GetWindowRect(panel, &r);
  EXPECT_EQ(r, (RECT{110, 70, 310, 170}));
  GetClientRect(panel, &r);
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  // The border takes a pixel on each side, so 100 high leaves 98; the vertical scroll bar narrows
  // the width only.
  EXPECT_EQ(r, (RECT{0, 0, 200 - 2 - bar, 98}));
  GetWindowRect(inner, &r);
  EXPECT_EQ(r, (RECT{116, 76, 166, 116}));  // inside the panel's one-pixel border
  GetClientRect(inner, &r);
  // WS_EX_CLIENTEDGE takes two pixels on each side: 50 - 4 = 46 and 40 - 4 = 36.
  EXPECT_EQ(r, (RECT{0, 0, 46, 36}));

  POINT p{0, 0};
  ClientToScreen(inner, &p);
  // The window corner (116, 76) plus the two-pixel edge. The panel's client area starts at (111,
  // 71), so converting back gives (7, 7).
  EXPECT_EQ(p, (POINT{118, 78}));
  ScreenToClient(panel, &p);
  EXPECT_EQ(p, (POINT{7, 7}));
  EXPECT_EQ(GetParent(inner), panel);
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, inner));
}

TEST_F(WindowTreeTest, VisibilityIsInheritedAndWindowFromPointSkipsHiddenAndDisabled) {
  HWND top = TopLevel(0, 0, 300, 300);
  HWND a = Child(top, 0, 0, 100, 100);
  HWND b = Child(a, 10, 10, 50, 50);
  EXPECT_TRUE(IsWindowVisible(b));
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), b);

  EnableWindow(b, FALSE);
  EXPECT_FALSE(IsWindowEnabled(b));
  // The disabled child is passed over and the hit falls to its parent, which holds the point too.
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), a);
  EnableWindow(b, TRUE);

  ShowWindow(a, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(b));
  // Hiding the parent leaves the child's own style bit set; IsWindowVisible says no because it
  // takes the ancestors into account.
  EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & WS_VISIBLE, static_cast<LONG>(WS_VISIBLE));
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), top);
  EXPECT_EQ(WindowFromPoint(POINT{400, 400}), nullptr);
}

TEST_F(WindowTreeTest, WindowFromPointLooksThroughATransparentPopup) {
  HWND top = TopLevel(0, 0, 300, 300);
  HWND below = Child(top, 0, 0, 100, 100);
  HWND hint = TopLevel(10, 10, 80, 20, WS_POPUP | WS_VISIBLE, "TestWindow", WS_EX_TOPMOST | WS_EX_TRANSPARENT);
  EXPECT_EQ(WindowFromPoint(POINT{20, 15}), below);
  // Only the transparent bit goes, the popup stays topmost, so that bit alone decides the hit.
  SetWindowLongA(hint, GWL_EXSTYLE, WS_EX_TOPMOST);
  EXPECT_EQ(WindowFromPoint(POINT{20, 15}), hint);
}

TEST_F(WindowTreeTest, MoveSendsSizeAndMoveWithClientValues) {
  HWND top = TopLevel(0, 0, 300, 300);
  HWND child = Child(top, 0, 0, 100, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
  Log().clear();
  MoveWindow(child, 10, 20, 60, 40, TRUE);
  auto sizes = Of(child, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // WM_SIZE carries the client size, 60 x 40 less the border, and WM_MOVE the client origin in the
  // parent, (10 + 1, 20 + 1).
  EXPECT_EQ(LOWORD(sizes[0].lParam), 58);
  EXPECT_EQ(HIWORD(sizes[0].lParam), 38);
  auto moves = Of(child, WM_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 11);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 21);

  Log().clear();
  // The same rectangle again changes no size, so no second WM_SIZE may come.
  MoveWindow(child, 10, 20, 60, 40, TRUE);
  EXPECT_TRUE(Of(child, WM_SIZE).empty());
}

TEST_F(WindowTreeTest, DestroyTellsChildrenAndDropsMessagesToDeadWindows) {
  HWND top = TopLevel(0, 0, 300, 300);
  HWND child = Child(top, 0, 0, 100, 100);
  // Left in the queue on purpose: the window dies before Pump() could deliver it.
  PostMessageA(child, WM_USER + 1, 0, 0);
  Log().clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(MessagesOf(top, {WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(MessagesOf(child, {WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(child));

  Log().clear();
  EXPECT_EQ(SendMessageA(child, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessageA(child, WM_USER, 1, 2));
  EXPECT_FALSE(DestroyWindow(child));
  Pump();
  EXPECT_TRUE(Log().empty()) << "the message posted before the window died must not arrive";
}

TEST_F(WindowTreeTest, DestroyingAWindowFromItsOwnHandlerIsSafe) {
  HWND top = TopLevel(0, 0, 300, 300);
  HWND child = Child(top, 0, 0, 100, 100);
  // Destroying the parent takes the child with it while the child's handler is still running.
  Handlers()[child] = [&](UINT msg, WPARAM, LPARAM) {
    if (msg == WM_USER) DestroyWindow(top);
  };
  PostMessageA(child, WM_USER, 0, 0);
  // Queued behind WM_USER, so its window is gone when its turn comes.
  PostMessageA(child, WM_USER + 1, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(top));
  EXPECT_TRUE(Of(child, WM_USER + 1).empty());
}

TEST_F(WindowTreeTest, MaximizedTopLevelFillsTheScreen) {
  os::headless::SetScreenSize(1024, 768);
  HWND top = TopLevel(10, 10, 300, 200, WS_OVERLAPPEDWINDOW);
  ShowWindow(top, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 1024, 768}));
  EXPECT_TRUE(IsZoomed(top));
  EXPECT_EQ(Of(top, WM_SIZE).back().wParam, SIZE_MAXIMIZED);
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  // The rectangle from before maximizing returns: 10 + 300 and 10 + 200.
  EXPECT_EQ(r, (RECT{10, 10, 310, 210}));
  os::headless::SetScreenSize(1280, 1024);
}

// A top-level window keeps the size it was given, but its image covers at most the screen:
// what can be seen of it.
TEST_F(WindowTreeTest, ATopLevelImageCoversAtMostTheScreen) {
  struct Case {
    int width, height;
    int imageWidth, imageHeight;
  };
  // Width and height are cut separately: 2000 x 100 gives 1280 x 100.
  const Case cases[] = {
      {300, 200, 300, 200},
      {30000, 8900, 1280, 1024},
      {32767, 32767, 1280, 1024},
      {2000, 100, 1280, 100},
      {100, 5000, 100, 1024},
  };
  for (const Case& c : cases) {
    HWND top = TopLevel(0, 0, c.width, c.height);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.right - r.left, c.width);
    // Read again after the resize below, so the surface must stay the same object while its window
    // lives.
    const os::Surface* image = os::WindowSurface(top);
    EXPECT_EQ(os::SurfaceWidth(image), c.imageWidth) << c.width << " x " << c.height;
    EXPECT_EQ(os::SurfaceHeight(image), c.imageHeight) << c.width << " x " << c.height;
    // Made larger afterwards, the same holds.
    SetWindowPos(top, nullptr, 0, 0, c.width + 4000, c.height + 4000, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_LE(os::SurfaceWidth(image), 1280);
    EXPECT_LE(os::SurfaceHeight(image), 1024);
    DestroyWindow(top);
  }
}

TEST_F(WindowTreeTest, WindowTextAndLongs) {
  HWND top = TopLevel(0, 0, 100, 100);
  SetWindowTextA(top, "Caption");
  char buffer[4];
  // Four bytes hold three characters and the terminator; the length call still reports the full
  // seven.
  EXPECT_EQ(GetWindowTextA(top, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "Cap");
  EXPECT_EQ(GetWindowTextLengthA(top), 7);
  SetWindowLongPtrA(top, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), 1234);
}
