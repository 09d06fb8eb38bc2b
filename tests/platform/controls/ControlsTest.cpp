/*
 * Exercises the behaviour shared by visual controls: alignment, inherited fonts and colours,
 * painting, mouse input, cursors, parentless windows and the notices a container gets about its
 * children. Most tests build a small form through ShownForm, put logging controls on it, inject
 * input with the hl helpers and then call Pump so that queued messages are handled before anything
 * is checked. The logging controls turn virtual method calls into strings, so a test can compare
 * both which events came and their order. Coordinates are the main thing to keep straight: some
 * helpers take a window and a point inside it, others a screen point.
 */
#include "TestControls.h"

using namespace testctl;

TEST(ControlStyle, FrameworkBitPositions) {
  // Four styles must give four set bits: 0x2000 + 0x0040 + 0x0010 + 0x0001 = 0x2051. Reordering
  // the enumeration would move the bits and fail here.
  TControlStyle gridBits{csAcceptsControls, csFramed, csOpaque, csDisplayDragImage};
  EXPECT_EQ(gridBits.Bits(), 0x2051u);
}

TEST(ControlMessages, NotificationNumbers) {
  // The numbers are written as literals so that renumbering the constants cannot go unnoticed.
  EXPECT_EQ(CM_MOUSEENTER, 0xB013u);
  EXPECT_EQ(CM_MOUSELEAVE, 0xB014u);
  EXPECT_EQ(CM_FONTCHANGED, 0xB00Eu);
}

// Alignment --------------------------------------------------------------------------------------

class AlignTest : public ControlsTest {};

// Bands on the same edge keep the order in which they were made, the first one ending up highest.
// The grid is aligned before any band exists, so its final size shows that it is recomputed as
// each band arrives.
TEST_F(AlignTest, BottomBandsStackInCreationOrderAndTheClientControlTakesTheRest) {
  TForm* form = ShownForm(400, 300);
  auto* grid = new TLogControl(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  std::vector<TLogControl*> bands;
  for (int height : {25, 100, 25, 25}) {
    auto* band = new TLogControl(form);
    // The height is set before the alignment because a bottom band keeps its own height, while the
    // parent supplies its left, top and width.
    band->SetHeight(height);
    band->SetParent(form);
    band->SetAlign(alBottom);
    bands.push_back(band);
  }
  // The bands need 25 + 100 + 25 + 25 = 175 of the form's 300 pixels, so the first starts at 125
  // and the grid gets rows 0 to 125. The rectangles read left, top, right, bottom.
  EXPECT_EQ(bands[0]->BoundsRect(), (TRect{0, 125, 400, 150}));
  EXPECT_EQ(bands[1]->BoundsRect(), (TRect{0, 150, 400, 250}));
  EXPECT_EQ(bands[2]->Top(), 250);
  EXPECT_EQ(bands[3]->BoundsRect(), (TRect{0, 275, 400, 300}));
  EXPECT_EQ(grid->BoundsRect(), (TRect{0, 0, 400, 125}));

  // The parent realigns on every size change.
  form->SetBounds(100, 100, 500, 400);
  // With a height of 400 the last band covers 375 to 400 and the grid keeps 400 - 175 = 225.
  EXPECT_EQ(bands[3]->BoundsRect(), (TRect{0, 375, 500, 400}));
  EXPECT_EQ(grid->BoundsRect(), (TRect{0, 0, 500, 225}));
  RECT r;
  // GetWindowRect answers in screen coordinates, so the form's new origin of 100,100 is added: top
  // 375 + 100 = 475, right 500 + 100 = 600. This proves that the real window moved and not just
  // the stored bounds.
  GetWindowRect(bands[3]->Handle(), &r);
  EXPECT_EQ(r, (RECT{100, 475, 600, 500}));

  // A hidden band gives its room to the client control.
  bands[1]->Hide();
  // The hidden band is 100 high, so the grid grows from 225 to 325.
  EXPECT_EQ(grid->Height(), 325);
  bands[1]->Show();
  EXPECT_EQ(grid->Height(), 225);
  // 225 for the grid plus 25 for the first band puts it at 250 again; hiding does not cost a band
  // its place in the stack.
  EXPECT_EQ(bands[1]->Top(), 250) << "back in its place";
}

TEST_F(AlignTest, TopLeftAndRightBands) {
  TForm* form = ShownForm(300, 200);
  auto* top = new TLogControl(form);
  top->SetHeight(20);
  top->SetParent(form);
  top->SetAlign(alTop);
  auto* left = new TLogControl(form);
  left->SetWidth(30);
  left->SetParent(form);
  left->SetAlign(alLeft);
  auto* right = new TLogControl(form);
  right->SetWidth(40);
  right->SetParent(form);
  right->SetAlign(alRight);
  auto* client = new TLogControl(form);
  client->SetParent(form);
  client->SetAlign(alClient);
  // The top band takes the full width first, and the side bands then share what lies below row 20.
  // The right band starts at 300 - 40 = 260, which leaves columns 30 to 260 for the client
  // control.
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 300, 20}));
  EXPECT_EQ(left->BoundsRect(), (TRect{0, 20, 30, 200}));
  EXPECT_EQ(right->BoundsRect(), (TRect{260, 20, 300, 200}));
  EXPECT_EQ(client->BoundsRect(), (TRect{30, 20, 260, 200}));
  // The request for 10 pixels is overruled by a realignment that restores 260 - 30 = 230.
  client->SetWidth(10);
  EXPECT_EQ(client->Width(), 230) << "an aligned control's size is the parent's to decide";
}

// Fonts and colours ------------------------------------------------------------------------------

class AppearanceTest : public ControlsTest {};

TEST_F(AppearanceTest, FontChangesReachChildrenThatFollowTheParentFont) {
  TForm* form = ShownForm();
  auto* follower = new TLogControl(form);
  follower->SetParent(form);
  auto* own = new TLogControl(form);
  own->SetParent(form);
  // Changing any part of a control's own font detaches it from the parent's font, which the next
  // check relies on.
  own->Font()->SetName("DejaVu Serif");
  EXPECT_FALSE(own->ParentFont());
  // Setting up the controls may already have raised font notices, so the counters are compared
  // with their values from just before the form's font changes.
  int followerBefore = follower->FontChanges, ownBefore = own->FontChanges;
  form->Font()->SetHeight(-20);
  EXPECT_EQ(follower->Font()->Height(), -20);
  EXPECT_TRUE(follower->ParentFont());
  EXPECT_GT(follower->FontChanges, followerBefore);
  EXPECT_NE(own->Font()->Height(), -20);
  EXPECT_EQ(own->FontChanges, ownBefore);
}

// A child that follows its parent reads the form's colour when it is inserted and again when the
// form changes. Giving the child a colour of its own clears ParentColor, so the later change to
// clNavy passes it by.
TEST_F(AppearanceTest, ParentColorFollowsUntilAColourIsGiven) {
  TForm* form = ShownForm();
  auto* child = new TLogControl(form);
  child->SetParentColor(true);
  child->SetParent(form);
  EXPECT_EQ(child->Color(), clBtnFace);
  form->SetColor(clTeal);
  EXPECT_EQ(child->Color(), clTeal);
  child->SetColor(clRed);
  EXPECT_FALSE(child->ParentColor());
  form->SetColor(clNavy);
  EXPECT_EQ(child->Color(), clRed);
}

// Painting ---------------------------------------------------------------------------------------

class PaintTest : public ControlsTest {};

TEST_F(PaintTest, ControlsPaintTheirAreaAndWindowlessChildrenPaintOnTheParent) {
  TForm* form = ShownForm(200, 120);
  form->SetColor(clWhite);
  auto* panel = new TLogControl(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 120, 80);
  panel->SetColor(clNavy);
  auto* square = new TLogGraphic(form);
  square->SetParent(panel);
  // The bounds are relative to the panel, which stands at 10,10, so on the form the square covers
  // 30,30 to 60,60. That is why 35,35 hits the square, 15,15 the bare panel and 150,50 the form to
  // the right of the panel.
  square->SetBounds(20, 20, 30, 30);
  Pump();
  hl::SaveWindowPng(form->Handle(), OutputPath("controls_paint.png"));
  EXPECT_EQ(Pixel(form, 5, 5), 0xFFFFFFu);
  // Pixel values read as 0xRRGGBB, unlike a COLORREF, whose low byte is red; clNavy therefore
  // appears as 0x000080.
  EXPECT_EQ(Pixel(form, 15, 15), 0x000080u);
  EXPECT_EQ(Pixel(form, 35, 35), 0xFF0000u) << "the graphic control inside the panel";
  EXPECT_EQ(Pixel(form, 150, 50), 0xFFFFFFu);

  // Only what is invalid repaints.
  int paints = panel->Paints;
  square->PaintColor = clLime;
  // The square has no window to invalidate, so the area it covers on the panel becomes invalid and
  // the panel has to paint once more. The count rises by exactly one for that reason.
  square->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(form, 35, 35), 0x00FF00u);
  EXPECT_EQ(panel->Paints, paints + 1);
  Pump();
  EXPECT_EQ(panel->Paints, paints + 1) << "nothing invalid, nothing painted";

  square->Hide();
  Pump();
  // Hiding the square must invalidate the panel beneath it, or its last colour would stay on the
  // screen.
  EXPECT_EQ(Pixel(form, 35, 35), 0x000080u);
}

TEST_F(PaintTest, PaintMessageSentBeforeTheFormShowsIsHarmless) {
  TForm* form = new TForm(Application);
  auto* control = new TLogControl(form);
  control->SetParent(form);
  // Perform hands the message straight to the control without the queue, so the paint code runs
  // although the form was never shown. Afterwards the control has a window, but the form must not
  // have become visible.
  control->Perform(WM_PAINT, 0, 0);
  EXPECT_TRUE(control->HandleAllocated());
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

// Mouse ------------------------------------------------------------------------------------------

class MouseTest : public ControlsTest {
 protected:
  // The base set-up has to run first. FControl covers 20,20 to 120,80 of the form, and the tests
  // choose points inside or outside that area. The final Pump handles the messages left from
  // showing the form before a test sends its own.
  void SetUp() override {
    ControlsTest::SetUp();
    FForm = ShownForm();
    FControl = new TLogControl(FForm);
    FControl->SetParent(FForm);
    FControl->SetBounds(20, 20, 100, 60);
    Pump();
  }
  TForm* FForm = nullptr;
  TLogControl* FControl = nullptr;
};

TEST_F(MouseTest, ClickAndDoubleClickReachTheVirtualMethods) {
  hl::Click(FControl->Handle(), 10, 12);
  Pump();
  // The pointer comes from outside, so "enter" leads. The click is reported before the button-up
  // method runs, an order that handlers can depend on.
  EXPECT_EQ(FControl->Log, (std::vector<std::string>{"enter", "down 0 10,12", "click", "up 0 10,12"}));
  FControl->Log.clear();
  // The clock is not advanced between the two clicks and the point is the same, so the second
  // press counts as a double click: "dblclick" takes the place of "click", and the press is marked
  // "double". There is no second "enter" because the pointer never left.
  hl::Click(FControl->Handle(), 10, 12);
  Pump();
  EXPECT_EQ(FControl->Log, (std::vector<std::string>{"dblclick", "down 0 10,12 double", "up 0 10,12"}));
}

TEST_F(MouseTest, ShiftRightClickAndMouseEnterLeave) {
  hl::PressKey(VK_SHIFT);
  hl::Click(FControl->Handle(), 3, 4, hl::mbRightButton);
  hl::ReleaseKey(VK_SHIFT);
  // The point 200,150 on the form lies beyond the control's corner at 120,80, which produces the
  // "leave". A right click gives no "click" entry, and Shift shows in the press alone.
  hl::MoveMouseTo(FForm->Handle(), 200, 150);
  Pump();
  EXPECT_EQ(FControl->Log, (std::vector<std::string>{"enter", "down 1 3,4 shift", "up 1 3,4", "leave"}));
}

TEST_F(MouseTest, CaptureKeepsMovesAndTheReleaseAfterLeavingTheControl) {
  std::vector<std::pair<int, int>> moves;
  FControl->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.emplace_back(x, y); };
  POINT inside = hl::ScreenPoint(FControl->Handle(), 5, 5);
  // The point is counted from the control's corner, so -10 is left of it and 100 is below its
  // height of 60. ScreenPoint turns it into the screen coordinates that MoveMouse and PressMouse
  // take.
  POINT outside = hl::ScreenPoint(FControl->Handle(), -10, 100);
  hl::MoveMouse(inside.x, inside.y);
  hl::PressMouse(hl::mbLeftButton, inside.x, inside.y);
  Pump();
  // The press gives the control the mouse capture; without it the move and the release outside
  // would go to the window under the pointer.
  EXPECT_EQ(GetCapture(), FControl->Handle());
  hl::MoveMouse(outside.x, outside.y);
  Pump();
  hl::ReleaseMouse(hl::mbLeftButton, outside.x, outside.y);
  Pump();
  // This has to stop the test, since calling back() on an empty vector is undefined.
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), (std::pair<int, int>{-10, 100}));
  EXPECT_EQ(FControl->Log.back(), "up 0 -10,100");
  EXPECT_EQ(std::count(FControl->Log.begin(), FControl->Log.end(), "click"), 0) << "released outside";
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseTest, WindowlessChildrenGetTheirOwnMouseMessages) {
  auto* square = new TLogGraphic(FForm);
  square->SetParent(FControl);
  square->SetBounds(40, 10, 20, 20);
  // The click goes to FControl's window, because the square has none. FControl passes it on in the
  // square's coordinates: 45 - 40 = 5 and 15 - 10 = 5, and does not count it as a click of its
  // own.
  hl::Click(FControl->Handle(), 45, 15);
  Pump();
  EXPECT_EQ(square->Log, (std::vector<std::string>{"move 5,5", "down 0 5,5", "click"}));
  EXPECT_EQ(std::count(FControl->Log.begin(), FControl->Log.end(), "click"), 0);
}

TEST_F(MouseTest, RightClickOpensThePopupMenu) {
  struct TTestMenu : TCustomPopupMenu {
    using TCustomPopupMenu::TCustomPopupMenu;
    // Recording the point instead of opening a menu keeps the test from waiting on a menu loop.
    // The start value of -1,-1 tells a call that never came from one at a real position.
    void Popup(int X, int Y) override { At = POINT{X, Y}; }
    POINT At{-1, -1};
  };
  auto* menu = new TTestMenu(FForm);
  FForm->SetPopupMenu(menu);
  hl::Click(FControl->Handle(), 7, 8, hl::mbRightButton);
  Pump();
  // Popup receives screen coordinates. Although the menu belongs to the form, PopupComponent names
  // the control that was clicked, so a shared menu can tell where it was opened.
  EXPECT_EQ(menu->At, hl::ScreenPoint(FControl->Handle(), 7, 8)) << "the parent's menu serves the child";
  EXPECT_EQ(menu->PopupComponent(), FControl);
  delete menu;
  // Deleting the menu must clear the form's reference to it, or the next right click would use a
  // freed object.
  EXPECT_EQ(FForm->PopupMenu(), nullptr);
}

TEST_F(MouseTest, AutomaticDragDropsOnATargetThatAccepts) {
  auto* target = new TLogControl(FForm);
  target->SetParent(FForm);
  target->SetBounds(150, 20, 100, 60);
  FControl->SetDragMode(dmAutomatic);
  TObject* dropped = nullptr;
  // A target has to set accept in OnDragOver for the drop to be delivered to it.
  target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  target->OnDragDrop = [&](TObject*, TObject* source, int, int) { dropped = source; };
  TObject* endTarget = nullptr;
  FControl->OnEndDrag = [&](TObject*, TObject* t, int, int) { endTarget = t; };
  // Both points are form coordinates: 30,30 lies in FControl, and 170,40 lies in the target, which
  // spans 150,20 to 250,80. The drag ends with OnDragDrop on the target and OnEndDrag on the
  // source, each naming the other side.
  hl::Drag(FForm->Handle(), 30, 30, 170, 40);
  Pump();
  EXPECT_EQ(dropped, FControl);
  EXPECT_EQ(endTarget, target);
  EXPECT_FALSE(FControl->Dragging());
}

TEST_F(MouseTest, ScrollBarClicksReachTheControlsHandler) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMax = 99;
  si.nPage = 10;
  SetScrollInfo(FControl->Handle(), SB_VERT, &si, TRUE);
  // The visible vertical bar is taken out of the client area, so the width of 100 shrinks by the
  // bar's width.
  EXPECT_EQ(FControl->ClientWidth(), 100 - os::ScrollBarSize());
  RECT wr;
  GetWindowRect(FControl->Handle(), &wr);
  // Four pixels in from the bottom right corner is on the bar's down arrow. The press there gives
  // SB_LINEDOWN and the release SB_ENDSCROLL.
  int x = wr.right - 4, y = wr.bottom - 4;
  hl::MoveMouse(x, y);
  hl::PressMouse(hl::mbLeftButton, x, y);
  hl::ReleaseMouse(hl::mbLeftButton, x, y);
  Pump();
  EXPECT_EQ(FControl->VScrolls, (std::vector<std::pair<int, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

// The notices carry the child in LParam, or 0 when the form itself is meant. The pointer lands
// directly on the child, so the form's own enter comes last, after the child's leave.
TEST_F(MouseTest, EnterAndLeaveTellTheParentWhichChildItWas) {
  std::vector<std::pair<UINT, LPARAM>> toParent;
  struct TWatchingForm : TForm {
    using TForm::TForm;
    std::vector<std::pair<UINT, LPARAM>>* Seen = nullptr;
    void CMMouseEnter(TMessage& m) override { Seen->emplace_back(CM_MOUSEENTER, m.LParam); TForm::CMMouseEnter(m); }
    void CMMouseLeave(TMessage& m) override { Seen->emplace_back(CM_MOUSELEAVE, m.LParam); TForm::CMMouseLeave(m); }
  };
  auto* watching = new TWatchingForm(Application);
  // The overrides write through Seen without checking it, so it must be set before the form can
  // receive a mouse message.
  watching->Seen = &toParent;
  watching->SetBorderStyle(bsNone);
  watching->SetBounds(500, 100, 200, 100);
  auto* child = new TLogGraphic(watching);
  child->SetParent(watching);
  child->SetBounds(10, 10, 30, 30);
  watching->Show();
  Pump();
  hl::MoveMouseTo(watching->Handle(), 20, 20);
  Pump();
  hl::MoveMouseTo(watching->Handle(), 100, 80);
  Pump();
  // The pointer is converted to TControl* first because the address of a base part can differ from
  // that of the whole object, and the comparison is of raw addresses.
  auto childParam = reinterpret_cast<LPARAM>(static_cast<TControl*>(child));
  EXPECT_EQ(toParent, (std::vector<std::pair<UINT, LPARAM>>{
                          {CM_MOUSEENTER, childParam}, {CM_MOUSELEAVE, childParam}, {CM_MOUSEENTER, 0}}));
}

TEST_F(MouseTest, ResizeFiresOnResizeAndReparentingKeepsTheControlWorking) {
  int resizes = 0;
  FControl->OnResize = [&](TObject*) { ++resizes; };
  FControl->SetWidth(150);
  EXPECT_EQ(resizes, 1);
  auto* panel = new TLogControl(FForm);
  panel->SetParent(FForm);
  panel->SetBounds(150, 100, 120, 80);
  // Moving a control to another parent destroys its window and makes a new one, so a handle kept
  // across SetParent is stale. The object, its log and its handlers carry on.
  HWND before = FControl->Handle();
  FControl->SetParent(panel);
  FControl->SetBounds(5, 5, 40, 20);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_EQ(GetParent(FControl->Handle()), panel->Handle());
  FControl->Log.clear();
  // The point 10,10 on the panel is 5,5 on the control, which shows that the new window is the one
  // that gets the input.
  hl::Click(panel->Handle(), 10, 10);
  Pump();
  EXPECT_NE(std::find(FControl->Log.begin(), FControl->Log.end(), "click"), FControl->Log.end());
}

TEST_F(MouseTest, TheCursorFollowsTheControlUnderTheMouseAndTheScreenOverride) {
  auto* splitter = new TLogGraphic(FForm);
  splitter->SetParent(FControl);
  splitter->SetBounds(60, 0, 5, 60);
  splitter->SetCursor(crHSplit);
  FControl->SetCursor(crIBeam);
  hl::MoveMouseTo(FControl->Handle(), 10, 10);
  Pump();
  // LoadCursorA returns the same shared handle for a given system cursor, so handles can be
  // compared directly.
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
  // Column 62 falls within the splitter's 60 to 65. It has no window, so FControl's window has to
  // pick the cursor of the child under the pointer.
  hl::MoveMouseTo(FControl->Handle(), 62, 10);
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
  Screen->SetCursor(crHourGlass);
  hl::MoveMouseTo(FControl->Handle(), 10, 12);
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  // Screen is shared between tests, so the override has to be taken off again; crDefault lets the
  // control under the mouse decide once more.
  Screen->SetCursor(crDefault);
  hl::MoveMouseTo(FForm->Handle(), 250, 150);
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

// Windows without a parent ---------------------------------------------------------------------

// A control that stands alone on the screen, as a drop-down list does.
class TStandAloneControl : public TLogControl {
 public:
  using TLogControl::TLogControl;

 protected:
  bool CanBeTopLevel() const override { return true; }
};

class ParentlessWindowTest : public ControlsTest {};

TEST_F(ParentlessWindowTest, AControlThatCanBeTopLevelGetsAPopupWindowOfItsOwn) {
  TStandAloneControl alone(nullptr);
  alone.SetBounds(50, 60, 100, 40);
  // Asking for the handle creates the window on demand. With neither owner nor parent it becomes a
  // popup, and its bounds count as screen coordinates.
  const HWND handle = alone.Handle();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GetParent(handle), nullptr);
  const auto style = static_cast<DWORD>(GetWindowLongA(handle, GWL_STYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  RECT r;
  GetWindowRect(handle, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(alone.ClientOrigin(), Point(50, 60));

  // The same class placed on a form takes the ordinary path: being allowed to stand alone does not
  // force it to.
  TForm* form = ShownForm();
  auto* placed = new TStandAloneControl(form);
  placed->SetParent(form);
  ASSERT_TRUE(placed->HandleAllocated());
  EXPECT_EQ(GetParent(placed->Handle()), form->Handle()) << "with a parent it is an ordinary child";
  EXPECT_TRUE(static_cast<DWORD>(GetWindowLongA(placed->Handle(), GWL_STYLE)) & WS_CHILD);
}

TEST_F(ParentlessWindowTest, AnyOtherControlNeedsItsParentsWindow) {
  TLogControl orphan(nullptr);
  // The name is set because the error message quotes it, which helps to find the offending
  // control.
  orphan.SetName("Orphan");
  try {
    orphan.HandleNeeded();
    FAIL() << "a child control without a parent got a window";
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(std::string(e.Message()).find("'Orphan' has no parent window"), std::string::npos);
  }
  // The failed attempt must not leave a half-made handle behind.
  EXPECT_FALSE(orphan.HandleAllocated());
}

// Child bounds notices ---------------------------------------------------------------------------

// A container that records which children told it their area changed.
class TNoticeContainer : public TLogControl {
 public:
  using TLogControl::TLogControl;
  std::vector<TControl*> Notices;

 protected:
  // Duplicates are kept on purpose of the checks below: the number of notices matters as much as
  // which child sent them.
  void ChildBoundsChanged(TControl* Child) override { Notices.push_back(Child); }
};

class ChildBoundsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    FForm = ShownForm();
    FBox = new TNoticeContainer(FForm);
    FBox->SetParent(FForm);
    FBox->SetBounds(0, 0, 200, 150);
    FWindowed = new TLogControl(FForm);
    FWindowed->SetParent(FBox);
    FWindowless = new TLogGraphic(FForm);
    FWindowless->SetParent(FBox);
    Pump();
    // Inserting and placing the children raises notices too, so the list is emptied last and a
    // test sees those of its own calls.
    FBox->Notices.clear();
  }
  TForm* FForm = nullptr;
  TNoticeContainer* FBox = nullptr;
  TLogControl* FWindowed = nullptr;
  TLogGraphic* FWindowless = nullptr;
};

TEST_F(ChildBoundsTest, MovesSizesAndVisibilityOfEitherKindOfChildReachTheParent) {
  FWindowed->SetBounds(10, 20, 50, 30);
  FWindowless->SetLeft(120);
  FWindowless->SetWidth(40);
  FWindowed->SetVisible(false);
  FWindowless->SetVisible(false);
  // One call gives one notice, even when SetBounds changes all four values at once. FWindowless
  // appears twice in a row because its left and width were set separately.
  EXPECT_EQ(FBox->Notices, (std::vector<TControl*>{FWindowed, FWindowless, FWindowless, FWindowed, FWindowless}));
  FBox->Notices.clear();
  FWindowed->SetBounds(10, 20, 50, 30);
  EXPECT_TRUE(FBox->Notices.empty()) << "no notice when nothing changed";
  EXPECT_EQ(FWindowed->Left(), 10);
  EXPECT_EQ(FWindowed->Top(), 20);
}

TEST_F(ChildBoundsTest, ChildrenComingAndGoingReachTheParent) {
  auto* added = new TLogGraphic(FForm);
  added->SetParent(FBox);
  FWindowed->SetParent(FForm);
  // A child moved to another parent is reported to the parent it leaves, just as an added one is
  // reported to its new parent.
  EXPECT_EQ(FBox->Notices, (std::vector<TControl*>{added, FWindowed}));
  delete added;
  // The third notice comes from the deletion. The size alone is compared because added no longer
  // points to an object.
  EXPECT_EQ(FBox->Notices.size(), 3u);
}
