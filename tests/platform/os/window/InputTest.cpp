/*
 * Tests how simulated input turns into window messages: mouse, keyboard, focus, activation, wheel
 * and close requests. A test injects input through the headless backend, calls Pump to have the
 * queued messages dispatched, then looks up in the shared Log what each window received. Fixtures
 * that prepare windows clear the log at the end of SetUp, so the counts cover only what the test
 * itself causes. Focus and activation calls send their messages directly, which is why some checks
 * follow without a Pump.
 */
#include "TestWindows.h"

using namespace testwin;
namespace hl = os::headless;

class MouseInputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Neither window starts at the screen origin, so screen, parent and client coordinates all
    // differ and a mix-up shows in the numbers.
    FTop = TopLevel(100, 100, 300, 200);
    FChild = Child(FTop, 20, 30, 100, 50);
    Pump();
    Log().clear();
  }
  HWND FTop = nullptr;
  HWND FChild = nullptr;
};

TEST_F(MouseInputTest, ClickReachesTheWindowUnderTheMouseInClientCoordinates) {
  hl::Click(FChild, 5, 7);
  Pump();
  auto downs = Of(FChild, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 7);
  // wParam gives the buttons as they stand after the event: set for the press, clear for the
  // release.
  EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
  auto ups = Of(FChild, WM_LBUTTONUP);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, hl::ScreenPoint(FChild, 5, 7));
}

TEST_F(MouseInputTest, DoubleClicksNeedTimeDistanceAndTheClassStyle) {
  struct Case {
    const char* name;
    int advanceMs;
    int dx;
    bool dbl;
  };
  // A pair counts as a double click at 100 ms and 2 pixels, and no longer at 600 ms or 5 pixels;
  // the exact limits in between are left open.
  for (const Case& c : {Case{"quick, same place", 0, 0, true}, Case{"too slow", 600, 0, false},
                        Case{"too far", 0, 5, false}, Case{"within two pixels", 100, 2, true}}) {
    Log().clear();
    hl::AdvanceTime(1000);  // forget earlier clicks
    hl::Click(FChild, 10, 10);
    Pump();
    hl::AdvanceTime(c.advanceMs);
    hl::Click(FChild, 10 + c.dx, 10);
    Pump();
    // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN,
    // so two clicks give either one of each or two plain downs.
    EXPECT_EQ(Of(FChild, WM_LBUTTONDBLCLK).size(), c.dbl ? 1u : 0u) << c.name;
    EXPECT_EQ(Of(FChild, WM_LBUTTONDOWN).size(), c.dbl ? 1u : 2u) << c.name;
  }
  // This class is registered without CS_DBLCLKS, so even a real double click stays two plain
  // presses. The window starts at x 150, clear of FChild, which ends at 120.
  HWND plain = CreateWindowExA(0, "TestPlainWindow", "", WS_CHILD | WS_VISIBLE, 150, 0, 50, 50, FTop,
                               nullptr, nullptr, nullptr);
  Log().clear();
  hl::DoubleClick(plain, 5, 5);
  Pump();
  EXPECT_TRUE(Of(plain, WM_LBUTTONDBLCLK).empty());
  EXPECT_EQ(Of(plain, WM_LBUTTONDOWN).size(), 2u);
}

TEST_F(MouseInputTest, CaptureGetsMovesOutsideWithSignedCoordinates) {
  SetCapture(FChild);
  EXPECT_EQ(GetCapture(), FChild);
  // 30 left of FChild is 10 left of the client area of FTop (20 - 30 = -10), so only the capture
  // can bring this move to the child. The coordinates travel as 16-bit words and must be read with
  // sign: -30 read unsigned would be 65506.
  POINT far = hl::ScreenPoint(FChild, -30, -5);
  hl::MoveMouse(far.x, far.y);
  Pump();
  auto moves = Of(FChild, WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), -30);
  EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), -5);
  ReleaseCapture();
  // WM_CAPTURECHANGED is sent from within ReleaseCapture, so it is in the log before any Pump.
  EXPECT_EQ(Of(FChild, WM_CAPTURECHANGED).size(), 1u);
  Log().clear();
  // In the client coordinates of FTop this is (5, 25): outside the child but inside the parent,
  // which gets the move now that the capture is gone.
  hl::MoveMouseTo(FChild, -15, -5);
  Pump();
  EXPECT_TRUE(Of(FChild, WM_MOUSEMOVE).empty());
  EXPECT_FALSE(Of(FTop, WM_MOUSEMOVE).empty());
}

TEST_F(MouseInputTest, RightMiddleAndWheel) {
  hl::Click(FChild, 1, 1, hl::mbRightButton);
  hl::Click(FChild, 1, 1, hl::mbMiddleButton);
  // Focus and pointer are on the same window, so the result does not depend on which of them the
  // wheel follows; WheelRoutingTest tells them apart.
  SetFocus(FChild);
  POINT p = hl::ScreenPoint(FChild, 1, 1);
  hl::TurnWheel(-120, p.x, p.y);
  Pump();
  EXPECT_EQ(Of(FChild, WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(FChild, WM_RBUTTONUP).size(), 1u);
  EXPECT_EQ(Of(FChild, WM_MBUTTONDOWN).size(), 1u);
  auto wheel = Of(FChild, WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -120);
}

TEST_F(MouseInputTest, DisabledTopLevelGetsNoClicksAndBeeps) {
  // Only the top-level is disabled. The child keeps its own enabled state, yet the click must not
  // get through to it.
  EnableWindow(FTop, FALSE);
  int beeps = hl::BeepCount();
  Log().clear();
  hl::Click(FChild, 5, 5);
  Pump();
  EXPECT_TRUE(Of(FChild, WM_LBUTTONDOWN).empty());
  // Press and release together make one beep, counted from the value taken before the click.
  EXPECT_EQ(hl::BeepCount(), beeps + 1);
}

class KeyInputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    FTop = TopLevel(0, 0, 300, 200);
    FEdit = Child(FTop, 0, 0, 100, 20);
    SetFocus(FEdit);
    Pump();
    Log().clear();
  }
  // Joins the WM_CHAR messages FEdit has received since the log was last cleared, one byte for
  // each. Characters typed but not yet pumped are missing from the result.
  std::string Chars() {
    std::string out;
    for (const Received& r : Of(FEdit, WM_CHAR)) out += static_cast<char>(r.wParam);
    return out;
  }
  HWND FTop = nullptr;
  HWND FEdit = nullptr;
};

TEST_F(KeyInputTest, KeysGoToTheFocusAndTranslateToCharacters) {
  hl::TypeText("aB1!");
  Pump();
  EXPECT_EQ(Chars(), "aB1!");
  auto downs = Of(FEdit, WM_KEYDOWN);
  ASSERT_FALSE(downs.empty());
  // The text starts with a lower-case letter, so no Shift press comes first. A key-down carries
  // the virtual key, which is 'A' for either case; bits 16 to 23 of lParam hold the scan code.
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x1E) << "scan code of A";
}

// Every kind of input goes in through one function; each event becomes its own message.
TEST_F(KeyInputTest, APostedEventOfEachKindArrivesAsItsMessage) {
  struct Case {
    const char* name;
    InputEvent event;
    UINT message;
    WPARAM wParam;
  };
  // Sets only what a key event needs; the other fields keep what InputEvent gives them.
  auto key = [](InputKind kind, BYTE vk) {
    InputEvent e;
    e.kind = kind;
    e.vk = vk;
    return e;
  };
  InputEvent euro;
  euro.kind = InputKind::Char;
  euro.ch = 0x80;
  const Case cases[] = {
      {"key down", key(InputKind::KeyDown, VK_F2), WM_KEYDOWN, VK_F2},
      {"key up", key(InputKind::KeyUp, VK_F2), WM_KEYUP, VK_F2},
      {"a character no key types", euro, WM_CHAR, 0x80},
  };
  for (const Case& c : cases) {
    Log().clear();
    hl::Post(c.event);
    Pump();
    const auto got = Of(FEdit, c.message);
    // An ASSERT, because the next line indexes the first element.
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].wParam, c.wParam) << c.name;
  }
}

TEST_F(KeyInputTest, ControlLettersAndEnterEscapeMakeControlCharacters) {
  hl::KeyStroke('C', {VK_CONTROL});
  hl::KeyStroke(VK_RETURN);
  hl::KeyStroke(VK_ESCAPE);
  Pump();
  // Ctrl with a letter gives the letter's place in the alphabet: 'C' is 0x43, less 0x40 is 0x03.
  // Enter and Escape give 0x0D and 0x1B.
  EXPECT_EQ(Chars(), std::string("\x03\r\x1b"));
}

TEST_F(KeyInputTest, KeyStateDuringHandlersFollowsTheRetrievedMessages) {
  std::vector<bool> shiftSeen;
  Handlers()[FEdit] = [&](UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_KEYDOWN && wParam == 'X') shiftSeen.push_back(GetKeyState(VK_SHIFT) < 0);
  };
  // Both strokes are queued before either is handled. By then Shift is physically up again, which
  // GetAsyncKeyState reports, while GetKeyState in the handler still has to show it held for the
  // first X and released for the second.
  hl::KeyStroke('X', {VK_SHIFT});
  hl::KeyStroke('X');
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) == 0);
  Pump();
  EXPECT_EQ(shiftSeen, (std::vector<bool>{true, false}));
}

TEST_F(KeyInputTest, AltMakesSystemKeysWithTheContextBit) {
  // With Alt held, both the Alt key itself and the key pressed with it come as system keys, so two
  // arrive each way and no plain WM_KEYDOWN does. The context bit in lParam marks Alt as down.
  hl::KeyStroke(VK_DOWN, {VK_MENU});
  Pump();
  auto sys = Of(FEdit, WM_SYSKEYDOWN);
  ASSERT_EQ(sys.size(), 2u);  // Alt, then Down
  EXPECT_EQ(sys[1].wParam, static_cast<WPARAM>(VK_DOWN));
  EXPECT_TRUE(sys[1].lParam & KF_ALTDOWN_BIT);
  EXPECT_TRUE(Of(FEdit, WM_KEYDOWN).empty());
  EXPECT_EQ(Of(FEdit, WM_SYSKEYUP).size(), 2u);
}

TEST_F(KeyInputTest, KeybdEventFromAHandlerArrivesAfterTheHandlerReturns) {
  // As a grid does when entering a lookup column: queue Alt+Down for the focused editor.
  HWND editor = Child(FTop, 0, 30, 100, 20);
  std::vector<std::string> events;
  Handlers()[FEdit] = [&](UINT msg, WPARAM, LPARAM) {
    if (msg != WM_USER) return;
    // The focus moves before the keys are queued, and the editor, not FEdit, has to receive them.
    SetFocus(editor);
    // Mapping type 0 is MAPVK_VK_TO_VSC, so the events carry the scan codes 0x38 and 0x50.
    keybd_event(VK_MENU, static_cast<BYTE>(MapVirtualKeyA(VK_MENU, 0)), 0, 0);
    keybd_event(VK_DOWN, static_cast<BYTE>(MapVirtualKeyA(VK_DOWN, 0)), 0, 0);
    keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    // Recorded after the four key events: it can come first in the list only if keybd_event queues
    // them instead of dispatching on the spot.
    events.push_back("handler done");
  };
  Handlers()[editor] = [&](UINT msg, WPARAM wParam, LPARAM lParam) {
    // Alt's release is already in the queue when Down is handled, so this holds only if the key
    // state advances with each retrieved message.
    if (msg == WM_SYSKEYDOWN && wParam == VK_DOWN && (lParam & KF_ALTDOWN_BIT) && GetKeyState(VK_MENU) < 0)
      events.push_back("alt+down");
  };
  // Posted, so that the handler runs inside the message loop and its keys are picked up by the
  // same Pump.
  PostMessageA(FEdit, WM_USER, 0, 0);
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"handler done", "alt+down"}));
  EXPECT_EQ(GetKeyState(VK_MENU), 0);
}

// Uses no fixture, so the mapping must not depend on a window. 'C' and 0x2E are checked in both
// directions.
TEST(MapVirtualKey, ScanCodesAndCharacters) {
  EXPECT_EQ(MapVirtualKeyA(VK_MENU, MAPVK_VK_TO_VSC), 0x38u);
  EXPECT_EQ(MapVirtualKeyA(VK_DOWN, MAPVK_VK_TO_VSC), 0x50u);
  EXPECT_EQ(MapVirtualKeyA('C', MAPVK_VK_TO_VSC), 0x2Eu);
  EXPECT_EQ(MapVirtualKeyA(0x2E, MAPVK_VSC_TO_VK), static_cast<UINT>('C'));
  EXPECT_EQ(MapVirtualKeyA('V', MAPVK_VK_TO_CHAR), static_cast<UINT>('V'));
}

class FocusTest : public WindowTest {};

TEST_F(FocusTest, SetFocusSendsKillThenSetWithTheOtherWindow) {
  HWND top = TopLevel(0, 0, 300, 200);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND b = Child(top, 60, 0, 50, 50);
  SetFocus(a);
  Log().clear();
  // SetFocus returns the window that had the focus before. In the messages wParam names the other
  // side: the loser learns who gains it, the gainer who lost it.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  auto kill = Of(a, WM_KILLFOCUS);
  auto set = Of(b, WM_SETFOCUS);
  ASSERT_EQ(kill.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), b);
  EXPECT_EQ(reinterpret_cast<HWND>(set[0].wParam), a);

  EnableWindow(a, FALSE);
  // A disabled window is refused: the call returns null and the focus stays where it was.
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(GetFocus(), b);
  // Disabling the focused window leaves no window with the focus; it does not pass to the parent.
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
}

TEST_F(FocusTest, ActivationMovesBetweenTopLevelsAndRestoresTheirFocus) {
  HWND first = TopLevel(0, 0, 300, 200);
  HWND field = Child(first, 0, 0, 50, 50);
  SetFocus(field);
  // Creating a visible top-level activates it. It has no child to focus, so it takes the focus
  // itself.
  HWND second = TopLevel(400, 0, 300, 200);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetFocus(), second);
  auto deactivations = Of(first, WM_ACTIVATE);
  ASSERT_FALSE(deactivations.empty());
  // The log still holds the activation of the first window from its creation, so only the last
  // entry tells of the deactivation.
  EXPECT_EQ(LOWORD(deactivations.back().wParam), WA_INACTIVE);

  Log().clear();
  // The point lies outside the field, which is 50 by 50, so the field gets the focus back because
  // its top-level remembered it, not because it was clicked.
  hl::Click(first, 200, 100);
  Pump();
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), field);
  auto activations = Of(first, WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 1u);
  // Activation by a click is reported as plain WA_ACTIVE here, not as WA_CLICKACTIVE.
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_ACTIVE);

  // Destroying the active window hands the activation to the remaining top-level.
  DestroyWindow(first);
  EXPECT_EQ(GetActiveWindow(), second);
}

// A drop-down list or menu over a form: the user works in it while the form stays active.
class NoActivatePopupTest : public testwin::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    FForm = TopLevel(0, 0, 300, 200);
    FField = Child(FForm, 10, 10, 50, 20);
    SetFocus(FField);
    // The style lacks WS_VISIBLE, so creation alone shows nothing; SW_SHOWNA then shows the popup
    // without activating it.
    FList = TopLevel(50, 50, 100, 100, WS_POPUP | WS_BORDER, "TestWindow", WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    ShowWindow(FList, SW_SHOWNA);
    // Every test of this fixture starts from an active form. If showing the popup had taken the
    // activation, their checks would mean nothing.
    ASSERT_EQ(GetActiveWindow(), FForm);
    Log().clear();
  }
  // Checks the state and the messages: state alone would miss an activation that left the form and
  // came back.
  void ExpectTheFormStillActive() {
    EXPECT_EQ(GetActiveWindow(), FForm);
    EXPECT_EQ(GetFocus(), FField);
    EXPECT_TRUE(Of(FForm, WM_ACTIVATE).empty());
    EXPECT_TRUE(Of(FField, WM_KILLFOCUS).empty());
  }
  HWND FForm = nullptr, FField = nullptr, FList = nullptr;
};

TEST_F(NoActivatePopupTest, AClickReachesThePopupAndLeavesTheActivationAlone) {
  hl::Click(FList, 10, 10);
  Pump();
  EXPECT_EQ(Of(FList, WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(FList, WM_LBUTTONUP).size(), 1u);
  ExpectTheFormStillActive();
}

TEST_F(NoActivatePopupTest, TheWindowManagerFocusingThePopupLeavesTheActivationAlone) {
  hl::FocusNativeWindow(FList);
  Pump();
  ExpectTheFormStillActive();
  EXPECT_TRUE(Of(FList, WM_ACTIVATE).empty());
}

TEST_F(NoActivatePopupTest, ShowingThePopupAgainLeavesTheActivationAlone) {
  ShowWindow(FList, SW_HIDE);
  // SW_SHOW normally activates, unlike the SW_SHOWNA of SetUp, so here only the no-activate style
  // keeps the form active.
  ShowWindow(FList, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(FList));
  ExpectTheFormStillActive();
}

TEST_F(NoActivatePopupTest, HidingThePopupLeavesTheFormActive) {
  ShowWindow(FList, SW_HIDE);
  DestroyWindow(FList);
  ExpectTheFormStillActive();
}

// Without the no-activate style a window is activated by a press, borderless or not.
class ActivationByClickTest : public testwin::WindowTest, public ::testing::WithParamInterface<DWORD> {};

TEST_P(ActivationByClickTest, APressActivatesTheWindowUnderIt) {
  HWND first = TopLevel(0, 0, 300, 200);
  HWND second = TopLevel(400, 0, 300, 200, GetParam());
  // The second window became active when it was created. Without this step the click would have
  // nothing to change.
  SetActiveWindow(first);
  Log().clear();
  hl::Click(second, 10, 10);
  Pump();
  EXPECT_EQ(GetActiveWindow(), second);
  // Exactly one: the press activates, and the release must not do it again.
  ASSERT_EQ(Of(second, WM_ACTIVATE).size(), 1u);
  EXPECT_EQ(LOWORD(Of(second, WM_ACTIVATE)[0].wParam), WA_ACTIVE);
  hl::FocusNativeWindow(first);
  EXPECT_EQ(GetActiveWindow(), first) << "the window manager activates it too";
}

// The parameter replaces the whole default style of TopLevel, so each value has to bring its own
// WS_VISIBLE, or there would be no window to click.
INSTANTIATE_TEST_SUITE_P(Styles, ActivationByClickTest,
                         ::testing::Values(WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_POPUP | WS_VISIBLE,
                                           WS_POPUP | WS_BORDER | WS_VISIBLE));

// The wheel ---------------------------------------------------------------------------------------

// A form with the focus in one child, another child holding a grandchild, and a disabled child.
class WheelRoutingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    FTop = TopLevel(100, 100, 300, 200);
    FFocused = Child(FTop, 10, 10, 100, 50);
    FUnder = Child(FTop, 150, 10, 100, 150);
    FInner = Child(FUnder, 10, 10, 50, 50);
    FDisabled = Child(FTop, 10, 100, 100, 50, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    SetFocus(FFocused);
    Pump();
    Log().clear();
  }
  // The first window the wheel turned at `p` reached.
  static HWND WheelAt(POINT p) {
    Log().clear();
    hl::TurnWheel(-120, p.x, p.y);
    Pump();
    for (const Received& r : Log())
      if (r.message == WM_MOUSEWHEEL) return r.hwnd;
    return nullptr;
  }
  HWND FTop = nullptr, FFocused = nullptr, FUnder = nullptr, FInner = nullptr, FDisabled = nullptr;
};

TEST_F(WheelRoutingTest, TheWindowUnderThePointerGetsItFirst) {
  // The point (80, 120) in FUnder is clear of FInner, which covers 10 to 60 both ways, and (900,
  // 700) is far beyond FTop. Only the first receiver is compared, because unhandled wheel messages
  // travel on to the parents.
  const struct {
    const char* where;
    POINT at;
    HWND first;
  } cases[] = {
      {"an unfocused child", hl::ScreenPoint(FUnder, 80, 120), FUnder},
      {"a grandchild", hl::ScreenPoint(FInner, 5, 5), FInner},
      {"a disabled child: its parent", hl::ScreenPoint(FDisabled, 5, 5), FTop},
      {"the focused child", hl::ScreenPoint(FFocused, 5, 5), FFocused},
      {"outside every window: the focus", POINT{900, 700}, FFocused},
  };
  for (const auto& c : cases) EXPECT_EQ(WheelAt(c.at), c.first) << c.where;
  EXPECT_EQ(GetFocus(), FFocused) << "the wheel moves no focus";
}

TEST_F(WheelRoutingTest, WhatAWindowLeavesGoesUpItsParents) {
  // RecordingProc leaves the wheel to DefWindowProcA, which passes it to the parent: FInner,
  // FUnder, FTop. The focused child is a sibling of FUnder and not on that path.
  WheelAt(hl::ScreenPoint(FInner, 5, 5));
  EXPECT_EQ(Of(FInner, WM_MOUSEWHEEL).size(), 1u);
  EXPECT_EQ(Of(FUnder, WM_MOUSEWHEEL).size(), 1u);
  EXPECT_EQ(Of(FTop, WM_MOUSEWHEEL).size(), 1u);
  EXPECT_TRUE(Of(FFocused, WM_MOUSEWHEEL).empty());
}

TEST_F(WheelRoutingTest, AWindowDisabledByAModalOneGetsNothing) {
  EnableWindow(FTop, FALSE);
  // Null also rules out the fallback to the focused child.
  EXPECT_EQ(WheelAt(hl::ScreenPoint(FUnder, 80, 120)), nullptr);
}

// Close requests ------------------------------------------------------------------------------------

// A main window and a dialog it owns, as a modal loop leaves them: the main window disabled.
class CloseRequestTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    FMain = TopLevel(100, 100, 300, 200);
    // For a WS_POPUP window the parent argument names the owner, and the position is in screen
    // coordinates. Created last and visible, the dialog is the active window. FMain stays enabled
    // until a test disables it.
    FDialog = CreateWindowExA(0, "TestWindow", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 100, 80,
                             FMain, nullptr, nullptr, nullptr);
    Pump();
    Log().clear();
  }
  HWND FMain = nullptr, FDialog = nullptr;
};

TEST_F(CloseRequestTest, AnEnabledWindowGetsWmClose) {
  hl::RequestClose(FMain);
  Pump();
  EXPECT_EQ(Of(FMain, WM_CLOSE).size(), 1u);
}

TEST_F(CloseRequestTest, AWindowDisabledByAModalOneIgnoresItAndBeeps) {
  EnableWindow(FMain, FALSE);
  const int beeps = hl::BeepCount();
  hl::RequestClose(FMain);
  Pump();
  EXPECT_TRUE(Of(FMain, WM_CLOSE).empty());
  // The default answer to WM_CLOSE is to destroy the window, so its survival confirms that the
  // request went nowhere.
  EXPECT_TRUE(IsWindow(FMain));
  EXPECT_EQ(hl::BeepCount(), beeps + 1);
  EXPECT_EQ(GetActiveWindow(), FDialog) << "the modal window stays in front";
}
