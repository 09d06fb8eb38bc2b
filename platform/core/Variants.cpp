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
  v.type_ = varNull;
  v.value_ = NullTag{};
  return v;
}

Variant Variant::FromDateTime(TDateTime value) {
  Variant v(value);
  v.type_ = varDate;
  return v;
}

Variant Null() { return Variant::MakeNull(); }
Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime value) { return Variant::FromDateTime(value); }

void Variant::CannotConvert(TVarType to) const {
  throw EVariantError("Could not convert variant of type (" + VarTypeAsText(type_) +
                      ") into type (" + VarTypeAsText(to) + ")");
}

namespace {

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

Int64 Variant::ToInt64(TVarType target) const {
  switch (type_) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varInt64: return std::get<Int64>(value_);
    case varBoolean: return std::get<bool>(value_) ? -1 : 0;  // the framework's True is -1
    case varDouble: case varDate: {
      double d = std::nearbyint(std::get<double>(value_));  // half to even, the default mode
      if (!(d >= -9.2e18 && d <= 9.2e18))
        throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(type_) +
                            ") into type (" + VarTypeAsText(target) + ")");
      return static_cast<Int64>(d);
    }
    case varString: {
      const String& s = std::get<String>(value_);
      String t = Trim(s);
      Integer small;
      if (TryStrToInt(t, small)) return small;
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(t.c_str(), &end, 10);
      if (!t.empty() && errno == 0 && *end == '\0') return v;
      throw EConvertError("'" + s + "' is not a valid integer value");
    }
    default: CannotConvert(target);
  }
}

Integer Variant::AsInteger() const {
  Int64 v = ToInt64(varInteger);
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
    throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(type_) +
                        ") into type (Integer)");
  return static_cast<Integer>(v);
}

double Variant::AsFloat() const {
  switch (type_) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varInt64: return static_cast<double>(std::get<Int64>(value_));
    case varBoolean: return std::get<bool>(value_) ? -1 : 0;
    case varDouble: case varDate: return std::get<double>(value_);
    case varString: return StrToFloat(std::get<String>(value_));
    default: CannotConvert(varDouble);
  }
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty: return false;
    case varSmallint: case varInteger: case varInt64: return std::get<Int64>(value_) != 0;
    case varBoolean: return std::get<bool>(value_);
    case varDouble: case varDate: return std::get<double>(value_) != 0;
    case varString: {
      bool b;
      if (!TextToBoolean(std::get<String>(value_), b))
        throw EConvertError("'" + std::get<String>(value_) + "' is not a valid boolean value");
      return b;
    }
    default: CannotConvert(varBoolean);
  }
}

String Variant::AsString() const {
  switch (type_) {
    case varEmpty: return String();
    case varSmallint: case varInteger: case varInt64: return IntToStr(std::get<Int64>(value_));
    case varBoolean: return std::get<bool>(value_) ? "True" : "False";
    case varDouble: return FloatToStr(std::get<double>(value_));
    case varDate: return DateTimeToStr(std::get<double>(value_));
    case varString: return std::get<String>(value_);
    case varBytes: {
      const TBytes& b = std::get<TBytes>(value_);
      return String(b.begin(), b.end());
    }
    default: CannotConvert(varString);
  }
}

TDateTime Variant::AsDateTime() const {
  switch (type_) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varInt64: return static_cast<double>(std::get<Int64>(value_));
    case varDouble: case varDate: return std::get<double>(value_);
    case varString: return StrToDateTime(std::get<String>(value_));
    default: CannotConvert(varDate);
  }
}

TBytes Variant::AsBytes() const {
  switch (type_) {
    case varEmpty: return TBytes();
    case varString: {
      const String& s = std::get<String>(value_);
      return TBytes(s.begin(), s.end());
    }
    case varBytes: return std::get<TBytes>(value_);
    default: CannotConvert(varBytes);
  }
}

bool Variant::operator==(const Variant& other) const {
  bool numeric = VarIsNumeric(*this) || type_ == varDate;
  bool otherNumeric = VarIsNumeric(other) || other.type_ == varDate;
  if (numeric && otherNumeric) {
    bool ints = std::holds_alternative<Int64>(value_) && std::holds_alternative<Int64>(other.value_);
    return ints ? std::get<Int64>(value_) == std::get<Int64>(other.value_) : AsFloat() == other.AsFloat();
  }
  return type_ == other.type_ && value_ == other.value_;
}

bool VarIsNumeric(const Variant& v) {
  TVarType t = v.VarType();
  return t == varSmallint || t == varInteger || t == varInt64 || t == varDouble;
}

bool VarIsStr(const Variant& v) { return v.VarType() == varString; }

String VarToStr(const Variant& v) { return v.IsClear() ? String() : v.AsString(); }

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }
