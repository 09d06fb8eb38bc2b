// The number patterns of the fields' DisplayFormat and EditFormat.

#include <gtest/gtest.h>

#include "platform/data/FormatText.h"

namespace {

struct PatternCase {
  const char* pattern;
  double value;
  const char* text;
};

TEST(NumberPattern, DigitsLiteralsAndSections) {
  const PatternCase cases[] = {
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
      {"0.###", 2.5, "2.5"},
      {"#.##", 0.25, ".25"},
      {"000", 7, "007"},
      {"'$'#,##0", 1234567, "$1,234,567"},
      {"0 kg", 12, "12 kg"},
      {"0.0 'kg'", 12.26, "12.3 kg"},
      {"0;-0;'zero'", 0, "zero"},
      // Literals among the digits stand where the pattern puts them.
      {"000-0000", 5551234, "555-1234"},
      {"000-0000", 12, "000-0012"},
      {"##-##", 12345, "123-45"},
      {"##-##", 12, "12"},
      {"0.00-00", 1.2345, "1.23-45"},
      {"0.0#-#", 1.2, "1.2"},
      {"0 .00", 3, "3 .00"},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(dbformat::FormatFloatPattern(c.pattern, c.value), c.text);
  }
}

}  // namespace
