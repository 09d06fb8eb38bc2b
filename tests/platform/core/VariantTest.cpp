/*
 * Checks which kind a Variant takes from its value, how it converts to other types, what a refused
 * conversion reports, and when two variants are equal. Empty and Null are kept apart throughout:
 * an empty variant converts to 0 or an empty string, while Null refuses those conversions and
 * becomes empty text only through VarToStr.
 */
#include <gtest/gtest.h>

#include "platform/core/Variants.h"

namespace {

TEST(VariantKinds, EachConstructorGivesItsKind) {
  EXPECT_EQ(VarType(Variant()), varEmpty);
  EXPECT_EQ(VarType(Null()), varNull);
  EXPECT_EQ(VarType(Variant(42)), varInteger);
  EXPECT_EQ(VarType(Variant(Int64{1} << 40)), varInt64);
  EXPECT_EQ(VarType(Variant(2.5)), varDouble);
  EXPECT_EQ(VarType(Variant(true)), varBoolean);
  EXPECT_EQ(VarType(Variant("text")), varString);  // not Boolean, though a pointer would convert
  EXPECT_EQ(VarType(VarFromDateTime(2.0)), varDate);
  EXPECT_EQ(VarType(Variant(TBytes{1, 2})), varBytes);
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_TRUE(VarIsClear(Null()));
  // Clear means Null or empty; zero is a value like others.
  EXPECT_FALSE(VarIsClear(Variant(0)));
}

TEST(VariantConversions, PossibleConversions) {
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  // Blanks around the number are ignored. The value lies beyond the 32-bit limit of 2147483647, so
  // it also shows that the text is not read through Integer.
  EXPECT_EQ(Variant(" 9000000000 ").AsInt64(), 9000000000LL);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);   // half to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(-7).AsString(), "-7");
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  EXPECT_DOUBLE_EQ(Variant("1.25").AsFloat(), 1.25);
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_EQ(Variant().AsString(), "");
  // The length 3 is given explicitly, because a plain C string would end at the zero byte and lose
  // the "b".
  EXPECT_EQ(Variant(TBytes{'a', 0, 'b'}).AsString(), String("a\0b", 3));
  EXPECT_EQ(Variant(String("xy")).AsBytes(), (TBytes{'x', 'y'}));
}

TEST(VariantConversions, DatesGoToTextAndBack) {
  TDateTime when = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 0);
  Variant v = VarFromDateTime(when);
  EXPECT_EQ(v.AsString(), "2024-02-29 13:05:09");
  // The text holds whole seconds and the time has no milliseconds, so nothing is lost. The
  // tolerance of 1e-8 day is under a millisecond and leaves room for floating-point rounding only.
  EXPECT_NEAR(Variant(v.AsString()).AsDateTime(), when, 1e-8);
  // This date is day 0, which makes 1900-01-01 day 2. A time of midnight is left out of the text.
  EXPECT_EQ(VarFromDateTime(EncodeDate(1899, 12, 30)).AsString(), "1899-12-30");
  EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
  Word y, m, d;
  DecodeDate(EncodeDate(2000, 12, 31), y, m, d);
  EXPECT_EQ(y, 2000); EXPECT_EQ(m, 12); EXPECT_EQ(d, 31);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
}

// One refused conversion: convert must throw when run on value. An EVariantError means that the
// kinds or the range rule the conversion out, an EConvertError that the text could not be read as
// the wanted type.
struct BadConversion {
  Variant value;
  std::function<void(const Variant&)> convert;
  bool variantError;  // else a conversion error
  const char* message;
};

TEST(VariantConversions, ImpossibleConversionsSayWhy) {
  const BadConversion cases[] = {
      {Null(), [](const Variant& v) { v.AsInteger(); }, true,
       "Could not convert variant of type (Null) into type (Integer)"},
      {Null(), [](const Variant& v) { v.AsString(); }, true,
       "Could not convert variant of type (Null) into type (String)"},
      {Variant(TBytes{1}), [](const Variant& v) { v.AsFloat(); }, true,
       "Could not convert variant of type (Array of Byte) into type (Double)"},
      {Variant(Int64{1} << 40), [](const Variant& v) { v.AsInteger(); }, true,
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {Variant("abc"), [](const Variant& v) { v.AsInteger(); }, false, "'abc' is not a valid integer value"},
      {Variant("1,5"), [](const Variant& v) { v.AsFloat(); }, false,
       "'1,5' is not a valid floating point value"},
      {Variant("maybe"), [](const Variant& v) { v.AsBoolean(); }, false, "'maybe' is not a valid boolean value"},
      {Variant("31/02"), [](const Variant& v) { v.AsDateTime(); }, false,
       "'31/02' is not a valid date and time"},
  };
  for (const auto& c : cases) {
    try {
      c.convert(c.value);
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << c.message;
    } catch (const EVariantError& e) {
      EXPECT_TRUE(c.variantError) << e.Message();
      EXPECT_EQ(e.Message(), c.message);
    } catch (const EConvertError& e) {
      EXPECT_FALSE(c.variantError) << e.Message();
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(VariantCompare, NumbersCompareByValueOtherKindsByKindAndValue) {
  EXPECT_EQ(Variant(2), Variant(2.0));
  EXPECT_EQ(Variant(Int64{5}), Variant(5));
  // Comparing does not convert text to a number, although AsInteger would turn "2" into 2.
  EXPECT_FALSE(Variant("2") == Variant(2));
  const Variant null = Null();
  EXPECT_EQ(Null(), null) << "two Null values are equal";
  EXPECT_FALSE(Null() == Variant());
  EXPECT_EQ(VarToStr(Null()), "");
}

}  // namespace
