#pragma once
// Datasets, fields, data sources and data links: the navigational data access that
// data-aware controls are built on.
//
// A dataset keeps a window of record buffers around its current record, as many as the
// largest BufferCount among its data links (at least one). A link sees a range of that window
// starting at its own first record, can make any buffered record the active one (the fields
// then read that record) and is told of every change through the data events below. Every
// move first ends a pending edit or insert: posted when the record was modified, cancelled when
// it was not (so moving off an appended record that nobody changed leaves no record behind).
//
// Concrete datasets (TTable) supply records through a small cursor protocol (FetchRecords and
// friends, protected) that pages by key, so a dataset never holds more than its window.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/StringList.h"
#include "platform/core/Variants.h"
#include "platform/data/DbValue.h"

template <class C, class Parent>
class TPublished;  // platform/core/TypInfo.h

class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TFieldDefs;

// Field types, numbered as the framework numbers them.
enum TFieldType {
  ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5,
  ftFloat = 6, ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11,
  ftBytes = 12, ftVarBytes = 13, ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17,
  ftFmtMemo = 18, ftParadoxOle = 19, ftDBaseOle = 20, ftTypedBinary = 21, ftCursor = 22
};
// "String", "Integer", "Memo" ...: the type's name without its prefix.
String FieldTypeName(TFieldType type);

enum TFieldKind { fkData, fkCalculated, fkLookup };

enum TDataSetState { dsInactive = 0, dsBrowse = 1, dsEdit = 2, dsInsert = 3, dsSetKey = 4,
                     dsCalcFields = 5, dsFilter = 6, dsNewValue = 7, dsOldValue = 8,
                     dsCurValue = 9 };

// What a dataset tells its data sources and links. deFieldChange carries the TField*,
// deDataSetScroll how many records the window slid toward the end (negative: toward the
// start; each link turns that into its own range's distance), deFocusControl a TField**.
enum TDataEvent { deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll,
                  deLayoutChange, deUpdateRecord, deUpdateState, deCheckBrowseMode,
                  dePropertyChange, deFieldListChange, deFocusControl };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// A bookmark: opaque bytes naming one record; empty names none. Compare them with
// TDataSet::CompareBookmarks (which gives a stable order), test them with BookmarkValid.
using TBookmark = String;
using TBookmarkStr = String;

using TDataSetNotifyEvent = TEvent<void(TDataSet* DataSet)>;
using TFieldNotifyEvent = TEvent<void(TField* Sender)>;
using TFieldGetTextEvent = TEvent<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = TEvent<void(TField* Sender, const String& Text)>;
using TDataChangeEvent = TEvent<void(TObject* Sender, TField* Field)>;

// One record as the cursor delivers it: its key (stable while the record lives) and its
// stored values, one per field definition.
struct TRecordData {
  Int64 Key = 0;
  std::vector<TDbValue> Values;
};
using TRecordPtr = std::shared_ptr<const TRecordData>;

// Field definitions ---------------------------------------------------------------------------

class TFieldDef : public TPersistent {
 public:
  TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, Integer Size,
            bool Required, Integer FieldNo);
  String ClassName() const override { return "TFieldDef"; }

  const String& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  Integer Size() const { return FSize; }
  bool Required() const { return FRequired; }
  Integer FieldNo() const { return FFieldNo; }
  void SetRequired(bool value) { FRequired = value; }
  // A new field of the class for DataType, owned by Owner, bound to the dataset.
  TField* CreateField(TComponent* Owner) const;

 private:
  TFieldDefs* FOwner;
  String FName;
  TFieldType FDataType;
  Integer FSize;
  bool FRequired;
  Integer FFieldNo;
};

class TFieldDefs : public TPersistent {
 public:
  explicit TFieldDefs(TDataSet* DataSet) : FDataSet(DataSet) {}
  String ClassName() const override { return "TFieldDefs"; }

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TFieldDef* Items(Integer Index) const;
  TFieldDef* operator[](Integer Index) const { return Items(Index); }
  // Size: characters for strings, bytes for the byte types, decimals for BCD, 0 elsewhere.
  TFieldDef* Add(const String& Name, TFieldType DataType, Integer Size = 0, bool Required = false);
  void Clear() { FItems.clear(); }
  Integer IndexOf(const String& Name) const;  // case-insensitive, -1 when absent
  TFieldDef* Find(const String& Name) const;  // EDatabaseError "Field 'X' not found"
  // Reads the definitions from the dataset's storage without opening it.
  void Update();
  void Assign(TPersistent* Source) override;
  TDataSet* DataSet() const { return FDataSet; }

 private:
  TDataSet* FDataSet;
  std::vector<std::unique_ptr<TFieldDef>> FItems;
};

// Fields --------------------------------------------------------------------------------------

// A field: one column of the dataset's records, or a value calculated or looked up per record.
// Fields made by the dataset when it opens (from its field definitions) belong to it and go
// when it closes; fields made in code or read from a form description are persistent: the
// dataset uses them instead, binds them by FieldName when it opens, and their owner frees them.
class TField : public TComponent {
 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;
  String ClassName() const override { return "TField"; }
  static void DeclareProperties(TPublished<TField, TComponent>& P);
  // In a form description a field sits inside its dataset's block.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;
  bool IsDisplayLabelStored() const { return !FDisplayLabel.empty(); }
  bool IsDisplayWidthStored() const { return FDisplayWidth >= 0; }
  bool IsAlignmentStored() const { return FAlignmentSet; }

  TDataSet* DataSet() const { return FDataSet; }
  // Adds the field to DataSet's fields (only while that dataset is closed).
  void SetDataSet(TDataSet* value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& value);
  // The field's number in the dataset's storage, from 1; 0 for calculated and lookup fields.
  Integer FieldNo() const { return FFieldNo; }
  // Position among the dataset's fields; setting it moves the field.
  Integer Index() const;
  void SetIndex(Integer value);
  TFieldType DataType() const { return FDataType; }
  Integer Size() const { return FSize; }
  void SetSize(Integer value);
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind value);
  bool Calculated() const { return FFieldKind == fkCalculated; }
  bool Lookup() const { return FFieldKind == fkLookup; }
  virtual bool IsBlob() const { return false; }

  // DisplayLabel is FieldName until set; DisplayName is what messages use.
  String DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const String& value);
  String DisplayName() const { return DisplayLabel(); }
  // In characters; from the type and size until set.
  Integer DisplayWidth() const { return FDisplayWidth >= 0 ? FDisplayWidth : DefaultDisplayWidth(); }
  void SetDisplayWidth(Integer value);
  // Numbers right, everything else left, until set.
  TAlignment Alignment() const { return FAlignmentSet ? FAlignment : DefaultAlignment(); }
  void SetAlignment(TAlignment value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }
  // Not read-only, of a dataset that can modify, and stored or looked up (not calculated).
  virtual bool CanModify() const;
  // Number and date fields format with these when set; see each class.
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& value);
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& value) { FEditFormat = value; }

  // Values of the dataset's active record. Reading a null gives 0, "", False or 0.0;
  // writing needs the dataset in its edit or insert state (EDatabaseError otherwise).
  bool IsNull() const;
  Variant Value() const;
  void SetValue(const Variant& value);
  virtual String AsString() const;
  virtual void SetAsString(const String& value);
  virtual Integer AsInteger() const;
  virtual void SetAsInteger(Integer value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime value);
  // The text to edit (EditFormat) and the text to show (DisplayFormat), through OnGetText
  // when assigned; setting Text goes through OnSetText when assigned.
  String Text() const { return TextOf(false); }
  void SetText(const String& value);
  // Takes another field's value (nil clears).
  void Assign(TPersistent* Source) override;
  String DisplayText() const { return TextOf(true); }
  void Clear();
  // Asks the data-aware control showing this field to take the focus.
  void FocusControl();

  // Lookup fields: KeyFields of this dataset (';'-separated) match LookupKeyFields of
  // LookupDataSet; the field shows that record's LookupResultField. Setting the field to one
  // of the result values sets the key fields to that record's keys.
  const String& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const String& value) { FKeyFields = value; }
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* value);
  const String& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const String& value) { FLookupKeyFields = value; }
  const String& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const String& value) { FLookupResultField = value; }

  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;
  TFieldNotifyEvent OnChange;    // after a value was written
  TFieldNotifyEvent OnValidate;  // before a value is written; raise to refuse it

  // Storage of the active record, for datasets, links and streams.
  const TDbValue& GetData() const;
  void SetData(TDbValue value);
  // A value in this field's storage form, and back.
  virtual TDbValue ToStorage(const Variant& value) const;
  virtual Variant FromStorage(const TDbValue& value) const;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  virtual void GetText(String& Text, bool DisplayText) const;
  // The pattern GetText uses: DisplayFormat to show, EditFormat (when set) to edit.
  const String& TextFormat(bool DisplayText) const;
  virtual Integer DefaultDisplayWidth() const { return 10; }
  virtual TAlignment DefaultAlignment() const { return taLeftJustify; }
  void SetDataType(TFieldType value) { FDataType = value; }
  [[noreturn]] void RaiseConvertError(const String& typeName) const;
  void PropertyChanged(bool layoutAffected);

 private:
  friend class TDataSet;
  friend class TFieldDef;
  String TextOf(bool displayText) const;
  void SetLookupValue(TDbValue value);

  TDataSet* FDataSet = nullptr;
  String FFieldName;
  Integer FFieldNo = 0;
  TFieldType FDataType = ftUnknown;
  Integer FSize = 0;
  TFieldKind FFieldKind = fkData;
  String FDisplayLabel;
  Integer FDisplayWidth = -1;
  TAlignment FAlignment = taLeftJustify;
  bool FAlignmentSet = false;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  String FDisplayFormat;
  String FEditFormat;
  String FKeyFields;
  TDataSet* FLookupDataSet = nullptr;
  String FLookupKeyFields;
  String FLookupResultField;
  bool FDynamic = false;     // made by the dataset when it opened
  Integer FCalcIndex = -1;  // slot among the record's calculated values
};

// The longest text a string field holds and the widest a field is shown, in characters. A
// schema or a form description that declares more is out of range where it is read.
constexpr Integer dsMaxStringSize = 8192;
constexpr Integer dsMaxDisplayWidth = 32767;

// Text of at most Size characters (a longer value is cut between whole characters).
class TStringField : public TField {
 public:
  explicit TStringField(TComponent* AOwner);
  String ClassName() const override { return "TStringField"; }
  String AsString() const override;
  bool AsBoolean() const override;  // "T", "Y", "True", "Yes" (any case) or a non-zero number
  TDbValue ToStorage(const Variant& value) const override;
  Variant FromStorage(const TDbValue& value) const override;

 protected:
  Integer DefaultDisplayWidth() const override { return Size() > 0 ? Size() : 20; }
};

// Numbers: right-aligned; DisplayFormat and EditFormat are FormatFloat patterns
// ("#,##0.00", "0.0;(0.0);zero").
class TNumericField : public TField {
 public:
  using TField::TField;
  String ClassName() const override { return "TNumericField"; }
  static void DeclareProperties(TPublished<TNumericField, TField>& P);

 protected:
  TAlignment DefaultAlignment() const override { return taRightJustify; }
  void GetText(String& Text, bool DisplayText) const override;
};

// Whole numbers within [MinValue, MaxValue] (the type's range until set); a value outside
// raises EDatabaseError naming the field and the range. Floats are rounded half to even.
class TIntegerField : public TNumericField {
 public:
  explicit TIntegerField(TComponent* AOwner);
  String ClassName() const override { return "TIntegerField"; }
  String AsString() const override;
  Integer AsInteger() const override;
  double AsFloat() const override;
  Int64 MinValue() const { return FMinValue; }
  Int64 MaxValue() const { return FMaxValue; }
  void SetMinValue(Int64 value) { FMinValue = value; }
  void SetMaxValue(Int64 value) { FMaxValue = value; }
  TDbValue ToStorage(const Variant& value) const override;
  Variant FromStorage(const TDbValue& value) const override;

 protected:
  TIntegerField(TComponent* AOwner, TFieldType type, Int64 minValue, Int64 maxValue);
  Integer DefaultDisplayWidth() const override { return 11; }

 private:
  Int64 FMinValue;
  Int64 FMaxValue;
};

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(TComponent* AOwner);
  String ClassName() const override { return "TSmallintField"; }

 protected:
  Integer DefaultDisplayWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
 public:
  explicit TWordField(TComponent* AOwner);
  String ClassName() const override { return "TWordField"; }

 protected:
  Integer DefaultDisplayWidth() const override { return 5; }
};

// Numbered by the engine when a record is inserted.
class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(TComponent* AOwner);
  String ClassName() const override { return "TAutoIncField"; }
};

class TFloatField : public TNumericField {
 public:
  explicit TFloatField(TComponent* AOwner);
  String ClassName() const override { return "TFloatField"; }
  String AsString() const override;  // up to Precision significant digits
  double AsFloat() const override;
  // Shown as "#,##0.00" unless DisplayFormat says otherwise.
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool value);
  Integer Precision() const { return FPrecision; }  // significant digits of the plain text
  void SetPrecision(Integer value) { FPrecision = value; }
  TDbValue ToStorage(const Variant& value) const override;
  Variant FromStorage(const TDbValue& value) const override;

 protected:
  TFloatField(TComponent* AOwner, TFieldType type);
  void GetText(String& Text, bool DisplayText) const override;

 private:
  bool FCurrency = false;
  Integer FPrecision = 15;
};

class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(TComponent* AOwner);
  String ClassName() const override { return "TCurrencyField"; }
};

// Decimal numbers with Size decimals (kept as floating point by this engine).
class TBCDField : public TFloatField {
 public:
  explicit TBCDField(TComponent* AOwner);
  String ClassName() const override { return "TBCDField"; }
};

// True or False, shown as DisplayValues ("True;False" until set, "Yes;No" for example).
// Setting the text takes either display value in any case; "" clears.
class TBooleanField : public TField {
 public:
  explicit TBooleanField(TComponent* AOwner);
  String ClassName() const override { return "TBooleanField"; }
  static void DeclareProperties(TPublished<TBooleanField, TField>& P);
  String AsString() const override;
  const String& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const String& value);
  TDbValue ToStorage(const Variant& value) const override;
  Variant FromStorage(const TDbValue& value) const override;

 protected:
  Integer DefaultDisplayWidth() const override;

 private:
  String FDisplayValues = "True;False";
  String FTrueText = "True";
  String FFalseText = "False";
};

// Dates and times. DisplayFormat and EditFormat are FormatDateTime patterns
// ("dd/mm/yyyy hh:nn"); without one the text is "yyyy-mm-dd", "hh:nn:ss" or both (the time
// left out at midnight). Stored as that text, with milliseconds when there are any.
class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TComponent* AOwner);
  String ClassName() const override { return "TDateTimeField"; }
  static void DeclareProperties(TPublished<TDateTimeField, TField>& P);
  String AsString() const override;
  TDbValue ToStorage(const Variant& value) const override;
  Variant FromStorage(const TDbValue& value) const override;

 protected:
  TDateTimeField(TComponent* AOwner, TFieldType type);
  void GetText(String& Text, bool DisplayText) const override;
  Integer DefaultDisplayWidth() const override { return 18; }
};

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(TComponent* AOwner);
  String ClassName() const override { return "TDateField"; }

 protected:
  Integer DefaultDisplayWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
 public:
  explicit TTimeField(TComponent* AOwner);
  String ClassName() const override { return "TTimeField"; }

 protected:
  Integer DefaultDisplayWidth() const override { return 10; }
};

// Exactly Size bytes (padded with zeros); AsString gives them as they are, the text shows
// them in hexadecimal.
class TBytesField : public TField {
 public:
  explicit TBytesField(TComponent* AOwner);
  String ClassName() const override { return "TBytesField"; }
  String AsString() const override;
  TDbValue ToStorage(const Variant& value) const override;
  Variant FromStorage(const TDbValue& value) const override;

 protected:
  TBytesField(TComponent* AOwner, TFieldType type);
  void GetText(String& Text, bool DisplayText) const override;
  Integer DefaultDisplayWidth() const override { return Size() > 0 ? Size() * 2 : 10; }
};

// At most Size bytes.
class TVarBytesField : public TBytesField {
 public:
  explicit TVarBytesField(TComponent* AOwner);
  String ClassName() const override { return "TVarBytesField"; }
};

// Where the picture stands in a BLOB's data (its start and length): past the graphic header
// older database engines put in front of a picture, or all of data without one.
std::pair<size_t, size_t> GraphicDataRange(const uint8_t* data, size_t size);
// The picture's data alone, as GraphicDataRange places it.
String WithoutGraphicHeader(const String& data);

// Binary large objects. The text is a short description of the kind: "(Blob)", "(Memo)",
// "(Graphic)"...; AsString, Value and the streams give the data itself, byte for byte.
class TBlobField : public TField {
 public:
  explicit TBlobField(TComponent* AOwner);
  String ClassName() const override { return "TBlobField"; }
  bool IsBlob() const override { return true; }
  String AsString() const override;
  // Takes another BLOB field's data, a TStrings' text, or, through the registered graphic
  // writer, a picture (a bitmap is stored as bitmap file data). Anything else raises
  // EConvertError "Cannot assign a <class> to a <field class>"; nil clears the field.
  void Assign(TPersistent* Source) override;
  void LoadFromStream(TStream* Stream);  // the rest of Stream from its position
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  Integer BlobSize() const;
  TDbValue ToStorage(const Variant& value) const override;
  Variant FromStorage(const TDbValue& value) const override;
  // Stores data as the field's whole new value.
  void SetBlobData(String data);

 protected:
  TBlobField(TComponent* AOwner, TFieldType type);
  // Fills a picture through the registered graphic reader (Picture->Assign(Field)).
  void AssignTo(TPersistent* Dest) override;
  void GetText(String& Text, bool DisplayText) const override;
};

// Text of any length; Value is a string.
class TMemoField : public TBlobField {
 public:
  explicit TMemoField(TComponent* AOwner);
  String ClassName() const override { return "TMemoField"; }
  Variant FromStorage(const TDbValue& value) const override;
};

class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(TComponent* AOwner);
  String ClassName() const override { return "TGraphicField"; }
};

// The hook through which the graphics layer lets BLOB fields take pictures (this layer does
// not know TBitmap). The writer gets the object being assigned and a stream for the field's
// new data; it writes a bitmap as bitmap file data and returns true, or returns false for any
// class it does not store, which the field then refuses with the conversion error. Empty
// until the graphics layer registers one.
using TBlobGraphicWriter = std::function<bool(TPersistent* Source, TStream* Dest)>;
void RegisterBlobGraphicWriter(TBlobGraphicWriter Writer);

// The reverse hook: the reader gets the field's data, without the database's 8-byte graphic
// header (count 1, type 0x0100, size) when one leads it, and the object the field is assigned
// to; it returns false for a class it does not fill, which the field then refuses with the
// conversion error.
using TBlobGraphicReader = std::function<bool(TStream* Source, TPersistent* Dest)>;
void RegisterBlobGraphicReader(TBlobGraphicReader Reader);

// Opens a BLOB field's data as a stream. bmRead: the whole data, from its start. bmWrite:
// starts empty. bmReadWrite: the data, positioned at its start; Truncate there and write to
// replace it. What was written reaches the field when the stream is freed (the dataset must be
// in its edit or insert state for the writing modes: EDatabaseError otherwise).
// A stream on a BLOB field's data of the active record. A write stream's data becomes the
// field's value when the stream is freed or when the record is posted while it is still open
// (whichever comes first); once the record is posted or cancelled the stream refuses writes.
class TBlobStream : public TMemoryStream {
 public:
  TBlobStream(TBlobField* Field, TBlobStreamMode Mode);
  ~TBlobStream() override;
  String ClassName() const override { return "TBlobStream"; }
  Int64 Write(const void* buffer, Int64 count) override;
  void SetSize(Int64 newSize) override;
  void Truncate() { SetSize(Position()); }

 private:
  friend class TDataSet;
  void CheckWritable() const;
  // Hands the data to the field now (when written since the last hand-over).
  void Flush();

  TBlobField* FField;            // may be gone once FDataSet is null
  String FFieldName;            // for messages after that
  TDataSet* FDataSet = nullptr;  // set while the stream may write to the record it was opened on
  TBlobStreamMode FMode;
  bool FModified = false;        // written since the data last went to the field
  bool FCalculating = false;     // opened on a calculated value inside OnCalcFields
};

// The list of a dataset's fields, in their order.
class TFields {
 public:
  explicit TFields(TDataSet* DataSet) : FDataSet(DataSet) {}
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TField* Fields(Integer Index) const;  // EListError out of range
  TField* operator[](Integer Index) const { return Fields(Index); }
  TField* FindField(const String& FieldName) const;  // case-insensitive; nullptr when absent
  // EDatabaseError "<dataset>: Field 'X' not found"
  TField* FieldByName(const String& FieldName) const;
  Integer IndexOf(const TField* Field) const;
  TField* FieldByNumber(Integer FieldNo) const;

 private:
  friend class TDataSet;
  friend class TField;
  TDataSet* FDataSet;
  std::vector<TField*> FItems;
};

// Datasets ------------------------------------------------------------------------------------

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* AOwner);
  // Descendants close the dataset in their own destructor (Close needs their cursor).
  ~TDataSet() override;
  String ClassName() const override { return "TDataSet"; }
  static void DeclareProperties(TPublished<TDataSet, TComponent>& P);
  // Writes the persistent fields inside the dataset's block.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  bool Active() const { return FState != dsInactive; }
  // While a form description is read, opening waits for Loaded.
  void SetActive(bool value);
  void Open();
  void Close();
  TDataSetState State() const { return FState; }

  // Moves. Each first ends a pending edit or insert (CheckBrowseMode). A move that cannot read
  // what it needs raises and leaves the dataset where it was: record, window, Bof and Eof.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Returns the number of records actually moved (negative backwards).
  Integer MoveBy(Integer Distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  // Position of the current record from 1 (0 without records); setting it moves there.
  Integer RecNo();
  void SetRecNo(Integer value);
  Integer RecordCount();
  // The record count when the dataset knows it without asking its storage, else -1: a control
  // that shows it need not wait for a count.
  Integer KnownRecordCount() const { return Active() ? InternalKnownRecordCount() : -1; }
  // Whether RecNo and RecordCount say where the record stands among all (a scroll bar can then
  // show the position); a dataset that cannot say is not sequenced.
  virtual bool IsSequenced() const { return false; }
  bool IsEmpty() const;
  // Moves to the first record (in the dataset's order) whose fields (';'-separated) hold the
  // values; false, not moving, when there is none.
  bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  bool Locate(const String& KeyFields, const std::vector<Variant>& KeyValues,
              TLocateOptions Options);
  // The ResultField of the first record matching, without moving; Null when none matches.
  Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultField);
  Variant Lookup(const String& KeyFields, const std::vector<Variant>& KeyValues,
                 const String& ResultField);

  TBookmark GetBookmark() const;
  TBookmark Bookmark() const { return GetBookmark(); }
  void GotoBookmark(const TBookmark& Bookmark);  // EDatabaseError "Record not found"
  void SetBookmark(const TBookmark& Bookmark) { GotoBookmark(Bookmark); }
  void FreeBookmark(TBookmark& Bookmark) { Bookmark.clear(); }
  bool BookmarkValid(const TBookmark& Bookmark);
  // <0, 0 or >0; empty bookmarks sort first.
  Integer CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;

  // Editing.
  void Edit();    // on an empty dataset: Insert
  void Insert();  // a new record before the current one
  void Append();  // a new record after the last one
  // Writes the record; a refusal raises EDatabaseError with the engine's message and keeps
  // the edit or insert state and every value.
  // Write streams still open on BLOB fields hand their data over first.
  void Post();
  // Reads nothing, so no state of the database can refuse it.
  void Cancel();
  void Delete();
  bool Modified() const { return FModified; }
  void CheckBrowseMode();
  // Asks the data-aware controls to hand over what they hold (the deUpdateRecord event).
  void UpdateRecord();
  virtual bool CanModify() const;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // Reads the window's records again from storage, staying on the current record.
  void Refresh();

  // Counted: the controls are told nothing until the outermost EnableControls, which
  // refreshes every one of them once.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }

  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  TField* Fields(Integer Index) const { return FFields.Fields(Index); }
  Integer FieldCount() const { return FFields.Count(); }
  TField* FieldByName(const String& FieldName) const { return FFields.FieldByName(FieldName); }
  TField* FindField(const String& FieldName) const { return FFields.FindField(FieldName); }
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  // The value of a field by name, as the framework's FieldValues[name].
  Variant FieldValues(const String& FieldName) const { return FieldByName(FieldName)->Value(); }
  void SetFieldValues(const String& FieldName, const Variant& Value) { FieldByName(FieldName)->SetValue(Value); }
  void GetFieldNames(TStrings* List) const;

  // The record the fields read (the current one unless a link made another active).
  Integer ActiveRecord() const { return FActiveRecord; }
  // Records in the window, and its capacity.
  Integer BufferRecordCount() const { return static_cast<Integer>(FWindow.size()); }
  Integer BufferCount() const { return FBufferCount; }

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;

  void Loaded() override;

  // For fields and links.
  const TDbValue& FieldValue(const TField* Field) const;
  void SetFieldValue(TField* Field, TDbValue Value);
  void DataEvent(TDataEvent Event, intptr_t Info);
  // Sizes the window to the largest BufferCount of the links (called when links change).
  void UpdateBufferCount();

 protected:
  enum class TFetchFrom { First, Last, After, Before };
  // The cursor protocol. Records come in dataset order. First/Last: the first or last
  // `count` records; After/Before: the `count` records nearest to boundary on that side,
  // after skipping `skip` of them.
  virtual std::vector<TRecordPtr> FetchRecords(TFetchFrom from, const TRecordData* boundary,
                                               Integer count, Integer skip) = 0;
  // The record with this key as stored now, or nullptr.
  virtual TRecordPtr FetchRecord(Int64 key) = 0;
  // Stores a record (changed: which values the user wrote); returns its key.
  virtual Int64 InternalPost(const TRecordData& record, const std::vector<bool>& changed,
                             bool inserting) = 0;
  virtual void InternalDelete(const TRecordData& record) = 0;
  virtual Integer InternalRecordCount() = 0;
  // The count as the cursor knows it without reading storage; -1 when it does not.
  virtual Integer InternalKnownRecordCount() const { return -1; }
  virtual Integer InternalRecNo(const TRecordData& record) = 0;
  // Open the cursor and fill FieldDefs; close it.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Reads the field definitions from storage (FieldDefs.Update).
  virtual void InitFieldDefs() = 0;
  // Refresh is about to read again: drop whatever the cursor keeps.
  virtual void InternalRefresh() {}
  // The first record (in order) whose data fields hold values (under the options: text
  // compared case-insensitively, or as a prefix); Locate, Lookup and lookup fields use it.
  virtual TRecordPtr FindRecord(const std::vector<TField*>& fields,
                                const std::vector<TDbValue>& values, TLocateOptions options) = 0;

  void CheckActive() const;
  void CheckInactive() const;
  [[noreturn]] void DatabaseError(const String& message) const;
  std::vector<TField*> FieldList(const String& names) const;

 private:
  friend class TField;
  friend class TFieldDefs;
  friend class TDataLink;
  friend class TDataSource;
  friend class TBlobStream;

  struct TRecordBuffer {
    TRecordPtr Row;
    std::vector<TDbValue> Calc;
    bool Inserted = false;
  };

  void SetState(TDataSetState value);
  void BindFields();
  void UnbindFields();
  void AddField(TField* field);
  void RemoveField(TField* field);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  void CheckCanModify() const;
  void CheckRequiredFields();
  // A record window read from storage but not yet shown: reads go into one of these and
  // replace the window only once every read succeeded.
  struct TWindowRead {
    std::vector<TRecordBuffer> Buffers;
    Integer Current = -1;
  };

  TRecordBuffer MakeBuffer(TRecordPtr row);
  void CalculateFields(TRecordBuffer& buffer);
  TWindowRead ReadFromStart();
  TWindowRead ReadFromEnd();
  TWindowRead ReadAround(TRecordPtr center, Integer preferredRow);
  void ShowWindow(TWindowRead read);
  // Buffers for rows about to join the window, made before the window changes when making
  // them can fail (calculating fields); otherwise empty, the rows left untouched.
  std::vector<TRecordBuffer> CalculateAhead(std::vector<TRecordPtr>& rows);
  void FillFromStart() { ShowWindow(ReadFromStart()); }
  void FillFromEnd() { ShowWindow(ReadFromEnd()); }
  void FillAround(TRecordPtr center, Integer preferredRow) { ShowWindow(ReadAround(std::move(center), preferredRow)); }
  // `knownRecNo` is the record number before the move (0 when not known).
  Integer MoveForward(Integer distance, Integer knownRecNo);
  Integer MoveBackward(Integer distance, Integer knownRecNo);
  void SetCurrent(Integer index);
  void EndEdit();
  void BeginNewRecord();
  void DiscardInsert();
  void AddBlobStream(TBlobStream* stream);
  void RemoveBlobStream(TBlobStream* stream);
  // Open write streams hand their data to their fields, as controls do on deUpdateRecord.
  void FlushBlobStreams();
  // The record the streams were opened on is no longer edited: they may write no more.
  void DetachBlobStreams(const TField* field = nullptr);
  TRecordPtr FindByValues(const String& keyFields, const std::vector<Variant>& keyValues,
                          TLocateOptions options);
  TRecordPtr CurrentStoredRow() const;
  // The current record's number if known (0 if not); keeping and forgetting it.
  Integer KnownRecNo() const;
  void KeepRecNo(Integer value);
  void FollowRecNo(Integer known, Integer moved);
  void ForgetRecNo() {
    FRecNo = 0;
    FRecNoIsLast = false;
  }
  // The current record is the last: its number is the record count, known now or counted when
  // asked (a count of all records, not of those before it).
  void KeepLastRecNo();
  void NotifySources(TDataEvent event, intptr_t info);
  void DoEvent(const TDataSetNotifyEvent& event) { if (event) event(this); }

  TDataSetState FState = dsInactive;
  TFields FFields;
  TFieldDefs FFieldDefs;
  std::vector<TDataSource*> FDataSources;
  bool FReadOnly = false;
  bool FStreamActive = false;

  std::vector<TRecordBuffer> FWindow;  // the record window, in dataset order
  Integer FBufferCount = 1;
  Integer FCurrentRecord = -1;
  Integer FActiveRecord = -1;
  // The current record's number once asked, and the key of the record it belongs to: moves by
  // a known distance carry it along, so asking again after a scroll costs no count.
  Integer FRecNo = 0;
  Int64 FRecNoKey = 0;
  bool FRecNoIsLast = false;  // FRecNoKey is the last record; its number is the record count
  bool FBof = true;
  bool FEof = true;
  Integer FCalcFieldCount = 0;
  TRecordBuffer* FCalcBuffer = nullptr;  // the buffer OnCalcFields fills

  std::shared_ptr<TRecordData> FEditRow;  // the record being edited or inserted
  TRecordPtr FOriginalRow;                // what Cancel of an edit restores
  std::vector<TDbValue> FOriginalCalc;    // and its calculated values, so Cancel reads nothing
  TRecordPtr FReturnRow;                  // where Cancel of an insert goes back to
  // The buffer an insert pushed out of a full window, so that Cancel restores the window
  // without reading (the file may be locked by then).
  std::optional<TRecordBuffer> FDisplaced;
  bool FDisplacedAtFront = false;
  bool FReturnBof = false;  // Bof and Eof to go back to with FReturnRow
  bool FReturnEof = false;
  std::vector<TBlobStream*> FBlobStreams;  // open write streams on this dataset's fields
  std::vector<bool> FChanged;
  bool FModified = false;

  Integer FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
};

// Holds a dataset's attached controls suspended for a scope (DisableControls now,
// EnableControls on every exit, as TScopeExit runs it); with no dataset it does nothing.
class TControlsDisabled {
 public:
  explicit TControlsDisabled(TDataSet* dataSet) : FResume(Suspend(dataSet)) {}

 private:
  struct TResume {
    TDataSet* DataSet;  // not owned; outlives the scope
    void operator()() const {
      if (DataSet) DataSet->EnableControls();
    }
  };
  static TResume Suspend(TDataSet* dataSet) {
    if (dataSet) dataSet->DisableControls();
    return TResume{dataSet};
  }
  TScopeExit<TResume> FResume;
};

// Data sources and links ------------------------------------------------------------------------

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;
  String ClassName() const override { return "TDataSource"; }
  static void DeclareProperties(TPublished<TDataSource, TComponent>& P);

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  // The dataset's state, or dsInactive while disabled or without a dataset.
  TDataSetState State() const { return FState; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // Whether a control's editing puts the dataset into its edit state by itself.
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool value) { FAutoEdit = value; }
  // Puts the dataset into its edit state when AutoEdit allows and it is browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* DataSet) const;

  TDataChangeEvent OnDataChange;  // the record or its fields changed, or the dataset scrolled
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;      // the dataset is about to post

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, intptr_t Info);
  void NotifyState();
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

  TDataSet* FDataSet = nullptr;
  TDataSetState FState = dsInactive;
  bool FEnabled = true;
  bool FAutoEdit = true;
  std::vector<TDataLink*> FLinks;
};

// A control's or a report's connection to a data source. Override the notifications to
// follow the dataset.
class TDataLink : public TPersistent {
 public:
  TDataLink() = default;
  ~TDataLink() override;
  String ClassName() const override { return "TDataLink"; }

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  TDataSet* DataSet() const;
  // A data source with an open dataset, enabled.
  bool Active() const { return FActive; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // The dataset is editing or inserting and this link is not read-only.
  bool Editing() const { return FEditing; }
  // How many records the link shows; the dataset keeps at least this many in its window.
  Integer BufferCount() const { return FBufferCount; }
  void SetBufferCount(Integer value);
  // The active record's index in this link's range, from 0; setting it makes that buffered
  // record the one the fields read (until the next move or until it is set back).
  Integer ActiveRecord() const;
  void SetActiveRecord(Integer value);
  // Records in this link's range (at most BufferCount).
  Integer RecordCount() const;
  // Puts the dataset into its edit state (through the data source's AutoEdit); true when
  // it is editing afterwards.
  bool Edit();
  // Hands what the control holds to the fields (UpdateData), as before a post.
  void UpdateRecord();
  // Moves the dataset by Distance records (MoveBy).
  Integer MoveBy(Integer Distance);

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // The current record moved; this link's range slid Distance records toward the end
  // (negative: toward the start; 0: only the active record changed), so a grid scrolls its
  // rows up by Distance and repaints.
  virtual void DataSetScrolled(Integer Distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField** Field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) {}
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  friend class TDataSet;
  void DataEvent(TDataEvent event, intptr_t info);
  void UpdateState();
  void UpdateRange(Integer shift);

  TDataSource* FDataSource = nullptr;
  bool FReadOnly = false;
  Integer FBufferCount = 1;
  Integer FFirstRecord = 0;  // the link's range starts here in the dataset's window
  bool FActive = false;
  bool FEditing = false;
  bool FUpdating = false;
};

// The link of a control that shows one field.
class TFieldDataLink : public TDataLink {
 public:
  TFieldDataLink() = default;
  String ClassName() const override { return "TFieldDataLink"; }

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& value);
  TField* Field() const { return FField; }
  // The control that shows the field (it takes the focus when the field asks).
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* value) { FControl = value; }
  // The field can be written: active, not read-only, and the field can modify.
  bool CanModify() const;
  // The control's value differs from the field's (set by the control, cleared by Reset).
  bool Modified() const { return FModified; }
  void Modified(bool value) { FModified = value; }
  // Shows the field's value again, dropping the control's changes.
  void Reset();
  bool Edit();

  TNotifyEvent OnDataChange;     // show the field's value (again)
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;     // write the control's value into the field
  TNotifyEvent OnActiveChange;
  TNotifyEvent OnFocusControl;   // the field asked its control to take the focus

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  void UpdateField();

  String FFieldName;
  TField* FField = nullptr;
  TComponent* FControl = nullptr;
  bool FModified = false;
};
