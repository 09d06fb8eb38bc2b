/*
 * Converts between the stored values of a record and the values and texts that users of a field
 * work with. A field holds no value itself: a write passes through the class's ToStorage, which
 * checks and converts, and on to the dataset, while a read fetches the stored value from the
 * dataset and passes it through FromStorage. Subclasses override these two conversions and the
 * text shown, and some read numbers directly to avoid the detour over a Variant. Properties that
 * define a column can change just while the dataset is closed; display properties notify an open
 * dataset instead.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/data/Db.h"
#include "platform/data/FormatText.h"

namespace {

// GetData returns a reference, so a field without a dataset needs a null that outlives the call.
const TDbValue kNullValue;

TBlobGraphicWriter& GraphicWriter() {
  // A static inside the function exists from the first call, so a writer can be registered during
  // another file's static start-up, whatever the order.
  static TBlobGraphicWriter writer;
  return writer;
}

TBlobGraphicReader& GraphicReader() {
  static TBlobGraphicReader reader;
  return reader;
}

// Cuts text to at most size characters, never splitting a character from its marks: a string
// field's size counts characters, as the column's declared length does.
String CutText(const String& text, Integer size) {
  // A character takes at least one byte, so text with no more bytes than size fits without
  // counting characters. A size of 0 or less sets no limit.
  if (size <= 0 || static_cast<Integer>(text.size()) <= size) return text;
  return text.substr(0, CharPrefixBytes(text, size));
}

bool IsTextVariant(const Variant& v) { return v.VarType() == varString; }

// Significant digits of a float field's plain text: its Precision when usable.
int PlainPrecision(Integer precision) { return precision > 0 && precision <= 17 ? precision : 15; }

String FloatText(double value, int precision) {
  char buf[64];
  // The digits count from the first significant one. At the usual 15, the sum 0.1 + 0.2 reads
  // "0.3"; at 17 it would read "0.30000000000000004".
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  return result.ec == std::errc() ? String(buf, result.ptr) : FloatToStr(value);
}

// Does not check the length; callers must know that from + count lies within the text.
bool IsDigits(const String& text, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// "yyyy-mm-dd" as stored is already the text of a date.
bool IsPlainDate(const String& text, size_t from = 0) {
  // Longer text passes too, so that the date in front of a time can be tested; callers that want a
  // date alone check the length as well.
  return text.size() >= from + 10 && text[from + 4] == '-' && text[from + 7] == '-' &&
         IsDigits(text, from, 4) && IsDigits(text, from + 5, 2) && IsDigits(text, from + 8, 2);
}

// "hh:nn:ss" without milliseconds is already the text of a time.
bool IsPlainTime(const String& text, size_t from = 0) {
  // Here the text must end after the seconds: "12:30:00.500" fails and takes the slower way
  // through a conversion.
  return text.size() == from + 8 && text[from + 2] == ':' && text[from + 5] == ':' &&
         IsDigits(text, from, 2) && IsDigits(text, from + 3, 2) && IsDigits(text, from + 6, 2);
}

}  // namespace

// The header: count 1, type 0x0100 and the size of what follows, all little-endian.
std::pair<size_t, size_t> GraphicDataRange(const uint8_t* data, size_t size) {
  constexpr size_t kHeaderSize = 8;
  // Data without this exact start is taken as a bare picture and returned whole.
  if (size < kHeaderSize || data[0] != 1 || data[1] != 0 || data[2] != 0 || data[3] != 1) return {0, size};
  uint32_t declared = 0;
  // Goes from the highest byte, data[7], down to data[4]: the bytes 10 00 00 00 (hex) give 16.
  for (int i = 3; i >= 0; --i) declared = (declared << 8) | data[4 + i];
  // The declared size is cut to what is there: 20 bytes that declare 100 give the 12 after the
  // header.
  return {kHeaderSize, std::min<size_t>(declared, size - kHeaderSize)};
}

String WithoutGraphicHeader(const String& data) {
  const auto [start, length] = GraphicDataRange(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  return data.substr(start, length);
}

String FieldTypeName(TFieldType type) {
  // Indexed by the numeric value of TFieldType, so a change to that enum needs the same change
  // here.
  static const char* const names[] = {
      "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency",
      "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo",
      "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor"};
  int index = static_cast<int>(type);
  return index >= 0 && index <= ftCursor ? names[index] : "Unknown";
}

void RegisterBlobGraphicWriter(TBlobGraphicWriter Writer) { GraphicWriter() = std::move(Writer); }
void RegisterBlobGraphicReader(TBlobGraphicReader Reader) { GraphicReader() = std::move(Reader); }

// TField ---------------------------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// The dataset and the lookup dataset both hold plain pointers to this field, so it has to be taken
// out of each before it goes.
TField::~TField() {
  Destroying();
  if (FLookupDataSet != nullptr) FLookupDataSet->RemoveFreeNotification(this);
  if (FDataSet != nullptr) FDataSet->RemoveField(this);
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

void TField::SetParentComponent(TComponent* value) {
  // A parent that is no dataset is ignored.
  if (auto* dataset = dynamic_cast<TDataSet*>(value)) SetDataSet(dataset);
}

void TField::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  // Both datasets are checked before either is touched, so a refused move leaves the field where
  // it was.
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  if (value != nullptr) value->CheckInactive();
  if (FDataSet != nullptr) FDataSet->RemoveField(this);
  if (value != nullptr) value->AddField(this);
}

void TField::SetFieldName(const String& value) {
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FFieldName = value;
}

Integer TField::Index() const { return FDataSet ? FDataSet->FFields.IndexOf(this) : -1; }

void TField::SetIndex(Integer value) {
  if (FDataSet == nullptr) return;
  auto& items = FDataSet->FFields.FItems;
  Integer current = Index();
  // Positions out of range are clamped: with four fields, 9 becomes 3.
  if (value < 0) value = 0;
  if (value >= static_cast<Integer>(items.size())) value = static_cast<Integer>(items.size()) - 1;
  if (value == current) return;
  // The field is taken out first, so value is its final position: moving A to 2 in A B C D leaves
  // B C D, then gives B C A D.
  items.erase(items.begin() + current);
  items.insert(items.begin() + value, this);
  PropertyChanged(true);
}

void TField::SetSize(Integer value) {
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FSize = value;
}

void TField::SetFieldKind(TFieldKind value) {
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FFieldKind = value;
}

void TField::SetDisplayLabel(const String& value) {
  // A label equal to the field name is stored as no label.
  FDisplayLabel = value == FFieldName ? String() : value;
  PropertyChanged(true);
}

void TField::SetDisplayWidth(Integer value) {
  FDisplayWidth = value;
  PropertyChanged(true);
}

void TField::SetAlignment(TAlignment value) {
  FAlignment = value;
  FAlignmentSet = true;
  PropertyChanged(false);
}

void TField::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  PropertyChanged(true);
}

void TField::SetReadOnly(bool value) {
  FReadOnly = value;
  PropertyChanged(false);
}

void TField::SetDisplayFormat(const String& value) {
  FDisplayFormat = value;
  PropertyChanged(false);
}

// A closed dataset is not told. The flag separates changes to the columns, such as width or
// visibility, from those that alter just how values are drawn.
void TField::PropertyChanged(bool layoutAffected) {
  if (FDataSet != nullptr && FDataSet->Active())
    FDataSet->DataEvent(layoutAffected ? deLayoutChange : deDataSetChange, 0);
}

bool TField::CanModify() const {
  // Lookup fields are not refused here, since SetData turns a value given to them into key values.
  if (FReadOnly || FDataSet == nullptr || FFieldKind == fkCalculated) return false;
  if (FDataType == ftAutoInc) return false;
  return FDataSet->CanModify();
}

void TField::SetLookupDataSet(TDataSet* value) {
  if (value == FLookupDataSet) return;
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  // The notification moves along with the pointer, so that Notification can clear FLookupDataSet
  // when that dataset is destroyed.
  if (FLookupDataSet != nullptr) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Without this the destructor and SetLookupValue would use a dataset that no longer exists.
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

const TDbValue& TField::GetData() const {
  // The reference is to the dataset's own value, so read it at once and do not keep it across a
  // change of record.
  return FDataSet != nullptr ? FDataSet->FieldValue(this) : kNullValue;
}

void TField::SetData(TDbValue value) {
  if (FDataSet == nullptr)
    throw EDatabaseError("Field '" + DisplayName() + "' has no dataset");
  // While the dataset computes its calculated fields the value is stored as it is. At other times
  // setting a lookup field means choosing a row of the lookup dataset.
  if (FFieldKind == fkLookup && FDataSet->State() != dsCalcFields) {
    SetLookupValue(std::move(value));
    return;
  }
  FDataSet->SetFieldValue(this, std::move(value));
}

// Finds the lookup row whose result field holds the value and copies that row's keys into this
// record. If a city field is set to "Oslo" and that row's code is 7, the key field becomes 7.
void TField::SetLookupValue(TDbValue value) {
  if (FLookupDataSet == nullptr)
    throw EDatabaseError("Lookup field '" + DisplayName() + "' has no lookup dataset");
  std::vector<TField*> keys = FDataSet->FieldList(FKeyFields);
  if (value.IsNull()) {
    // No choice means no key, so all the key fields become null.
    for (TField* key : keys) key->Clear();
    return;
  }
  TField* result = FLookupDataSet->FieldByName(FLookupResultField);
  // Brings the value into the form the result field stores, so that like is compared with like:
  // the text "7" becomes the integer 7 for an integer field.
  TDbValue searched = result->ToStorage(FromStorage(value));
  std::vector<TField*> lookupKeys = FLookupDataSet->FieldList(FLookupKeyFields);
  TRecordPtr found = FLookupDataSet->FindRecord({result}, {searched}, {});
  if (!found)
    throw EDatabaseError("'" + value.AsText() + "' is not a valid value for field '" +
                         DisplayName() + "'");
  // Compared before the first key is written, so a mismatch leaves the record unchanged.
  if (lookupKeys.size() != keys.size())
    throw EDatabaseError("Lookup field '" + DisplayName() +
                         "': KeyFields and LookupKeyFields differ in number");
  for (size_t i = 0; i < keys.size(); ++i) {
    // Field numbers start at 1, the record's values at 0.
    const TDbValue& stored = found->Values[static_cast<size_t>(lookupKeys[i]->FieldNo() - 1)];
    // Read by the lookup key's type and stored by this key's type, so the two may differ: a text
    // key "42" arrives in an integer field as 42.
    keys[i]->SetData(keys[i]->ToStorage(lookupKeys[i]->FromStorage(stored)));
  }
}

bool TField::IsNull() const { return GetData().IsNull(); }

Variant TField::Value() const {
  const TDbValue& data = GetData();
  return data.IsNull() ? Null() : FromStorage(data);
}

void TField::SetValue(const Variant& value) {
  if (value.IsClear()) {
    Clear();
    return;
  }
  SetData(ToStorage(value));
}

TDbValue TField::ToStorage(const Variant& value) const {
  // The base class stores everything as text; typed fields override this to check and convert.
  if (value.IsClear()) return {};
  return TDbValue::FromText(value.AsString());
}

Variant TField::FromStorage(const TDbValue& value) const {
  switch (value.Kind()) {
    case TDbValue::vkNull: return Null();
    case TDbValue::vkInteger: return Variant(value.AsInt64());
    case TDbValue::vkFloat: return Variant(value.AsFloat());
    // Text and blobs both come out as a string here.
    default: return Variant(value.Bytes());
  }
}

// This and the readers below give an empty or zero value for null, so use IsNull to tell null from
// a real 0 or false.
String TField::AsString() const { return IsNull() ? String() : VarToStr(Value()); }
void TField::SetAsString(const String& value) { SetValue(Variant(value)); }
Integer TField::AsInteger() const { return IsNull() ? 0 : Value().AsInteger(); }
void TField::SetAsInteger(Integer value) { SetValue(Variant(value)); }
double TField::AsFloat() const { return IsNull() ? 0.0 : Value().AsFloat(); }
void TField::SetAsFloat(double value) { SetValue(Variant(value)); }
bool TField::AsBoolean() const { return IsNull() ? false : Value().AsBoolean(); }
void TField::SetAsBoolean(bool value) { SetValue(Variant(value)); }
TDateTime TField::AsDateTime() const { return IsNull() ? 0.0 : Value().AsDateTime(); }
void TField::SetAsDateTime(TDateTime value) { SetValue(VarFromDateTime(value)); }

void TField::GetText(String& Text, bool DisplayText) const { Text = AsString(); }

String TField::TextOf(bool displayText) const {
  String text;
  // A handler replaces GetText entirely and starts from an empty text. The event takes a non-const
  // field, hence the cast.
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, displayText);
  else
    GetText(text, displayText);
  return text;
}

const String& TField::TextFormat(bool DisplayText) const {
  // The edit format counts just for editing, and an empty one falls back to the display format.
  return DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
}

void TField::SetText(const String& value) {
  if (OnSetText)
    OnSetText(this, value);
  else
    SetAsString(value);
}

void TField::Clear() { SetData(TDbValue()); }

void TField::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    Clear();
    return;
  }
  if (auto* field = dynamic_cast<TField*>(Source)) {
    // Copied as a Variant, so fields of different types convert through this field's own
    // ToStorage, with its checks.
    SetValue(field->Value());
    return;
  }
  TPersistent::Assign(Source);
}

void TField::FocusControl() {
  if (FDataSet == nullptr) return;
  TField* field = this;
  // Passes the address of a local variable, so receivers must use it during the call and not keep
  // it.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}

void TField::RaiseConvertError(const String& typeName) const {
  throw EDatabaseError("Field '" + DisplayName() + "' cannot be read as " + typeName);
}

// TStringField ---------------------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  // The default length in characters; TFieldDef::CreateField overwrites it with the column's.
  SetSize(20);
}

String TStringField::AsString() const { return GetData().AsText(); }

bool TStringField::AsBoolean() const {
  String text = Trim(AsString());
  if (text.empty()) return false;
  // Clearing this bit turns a lower-case ASCII letter into its capital: "t" (0x74) becomes "T"
  // (0x54). The first letter alone decides, so "Yes", "true" and "T" are all true.
  char first = static_cast<char>(text[0] & ~0x20);
  if (first == 'T' || first == 'Y') return true;
  double number;
  try {
    number = StrToFloat(text);
  } catch (const EConvertError&) {
    // Text that is neither a yes word nor a number reads as false instead of raising.
    return false;
  }
  return number != 0;
}

TDbValue TStringField::ToStorage(const Variant& value) const {
  if (value.IsClear()) return {};
  // Text that is too long is shortened without an error, whereas TBytesField refuses data over its
  // size.
  return TDbValue::FromText(CutText(value.AsString(), Size()));
}

Variant TStringField::FromStorage(const TDbValue& value) const {
  return value.IsNull() ? Null() : Variant(value.AsText());
}

// Numbers ---------------------------------------------------------------------------------------

void TNumericField::GetText(String& Text, bool DisplayText) const {
  // Tested first because AsFloat gives 0 for null, and the display must stay blank.
  if (IsNull()) {
    Text.clear();
    return;
  }
  const String& format = TextFormat(DisplayText);
  if (format.empty())
    Text = AsString();
  else
    Text = dbformat::FormatFloatPattern(format, AsFloat());
}

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, INT32_MIN, INT32_MAX) {}

// The other integer types differ just in the type and range they pass here; ToStorage does the
// checking for all of them.
TIntegerField::TIntegerField(TComponent* AOwner, TFieldType type, Int64 minValue, Int64 maxValue)
    : TNumericField(AOwner), FMinValue(minValue), FMaxValue(maxValue) {
  SetDataType(type);
}

TDbValue TIntegerField::ToStorage(const Variant& value) const {
  if (value.IsClear()) return {};
  // An edit box that was emptied means null, not 0 and not an error.
  if (IsTextVariant(value) && Trim(value.AsString()).empty()) return {};
  Int64 number;
  // Handled apart so that true is stored as 1, whatever number the Variant would make of it.
  if (value.VarType() == varBoolean)
    number = value.AsBoolean() ? 1 : 0;
  else
    number = value.AsInt64();
  // Both ends are allowed: a TWordField takes 0 and 65535 and refuses -1 and 65536.
  if (number < FMinValue || number > FMaxValue)
    throw EDatabaseError(IntToStr(number) + " is not a valid value for field '" + DisplayName() +
                         "'. The allowed range is " + IntToStr(FMinValue) + " to " +
                         IntToStr(FMaxValue));
  return TDbValue::FromInt(number);
}

Variant TIntegerField::FromStorage(const TDbValue& value) const {
  if (value.IsNull()) return Null();
  // SQLite columns may hold text where numbers are expected; TDbValue would read it as 0, so it is
  // parsed through a Variant.
  Int64 number = value.Kind() == TDbValue::vkText ? Variant(value.Bytes()).AsInt64() : value.AsInt64();
  // Values that fit come out as a 32-bit Integer, larger ones such as 3000000000 as Int64.
  if (number >= INT32_MIN && number <= INT32_MAX) return Variant(static_cast<Integer>(number));
  return Variant(number);
}

String TIntegerField::AsString() const {
  const TDbValue& data = GetData();
  // Reads a stored integer without building a Variant; null and the other kinds take the general
  // way.
  return data.Kind() == TDbValue::vkInteger ? IntToStr(data.AsInt64()) : TField::AsString();
}

Integer TIntegerField::AsInteger() const {
  const TDbValue& data = GetData();
  // A number beyond 32 bits is left to the Variant conversion, since the cast would change it.
  if (data.Kind() == TDbValue::vkInteger && data.AsInt64() >= INT32_MIN && data.AsInt64() <= INT32_MAX)
    return static_cast<Integer>(data.AsInt64());
  return TField::AsInteger();
}

double TIntegerField::AsFloat() const {
  const TDbValue& data = GetData();
  return data.Kind() == TDbValue::vkInteger ? static_cast<double>(data.AsInt64()) : TField::AsFloat();
}

TSmallintField::TSmallintField(TComponent* AOwner)
    : TIntegerField(AOwner, ftSmallint, -32768, 32767) {}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner, ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField(TComponent* AOwner)
    : TIntegerField(AOwner, ftAutoInc, INT64_MIN, INT64_MAX) {}

TFloatField::TFloatField(TComponent* AOwner) : TFloatField(AOwner, ftFloat) {}

TFloatField::TFloatField(TComponent* AOwner, TFieldType type) : TNumericField(AOwner) {
  SetDataType(type);
  if (type == ftCurrency) FCurrency = true;
}

String TFloatField::AsString() const {
  const TDbValue& data = GetData();
  // Integers are included because a column of whole numbers may come back from storage as such.
  if (data.Kind() == TDbValue::vkFloat || data.Kind() == TDbValue::vkInteger)
    return FloatText(data.AsFloat(), PlainPrecision(FPrecision));
  return TField::AsString();
}

double TFloatField::AsFloat() const {
  const TDbValue& data = GetData();
  if (data.Kind() == TDbValue::vkFloat || data.Kind() == TDbValue::vkInteger) return data.AsFloat();
  return TField::AsFloat();
}

void TFloatField::SetCurrency(bool value) {
  FCurrency = value;
  PropertyChanged(false);
}

TDbValue TFloatField::ToStorage(const Variant& value) const {
  if (value.IsClear()) return {};
  // Blank text means null, as in TIntegerField.
  if (IsTextVariant(value) && Trim(value.AsString()).empty()) return {};
  double number = value.VarType() == varBoolean ? (value.AsBoolean() ? 1.0 : 0.0) : value.AsFloat();
  // Infinities and not-a-number are stopped here, before they reach the record.
  if (!std::isfinite(number))
    throw EDatabaseError("Field '" + DisplayName() + "' cannot hold " + FloatToStr(number));
  return TDbValue::FromFloat(number);
}

Variant TFloatField::FromStorage(const TDbValue& value) const {
  if (value.IsNull()) return Null();
  // Text is parsed, as TDbValue::AsFloat would give 0 for it; text that is not a number raises.
  if (value.Kind() == TDbValue::vkText) return Variant(StrToFloat(value.Bytes()));
  return Variant(value.AsFloat());
}

void TFloatField::GetText(String& Text, bool DisplayText) const {
  if (IsNull()) {
    Text.clear();
    return;
  }
  const String& format = TextFormat(DisplayText);
  // A format of the field's own wins over the currency style, which applies to display alone:
  // 1234.5 shows as 1,234.50 but is edited as 1234.5.
  if (!format.empty()) {
    Text = dbformat::FormatFloatPattern(format, AsFloat());
  } else if (FCurrency && DisplayText) {
    Text = dbformat::FormatFloatPattern("#,##0.00", AsFloat());
  } else {
    Text = FloatText(AsFloat(), PlainPrecision(FPrecision));
  }
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) {}

TBCDField::TBCDField(TComponent* AOwner) : TFloatField(AOwner, ftBCD) {}

// TBooleanField -------------------------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

void TBooleanField::SetDisplayValues(const String& value) {
  auto semicolon = value.find(';');
  // "Yes;No" sets both texts. "Yes" alone leaves the false text empty, so false values show as
  // blank.
  String trueText = semicolon == String::npos ? value : value.substr(0, semicolon);
  String falseText = semicolon == String::npos ? String() : value.substr(semicolon + 1);
  // Checked before the members are set, so a refused value leaves the old texts in place. One of
  // the two may be empty, not both.
  if (trueText.empty() && falseText.empty())
    throw EDatabaseError("'" + value + "' is not a valid boolean display value");
  FDisplayValues = value;
  FTrueText = trueText;
  FFalseText = falseText;
  PropertyChanged(false);
}

String TBooleanField::AsString() const {
  if (IsNull()) return String();
  return AsBoolean() ? FTrueText : FFalseText;
}

Integer TBooleanField::DefaultDisplayWidth() const {
  return static_cast<Integer>(std::max(FTrueText.size(), FFalseText.size()));
}

TDbValue TBooleanField::ToStorage(const Variant& value) const {
  if (value.IsClear()) return {};
  if (IsTextVariant(value)) {
    String text = Trim(value.AsString());
    // Must come before the comparisons below: with an empty false text, a blank input would
    // otherwise be stored as false and not as null.
    if (text.empty()) return {};
    // The field's own texts are tried first, so "Ja;Nein" works as input; the Variant's general
    // words come after.
    if (SameText(text, FTrueText)) return TDbValue::FromInt(1);
    if (SameText(text, FFalseText)) return TDbValue::FromInt(0);
    bool b;
    try {
      b = value.AsBoolean();
    } catch (const EConvertError&) {
      throw EDatabaseError("'" + text + "' is not a valid boolean value for field '" +
                           DisplayName() + "'");
    }
    return TDbValue::FromInt(b ? 1 : 0);
  }
  return TDbValue::FromInt(value.AsBoolean() ? 1 : 0);
}

Variant TBooleanField::FromStorage(const TDbValue& value) const {
  if (value.IsNull()) return Null();
  // Stored text goes through the Variant's conversion, because AsInt64 reads text as 0 and would
  // make it false.
  if (value.Kind() == TDbValue::vkText) return Variant(Variant(value.Bytes()).AsBoolean());
  return Variant(value.AsInt64() != 0);
}

// Dates and times -------------------------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType type) : TField(AOwner) {
  SetDataType(type);
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}

TDbValue TDateTimeField::ToStorage(const Variant& value) const {
  if (value.IsClear()) return {};
  TDateTime moment;
  if (IsTextVariant(value)) {
    String text = Trim(value.AsString());
    if (text.empty()) return {};
    // The storage form is tried first and the general parser second; the second runs just when the
    // first fails.
    if (!dbformat::StorageToDateTime(text, moment) && !TryStrToDateTime(text, moment))
      throw EDatabaseError("'" + text + "' is not a valid date and time for field '" +
                           DisplayName() + "'");
  } else {
    moment = value.AsDateTime();
  }
  // Stores the part that belongs to the type: a date field drops the time, a time field the date.
  switch (DataType()) {
    case ftDate: return TDbValue::FromText(dbformat::DateToStorage(moment));
    case ftTime: return TDbValue::FromText(dbformat::TimeToStorage(moment));
    default: return TDbValue::FromText(dbformat::DateTimeToStorage(moment));
  }
}

Variant TDateTimeField::FromStorage(const TDbValue& value) const {
  switch (value.Kind()) {
    case TDbValue::vkNull: return Null();
    case TDbValue::vkInteger:
    // A number is taken as a TDateTime, days with the time as a fraction, so a value ending in .5
    // is noon.
    case TDbValue::vkFloat: return VarFromDateTime(value.AsFloat());
    default: {
      TDateTime moment;
      // Takes the same two forms as ToStorage, in the same order; anything else raises rather than
      // reading as some default date.
      if (!dbformat::StorageToDateTime(value.Bytes(), moment) &&
          !TryStrToDateTime(value.Bytes(), moment))
        throw EDatabaseError("Field '" + DisplayName() + "' holds '" + value.Bytes() +
                             "', which is not a date or time");
      return VarFromDateTime(moment);
    }
  }
}

String TDateTimeField::AsString() const {
  const TDbValue& data = GetData();
  if (data.IsNull()) return String();
  if (data.Kind() == TDbValue::vkText) {
    // The stored text is the shown text unless it carries milliseconds (or a midnight time).
    const String& text = data.Bytes();
    // The length is tested too, because IsPlainDate accepts text that goes on after the date.
    if (DataType() == ftDate && text.size() == 10 && IsPlainDate(text)) return text;
    if (DataType() == ftTime && IsPlainTime(text)) return text;
    // Ten characters of date, a space at index 10 and eight of time make 19. "2024-05-01 00:00:00"
    // is returned as "2024-05-01".
    if (DataType() == ftDateTime && IsPlainDate(text) && text.size() == 19 && text[10] == ' ' &&
        IsPlainTime(text, 11))
      return text.compare(11, 8, "00:00:00") == 0 ? text.substr(0, 10) : text;
  }
  // Milliseconds, stored numbers and other spellings are parsed and formatted anew.
  TDateTime moment = AsDateTime();
  switch (DataType()) {
    case ftDate: return DateToStr(moment);
    case ftTime: return TimeToStr(moment);
    default: return DateTimeToStr(moment);
  }
}

void TDateTimeField::GetText(String& Text, bool DisplayText) const {
  // AsDateTime gives 0.0 for null, which is a real date, so null has to be caught before
  // formatting.
  if (IsNull()) {
    Text.clear();
    return;
  }
  const String& format = TextFormat(DisplayText);
  Text = format.empty() ? AsString() : dbformat::FormatDateTimePattern(format, AsDateTime());
}

// Bytes ----------------------------------------------------------------------------------------

TBytesField::TBytesField(TComponent* AOwner) : TBytesField(AOwner, ftBytes) {}

TBytesField::TBytesField(TComponent* AOwner, TFieldType type) : TField(AOwner) {
  SetDataType(type);
  SetSize(16);
}

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner, ftVarBytes) {}

String TBytesField::AsString() const { return GetData().Bytes(); }

TDbValue TBytesField::ToStorage(const Variant& value) const {
  if (value.IsClear()) return {};
  TBytes bytes = value.AsBytes();
  String data(bytes.begin(), bytes.end());
  // Bytes over the size are refused, since a cut value would be a different one.
  if (Size() > 0 && static_cast<Integer>(data.size()) > Size())
    throw EDatabaseError("Field '" + DisplayName() + "' holds at most " + IntToStr(Size()) +
                         " bytes");
  // Fixed-length fields are filled up with zero bytes: 3 bytes in a field of size 5 get two more.
  // ftVarBytes keeps the length it was given.
  if (DataType() == ftBytes && Size() > 0) data.resize(static_cast<size_t>(Size()), '\0');
  return TDbValue::FromBlob(std::move(data));
}

Variant TBytesField::FromStorage(const TDbValue& value) const {
  if (value.IsNull()) return Null();
  const String& data = value.Bytes();
  return Variant(TBytes(data.begin(), data.end()));
}

void TBytesField::GetText(String& Text, bool DisplayText) const {
  static const char digits[] = "0123456789ABCDEF";
  Text.clear();
  // Two digits for each byte: 0x2F gives "2F". The loop variable must be unsigned, or bytes from
  // 0x80 up could give a negative index.
  for (unsigned char c : GetData().Bytes()) {
    Text += digits[c >> 4];
    Text += digits[c & 15];
  }
}

// BLOBs ----------------------------------------------------------------------------------------

TBlobField::TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(TComponent* AOwner, TFieldType type) : TField(AOwner) {
  SetDataType(type);
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

String TBlobField::AsString() const { return GetData().Bytes(); }

// Counts bytes, for memos too, where one character can take several. Null gives 0.
Integer TBlobField::BlobSize() const { return static_cast<Integer>(GetData().Bytes().size()); }

TDbValue TBlobField::ToStorage(const Variant& value) const {
  if (value.IsClear()) return {};
  String data;
  // A byte array is copied as it stands; other values are stored as their text.
  if (value.VarType() == varBytes) {
    TBytes bytes = value.AsBytes();
    data.assign(bytes.begin(), bytes.end());
  } else {
    data = value.AsString();
  }
  // Decides the storage kind: memos become text, the other types blobs. SetBlobData applies the
  // same rule and must stay in step.
  bool text = DataType() == ftMemo || DataType() == ftFmtMemo;
  return text ? TDbValue::FromText(std::move(data)) : TDbValue::FromBlob(std::move(data));
}

Variant TBlobField::FromStorage(const TDbValue& value) const {
  if (value.IsNull()) return Null();
  const String& data = value.Bytes();
  return Variant(TBytes(data.begin(), data.end()));
}

Variant TMemoField::FromStorage(const TDbValue& value) const {
  // Memos read as a string, where the other blob types give a byte array.
  return value.IsNull() ? Null() : Variant(value.AsText());
}

void TBlobField::SetBlobData(String data) {
  bool text = DataType() == ftMemo || DataType() == ftFmtMemo;
  SetData(text ? TDbValue::FromText(std::move(data)) : TDbValue::FromBlob(std::move(data)));
}

void TBlobField::GetText(String& Text, bool DisplayText) const {
  // Shows a placeholder in place of the content; code that wants the data uses AsString or
  // SaveToStream.
  switch (DataType()) {
    case ftMemo: Text = "(Memo)"; break;
    case ftGraphic: Text = "(Graphic)"; break;
    case ftFmtMemo: Text = "(FmtMemo)"; break;
    case ftParadoxOle:
    case ftDBaseOle: Text = "(OLE)"; break;
    case ftTypedBinary: Text = "(Binary)"; break;
    default: Text = "(Blob)"; break;
  }
}

void TBlobField::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    Clear();
    return;
  }
  if (auto* blob = dynamic_cast<TBlobField*>(Source)) {
    // Keeps null apart from an empty blob, since AsString gives an empty string for both.
    if (blob->IsNull())
      Clear();
    else
      SetBlobData(blob->AsString());
    return;
  }
  // The lines of a string list are stored as one text.
  if (auto* strings = dynamic_cast<TStrings*>(Source)) {
    SetBlobData(strings->Text());
    return;
  }
  if (GraphicWriter()) {
    TMemoryStream data;
    // A registered writer returns false for an object it does not handle; the assignment then ends
    // in the error below.
    if (GraphicWriter()(Source, &data)) {
      SetBlobData(String(data.Data().begin(), data.Data().end()));
      return;
    }
  }
  throw EConvertError("Cannot assign a " + Source->ClassName() + " to a " + ClassName());
}

void TBlobField::AssignTo(TPersistent* Dest) {
  if (GraphicReader()) {
    // The reader gets the bare picture, without the header that may stand before it in the stored
    // data.
    const String data = WithoutGraphicHeader(GetData().Bytes());
    TMemoryStream source(std::vector<uint8_t>(data.begin(), data.end()));
    // If the reader does not take this target, the base class decides.
    if (GraphicReader()(&source, Dest)) return;
  }
  TField::AssignTo(Dest);
}

void TBlobField::LoadFromStream(TStream* Stream) {
  std::vector<uint8_t> data = Stream->ReadAll();
  SetBlobData(String(data.begin(), data.end()));
}

void TBlobField::SaveToStream(TStream* Stream) const {
  const String& data = GetData().Bytes();
  // Null and empty blobs write nothing to the stream.
  if (!data.empty()) Stream->WriteBuffer(data.data(), static_cast<Int64>(data.size()));
}

void TBlobField::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead);
  LoadFromStream(&file);
}

void TBlobField::SaveToFile(const String& FileName) const {
  // The file is created before the data is looked at, so a null field leaves an empty file.
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

// TFields --------------------------------------------------------------------------------------

TField* TFields::Fields(Integer Index) const {
  // Checked while still signed, before the cast could turn a negative index into a huge one.
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

// Ignores case and returns nullptr for an unknown name; FieldByName is the variant that raises.
TField* TFields::FindField(const String& FieldName) const {
  for (TField* field : FItems)
    if (SameText(field->FieldName(), FieldName)) return field;
  return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
  TField* field = FindField(FieldName);
  if (field == nullptr) {
    // Puts the dataset's name in front of the message when it has one, to show which of several
    // lacks the field.
    String owner = FDataSet && !FDataSet->Name().empty() ? FDataSet->Name() + ": " : String();
    throw EDatabaseError(owner + "Field '" + FieldName + "' not found");
  }
  return field;
}

Integer TFields::IndexOf(const TField* Field) const {
  // Compares pointers, not names; TField::Index relies on the -1 for a field that is not in the
  // list.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Field) return static_cast<Integer>(i);
  return -1;
}

TField* TFields::FieldByNumber(Integer FieldNo) const {
  // Looks for the column number, which starts at 1, not for the place in the list: SetIndex moves
  // a field without changing its number.
  for (TField* field : FItems)
    if (field->FieldNo() == FieldNo) return field;
  return nullptr;
}
