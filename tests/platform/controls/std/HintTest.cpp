/*
 * Follows a hint window through its life: measured, shown, moved by a second activation and
 * released, while an edit keeps the focus.
 */
#include "platform/controls/StdCtrls.h"
#include "StdTestSupport.h"

using namespace stdtest;

class HintWindowTest : public StdControlsTest {};

TEST_F(HintWindowTest, ShownMovedAndReleasedWithoutTakingTheFocus) {
  auto* edit = Make<TEdit>(10, 10, 100, 21);
  Show();
  edit->SetFocus();
  Pump();
  THintWindow* hint = Application->CreateHintWindow(FForm);
  hint->SetColor(Application->HintColor());
  const String text = "A cell text wider than its column";
  TRect r = hint->CalcHintRect(GetSystemMetrics(SM_CXSCREEN), text, nullptr);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // Subtracting 1 turns "greater than" into "at least": the hint may be exactly as wide as its
  // text.
  EXPECT_GT(r.Width(), MeasureCaption(edit->Font(), text, DT_SINGLELINE | DT_NOPREFIX).cx - 1);
  // The measured rectangle starts at the origin, so this offset is the screen position itself. The
  // second offset adds to it: 300 + 40 = 340 and 200 + 10 = 210.
  OffsetRect(&r, 300, 200);
  hint->ActivateHint(r, text);
  Pump();
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  RECT shown;
  GetWindowRect(hint->Handle(), &shown);
  EXPECT_EQ(shown.left, 300);
  EXPECT_TRUE(edit->Focused()) << "the hint does not take the focus";
  hl::SaveWindowPng(hint->Handle(), OutputPath("std_hint.png"));
  EXPECT_EQ(hl::ClientPixel(hint->Handle(), 2, 2), Rgb(clInfoBk));
  OffsetRect(&r, 40, 10);
  hint->ActivateHint(r, text);
  Pump();
  GetWindowRect(hint->Handle(), &shown);
  EXPECT_EQ(shown.left, 340);
  EXPECT_EQ(shown.top, 210);
  hint->ReleaseHandle();
  EXPECT_FALSE(hint->HandleAllocated());
  EXPECT_TRUE(edit->Focused());
}
