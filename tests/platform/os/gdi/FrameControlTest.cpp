/*
 * Draws check boxes, push buttons, scroll arrows and bevelled edges through the GDI calls and
 * compares the resulting pixels with the system colours. A fixture opens a fresh surface for each
 * of its tests, the calls paint through FDc, and At and CountColor read the surface back. Exact
 * positions are checked for borders, while glyph shapes are checked only by a minimum number of
 * coloured pixels. The SystemBitmap and SystemSettings tests need no fixture, and the latter pins
 * the actual values of several colours that the other tests know only by name.
 */
#include "tests/platform/os/gdi/GdiTestSupport.h"

using namespace gdi_test;

namespace {
// These five are read once, during static initialisation, so a system colour changed later would
// not show up in them.
const COLORREF kFace = GetSysColor(COLOR_BTNFACE);
const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);
const COLORREF kHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kDark = GetSysColor(COLOR_3DDKSHADOW);
const COLORREF kLight = GetSysColor(COLOR_3DLIGHT);
}  // namespace

// Check boxes as the grid draws them into a 13 x 13 glyph rectangle.
class CheckBoxes : public SurfaceTest {
 protected:
  void SetUp() override {
    // Replaces the base class's 64 x 48 surface. Two boxes fit side by side: Box(2) covers columns
    // 2 to 14 and Box(20) columns 20 to 32.
    Open(60, 20);
    // A face-coloured ground lets white interiors and highlight lines stand out, and shows any
    // pixel painted outside a box.
    Fill(RECT{0, 0, 60, 20}, kFace);
  }
  RECT Box(int left) { return RECT{left, 2, left + 13, 15}; }
  // Leaves out the two border lines on each side, so 9 x 9 = 81 pixels are searched. Only pure
  // black counts, which is why a grey mark gives 0.
  int MarkPixels(const RECT& box) { return CountColor(RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, kBlack); }
};

TEST_F(CheckBoxes, ThreeDimensionalBoxIsSunkenWhiteWithACheckMark) {
  RECT clear = Box(2), checked = Box(20);
  DrawFrameControl(FDc, &clear, DFC_BUTTON, DFCS_BUTTONCHECK);
  DrawFrameControl(FDc, &checked, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  for (const RECT& b : {clear, checked}) {
    EXPECT_EQ(At(b.left, b.top), kShadow);           // outer top-left
    EXPECT_EQ(At(b.right - 1, b.bottom - 1), kHighlight);  // outer bottom-right
    EXPECT_EQ(At(b.left + 1, b.top + 1), kDark);     // inner top-left
    EXPECT_EQ(At(b.right - 2, b.bottom - 2), kLight);
    EXPECT_EQ(At(b.left + 2, b.top + 2), kWhite);    // interior
  }
  EXPECT_EQ(MarkPixels(clear), 0);
  EXPECT_GE(MarkPixels(checked), 20);
  EXPECT_EQ(At(1, 2), kFace);  // nothing outside the box
  EXPECT_EQ(At(15, 2), kFace);
}

TEST_F(CheckBoxes, FlatBoxHasAGreyOuterAndADarkInnerBorderLine) {
  RECT checked = Box(2), clear = Box(20);
  DrawFrameControl(FDc, &checked, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT);
  DrawFrameControl(FDc, &clear, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
  for (const RECT& b : {checked, clear}) {
    EXPECT_EQ(At(b.left, b.top), kShadow);
    EXPECT_EQ(At(b.right - 1, b.bottom - 1), kShadow);
    // Row 6 and column 6 are near the middle of a side, away from the corners where border lines
    // meet.
    EXPECT_EQ(At(b.left + 1, b.top + 6), kDark);
    EXPECT_EQ(At(b.right - 2, b.top + 6), kDark);
    EXPECT_EQ(At(b.left + 6, b.bottom - 2), kDark);
    EXPECT_EQ(At(b.left + 2, b.top + 2), kWhite);
  }
  EXPECT_GE(MarkPixels(checked), 20);
  EXPECT_EQ(MarkPixels(clear), 0);
}

TEST_F(CheckBoxes, NormalFlatLookDrawnOnePixelLargerWithTheBorderClippedAway) {
  RECT g = Box(20);
  // GetClipRgn copies into an existing region, so an empty one has to be made first. It returns 1
  // only when the DC has a clip region; otherwise the saved region means nothing and the clip is
  // later removed with null.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  bool hadClip = GetClipRgn(FDc, saved) == 1;
  HRGN glyph = CreateRectRgnIndirect(&g);
  // The DC keeps its own copy of the combined clip, so the glyph region can be deleted at once.
  ExtSelectClipRgn(FDc, glyph, RGN_AND);
  DeleteObject(glyph);
  // Grows the box from {20,2,33,15} to {19,1,34,16}. Its outer line falls on column 19 and is
  // clipped, its inner dark line falls on column 20 where FrameRect later paints over it, and the
  // white interior starts at 21.
  InflateRect(&g, 1, 1);
  DrawFrameControl(FDc, &g, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT);
  SelectClipRgn(FDc, hadClip ? saved : nullptr);
  DeleteObject(saved);
  // Back to the 13 x 13 rectangle, which both FrameRect and MarkPixels below rely on.
  InflateRect(&g, -1, -1);
  HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
  FrameRect(FDc, &g, gray);
  DeleteObject(gray);
  EXPECT_EQ(At(19, 1), kFace);  // the larger box's border never reached the screen
  EXPECT_EQ(At(20, 2), RGB(128, 128, 128));
  EXPECT_EQ(At(21, 3), kWhite);
  EXPECT_GE(MarkPixels(g), 20);
}

TEST_F(CheckBoxes, InactiveAndPushedBoxesHaveAFaceColouredInterior) {
  RECT inactive = Box(2), pushed = Box(20);
  DrawFrameControl(FDc, &inactive, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
  DrawFrameControl(FDc, &pushed, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_PUSHED);
  EXPECT_EQ(At(4, 4), kFace);
  EXPECT_EQ(MarkPixels(inactive), 0);  // the mark is grey
  // The same 9 x 9 interior that MarkPixels searches for Box(2), this time counted in the shadow
  // colour.
  EXPECT_GE(CountColor(RECT{4, 4, 13, 13}, kShadow), 20);
  EXPECT_EQ(At(22, 4), kFace);
}

TEST(SystemBitmap, CheckBoxBitmapHoldsFourByThreeImagesOfThirteen) {
  HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  ASSERT_GT(GetObjectA(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 52);
  EXPECT_EQ(info.bmHeight, 39);
  EXPECT_EQ(info.bmWidth / 4, 13);
  EXPECT_EQ(info.bmHeight / 3, 13);
  os::WriteSurfacePng(os::SurfaceOfBitmap(bitmap), PngPath("gdi_SystemBitmap_checkboxes"));
  // The second image is a checked box: its centre carries the mark.
  os::Surface* s = os::SurfaceOfBitmap(bitmap);
  // Column 13 is the left edge of the second image in the top row, and 13 + 6 is its centre. The
  // first image, centred on (6, 6), is unchecked and therefore white there.
  EXPECT_EQ(SurfaceColor(s, 13, 0), kShadow);
  EXPECT_EQ(SurfaceColor(s, 13 + 6, 6), kBlack);
  EXPECT_EQ(SurfaceColor(s, 6, 6), kWhite);
  DeleteObject(bitmap);
  // No system bitmap is expected under the identifier 1, so loading it must give null.
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

class Bevels : public SurfaceTest {};

TEST_F(Bevels, RaisedAndSunkenEdgesTable) {
  // The colours expected on row 10, going inwards from the left and right edges. An edge with a
  // single ring leaves the face colour in the inner position.
  struct Case {
    UINT edge;
    COLORREF outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
  } cases[] = {
      {EDGE_RAISED, kLight, kHighlight, kDark, kShadow},
      {EDGE_SUNKEN, kShadow, kDark, kHighlight, kLight},
      {BDR_RAISEDINNER, kHighlight, kFace, kShadow, kFace},
  };
  for (const Case& c : cases) {
    // Each pass draws at the same place, so the previous edge has to be wiped first.
    Fill(RECT{0, 0, 64, 48}, kFace);
    RECT r{5, 5, 30, 20};
    DrawEdge(FDc, &r, c.edge, BF_RECT | BF_ADJUST);
    EXPECT_EQ(At(5, 10), c.outerTopLeft) << c.edge;
    EXPECT_EQ(At(6, 10), c.innerTopLeft) << c.edge;
    EXPECT_EQ(At(29, 10), c.outerBottomRight) << c.edge;
    EXPECT_EQ(At(28, 10), c.innerBottomRight) << c.edge;
    // BF_ADJUST shrinks r by one pixel per ring drawn. EDGE_RAISED has an outer and an inner ring
    // and ends at {7,7,28,18}; BDR_RAISEDINNER has one and ends at {6,6,29,19}.
    int rings = (c.edge & BDR_OUTER ? 1 : 0) + (c.edge & BDR_INNER ? 1 : 0);
    EXPECT_EQ(r, (RECT{5 + rings, 5 + rings, 30 - rings, 20 - rings})) << c.edge;
  }
}

TEST_F(Bevels, PushButtonsAndScrollArrows) {
  RECT button{2, 2, 30, 20};
  DrawFrameControl(FDc, &button, DFC_BUTTON, DFCS_BUTTONPUSH);
  EXPECT_EQ(At(2, 2), kLight);
  // The surface starts out white here, so the face colour proves that the button paints its own
  // interior.
  EXPECT_EQ(At(10, 10), kFace);
  RECT flat{34, 2, 60, 20};
  DrawFrameControl(FDc, &flat, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT);
  EXPECT_EQ(At(34, 2), kShadow);
  EXPECT_EQ(At(59, 19), kShadow);
  RECT up{2, 24, 18, 40}, down{20, 24, 36, 40};
  DrawFrameControl(FDc, &up, DFC_SCROLL, DFCS_SCROLLUP);
  DrawFrameControl(FDc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
  EXPECT_GE(CountColor(RECT{4, 26, 16, 38}, kBlack), 6);
  // An inactive arrow is drawn in the shadow colour, so no black may appear where the active one
  // has it.
  EXPECT_EQ(CountColor(RECT{22, 26, 34, 38}, kBlack), 0);
  EXPECT_GE(CountColor(RECT{22, 26, 34, 38}, kShadow), 6);
}

TEST(SystemSettings, ClassicColoursAndMetrics) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  LOGBRUSH log;
  // The brush belongs to the system and is not deleted here.
  GetObjectA(GetSysColorBrush(COLOR_INFOBK), sizeof log, &log);
  EXPECT_EQ(log.lbColor, GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  // The screen size is shared by the whole process, so it is set back to 1280 x 1024 below; the
  // SM_CXSCREEN check above depends on that width.
  os::SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  os::SetScreenSize(1280, 1024);
  // Compared with a count taken beforehand, so that beeps from earlier tests do not matter.
  int before = os::BeepCount();
  MessageBeep(0);
  EXPECT_EQ(os::BeepCount(), before + 1);
}
