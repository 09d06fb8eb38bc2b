/*
 * Keeps the column definitions of a dataset and builds the field object that fits each of them.
 * The list owns its definitions, numbers them from 1 in the order they are added, and refuses
 * empty names and names that differ just in case. Creating a field picks the class by type, copies
 * the definition's properties and attaches the field to the list's dataset, if it has one.
 */
#include "platform/data/Db.h"

// Field definitions -------------------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, Integer Size,
                     bool Required, Integer FieldNo)
    : FOwner(Owner), FName(Name), FDataType(DataType), FSize(Size), FRequired(Required),
      FFieldNo(FieldNo) {}

TField* TFieldDef::CreateField(TComponent* Owner) const {
  // Held here until the end, so that an exception on the way, from SetDataSet for instance, frees
  // the half-made field.
  std::unique_ptr<TField> field;
  switch (FDataType) {
    case ftString: field = std::make_unique<TStringField>(Owner); break;
    case ftSmallint: field = std::make_unique<TSmallintField>(Owner); break;
    case ftInteger: field = std::make_unique<TIntegerField>(Owner); break;
    case ftWord: field = std::make_unique<TWordField>(Owner); break;
    case ftBoolean: field = std::make_unique<TBooleanField>(Owner); break;
    case ftFloat: field = std::make_unique<TFloatField>(Owner); break;
    case ftCurrency: field = std::make_unique<TCurrencyField>(Owner); break;
    case ftBCD: field = std::make_unique<TBCDField>(Owner); break;
    case ftDate: field = std::make_unique<TDateField>(Owner); break;
    case ftTime: field = std::make_unique<TTimeField>(Owner); break;
    case ftDateTime: field = std::make_unique<TDateTimeField>(Owner); break;
    case ftBytes: field = std::make_unique<TBytesField>(Owner); break;
    case ftVarBytes: field = std::make_unique<TVarBytesField>(Owner); break;
    case ftAutoInc: field = std::make_unique<TAutoIncField>(Owner); break;
    case ftMemo: field = std::make_unique<TMemoField>(Owner); break;
    case ftGraphic: field = std::make_unique<TGraphicField>(Owner); break;
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary: {
      auto blob = std::make_unique<TBlobField>(Owner);
      // The constructor sets ftBlob; the real type must follow, because TBlobField chooses its
      // storage kind and its placeholder text by it.
      blob->SetDataType(FDataType);
      field = std::move(blob);
      break;
    }
    default:
      throw EDatabaseError("Field '" + FName + "' is of an unsupported type (" +
                           FieldTypeName(FDataType) + ")");
  }
  field->FFieldName = FName;
  // Size 0 leaves the constructor's default, such as 16 for bytes. Strings and BCD take even 0, so
  // a string column without a length is not cut at the default 20.
  if (FSize > 0 || FDataType == ftString || FDataType == ftBCD) field->FSize = FSize;
  // TField::CanModify refuses edits of ftAutoInc, so a user could not fill in a required one.
  field->FRequired = FRequired && FDataType != ftAutoInc;
  // Comes last, so that the dataset receives a field that already has its name and size.
  if (FOwner && FOwner->DataSet()) field->SetDataSet(FOwner->DataSet());
  return field.release();  // owned by Owner from here
}

TFieldDef* TFieldDefs::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

TFieldDef* TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size, bool Required) {
  if (Name.empty()) throw EDatabaseError("A field definition needs a name");
  if (IndexOf(Name) >= 0) throw EDatabaseError("Duplicate field name '" + Name + "'");
  // Count() is read before the new item is in the list, hence the + 1: the first definition gets
  // number 1.
  FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required, Count() + 1));
  return FItems.back().get();
}

Integer TFieldDefs::IndexOf(const String& Name) const {
  // A linear search that ignores case; Add relies on it to keep names unique.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->Name(), Name)) return static_cast<Integer>(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(const String& Name) const {
  Integer index = IndexOf(Name);
  if (index < 0) throw EDatabaseError("Field '" + Name + "' not found");
  return Items(index);
}

void TFieldDefs::Update() {
  if (FDataSet != nullptr) FDataSet->InitFieldDefs();
}

void TFieldDefs::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TFieldDefs*>(Source);
  if (other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  Clear();
  // Going through Add gives this list definitions of its own, numbered afresh, instead of sharing
  // the source's.
  for (const auto& def : other->FItems) Add(def->Name(), def->DataType(), def->Size(), def->Required());
}
