// The published sections of the data classes: what form descriptions store of them.

#include "platform/core/TypInfo.h"
#include "platform/data/DBTables.h"

// Much of what is declared here steers the dataset: BindFields matches a field to its column by
// FieldKind and FieldName, SetFieldValue refuses a ReadOnly field, and CheckRequiredFields looks
// at Required before a post. The enum names are registered ahead of the properties that use those
// types.
void TField::DeclareProperties(TPublished<TField, TComponent>& P) {
  RegisterEnumNames<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"});
  RegisterEnumNames<TFieldKind>({"fkData", "fkCalculated", "fkLookup"});
  P.Property("Alignment", &TField::Alignment, &TField::SetAlignment).Stored(&TField::IsAlignmentStored);
  P.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
      .Stored(&TField::IsDisplayLabelStored);
  P.Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth)
      .Stored(&TField::IsDisplayWidthStored)
      .Range(0, dsMaxDisplayWidth);
  // fkData ties the field to a stored column. Other kinds get FieldNo 0 and a slot among the
  // calculated values when the dataset opens.
  P.Property("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
  P.Property("FieldName", &TField::FieldName, &TField::SetFieldName);
  // A list separated by ';'. CalculateFields pairs it by position with LookupKeyFields: 'A;B'
  // needs two lookup keys, and unequal counts leave the lookup field null.
  P.Property("KeyFields", &TField::KeyFields, &TField::SetKeyFields).Default("");
  // For a lookup field, opening raises EDatabaseError when this is not set or is the field's own
  // dataset. A lookup dataset that is closed just gives null.
  P.Property("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
  P.Property("LookupKeyFields", &TField::LookupKeyFields, &TField::SetLookupKeyFields).Default("");
  // The value is copied just when the result field is a stored one, with a FieldNo above 0.
  P.Property("LookupResultField", &TField::LookupResultField, &TField::SetLookupResultField).Default("");
  P.Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
  P.Property("Required", &TField::Required, &TField::SetRequired).Default(false);
  P.Property("Size", &TField::Size, &TField::SetSize).Default(0).Range(0, dsMaxStringSize);
  P.Property("Visible", &TField::Visible, &TField::SetVisible).Default(true);
  // The events are declared without a setter. OnValidate runs before a new value enters the edit
  // row, so an exception from it keeps the old value; OnChange runs after the value is in the row
  // and the data sources have been sent the change.
  P.Property("OnChange", &TField::OnChange);
  P.Property("OnGetText", &TField::OnGetText);
  P.Property("OnSetText", &TField::OnSetText);
  P.Property("OnValidate", &TField::OnValidate);
}

// The accessors belong to TField, but its own list leaves the formats out, so numeric fields
// declare them here and date and time fields declare them below.
void TNumericField::DeclareProperties(TPublished<TNumericField, TField>& P) {
  P.Property("DisplayFormat", &TField::DisplayFormat, &TField::SetDisplayFormat).Default("");
  P.Property("EditFormat", &TField::EditFormat, &TField::SetEditFormat).Default("");
}

void TDateTimeField::DeclareProperties(TPublished<TDateTimeField, TField>& P) {
  P.Property("DisplayFormat", &TField::DisplayFormat, &TField::SetDisplayFormat).Default("");
  P.Property("EditFormat", &TField::EditFormat, &TField::SetEditFormat).Default("");
}

void TBooleanField::DeclareProperties(TPublished<TBooleanField, TField>& P) {
  P.Property("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues)
      .Default("True;False");
}

void TDataSet::DeclareProperties(TPublished<TDataSet, TComponent>& P) {
  // While a form is loading, SetActive just notes the wish in FStreamActive, and Loaded opens the
  // dataset later. It therefore does not matter if Active is read before the table name or the
  // fields.
  P.Property("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
  P.Property("ReadOnly", &TDataSet::ReadOnly, &TDataSet::SetReadOnly).Default(false);
  P.Property("BeforeOpen", &TDataSet::BeforeOpen);
  P.Property("AfterOpen", &TDataSet::AfterOpen);
  P.Property("BeforeClose", &TDataSet::BeforeClose);
  P.Property("AfterClose", &TDataSet::AfterClose);
  P.Property("BeforeInsert", &TDataSet::BeforeInsert);
  P.Property("AfterInsert", &TDataSet::AfterInsert);
  P.Property("BeforeEdit", &TDataSet::BeforeEdit);
  P.Property("AfterEdit", &TDataSet::AfterEdit);
  P.Property("BeforePost", &TDataSet::BeforePost);
  P.Property("AfterPost", &TDataSet::AfterPost);
  P.Property("BeforeCancel", &TDataSet::BeforeCancel);
  P.Property("AfterCancel", &TDataSet::AfterCancel);
  P.Property("BeforeDelete", &TDataSet::BeforeDelete);
  P.Property("AfterDelete", &TDataSet::AfterDelete);
  P.Property("BeforeScroll", &TDataSet::BeforeScroll);
  P.Property("AfterScroll", &TDataSet::AfterScroll);
  P.Property("OnCalcFields", &TDataSet::OnCalcFields);
  P.Property("OnNewRecord", &TDataSet::OnNewRecord);
}

void TTable::DeclareProperties(TPublished<TTable, TDataSet>& P) {
  P.Property("DatabaseName", &TTable::DatabaseName, &TTable::SetDatabaseName).Default("");
  P.Property("IndexFieldNames", &TTable::IndexFieldNames, &TTable::SetIndexFieldNames).Default("");
  P.Property("TableName", &TTable::TableName, &TTable::SetTableName).Default("");
}

void TDataSource::DeclareProperties(TPublished<TDataSource, TComponent>& P) {
  P.Property("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
  // Setting it registers the source with the dataset, asks for notice when the dataset is freed,
  // and tells the links the new state at once.
  P.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  P.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  P.Property("OnDataChange", &TDataSource::OnDataChange);
  P.Property("OnStateChange", &TDataSource::OnStateChange);
  P.Property("OnUpdateData", &TDataSource::OnUpdateData);
}

// Components made by name when a form description is read.
VELMORA_REGISTER_CLASS(TTable)
VELMORA_REGISTER_CLASS(TDataSource)
VELMORA_REGISTER_CLASS(TStringField)
VELMORA_REGISTER_CLASS(TSmallintField)
VELMORA_REGISTER_CLASS(TIntegerField)
VELMORA_REGISTER_CLASS(TWordField)
VELMORA_REGISTER_CLASS(TAutoIncField)
VELMORA_REGISTER_CLASS(TFloatField)
VELMORA_REGISTER_CLASS(TCurrencyField)
VELMORA_REGISTER_CLASS(TBCDField)
VELMORA_REGISTER_CLASS(TBooleanField)
VELMORA_REGISTER_CLASS(TDateField)
VELMORA_REGISTER_CLASS(TTimeField)
VELMORA_REGISTER_CLASS(TDateTimeField)
VELMORA_REGISTER_CLASS(TBytesField)
VELMORA_REGISTER_CLASS(TVarBytesField)
VELMORA_REGISTER_CLASS(TBlobField)
VELMORA_REGISTER_CLASS(TMemoField)
VELMORA_REGISTER_CLASS(TGraphicField)

// Referenced by the dataset and the data source, so that linking either brings the
// registrations above along.
void LinkDataRegistrations() {}
