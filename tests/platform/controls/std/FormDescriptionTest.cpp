/*
 * Creates a form from its textual description and compares the resulting objects with what the
 * text says. The class publishes its fields and handlers by name; the text uses those names for
 * its objects and events, and creating the form fills the pointers and connects the handlers. The
 * single test then reads parents, property values and references between components, runs one menu
 * handler, and shows the form to check its layout and save a picture.
 */
#include "platform/controls/Buttons.h"
#include "platform/controls/CheckLst.h"
#include "platform/controls/ColorCombo.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Menus.h"
#include "platform/core/FormResources.h"
#include "StdTestSupport.h"

using namespace stdtest;

// A form with the controls the dialogs and the demo describe, read from its description.
class TStdDescribedForm : public TForm {
 public:
  explicit TStdDescribedForm(TComponent* AOwner) : TForm(AOwner) {}
  // Same spelling as the class name in the description, both in its first argument and after the
  // colon of its outermost object.
  String ClassName() const override { return "TStdDescribedForm"; }
  // Ties the names used in the description to members. An object called Memo1 in the text ends up
  // in Memo1 here, and OnClick = OkbtnClick finds its handler through P.Method. A renamed object
  // or handler therefore needs the same change in the string here and in the text.
  static void DeclareProperties(TPublished<TStdDescribedForm, TForm>& P) {
    P.Field("Memo1", &TStdDescribedForm::Memo1);
    P.Field("ScrollBox1", &TStdDescribedForm::ScrollBox1);
    P.Field("Bar", &TStdDescribedForm::Bar);
    P.Field("DBImage", &TStdDescribedForm::DBImage);
    P.Field("PopupMenu", &TStdDescribedForm::PopupMenu);
    P.Field("Open1", &TStdDescribedForm::Open1);
    P.Field("N2", &TStdDescribedForm::N2);
    P.Field("Clear1", &TStdDescribedForm::Clear1);
    P.Field("OpenDialog", &TStdDescribedForm::OpenDialog);
    P.Field("Panel1", &TStdDescribedForm::Panel1);
    P.Field("Okbtn", &TStdDescribedForm::Okbtn);
    P.Field("CheckBox1", &TStdDescribedForm::CheckBox1);
    P.Field("Button1", &TStdDescribedForm::Button1);
    P.Field("Label1", &TStdDescribedForm::Label1);
    P.Field("ColorComboBox1", &TStdDescribedForm::ColorComboBox1);
    P.Field("ColList", &TStdDescribedForm::ColList);
    P.Method("MenuClick", &TStdDescribedForm::MenuClick);
    P.Method("OkbtnClick", &TStdDescribedForm::OkbtnClick);
    P.Method("CheckBox1Click", &TStdDescribedForm::CheckBox1Click);
    P.Method("ColorComboBox1Change", &TStdDescribedForm::ColorComboBox1Change);
  }
  // The cast relies on the sender being a menu item: the description assigns MenuClick only to
  // Clear1.
  void MenuClick(TObject* Sender) { LastTag = static_cast<TMenuItem*>(Sender)->Tag(); }
  void OkbtnClick(TObject*) { ++okClicks; }
  void CheckBox1Click(TObject*) { ++checkClicks; }
  void ColorComboBox1Change(TObject*) { ++colourChanges; }

  // These are filled from the description, so they are usable only after CreateForm has returned.
  TMemo* Memo1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TStatusBar* Bar = nullptr;
  TImage* DBImage = nullptr;
  TPopupMenu* PopupMenu = nullptr;
  TMenuItem* Open1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* Clear1 = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TPanel* Panel1 = nullptr;
  TSpeedButton* Okbtn = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;
  TColorComboBox* ColorComboBox1 = nullptr;
  TCheckListBox* ColList = nullptr;
  // The counters start at zero so that the test can tell whether loading fired a handler. LastTag
  // starts at a value that differs from Clear1's tag of 4.
  int LastTag = 0, okClicks = 0, checkClicks = 0, colourChanges = 0;
};
VELMORA_REGISTER_CLASS(TStdDescribedForm)

static const TFormDescription StdDescribedFormText("TStdDescribedForm", R"(object StdDescribedForm: TStdDescribedForm
  Left = 0
  Top = 0
  Width = 500
  Height = 400
  BorderStyle = bsNone
  Caption = 'Controls'
  Font.Name = 'Tahoma'
  Font.Height = -11
  object Memo1: TMemo
    Left = 0
    Top = 0
    Width = 200
    Height = 100
    Font.Name = 'Tahoma'
    Font.Height = -11
    Lines.Strings = (
      'first line'
      'second line')
    ParentFont = False
    ScrollBars = ssVertical
    WordWrap = False
    TabOrder = 0
  end
  object ScrollBox1: TScrollBox
    Left = 200
    Top = 0
    Width = 150
    Height = 100
    Color = clWindow
    ParentColor = False
    TabOrder = 1
    object DBImage: TImage
      Left = 0
      Top = 0
      Width = 146
      Height = 96
      Align = alClient
      AutoSize = True
      Center = True
      PopupMenu = PopupMenu
    end
  end
  object Bar: TStatusBar
    Left = 0
    Top = 371
    Width = 500
    Height = 29
    Panels = <>
    SimplePanel = False
    object Panel1: TPanel
      Left = 1
      Top = 3
      Width = 75
      Height = 25
      TabOrder = 0
      object Okbtn: TSpeedButton
        Left = 0
        Top = 0
        Width = 75
        Height = 25
        Caption = '&Ok'
        Flat = True
        OnClick = OkbtnClick
      end
    end
  end
  object CheckBox1: TCheckBox
    Left = 10
    Top = 120
    Width = 97
    Height = 17
    Caption = 'Display Boolean'
    State = cbChecked
    TabOrder = 2
    OnClick = CheckBox1Click
  end
  object Button1: TButton
    Left = 5
    Top = 150
    Width = 75
    Height = 25
    Caption = 'Autosize On'
    TabOrder = 3
  end
  object Label1: TLabel
    Left = 5
    Top = 186
    Width = 70
    Height = 13
    Caption = 'HighlightColor:'
  end
  object ColorComboBox1: TColorComboBox
    Left = 84
    Top = 182
    Width = 145
    Height = 20
    ColorValue = clNavy
    TabOrder = 4
    OnChange = ColorComboBox1Change
  end
  object ColList: TCheckListBox
    Left = 250
    Top = 120
    Width = 200
    Height = 225
    Color = clBtnFace
    DragMode = dmAutomatic
    ItemHeight = 17
    Style = lbOwnerDrawFixed
    TabOrder = 5
  end
  object PopupMenu: TPopupMenu
    object Open1: TMenuItem
      Caption = 'Open...'
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object Clear1: TMenuItem
      Tag = 4
      Caption = 'Clear...'
      OnClick = MenuClick
    end
  end
  object OpenDialog: TOpenDialog
    DefaultExt = 'BMP'
    Filter = 'Bitmap files (*.BMP)|*.BMP|All files (*.*)|*.*'
    Options = [ofHideReadOnly, ofShowHelp, ofPathMustExist, ofFileMustExist]
    Title = 'Load Bitmap File'
  end
end
)");

class FormDescriptionTest : public StdControlsTest {};

TEST_F(FormDescriptionTest, DescribedControlsTakeTheirStoredValues) {
  TStdDescribedForm* form = nullptr;
  // CreateForm stores the new form in the pointer passed to it; the assertion after it stops the
  // test before a null pointer is used.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Memo1->Text(), "first line\r\nsecond line\r\n") << "each added line ends with a break";
  // The break after the last line does not start a third, empty one.
  EXPECT_EQ(form->Memo1->Lines()->Count(), 2);
  EXPECT_EQ(form->Memo1->ScrollBars(), ssVertical);
  EXPECT_FALSE(form->Memo1->WordWrap());
  EXPECT_EQ(form->Memo1->Font()->Name(), "Tahoma");
  EXPECT_EQ(form->DBImage->Parent(), form->ScrollBox1);
  // DBImage names PopupMenu before the text has defined it, so this also shows that forward
  // references are resolved by the end of loading.
  EXPECT_EQ(form->DBImage->PopupMenu(), form->PopupMenu);
  EXPECT_TRUE(form->DBImage->Center());
  EXPECT_EQ(form->Panel1->Parent(), form->Bar);
  EXPECT_EQ(form->Okbtn->Caption(), "&Ok");
  EXPECT_TRUE(form->Okbtn->Flat());
  EXPECT_TRUE(form->CheckBox1->Checked());
  EXPECT_EQ(form->checkClicks, 0) << "reading the state fires no click";
  EXPECT_EQ(form->ColorComboBox1->ColorValue(), clNavy);
  EXPECT_EQ(form->colourChanges, 0);
  EXPECT_EQ(form->ColList->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(form->ColList->ItemHeight(), 17);
  EXPECT_EQ(form->ColList->DragMode(), dmAutomatic);
  ASSERT_EQ(form->PopupMenu->Items()->Count(), 3);
  // Compares pointers: the published field and the menu's first entry must be one and the same
  // object.
  EXPECT_EQ(form->PopupMenu->Items()->Items(0), form->Open1);
  EXPECT_TRUE(form->N2->IsLine());
  EXPECT_EQ(form->Clear1->Tag(), 4);
  EXPECT_EQ(form->OpenDialog->Title(), "Load Bitmap File");
  // The filter string has four parts between its bars, which pair up as description and pattern:
  // two entries.
  EXPECT_EQ(form->OpenDialog->FilterEntries().size(), 2u);
  EXPECT_TRUE(form->OpenDialog->Options().Contains(ofFileMustExist));
  EXPECT_EQ(form->Label1->Caption(), "HighlightColor:");
  // Clicking by program needs no open menu. The handler copies Clear1's Tag, so LastTag goes from
  // 0 to 4.
  form->Clear1->Click();
  EXPECT_EQ(form->LastTag, 4);
  form->Show();
  Pump();
  // The form has no border, so its client height is the full 400, and the bar's stored 371 + 29
  // reaches exactly that bottom edge.
  EXPECT_EQ(form->Bar->Top() + form->Bar->Height(), form->ClientHeight());
  hl::SaveWindowPng(form->Handle(), OutputPath("std_described_form.png"));
}
