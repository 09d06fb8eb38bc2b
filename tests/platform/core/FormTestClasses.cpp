#include "FormTestClasses.h"

#include <algorithm>

namespace coretest {

std::vector<String>& Log() {
  static std::vector<String> log;
  return log;
}

void TTestFont::DeclareProperties(TPublished<TTestFont, TPersistent>& P) {
  RegisterEnumNames<TTestFontStyle>({"fsBold", "fsItalic", "fsUnderline"});
  P.Property("Color", &TTestFont::FColor).Ident("TColor").Default(0);
  P.Property("Height", &TTestFont::FHeight);
  P.Property("Name", &TTestFont::FName).Default("Tahoma");
  P.Property("Style", &TTestFont::FStyle).Default(TSet<TTestFontStyle>{});
}

void TTestBitmap::DeclareProperties(TPublished<TTestBitmap, TPersistent>& P) {
  P.Binary("Data", &TTestBitmap::ReadData, &TTestBitmap::WriteData, &TTestBitmap::HasData);
}

void TTestBitmap::ReadData(TStream* stream) {
  // A length prefix, as picture data carries one, so that bad data has a way to be wrong.
  uint32_t size = 0;
  stream->ReadBuffer(&size, sizeof size);
  FBytes.resize(size);
  stream->ReadBuffer(FBytes.data(), size);
}

void TTestBitmap::WriteData(TStream* stream) const {
  auto size = static_cast<uint32_t>(FBytes.size());
  stream->WriteBuffer(&size, sizeof size);
  stream->WriteBuffer(FBytes.data(), size);
}

TTestControl::TTestControl(TComponent* AOwner) : TComponent(AOwner) {}

TTestControl::~TTestControl() {
  Destroying();
  // Children leave their parent when either goes first.
  for (TTestControl* child : FChildren) child->FParent = nullptr;
  if (FParent != nullptr) SetParentComponent(nullptr);
}

void TTestControl::SetParentComponent(TComponent* value) {
  if (FParent != nullptr) {
    auto& siblings = FParent->FChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  FParent = dynamic_cast<TTestControl*>(value);
  if (FParent != nullptr) FParent->FChildren.push_back(this);
}

void TTestControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TTestControl* child : FChildren)
    if (child->Owner() == Root) Proc(child);
  // The root also writes what it owns outside any control.
  if (Root == this) TComponent::GetChildren(Proc, Root);
}

void TTestControl::DeclareProperties(TPublished<TTestControl, TComponent>& P) {
  P.Property("Left", &TTestControl::FLeft);
  P.Property("Width", &TTestControl::FWidth, [](TTestControl& c, Integer v) {
    Log().push_back("SetWidth " + IntToStr(v));
    c.FWidth = v;
  });
  P.Property("Visible", &TTestControl::FVisible).Default(true);
  P.Property("Caption", &TTestControl::FCaption).Default("");
  P.Property("Color", &TTestControl::FColor).Ident("TColor").Default(static_cast<Integer>(0x80000005));
  P.Property("Ratio", &TTestControl::FRatio).Default(1.0);
  P.Property("Font", &TTestControl::FFont);
  P.Property("OnClick", &TTestControl::FOnClick);
}

void TTestColumn::DeclareProperties(TPublished<TTestColumn, TCollectionItem>& P) {
  P.Property("FieldName", &TTestColumn::FFieldName);
  P.Property("Width", &TTestColumn::FWidth).Default(64);
  P.Property("Font", &TTestColumn::FFont);
}

void TTestDataSource::DeclareProperties(TPublished<TTestDataSource, TComponent>& P) {
  P.Property("DataSet", &TTestDataSource::FDataSet, &TTestDataSource::SetDataSet);
}

void TTestDataSource::SetDataSet(TTestTable* value) {
  if (FDataSet != nullptr) FDataSet->RemoveFreeNotification(this);
  FDataSet = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TTestDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

void TTestTable::DeclareProperties(TPublished<TTestTable, TComponent>& P) {
  P.Property("TableName", &TTestTable::FTableName);
  P.Property("Active", &TTestTable::FActive, &TTestTable::SetActive).Default(false);
}

void TTestTable::SetActive(bool value) {
  FActive = value;
  // While loading, opening waits for Loaded: the other properties may not be read yet.
  if (value && !IsLoading()) FOpened = true;
}

void TTestTable::Loaded() {
  TComponent::Loaded();
  Log().push_back("Loaded " + Name());
  if (FActive) FOpened = !FTableName.empty();
}

TTestBaseGrid::TTestBaseGrid(TComponent* AOwner) : TTestControl(AOwner) {}

void TTestBaseGrid::DeclareProperties(TPublished<TTestBaseGrid, TTestControl>& P) {
  RegisterEnumNames<TTestGridOption>({"goEditing", "goTitles", "goIndicator", "goRowSizing"});
  P.Property("Columns", &TTestBaseGrid::FColumns);
  P.Property("DataSource", &TTestBaseGrid::FDataSource, &TTestBaseGrid::SetDataSource);
  P.Property("DefaultDrawing", &TTestBaseGrid::FDefaultDrawing).Default(true);
  P.Property("Lines", &TTestBaseGrid::FLines);
  P.Property("OnColEnter", &TTestBaseGrid::FBaseOnColEnter);
  P.Property("Options", &TTestBaseGrid::FOptions, &TTestBaseGrid::SetOptions)
      .Default(TTestGridOptions{goEditing, goTitles});
}

void TTestBaseGrid::SetOptions(TTestGridOptions value) {
  Log().push_back("SetOptions");
  FOptions = value - goRowSizing;
}

void TTestBaseGrid::SetDataSource(TTestDataSource* value) {
  FDataSource = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TTestBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TTestControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSource) FDataSource = nullptr;
}

TTestGrid::TTestGrid(TComponent* AOwner) : TTestBaseGrid(AOwner) { FDefaultDrawing = false; }

void TTestGrid::DeclareProperties(TPublished<TTestGrid, TTestBaseGrid>& P) {
  RegisterEnumNames<TTestScrollStyle>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  RegisterEnumNames<TTestDelimiter>({"Pipe", "Comma", "Quote"});
  P.Property("ScrollBars", &TTestGrid::GetScrollBars, &TTestGrid::SetScrollBars).Default(ssBoth);
  P.Property("DefaultDrawing", &TTestGrid::FDefaultDrawing).Default(false);
  P.Property("RowSizingAllowed", &TTestGrid::FRowSizingAllowed, &TTestGrid::SetRowSizingAllowed)
      .Default(false);
  P.Property("OnColEnter", &TTestGrid::FOnColEnter);
  P.Property("ReportCaption", &TTestGrid::FReportCaption);
  P.Property("ExportDelimiter", &TTestGrid::FExportDelimiter).Default(Pipe);
  P.Property("BigNumber", &TTestGrid::FBigNumber).Default(0);
  P.Property("BackgroundPicture", &TTestGrid::FBackgroundPicture, &TTestGrid::SetBackgroundPicture);
}

void TTestGrid::SetRowSizingAllowed(bool value) {
  Log().push_back("SetRowSizingAllowed");
  FRowSizingAllowed = value;
  if (value) FOptions += goRowSizing;
  else FOptions -= goRowSizing;
}

void TTestGrid::SetBackgroundPicture(TTestBitmap* value) { FBackgroundPicture->FBytes = value->FBytes; }

void TTestGrid::SetScrollBars(TTestScrollStyle value) {
  Log().push_back("SetScrollBars");
  FScrollBars = value;
}

void TTestGrid::Loaded() {
  TTestBaseGrid::Loaded();
  Log().push_back("Loaded " + Name());
  FSawDataSourceInLoaded = FDataSource != nullptr;
}

void TTestForm::DeclareProperties(TPublished<TTestForm, TTestControl>& P) {
  P.Field("Grid1", &TTestForm::Grid1);
  P.Field("DataSource1", &TTestForm::DataSource1);
  P.Field("Table1", &TTestForm::Table1);
  P.Field("Panel1", &TTestForm::Panel1);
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
