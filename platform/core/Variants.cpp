/*
 * Builds, converts and compares values that pair a type tag with a storage alternative. Several
 * tags share an alternative: the integer kinds all sit in an Int64, and Double and Date both sit
 * in a double, so the tag decides how the number is read. Each conversion switches on the tag
 * before reading the storage, and the two must change together or std::get throws. Kinds a switch
 * doesn't list, Null among them, end in CannotConvert.
 */
#include "platform/core/Variants.h"

#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <limits>

String VarTypeAsText(TVarType type) {
  switch (type) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varDate: return "Date";
    case varBoolean: return "Boolean";
    case varInt64: return "Int64";
    case varString: return "String";
    case varBytes: return "Array of Byte";
    default: return "Unknown";
  }
}

Variant Variant::MakeNull() {
  Variant v;
  v.FType = varNull;
  v.FValue = NullTag{};
  return v;
}

// The double constructor tags the value varDouble, so the tag is replaced afterwards; the stored
// number stays the same.
Variant Variant::FromDateTime(TDateTime value) {
  Variant v(value);
  v.FType = varDate;
  return v;
}

Variant Null() { return Variant::MakeNull(); }
Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime value) { return Variant::FromDateTime(value); }

// Declared noreturn, which is why the switches below can end in a call to it without returning a
// value.
void Variant::CannotConvert(TVarType to) const {
  throw EVariantError("Could not convert variant of type (" + VarTypeAsText(FType) +
                      ") into type (" + VarTypeAsText(to) + ")");
}

namespace {

// Returns false and leaves value unset when the text is neither word nor an integer, so callers
// must test the result first. "-1" and "2" both give True, "0" gives False.
bool TextToBoolean(const String& text, bool& value) {
  String t = Trim(text);
  if (SameText(t, "True")) { value = true; return true; }
  if (SameText(t, "False")) { value = false; return true; }
  Integer n;
  if (TryStrToInt(t, n)) { value = n != 0; return true; }
  return false;
}

}  // namespace

Int64 Variant::AsInt64() const { return ToInt64(varInt64); }

// The target only names the requested type in error messages; the range check for Integer is left
// to AsInteger.
Int64 Variant::ToInt64(TVarType target) const {
  switch (FType) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varInt64: return std::get<Int64>(FValue);
    case varBoolean: return std::get<bool>(FValue) ? -1 : 0;  // the framework's True is -1
    case varDouble: case varDate: {
      double d = std::nearbyint(std::get<double>(FValue));  // half to even, the default mode
      // Written as a negated range test so that NaN, which fails every comparison, raises too. The
      // bounds lie just inside the Int64 limits, keeping the cast below defined. Before this, 2.5
      // has become 2 and 3.5 has become 4.
      if (!(d >= -9.2e18 && d <= 9.2e18))
        throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(FType) +
                            ") into type (" + VarTypeAsText(target) + ")");
      return static_cast<Int64>(d);
    }
    case varString: {
      const String& s = std::get<String>(FValue);
      String t = Trim(s);
      Integer small;
      if (TryStrToInt(t, small)) return small;
      // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject
      // good text.
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(t.c_str(), &end, 10);
      // Empty text needs its own test because strtoll stops at once on the terminator and would
      // pass as 0. The end test refuses trailing characters, as in "12x".
      if (!t.empty() && errno == 0 && *end == '\0') return v;
      throw EConvertError("'" + s + "' is not a valid integer value");
    }
    default: CannotConvert(target);
  }
}

Integer Variant::AsInteger() const {
  Int64 v = ToInt64(varInteger);
  // Checked while still an Int64, since the cast would otherwise silently change a value that
  // doesn't fit.
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
    throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(FType) +
                        ") into type (Integer)");
  return static_cast<Integer>(v);
}

double Variant::AsFloat() const {
  switch (FType) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varInt64: return static_cast<double>(std::get<Int64>(FValue));
    case varBoolean: return std::get<bool>(FValue) ? -1 : 0;
    case varDouble: case varDate: return std::get<double>(FValue);
    case varString: return StrToFloat(std::get<String>(FValue));
    default: CannotConvert(varDouble);
  }
}

bool Variant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varSmallint: case varInteger: case varInt64: return std::get<Int64>(FValue) != 0;
    case varBoolean: return std::get<bool>(FValue);
    // No rounding here: 0.4 is True, although AsInteger gives 0 for it.
    case varDouble: case varDate: return std::get<double>(FValue) != 0;
    case varString: {
      bool b;
      if (!TextToBoolean(std::get<String>(FValue), b))
        throw EConvertError("'" + std::get<String>(FValue) + "' is not a valid boolean value");
      return b;
    }
    default: CannotConvert(varBoolean);
  }
}

String Variant::AsString() const {
  switch (FType) {
    case varEmpty: return String();
    case varSmallint: case varInteger: case varInt64: return IntToStr(std::get<Int64>(FValue));
    case varBoolean: return std::get<bool>(FValue) ? "True" : "False";
    case varDouble: return FloatToStr(std::get<double>(FValue));
    case varDate: return DateTimeToStr(std::get<double>(FValue));
    case varString: return std::get<String>(FValue);
    case varBytes: {
      const TBytes& b = std::get<TBytes>(FValue);
      // Copies one character per byte without any encoding step, so AsBytes on the result gives
      // the same bytes back.
      return String(b.begin(), b.end());
    }
    default: CannotConvert(varString);
  }
}

// Booleans have no case here and raise, unlike in AsFloat, where True reads as -1.
TDateTime Variant::AsDateTime() const {
  switch (FType) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varInt64: return static_cast<double>(std::get<Int64>(FValue));
    case varDouble: case varDate: return std::get<double>(FValue);
    case varString: return StrToDateTime(std::get<String>(FValue));
    default: CannotConvert(varDate);
  }
}

TBytes Variant::AsBytes() const {
  switch (FType) {
    case varEmpty: return TBytes();
    case varString: {
      const String& s = std::get<String>(FValue);
      return TBytes(s.begin(), s.end());
    }
    case varBytes: return std::get<TBytes>(FValue);
    default: CannotConvert(varBytes);
  }
}

bool Variant::operator==(const Variant& other) const {
  bool numeric = VarIsNumeric(*this) || FType == varDate;
  bool otherNumeric = VarIsNumeric(other) || other.FType == varDate;
  if (numeric && otherNumeric) {
    bool ints = std::holds_alternative<Int64>(FValue) && std::holds_alternative<Int64>(other.FValue);
    // Two integers compare as Int64 because doubles lose exactness above 2^53: 9007199254740993
    // and 9007199254740992 would come out equal. AsFloat cannot raise here, as both sides are
    // numbers or dates.
    return ints ? std::get<Int64>(FValue) == std::get<Int64>(other.FValue) : AsFloat() == other.AsFloat();
  }
  // Outside numbers and dates the tags must match, so "12" differs from 12, True from -1, and Null
  // from Empty, while two Nulls are equal.
  return FType == other.FType && FValue == other.FValue;
}

bool VarIsNumeric(const Variant& v) {
  TVarType t = v.VarType();
  return t == varSmallint || t == varInteger || t == varInt64 || t == varDouble;
}

bool VarIsStr(const Variant& v) { return v.VarType() == varString; }

// The test matters for Null, on which AsString raises; VarToDateTime has no such test, so Null
// raises there.
String VarToStr(const Variant& v) { return v.IsClear() ? String() : v.AsString(); }

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }
