// Editing text typed as UTF-8 bytes, as the window system delivers it: each case types the three
// characters "äöü", presses its keys (with their modifiers held), types typedAfter and expects
// text. The edit, the memo and the grid's cell editor all run the same cases.
#pragma once

#include <utility>
#include <vector>

#include "platform/os/Windows.h"

namespace vtest {

struct Utf8EditCase {
  const char* name;
  std::vector<std::pair<BYTE, std::vector<BYTE>>> keys;  // key and modifiers
  const char* typedAfter;
  const char* text;
};

inline constexpr const char* kUtf8EditTyped = "\xC3\xA4\xC3\xB6\xC3\xBC";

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
  };
  return cases;
}

}  // namespace vtest
