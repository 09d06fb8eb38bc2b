/*
 * Renders numbers and TDateTime values by pattern, and converts dates and times to and from stored
 * text. FormatFloatPattern splits a pattern into sections, picks one by the value's sign, and has
 * FormatSection parse it into slots and fill them with the digits of the rounded absolute value.
 * FormatDateTimePattern instead walks its pattern once, left to right, turning each run of a field
 * letter into text. The storage functions use fixed layouts, and StorageToDateTime also accepts a
 * 'T' separator or a time without seconds.
 */
#include "platform/data/FormatText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace dbformat {

namespace {

// Splits at ';' outside quotes.
std::vector<String> Sections(const String& pattern) {
  // Starting with one entry means that even an empty pattern yields a section, so sections[0]
  // always exists.
  std::vector<String> sections(1);
  char quote = 0;
  for (char c : pattern) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    // Quote marks stay in the section text, because ReadNumberPattern needs them to tell literals
    // from placeholders.
    sections.back() += c;
  }
  return sections;
}

// A section read into its parts: the literals before the first digit placeholder and after the
// last, and between them the integer and fraction slots, each a digit ('0' or '#') or a literal.
struct TNumberPattern {
  String prefix, suffix;
  std::vector<String> intSlots, fracSlots;  // "0", "#" or a literal's text
  bool thousands = false, seenDigit = false;
};

bool IsDigitSlot(const String& slot) { return slot == "0" || slot == "#"; }

// Reads the section in one pass, holding literals in pending until a later character shows where
// they belong. For "(000) 000" the prefix becomes "(", and ") " becomes a slot between the two
// groups of digits.
TNumberPattern ReadNumberPattern(const String& section) {
  TNumberPattern p;
  bool inFraction = false;
  String pending;  // literals after the last slot so far: the suffix, unless a digit follows
  char quote = 0;
  auto addDigit = [&](char c) {
    std::vector<String>& slots = inFraction ? p.fracSlots : p.intSlots;
    if (!pending.empty() && p.seenDigit) slots.push_back(pending);
    else if (!pending.empty()) p.prefix += pending;
    pending.clear();
    slots.emplace_back(1, c);
    p.seenDigit = true;
  };
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      else pending += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '0' || c == '#') {
      addDigit(c);
    } else if (c == '.' && !inFraction) {
      // The point ends the integer slots; literals before it stay with them.
      if (p.seenDigit) {
        if (!pending.empty()) p.intSlots.push_back(pending);
      } else {
        p.prefix += pending;
      }
      pending.clear();
      inFraction = true;
      p.seenDigit = true;
    } else if (c == ',' && p.seenDigit && !inFraction) {
      // The comma's place among the integer digits has no effect: "#,##0" and "#,0" group alike.
      // Before the first digit or after the point it is a literal.
      p.thousands = true;
    } else {
      pending += c;
    }
  }
  (p.seenDigit ? p.suffix : p.prefix) += pending;
  return p;
}

int CountSlots(const std::vector<String>& slots, const char* which) {
  int n = 0;
  for (const String& slot : slots) n += slot == which;
  return n;
}

// Integer digits go into the slots from the right; the leftmost digit slot takes any digits left
// over. A literal shows only with a digit to its left.
String FillIntegerSlots(const std::vector<String>& slots, const String& digits) {
  // Example: the slots of "00-00" with digits "12345" take 5, 4, the dash and 3 from the right,
  // then the leftmost slot takes "12", giving "123-45".
  String out;
  size_t left = digits.size();
  int leftmost = -1;
  for (size_t i = 0; i < slots.size(); ++i)
    if (IsDigitSlot(slots[i])) {
      leftmost = static_cast<int>(i);
      break;
    }
  for (int i = static_cast<int>(slots.size()) - 1; i >= 0; --i) {
    const String& slot = slots[static_cast<size_t>(i)];
    if (!IsDigitSlot(slot)) {
      if (left > 0) out.insert(0, slot);
    } else if (i == leftmost) {
      out.insert(0, digits.substr(0, left));
      left = 0;
    } else if (left > 0) {
      out.insert(out.begin(), digits[--left]);
    }
  }
  return out;
}

// Fraction digits go into the slots from the left; a literal shows only with a digit to its right.
String FillFractionSlots(const std::vector<String>& slots, const String& digits) {
  // Literals wait here until another digit follows: ".##-##" with digits "123" gives "12-3", but
  // with "12" the dash is discarded.
  String out, literals;
  size_t used = 0;
  for (const String& slot : slots) {
    if (!IsDigitSlot(slot)) {
      literals += slot;
    } else if (used < digits.size()) {
      out += literals + digits[used++];
      literals.clear();
    }
  }
  return out;
}

String GroupThousands(const String& intPart) {
  String grouped;
  int count = 0;
  for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
    // A comma goes in before each further group of three, counted from the right: "1234567"
    // becomes "1,234,567".
    if (count > 0 && count % 3 == 0) grouped.insert(grouped.begin(), ',');
    grouped.insert(grouped.begin(), *it);
    ++count;
  }
  return grouped;
}

String FormatSection(const String& section, double value, bool withSign) {
  const TNumberPattern p = ReadNumberPattern(section);
  if (!p.seenDigit) return p.prefix + p.suffix;
  const int intZeros = CountSlots(p.intSlots, "0");
  const bool anyHash = CountSlots(p.intSlots, "#") > 0;
  int fracMax = 0, fracZeros = 0;  // fraction digits at most, and always shown (to the last '0')
  for (const String& slot : p.fracSlots) {
    if (!IsDigitSlot(slot)) continue;
    ++fracMax;
    // For "0.0#" fracMax is 2 and fracZeros is 1, so 1.25 keeps both digits and 1 is shown as
    // "1.0".
    if (slot == "0") fracZeros = fracMax;
  }

  char buf[512];
  // Rounding happens before the digits are trimmed and placed, so a carry reaches the integer
  // part: 9.996 with two digits becomes "10.00".
  std::snprintf(buf, sizeof buf, "%.*f", fracMax, std::fabs(value));
  String digits = buf;
  String intPart = digits, fracPart;
  if (auto dot = digits.find('.'); dot != String::npos) {
    intPart = digits.substr(0, dot);
    fracPart = digits.substr(dot + 1);
  }
  while (static_cast<int>(fracPart.size()) > fracZeros && !fracPart.empty() && fracPart.back() == '0')
    fracPart.pop_back();
  // With only '#' slots a zero integer part disappears, so 0.5 in "#.##" gives ".5". A section
  // such as ".00" has no integer slots, so anyHash is false and the "0" stays: "0.50".
  if (intPart == "0" && intZeros == 0 && anyHash) intPart.clear();
  while (static_cast<int>(intPart.size()) < intZeros) intPart.insert(intPart.begin(), '0');
  // Thousands separators group a plain run of digits; literals among the digits take their place.
  const bool literalsInside = std::any_of(p.intSlots.begin(), p.intSlots.end(),
                                          [](const String& slot) { return !IsDigitSlot(slot); });
  String number;
  if (literalsInside) number = FillIntegerSlots(p.intSlots, intPart);
  else number = p.thousands && intPart.size() > 3 ? GroupThousands(intPart) : intPart;
  const String fraction = FillFractionSlots(p.fracSlots, fracPart);
  if (!fraction.empty()) number += "." + fraction;
  // Drops the minus when the value rounds to zero: -0.004 with two fraction digits scales to 0.4,
  // below 0.5, so "0.00" gets no sign.
  bool negative = withSign && value < 0 && (std::fabs(value) * std::pow(10.0, fracMax) >= 0.5);
  return (negative ? "-" : "") + p.prefix + number + p.suffix;
}

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

String Two(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", v);
  return buf;
}

}  // namespace

// A missing or empty section falls back to the first, with a minus added for negatives. A negative
// section gets no automatic minus: "0;(0)" shows -5 as "(5)". The zero section is chosen by the
// exact value before rounding, so 0.001 does not use it.
String FormatFloatPattern(const String& pattern, double value) {
  if (pattern.empty()) return FloatToStr(value);
  std::vector<String> sections = Sections(pattern);
  if (value < 0 && sections.size() >= 2 && !sections[1].empty())
    return FormatSection(sections[1], value, false);
  if (value == 0 && sections.size() >= 3 && !sections[2].empty())
    return FormatSection(sections[2], value, false);
  return FormatSection(sections[0], value, true);
}

String FormatDateTimePattern(const String& pattern, TDateTime value) {
  Word y, mo, d, h, mi, s, ms;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  // Day 0 (1899-12-30) was a Saturday.
  int weekDay = static_cast<int>(std::fmod(std::floor(value) + 6, 7.0));
  // fmod keeps the sign of its dividend, so early dates can give a negative remainder, which would
  // index before the start of the day names.
  if (weekDay < 0) weekDay += 7;
  String out;
  // Set by an hour field and kept across separators, so that a following 'm' or 'mm' means
  // minutes: in "yyyy-mm-dd hh:mm" the first is the month, the second the minutes.
  bool afterHour = false;
  bool twelveHour = LowerCase(pattern).find("am/pm") != String::npos;
  size_t i = 0;
  auto count = [&](char c) {
    size_t n = 0;
    while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    char c = pattern[i];
    char lower = static_cast<char>(c | 0x20);
    if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      if (end == String::npos) end = pattern.size();
      out += pattern.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    // Tested before the field letters, or the 'm' in the marker would be read as a month or minute
    // field.
    if (LowerCase(pattern.substr(i, 5)) == "am/pm") {
      out += h < 12 ? "am" : "pm";
      if (pattern[i] == 'A') out = out.substr(0, out.size() - 2) + (h < 12 ? "AM" : "PM");
      i += 5;
      continue;
    }
    size_t n = count(lower);
    switch (lower) {
      case 'y':
        out += n >= 3 ? IntToStr(y) : Two(y % 100);
        break;
      case 'm':
        if (afterHour && n <= 2) {
          out += n == 2 ? Two(mi) : IntToStr(mi);
        } else if (n >= 4) {
          out += kLongMonths[mo - 1];
        } else if (n == 3) {
          out += kShortMonths[mo - 1];
        } else {
          out += n == 2 ? Two(mo) : IntToStr(mo);
        }
        break;
      case 'd':
        if (n >= 4) out += kLongDays[weekDay];
        else if (n == 3) out += kShortDays[weekDay];
        else out += n == 2 ? Two(d) : IntToStr(d);
        break;
      case 'h': {
        unsigned hour = h;
        if (twelveHour) hour = h % 12 == 0 ? 12 : h % 12;
        out += n >= 2 ? Two(hour) : IntToStr(hour);
        break;
      }
      case 'n': out += n >= 2 ? Two(mi) : IntToStr(mi); break;
      case 's': out += n >= 2 ? Two(s) : IntToStr(s); break;
      case 'z': {
        char buf[8];
        std::snprintf(buf, sizeof buf, n >= 3 ? "%03u" : "%u", unsigned{ms});
        out += buf;
        break;
      }
      default:
        // Resets the run to one, so that repeated characters are copied singly and none is
        // skipped.
        n = 1;
        out += c;
        break;
    }
    // Only another letter ends the link to the hour; punctuation keeps it. Quoted text and the
    // am/pm marker never reach this test.
    if (lower == 'h') afterHour = true;
    else if (lower != ':' && lower != ' ' && n > 0 && std::isalpha(static_cast<unsigned char>(c)))
      afterHour = false;
    i += n;
  }
  return out;
}

String DateToStorage(TDateTime value) { return DateToStr(std::floor(value)); }

String TimeToStorage(TDateTime value) {
  Word h, mi, s, ms;
  DecodeTime(value, h, mi, s, ms);
  char buf[32];
  if (ms != 0)
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", unsigned{h}, unsigned{mi}, unsigned{s},
                  unsigned{ms});
  else
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", unsigned{h}, unsigned{mi}, unsigned{s});
  return buf;
}

String DateTimeToStorage(TDateTime value) { return DateToStorage(value) + " " + TimeToStorage(value); }

// Accepts a date, a time, or both, and writes value only when it returns true. A time alone leaves
// date at 0, so the result falls on day 0.
bool StorageToDateTime(const String& text, TDateTime& value) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
  TDateTime date = 0, time = 0;
  const char* p = text.c_str();
  // sscanf does not count %n in its result, so 3 means that all date fields matched and used holds
  // their length. Text such as "12:30" fails at the first '-', and p stays at the start for the
  // time.
  if (std::sscanf(p, "%4d-%2d-%2d%n", &y, &mo, &d, &used) == 3) {
    try {
      date = EncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d));
    } catch (const EConvertError&) {
      return false;
    }
    p += used;
    while (*p == ' ' || *p == 'T') ++p;
    if (*p == '\0') {
      value = date;
      return true;
    }
  }
  used = 0;
  int fields = std::sscanf(p, "%2d:%2d:%2d%n", &h, &mi, &s, &used);
  if (fields < 3) {
    s = 0;
    used = 0;
    if (std::sscanf(p, "%2d:%2d%n", &h, &mi, &used) < 2) return false;
  }
  p += used;
  if (*p == '.') {
    ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
      // Digits past the third are dropped without rounding, and the loop below pads short
      // fractions: ".5" gives 500 and ".1239" gives 123.
      if (digits < 3) ms = ms * 10 + (*p - '0');
      ++digits;
      ++p;
    }
    for (; digits < 3; ++digits) ms *= 10;
  }
  if (*p != '\0' || h > 23 || mi > 59 || s > 59) return false;
  time = EncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s),
                    static_cast<Word>(ms));
  // Before day 0 the time fraction counts away from zero: day -1 at 06:00 is -1.25, not -0.75.
  value = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace dbformat
