#include "platform/core/SysUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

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
  errno = 0;
  char* end = nullptr;
  long long v;
  if (t.size() > 1 && t[0] == '$') v = std::strtoll(t.c_str() + 1, &end, 16);
  else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) v = std::strtoll(t.c_str() + 2, &end, 16);
  else v = std::strtoll(t.c_str(), &end, 10);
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
  if (t.empty() || errno != 0 || *end != '\0')
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

String Trim(const String& text) {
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
  String name = ExtractFileName(fileName);
  auto dot = name.rfind('.');
  return dot == String::npos ? String() : name.substr(dot);
}

bool FileExists(const String& fileName) {
  struct stat st{};
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
