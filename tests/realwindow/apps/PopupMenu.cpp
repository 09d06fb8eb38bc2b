// A form with an edit and a popup menu: a right click opens the menu at the mouse, choosing
// reports "chosen=...", and the edit's text is reported as it is typed.

#include "platform/controls/Menus.h"
#include "tests/realwindow/apps/CaseProgram.h"

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw popup menu");
    rwapp::AddEdit(this);
    auto* menu = new TPopupMenu(this);
    for (const char* caption : {"&First", "&Second"}) {
      auto* item = new TMenuItem(this);
      item->SetCaption(caption);
      item->OnClick = [item](TObject*) { rwapp::Report("chosen=" + item->Caption()); };
      menu->Items()->Add(item);
    }
    SetPopupMenu(menu);
  }
};

int main() {
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
