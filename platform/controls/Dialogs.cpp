/*
 * Builds modal message boxes and a file picker that serves both opening and saving. A message box
 * first reduces its button set or flag word to a TChoices value, from which one shared constructor
 * lays out icon, text and buttons; the pressed button's modal result is the answer. TOpenDialog
 * holds the settings, and Execute creates a TFileDialogForm that reads them through its dialog
 * pointer. The form lists a folder through the selected filter, and Accept either navigates,
 * refuses the name or stores the chosen path. Execute copies the path and filter back only after
 * mrOk.
 */
#include "platform/controls/Dialogs.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/core/ScopeGuard.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMargin = 10;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;

struct TButtonInfo {
  const char* Caption;
  TModalResult Result;
};

TButtonInfo ButtonInfo(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return {"&Yes", mrYes};
    case mbNo: return {"&No", mrNo};
    case mbOK: return {"OK", mrOk};
    case mbCancel: return {"Cancel", mrCancel};
    case mbAbort: return {"&Abort", mrAbort};
    case mbRetry: return {"&Retry", mrRetry};
    case mbIgnore: return {"&Ignore", mrIgnore};
    case mbAll: return {"&All", mrAll};
    case mbNoToAll: return {"N&o to All", mrNoToAll};
    case mbYesToAll: return {"Yes to &All", mrYesToAll};
    case mbHelp: return {"&Help", mrNone};
  }
  return {"", mrNone};
}

String DialogCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  return Application->Title();
}

// Either the constructor or DeclareProperties may come first, so both call this, and the flag lets
// the names be registered once.
void RegisterDialogTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnumNames<TOpenOption>(
      {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
       "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
       "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
       "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing"});
}


}  // namespace

// TMessageDialog ----------------------------------------------------------------------------------

TMessageDialog::TMessageDialog(TComponent* AOwner, const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
    : TMessageDialog(AOwner, Msg, DlgType, DialogChoices(Buttons)) {}

// Button order comes from the list below, not from the caller, and an empty set becomes OK. The
// default is OK, else Yes, else the first button; Cancel may stay empty. {mbYes, mbNo} gives
// default Yes and cancel No, while {mbAbort, mbRetry} gives default Abort and no cancel button.
TMessageDialog::TChoices TMessageDialog::DialogChoices(TMsgDlgButtons Buttons) {
  if (Buttons.Empty()) Buttons = TMsgDlgButtons{mbOK};
  TChoices choices;
  for (TMsgDlgBtn kind : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp})
    if (Buttons.Contains(kind)) choices.Kinds.push_back(kind);
  choices.Default = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : choices.Kinds.front();
  if (Buttons.Contains(mbCancel)) choices.Cancel = mbCancel;
  else if (Buttons.Contains(mbNo)) choices.Cancel = mbNo;
  else if (Buttons.Contains(mbOK)) choices.Cancel = mbOK;
  return choices;
}

TMessageDialog::TMessageDialog(TComponent* AOwner, const String& Msg, TMsgDlgType DlgType, const TChoices& Choices)
    : TForm(AOwner), FMessage(Msg), FDlgType(DlgType), FKinds(Choices.Kinds) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(DialogCaption(DlgType));

  const bool icon = DlgType != mtCustom;
  FIconRect = icon ? Bounds(kMargin, kMargin, kIconSize, kIconSize) : TRect{};
  const int textLeft = icon ? FIconRect.right + 12 : kMargin;
  const int maxTextWidth = std::max(200, GetSystemMetrics(SM_CXSCREEN) / 2);
  // Measured the way the label shows it: wrapped, and with & as a plain character. The label then
  // gets exactly this size, with auto-size off.
  const SIZE textSize = MeasureCaption(Font(), Msg, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS, maxTextWidth);
  FText = new TLabel(this);
  FText->SetParent(this);
  FText->SetShowAccelChar(false);
  FText->SetWordWrap(true);
  FText->SetAutoSize(false);
  // Text lower than the icon is centred beside it: 13 pixels high gives an offset of (32 - 13) / 2
  // = 9. Taller text starts level with the icon.
  FText->SetBounds(textLeft, kMargin + (icon ? std::max(0, (kIconSize - static_cast<int>(textSize.cy)) / 2) : 0),
                   textSize.cx, textSize.cy);
  FText->SetCaption(Msg);

  // The last button has no gap after it, so two buttons take 2 * 83 - 8 = 158. Text 100 wide
  // beside an icon needs 54 + 100 + 10 = 164 and the buttons need 158 + 20 = 178, so the client
  // area becomes 178 wide.
  const int buttonsWidth = static_cast<int>(FKinds.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int clientWidth = std::max(textLeft + static_cast<int>(textSize.cx) + kMargin, buttonsWidth + 2 * kMargin);
  const int contentBottom = std::max<int>(FIconRect.bottom, FText->Top() + FText->Height());
  const int buttonTop = contentBottom + 14;
  SetClientWidth(clientWidth);
  SetClientHeight(buttonTop + kButtonHeight + kMargin);

  int x = (clientWidth - buttonsWidth) / 2;
  TButton* defaultButton = nullptr;
  for (TMsgDlgBtn kind : FKinds) {
    const TButtonInfo info = ButtonInfo(kind);
    auto* button = new TButton(this);
    button->SetParent(this);
    button->SetBounds(x, buttonTop, kButtonWidth, kButtonHeight);
    button->SetCaption(info.Caption);
    button->SetModalResult(info.Result);
    button->SetTabOrder(static_cast<Integer>(FButtons.size()));
    if (kind == Choices.Default) {
      button->SetDefault(true);
      defaultButton = button;
    }
    if (Choices.Cancel && kind == *Choices.Cancel) button->SetCancel(true);
    // FButtons grows in step with FKinds; FindButton relies on equal indexes.
    FButtons.push_back(button);
    x += kButtonWidth + kButtonGap;
  }
  if (defaultButton) SetActiveControl(defaultButton);
}

TButton* TMessageDialog::FindButton(TMsgDlgBtn Button) const {
  for (size_t i = 0; i < FKinds.size(); ++i)
    if (FKinds[i] == Button) return FButtons[i];
  return nullptr;
}

void TMessageDialog::Paint() {
  TForm::Paint();
  if (FDlgType == mtCustom) return;
  TCanvas* canvas = Canvas();
  const TRect r = FIconRect;
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetWidth(1);
  String glyph;
  TColor glyphColor = clWhite;
  switch (FDlgType) {
    case mtWarning:
      canvas->Brush()->SetColor(clYellow);
      canvas->Polygon({Point(r.left + kIconSize / 2, r.top + 1), Point(r.right - 1, r.bottom - 2),
                       Point(r.left, r.bottom - 2)});
      glyph = "!";
      glyphColor = clBlack;
      break;
    case mtError:
      canvas->Brush()->SetColor(clRed);
      canvas->Ellipse(r.left, r.top, r.right, r.bottom);
      canvas->Pen()->SetColor(clWhite);
      // Three strokes, each one pixel further right, thicken the arms of the cross. glyph stays
      // empty here, so the text part below is skipped.
      for (int d = -1; d <= 1; ++d) {
        canvas->MoveTo(r.left + 10 + d, r.top + 10);
        canvas->LineTo(r.right - 10 + d, r.bottom - 10);
        canvas->MoveTo(r.right - 10 + d, r.top + 10);
        canvas->LineTo(r.left + 10 + d, r.bottom - 10);
      }
      break;
    case mtInformation:
    case mtConfirmation:
      canvas->Brush()->SetColor(clBlue);
      canvas->Ellipse(r.left, r.top, r.right, r.bottom);
      glyph = FDlgType == mtInformation ? "i" : "?";
      break;
    case mtCustom: break;
  }
  if (!glyph.empty()) {
    canvas->Font()->SetName("Times New Roman");
    canvas->Font()->SetHeight(-22);
    canvas->Font()->SetStyle(TFontStyles{fsBold});
    canvas->Font()->SetColor(glyphColor);
    RECT text = r;
    if (FDlgType == mtWarning) text.top += 6;
    // A clear brush keeps the shape visible behind the character. Brush style and font are put
    // back afterwards, so later drawing on this canvas does not inherit them.
    canvas->Brush()->SetStyle(bsClear);
    DrawTextA(canvas->Handle(), glyph.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->SetFont(Font());
  }
}

// TMessageForm ------------------------------------------------------------------------------------

TMessageForm::TMessageForm(TComponent* AOwner, const String& Text, const String& Caption, UINT Flags)
    : TMessageDialog(AOwner, Text, BoxType(Flags), BoxChoices(Flags)) {
  SetCaption(Caption);
}

// Icon and buttons share one flag word: MB_YESNO | MB_ICONQUESTION is 0x24, of which this mask
// keeps 0x20 for the icon and the one in BoxChoices keeps 4 for the buttons. Without a known icon
// flag the result is mtCustom, which draws no icon.
TMsgDlgType TMessageForm::BoxType(UINT Flags) {
  switch (Flags & 0xF0) {
    case MB_ICONSTOP: return mtError;
    case MB_ICONQUESTION: return mtConfirmation;
    case MB_ICONWARNING: return mtWarning;
    case MB_ICONINFORMATION: return mtInformation;
    default: return mtCustom;
  }
}

// The first button is the default in each case. Abort/Retry/Ignore and Yes/No get no cancel button
// here, whereas DialogChoices makes No the cancel button of a Yes/No set.
TMessageDialog::TChoices TMessageForm::BoxChoices(UINT Flags) {
  TChoices choices;
  switch (Flags & 0x0F) {
    case MB_OKCANCEL: choices = {{mbOK, mbCancel}, mbOK, mbCancel}; break;
    case MB_ABORTRETRYIGNORE: choices = {{mbAbort, mbRetry, mbIgnore}, mbAbort, std::nullopt}; break;
    case MB_YESNOCANCEL: choices = {{mbYes, mbNo, mbCancel}, mbYes, mbCancel}; break;
    case MB_YESNO: choices = {{mbYes, mbNo}, mbYes, std::nullopt}; break;
    case MB_RETRYCANCEL: choices = {{mbRetry, mbCancel}, mbRetry, mbCancel}; break;
    default: choices = {{mbOK}, mbOK, mbOK}; break;
  }
  return choices;
}

TMessageDialog* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  return new TMessageDialog(Application, Msg, DlgType, Buttons);
}

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx) {
  // CreateMessageDialog hands out a raw pointer; holding it here frees the form even if ShowModal
  // throws. The value returned is a modal result such as mrYes, not a TMsgDlgBtn.
  std::unique_ptr<TMessageDialog> dialog(CreateMessageDialog(Msg, DlgType, Buttons));
  dialog->SetHelpContext(HelpCtx);
  return dialog->ShowModal();
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0); }

// TOpenDialog -------------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) { RegisterDialogTypes(); }

TOpenDialog::~TOpenDialog() = default;

// Splits "Text|*.txt|All|*.*" into the pairs (Text, *.txt) and (All, *.*). A last part without a
// partner serves as both name and pattern, so "*.txt" alone works; an empty one, as after a
// closing bar, is dropped. An empty filter gives no entries.
std::vector<std::pair<String, String>> TOpenDialog::FilterEntries() const {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= FFilter.size() && !FFilter.empty()) {
    const size_t bar = FFilter.find('|', start);
    parts.push_back(FFilter.substr(start, bar == String::npos ? String::npos : bar - start));
    if (bar == String::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<String, String>> entries;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) entries.emplace_back(parts[i], parts[i + 1]);
  if (parts.size() % 2 == 1 && !parts.back().empty()) entries.emplace_back(parts.back(), parts.back());
  return entries;
}

bool TOpenDialog::Execute() {
  auto form = std::make_unique<TFileDialogForm>(Application, this);
  FForm = form.get();
  TModalResult result = mrNone;
  {
    TScopeExit restore([&] { FForm = nullptr; });
    result = form->ShowModal();
  }
  if (result != mrOk) return false;
  FFileName = form->ChosenFile();
  // The combo counts from 0, FilterIndex from 1. Without filters nothing is selected and
  // FFilterIndex keeps its value.
  if (form->FilterCombo->ItemIndex() >= 0) FFilterIndex = form->FilterCombo->ItemIndex() + 1;
  return true;
}

void TOpenDialog::DeclareProperties(TPublished<TOpenDialog, TComponent>& P) {
  RegisterDialogTypes();
  P.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt).Default("");
  P.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName).Default("");
  P.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter).Default("");
  P.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  P.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir).Default("");
  P.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions).Default(TOpenOptions{ofHideReadOnly});
  P.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle).Default("");
}
VELMORA_REGISTER_CLASS(TOpenDialog)
VELMORA_REGISTER_CLASS(TSaveDialog)

// TFileDialogForm ---------------------------------------------------------------------------------

TFileDialogForm::TFileDialogForm(TComponent* AOwner, TOpenDialog* Dialog) : TForm(AOwner), FDialog(Dialog) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  const bool save = Dialog->IsSaveDialog();
  SetCaption(!Dialog->Title().empty() ? Dialog->Title() : String(save ? "Save As" : "Open"));
  SetClientWidth(440);
  SetClientHeight(300);

  auto label = [this](int x, int y, int w, const String& caption) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, 15);
    l->SetCaption(caption);
    return l;
  };
  FolderLabel = label(8, 8, 424, {});
  FolderLabel->SetShowAccelChar(false);
  ErrorLabel = label(8, 26, 424, {});
  ErrorLabel->SetShowAccelChar(false);
  ErrorLabel->Font()->SetColor(clMaroon);

  FileList = new TListBox(this);
  FileList->SetParent(this);
  FileList->SetBounds(8, 44, 424, 170);
  FileList->SetTabOrder(0);
  FileList->OnClick = TNotifyEvent(this, &TFileDialogForm::ListClick);
  FileList->OnDblClick = TNotifyEvent(this, &TFileDialogForm::ListDblClick);
  FileList->OnKeyDown = TKeyEvent(this, &TFileDialogForm::ListKeyDown);

  TLabel* nameLabel = label(8, 228, 84, "File &name:");
  FileNameEdit = new TEdit(this);
  FileNameEdit->SetParent(this);
  FileNameEdit->SetBounds(96, 224, 240, 21);
  FileNameEdit->SetTabOrder(1);
  nameLabel->SetFocusControl(FileNameEdit);

  TLabel* typeLabel = label(8, 260, 84, "Files of &type:");
  FilterCombo = new TComboBox(this);
  FilterCombo->SetParent(this);
  FilterCombo->SetStyle(csDropDownList);
  FilterCombo->SetBounds(96, 256, 240, 21);
  FilterCombo->SetTabOrder(2);
  typeLabel->SetFocusControl(FilterCombo);
  // The combo must keep the order of FilterEntries, because Matches looks up the patterns by its
  // index.
  for (const auto& entry : Dialog->FilterEntries()) FilterCombo->Items()->Add(entry.first);
  if (FilterCombo->Items()->Count() > 0)
    FilterCombo->SetItemIndex(std::clamp(Dialog->FilterIndex() - 1, 0, FilterCombo->Items()->Count() - 1));
  // Hooked after the first selection, so that setting it cannot start FillList while FFolder is
  // still empty.
  FilterCombo->OnChange = TNotifyEvent(this, &TFileDialogForm::FilterChange);

  OkButton = new TButton(this);
  OkButton->SetParent(this);
  OkButton->SetBounds(350, 222, 82, 25);
  OkButton->SetCaption(save ? "&Save" : "&Open");
  OkButton->SetDefault(true);
  OkButton->SetTabOrder(3);
  // OK gets no modal result of its own, unlike Cancel: Accept decides whether the dialog may
  // close.
  OkButton->OnClick = TNotifyEvent(this, &TFileDialogForm::OkClick);

  CancelButton = new TButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetBounds(350, 254, 82, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetTabOrder(4);

  // The folder: the file name's own, else InitialDir, else the current one.
  const fs::path given(Dialog->FileName());
  String folder;
  std::error_code ec;
  if (given.has_parent_path() && fs::is_directory(given.parent_path(), ec)) folder = given.parent_path().string();
  else if (!Dialog->InitialDir().empty()) folder = Dialog->InitialDir();
  else folder = fs::current_path(ec).string();
  FileNameEdit->SetText(given.filename().string());
  // Comes after the controls are built, since FillList writes to the labels and the list, and
  // Matches reads the combo.
  ChangeFolder(folder);
  SetActiveControl(FileNameEdit);
}

// Without a selected filter every name passes. Patterns are split at semicolons, trimmed and
// compared without regard to case, so "*.txt; *.log" accepts A.TXT.
bool TFileDialogForm::Matches(const String& name) const {
  const auto entries = FDialog->FilterEntries();
  const Integer index = FilterCombo->ItemIndex();
  if (index < 0 || index >= static_cast<Integer>(entries.size())) return true;
  const String& patterns = entries[static_cast<size_t>(index)].second;
  size_t start = 0;
  while (start <= patterns.size()) {
    const size_t semi = patterns.find(';', start);
    const String pattern = Trim(patterns.substr(start, semi == String::npos ? String::npos : semi - start));
    // Both forms mean all files; fnmatch would let "*.*" refuse names without a dot, such as
    // Makefile.
    if (pattern == "*.*" || pattern == "*") return true;
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    if (semi == String::npos) break;
    start = semi + 1;
  }
  return false;
}

void TFileDialogForm::ChangeFolder(const String& folder) {
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(folder.empty() ? "." : folder), ec).lexically_normal();
  String text = path.string();
  // With a closing slash, parent_path() of "/a/b/" would be "/a/b", and going up would stay in
  // place. The root "/" is kept as it is.
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  FFolder = text;
  FillList();
}

// Reads the folder into local lists first, then rebuilds the rows: the parent entry, sorted
// folders, sorted files. A folder that cannot be read is reported in ErrorLabel instead of
// throwing, and the parent entry still offers a way out.
void TFileDialogForm::FillList() {
  FolderLabel->SetCaption("Look in: " + FFolder);
  std::vector<String> folders, files;
  FFolderError.clear();
  try {
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(FFolder))) {
      const String name = entry.path().filename().string();
      std::error_code ec;
      // Folders bypass the filter, so that navigation stays possible. An entry whose type cannot
      // be read is handled as a file.
      if (entry.is_directory(ec)) folders.push_back(name);
      else if (Matches(name)) files.push_back(name);
    }
  } catch (const fs::filesystem_error& e) {
    FFolderError = "Cannot open the folder " + FFolder + ": " + e.code().message();
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  ErrorLabel->SetCaption(FFolderError);
  TStrings* items = FileList->Items();
  items->BeginUpdate();
  items->Clear();
  // FIsFolder needs one flag for each row added, in the same order, because the handlers index it
  // with the list's ItemIndex. Turning on sorting in the list box would break the match.
  FIsFolder.clear();
  if (fs::path(FFolder).has_relative_path()) {
    items->Add("[..]");
    FIsFolder.push_back(true);
  }
  for (const String& name : folders) {
    items->Add("[" + name + "]");
    FIsFolder.push_back(true);
  }
  for (const String& name : files) {
    items->Add(name);
    FIsFolder.push_back(false);
  }
  items->EndUpdate();
}

void TFileDialogForm::ListClick(TObject*) {
  const Integer index = FileList->ItemIndex();
  if (index >= 0 && !FIsFolder[static_cast<size_t>(index)]) FileNameEdit->SetText(FileList->Items()->Strings(index));
}

void TFileDialogForm::ListDblClick(TObject*) {
  const Integer index = FileList->ItemIndex();
  if (index < 0) return;
  // The flag decides, not the brackets, since a file may itself be named "[x]". For a folder the
  // brackets come off: "[src]" has 5 characters, so substr(1, 3) gives "src".
  if (FIsFolder[static_cast<size_t>(index)]) {
    const String item = FileList->Items()->Strings(index);
    const String name = item.substr(1, item.size() - 2);
    ChangeFolder(name == ".." ? fs::path(FFolder).parent_path().string() : (fs::path(FFolder) / name).string());
  } else {
    // Accept takes the name from the edit, where ListClick has put it.
    Accept();
  }
}

void TFileDialogForm::ListKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  // Marks the key as handled; the list's own KeyDown then finds 0 and does nothing.
  Key = 0;
  ListDblClick(FileList);
}

void TFileDialogForm::FilterChange(TObject*) { FillList(); }

void TFileDialogForm::OkClick(TObject*) { Accept(); }

void TFileDialogForm::Accept() {
  const String name = Trim(FileNameEdit->Text());
  if (name.empty()) {
    const Integer index = FileList->ItemIndex();
    // This cannot recurse: for a folder row ListDblClick changes the folder and does not call
    // Accept.
    if (index >= 0 && FIsFolder[static_cast<size_t>(index)]) ListDblClick(FileList);
    return;
  }
  if (name == "..") {
    // Up works from a folder that is gone as well.
    ChangeFolder(fs::path(FFolder).parent_path().string());
    FileNameEdit->SetText({});
    return;
  }
  // Relative names start from the folder shown, not from the process's current one: "../x.txt" in
  // /a/b becomes /a/x.txt.
  fs::path path = (fs::path(name).is_absolute() ? fs::path(name) : fs::path(FFolder) / name).lexically_normal();
  std::error_code ec;
  // A folder name navigates instead of being accepted. The edit is cleared, or the next Accept
  // would look for the same name inside the new folder.
  if (fs::is_directory(path, ec)) {
    ChangeFolder(path.string());
    FileNameEdit->SetText({});
    return;
  }
  // Added before the checks below, so that they test the final name: with "txt", notes becomes
  // notes.txt, while notes.md stays.
  if (!path.has_extension() && !FDialog->DefaultExt().empty()) path += "." + FDialog->DefaultExt();
  const TOpenOptions options = FDialog->Options();
  const fs::path folder = path.parent_path();
  if (!fs::is_directory(folder, ec)) {
    MessageDlg(folder.string() + "\nThe folder does not exist.\nCheck the folder name and try again.", mtWarning,
               TMsgDlgButtons{mbOK}, 0);
    return;
  }
  const bool exists = fs::exists(path, ec);
  const String file = path.string();
  if (!FDialog->IsSaveDialog() && options.Contains(ofFileMustExist) && !exists) {
    MessageDlg(file + "\nFile not found.\nCheck the file name and try again.", mtWarning, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  // Any answer but Yes returns without a modal result, so the dialog stays open for another name.
  // The create prompt below works the same way.
  if (FDialog->IsSaveDialog() && exists && options.Contains(ofOverwritePrompt) &&
      MessageDlg(file + " already exists.\nDo you want to replace it?", mtWarning, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
    return;
  if (!exists && options.Contains(ofCreatePrompt) &&
      MessageDlg(file + "\nThis file does not exist.\nDo you want to create it?", mtConfirmation,
                 TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
    return;
  // Set only once the checks have passed; Execute reads it through ChosenFile after mrOk.
  FChosen = file;
  SetModalResult(mrOk);
}
