/*
 * Turns the text of a form description into a tree of TFormObject with properties, nested children
 * and typed values. Next scans one token into FToken, and the Parse methods, a recursive descent,
 * decide from that single token what follows; they leave FToken on the first token not yet used.
 * FPos and FLine only move forward during a parse. Failures leave through Error, which throws with
 * the line held in FToken, so code that wants to blame an earlier line sets FToken.Line first.
 */
#include "platform/core/FormParser.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of each character as a hexadecimal digit, -1 for the others.
constexpr std::array<int8_t, 256> kHexDigits = [] {
  std::array<int8_t, 256> digits{};
  for (int c = 0; c < 256; ++c)
    digits[static_cast<size_t>(c)] = c >= '0' && c <= '9'   ? static_cast<int8_t>(c - '0')
                                     : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
                                     : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                                                            : static_cast<int8_t>(-1);
  return digits;
}();

int HexValue(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

String Printable(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 32 && u < 127) return String("'") + c + "'";
  String code = "#";
  code += IntToStr(u);
  return code;
}

// Code points above 255 in #nnn are kept as UTF-8, the code page of our strings.
void AppendCodePoint(String& out, unsigned long cp) {
  if (cp < 0x100) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // For example #8364 (0x20AC) becomes the bytes E2 82 AC: the top 4 bits, the middle 6 and the
    // low 6.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Gives a value as text for a reader. Apostrophes in a string are not doubled, and lists,
// collections and binary data are only named, so the result cannot in general be parsed back.
String TFormValue::Describe() const {
  switch (Kind) {
    case vaInteger: return IntToStr(Integer);
    case vaFloat: return FloatToStr(Float);
    case vaString: return "'" + Text + "'";
    case vaIdent: return Text;
    case vaSet: {
      String s = "[";
      for (size_t i = 0; i < SetItems.size(); ++i) s += (i ? ", " : "") + SetItems[i];
      return s + "]";
    }
    case vaList: return "a list";
    case vaCollection: return "a collection";
    case vaBinary: return "binary data";
  }
  return String();
}

TFormParser::TFormParser(const String& text) : FText(text) {}

void TFormParser::Error(const String& what) const { throw EFormReadError(FToken.Line, what); }

String TFormParser::TokenText() const {
  switch (FToken.Kind) {
    case tkEnd: return "end of file";
    case tkIdent: return "'" + FToken.Text + "'";
    case tkInteger: return IntToStr(FToken.Integer);
    case tkFloat: return FloatToStr(FToken.Float);
    case tkString: return "string '" + FToken.Text + "'";
    case tkBinary: return "binary data";
    case tkSymbol: return "'" + FToken.Text + "'";
  }
  return String();
}

void TFormParser::Expected(const String& what) const {
  Error(what + " expected but " + TokenText() + " found");
}

// Keywords are ordinary tkIdent tokens to the scanner, so a place that takes a name must itself
// refuse 'end' or 'object' where that matters.
bool TFormParser::IsKeyword(const char* word) const {
  return FToken.Kind == tkIdent && SameText(FToken.Text, word);
}

void TFormParser::Expect(char c) {
  if (!IsSymbol(c)) Expected(String("'") + c + "'");
  Next();
}

String TFormParser::ExpectIdent(const String& what) {
  if (FToken.Kind != tkIdent) Expected(what);
  String s = FToken.Text;
  Next();
  return s;
}

// Counts lines by the line feed alone, so a CR LF pair counts once, and treats every byte up to
// the space as blank. ScanBinary keeps its own count, since line breaks inside braces do not pass
// through here.
void TFormParser::SkipBlanks() {
  while (FPos < FText.size()) {
    char c = FText[FPos];
    if (c == '\n') {
      ++FLine;
      ++FPos;
    } else if (static_cast<unsigned char>(c) <= ' ') {
      ++FPos;
    } else {
      break;
    }
  }
}

void TFormParser::Next() {
  SkipBlanks();
  // A fresh token, so that no text, bytes or OnlyNegative of the last one survive. The line is set
  // before scanning because an Error thrown on the way uses it.
  FToken = TToken();
  FToken.Line = FLine;
  if (FPos >= FText.size()) {
    FToken.Kind = tkEnd;
    return;
  }
  char c = FText[FPos];
  if (IsIdentStart(c)) {
    size_t start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
    FToken.Kind = tkIdent;
    FToken.Text = String(FText.substr(start, FPos - start));
  } else if (IsDigit(c)) {
    ScanNumber(false);
  } else if (c == '$') {
    ++FPos;
    ScanNumber(true);
  } else if (c == '\'' || c == '#') {
    ScanString();
  } else if (c == '{') {
    ScanBinary();
  } else if (String("=:.,[]()<>+-").find(c) != String::npos) {
    // Signs are tokens of their own: numbers are scanned without one and ParseValue applies it.
    FToken.Kind = tkSymbol;
    FToken.Text = String(1, c);
    ++FPos;
  } else {
    Error("Invalid character " + Printable(c));
  }
}

void TFormParser::ScanNumber(bool hex) {
  size_t start = FPos;
  if (hex) {
    while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) ++FPos;
    String digits(FText.substr(start, FPos - start));
    if (digits.empty()) Error("Invalid hexadecimal number $");
    // Counts digits without leading zeros, so $ followed by 16 zeros and a 1 counts as one digit.
    // For zeros alone find_first_not_of gives npos, and the min leaves one digit. Sixteen digits
    // fit 64 bits, so strtoull below cannot overflow.
    if (digits.size() - std::min(digits.size() - 1, digits.find_first_not_of('0')) > 16)
      Error("Number $" + digits + " is out of range");
    // Hexadecimal numbers are values like decimal ones, never bit patterns: $FFFFFFFFFFFFFFFF
    // is too large rather than -1.
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, 16);
    if (v > 9223372036854775808ULL) Error("Number $" + digits + " is out of range");
    FToken.Kind = tkInteger;
    FToken.Integer = static_cast<Int64>(v);
    // 2^63 does not fit a positive Int64; the flag lets ParseValue accept it after a minus sign
    // only.
    FToken.OnlyNegative = v == 9223372036854775808ULL;
    return;
  }
  bool isFloat = false;
  while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
  if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
    isFloat = true;
    ++FPos;
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
  }
  if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
    size_t e = FPos + 1;
    if (e < FText.size() && (FText[e] == '+' || FText[e] == '-')) ++e;
    // FPos moves past the 'e' only when the exponent has digits. In 1e or 1e+ it stays on the 'e',
    // which the check for identifier characters below then reports as an invalid number.
    if (e < FText.size() && IsDigit(FText[e])) {
      isFloat = true;
      FPos = e;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
  }
  if (FPos < FText.size() && IsIdentChar(FText[FPos]))
    Error("Invalid number " + String(FText.substr(start, FPos + 1 - start)));
  String digits(FText.substr(start, FPos - start));
  // strtod and strtoull set errno on a range error but do not clear it on success.
  errno = 0;
  if (isFloat) {
    FToken.Kind = tkFloat;
    FToken.Float = std::strtod(digits.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(FToken.Float)) Error("Number " + digits + " is out of range");
  } else {
    FToken.Kind = tkInteger;
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
    // One more than the largest Int64 is allowed for the most negative number.
    if (errno == ERANGE || v > 9223372036854775808ULL) Error("Number " + digits + " is out of range");
    FToken.Integer = static_cast<Int64>(v);
    FToken.OnlyNegative = v == 9223372036854775808ULL;
  }
}

// Joins quoted pieces and character codes that touch into one token: 'a'#13#10'b' yields four
// characters. A blank between pieces ends the token, and a line break inside quotes is an error,
// so a string token never spans lines.
void TFormParser::ScanString() {
  FToken.Kind = tkString;
  String& out = FToken.Text;
  while (FPos < FText.size()) {
    char c = FText[FPos];
    if (c == '\'') {
      ++FPos;
      while (true) {
        if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
          Error("Unterminated string");
        char s = FText[FPos++];
        if (s == '\'') {
          if (FPos < FText.size() && FText[FPos] == '\'') {
            out += '\'';
            ++FPos;
            continue;
          }
          break;
        }
        out += s;
      }
    } else if (c == '#') {
      ++FPos;
      bool hex = FPos < FText.size() && FText[FPos] == '$';
      if (hex) ++FPos;
      size_t start = FPos;
      while (FPos < FText.size() && (hex ? HexValue(FText[FPos]) >= 0 : IsDigit(FText[FPos]))) ++FPos;
      String digits(FText.substr(start, FPos - start));
      // Seven digits are at most $FFFFFFF or 9999999, which fit even a 32-bit unsigned long, so
      // the range check that follows sees the true value. Leading zeros count towards the seven.
      if (digits.empty() || digits.size() > 7) Error("Invalid character code #" + digits);
      unsigned long cp = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
      if (cp > 0x10FFFF) Error("Invalid character code #" + digits);
      AppendCodePoint(out, cp);
    } else {
      break;
    }
  }
}

// The scan runs on local pointers and a digit table, not through the members, so that the
// loop over a large bitmap's digits stays in registers.
void TFormParser::ScanBinary() {
  const int startLine = FLine;
  const char* const text = FText.data();
  const char* const end = text + FText.size();
  const char* p = text + FPos + 1;  // past '{'
  FToken.Kind = tkBinary;
  std::vector<uint8_t>& bytes = FToken.Bytes;
  const void* close = std::memchr(p, '}', static_cast<size_t>(end - p));
  // Room for the most bytes the text up to '}' can hold, at two characters each; the unchecked
  // writes through out rely on it. Blanks make the estimate too large, and the last resize trims
  // it.
  bytes.resize(static_cast<size_t>((close ? static_cast<const char*>(close) : end) - p) / 2);
  uint8_t* out = bytes.data();
  int lines = 0;
  int high = -1;
  while (true) {
    // high holds the first digit of a pair that a blank or line break has split. Until its partner
    // arrives the fast loop must not run, or the pairs would shift by one digit.
    if (high < 0) {
      // Whole pairs of digits, the bulk of the data.
      while (end - p >= 2) {
        const int first = kHexDigits[static_cast<unsigned char>(p[0])];
        const int second = kHexDigits[static_cast<unsigned char>(p[1])];
        // -1 has its sign bit set, so one test catches a character that is no digit in either
        // place.
        if ((first | second) < 0) break;
        *out++ = static_cast<uint8_t>(first << 4 | second);
        p += 2;
      }
    }
    if (p == end) {
      FToken.Line = startLine;
      Error("Binary data has no closing '}'");
    }
    const char c = *p++;
    const int v = kHexDigits[static_cast<unsigned char>(c)];
    if (v >= 0) {
      if (high < 0) {
        high = v;
      } else {
        *out++ = static_cast<uint8_t>(high << 4 | v);
        high = -1;
      }
      continue;
    }
    if (c == '}') break;
    if (c == '\n') {
      ++lines;
      continue;
    }
    if (static_cast<unsigned char>(c) <= ' ') continue;
    FPos = static_cast<size_t>(p - text);
    FLine = startLine + lines;
    // With no '}' left on this line the data ran into the next property or 'end'.
    const size_t eol = FText.find('\n', FPos);
    // When both searches find nothing they give npos, and the test still holds. In data without
    // its brace before 'end', the 'e' passes as a digit and the 'n' leads here.
    if (FText.find('}', FPos - 1) >= eol) {
      FToken.Line = startLine;
      Error("Binary data has no closing '}'");
    }
    FToken.Line = FLine;
    Error("Invalid binary data: " + Printable(c) + " is not a hexadecimal digit");
  }
  FPos = static_cast<size_t>(p - text);
  FLine = startLine + lines;
  if (high >= 0) {
    FToken.Line = FLine;
    Error("Invalid binary data: odd number of hexadecimal digits");
  }
  bytes.resize(static_cast<size_t>(out - bytes.data()));
}

TFormObject TFormParser::Parse() {
  FPos = 0;
  FLine = 1;
  Next();
  if (!IsKeyword("object") && !IsKeyword("inherited") && !IsKeyword("inline")) Expected("'object'");
  TFormObject root;
  ParseObject(root, 0);
  // Exactly one root object is allowed; further tokens after its 'end' are an error.
  if (FToken.Kind != tkEnd) Expected("End of file");
  return root;
}

void TFormParser::ParseObject(TFormObject& object, int depth) {
  // The depth is passed on to property values too, so components, lists and collections share one
  // limit on recursion.
  if (depth > MaxDepth) Error("Components are nested too deeply");
  object.Line = FToken.Line;
  Next();  // 'object'
  String first = ExpectIdent("Component name or class name");
  if (IsSymbol(':')) {
    Next();
    object.Name = first;
    // As these words are identifiers, 'object Panel1:' followed by 'end' would otherwise take
    // 'end' as the class.
    if (IsKeyword("end") || IsKeyword("object")) Expected("Class name");
    object.ClassName = ExpectIdent("Class name");
  } else {
    object.ClassName = first;
  }
  while (true) {
    if (FToken.Kind == tkEnd) {
      // Points at the line where the object began, since the end of the text does not show which
      // object was left open.
      FToken.Line = object.Line;
      Error("Object " + (object.Name.empty() ? object.ClassName : object.Name) + " has no 'end'");
    }
    if (IsKeyword("end")) {
      Next();
      return;
    }
    if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
      object.Children.emplace_back();
      // The reference to the new child stays valid: this object's Children does not grow again
      // until the call returns.
      ParseObject(object.Children.back(), depth + 1);
    } else {
      object.Properties.push_back(ParseProperty(depth));
    }
  }
}

TFormProperty TFormParser::ParseProperty(int depth) {
  TFormProperty prop;
  prop.Line = FToken.Line;
  prop.Path = ExpectIdent("Property name");
  while (IsSymbol('.')) {
    Next();
    prop.Path += '.';
    prop.Path += ExpectIdent("Property name");
  }
  Expect('=');
  prop.Value = ParseValue(depth);
  return prop;
}

TFormValue TFormParser::ParseValue(int depth) {
  TFormValue v;
  v.Line = FToken.Line;
  switch (FToken.Kind) {
    case tkInteger:
      if (FToken.OnlyNegative) Error("Number is out of range");
      v.Kind = TFormValue::vaInteger;
      v.Integer = FToken.Integer;
      Next();
      return v;
    case tkFloat:
      v.Kind = TFormValue::vaFloat;
      v.Float = FToken.Float;
      Next();
      return v;
    case tkString:
      v.Kind = TFormValue::vaString;
      v.Text = FToken.Text;
      Next();
      while (IsSymbol('+')) {
        Next();
        if (FToken.Kind != tkString) Expected("String");
        v.Text += FToken.Text;
        Next();
      }
      return v;
    case tkBinary:
      v.Kind = TFormValue::vaBinary;
      v.Bytes = std::move(FToken.Bytes);
      Next();
      return v;
    case tkIdent:
      if (IsKeyword("end") || IsKeyword("object")) Expected("Property value");
      v.Kind = TFormValue::vaIdent;
      v.Text = FToken.Text;
      Next();
      while (IsSymbol('.')) {
        Next();
        v.Text += '.';
        v.Text += ExpectIdent("Identifier");
      }
      return v;
    case tkSymbol:
      break;
    case tkEnd:
      Expected("Property value");
  }
  if (IsSymbol('-') || IsSymbol('+')) {
    bool negative = IsSymbol('-');
    Next();
    if (FToken.Kind == tkInteger) {
      v.Kind = TFormValue::vaInteger;
      if (FToken.OnlyNegative) {
        if (!negative) Error("Number is out of range");
        // Set directly, because the token's value is already the minimum and negating it would
        // overflow.
        v.Integer = std::numeric_limits<Int64>::min();
      } else {
        v.Integer = negative ? -FToken.Integer : FToken.Integer;
      }
    } else if (FToken.Kind == tkFloat) {
      v.Kind = TFormValue::vaFloat;
      v.Float = negative ? -FToken.Float : FToken.Float;
    } else {
      Expected("Number");
    }
    Next();
    return v;
  }
  if (IsSymbol('[')) {
    v.Kind = TFormValue::vaSet;
    Next();
    if (IsSymbol(']')) {
      Next();
      return v;
    }
    // A comma must be followed by another element, so [a,] is refused, while [] was accepted above
    // as the empty set.
    while (true) {
      v.SetItems.push_back(ExpectIdent("Set element"));
      if (IsSymbol(']')) {
        Next();
        return v;
      }
      Expect(',');
    }
  }
  if (IsSymbol('(')) {
    if (depth > MaxDepth) Error("Values are nested too deeply");
    v.Kind = TFormValue::vaList;
    Next();
    // Elements follow one another without commas: (1 -2 'a' + 'b') holds three values, 1, -2 and
    // 'ab'.
    while (!IsSymbol(')')) {
      if (FToken.Kind == tkEnd) {
        FToken.Line = v.Line;
        Error("List has no closing ')'");
      }
      v.List.push_back(ParseValue(depth + 1));
    }
    Next();
    return v;
  }
  if (IsSymbol('<')) {
    if (depth > MaxDepth) Error("Collections are nested too deeply");
    v.Kind = TFormValue::vaCollection;
    Next();
    // Each item runs from 'item' to 'end' and holds properties only, possibly none. Between the
    // angle brackets, 'item Width = 5 end item end' gives two items, the second of them empty.
    while (!IsSymbol('>')) {
      if (!IsKeyword("item")) Expected("'item' or '>'");
      TFormItem item;
      item.Line = FToken.Line;
      Next();
      while (!IsKeyword("end")) {
        if (FToken.Kind == tkEnd) {
          FToken.Line = item.Line;
          Error("Collection item has no 'end'");
        }
        item.Properties.push_back(ParseProperty(depth + 1));
      }
      Next();
      v.Items.push_back(std::move(item));
    }
    Next();
    return v;
  }
  Expected("Property value");
}
