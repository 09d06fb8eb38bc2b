#pragma once
// Where tests leave what they drew for a person to look at, and the running test's name.

#include <gtest/gtest.h>

#include <string>

namespace vtest {

inline std::string OutputPath(const std::string& name) { return std::string(VELMORA_TEST_OUTPUT) + "/" + name; }

// "Suite_Test" of the running test, for file names.
inline std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "_" + info->name();
}

}  // namespace vtest
