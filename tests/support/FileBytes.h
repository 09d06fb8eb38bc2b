#pragma once
// The bytes of a file, read through the framework's own stream. Needs velmora_core.

#include <cstdint>
#include <vector>

#include "platform/core/Classes.h"

namespace vtest {

inline std::vector<uint8_t> FileBytes(const String& path) {
  TMemoryStream stream;
  stream.LoadFromFile(path);
  return stream.Data();
}

}  // namespace vtest
