#pragma once
// The unit VelmoraCtls: TVelmoraCtlsForm, the modal dialog in which the grid shows one memo or
// picture field of its current record, and through which an edit goes back to the field.

#include "grid/AdvStatusBar.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/Db.h"

class TVelmoraCtlsForm : public TForm {
 public:
  explicit TVelmoraCtlsForm(TComponent* AOwner);
  ~TVelmoraCtlsForm() override;
  String ClassName() const override { return "TVelmoraCtlsForm"; }
  static void DeclareProperties(TPublished<TVelmoraCtlsForm, TForm>& P);

  TMemo* Memo1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TAdvStatusBar* AdvStatusBar1 = nullptr;
  TImage* DBImage = nullptr;
  TPopupMenu* PopupMenu = nullptr;
  TMenuItem* Cut1 = nullptr;
  TMenuItem* Copy1 = nullptr;
  TMenuItem* Paste1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* Clear1 = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* Open1 = nullptr;
  TMenuItem* Save1 = nullptr;
  TPanel* Panel1 = nullptr;
  TSpeedButton* Okbtn = nullptr;
  TPanel* Panel2 = nullptr;
  TSpeedButton* Cancelbtn = nullptr;

  void CancelbtnClick(TObject* Sender);
  void OkbtnClick(TObject* Sender);
  void FormActivate(TObject* Sender);
  void MenuClick(TObject* Sender);
  void FileOpen(TObject* Sender);
  void SaveBtnClick(TObject* Sender);
  void FormKeyPress(TObject* Sender, char& Key);

  // Set by the opener after creating the dialog and before showing it.
  String FieldCaption;
  TField* EditField = nullptr;
  TDataSource* EditDataSource = nullptr;

 private:
  // The form the unit variable holds, which the handlers act on (this one when it holds none).
  TVelmoraCtlsForm* Shown();
  void LoadPicture(TBlobField* Field);
  void WriteMemo();
  void WritePicture();
  // Activation picks the view once per showing; a message box closing reactivates the form.
  bool FViewChosen = false;
};

// The dialog while it is shown; cleared when the dialog is freed.
extern TVelmoraCtlsForm* VelmoraCtlsForm;

// Opens the dialog on Field of DataSource's dataset as the grid does for a memo or picture
// cell: created into VelmoraCtlsForm with the caption "Field: <display label>", shown modally
// and released once its modal loop has ended. Returns the modal result, which the grid ignores.
TModalResult ShowVelmoraCtlsForm(TField* Field, TDataSource* DataSource);
