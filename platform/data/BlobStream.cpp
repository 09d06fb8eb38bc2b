#include <cstdio>

#include "platform/data/Db.h"

// TBlobStream ----------------------------------------------------------------------------------

TBlobStream::TBlobStream(TBlobField* Field, TBlobStreamMode Mode) : FField(Field), FMode(Mode) {
  TDataSet* dataset = Field->DataSet();
  if (Mode != bmRead) {
    if (dataset == nullptr || (dataset->State() != dsEdit && dataset->State() != dsInsert &&
                               dataset->State() != dsCalcFields))
      throw EDatabaseError("Cannot write field '" + Field->DisplayName() +
                           "': the dataset is not in edit or insert mode");
    if (!Field->CanModify() && dataset->State() != dsCalcFields)
      throw EDatabaseError("Field '" + Field->DisplayName() + "' cannot be modified");
  }
  if (Mode == bmWrite) {
    FModified = true;
  } else {
    const String& data = Field->GetData().Bytes();
    Data().assign(data.begin(), data.end());
  }
  if (Mode == bmRead) return;
  FFieldName = Field->DisplayName();
  // A stream of a calculated value lives inside OnCalcFields; a record's streams are tracked so
  // that posting takes their data and ending the edit stops them.
  FCalculating = dataset->State() == dsCalcFields;
  if (!FCalculating) dataset->AddBlobStream(this);
}

TBlobStream::~TBlobStream() {
  if (FMode == bmRead) return;
  if (!FCalculating) {
    if (FDataSet == nullptr) return;  // its record was posted (with its data) or cancelled
    FDataSet->RemoveBlobStream(this);
  }
  if (!FModified) return;
  try {
    FField->SetBlobData(String(Data().begin(), Data().end()));
  } catch (const Exception& e) {
    // Only the field's own OnValidate can refuse the data here, and a destructor cannot raise.
    std::fprintf(stderr, "TBlobStream: %s\n", e.Message().c_str());
  }
}

void TBlobStream::CheckWritable() const {
  if (FMode == bmRead) throw EWriteError("Cannot write to a BLOB opened for reading");
  if (!FCalculating && FDataSet == nullptr)
    throw EWriteError("Cannot write to field '" + FFieldName +
                      "': the record the stream was opened on was posted or cancelled");
}

Int64 TBlobStream::Write(const void* buffer, Int64 count) {
  CheckWritable();
  FModified = true;
  return TMemoryStream::Write(buffer, count);
}

void TBlobStream::SetSize(Int64 newSize) {
  CheckWritable();
  FModified = true;
  TMemoryStream::SetSize(newSize);
}

void TBlobStream::Flush() {
  if (!FModified) return;
  FField->SetBlobData(String(Data().begin(), Data().end()));
  FModified = false;
}
