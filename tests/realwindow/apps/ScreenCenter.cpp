// A lime form of 300 x 200 placed with poScreenCenter. Its window exists before it is placed,
// as for a form whose OnCreate uses its handle, so the placing moves a native window.

#include "tests/realwindow/apps/CaseProgram.h"

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("rw screen center");
    SetColor(clLime);
    SetClientWidth(300);
    SetClientHeight(200);
    SetPosition(poScreenCenter);
    HandleNeeded();
  }
};

int main() {
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
