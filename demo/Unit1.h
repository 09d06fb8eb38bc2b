#pragma once
// The demo's main form: a grid over the sample table, a record navigator, a panel of check
// boxes, buttons and colour pickers that switch the grid's options while it runs, and two status
// lines with the focused cell's position and the grid's figures.

#include <functional>

#include "grid/Velmora.h"
#include "platform/controls/ColorCombo.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/DBTables.h"
#include "platform/dbcontrols/DBCtrls.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* AOwner);
  String ClassName() const override { return "TForm1"; }
  static void DeclareProperties(TPublished<TForm1, TForm>& P);

  TDBNavigator* DBNavigator1 = nullptr;
  TTable* Table1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  TPanel* Panel1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TCheckBox* CheckBox2 = nullptr;
  TCheckBox* CheckBox3 = nullptr;
  TCheckBox* CheckBox4 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button4 = nullptr;
  TButton* Button5 = nullptr;
  TVelmora* Velmora1 = nullptr;
  TButton* Button6 = nullptr;
  TButton* Button7 = nullptr;
  TButton* Button8 = nullptr;
  TButton* Button9 = nullptr;
  TPanel* Panel2 = nullptr;
  TPanel* Panel3 = nullptr;
  TButton* Button10 = nullptr;
  TButton* Button12 = nullptr;
  TButton* Button11 = nullptr;
  TColorComboBox* ColorComboBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TColorComboBox* ColorComboBox2 = nullptr;
  TLabel* Label3 = nullptr;
  TColorComboBox* ColorComboBox3 = nullptr;

  void FormCreate(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void CheckBox2Click(TObject* Sender);
  void CheckBox3Click(TObject* Sender);
  void CheckBox4Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void Button9Click(TObject* Sender);
  void Button10Click(TObject* Sender);
  void Button11Click(TObject* Sender);
  void Button12Click(TObject* Sender);
  void ColorComboBox1Change(TObject* Sender);
  void Velmora1ApplyCellAttribute(TObject* Sender, TField* Field, TCanvas* Canvas, TGridDrawState State);
  void Velmora1DrawColumnCell(TObject* Sender, const TRect& Rect, Integer DataCol, TColumn* Column,
                              TGridDrawState State);

 private:
  // One toggle button: a caption equal to `compared` (exactly) switches the option on, any
  // other switches it off, with the table's attached controls suspended; the caption then
  // names the state set.
  void Toggle(TButton* button, const char* compared, const char* onCaption, const char* offCaption,
              const std::function<void(bool)>& apply);
  // A boolean option of the grid switched through its writer.
  void Toggle(TButton* button, const char* compared, const char* onCaption, const char* offCaption,
              void (TVelmora::*write)(bool));
  // The panel's check boxes invert the grid's current value, not the box's own mark.
  void Invert(bool (TVelmora::*read)() const, void (TVelmora::*write)(bool));
};

// The program's main form.
extern TForm1* Form1;
