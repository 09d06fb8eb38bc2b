#pragma once
// One stored value of a record, in the engine's own storage classes. Record buffers hold
// these; fields turn them into the types their users ask for.

#include "platform/core/SysUtils.h"

class TDbValue {
 public:
  enum TKind : uint8_t { vkNull, vkInteger, vkFloat, vkText, vkBlob };

  TDbValue() = default;
  static TDbValue FromInt(Int64 value) { TDbValue v; v.FKind = vkInteger; v.FInt = value; return v; }
  static TDbValue FromFloat(double value) { TDbValue v; v.FKind = vkFloat; v.FFloat = value; return v; }
  static TDbValue FromText(String text) { TDbValue v; v.FKind = vkText; v.FBytes = std::move(text); return v; }
  static TDbValue FromBlob(String bytes) { TDbValue v; v.FKind = vkBlob; v.FBytes = std::move(bytes); return v; }

  TKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == vkNull; }
  // Numbers read across integer and float; text and blobs read as 0.
  Int64 AsInt64() const;
  double AsFloat() const;
  // The bytes of text and blobs; numbers in their shortest text.
  String AsText() const;
  // The stored bytes of text and blobs (empty for the other kinds).
  const String& Bytes() const { return FBytes; }
  // In place, so that reading a row reuses what the value holds.
  void SetNull() { Assign(vkNull); }
  void SetInt(Int64 value) { Assign(vkInteger); FInt = value; }
  void SetFloat(double value) { Assign(vkFloat); FFloat = value; }
  void SetBytes(TKind kind, const char* data, size_t size) {
    FKind = kind;
    FInt = 0;
    FBytes.assign(data, size);
  }

  bool operator==(const TDbValue& other) const;

 private:
  void Assign(TKind kind) {
    FKind = kind;
    FInt = 0;
    FBytes.clear();
  }

  TKind FKind = vkNull;
  // A value is one number at most: the two kinds share their storage.
  union {
    Int64 FInt = 0;
    double FFloat;
  };
  String FBytes;
};
