// A form with an edit; F2 (or the button) asks a yes/no question in a message box, the answer
// is reported as "answer=<modal result>", closing as "closing", the edit's text as "text=...".

#include "platform/controls/Dialogs.h"
#include "tests/realwindow/apps/CaseProgram.h"

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw message box");
    rwapp::AddEdit(this);
    rwapp::AddButton(this, "Ask")->OnClick = [](TObject*) { Ask(); };
    // Asked from the keyboard, the focus stays in the edit.
    SetKeyPreview(true);
    OnKeyDown = [](TObject*, Word& Key, TShiftState) {
      if (Key == VK_F2) Ask();
    };
    OnClose = [](TObject*, TCloseAction&) { rwapp::Report("closing"); };
  }
  static void Ask() {
    const Integer answer = MessageDlg("Go on?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0);
    rwapp::Report("answer=" + std::to_string(answer));
  }
};

int main() {
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
