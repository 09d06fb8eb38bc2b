// Opens a real SDL window with a known picture: the left half red, the right half white with a
// blue square at (200, 60)-(280, 140) of its 320 x 200 client area, placed at the screen's
// top-left corner. Writes the file named by its argument once the picture is on the screen,
// then keeps the window open until it is closed or 20 seconds have passed.

#include <cstdio>

#include "platform/controls/Forms.h"

namespace {

class TSmokeForm : public TForm {
 public:
  explicit TSmokeForm(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 320, 200);
    SetColor(clWhite);
    SetCaption("sdl_smoke");
  }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect{0, 0, 160, 200});
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(TRect{200, 60, 280, 140});
  }
};

}  // namespace

int main(int argc, char** argv) {
  Application->Initialize();
  TSmokeForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Application->ProcessMessages();
  if (argc > 1) {
    if (FILE* ready = std::fopen(argv[1], "w")) std::fclose(ready);
  }
  DWORD end = GetTickCount() + 20000;
  SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) { Application->Terminate(); });
  while (!Application->Terminated() && GetTickCount() < end) Application->HandleMessage();
  return 0;
}
