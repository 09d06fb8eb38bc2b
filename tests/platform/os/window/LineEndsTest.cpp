// Line ends at the border of the system clipboard: our texts hold CR LF, the X clipboard LF.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/TextLines.h"

namespace {

struct LineEndsCase {
  const char* name;
  std::string ours;    // as the framework's texts hold it
  std::string theirs;  // as the clipboard gives it to other programs
};

const LineEndsCase kCases[] = {
    {"NoBreak", "abc", "abc"},
    {"Empty", "", ""},
    {"OneBreak", "ab\r\ncd", "ab\ncd"},
    {"BreakAtBothEnds", "\r\nab\r\n", "\nab\n"},
    {"EmptyLines", "a\r\n\r\n\r\nb", "a\n\n\nb"},
    {"MultiByteText", "\xC3\xA4\r\n\xE2\x82\xAC", "\xC3\xA4\n\xE2\x82\xAC"},
};

TEST(LineEnds, CrLfGoesOutAsLfAndComesBackAsCrLf) {
  for (const LineEndsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LfLineEnds(c.ours), c.theirs);
    EXPECT_EQ(CrLfLineEnds(c.theirs), c.ours);
  }
}

// What is not a CR LF pair is left as it is, and text that already has CR LF is not doubled.
TEST(LineEnds, OtherCarriageReturnsStayAndNoBreakIsDoubled) {
  EXPECT_EQ(LfLineEnds("a\rb\r"), "a\rb\r");
  EXPECT_EQ(LfLineEnds("a\r\r\nb"), "a\r\nb");
  EXPECT_EQ(CrLfLineEnds("a\r\nb\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(CrLfLineEnds("\n\n"), "\r\n\r\n");
}

}  // namespace
