// A message box over a form: the keyboard comes back to the form when it closes, and closing
// the form while the box is open waits for the box's answer.

#include "tests/realwindow/cases/CaseSupport.h"

using namespace rw;
using namespace rwapp;

class MessageBoxTest : public RealWindowTest {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (IsSkipped()) return;
    program_ = std::make_unique<Program>("MessageBox");
    form_ = WaitForForm("rw message box", kYellow, 300, 250);
    ASSERT_TRUE(form_) << program_->Log();
  }
  // Asks from the keyboard, so the focus stays in the edit, and waits for the box painted.
  std::optional<WindowGeometry> Ask() {
    Xdo("key F2");
    auto box = WaitForWindow("Confirm");
    if (box) WaitForScreen([&](const Screenshot& s) { return s.At(box->x + 3, box->y + 3) == Rgb(clBtnFace); });
    return box;
  }
  std::unique_ptr<Program> program_;
  std::optional<WindowGeometry> form_;
};

TEST_F(MessageBoxTest, TypingGoesToTheFormAfterTheBoxCloses) {
  auto box = Ask();
  ASSERT_TRUE(box) << program_->Log();
  Screenshot::Take().Save("message_box_open");
  Xdo("key Return");
  EXPECT_TRUE(program_->WaitForLine("answer=6")) << program_->Log();
  EXPECT_TRUE(WaitForNoWindow("Confirm"));
  Xdo("type abc");
  EXPECT_TRUE(program_->WaitForLine("text=abc")) << program_->Log();
  EXPECT_TRUE(WaitForFocus(form_->id));
  Screenshot shot = Screenshot::Take();
  shot.Save("message_box_closed_typed");
  const int inked = shot.CountOther(form_->x + kEditLeft + 3, form_->y + kEditTop + 3,
                                    form_->x + kEditLeft + 40, form_->y + kEditTop + kEditHeight - 3, 0xFFFFFF);
  EXPECT_GT(inked, 10) << "the typed text shows in the edit";
}

TEST_F(MessageBoxTest, ClosingTheFormWhileTheBoxIsOpenWaitsForTheAnswer) {
  auto box = Ask();
  ASSERT_TRUE(box) << program_->Log();
  RequestClose(form_->id);
  // The close request arrives before the key: had it ended the box, the answer would be
  // mrCancel (2) and the program would be gone.
  Xdo("key Return");
  EXPECT_TRUE(program_->WaitForLine("answer=6")) << program_->Log();
  EXPECT_EQ(program_->LastValue("answer"), "6");
  EXPECT_TRUE(program_->Running());
  EXPECT_TRUE(WaitForWindow("rw message box", 1000)) << "the form stays";
  WaitForScreen([&](const Screenshot& s) { return s.At(box->x + 5, box->y + 5) == kYellow; })
      .Save("modal_close_ignored");

  RequestClose(form_->id);
  EXPECT_EQ(program_->WaitForExit(), 0) << program_->Log();
  EXPECT_TRUE(program_->WaitForLine("closing"));
}
