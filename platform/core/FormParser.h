#pragma once
// The text of a form description, parsed into objects, properties and values with their line
// numbers. Only the syntax is checked here; TFormReader gives the values their meaning.
//
//   object Form1: TForm1
//     Caption = 'TVelmora V2.4 Demo'      strings: 'it''s', #13#10, 'a' + 'b' across lines
//     Font.Height = -11                   integers ($FF in hex), floats (1.5, 2E3)
//     Options = [dgEditing, dgTitles]     sets; identifiers (True, alClient, clNavy, DataSource1)
//     Lines.Strings = ('one' 'two')       lists
//     Columns = <item Width = 64 end>     collections
//     Picture.Data = {0A1B2C}             binary data as hex digits
//     object Velmora1: TVelmora           components, nested inside their parent
//     end
//   end

#include <string_view>
#include <vector>

#include "platform/core/Classes.h"

// A bad description: the message starts with "Line N: ".
class EFormReadError : public EReadError {
 public:
  EFormReadError(int line, const String& what)
      : EReadError("Line " + IntToStr(line) + ": " + what), FLine(line) {}
  int Line() const { return FLine; }
  String ClassName() const override { return "EFormReadError"; }

 private:
  int FLine;
};

struct TFormItem;

struct TFormValue {
  enum TKind { vaInteger, vaFloat, vaString, vaIdent, vaSet, vaList, vaCollection, vaBinary };
  TKind Kind = vaInteger;
  int Line = 0;
  Int64 Integer = 0;
  double Float = 0;
  String Text;                     // strings, identifiers (dotted for references)
  std::vector<String> SetItems;
  std::vector<TFormValue> List;
  std::vector<TFormItem> Items;
  std::vector<uint8_t> Bytes;
  // How the value looked, for messages: "'abc'", "[a, b]", "binary data" ...
  String Describe() const;
};

struct TFormProperty {
  String Path;  // "Font.Height"
  TFormValue Value;
  int Line = 0;
};

struct TFormItem {
  std::vector<TFormProperty> Properties;
  int Line = 0;
};

struct TFormObject {
  String Name;
  String ClassName;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
  int Line = 0;
};

class TFormParser {
 public:
  // Components and collections nest at most this deep; deeper text is refused.
  static constexpr int MaxDepth = 100;

  // The parser reads the text in place: it must outlive the parser.
  explicit TFormParser(const String& text);
  // The one top-level object; EFormReadError naming the line of the first fault.
  TFormObject Parse();

 private:
  enum TTokenKind { tkEnd, tkIdent, tkInteger, tkFloat, tkString, tkBinary, tkSymbol };
  struct TToken {
    TTokenKind Kind = tkEnd;
    int Line = 1;
    String Text;  // identifier, string value, symbol
    Int64 Integer = 0;
    bool OnlyNegative = false;  // 9223372036854775808: valid only after '-'
    double Float = 0;
    std::vector<uint8_t> Bytes;
  };

  void Next();
  void SkipBlanks();
  void ScanNumber(bool hex);
  void ScanString();
  void ScanBinary();
  [[noreturn]] void Error(const String& what) const;
  [[noreturn]] void Expected(const String& what) const;
  String TokenText() const;
  bool IsKeyword(const char* word) const;
  bool IsSymbol(char c) const { return FToken.Kind == tkSymbol && FToken.Text[0] == c; }
  void Expect(char c);
  String ExpectIdent(const String& what);

  void ParseObject(TFormObject& object, int depth);
  TFormProperty ParseProperty(int depth);
  TFormValue ParseValue(int depth);

  std::string_view FText;
  size_t FPos = 0;
  int FLine = 1;
  TToken FToken;
};
