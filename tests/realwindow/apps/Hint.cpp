// A form with the focus in an edit and a button with a hint; the edit's text is reported as
// "text=...".

#include "tests/realwindow/apps/CaseProgram.h"

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw hint");
    rwapp::AddEdit(this);
    TButton* button = rwapp::AddButton(this, "Hover");
    button->SetHint("A hint under the mouse");
    button->SetShowHint(true);
  }
};

int main() {
  Application->Initialize();
  Application->SetHintPause(100);
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
