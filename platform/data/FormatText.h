#pragma once
// Number and date patterns for the fields' DisplayFormat and EditFormat (used inside this
// layer only).

#include "platform/core/SysUtils.h"

namespace dbformat {

// Patterns: 0 and # digits, ',' anywhere in the digits for thousands, '.' for decimals, literals
// (quoted or not) before, among and after the digits, up to three ';' sections
// (positive;negative;zero). Empty: FloatToStr.
String FormatFloatPattern(const String& pattern, double value);

// Patterns: yyyy yy mmmm mmm mm m dddd ddd dd d hh h nn n ss s zzz z am/pm; 'm' right after
// an hour means minutes; quoted literals; any other character as itself.
String FormatDateTimePattern(const String& pattern, TDateTime value);

// The stored text of dates and times: "yyyy-mm-dd", "hh:nn:ss[.zzz]", both with a space.
String DateToStorage(TDateTime value);
String TimeToStorage(TDateTime value);
String DateTimeToStorage(TDateTime value);
bool StorageToDateTime(const String& text, TDateTime& value);

}  // namespace dbformat
