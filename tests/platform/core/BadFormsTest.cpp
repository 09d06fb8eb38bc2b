/*
 * Reads broken form descriptions and checks that each ends in the expected error and leaves the
 * form as it was. The broken files lie in a folder together with a list named EXPECTED, which
 * gives the message for each. One test keeps the folder and the list in step, the next reads every
 * listed file, and the others build their texts in code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FormTestClasses.h"

using namespace coretest;

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(VELMORA_TEST_DATA) / "bad-forms";

String ReadText(const std::filesystem::path& path) {
  // Opened as binary so that the reader gets the file's bytes and line endings unchanged.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// file name -> the message reading it must raise
std::map<String, String> ExpectedMessages() {
  std::map<String, String> expected;
  std::istringstream lines(ReadText(kCorpus / "EXPECTED"));
  String line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line is split at its first tab into file name and message, so the message may hold further
    // tabs. Lines without a tab are skipped.
    auto tab = line.find('\t');
    if (tab != String::npos) expected[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return expected;
}

class BadDescriptions : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
};

TEST_F(BadDescriptions, EveryCorpusFileHasItsExpectedMessage) {
  std::map<String, String> expected = ExpectedMessages();
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".dfm") continue;
    ++files;
    String name = entry.path().filename().string();
    ASSERT_TRUE(expected.count(name)) << name << " has no line in EXPECTED";
  }
  // Each .dfm file was found in the list above, so equal counts mean that the list names nothing
  // else.
  EXPECT_EQ(files, expected.size()) << "EXPECTED names a file that is not there";
}

TEST_F(BadDescriptions, EachRaisesAReadErrorNamingTheLineAndLeavesNothingBehind) {
  for (const auto& [name, message] : ExpectedMessages()) {
    SCOPED_TRACE(name);
    TTestForm form(nullptr);
    try {
      ReadComponentFromText(ReadText(kCorpus / name), &form);
      ADD_FAILURE() << "no error";
    } catch (const EFormReadError& e) {
      EXPECT_EQ(e.Message(), message);
      EXPECT_GT(e.Line(), 0);
    }
    // Components made before the error must be gone, the form's fields for them null again, and
    // its loading state ended.
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.Grid1, nullptr);
    EXPECT_EQ(form.Panel1, nullptr);
    EXPECT_EQ(form.DataSource1, nullptr);
    EXPECT_EQ(form.Table1, nullptr);
    EXPECT_FALSE(form.IsLoading());
  }
}

// Here the reader makes the root itself, so the caller has no pointer with which to free it after
// an error; the owner's count shows that none stays behind.
TEST_F(BadDescriptions, AFailingCreatedRootIsFreedWithItsOwner) {
  TComponent application(nullptr);
  EXPECT_THROW(CreateComponentFromText(ReadText(kCorpus / "unknown-reference.dfm"), &application), EReadError);
  EXPECT_EQ(application.ComponentCount(), 0);
  EXPECT_THROW(CreateComponentFromText("object X: TNoSuchForm\nend\n", &application), EReadError);
}

TEST_F(BadDescriptions, NestingTooDeepIsRefusedNotOverflowed) {
  String text;
  // None of the 5000 objects has an end, yet the error must be about depth: the limit has to stop
  // the reader before it reaches the missing ends.
  for (int i = 0; i < 5000; ++i) text += "object P" + std::to_string(i) + ": TTestControl\n";
  TTestForm form(nullptr);
  try {
    ReadComponentFromText(text, &form);
    FAIL();
  } catch (const EFormReadError& e) {
    EXPECT_NE(e.Message().find("nested too deeply"), String::npos) << e.Message();
  }
  String lists = "object Form1: TTestForm\n  Left = " + String(5000, '(');
  EXPECT_THROW(ReadComponentFromText(lists, &form), EFormReadError);
  EXPECT_EQ(form.ComponentCount(), 0);
}

}  // namespace
