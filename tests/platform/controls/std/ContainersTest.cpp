/*
 * Checks the layout, drawing and scrolling of panels, images, status bars and scroll boxes by
 * comparing rectangles, scroll ranges and sampled pixels with expected values. A test builds its
 * controls on the base fixture's form, calls Show() before it reads a pixel, and calls Pump()
 * after later changes so that they are painted. The scroll box tests leave the Pump() out on
 * purpose: ranges and child positions must be right as soon as a child or the box changes.
 */
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Jpeg.h"
#include "StdTestSupport.h"

using namespace stdtest;

static std::string GraphicsFile(const std::string& name) {
  return std::string(VELMORA_TEST_DATA) + "/graphics/" + name;
}

class PanelTest : public StdControlsTest {};

TEST_F(PanelTest, BevelsFrameTheClientAreaAndTheCaptionIsCentred) {
  auto* panel = Make<TPanel>(10, 10, 200, 50);
  panel->SetCaption("Status");
  panel->SetBevelInner(bvLowered);
  // The width applies to both bevels: the outer takes pixels 0 and 1, the inner 2 and 3, so the
  // area for children starts at 4 and ends at 200 - 4 = 196.
  panel->SetBevelWidth(2);
  auto* child = new TPanel(FForm);
  child->SetParent(panel);
  child->SetAlign(alTop);
  child->SetHeight(10);
  Show();
  EXPECT_EQ(Pixel(panel, 0, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(Pixel(panel, 199, 49), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(panel, 2, 30), Rgb(clBtnShadow)) << "the lowered inner bevel";
  EXPECT_EQ(child->BoundsRect(), (TRect{4, 4, 196, 14})) << "children align inside the bevels";
  // With no dark pixel found, the limits would stay 200 and 0, whose middle is 100, and the
  // centring check would pass on a blank panel; darkest is there to rule that out.
  uint32_t darkest = 0xFFFFFF;
  int darkLeft = 200, darkRight = 0;
  // Rows 20 to 44 lie below the child, which ends at 14, and above the bottom bevels, which start
  // at 46. A pixel counts as text when its three channels add up to less than 200; a mid grey of
  // 128 each gives 384 and does not count.
  for (int x = 0; x < 200; ++x)
    for (int y = 20; y < 45; ++y)
      if (const uint32_t c = Pixel(panel, x, y); ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200) {
        darkLeft = std::min(darkLeft, x);
        darkRight = std::max(darkRight, x);
        darkest = 0;
      }
  EXPECT_EQ(darkest, 0u) << "the caption is drawn";
  EXPECT_NEAR((darkLeft + darkRight) / 2, 100, 3) << "centred";
}

TEST_F(PanelTest, ParentFontAndColourFlowDown) {
  auto* panel = Make<TPanel>(10, 10, 200, 50);
  panel->Font()->SetStyle(TFontStyles{fsBold});
  auto* check = Make<TCheckBox>(5, 5, 100, 17, panel);
  EXPECT_TRUE(check->Font()->Style().Contains(fsBold));
  EXPECT_EQ(check->Color(), clBtnFace);
  panel->SetColor(clTeal);
  EXPECT_EQ(check->Color(), clTeal);
  // Changing the check box's own font ends its link to the panel's font, so the blue set next must
  // not reach it.
  check->Font()->SetColor(clRed);
  panel->Font()->SetColor(clBlue);
  EXPECT_EQ(check->Font()->Color(), clRed) << "a font of its own stays";
}

class ImageTest : public StdControlsTest {};

TEST_F(ImageTest, DrawsBitmapsAndJpegsCentredAndAutoSizes) {
  auto* image = Make<TImage>(10, 10, 100, 80);
  image->SetAutoSize(true);
  image->Picture()->LoadFromFile(GraphicsFile("sample_core_24.bmp"));
  EXPECT_EQ(image->Width(), 6);
  EXPECT_EQ(image->Height(), 4);
  Show();
  EXPECT_EQ(hl::ClientPixel(FForm->Handle(), 10, 10), 0xFF0000u) << "red top-left of the sample";

  auto* jpeg = Make<TImage>(150, 10, 120, 120);
  jpeg->SetCenter(true);
  jpeg->Picture()->LoadFromFile(GraphicsFile("sample_quadrants.jpg"));
  Pump();
  const TRect dest = jpeg->DestRect();
  EXPECT_EQ(dest.left, (120 - jpeg->Picture()->Width()) / 2);
  // DestRect is relative to the image, so the image's place on the form, 150 and 10, is added. One
  // point is inside the picture, the other in the margin that centring leaves.
  EXPECT_NE(hl::ClientPixel(FForm->Handle(), 150 + dest.left + 2, 10 + dest.top + 2),
            hl::ClientPixel(FForm->Handle(), 150 + 1, 10 + 1));
  jpeg->SetStretch(true);
  EXPECT_EQ(jpeg->DestRect(), (TRect{0, 0, 120, 120}));
}

TEST_F(ImageTest, RightClickOpensItsPopupMenu) {
  auto* box = Make<TScrollBox>(10, 10, 200, 150);
  auto* image = Make<TImage>(0, 0, 10, 10, box);
  image->SetAlign(alClient);
  auto* menu = new TPopupMenu(FForm);
  auto* clear = new TMenuItem(FForm);
  clear->SetCaption("Clear...");
  clear->SetTag(4);
  int tag = 0;
  clear->OnClick = [&](TObject* sender) { tag = static_cast<TMenuItem*>(sender)->Tag(); };
  menu->Items()->Add(clear);
  image->SetPopupMenu(menu);
  Show();
  // Queued before the click because the keys are needed while the menu is open: Down marks its one
  // item and Enter chooses it.
  Application->QueueTestStep([] { hl::KeyStroke(VK_DOWN); hl::KeyStroke(VK_RETURN); });
  const TPoint p = image->ClientToScreen(Point(50, 50));
  ClickScreen(p, hl::mbRightButton);
  Pump();
  EXPECT_EQ(tag, 4);
  EXPECT_EQ(menu->PopupComponent(), image);
  EXPECT_EQ(image->Perform(WM_CUT, 0, 0), 0) << "the image has no clipboard handling";
}

TEST(ImageHolderTest, WorksWithoutAParent) {
  TImage image(nullptr);
  image.Picture()->LoadFromFile(GraphicsFile("sample_gray.jpg"));
  EXPECT_GT(image.Picture()->Width(), 0);
  image.Picture()->SetGraphic(nullptr);
  EXPECT_EQ(image.Picture()->Graphic(), nullptr);
}

class StatusBarTest : public StdControlsTest {};

TEST_F(StatusBarTest, SitsAtTheBottomWithPanelsOrSimpleText) {
  auto* bar = new TStatusBar(FForm);
  bar->SetParent(FForm);
  bar->Panels()->Add()->SetText("Row 1");
  bar->Panels()->Items(0)->SetWidth(80);
  bar->Panels()->Add()->SetText("Col 2");
  Show();
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Top() + bar->Height(), FForm->ClientHeight());
  EXPECT_EQ(bar->PanelRect(1).left, 80);
  // The second panel has no width set and, being last, runs to 2 pixels before the edge.
  EXPECT_EQ(bar->PanelRect(1).right, bar->ClientWidth() - 2);
  EXPECT_EQ(Pixel(bar, 0, 2), Rgb(clBtnShadow)) << "panels are lowered";
  const TRect grip = bar->GripRect();
  uint32_t darkest = 0xFFFFFF;
  // Colours are compared as packed numbers, which orders greys by brightness, so the minimum is
  // the darkest line of the grip.
  for (int x = grip.left; x < grip.right; ++x)
    for (int y = grip.top; y < grip.bottom; ++y) darkest = std::min(darkest, Pixel(bar, x, y));
  EXPECT_EQ(darkest, Rgb(clBtnShadow)) << "the size grip's lines";
  const int middle = bar->ClientHeight() / 2;
  const int boundary = bar->PanelRect(1).left;
  // Confirms the edge is there first; otherwise finding plain face colour at this point in simple
  // mode would prove nothing.
  ASSERT_EQ(Pixel(bar, boundary, middle), Rgb(clBtnShadow)) << "the second panel's edge";
  bar->SetSimplePanel(true);
  bar->SetSimpleText("Simple");
  Pump();
  EXPECT_EQ(bar->SimpleText(), "Simple");
  EXPECT_EQ(Pixel(bar, boundary, middle), Rgb(clBtnFace)) << "one panel spans the bar";
  uint32_t darkestText = 0xFFFFFF;
  for (int x = 3; x < boundary - 4; ++x)
    for (int y = 3; y < bar->ClientHeight() - 2; ++y) darkestText = std::min(darkestText, Pixel(bar, x, y));
  EXPECT_LT(darkestText, Rgb(clBtnShadow)) << "the simple text is drawn";
}

class ScrollBoxTest : public StdControlsTest {
 protected:
  // The vertical range the box has set now, without a paint in between; 0 when it needs none.
  static int VerticalMax(TScrollBox* box) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    EXPECT_TRUE(GetScrollInfo(box->Handle(), SB_VERT, &si));
    // nMax is the last position, counted from 0, so content 300 high gives 299.
    return si.nMax;
  }
};

TEST_F(ScrollBoxTest, TheRangesFollowTheChildrenAtOnce) {
  auto* box = Make<TScrollBox>(10, 10, 150, 100);
  auto* panel = Make<TPanel>(0, 0, 50, 50, box);
  Show();
  EXPECT_EQ(VerticalMax(box), 0);
  panel->SetHeight(300);
  EXPECT_EQ(VerticalMax(box), 299) << "a windowed child grew";
  panel->SetTop(100);
  EXPECT_EQ(VerticalMax(box), 399) << "it moved";
  panel->SetVisible(false);
  EXPECT_EQ(VerticalMax(box), 0) << "it was hidden";
  auto* image = Make<TImage>(0, 0, 20, 20, box);
  image->SetTop(480);
  EXPECT_EQ(VerticalMax(box), 499) << "a windowless child moved";
  delete image;
  EXPECT_EQ(VerticalMax(box), 0) << "it went";
  panel->SetVisible(true);
  // Scrolling moves the panel up, so the range has to be worked out with the scroll offset added
  // back: 100 + 300 - 1 stays 399.
  SendMessageA(box->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(box->ScrollPos().y, box->ClientHeight());
  EXPECT_EQ(VerticalMax(box), 399) << "scrolling moves the children, not the range";
}

TEST_F(ScrollBoxTest, ScrollsChildrenThatDoNotFit) {
  auto* box = Make<TScrollBox>(10, 10, 150, 100);
  auto* big = Make<TPanel>(0, 0, 400, 300, box);
  auto* mark = Make<TPanel>(350, 250, 20, 20, box);
  Show();
  EXPECT_EQ(box->ContentSize().cx, 400);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(box->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nMax, 299);
  SendMessageA(box->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(box->ScrollPos().y, box->ClientHeight());
  EXPECT_EQ(big->Top(), -box->ClientHeight());
  box->ScrollInView(mark);
  EXPECT_GE(mark->Left(), 0);
  EXPECT_LE(mark->Left() + mark->Width(), box->ClientWidth());
  EXPECT_LE(mark->Top() + mark->Height(), box->ClientHeight());
  SendMessageA(box->Handle(), WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(big->Left(), 0);
}

TEST_F(ScrollBoxTest, ScrolledDownThenEnlargedItBringsTheChildrenBack) {
  auto* box = Make<TScrollBox>(10, 10, 150, 100);
  auto* big = Make<TPanel>(0, 0, 140, 300, box);
  Show();
  SendMessageA(box->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_LT(big->Top(), 0);
  // Growing the box must pull the offset back to at most 300 minus the client height, or empty
  // space would show under the panel.
  box->SetHeight(200);  // still too short: scrolled only as far as the panel's end needs
  EXPECT_EQ(big->Top() + big->Height(), box->ClientHeight());
  box->SetHeight(400);  // tall enough: nothing to scroll
  EXPECT_EQ(big->Top(), 0);
  EXPECT_EQ(box->ScrollPos().y, 0);
  EXPECT_EQ(VerticalMax(box), 0);
}
