#pragma once
// A small family of published classes shaped like the system's: a control with a font, a base
// grid whose Options writer resets row sizing, a grid that redeclares two of its base's
// properties, a data source referring to a table, and a form that publishes fields and
// handlers. The form tests and the bad-description corpus read into them.

#include <memory>

#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"

namespace coretest {

enum TTestFontStyle { fsBold, fsItalic, fsUnderline };
enum TTestGridOption { goEditing, goTitles, goIndicator, goRowSizing };
enum TTestDelimiter : Byte { Pipe, Comma, Quote };
enum TTestScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

using TTestGridOptions = TSet<TTestGridOption>;

// What happened, in order: writers called, Loaded run.
std::vector<String>& Log();

class TTestFont : public TPersistent {
 public:
  String ClassName() const override { return "TTestFont"; }
  static void DeclareProperties(TPublished<TTestFont, TPersistent>& P);
  String Name = "Tahoma";
  Integer Height = -11;
  Integer Color = 0;
  TSet<TTestFontStyle> Style;
};

class TTestBitmap : public TPersistent {
 public:
  String ClassName() const override { return "TTestBitmap"; }
  static void DeclareProperties(TPublished<TTestBitmap, TPersistent>& P);
  void ReadData(TStream* stream);
  void WriteData(TStream* stream) const;
  bool HasData() const { return !Bytes.empty(); }
  std::vector<uint8_t> Bytes;
};

class TTestControl : public TComponent {
 public:
  explicit TTestControl(TComponent* AOwner);
  ~TTestControl() override;
  String ClassName() const override { return "TTestControl"; }
  static void DeclareProperties(TPublished<TTestControl, TComponent>& P);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return Parent; }
  void SetParentComponent(TComponent* value) override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  Integer Left = 0;
  Integer Width = 0;
  bool Visible = true;
  String Caption;
  Integer Color = static_cast<Integer>(0x80000005);  // clWindow
  double Ratio = 1.0;
  std::unique_ptr<TTestFont> Font = std::make_unique<TTestFont>();
  TNotifyEvent OnClick;
  TTestControl* Parent = nullptr;
  std::vector<TTestControl*> Children;
};

class TTestColumn : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  String ClassName() const override { return "TTestColumn"; }
  static void DeclareProperties(TPublished<TTestColumn, TCollectionItem>& P);
  String FieldName;
  Integer Width = 64;
  std::unique_ptr<TTestFont> Font = std::make_unique<TTestFont>();
};

class TTestTable;

class TTestDataSource : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return "TTestDataSource"; }
  static void DeclareProperties(TPublished<TTestDataSource, TComponent>& P);
  void SetDataSet(TTestTable* value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TTestTable* DataSet = nullptr;
};

class TTestTable : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return "TTestTable"; }
  static void DeclareProperties(TPublished<TTestTable, TComponent>& P);
  void Loaded() override;
  void SetActive(bool value);
  String TableName;
  bool Active = false;
  bool Opened = false;  // the table opens in Loaded when stored active
};

class TTestBaseGrid : public TTestControl {
 public:
  explicit TTestBaseGrid(TComponent* AOwner);
  String ClassName() const override { return "TTestBaseGrid"; }
  static void DeclareProperties(TPublished<TTestBaseGrid, TTestControl>& P);
  void SetOptions(TTestGridOptions value);  // derives its own bits afresh: row sizing off
  void SetDataSource(TTestDataSource* value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TTestGridOptions Options{goEditing, goTitles};
  bool DefaultDrawing = true;
  TNotifyEvent BaseOnColEnter;
  TTestDataSource* DataSource = nullptr;
  std::unique_ptr<TCollection> Columns = std::make_unique<TCollection>(TCollection::ItemsOf<TTestColumn>(), this);
  TStringList Lines;
};

class TTestGrid : public TTestBaseGrid {
 public:
  explicit TTestGrid(TComponent* AOwner);
  String ClassName() const override { return "TTestGrid"; }
  static void DeclareProperties(TPublished<TTestGrid, TTestBaseGrid>& P);
  void Loaded() override;

  void SetRowSizingAllowed(bool value);
  void SetBackgroundPicture(TTestBitmap* value);
  TTestScrollStyle GetScrollBars() const { return ScrollBars; }
  void SetScrollBars(TTestScrollStyle value);

  TTestScrollStyle ScrollBars = ssBoth;
  bool RowSizingAllowed = false;
  TNotifyEvent OnColEnter;
  String ReportCaption;
  TTestDelimiter ExportDelimiter = Pipe;
  Int64 BigNumber = 0;
  std::unique_ptr<TTestBitmap> BackgroundPicture = std::make_unique<TTestBitmap>();
  // What Loaded found: the reference already resolved, the table's properties read.
  bool SawDataSourceInLoaded = false;
};

class TTestForm : public TTestControl {
 public:
  using TTestControl::TTestControl;
  String ClassName() const override { return "TTestForm"; }
  static void DeclareProperties(TPublished<TTestForm, TTestControl>& P);
  void Loaded() override;

  void GridColEnter(TObject* Sender) { Log().push_back("GridColEnter"); }
  void FormClick(TObject* Sender) { Log().push_back("FormClick"); }
  void GridDrawCell(TObject* Sender, Integer Col) {}

  TTestGrid* Grid1 = nullptr;
  TTestDataSource* DataSource1 = nullptr;
  TTestTable* Table1 = nullptr;
  TTestControl* Panel1 = nullptr;
};

// Makes the test classes and the colour names known (idempotent).
void RegisterTestClasses();

}  // namespace coretest
