// A form with the focus in an edit and a list of 100 items beside it; the list's top item is
// reported as "top=<index>" and the focused control as "focus=<name>" whenever they change.

#include "tests/realwindow/apps/CaseProgram.h"

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw wheel");
    rwapp::AddEdit(this)->SetName("Edit");
    FList = new TListBox(this);
    FList->SetName("List");
    FList->SetParent(this);
    FList->SetBounds(rwapp::kListLeft, rwapp::kListTop, rwapp::kListWidth, rwapp::kListHeight);
    for (int i = 0; i < 100; ++i) FList->Items()->Add("Item " + std::to_string(i));
  }
  void Watch() {
    const std::string top = std::to_string(FList->TopIndex());
    const TWinControl* focused = Screen->ActiveControl();
    const std::string focus = focused ? focused->Name() : "";
    if (top != FTop) rwapp::Report("top=" + (FTop = top));
    if (focus != FFocus) rwapp::Report("focus=" + (FFocus = focus));
  }

 private:
  TListBox* FList = nullptr;
  std::string FTop, FFocus;
};

TCaseForm* form = nullptr;

int main() {
  Application->Initialize();
  Application->CreateForm(form);
  SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { form->Watch(); });
  return rwapp::Run();
}
