/*
 * Builds a form with samples of the standard controls in chosen states, such as disabled, checked,
 * flat, hovered and selected, and saves it as one picture. Focus, the mouse position and the
 * edit's selection are set after Show, with the message queue pumped in between so that painting
 * catches up before the picture is taken. A few assertions at the end check the scroll range and
 * two colours; the rest is judged by eye.
 */
#include "platform/controls/Buttons.h"
#include "platform/controls/CheckLst.h"
#include "platform/controls/ColorCombo.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

// Every standard control on one form, painted for a person to look at: std_gallery.png.
class GalleryTest : public StdControlsTest {};

TEST_F(GalleryTest, EveryControlOnOneForm) {
  FKeepPicture = false;
  FForm->SetBounds(50, 50, 640, 440);
  FForm->SetColor(clBtnFace);

  auto* top = Make<TPanel>(0, 0, 640, 36);
  top->SetAlign(alTop);
  top->SetCaption("TPanel: raised outer bevel, caption centred");
  auto* bar = new TStatusBar(FForm);
  bar->SetParent(FForm);
  bar->Panels()->Add()->SetText("Row 3 of 25");
  bar->Panels()->Items(0)->SetWidth(120);
  bar->Panels()->Add()->SetText("TStatusBar with panels and a size grip");

  auto* label = Make<TLabel>(10, 48, 0, 0);
  label->SetCaption("&Label with accelerator:");
  auto* edit = Make<TEdit>(150, 44, 160, 21);
  edit->SetText("Selected text in an edit");
  // The label's accelerator then leads to the edit, since a label cannot take the focus itself.
  label->SetFocusControl(edit);

  auto* ok = Make<TButton>(10, 76, 75, 25);
  ok->SetCaption("&Ok");
  ok->SetDefault(true);
  auto* cancel = Make<TButton>(92, 76, 75, 25);
  cancel->SetCaption("Cancel");
  auto* disabled = Make<TButton>(174, 76, 75, 25);
  disabled->SetCaption("Disabled");
  disabled->SetEnabled(false);

  auto* check1 = Make<TCheckBox>(10, 110, 120, 17);
  check1->SetCaption("Display &Boolean");
  check1->SetChecked(true);
  auto* check2 = Make<TCheckBox>(130, 110, 110, 17);
  check2->SetCaption("Display Images");
  auto* check3 = Make<TCheckBox>(240, 110, 110, 17);
  check3->SetCaption("Disabled");
  check3->SetChecked(true);
  check3->SetEnabled(false);

  auto* memo = Make<TMemo>(10, 136, 300, 90);
  memo->SetScrollBars(ssVertical);
  // The text holds a control character and a lone 0xC3, which begins a two-byte UTF-8 sequence
  // that is never completed. The space after \xC3 matters: without it the b of "bytes" would be
  // read as another hex digit.
  memo->SetText(
      "TMemo with word wrap and a vertical scroll bar. The quick brown fox jumps over the lazy dog. "
      "Pack my box with five dozen liquor jugs.\r\nSecond paragraph: control \x01 and bad \xC3 bytes show safely.");
  // Selects positions 4 up to but not including 8, the characters "o wi" of the first line.
  SendMessageA(memo->Handle(), EM_SETSEL, 4, 8);

  auto* list = Make<TListBox>(10, 234, 140, 90);
  for (const char* s : {"TListBox", "Species No", "Category", "Common_Name", "Length (cm)", "Notes"}) list->Items()->Add(s);
  list->SetItemIndex(2);

  auto* checks = Make<TCheckListBox>(160, 234, 150, 90);
  checks->SetColor(clBtnFace);
  for (const char* s : {"TCheckListBox", "Category", "Graphic"}) checks->Items()->Add(s);
  checks->SetChecked(0, true);
  checks->SetChecked(2, true);
  checks->SetItemIndex(1);

  auto* combo = Make<TComboBox>(330, 44, 150, 21);
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("TComboBox item");
  combo->SetItemIndex(0);
  auto* colours = Make<TColorComboBox>(330, 76, 145, 20);
  colours->SetColorValue(clNavy);
  auto* colours2 = Make<TColorComboBox>(485, 76, 145, 20);
  colours2->SetColorValue(clTeal);

  auto* speedPanel = Make<TPanel>(330, 108, 300, 33);
  speedPanel->SetBevelOuter(bvLowered);
  // Owned by the form but placed in the panel, so the bounds count from the panel's corner.
  auto* flat = new TSpeedButton(FForm);
  flat->SetParent(speedPanel);
  flat->SetBounds(4, 4, 75, 25);
  flat->SetCaption("&Flat");
  flat->SetFlat(true);
  auto* hovered = new TSpeedButton(FForm);
  hovered->SetParent(speedPanel);
  hovered->SetBounds(84, 4, 75, 25);
  hovered->SetCaption("Flat, hot");
  hovered->SetFlat(true);
  auto* raised = new TSpeedButton(FForm);
  raised->SetParent(speedPanel);
  raised->SetBounds(164, 4, 75, 25);
  raised->SetCaption("&Speed");

  auto* box = Make<TScrollBox>(330, 150, 300, 174);
  box->SetColor(clWindow);
  auto* image = Make<TImage>(0, 0, 10, 10, box);
  image->SetStretch(true);
  // Larger than the 300 by 174 box in both directions, so the box has something to scroll.
  image->SetBounds(0, 0, 360, 240);
  image->Picture()->LoadFromFile(std::string(VELMORA_TEST_DATA) + "/graphics/sample_quadrants.jpg");
  auto* caption = Make<TLabel>(4, 4, 0, 0, box);
  caption->SetCaption("TImage in a TScrollBox");
  caption->SetTransparent(true);

  auto* bevels = Make<TPanel>(10, 332, 300, 40);
  bevels->SetBevelInner(bvLowered);
  bevels->SetBorderWidth(2);
  bevels->SetCaption("Inner lowered bevel");

  Show();
  ok->SetFocus();
  Pump();
  box->Invalidate();
  Pump();
  // The mouse moves in screen coordinates, so the point inside the button is converted first.
  // Hovering there gives the button its hot look in the picture.
  const TPoint over = hovered->ClientToScreen(Point(10, 10));
  hl::MoveMouse(over.x, over.y);
  Pump();
  edit->SelectAll();
  Pump();
  hl::SaveWindowPng(FForm->Handle(), OutputPath("std_gallery.png"));
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  GetScrollInfo(box->Handle(), SB_HORZ, &si);
  // The picture is 360 wide and positions count from 0, so the last one is 359.
  EXPECT_EQ(si.nMax, 359) << "the scroll box scrolls the picture that does not fit";
  EXPECT_EQ(Pixel(list, 10, list->ItemRect(2).top + 2), Rgb(clHighlight)) << "navy selection";
  // The top left corner belongs to the light edge of the raised bevel.
  EXPECT_EQ(Pixel(top, 0, 0), Rgb(clBtnHighlight));
}
