// A form over which a window-system error arises: an event sent to a window that has just
// gone, as SDL's wake-up event may reach a dialog closed a moment before. Reports "sent" once
// the error has come back from the server, then the edit's text as "text=...".

#include "tests/realwindow/apps/CaseProgram.h"
#include "tests/realwindow/apps/xerror/GoneWindow.h"

namespace {

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw x error");
    rwapp::AddEdit(this);
    OnShow = [](TObject*) {
      rwapp::SendToAGoneWindow();
      rwapp::Report("sent");
    };
  }
};

}  // namespace

int main() {
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
