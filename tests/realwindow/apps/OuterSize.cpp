// A lime form whose Width and Height are 800 x 600, as a stored form gives them: its outer size,
// so the client area the screen shows is smaller by the border and the caption.

#include "tests/realwindow/apps/CaseProgram.h"

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("rw outer size");
    SetColor(clLime);
    SetWidth(800);
    SetHeight(600);
    SetPosition(poScreenCenter);
  }
};

int main() {
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
