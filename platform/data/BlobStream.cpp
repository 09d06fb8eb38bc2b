#include <cstdio>

#include "platform/data/Db.h"

// TBlobStream ----------------------------------------------------------------------------------

TBlobStream::TBlobStream(TBlobField* Field, TBlobStreamMode Mode) : field_(Field), mode_(Mode) {
  if (Mode != bmRead) {
    TDataSet* dataset = Field->DataSet();
    if (dataset == nullptr || (dataset->State() != dsEdit && dataset->State() != dsInsert &&
                               dataset->State() != dsCalcFields))
      throw EDatabaseError("Cannot write field '" + Field->DisplayName() +
                           "': the dataset is not in edit or insert mode");
    if (!Field->CanModify() && dataset->State() != dsCalcFields)
      throw EDatabaseError("Field '" + Field->DisplayName() + "' cannot be modified");
  }
  if (Mode == bmWrite) {
    modified_ = true;
  } else {
    const String& data = Field->GetData().Bytes();
    Data().assign(data.begin(), data.end());
  }
}

TBlobStream::~TBlobStream() {
  if (!modified_) return;
  try {
    field_->SetBlobData(String(Data().begin(), Data().end()));
  } catch (const Exception& e) {
    // Nowhere to raise from a destructor; the state was checked when the stream opened.
    std::fprintf(stderr, "TBlobStream: %s\n", e.Message().c_str());
  }
}

Int64 TBlobStream::Write(const void* buffer, Int64 count) {
  if (mode_ == bmRead) throw EWriteError("Cannot write to a BLOB opened for reading");
  modified_ = true;
  return TMemoryStream::Write(buffer, count);
}

void TBlobStream::SetSize(Int64 newSize) {
  if (mode_ == bmRead) throw EWriteError("Cannot truncate a BLOB opened for reading");
  modified_ = true;
  TMemoryStream::SetSize(newSize);
}
