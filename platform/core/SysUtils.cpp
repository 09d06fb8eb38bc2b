/*
 * Turns numbers, dates and times into text and back, and holds the string, path and UTF-8 helpers
 * around that. Integer and date parsing sits in Try functions that return false and leave the
 * result alone on failure; their throwing versions raise an EConvertError quoting the text. A date
 * is a double whose whole part counts days and whose fraction is the time of day, and the
 * encoders, decoders and text functions all meet in that one number.
 */
#include "platform/core/SysUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <ctime>

void Abort() { throw EAbort(); }

namespace {

[[noreturn]] void FormatError(const String& pattern) {
  throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
}

String Pad(String text, int width, bool left) {
  if (width > 0 && static_cast<int>(text.size()) < width) {
    String fill(width - text.size(), ' ');
    text = left ? text + fill : fill + text;
  }
  return text;
}

}  // namespace

// Arguments are taken from left to right; a missing one or a wrong type raises, while surplus ones
// are ignored.
String Format(const String& pattern, std::initializer_list<TVarRec> args) {
  String out;
  auto arg = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c != '%') { out += c; continue; }
    if (++i >= pattern.size()) FormatError(pattern);
    if (pattern[i] == '%') { out += '%'; continue; }
    bool left = false;
    if (pattern[i] == '-') { left = true; ++i; }
    // A precision of -1 means none was given, as 0 is a valid one: 2.5 prints as 2.50 with %f but
    // without decimals with %.0f.
    int width = 0, precision = -1;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])))
      width = width * 10 + (pattern[i++] - '0');
    if (i < pattern.size() && pattern[i] == '.') {
      precision = 0;
      ++i;
      while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])))
        precision = precision * 10 + (pattern[i++] - '0');
    }
    if (i >= pattern.size() || arg == args.end()) FormatError(pattern);
    char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    const TVarRec& value = *arg++;
    char buf[64];
    String piece;
    switch (kind) {
      case 's':
        if (!std::holds_alternative<String>(value)) FormatError(pattern);
        piece = std::get<String>(value);
        if (precision >= 0 && static_cast<int>(piece.size()) > precision) piece.resize(precision);
        break;
      case 'd': case 'u': case 'x':
        if (!std::holds_alternative<Int64>(value)) FormatError(pattern);
        std::snprintf(buf, sizeof buf, kind == 'x' ? "%llX" : "%lld",
                      static_cast<long long>(std::get<Int64>(value)));
        piece = buf;
        if (precision > static_cast<int>(piece.size())) piece = String(precision - piece.size(), '0') + piece;
        break;
      case 'f': case 'g': case 'n': case 'e': {
        double d;
        if (std::holds_alternative<double>(value)) d = std::get<double>(value);
        else if (std::holds_alternative<Int64>(value)) d = static_cast<double>(std::get<Int64>(value));
        else FormatError(pattern);
        const char* f = kind == 'g' ? "%.*g" : kind == 'e' ? "%.*E" : "%.*f";
        std::snprintf(buf, sizeof buf, f, precision < 0 ? (kind == 'g' ? 15 : 2) : precision, d);
        piece = buf;
        if (kind == 'n') {  // thousands separators
          auto dot = piece.find('.');
          size_t end = dot == String::npos ? piece.size() : dot;
          size_t start = piece[0] == '-' ? 1 : 0;
          // Goes from right to left so that an inserted comma does not shift the places still to
          // come. For 1234567.89 end is 7, so commas go in at 4 and 1, giving 1,234,567.89. start
          // keeps a comma from following a minus sign.
          for (int pos = static_cast<int>(end) - 3; pos > static_cast<int>(start); pos -= 3)
            piece.insert(pos, ",");
        }
        break;
      }
      default:
        FormatError(pattern);
    }
    out += Pad(piece, width, left);
  }
  return out;
}

String IntToStr(Int64 value) { return std::to_string(value); }

bool TryStrToInt(const String& text, Integer& value) {
  String t = Trim(text);
  if (t.empty()) return false;
  // strtoll sets errno on overflow but does not clear it, so an earlier error would fail a good
  // number.
  errno = 0;
  char* end = nullptr;
  long long v;
  if (t.size() > 1 && t[0] == '$') v = std::strtoll(t.c_str() + 1, &end, 16);
  else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) v = std::strtoll(t.c_str() + 2, &end, 16);
  else v = std::strtoll(t.c_str(), &end, 10);
  // The parse is 64 bits wide so that this test can see what does not fit: $FFFFFFFF is 4294967295
  // and is refused. The check of *end rejects trailing text and also a lone "$", which takes the
  // decimal path.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(const String& text) {
  Integer v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
  return v;
}

String FloatToStr(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

double StrToFloat(const String& text) {
  String t = Trim(text);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  // On empty text strtod stops at the terminating zero, which looks like success, hence the
  // separate test. errno catches values such as 1e999.
  if (t.empty() || errno != 0 || *end != '\0')
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

String Trim(const String& text) {
  // Control characters are cut along with spaces; the unsigned cast keeps UTF-8 bytes from
  // counting as negative and being cut too.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

String UpperCase(const String& text) {
  String r = text;
  for (auto& c : r) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

String LowerCase(const String& text) {
  String r = text;
  for (auto& c : r) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

bool SameText(const String& a, const String& b) { return UpperCase(a) == UpperCase(b); }

String ExtractFilePath(const String& fileName) {
  auto slash = fileName.rfind('/');
  return slash == String::npos ? String() : fileName.substr(0, slash + 1);
}

String ExtractFileName(const String& fileName) {
  auto slash = fileName.rfind('/');
  return slash == String::npos ? fileName : fileName.substr(slash + 1);
}

String ExtractFileExt(const String& fileName) {
  // Cutting off the directory first keeps its dots out of the search: "/v1.2/readme" has no
  // extension.
  String name = ExtractFileName(fileName);
  auto dot = name.rfind('.');
  return dot == String::npos ? String() : name.substr(dot);
}

bool FileExists(const String& fileName) {
  struct stat st{};
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Dates and times ------------------------------------------------------------------------------

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 0001-01-01 (proleptic Gregorian) to 1899-12-30.
constexpr long kDelta = 693593;

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // month is tested before DaysInMonth, which uses it as an index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  long y = year - 1;
  // y counts the full years gone by; the other terms add their leap days. For 1900-01-01 that is
  // 693135 + 474 - 18 + 4 = 693595, and taking off kDelta gives 2.
  long days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  days += day - 1;
  value = static_cast<double>(days - kDelta);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  value = (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / 86400000.0;
  return true;
}

// The time of day in milliseconds, rounded so 0.999999 of a second does not read as 59.
long long TimeMs(TDateTime value) {
  // The sign belongs to the day alone, so -1.25 is 06:00 just as 1.25 is.
  double frac = std::fabs(value - std::trunc(value));
  long long ms = std::llround(frac * 86400000.0);
  // Rounding may reach a full day, but the date is truncated separately and would not move on, so
  // the last millisecond stands in for an hour 24.
  return ms >= 86400000LL ? 86399999LL : ms;
}

}  // namespace

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime v;
  if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime v;
  if (!TryEncodeTime(hour, min, sec, msec, v)) throw EConvertError("Invalid argument to time encode");
  return v;
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day) {
  long days = static_cast<long>(std::trunc(value)) + kDelta;
  // Outside years 1 to 9999 the parts come back as zeros, with no exception, and DateToStr shows
  // 0000-00-00.
  if (days < 0 || days > 3652058) { year = month = day = 0; return; }
  long y400 = days / 146097, rest = days % 146097;
  // The last day of a 400-year cycle has rest 146096, and 146096 / 36524 is 4, one century too
  // many; the cap keeps it as 31 December of the cycle's last year. y1 is capped for the same
  // reason, at 1460 / 365.
  long y100 = std::min(rest / 36524, 3L);
  rest -= y100 * 36524;
  long y4 = rest / 1461;
  rest %= 1461;
  long y1 = std::min(rest / 365, 3L);
  rest -= y1 * 365;
  int y = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  int m = 1;
  while (rest >= DaysInMonth(y, m)) rest -= DaysInMonth(y, m++);
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(rest + 1);
}

void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec) {
  long long ms = TimeMs(value);
  msec = static_cast<Word>(ms % 1000);
  ms /= 1000;
  sec = static_cast<Word>(ms % 60);
  ms /= 60;
  min = static_cast<Word>(ms % 60);
  hour = static_cast<Word>(ms / 60);
}

String DateToStr(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned{y}, unsigned{m}, unsigned{d});
  return buf;
}

String TimeToStr(TDateTime value) {
  Word h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", unsigned{h}, unsigned{n}, unsigned{s});
  return buf;
}

String DateTimeToStr(TDateTime value) {
  // A time under one second counts as midnight, since the text could not show it.
  return TimeMs(value) / 1000 == 0 ? DateToStr(value) : DateToStr(value) + " " + TimeToStr(value);
}

bool TryStrToDateTime(const String& text, TDateTime& value) {
  String t = Trim(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
  TDateTime date = 0, time = 0;
  if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) == 3) {
    if (!TryEncodeDate(y, mo, d, date)) return false;
    String rest = Trim(t.substr(consumed));
    if (!rest.empty() && (rest[0] == 'T' || rest[0] == 't')) rest = rest.substr(1);
    if (rest.empty()) { value = date; return true; }
    t = rest;
  } else if (t.find(':') == String::npos) {
    // Text without a date must at least hold a time; date then stays 0 and the value is the
    // fraction alone.
    return false;
  }
  consumed = 0;
  // Seconds are optional, so the position is recorded twice: "12:30" stops with 2 fields and
  // consumed at 5. "12:30:" leaves consumed at 5 too, which differs from its length of 6 and
  // fails.
  int n = std::sscanf(t.c_str(), "%2d:%2d%n:%2d%n", &h, &mi, &consumed, &s, &consumed);
  if (n < 2 || static_cast<size_t>(consumed) != t.size() || !TryEncodeTime(h, mi, n == 3 ? s : 0, 0, time))
    return false;
  value = date + time;
  return true;
}

TDateTime StrToDateTime(const String& text) {
  TDateTime v;
  if (!TryStrToDateTime(text, v)) throw EConvertError("'" + text + "' is not a valid date and time");
  return v;
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx.
bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

Integer CharLength(const String& text) {
  Integer count = 0;
  for (char c : text) count += ContinuesCharacter(c) ? 0 : 1;
  return count;
}

size_t CharPrefixBytes(const String& text, Integer count) {
  size_t end = 0;
  for (Integer taken = 0; end < text.size(); ++end) {
    // Stops at the first byte of the character after the last one wanted, so no sequence is split.
    // With count 2, the bytes 6E C3 A9 21 count 6E and C3, pass over A9 as a continuation and stop
    // at 21, giving 3.
    if (!ContinuesCharacter(text[end]) && taken++ == count) break;
  }
  return end;
}
