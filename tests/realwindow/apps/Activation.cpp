// A main form, a second form shown beside it as a print preview is (modeless), and a modal
// dialog opened from the second form with "d" and closed with Esc. Reports every activation as
// "active=<caption>" and every key the second form sees as "key=<character>".

#include "tests/realwindow/apps/CaseProgram.h"

namespace {

void ReportActivation(TForm* form) {
  form->OnActivate = [form](TObject*) { rwapp::Report("active=" + form->Caption()); };
}

class TDialogForm : public TForm {
 public:
  explicit TDialogForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("rw activation dialog");
    SetBorderStyle(bsDialog);
    SetBounds(200, 200, 240, 120);
    SetColor(clAqua);
    SetKeyPreview(true);
    OnKeyPress = [this](TObject*, char& ch) {
      if (ch == 27) SetModalResult(mrCancel);
    };
    ReportActivation(this);
  }
};

class TPreviewForm : public TForm {
 public:
  explicit TPreviewForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("rw activation preview");
    SetBounds(520, 120, 300, 240);
    SetColor(clLime);
    ReportActivation(this);
    OnKeyPress = [this](TObject*, char& ch) {
      rwapp::Report(std::string("key=") + ch);
      if (ch == 'd') OpenDialog();
    };
  }

 private:
  void OpenDialog() {
    auto* dialog = new TDialogForm(Application);
    dialog->ShowModal();
    dialog->Release();
    rwapp::Report("closed");
  }
};

class TCaseForm : public TForm {
 public:
  explicit TCaseForm(TComponent* AOwner) : TForm(AOwner) {
    rwapp::Place(this, "rw activation main");
    ReportActivation(this);
    OnShow = [](TObject*) { (new TPreviewForm(Application))->Show(); };
  }
};

}  // namespace

int main() {
  Application->Initialize();
  TCaseForm* form = nullptr;
  Application->CreateForm(form);
  return rwapp::Run();
}
