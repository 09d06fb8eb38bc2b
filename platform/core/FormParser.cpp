#include "platform/core/FormParser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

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

TFormParser::TFormParser(const String& text) : text_(text) {}

void TFormParser::Error(const String& what) const { throw EFormReadError(token_.Line, what); }

String TFormParser::TokenText() const {
  switch (token_.Kind) {
    case tkEnd: return "end of file";
    case tkIdent: return "'" + token_.Text + "'";
    case tkInteger: return IntToStr(token_.Integer);
    case tkFloat: return FloatToStr(token_.Float);
    case tkString: return "string '" + token_.Text + "'";
    case tkBinary: return "binary data";
    case tkSymbol: return "'" + token_.Text + "'";
  }
  return String();
}

void TFormParser::Expected(const String& what) const {
  Error(what + " expected but " + TokenText() + " found");
}

bool TFormParser::IsKeyword(const char* word) const {
  return token_.Kind == tkIdent && SameText(token_.Text, word);
}

void TFormParser::Expect(char c) {
  if (!IsSymbol(c)) Expected(String("'") + c + "'");
  Next();
}

String TFormParser::ExpectIdent(const String& what) {
  if (token_.Kind != tkIdent) Expected(what);
  String s = token_.Text;
  Next();
  return s;
}

void TFormParser::SkipBlanks() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (static_cast<unsigned char>(c) <= ' ') {
      ++pos_;
    } else {
      break;
    }
  }
}

void TFormParser::Next() {
  SkipBlanks();
  token_ = TToken();
  token_.Line = line_;
  if (pos_ >= text_.size()) {
    token_.Kind = tkEnd;
    return;
  }
  char c = text_[pos_];
  if (IsIdentStart(c)) {
    size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    token_.Kind = tkIdent;
    token_.Text = text_.substr(start, pos_ - start);
  } else if (IsDigit(c)) {
    ScanNumber(false);
  } else if (c == '$') {
    ++pos_;
    ScanNumber(true);
  } else if (c == '\'' || c == '#') {
    ScanString();
  } else if (c == '{') {
    ScanBinary();
  } else if (String("=:.,[]()<>+-").find(c) != String::npos) {
    token_.Kind = tkSymbol;
    token_.Text = String(1, c);
    ++pos_;
  } else {
    Error("Invalid character " + Printable(c));
  }
}

void TFormParser::ScanNumber(bool hex) {
  size_t start = pos_;
  if (hex) {
    while (pos_ < text_.size() && HexValue(text_[pos_]) >= 0) ++pos_;
    String digits = text_.substr(start, pos_ - start);
    if (digits.empty()) Error("Invalid hexadecimal number $");
    if (digits.size() - std::min(digits.size() - 1, digits.find_first_not_of('0')) > 16)
      Error("Number $" + digits + " is out of range");
    // Hexadecimal numbers are values like decimal ones, never bit patterns: $FFFFFFFFFFFFFFFF
    // is too large rather than -1.
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, 16);
    if (v > 9223372036854775808ULL) Error("Number $" + digits + " is out of range");
    token_.Kind = tkInteger;
    token_.Integer = static_cast<Int64>(v);
    token_.OnlyNegative = v == 9223372036854775808ULL;
    return;
  }
  bool isFloat = false;
  while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
    isFloat = true;
    ++pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    size_t e = pos_ + 1;
    if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
    if (e < text_.size() && IsDigit(text_[e])) {
      isFloat = true;
      pos_ = e;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
  }
  if (pos_ < text_.size() && IsIdentChar(text_[pos_]))
    Error("Invalid number " + text_.substr(start, pos_ + 1 - start));
  String digits = text_.substr(start, pos_ - start);
  errno = 0;
  if (isFloat) {
    token_.Kind = tkFloat;
    token_.Float = std::strtod(digits.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(token_.Float)) Error("Number " + digits + " is out of range");
  } else {
    token_.Kind = tkInteger;
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
    // One more than the largest Int64 is allowed for the most negative number.
    if (errno == ERANGE || v > 9223372036854775808ULL) Error("Number " + digits + " is out of range");
    token_.Integer = static_cast<Int64>(v);
    token_.OnlyNegative = v == 9223372036854775808ULL;
  }
}

void TFormParser::ScanString() {
  token_.Kind = tkString;
  String& out = token_.Text;
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\'') {
      ++pos_;
      while (true) {
        if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
          Error("Unterminated string");
        char s = text_[pos_++];
        if (s == '\'') {
          if (pos_ < text_.size() && text_[pos_] == '\'') {
            out += '\'';
            ++pos_;
            continue;
          }
          break;
        }
        out += s;
      }
    } else if (c == '#') {
      ++pos_;
      bool hex = pos_ < text_.size() && text_[pos_] == '$';
      if (hex) ++pos_;
      size_t start = pos_;
      while (pos_ < text_.size() && (hex ? HexValue(text_[pos_]) >= 0 : IsDigit(text_[pos_]))) ++pos_;
      String digits = text_.substr(start, pos_ - start);
      if (digits.empty() || digits.size() > 7) Error("Invalid character code #" + digits);
      unsigned long cp = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
      if (cp > 0x10FFFF) Error("Invalid character code #" + digits);
      AppendCodePoint(out, cp);
    } else {
      break;
    }
  }
}

void TFormParser::ScanBinary() {
  int startLine = line_;
  ++pos_;  // '{'
  token_.Kind = tkBinary;
  std::vector<uint8_t>& bytes = token_.Bytes;
  bytes.reserve((text_.size() - pos_) / 2);
  int high = -1;
  while (true) {
    if (pos_ >= text_.size()) {
      token_.Line = startLine;
      Error("Binary data has no closing '}'");
    }
    char c = text_[pos_++];
    if (c == '}') break;
    if (c == '\n') {
      ++line_;
      continue;
    }
    if (static_cast<unsigned char>(c) <= ' ') continue;
    int v = HexValue(c);
    if (v < 0) {
      // With no '}' left on this line the data ran into the next property or 'end'.
      size_t eol = text_.find('\n', pos_);
      if (text_.find('}', pos_ - 1) >= eol) {
        token_.Line = startLine;
        Error("Binary data has no closing '}'");
      }
      token_.Line = line_;
      Error("Invalid binary data: " + Printable(c) + " is not a hexadecimal digit");
    }
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) {
    token_.Line = line_;
    Error("Invalid binary data: odd number of hexadecimal digits");
  }
  bytes.shrink_to_fit();
}

TFormObject TFormParser::Parse() {
  pos_ = 0;
  line_ = 1;
  Next();
  if (!IsKeyword("object") && !IsKeyword("inherited") && !IsKeyword("inline")) Expected("'object'");
  TFormObject root;
  ParseObject(root, 0);
  if (token_.Kind != tkEnd) Expected("End of file");
  return root;
}

void TFormParser::ParseObject(TFormObject& object, int depth) {
  if (depth > MaxDepth) Error("Components are nested too deeply");
  object.Line = token_.Line;
  Next();  // 'object'
  String first = ExpectIdent("Component name or class name");
  if (IsSymbol(':')) {
    Next();
    object.Name = first;
    if (IsKeyword("end") || IsKeyword("object")) Expected("Class name");
    object.ClassName = ExpectIdent("Class name");
  } else {
    object.ClassName = first;
  }
  while (true) {
    if (token_.Kind == tkEnd) {
      token_.Line = object.Line;
      Error("Object " + (object.Name.empty() ? object.ClassName : object.Name) + " has no 'end'");
    }
    if (IsKeyword("end")) {
      Next();
      return;
    }
    if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
      object.Children.emplace_back();
      ParseObject(object.Children.back(), depth + 1);
    } else {
      object.Properties.push_back(ParseProperty(depth));
    }
  }
}

TFormProperty TFormParser::ParseProperty(int depth) {
  TFormProperty prop;
  prop.Line = token_.Line;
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
  v.Line = token_.Line;
  switch (token_.Kind) {
    case tkInteger:
      if (token_.OnlyNegative) Error("Number is out of range");
      v.Kind = TFormValue::vaInteger;
      v.Integer = token_.Integer;
      Next();
      return v;
    case tkFloat:
      v.Kind = TFormValue::vaFloat;
      v.Float = token_.Float;
      Next();
      return v;
    case tkString:
      v.Kind = TFormValue::vaString;
      v.Text = token_.Text;
      Next();
      while (IsSymbol('+')) {
        Next();
        if (token_.Kind != tkString) Expected("String");
        v.Text += token_.Text;
        Next();
      }
      return v;
    case tkBinary:
      v.Kind = TFormValue::vaBinary;
      v.Bytes = std::move(token_.Bytes);
      Next();
      return v;
    case tkIdent:
      if (IsKeyword("end") || IsKeyword("object")) Expected("Property value");
      v.Kind = TFormValue::vaIdent;
      v.Text = token_.Text;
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
    if (token_.Kind == tkInteger) {
      v.Kind = TFormValue::vaInteger;
      if (token_.OnlyNegative) {
        if (!negative) Error("Number is out of range");
        v.Integer = std::numeric_limits<Int64>::min();
      } else {
        v.Integer = negative ? -token_.Integer : token_.Integer;
      }
    } else if (token_.Kind == tkFloat) {
      v.Kind = TFormValue::vaFloat;
      v.Float = negative ? -token_.Float : token_.Float;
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
    while (!IsSymbol(')')) {
      if (token_.Kind == tkEnd) {
        token_.Line = v.Line;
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
    while (!IsSymbol('>')) {
      if (!IsKeyword("item")) Expected("'item' or '>'");
      TFormItem item;
      item.Line = token_.Line;
      Next();
      while (!IsKeyword("end")) {
        if (token_.Kind == tkEnd) {
          token_.Line = item.Line;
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
