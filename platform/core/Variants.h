#pragma once
// Variant: a value of one of a few kinds that fields and untyped properties carry around.
//
//   Variant v = 42;                  // varInteger
//   Variant s = "12";                // varString
//   Integer n = s.AsInteger();       // 12; "x" raises EConvertError
//   Variant n0 = Null();             // VarIsNull(n0); n0.AsInteger() raises EVariantError
//   Variant d = VarFromDateTime(EncodeDate(2024, 1, 31));
//
// Conversions between kinds follow the usual rules: Empty (unassigned) reads as 0, "" or False;
// Null converts to nothing (EVariantError naming both types); text converts to numbers, dates
// and Booleans when it spells one (EConvertError quoting the text otherwise); bytes convert
// only to and from strings.

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/SysUtils.h"

using TVarType = Word;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varBytes = varArray | varByte;  // a byte array, as blob fields hold

using TBytes = std::vector<uint8_t>;

class Variant {
 public:
  Variant() = default;  // Empty (unassigned)
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Variant(T value)
      : FType(sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>) ? varInteger : varInt64),
        FValue(static_cast<Int64>(value)) {}
  Variant(double value) : FType(varDouble), FValue(value) {}
  Variant(float value) : FType(varDouble), FValue(static_cast<double>(value)) {}
  Variant(bool value) : FType(varBoolean), FValue(value) {}
  Variant(const String& value) : FType(varString), FValue(value) {}
  Variant(String&& value) : FType(varString), FValue(std::move(value)) {}
  Variant(const char* value) : FType(varString), FValue(String(value ? value : "")) {}
  Variant(std::nullptr_t) = delete;  // Null() is the null value, not a null pointer
  Variant(TBytes value) : FType(varBytes), FValue(std::move(value)) {}

  static Variant MakeNull();
  static Variant FromDateTime(TDateTime value);

  TVarType VarType() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }
  // Empty or Null: holds no value.
  bool IsClear() const { return FType == varEmpty || FType == varNull; }

  Integer AsInteger() const;   // floats round half to even; out of range: EVariantError
  Int64 AsInt64() const;
  double AsFloat() const;
  bool AsBoolean() const;      // numbers: non-zero; text: "True"/"False" or a number
  String AsString() const;     // Booleans as "True"/"False", dates as DateTimeToStr
  TDateTime AsDateTime() const;
  TBytes AsBytes() const;      // strings give their bytes

  // Same kind of value and equal; numbers compare by value across integer, float and date.
  bool operator==(const Variant& other) const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  using Storage = std::variant<std::monostate, NullTag, Int64, double, bool, String, TBytes>;
  [[noreturn]] void CannotConvert(TVarType to) const;
  Int64 ToInt64(TVarType target) const;

  TVarType FType = varEmpty;
  Storage FValue;
};

// The framework's names for the two clear values and the usual tests.
Variant Null();
Variant Unassigned();
Variant VarFromDateTime(TDateTime value);
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsClear(const Variant& v) { return v.IsClear(); }
inline TVarType VarType(const Variant& v) { return v.VarType(); }
bool VarIsNumeric(const Variant& v);  // integer or float kinds (not dates, not Booleans)
bool VarIsStr(const Variant& v);
// The text of a value; Null and Empty give the empty string rather than an error.
String VarToStr(const Variant& v);
TDateTime VarToDateTime(const Variant& v);
// The name used in conversion messages: "Integer", "String", "Null" ...
String VarTypeAsText(TVarType type);
