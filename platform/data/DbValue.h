#pragma once
// One stored value of a record, in the engine's own storage classes. Record buffers hold
// these; fields turn them into the types their users ask for.

#include "platform/core/SysUtils.h"

class TDbValue {
 public:
  enum TKind : uint8_t { vkNull, vkInteger, vkFloat, vkText, vkBlob };

  TDbValue() = default;
  static TDbValue FromInt(Int64 value) { TDbValue v; v.kind_ = vkInteger; v.int_ = value; return v; }
  static TDbValue FromFloat(double value) { TDbValue v; v.kind_ = vkFloat; v.float_ = value; return v; }
  static TDbValue FromText(String text) { TDbValue v; v.kind_ = vkText; v.bytes_ = std::move(text); return v; }
  static TDbValue FromBlob(String bytes) { TDbValue v; v.kind_ = vkBlob; v.bytes_ = std::move(bytes); return v; }

  TKind Kind() const { return kind_; }
  bool IsNull() const { return kind_ == vkNull; }
  // Numbers read across integer and float; text and blobs read as 0.
  Int64 AsInt64() const;
  double AsFloat() const;
  // The bytes of text and blobs; numbers in their shortest text.
  String AsText() const;
  // The stored bytes of text and blobs (empty for the other kinds).
  const String& Bytes() const { return bytes_; }

  bool operator==(const TDbValue& other) const;

 private:
  TKind kind_ = vkNull;
  Int64 int_ = 0;
  double float_ = 0;
  String bytes_;
};
