#pragma once
// Data-aware controls: TDBMemo (a memo showing and editing one field of the current record) and
// TDBNavigator (the ten record buttons).

#include <memory>

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/Db.h"

// A memo over one field: it shows the field's text, puts the dataset into its edit state when
// the user types, and hands its text to the field before the record is posted or when it loses
// the focus. Without a data source it is bound to nothing and shows nothing.
class TDBMemo : public TCustomMemo {
 public:
  explicit TDBMemo(TComponent* AOwner);
  ~TDBMemo() override;
  String ClassName() const override { return "TDBMemo"; }
  static void DeclareProperties(TPublished<TDBMemo, TControl>& P);

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& value) { FDataLink->SetFieldName(value); }
  TField* Field() const { return FDataLink->Field(); }
  // The user's read-only switch (the link's); the memo is also read-only while the dataset
  // cannot be edited through it.
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool value);
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  // Shows the field's value again, dropping what was typed.
  void LoadMemo();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void CMExit(TMessage& Message) override;
  // Every edit of the user's first asks the link for the edit state.
  bool PrepareEdit() override;
  // Asks the link for the edit state; false (and a beep) when the field cannot be edited.
  bool BeginEditing();

 private:
  void DataChange(TObject*);
  void EditingChange(TObject*);
  void UpdateData(TObject*);
  void ActiveChange(TObject*);

  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FLoading = false;
  // True while an edit of the user's puts the dataset into its edit state: the record read
  // again then keeps the text, caret and selection unless its value changed meanwhile.
  bool FEntering = false;
  // The field's value as last shown, before the memo joined its lines by CR LF.
  String FLoadedText;
};

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TButtonSet = TSet<TNavigateBtn>;
using ENavClick = TEvent<void(TObject* Sender, TNavigateBtn Button)>;

class TDBNavigator;

// One button of the navigator, with a glyph of its own drawing.
class TNavButton : public TSpeedButton {
 public:
  TNavButton(TDBNavigator* Navigator, TNavigateBtn Index);
  String ClassName() const override { return "TNavButton"; }
  TNavigateBtn Index() const { return FIndex; }

 protected:
  void Paint() override;
  void DrawGlyph(TCanvas* canvas, const TRect& area, TColor color);

 private:
  TDBNavigator* FNavigator;
  TNavigateBtn FIndex;
};

class TNavDataLink : public TDataLink {
 public:
  explicit TNavDataLink(TDBNavigator* Navigator) : FNavigator(Navigator) {}
  String ClassName() const override { return "TNavDataLink"; }

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;

 private:
  TDBNavigator* FNavigator;
};

class TDBNavigator : public TCustomPanel {
 public:
  explicit TDBNavigator(TComponent* AOwner);
  ~TDBNavigator() override;
  String ClassName() const override { return "TDBNavigator"; }
  static void DeclareProperties(TPublished<TDBNavigator, TControl>& P);

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* value);
  TButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TButtonSet value);
  // One hint per button, in button order; an empty line keeps the button's standard hint.
  TStrings* Hints() const { return FHints.get(); }
  void SetHints(TStrings* value) { FHints->Assign(value); }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool value) { FConfirmDelete = value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TNavButton* Buttons(TNavigateBtn Index) const { return FButtons[Index]; }
  // Does what the button does, as a click on it.
  void BtnClick(TNavigateBtn Index);
  // Enables each button by the dataset's state.
  void UpdateButtons();
  static String DefaultHint(TNavigateBtn Index);

  ENavClick BeforeAction;
  ENavClick OnClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void Loaded() override;
  void LayoutButtons();
  void HintsChanged(TObject*);

 private:
  friend class TNavDataLink;
  std::unique_ptr<TNavDataLink> FDataLink;
  std::unique_ptr<TStringList> FHints;
  TNavButton* FButtons[nbRefresh + 1] = {};
  TButtonSet FVisibleButtons{nbFirst, nbPrior, nbNext, nbLast, nbInsert,
                             nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};
  bool FConfirmDelete = true;
  bool FFlat = false;
};
