// Editing text typed as UTF-8 bytes, as the window system delivers it: each case types its text
// (the three characters "äöü" unless it names another), presses its keys (with their modifiers
// held), types typedAfter and expects text. A user-perceived character (a letter with its marks,
// an emoji sequence, a flag) moves and goes as one. The edit, the memo and the grid's cell editor all run the same cases.
#pragma once

#include <utility>
#include <vector>

#include "platform/os/Windows.h"

namespace vtest {

inline constexpr const char* kUtf8EditTyped = "\xC3\xA4\xC3\xB6\xC3\xBC";

struct Utf8EditCase {
  const char* name;
  std::vector<std::pair<BYTE, std::vector<BYTE>>> keys;  // key and modifiers
  const char* typedAfter;
  const char* text;
  const char* typed = kUtf8EditTyped;
};

// "e" with a combining acute (U+0301).
inline constexpr const char* kAcuteE = "e\xCC\x81";

inline const std::vector<Utf8EditCase>& Utf8EditCases() {
  static const std::vector<Utf8EditCase> cases = {
      {"Backspace", {{VK_BACK, {}}}, "", "\xC3\xA4\xC3\xB6"},
      {"LeftThenBackspace", {{VK_LEFT, {}}, {VK_BACK, {}}}, "", "\xC3\xA4\xC3\xBC"},
      {"LeftThenDelete", {{VK_LEFT, {}}, {VK_DELETE, {}}}, "", "\xC3\xA4\xC3\xB6"},
      {"HomeThenDelete", {{VK_HOME, {}}, {VK_DELETE, {}}}, "", "\xC3\xB6\xC3\xBC"},
      {"HomeRightThenTyping", {{VK_HOME, {}}, {VK_RIGHT, {}}}, "x", "\xC3\xA4x\xC3\xB6\xC3\xBC"},
      {"ShiftLeftSelectsOneCharacter", {{VK_LEFT, {VK_SHIFT}}}, "x", "\xC3\xA4\xC3\xB6x"},
      {"ThreeBackspacesEmptyIt", {{VK_BACK, {}}, {VK_BACK, {}}, {VK_BACK, {}}}, "", ""},
      {"EuroSignAndBackspace", {}, "\xE2\x82\xAC\x08", "\xC3\xA4\xC3\xB6\xC3\xBC"},
      {"BackspaceTakesTheAccentedLetter", {{VK_BACK, {}}}, "", "a", "ae\xCC\x81"},
      {"LeftStepsOverTheAccentedLetter", {{VK_LEFT, {}}}, "x", "xe\xCC\x81", kAcuteE},
      {"HomeRightStepsOverTheAccentedLetter", {{VK_HOME, {}}, {VK_RIGHT, {}}}, "x", "e\xCC\x81xb", "e\xCC\x81" "b"},
      {"DeleteTakesTheAccentedLetter", {{VK_HOME, {}}, {VK_DELETE, {}}}, "", "b", "e\xCC\x81" "b"},
      {"ShiftLeftSelectsTheStackedLetter", {{VK_LEFT, {VK_SHIFT}}}, "x", "Tix", "Tie\xCC\x82\xCC\x81"},
      {"BackspaceTakesAFlag", {{VK_BACK, {}}}, "", "a", "a\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},
      {"BackspaceTakesAJoinedEmoji", {{VK_BACK, {}}}, "", "a",
       "a\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
  };
  return cases;
}

}  // namespace vtest
