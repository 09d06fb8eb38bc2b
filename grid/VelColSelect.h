#pragma once
// The unit VelColSelect: TVelColSelectFrm, the modal column chooser. It lists every field of a
// grid's dataset by name with a check mark for its visibility; closing it applies the marks to
// the fields (and so to the grid's columns), Esc closes it without changing anything.

#include "grid/Velmora.h"
#include "platform/controls/CheckLst.h"
#include "platform/controls/Forms.h"

class TVelColSelectFrm : public TForm {
 public:
  explicit TVelColSelectFrm(TComponent* AOwner) : TForm(AOwner) {}
  String ClassName() const override { return "TVelColSelectFrm"; }
  static void DeclareProperties(TPublished<TVelColSelectFrm, TForm>& P);

  TCheckListBox* ColList = nullptr;

  // Set by the opener before showing. Closing writes through GridDataSource's dataset; the list
  // comes from Grid's dataset, or from AltGrid's while Grid is empty.
  TDataSource* GridDataSource = nullptr;
  TVelmora* Grid = nullptr;
  TDBGrid* AltGrid = nullptr;

  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char& Key);
  void ColListKeyPress(TObject* Sender, char& Key);
  void ColListDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void FormCreate(TObject* Sender);

 private:
  void FillList();
  void ApplyMarks();
  void CancelOnEscape(char Key);

  bool FListFilled = false;  // the list has been filled for the present showing
};

// The dialog while it is shown; the opener creates it into this.
extern TVelColSelectFrm* VelColSelectFrm;
// Armed on activation, cleared by Esc: closing applies the marks only while it is set.
extern bool ApplyOnClose;
// Width of one system check-box image, measured when the dialog is created.
extern Integer CheckWidth;
