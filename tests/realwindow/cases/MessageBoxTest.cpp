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
    FProgram = std::make_unique<Program>("MessageBox");
    FForm = WaitForForm("rw message box", kYellow, 300, 250);
    ASSERT_TRUE(FForm) << FProgram->Log();
  }
  // Asks from the keyboard, so the focus stays in the edit, and waits for the box painted.
  std::optional<WindowGeometry> Ask() {
    Xdo("key F2");
    auto box = WaitForWindow("Confirm");
    if (box) WaitForScreen([&](const Screenshot& s) { return s.At(box->x + 3, box->y + 3) == Rgb(clBtnFace); });
    return box;
  }
  std::unique_ptr<Program> FProgram;
  std::optional<WindowGeometry> FForm;
};

TEST_F(MessageBoxTest, TypingGoesToTheFormAfterTheBoxCloses) {
  auto box = Ask();
  ASSERT_TRUE(box) << FProgram->Log();
  Screenshot::Take().Save("message_box_open");
  Xdo("key Return");
  EXPECT_TRUE(FProgram->WaitForLine("answer=6")) << FProgram->Log();
  EXPECT_TRUE(WaitForNoWindow("Confirm"));
  Xdo("type abc");
  EXPECT_TRUE(FProgram->WaitForLine("text=abc")) << FProgram->Log();
  EXPECT_TRUE(WaitForFocus(FForm->id));
  Screenshot shot = Screenshot::Take();
  shot.Save("message_box_closed_typed");
  const int inked = shot.CountOther(FForm->x + kEditLeft + 3, FForm->y + kEditTop + 3,
                                    FForm->x + kEditLeft + 40, FForm->y + kEditTop + kEditHeight - 3, 0xFFFFFF);
  EXPECT_GT(inked, 10) << "the typed text shows in the edit";
}

TEST_F(MessageBoxTest, ClosingTheFormWhileTheBoxIsOpenWaitsForTheAnswer) {
  auto box = Ask();
  ASSERT_TRUE(box) << FProgram->Log();
  RequestClose(FForm->id);
  // The close request arrives before the key: had it ended the box, the answer would be
  // mrCancel (2) and the program would be gone.
  Xdo("key Return");
  EXPECT_TRUE(FProgram->WaitForLine("answer=6")) << FProgram->Log();
  EXPECT_EQ(FProgram->LastValue("answer"), "6");
  EXPECT_TRUE(FProgram->Running());
  EXPECT_TRUE(WaitForWindow("rw message box", 1000)) << "the form stays";
  WaitForScreen([&](const Screenshot& s) { return s.At(box->x + 5, box->y + 5) == kYellow; })
      .Save("modal_close_ignored");

  RequestClose(FForm->id);
  EXPECT_EQ(FProgram->WaitForExit(), 0) << FProgram->Log();
  EXPECT_TRUE(FProgram->WaitForLine("closing"));
}
