#include "platform/data/FormatText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace dbformat {

namespace {

// Splits at ';' outside quotes.
std::vector<String> Sections(const String& pattern) {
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
    sections.back() += c;
  }
  return sections;
}

String FormatSection(const String& section, double value, bool withSign) {
  // Literals before the first digit placeholder form the prefix, after the last the suffix.
  String prefix, suffix;
  int intZeros = 0, fracZeros = 0, fracMax = 0;
  bool thousands = false, inFraction = false, seenDigit = false, anyHash = false;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      else (seenDigit ? suffix : prefix) += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '0' || c == '#') {
      // FIXME: a literal between digit placeholders moves in front of the number instead of
      // standing between its digits: the digits are written as one run.
      if (!suffix.empty()) {
        prefix += suffix;
        suffix.clear();
      }
      seenDigit = true;
      if (inFraction) {
        ++fracMax;
        if (c == '0') fracZeros = fracMax;
      } else if (c == '0') {
        ++intZeros;
      } else {
        anyHash = true;
      }
    } else if (c == '.' && !inFraction) {
      inFraction = true;
      seenDigit = true;
    } else if (c == ',' && seenDigit && !inFraction) {
      thousands = true;
    } else {
      (seenDigit ? suffix : prefix) += c;
    }
  }
  if (!seenDigit) return prefix + suffix;

  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", fracMax, std::fabs(value));
  String digits = buf;
  String intPart = digits, fracPart;
  if (auto dot = digits.find('.'); dot != String::npos) {
    intPart = digits.substr(0, dot);
    fracPart = digits.substr(dot + 1);
  }
  while (static_cast<int>(fracPart.size()) > fracZeros && !fracPart.empty() && fracPart.back() == '0')
    fracPart.pop_back();
  if (intPart == "0" && intZeros == 0 && anyHash) intPart.clear();
  while (static_cast<int>(intPart.size()) < intZeros) intPart.insert(intPart.begin(), '0');
  if (thousands && intPart.size() > 3) {
    String grouped;
    int count = 0;
    for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
      if (count > 0 && count % 3 == 0) grouped.insert(grouped.begin(), ',');
      grouped.insert(grouped.begin(), *it);
      ++count;
    }
    intPart = grouped;
  }
  String number = intPart;
  if (!fracPart.empty()) number += "." + fracPart;
  bool negative = withSign && value < 0 && (std::fabs(value) * std::pow(10.0, fracMax) >= 0.5);
  return (negative ? "-" : "") + prefix + number + suffix;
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
  if (weekDay < 0) weekDay += 7;
  String out;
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
        n = 1;
        out += c;
        break;
    }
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

bool StorageToDateTime(const String& text, TDateTime& value) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
  TDateTime date = 0, time = 0;
  const char* p = text.c_str();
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
      if (digits < 3) ms = ms * 10 + (*p - '0');
      ++digits;
      ++p;
    }
    for (; digits < 3; ++digits) ms *= 10;
  }
  if (*p != '\0' || h > 23 || mi > 59 || s > 59) return false;
  time = EncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s),
                    static_cast<Word>(ms));
  value = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace dbformat
