// Shows a red form on the headless backend and reads a pixel back: the controls library and
// everything under it (drawing, window system) link and work.
#include <cstdio>

#include "platform/controls/Forms.h"
#include "platform/os/backend/headless/Headless.h"

int main() {
  os::UseHeadlessBackend();
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 80, 40);
  form->SetColor(clRed);
  form->Show();
  Application->ProcessMessages();
  const uint32_t pixel = os::headless::ClientPixel(form->Handle(), 10, 10);
  std::printf("%06x\n", static_cast<unsigned>(pixel));
  Application->ResetForTests();
  return pixel == 0xFF0000u ? 0 : 1;
}
