/*
 * Implements the published classes that the form reader and writer tests work on. Each
 * DeclareProperties ties property names to fields, writers, defaults or stream functions, and that
 * table drives both reading and writing. Several writers, the Loaded overrides and two form
 * handlers append to one shared log, from which the tests learn what ran and in which order. Links
 * between components do not own their targets: controls unlink themselves on destruction, and data
 * references are cleared in Notification.
 */
#include "FormTestClasses.h"

#include <algorithm>

namespace coretest {

// Built on first use and handed out by reference, so every caller appends to, reads and clears the
// same list.
std::vector<String>& Log() {
  static std::vector<String> log;
  return log;
}

void TTestFont::DeclareProperties(TPublished<TTestFont, TPersistent>& P) {
  // The names follow the enumerator order: fsUnderline has the value 2 and is the third entry.
  RegisterEnumNames<TTestFontStyle>({"fsBold", "fsItalic", "fsUnderline"});
  P.Property("Color", &TTestFont::Color).Ident("TColor").Default(0);
  // Has no default, so Font.Height is written even when it still holds its initial -11.
  P.Property("Height", &TTestFont::Height);
  P.Property("Name", &TTestFont::Name).Default("Tahoma");
  P.Property("Style", &TTestFont::Style).Default(TSet<TTestFontStyle>{});
}

void TTestBitmap::DeclareProperties(TPublished<TTestBitmap, TPersistent>& P) {
  // HasData keeps an empty bitmap out of the text, so a fresh grid gets no BackgroundPicture line.
  P.Binary("Data", &TTestBitmap::ReadData, &TTestBitmap::WriteData, &TTestBitmap::HasData);
}

void TTestBitmap::ReadData(TStream* stream) {
  // A length prefix, as picture data carries one, so that bad data has a way to be wrong.
  uint32_t size = 0;
  // The prefix is copied as raw bytes in the machine's own order. On a little-endian machine
  // 03000000414243 gives a size of 3, followed by the bytes of ABC.
  stream->ReadBuffer(&size, sizeof size);
  // Must come before the read, which fills storage that already exists.
  Bytes.resize(size);
  stream->ReadBuffer(Bytes.data(), size);
}

void TTestBitmap::WriteData(TStream* stream) const {
  auto size = static_cast<uint32_t>(Bytes.size());
  stream->WriteBuffer(&size, sizeof size);
  stream->WriteBuffer(Bytes.data(), size);
}

TTestControl::TTestControl(TComponent* AOwner) : TComponent(AOwner) {}

// Clears the links in both directions. Without this, a child destroyed later would reach into the
// list of a parent already gone, or a parent would walk over a deleted child. The children
// themselves are not freed here, as they belong to their owner.
TTestControl::~TTestControl() {
  Destroying();
  // Children leave their parent when either goes first.
  for (TTestControl* child : Children) child->Parent = nullptr;
  if (Parent != nullptr) SetParentComponent(nullptr);
}

// Leaves the old parent before joining the new one, so a control is never listed under two
// parents. Null, or a component that is not a TTestControl, leaves it without a parent.
void TTestControl::SetParentComponent(TComponent* value) {
  if (Parent != nullptr) {
    auto& siblings = Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  Parent = dynamic_cast<TTestControl*>(value);
  if (Parent != nullptr) Parent->Children.push_back(this);
}

// Visits children in the order they were attached and skips those that Root does not own.
void TTestControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TTestControl* child : Children)
    if (child->Owner() == Root) Proc(child);
  // The root also writes what it owns outside any control.
  if (Root == this) TComponent::GetChildren(Proc, Root);
}

void TTestControl::DeclareProperties(TPublished<TTestControl, TComponent>& P) {
  P.Property("Left", &TTestControl::Left);
  // The writer logs each value, which lets the tests check the order of assignments; Left goes
  // straight to its field and leaves no trace.
  P.Property("Width", &TTestControl::Width, [](TTestControl& c, Integer v) {
    Log().push_back("SetWidth " + IntToStr(v));
    c.Width = v;
  });
  P.Property("Visible", &TTestControl::Visible).Default(true);
  P.Property("Caption", &TTestControl::Caption).Default("");
  // This default has to equal the field's initial value in the class, or an untouched control
  // would start writing its Color.
  P.Property("Color", &TTestControl::Color).Ident("TColor").Default(static_cast<Integer>(0x80000005));
  P.Property("Ratio", &TTestControl::Ratio).Default(1.0);
  P.Property("Font", &TTestControl::Font);
  P.Property("OnClick", &TTestControl::OnClick);
}

void TTestColumn::DeclareProperties(TPublished<TTestColumn, TCollectionItem>& P) {
  P.Property("FieldName", &TTestColumn::FieldName);
  P.Property("Width", &TTestColumn::Width).Default(64);
  P.Property("Font", &TTestColumn::Font);
}

void TTestDataSource::DeclareProperties(TPublished<TTestDataSource, TComponent>& P) {
  P.Property("DataSet", &TTestDataSource::DataSet, &TTestDataSource::SetDataSet);
}

// Moves the removal request along with the pointer, so a table that is no longer used stops
// reporting to this source. Null simply drops the reference.
void TTestDataSource::SetDataSet(TTestTable* value) {
  if (DataSet != nullptr) DataSet->RemoveFreeNotification(this);
  DataSet = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TTestDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The check against DataSet matters because notices about unrelated components arrive here too.
  if (Operation == opRemove && AComponent == DataSet) DataSet = nullptr;
}

void TTestTable::DeclareProperties(TPublished<TTestTable, TComponent>& P) {
  P.Property("TableName", &TTestTable::TableName);
  P.Property("Active", &TTestTable::Active, &TTestTable::SetActive).Default(false);
}

void TTestTable::SetActive(bool value) {
  Active = value;
  // While loading, opening waits for Loaded: the other properties may not be read yet.
  if (value && !IsLoading()) Opened = true;
}

void TTestTable::Loaded() {
  TComponent::Loaded();
  Log().push_back("Loaded " + Name());
  // The whole description has been read by now, so TableName is final. An active table with an
  // empty name stays closed.
  if (Active) Opened = !TableName.empty();
}

TTestBaseGrid::TTestBaseGrid(TComponent* AOwner) : TTestControl(AOwner) {}

void TTestBaseGrid::DeclareProperties(TPublished<TTestBaseGrid, TTestControl>& P) {
  RegisterEnumNames<TTestGridOption>({"goEditing", "goTitles", "goIndicator", "goRowSizing"});
  // Has no writer: stored items are read into the collection the grid already owns.
  P.Property("Columns", &TTestBaseGrid::Columns);
  P.Property("DataSource", &TTestBaseGrid::DataSource, &TTestBaseGrid::SetDataSource);
  P.Property("DefaultDrawing", &TTestBaseGrid::DefaultDrawing).Default(true);
  P.Property("Lines", &TTestBaseGrid::Lines);
  // TTestGrid publishes the same name for a field of its own, so in that class BaseOnColEnter
  // stays unassigned after reading.
  P.Property("OnColEnter", &TTestBaseGrid::BaseOnColEnter);
  P.Property("Options", &TTestBaseGrid::Options, &TTestBaseGrid::SetOptions)
      .Default(TTestGridOptions{goEditing, goTitles});
}

void TTestBaseGrid::SetOptions(TTestGridOptions value) {
  Log().push_back("SetOptions");
  // Drops goRowSizing whatever the caller passed: {goTitles, goRowSizing} becomes {goTitles}.
  // RowSizingAllowed therefore has to be applied after Options.
  Options = value - goRowSizing;
}

void TTestBaseGrid::SetDataSource(TTestDataSource* value) {
  DataSource = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TTestBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TTestControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == DataSource) DataSource = nullptr;
}

// Agrees with the default of false that this class declares for DefaultDrawing, so an unchanged
// grid does not write it.
TTestGrid::TTestGrid(TComponent* AOwner) : TTestBaseGrid(AOwner) { DefaultDrawing = false; }

void TTestGrid::DeclareProperties(TPublished<TTestGrid, TTestBaseGrid>& P) {
  RegisterEnumNames<TTestScrollStyle>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  RegisterEnumNames<TTestDelimiter>({"Pipe", "Comma", "Quote"});
  P.Property("ScrollBars", &TTestGrid::GetScrollBars, &TTestGrid::SetScrollBars).Default(ssBoth);
  // Replaces the base declaration but keeps its place in the written order, ahead of Options. True
  // now differs from the default and is written.
  P.Property("DefaultDrawing", &TTestGrid::DefaultDrawing).Default(false);
  P.Property("RowSizingAllowed", &TTestGrid::RowSizingAllowed, &TTestGrid::SetRowSizingAllowed).Default(false);
  P.Property("OnColEnter", &TTestGrid::OnColEnter);
  P.Property("ReportCaption", &TTestGrid::ReportCaption);
  P.Property("ExportDelimiter", &TTestGrid::ExportDelimiter).Default(Pipe);
  P.Property("BigNumber", &TTestGrid::BigNumber).Default(0);
  P.Property("BackgroundPicture", &TTestGrid::BackgroundPicture, &TTestGrid::SetBackgroundPicture);
}

void TTestGrid::SetRowSizingAllowed(bool value) {
  Log().push_back("SetRowSizingAllowed");
  RowSizingAllowed = value;
  // Changes the set directly, because going through SetOptions would strip the bit again.
  if (value) Options += goRowSizing;
  else Options -= goRowSizing;
}

// Copies the bytes and not the pointer, so the grid keeps its own bitmap and the caller keeps
// theirs. The value must not be null.
void TTestGrid::SetBackgroundPicture(TTestBitmap* value) { BackgroundPicture->Bytes = value->Bytes; }

void TTestGrid::SetScrollBars(TTestScrollStyle value) {
  Log().push_back("SetScrollBars");
  ScrollBars = value;
}

void TTestGrid::Loaded() {
  TTestBaseGrid::Loaded();
  Log().push_back("Loaded " + Name());
  SawDataSourceInLoaded = DataSource != nullptr;
}

void TTestForm::DeclareProperties(TPublished<TTestForm, TTestControl>& P) {
  // These names must match component names in the description: reading a component called Grid1
  // fills this field, and deleting it clears the field again.
  P.Field("Grid1", &TTestForm::Grid1);
  P.Field("DataSource1", &TTestForm::DataSource1);
  P.Field("Table1", &TTestForm::Table1);
  P.Field("Panel1", &TTestForm::Panel1);
  // Event values in a description are looked up under these names, as in OnColEnter =
  // GridColEnter.
  P.Method("GridColEnter", &TTestForm::GridColEnter);
  P.Method("FormClick", &TTestForm::FormClick);
  P.Method("GridDrawCell", &TTestForm::GridDrawCell);
}

void TTestForm::Loaded() {
  TTestControl::Loaded();
  Log().push_back("Loaded " + Name());
}

// Collection items are made by their collection, not named by a field: register them.
VELMORA_REGISTER_CLASS(TTestColumn)

void RegisterTestClasses() {
  // The static initializer runs once per process, so every fixture's SetUp may call this function
  // freely.
  static const bool done = [] {
    RegisterIntegerConsts("TColor", {{0x000000, "clBlack"},
                                     {0x800000, "clNavy"},
                                     {0x808000, "clTeal"},
                                     {0xFFFFFF, "clWhite"},
                                     {static_cast<Integer>(0x80000005), "clWindow"}});
    RegisterClass<TTestForm>();
    RegisterClass<TTestControl>();
    return true;
  }();
  (void)done;
}

}  // namespace coretest
