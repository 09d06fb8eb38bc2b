// TColumn, TColumnTitle, TPassthroughColumn and TDBGridColumns.

#include <algorithm>

#include "platform/core/ScopeGuard.h"
#include "platform/core/TypInfo.h"
#include "platform/grids/DBGrids.h"

namespace {
// Gives a database grid its columns, whose attributes are either assigned or worked out when read
// from the field, the grid or a fixed fallback. One set of flags in the column, shared with its
// title, tells the two cases apart: setters add to it, the restore methods remove from it, and the
// Stored predicates and Assign consult it. Fonts are cached copies of the grid's fonts until
// someone changes them. Changes to many columns run between the grid's BeginLayout and EndLayout,
// and Update keeps default and persistent columns from staying mixed in one collection.
void RegisterColumnTypes() {
  RegisterEnumNames<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"});
  RegisterEnumNames<TColumnButtonStyle>({"cbsAuto", "cbsEllipsis", "cbsNone"});
}

// Takes an attribute the user assigns: stores it and marks it assigned. Assigning the value it
// already holds is no change; a first assignment always is, even of the default.
template <class T>
bool StoreAssigned(TColumnValues& assigned, TColumnValue which, T& field, const T& value) {
  if (assigned.Contains(which) && value == field) return false;
  field = value;
  assigned += which;
  return true;
}
}  // namespace

// TColumnTitle -----------------------------------------------------------------------------------

TColumnTitle::TColumnTitle(TColumn* Column) : FColumn(Column), FFont(std::make_unique<TFont>()) {
  RefreshDefaultFont();
  FFont->OnChange = TNotifyEvent(this, &TColumnTitle::FontChanged);
}

TColumnTitle::~TColumnTitle() = default;

void TColumnTitle::DeclareProperties(TPublished<TColumnTitle, TPersistent>& P) {
  RegisterColumnTypes();
  P.Property("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment)
      .Stored(&TColumnTitle::IsAlignmentStored);
  P.Property("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption).Stored(&TColumnTitle::IsCaptionStored);
  P.Property("Color", &TColumnTitle::Color, &TColumnTitle::SetColor)
      .Ident("TColor")
      .Stored(&TColumnTitle::IsColorStored);
  P.Property("Font", &TColumnTitle::Font, &TColumnTitle::SetFont).Stored(&TColumnTitle::IsFontStored);
}

TPersistent* TColumnTitle::GetOwner() { return FColumn; }

void TColumnTitle::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TColumnTitle*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Only what the source has assigned is taken, through the setters so that the flags are set here
  // too. Attributes the source leaves at default keep their present value in this title;
  // TColumn::Assign calls RestoreDefaults first so that none are left over.
  TColumnValues values = other->FColumn->FAssignedValues;
  if (values.Contains(cvTitleCaption)) SetCaption(other->FCaption);
  if (values.Contains(cvTitleAlignment)) SetAlignment(other->FAlignment);
  if (values.Contains(cvTitleColor)) SetColor(other->FColor);
  if (values.Contains(cvTitleFont)) SetFont(other->FFont.get());
}

String TColumnTitle::Caption() const {
  // The flag decides, not the text: a caption assigned as an empty string stays empty and does not
  // fall back to the field's label.
  if (FColumn->FAssignedValues.Contains(cvTitleCaption)) return FCaption;
  if (TField* field = FColumn->Field()) return field->DisplayLabel();
  return FColumn->FieldName();
}

void TColumnTitle::SetCaption(const String& value) {
  if (StoreAssigned(FColumn->FAssignedValues, cvTitleCaption, FCaption, value)) FColumn->Changed(false);
}

TFont* TColumnTitle::Font() const {
  // An unassigned font is copied from the grid at each read, so a changed title font in the grid
  // is picked up without any notification. The const_cast is there because the refresh writes to
  // the cached copy.
  if (!FColumn->FAssignedValues.Contains(cvTitleFont))
    const_cast<TColumnTitle*>(this)->RefreshDefaultFont();
  return FFont.get();
}

void TColumnTitle::RefreshDefaultFont() {
  if (FColumn->FAssignedValues.Contains(cvTitleFont)) return;
  TCustomDBGrid* grid = FColumn->Grid();
  if (!grid) return;
  // Assigning to FFont can fire FontChanged. The flag makes that handler ignore the copy; without
  // it the default font would be marked as assigned and would stop following the grid.
  FSyncingFont = true;
  FFont->Assign(grid->TitleFont());
  FSyncingFont = false;
}

void TColumnTitle::FontChanged(TObject*) {
  if (FSyncingFont) return;
  // Callers may change the font object returned by Font() directly, so this handler, not a setter,
  // is where a title font becomes assigned.
  FColumn->FAssignedValues += cvTitleFont;
  FColumn->Changed(false);
}

TColor TColumnTitle::Color() const {
  return FColumn->AssignedOr(cvTitleColor, FColor, &TColumn::Grid, &TCustomDBGrid::FixedColor, clBtnFace);
}

void TColumnTitle::SetColor(TColor value) {
  if (StoreAssigned(FColumn->FAssignedValues, cvTitleColor, FColor, value)) FColumn->Changed(false);
}

TAlignment TColumnTitle::Alignment() const {
  return FColumn->FAssignedValues.Contains(cvTitleAlignment) ? FAlignment : taLeftJustify;
}

void TColumnTitle::SetAlignment(TAlignment value) {
  if (StoreAssigned(FColumn->FAssignedValues, cvTitleAlignment, FAlignment, value)) FColumn->Changed(false);
}

void TColumnTitle::RestoreDefaults() {
  // The flags must go first, since RefreshDefaultFont returns at once while cvTitleFont is set.
  // Only the title's flags are removed, and no change is reported here: TColumn::RestoreDefaults
  // does that after its call.
  FColumn->FAssignedValues -= TColumnValues{cvTitleCaption, cvTitleColor, cvTitleAlignment, cvTitleFont};
  FCaption.clear();
  RefreshDefaultFont();
}

bool TColumnTitle::IsCaptionStored() const { return FColumn->FAssignedValues.Contains(cvTitleCaption); }
bool TColumnTitle::IsFontStored() const { return FColumn->FAssignedValues.Contains(cvTitleFont); }
bool TColumnTitle::IsColorStored() const { return FColumn->FAssignedValues.Contains(cvTitleColor); }
bool TColumnTitle::IsAlignmentStored() const { return FColumn->FAssignedValues.Contains(cvTitleAlignment); }

// TColumn ----------------------------------------------------------------------------------------

TColumn::TColumn(TCollection* Collection)
    : TCollectionItem(Collection),
      FFont(std::make_unique<TFont>()),
      FTitle(std::make_unique<TColumnTitle>(this)),
      FPickList(std::make_unique<TStringList>()) {
  RefreshDefaultFont();
  FFont->OnChange = TNotifyEvent(this, &TColumn::FontChanged);
}

TColumn::~TColumn() = default;

void TColumn::DeclareProperties(TPublished<TColumn, TCollectionItem>& P) {
  RegisterColumnTypes();
  P.Property("Alignment", &TColumn::Alignment, &TColumn::SetAlignment).Stored(&TColumn::IsAlignmentStored);
  P.Property("ButtonStyle", &TColumn::ButtonStyle, &TColumn::SetButtonStyle).Default(cbsAuto);
  P.Property("Color", &TColumn::Color, &TColumn::SetColor).Ident("TColor").Stored(&TColumn::IsColorStored);
  P.Property("DropDownRows", &TColumn::DropDownRows, &TColumn::SetDropDownRows).Default(7);
  P.Property("FieldName", &TColumn::FieldName, &TColumn::SetFieldName).Default("");
  P.Property("Font", &TColumn::Font, &TColumn::SetFont).Stored(&TColumn::IsFontStored);
  P.Property("PickList", &TColumn::PickList, &TColumn::SetPickList);
  P.Property("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Stored(&TColumn::IsReadOnlyStored);
  P.Property("Title", &TColumn::Title, &TColumn::SetTitle);
  P.Property("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(true);
  P.Property("Width", &TColumn::Width, &TColumn::SetWidth).Stored(&TColumn::IsWidthStored).Range(0, os::kMaxWindowExtent);
}

TCustomDBGrid* TColumn::Grid() const {
  // Null when the column is in no collection or in one of another class. The methods that use the
  // grid test for this and fall back to fixed values or do nothing.
  auto* columns = dynamic_cast<TDBGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

String TColumn::DisplayName() const { return FFieldName.empty() ? ClassName() : FFieldName; }

void TColumn::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TColumn*>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (TCustomDBGrid* grid = Grid()) grid->BeginLayout();
  // EndLayout has to run even if a setter below raises, or the grid would be left with its layout
  // open.
  TScopeExit endLayout([&] { if (TCustomDBGrid* grid = Grid()) grid->EndLayout(); });
  RestoreDefaults();
  SetFieldName(other->FFieldName);
  TColumnValues values = other->FAssignedValues;
  if (values.Contains(cvColor)) SetColor(other->FColor);
  if (values.Contains(cvWidth)) SetWidth(other->FWidth);
  if (values.Contains(cvFont)) SetFont(other->FFont.get());
  if (values.Contains(cvAlignment)) SetAlignment(other->FAlignment);
  if (values.Contains(cvReadOnly)) SetReadOnly(other->FReadOnly);
  FTitle->Assign(other->FTitle.get());
  // These attributes have no assigned flag, so they are copied outright, whatever the source's set
  // contains.
  FVisible = other->FVisible;
  FButtonStyle = other->FButtonStyle;
  FPickList->Assign(other->FPickList.get());
  FDropDownRows = other->FDropDownRows;
}

void TColumn::SetFieldName(const String& value) {
  if (value == FFieldName) return;
  FFieldName = value;
  FField = nullptr;
  // Together with the cleared pointer, -1 makes the next Field() call look the new name up instead
  // of returning the old field.
  FFieldGeneration = -1;
  Changed(false);
}

TField* TColumn::Field() const {
  TCustomDBGrid* grid = Grid();
  if (!grid || FFieldName.empty()) return nullptr;
  // The pointer is good only for the grid generation it was found in: if the column holds 4 and
  // the grid is at 5, the field is searched again. A failed search is remembered as well, so a
  // name without a field costs one search per generation. Code that replaces or frees fields must
  // therefore advance the grid's counter, or this returns a stale pointer.
  if (FFieldGeneration != grid->FFieldGeneration) {
    TDataSet* dataset = grid->DataLink()->DataSet();
    FField = grid->DataLink()->Active() && dataset ? dataset->FindField(FFieldName) : nullptr;
    FFieldGeneration = grid->FFieldGeneration;
  }
  return FField;
}

void TColumn::SetField(TField* value) {
  SetFieldName(value ? value->FieldName() : String());
}

Integer TColumn::DefaultWidth() const {
  TCustomDBGrid* grid = Grid();
  TField* field = Field();
  // Without a grid there is no canvas to measure on, and without a field no display width, so a
  // fixed width stands in.
  if (!grid || !field) return 64;
  TCanvas* canvas = grid->MeasureCanvas();
  canvas->SetFont(Font());
  // In 64 bits: a field may be declared as wide as a window in characters.
  Int64 width = Int64{std::max(field->DisplayWidth(), 0)} * canvas->TextWidth("0") + 4;
  // With titles on, the wider of data and caption wins. A field 10 characters wide with a "0" of 7
  // pixels needs 10 * 7 + 4 = 74; a caption of 90 pixels needs 94, so the column gets 94. The
  // title is measured in its own font, hence the second SetFont.
  if (grid->Options().Contains(dgTitles)) {
    canvas->SetFont(FTitle->Font());
    width = std::max<Int64>(width, Int64{canvas->TextWidth(FTitle->Caption())} + 4);
  }
  // The limit is applied while the value is still 64 bits wide, so the cast cannot overflow.
  return static_cast<Integer>(std::min<Int64>(width, os::kMaxWindowExtent));
}

Integer TColumn::Width() const {
  // A hidden column reports 0, yet FWidth and its flag are untouched, so an assigned width returns
  // when the column is shown again.
  if (!FVisible) return 0;
  return FAssignedValues.Contains(cvWidth) ? FWidth : DefaultWidth();
}

void TColumn::SetWidth(Integer value) {
  // Clamping comes before the comparison in StoreAssigned, so a value that clamps to the assigned
  // width counts as no change.
  value = std::clamp(value, 0, os::kMaxWindowExtent);  // a grid column is never wider than a window
  if (StoreAssigned(FAssignedValues, cvWidth, FWidth, value)) Changed(false);
}

TFont* TColumn::Font() const {
  if (!FAssignedValues.Contains(cvFont)) const_cast<TColumn*>(this)->RefreshDefaultFont();
  return FFont.get();
}

void TColumn::RefreshDefaultFont() {
  if (FAssignedValues.Contains(cvFont)) return;
  TCustomDBGrid* grid = Grid();
  if (!grid) return;
  FSyncingFont = true;
  FFont->Assign(grid->Font());
  FSyncingFont = false;
}

void TColumn::FontChanged(TObject*) {
  // Copies made by RefreshDefaultFont are skipped; any other change to the font object makes it an
  // assigned one.
  if (FSyncingFont) return;
  FAssignedValues += cvFont;
  Changed(false);
}

TColor TColumn::Color() const { return AssignedOr(cvColor, FColor, &TColumn::Grid, &TCustomDBGrid::Color, clWindow); }

void TColumn::SetColor(TColor value) {
  if (StoreAssigned(FAssignedValues, cvColor, FColor, value)) Changed(false);
}

TAlignment TColumn::Alignment() const {
  return AssignedOr(cvAlignment, FAlignment, &TColumn::Field, &TField::Alignment, taLeftJustify);
}

void TColumn::SetAlignment(TAlignment value) {
  if (StoreAssigned(FAssignedValues, cvAlignment, FAlignment, value)) Changed(false);
}

bool TColumn::ReadOnly() const { return AssignedOr(cvReadOnly, FReadOnly, &TColumn::Field, &TField::ReadOnly, false); }

void TColumn::SetReadOnly(bool value) {
  if (StoreAssigned(FAssignedValues, cvReadOnly, FReadOnly, value)) Changed(false);
}

void TColumn::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed(true);
}

void TColumn::SetButtonStyle(TColumnButtonStyle value) {
  if (value == FButtonStyle) return;
  FButtonStyle = value;
  Changed(false);
}

void TColumn::RestoreDefaults() {
  // This has to be read before the set is emptied. A column whose font was not assigned needs no
  // refresh here, because Font() does it at the next read. Emptying the set clears the title's
  // flags too, but the title still has its caption text and font to reset. Field name, visibility,
  // button style, pick list and drop-down rows are kept.
  bool hadFont = FAssignedValues.Contains(cvFont);
  FAssignedValues = TColumnValues{};
  FTitle->RestoreDefaults();
  if (hadFont) RefreshDefaultFont();
  Changed(false);
}

void TColumn::RestoreDefaultFontAndColor() {
  // With neither attribute assigned there is nothing to undo, so no change is reported.
  if (!FAssignedValues.Contains(cvFont) && !FAssignedValues.Contains(cvColor)) return;
  FAssignedValues -= TColumnValues{cvFont, cvColor};
  RefreshDefaultFont();
  Changed(false);
}

// TPassthroughColumn -----------------------------------------------------------------------------

void TPassthroughColumn::SetIndex(Integer value) {
  TCustomDBGrid* grid = Grid();
  TField* field = Field();
  if (grid && field && grid->DataLink()->Active() && value >= 0 && value < Collection()->Count()) {
    // Default columns follow the fields' order, so the field moves; the columns follow it.
    TColumn* target = static_cast<TDBGridColumns*>(Collection())->Items(value);
    // The target's field must be fetched before the column moves, because afterwards position
    // value holds this column. With columns A, B, C on fields 0, 1, 2, moving C to 0 finds A here,
    // and C's field is then given A's index, 0.
    TField* targetField = target->Field();
    grid->BeginLayout();
    {
      TScopeExit endLayout([&] { grid->EndLayout(); });
      TColumn::SetIndex(value);
      if (targetField) field->SetIndex(targetField->Index());
    }
    return;
  }
  TColumn::SetIndex(value);
}

// TDBGridColumns ---------------------------------------------------------------------------------

TDBGridColumns::TDBGridColumns(TCustomDBGrid* Grid, TItemFactory ItemFactory)
    : TCollection(std::move(ItemFactory), Grid), FGrid(Grid) {}

TDBGridColumnsState TDBGridColumns::State() const {
  // The first item speaks for all, which holds because Update removes the passthrough columns from
  // a mixed collection. An empty collection counts as default.
  return Count() > 0 && !dynamic_cast<TPassthroughColumn*>(Items(0)) ? csCustomized : csDefault;
}

void TDBGridColumns::SetState(TDBGridColumnsState value) {
  if (value == State()) return;
  if (value == csDefault) {
    FGrid->BeginLayout();
    {
      TScopeExit endLayout([&] { FGrid->EndLayout(); });
      Clear();
    }
    return;
  }
  // The default columns become persistent ones with the same attributes.
  FGrid->BeginLayout();
  TScopeExit endLayout([&] { FGrid->EndLayout(); });
  // Clear destroys the columns, so their field names are copied out first. The new columns get the
  // same fields in the same order.
  std::vector<String> names;
  for (Integer i = 0; i < Count(); ++i) names.push_back(Items(i)->FieldName());
  Clear();
  for (const String& name : names) Add()->SetFieldName(name);
}

void TDBGridColumns::RestoreDefaults() {
  FGrid->BeginLayout();
  TScopeExit endLayout([&] { FGrid->EndLayout(); });
  for (Integer i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
}

void TDBGridColumns::RebuildColumns() {
  FGrid->BeginLayout();
  TScopeExit endLayout([&] { FGrid->EndLayout(); });
  Clear();
  TDataSet* dataset = FGrid->DataLink()->DataSet();
  // One column is added for each field, in the dataset's order. Without an active dataset the
  // collection stays empty, as the old columns are already gone.
  if (dataset && FGrid->DataLink()->Active())
    for (Integer i = 0; i < dataset->FieldCount(); ++i) Add()->SetFieldName(dataset->Fields(i)->FieldName());
}

void TDBGridColumns::Update(TCollectionItem*) {
  if (FGrid->FInLayout) return;
  // Default columns give way to persistent ones as soon as there is any.
  bool persistent = false, passthrough = false;
  for (Integer i = 0; i < Count(); ++i) {
    if (dynamic_cast<TPassthroughColumn*>(Items(i))) passthrough = true;
    else persistent = true;
  }
  if (persistent && passthrough) {
    // Deleting items can call Update again. The flag makes such a nested call return at its first
    // line, so it neither deletes in the middle of this loop nor lays out a half-cleaned
    // collection.
    FGrid->FInLayout = true;
    TScopeExit restore([&] { FGrid->FInLayout = false; });
    // Going from the end keeps the indices still to be visited valid after a Delete. With two
    // passthrough columns at 0 and 1 and a persistent one at 2, items 1 and 0 go and the
    // persistent one ends up at 0.
    for (Integer i = Count() - 1; i >= 0; --i)
      if (dynamic_cast<TPassthroughColumn*>(Items(i))) Delete(i);
  }
  // The guard above belongs to the inner block, so FInLayout is already false again when the
  // layout is recalculated.
  FGrid->LayoutChanged();
}
