#pragma once
// Picture data as older database engines stored it: an 8-byte graphic header in front.

#include "platform/core/System.h"

namespace vtest {

// Count 1, type 0x0100 and the size of the data, little-endian, then the data.
inline String WithGraphicHeader(const String& data) {
  String header("\x01\x00\x00\x01", 4);
  for (int i = 0; i < 4; ++i) header += static_cast<char>((data.size() >> (8 * i)) & 0xFF);
  return header + data;
}

}  // namespace vtest
