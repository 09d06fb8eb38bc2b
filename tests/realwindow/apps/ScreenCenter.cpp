// A lime form of 300 x 200 placed with poScreenCenter.

#include "tests/realwindow/apps/CaseProgram.h"

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("rw screen center");
    SetColor(clLime);
    SetClientWidth(300);
    SetClientHeight(200);
    SetPosition(poScreenCenter);
  }
};

int main() {
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
