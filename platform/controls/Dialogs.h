#pragma once
// Message dialogs (MessageDlg, ShowMessage) and the file dialogs (TOpenDialog, TSaveDialog),
// all modal forms of our own.

#include <optional>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// A message dialog: its icon, the text and one button per choice. The first of OK and Yes is
// the default button; Cancel, else No, else a lone OK is the cancel button (Esc). The default
// button has the focus; Tab and the arrow keys move it between the buttons, Enter and Space
// press the focused one, and a button's underlined letter presses it.
class TMessageDialog : public TForm {
 public:
  TMessageDialog(TComponent* AOwner, const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
  String ClassName() const override { return "TMessageDialog"; }
  const String& Message() const { return FMessage; }
  TMsgDlgType DlgType() const { return FDlgType; }
  // The buttons in the order shown.
  const std::vector<TButton*>& Buttons() const { return FButtons; }
  TButton* FindButton(TMsgDlgBtn Button) const;
  TRect IconRect() const { return FIconRect; }

 protected:
  // The buttons in the order shown, the one that starts focused and the one Esc presses.
  struct TChoices {
    std::vector<TMsgDlgBtn> Kinds;
    TMsgDlgBtn Default = mbOK;
    std::optional<TMsgDlgBtn> Cancel;
  };
  TMessageDialog(TComponent* AOwner, const String& Msg, TMsgDlgType DlgType, const TChoices& Choices);
  void Paint() override;

 private:
  static TChoices DialogChoices(TMsgDlgButtons Buttons);

  String FMessage;
  TMsgDlgType FDlgType;
  TLabel* FText = nullptr;
  std::vector<TButton*> FButtons;
  std::vector<TMsgDlgBtn> FKinds;
  TRect FIconRect;
};

// The application's message box (Application->MessageBox, errors): the buttons and icon of the
// MB_ flags, in the order and with the Esc rules of the platform's message box: Esc presses
// Cancel, or OK when it is the only button, and does nothing otherwise.
class TMessageForm : public TMessageDialog {
 public:
  TMessageForm(TComponent* AOwner, const String& Text, const String& Caption, UINT Flags);
  String ClassName() const override { return "TMessageForm"; }

 private:
  static TChoices BoxChoices(UINT Flags);
  static TMsgDlgType BoxType(UINT Flags);
};

TMessageDialog* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Shows the dialog modally and returns the chosen button's modal result (mrYes, mrOk ...).
Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
void ShowMessage(const String& Msg);

// File dialogs ----------------------------------------------------------------------------------

enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
                   ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
                   ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
                   ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing };
using TOpenOptions = TSet<TOpenOption>;

class TFileDialogForm;

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  String ClassName() const override { return "TOpenDialog"; }
  static void DeclareProperties(TPublished<TOpenDialog, TComponent>& P);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& value) { FTitle = value; }
  // Appended (after a dot) to a typed name that has no extension.
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& value) { FDefaultExt = value; }
  // "Description|*.BMP|All files (*.*)|*.*": pairs of a description and its patterns (";" apart).
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& value) { FFilter = value; }
  // The chosen filter entry, counted from 1.
  Integer FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(Integer value) { FFilterIndex = value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& value) { FFileName = value; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& value) { FInitialDir = value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions value) { FOptions = value; }
  // Shows the dialog modally; true when the user confirmed a file, which FileName then holds.
  virtual bool Execute();
  // The dialog's form while Execute runs, else null.
  TFileDialogForm* Form() const { return FForm; }
  virtual bool IsSaveDialog() const { return false; }

  // The filter's entries: description and patterns.
  std::vector<std::pair<String, String>> FilterEntries() const;

 protected:
  String FTitle;                          // the dialog's caption; empty: "Open" or "Save As"
  String FDefaultExt;                     // without the dot
  String FFilter;                         // empty: every file is listed
  Integer FFilterIndex = 1;               // Execute stores the user's choice back
  String FFileName;                       // preselected on Execute (its folder opens); then the full path confirmed
  String FInitialDir;                     // opened when FileName names no existing folder; empty: the current folder
  TOpenOptions FOptions{ofHideReadOnly};  // only ofFileMustExist, ofOverwritePrompt and ofCreatePrompt act
  TFileDialogForm* FForm = nullptr;       // not owned; the form Execute makes, set only while it runs
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  String ClassName() const override { return "TSaveDialog"; }
  bool IsSaveDialog() const override { return true; }
};

// The file dialog's form: the folder's subfolders and the files the chosen filter matches, a
// file name box, a filter box, OK and Cancel.
class TFileDialogForm : public TForm {
 public:
  TFileDialogForm(TComponent* AOwner, TOpenDialog* Dialog);
  String ClassName() const override { return "TFileDialogForm"; }

  const String& Folder() const { return FFolder; }
  // Lists a folder; a missing or unreadable one shows why and keeps the dialog usable.
  void ChangeFolder(const String& folder);
  // The error of the last listing, or empty.
  const String& FolderError() const { return FFolderError; }
  // Takes the typed or chosen name: a folder opens, a file is checked and confirms the dialog.
  void Accept();
  String ChosenFile() const { return FChosen; }

  TLabel* FolderLabel = nullptr;
  TLabel* ErrorLabel = nullptr;
  TListBox* FileList = nullptr;
  TEdit* FileNameEdit = nullptr;
  TComboBox* FilterCombo = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;

 private:
  void FillList();
  void ListClick(TObject* Sender);
  void ListDblClick(TObject* Sender);
  void ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FilterChange(TObject* Sender);
  void OkClick(TObject* Sender);
  bool Matches(const String& name) const;

  TOpenDialog* FDialog;
  String FFolder;
  String FFolderError;
  String FChosen;
  std::vector<bool> FIsFolder;
};
