// TDBMemo and TDBNavigator.

#include "platform/dbcontrols/DBCtrls.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/TypInfo.h"

// TDBMemo ----------------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->SetControl(this);
  // The link reaches the memo through these four handlers: data and active changes reload the
  // text, editing changes recompute the read-only state, and an update request copies the text to
  // the field.
  FDataLink->OnDataChange = TNotifyEvent(this, &TDBMemo::DataChange);
  FDataLink->OnEditingChange = TNotifyEvent(this, &TDBMemo::EditingChange);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TDBMemo::UpdateData);
  FDataLink->OnActiveChange = TNotifyEvent(this, &TDBMemo::ActiveChange);
}

// The link is dropped while the memo's own members still exist. reset() nulls the pointer before
// deleting the link, and Notification tests for that null.
TDBMemo::~TDBMemo() {
  Destroying();
  FDataLink.reset();
}

void TDBMemo::DeclareProperties(TPublished<TDBMemo, TControl>& P) {
  RegisterEnumNames<TScrollStyle>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  P.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  P.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  P.Property("Color", &TControl::Color, &TControl::SetColor).Ident("TColor").Default(clWindow);
  P.Property("DataField", &TDBMemo::DataField, &TDBMemo::SetDataField).Default("");
  P.Property("DataSource", &TDBMemo::DataSource, &TDBMemo::SetDataSource);
  P.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  P.Property("Font", &TControl::Font, &TControl::SetFont);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  P.Property("ReadOnly", &TDBMemo::ReadOnly, &TDBMemo::SetReadOnly).Default(false);
  P.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
  P.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  P.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  P.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  P.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  P.Property("OnChange", &TCustomEdit::OnChange);
  P.Property("OnEnter", &TWinControl::OnEnter);
  P.Property("OnExit", &TWinControl::OnExit);
  P.Property("OnKeyDown", &TWinControl::OnKeyDown);
  P.Property("OnKeyPress", &TWinControl::OnKeyPress);
  P.Property("OnKeyUp", &TWinControl::OnKeyUp);
}

void TDBMemo::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  // DataSource() reads the link, so the old source has to be fetched before the link is switched
  // to the new one.
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
  // With a null source there is no field to read, so this empties the memo.
  LoadMemo();
}

// The edit's own read-only flag is not set from value directly. EditingChange derives it, so
// switching ReadOnly off does not open a memo whose field cannot be modified.
void TDBMemo::SetReadOnly(bool value) {
  FDataLink->SetReadOnly(value);
  EditingChange(nullptr);
}

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMemo::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

// Fetches the field's text, a blob as its raw string and other fields as display text, or an empty
// string without a field. Normally the text is replaced, which drops what was typed. While
// BeginEditing is entering the edit state, it is replaced only if the value differs from
// FLoadedText: with "abc" loaded and "abc" read again, text and caret stay untouched, but "abcd"
// goes in and the old selection offsets are set again.
void TDBMemo::LoadMemo() {
  TField* field = FDataLink->Field();
  String text;
  if (field) text = field->IsBlob() ? field->AsString() : field->DisplayText();
  if (!FEntering || text != FLoadedText) {
    // Both offsets are taken before SetText replaces the content they refer to.
    const Integer anchor = FBuffer.AnchorOffset(), caret = FBuffer.CaretOffset();
    {
      // Change() looks at FLoading, so text that comes from the field is not reported to the link
      // as an edit by the user.
      TTemporaryChange<bool> loading(FLoading, true);
      SetText(text);
    }
    FLoadedText = text;
    if (FEntering) FBuffer.SetSelection(anchor, caret);
  }
  // This also runs when the text was kept, because the memo then still matches the field.
  FDataLink->Modified(false);
  EditingChange(nullptr);
}

void TDBMemo::DataChange(TObject*) { LoadMemo(); }

// Opening or closing the dataset can make the field appear or vanish, so the text is reloaded
// along with the read-only state.
void TDBMemo::ActiveChange(TObject*) { LoadMemo(); }

// Calls the base class setter by name, because TDBMemo::SetReadOnly calls this method and would
// recurse without end. The dataset's edit state plays no part here: a memo on a modifiable field
// stays writable while browsing, and PrepareEdit asks for the edit state when typing starts.
void TDBMemo::EditingChange(TObject*) {
  // Bound to a field, the memo takes typing only through the link.
  if (FDataLink->DataSource() && FDataLink->Active())
    TCustomEdit::SetReadOnly(FDataLink->ReadOnly() || !FDataLink->Field() || !FDataLink->Field()->CanModify());
  else
    TCustomEdit::SetReadOnly(FDataLink->ReadOnly());
}

void TDBMemo::UpdateData(TObject*) {
  if (TField* field = FDataLink->Field()) field->SetAsString(Text());
}

// Without a data source only the read-only switch decides, and a refusal makes no sound. A dataset
// already being edited is not asked again.
bool TDBMemo::BeginEditing() {
  if (!FDataLink->DataSource()) return !FDataLink->ReadOnly();
  if (FDataLink->Editing()) return true;
  bool editing = false;
  {
    // FEntering covers just the Edit() call, during which the record may be read again through
    // LoadMemo. Left set for longer, it would make later reloads keep typed text whenever the
    // field's value is unchanged.
    TTemporaryChange<bool> entering(FEntering, true);
    editing = FDataLink->Edit();
  }
  if (editing) return true;
  MessageBeep(0);
  return false;
}

bool TDBMemo::PrepareEdit() { return BeginEditing(); }

void TDBMemo::KeyPress(char& Key) {
  // Key 27 is Escape. The link is reset first, and the key is passed on unchanged to the base
  // class.
  if (Key == 27) FDataLink->Reset();
  TCustomMemo::KeyPress(Key);
}

void TDBMemo::Change() {
  if (!FLoading) FDataLink->Modified(true);
  TCustomMemo::Change();
}

// The text goes to the field before the base class handles the exit. If that throws, for instance
// because the field rejects the value, focus returns to the memo where possible, the base handler
// is skipped, and the exception goes on to the caller.
void TDBMemo::CMExit(TMessage& Message) {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    if (CanFocus()) SetFocus();
    throw;
  }
  TCustomMemo::CMExit(Message);
}

// TNavDataLink -----------------------------------------------------------------------------------

void TNavDataLink::ActiveChanged() { FNavigator->UpdateButtons(); }
void TNavDataLink::DataSetChanged() { FNavigator->UpdateButtons(); }
void TNavDataLink::EditingChanged() { FNavigator->UpdateButtons(); }

// TNavButton -------------------------------------------------------------------------------------

TNavButton::TNavButton(TDBNavigator* Navigator, TNavigateBtn Index)
    : TSpeedButton(Navigator), FNavigator(Navigator), FIndex(Index) {}

void TNavButton::Paint() {
  TSpeedButton::Paint();
  TRect area = ClientRect();
  bool pressed = FState == bsDown;
  // A pressed button's glyph moves one pixel right and down.
  if (pressed) OffsetRect(&area, 1, 1);
  if (!Enabled()) {
    // Disabled: the glyph engraved, light under shadow.
    TRect light = area;
    // The light copy is drawn first and one pixel off, so the shadow copy covers it except along
    // its lower right edges.
    OffsetRect(&light, 1, 1);
    DrawGlyph(Canvas(), light, clBtnHighlight);
    DrawGlyph(Canvas(), area, clBtnShadow);
  } else {
    DrawGlyph(Canvas(), area, clBtnText);
  }
}

// Draws the glyph in coordinates relative to the centre of area, with pen and brush in the same
// colour. FillRect leaves out the right and bottom edges: with the centre at (12, 12), the bar of
// nbFirst, box(-5, -4, -3, 5), fills columns 7 to 8 and rows 8 to 16.
void TNavButton::DrawGlyph(TCanvas* canvas, const TRect& area, TColor color) {
  int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
  canvas->Brush()->SetColor(color);
  canvas->Pen()->SetColor(color);
  auto box = [&](int l, int t, int r, int b) { canvas->FillRect(TRect{cx + l, cy + t, cx + r, cy + b}); };
  // The tip lies at x - 1 and the upright side at x + 3; right() is the mirror image.
  auto left = [&](int x) { canvas->Polygon({TPoint{cx + x + 3, cy - 4}, TPoint{cx + x - 1, cy}, TPoint{cx + x + 3, cy + 4}}); };
  auto right = [&](int x) { canvas->Polygon({TPoint{cx + x - 3, cy - 4}, TPoint{cx + x + 1, cy}, TPoint{cx + x - 3, cy + 4}}); };
  switch (FIndex) {
    case nbFirst: box(-5, -4, -3, 5); left(0); break;
    case nbPrior: left(0); break;
    case nbNext: right(0); break;
    case nbLast: right(0); box(3, -4, 5, 5); break;
    case nbInsert: box(-4, -1, 5, 1); box(-1, -4, 1, 5); break;
    case nbDelete: box(-4, -1, 5, 1); break;
    case nbEdit: canvas->Polygon({TPoint{cx - 4, cy + 3}, TPoint{cx, cy - 2}, TPoint{cx + 4, cy + 3}}); break;
    case nbPost:
      // A tick.
      for (int i = 0; i < 3; ++i) box(-4 + i, i - 1, -3 + i, i + 1);
      // The first loop steps down over columns -4 to -2; this one carries on from column -1 at the
      // same height and climbs to column 3, which gives the tick its long arm.
      for (int i = 0; i < 5; ++i) box(-1 + i, 1 - i, i, 3 - i);
      break;
    case nbCancel:
      // Each pass adds one two-pixel box to both diagonals; at i = 0 the two coincide in the
      // middle of the cross.
      for (int i = -3; i <= 3; ++i) {
        box(i, i, i + 2, i + 1);
        box(i, -i, i + 2, -i + 1);
      }
      break;
    case nbRefresh:
      // The clear brush keeps the circle hollow, so only the pen's outline shows.
      canvas->Brush()->SetStyle(bsClear);
      canvas->Ellipse(cx - 4, cy - 4, cx + 5, cy + 5);
      canvas->Brush()->SetColor(color);
      canvas->Polygon({TPoint{cx + 2, cy - 6}, TPoint{cx + 5, cy - 3}, TPoint{cx + 1, cy - 2}});
      break;
  }
}

// TDBNavigator -----------------------------------------------------------------------------------

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TCustomPanel(AOwner), FDataLink(std::make_unique<TNavDataLink>(this)), FHints(std::make_unique<TStringList>()) {
  FControlStyle -= csAcceptsControls;
  FControlStyle -= csSetCaption;
  SetBevelOuter(bvNone);
  FText.clear();
  // The buttons must exist before the hints, bounds, layout and enabled states are set below,
  // because those steps go through FButtons without testing for null.
  for (int i = nbFirst; i <= nbRefresh; ++i) {
    auto* button = new TNavButton(this, static_cast<TNavigateBtn>(i));
    button->SetParent(this);
    button->SetShowHint(true);
    // i is captured by value, so each handler keeps the index of its own button.
    button->OnClick = [this, i](TObject*) { BtnClick(static_cast<TNavigateBtn>(i)); };
    FButtons[i] = button;
  }
  FHints->OnChange = TNotifyEvent(this, &TDBNavigator::HintsChanged);
  // Called by hand to give the buttons their standard hints, as the list has not changed yet.
  HintsChanged(nullptr);
  SetBounds(0, 0, 241, 25);
  LayoutButtons();
  UpdateButtons();
}

// Once Destroying() has marked the navigator, UpdateButtons returns at once, so events the link
// raises while it is being torn down do not touch the buttons.
TDBNavigator::~TDBNavigator() {
  Destroying();
  FDataLink.reset();
}

void TDBNavigator::DeclareProperties(TPublished<TDBNavigator, TControl>& P) {
  // The names follow the order of TNavigateBtn. A new button also needs an entry at the same
  // position in DefaultHint and in the table in UpdateButtons, and a glyph in DrawGlyph.
  RegisterEnumNames<TNavigateBtn>({"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit",
                                   "nbPost", "nbCancel", "nbRefresh"});
  P.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  // The defaults of ConfirmDelete, Flat and VisibleButtons repeat the initial values of their
  // fields in the class, so the two places have to change together.
  P.Property("ConfirmDelete", &TDBNavigator::ConfirmDelete, &TDBNavigator::SetConfirmDelete).Default(true);
  P.Property("DataSource", &TDBNavigator::DataSource, &TDBNavigator::SetDataSource);
  P.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  P.Property("Flat", &TDBNavigator::Flat, &TDBNavigator::SetFlat).Default(false);
  P.Property("Hints", &TDBNavigator::Hints, &TDBNavigator::SetHints);
  P.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  P.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  P.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  P.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
  P.Property("VisibleButtons", &TDBNavigator::VisibleButtons, &TDBNavigator::SetVisibleButtons)
      .Default(TButtonSet{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
  P.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  P.Property("BeforeAction", &TDBNavigator::BeforeAction);
  P.Property("OnClick", &TDBNavigator::OnClick);
}

String TDBNavigator::DefaultHint(TNavigateBtn Index) {
  static const char* const hints[] = {"First record", "Prior record", "Next record",  "Last record",
                                      "Insert record", "Delete record", "Edit record", "Post edit",
                                      "Cancel edit",   "Refresh data"};
  return hints[Index];
}

// Sets the hints of all the buttons again after a change to the list. With the lines "Top" and "",
// the first button shows "Top", the second falls back to "Prior record", and those past the end of
// the list get their standard hints too.
void TDBNavigator::HintsChanged(TObject*) {
  for (int i = nbFirst; i <= nbRefresh; ++i) {
    String hint = i < FHints->Count() ? FHints->Strings(i) : String();
    FButtons[i]->SetHint(hint.empty() ? DefaultHint(static_cast<TNavigateBtn>(i)) : hint);
  }
}

void TDBNavigator::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
  // With a null source the link is inactive, and this disables all the buttons.
  UpdateButtons();
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBNavigator::SetVisibleButtons(TButtonSet value) {
  if (value == FVisibleButtons) return;
  FVisibleButtons = value;
  // Hidden buttons are kept, not destroyed, so showing one again needs only a new layout.
  for (int i = nbFirst; i <= nbRefresh; ++i) FButtons[i]->SetVisible(value.Contains(static_cast<TNavigateBtn>(i)));
  LayoutButtons();
}

void TDBNavigator::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  for (TNavButton* button : FButtons) button->SetFlat(value);
}

void TDBNavigator::Resize() {
  LayoutButtons();
  TCustomPanel::Resize();
}

void TDBNavigator::Loaded() {
  TCustomPanel::Loaded();
  LayoutButtons();
  UpdateButtons();
}

// Places the visible buttons side by side in enum order across the full client width. For a width
// of 241 and ten buttons, each is 24 and extra is 1, so the first button is 25 wide, the others
// 24, and the second starts at x = 25.
void TDBNavigator::LayoutButtons() {
  int count = 0;
  for (int i = nbFirst; i <= nbRefresh; ++i)
    if (FVisibleButtons.Contains(static_cast<TNavigateBtn>(i))) ++count;
  // Also keeps the division below from dividing by zero when no button is visible.
  if (count == 0) return;
  int width = ClientWidth(), height = ClientHeight();
  // The buttons share the width; the pixels left over go to the first ones.
  int each = width / count, extra = width % count, x = 0;
  for (int i = nbFirst; i <= nbRefresh; ++i) {
    if (!FVisibleButtons.Contains(static_cast<TNavigateBtn>(i))) continue;
    int w = each + (extra > 0 ? 1 : 0);
    if (extra > 0) --extra;
    FButtons[i]->SetBounds(x, 0, w, height);
    x += w;
  }
}

// Works out the enabled states from the link and dataset. The dataset pointer is null while the
// link is inactive, so each use of it stands behind a test of active. An open, modifiable but
// empty dataset is at Bof and Eof at once: moving and deleting are off, while insert, edit and
// refresh are on if it is not being edited.
void TDBNavigator::UpdateButtons() {
  if (IsDestroying() || !FDataLink) return;
  bool active = FDataLink->Active();
  TDataSet* dataset = active ? FDataLink->DataSet() : nullptr;
  bool editing = active && FDataLink->Editing();
  bool canModify = active && dataset->CanModify() && !FDataLink->ReadOnly();
  bool empty = !active || (dataset->Bof() && dataset->Eof());
  // Indexed by TNavigateBtn, so the rows must keep the enum's order.
  bool enabled[nbRefresh + 1] = {
      active && !dataset->Bof(),          // first
      active && !dataset->Bof(),          // prior
      active && !dataset->Eof(),          // next
      active && !dataset->Eof(),          // last
      canModify,                          // insert
      canModify && !empty,                // delete
      canModify && !editing,              // edit
      editing,                            // post
      editing,                            // cancel
      active && !editing,                 // refresh
  };
  for (int i = nbFirst; i <= nbRefresh; ++i) FButtons[i]->SetEnabled(enabled[i]);
}

// Runs BeforeAction, the dataset operation and OnClick in that order; an exception from one skips
// the rest. With an inactive link neither event fires. The button's enabled state is not
// consulted, so a call from code reaches the dataset even when the button is greyed.
void TDBNavigator::BtnClick(TNavigateBtn Index) {
  if (!FDataLink->Active()) return;
  TDataSet* dataset = FDataLink->DataSet();
  if (BeforeAction) BeforeAction(this, Index);
  switch (Index) {
    case nbFirst: dataset->First(); break;
    case nbPrior: dataset->Prior(); break;
    case nbNext: dataset->Next(); break;
    case nbLast: dataset->Last(); break;
    case nbInsert: dataset->Insert(); break;
    case nbDelete:
      // With FConfirmDelete off the question is not asked. Declining it keeps the record, but
      // OnClick below still fires.
      if (!FConfirmDelete ||
          Application->MessageBox("Delete record?", "Confirm", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        dataset->Delete();
      break;
    case nbEdit: dataset->Edit(); break;
    case nbPost: dataset->Post(); break;
    case nbCancel: dataset->Cancel(); break;
    case nbRefresh: dataset->Refresh(); break;
  }
  if (OnClick) OnClick(this, Index);
}

VELMORA_REGISTER_CLASS(TDBNavigator)
VELMORA_REGISTER_CLASS(TDBMemo)
