// Alignment and printability by data type, for every field type: the field types a table
// stores come from a real SQLite table; the two it cannot store are made as fields directly.

#include <gtest/gtest.h>

#include <memory>

#include "report/UnitReport.h"
#include "tests/support/TestDatabase.h"

namespace {

struct TypeCase {
  TFieldType Type;
  TAlignment Alignment;
  bool NonPrintable;
};

const TypeCase kTypeCases[] = {
    {ftUnknown, taLeftJustify, false},     {ftString, taLeftJustify, false},
    {ftSmallint, taRightJustify, false},   {ftInteger, taRightJustify, false},
    {ftWord, taRightJustify, false},       {ftBoolean, taCenter, false},
    {ftFloat, taRightJustify, false},      {ftCurrency, taRightJustify, false},
    {ftBCD, taRightJustify, false},        {ftDate, taCenter, false},
    {ftTime, taCenter, false},             {ftDateTime, taCenter, false},
    {ftBytes, taRightJustify, false},      {ftVarBytes, taLeftJustify, true},
    {ftAutoInc, taRightJustify, false},    {ftBlob, taLeftJustify, true},
    {ftMemo, taLeftJustify, true},         {ftGraphic, taLeftJustify, true},
    {ftFmtMemo, taLeftJustify, true},      {ftParadoxOle, taLeftJustify, true},
    {ftDBaseOle, taLeftJustify, true},     {ftTypedBinary, taLeftJustify, true},
    {ftCursor, taLeftJustify, true},
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << FieldTypeName(c.Type); }

// A field of a type no table stores.
class TTypedField : public TField {
 public:
  TTypedField(TComponent* owner, TFieldType type) : TField(owner) { SetDataType(type); }
};

class FieldTypeTest : public ::testing::TestWithParam<TypeCase>, protected vtest::TestDatabase {
 protected:
  FieldTypeTest() : TestDatabase("FIELDTYPE_", "kinds.sqlite") {}

  // A field of the case's type: from an opened table with one column of that type when a table
  // can store it.
  TField* FieldOfType(TFieldType type) {
    if (type == ftUnknown || type == ftCursor) {
      FLoose = std::make_unique<TTypedField>(nullptr, type);
      return FLoose.get();
    }
    FTable.reset(NewTable(nullptr, "Kinds"));
    FTable->FieldDefs().Add("Value", type, type == ftBCD ? 2 : 0);
    FTable->CreateTable();
    FTable->Open();
    return FTable->Fields()[0];
  }

  std::unique_ptr<TTable> FTable;  // the one-column table, when a table stores the type
  std::unique_ptr<TField> FLoose;  // the field, when no table stores the type
};

TEST_P(FieldTypeTest, AlignsAndPrintsByTypeAlone) {
  const TypeCase& c = GetParam();
  TField* field = FieldOfType(c.Type);
  ASSERT_EQ(field->DataType(), c.Type);
  EXPECT_EQ(FieldAlignment(field), c.Alignment);
  EXPECT_EQ(IsNonPrintableType(c.Type), c.NonPrintable);
  // The field's own alignment plays no part.
  field->SetAlignment(c.Alignment == taCenter ? taRightJustify : taCenter);
  EXPECT_EQ(FieldAlignment(field), c.Alignment);
}

INSTANTIATE_TEST_SUITE_P(EveryType, FieldTypeTest, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                           return FieldTypeName(info.param.Type);
                         });

}  // namespace
