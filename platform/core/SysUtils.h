#pragma once
// Exceptions with messages, and the small string helpers the system uses.

#include <exception>
#include <initializer_list>
#include <variant>

#include "platform/core/System.h"

class Exception : public TObject, public std::exception {
 public:
  explicit Exception(String message) : FMessage(std::move(message)) {}
  const String& Message() const { return FMessage; }
  void SetMessage(String message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }
  String ClassName() const override { return "Exception"; }

 private:
  String FMessage;
};

#define VELMORA_EXCEPTION(Name, Base)                      \
  class Name : public Base {                               \
   public:                                                 \
    using Base::Base;                                      \
    String ClassName() const override { return #Name; }    \
  };

VELMORA_EXCEPTION(EConvertError, Exception)
VELMORA_EXCEPTION(EInvalidOperation, Exception)
VELMORA_EXCEPTION(EInvalidGraphic, Exception)
VELMORA_EXCEPTION(EInvalidPointer, Exception)
VELMORA_EXCEPTION(EListError, Exception)
VELMORA_EXCEPTION(EStreamError, Exception)
VELMORA_EXCEPTION(EFCreateError, EStreamError)
VELMORA_EXCEPTION(EFOpenError, EStreamError)
VELMORA_EXCEPTION(EReadError, EStreamError)
VELMORA_EXCEPTION(EWriteError, EStreamError)
VELMORA_EXCEPTION(EFilerError, EStreamError)
VELMORA_EXCEPTION(EClassNotFound, EFilerError)
VELMORA_EXCEPTION(EComponentError, Exception)
VELMORA_EXCEPTION(EDatabaseError, Exception)
VELMORA_EXCEPTION(EVariantError, Exception)
VELMORA_EXCEPTION(EOutOfResources, Exception)

// Every size and count a reader takes from outside the program (picture headers, form
// descriptions, table schemas, the aliases file) passes this one check where it enters, before
// any arithmetic or allocation uses it; the reader raises its own error, naming the file, when
// the value lies outside [min, max].
constexpr bool InReadRange(Int64 value, Int64 min, Int64 max) { return value >= min && value <= max; }

// The silent exception: aborts an operation without a message box.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  String ClassName() const override { return "EAbort"; }
};
[[noreturn]] void Abort();

// One argument of Format: integers, floating point numbers and strings.
using TVarRec = std::variant<Int64, double, String>;

// The framework's Format for %s, %d, %u, %x, %f, %g, %n (with width, precision and '-'),
// and %% ; a mismatch raises EConvertError naming the pattern.
String Format(const String& pattern, std::initializer_list<TVarRec> args);

String IntToStr(Int64 value);
Integer StrToInt(const String& text);  // EConvertError "'x' is not a valid integer value"
bool TryStrToInt(const String& text, Integer& value);
String FloatToStr(double value);
double StrToFloat(const String& text);
String Trim(const String& text);
String UpperCase(const String& text);
String LowerCase(const String& text);
bool SameText(const String& a, const String& b);
String ExtractFilePath(const String& fileName);  // keeps the trailing '/'
String ExtractFileName(const String& fileName);
String ExtractFileExt(const String& fileName);  // with the dot: ".bmp"
bool FileExists(const String& fileName);

// Dates and times (TDateTime: days since 1899-12-30). Text is "yyyy-mm-dd", "hh:nn:ss" and
// "yyyy-mm-dd hh:nn:ss" (the time left out when it is midnight), the same in every locale.
TDateTime EncodeDate(Word year, Word month, Word day);  // EConvertError on an invalid date
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec);
String DateToStr(TDateTime value);
String TimeToStr(TDateTime value);
String DateTimeToStr(TDateTime value);
bool TryStrToDateTime(const String& text, TDateTime& value);
TDateTime StrToDateTime(const String& text);  // EConvertError "'x' is not a valid date and time"

// Characters of UTF-8 text, as string sizes count them: each byte that does not continue a
// sequence starts one. The byte length of the first `count` characters (all of the text when it
// has fewer).
Integer CharLength(const String& text);
size_t CharPrefixBytes(const String& text, Integer count);
