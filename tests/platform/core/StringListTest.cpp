/*
 * Checks TStringList from several sides: the bytes it saves, its text and comma-text forms,
 * editing by index, sorting with duplicates, and change notices. The file tests share a fixture
 * that turns short names into paths inside a temporary folder, while the rest work in memory.
 * Saved files and Text() treat the end of the last line differently, and the tests hold both forms
 * fixed.
 */
#include <gtest/gtest.h>

#include "platform/core/Classes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

using vtest::FileBytes;

class StringListFiles : public ::testing::Test {
 protected:
  String Path(const char* name) const { return FFolder.File(name); }
  vtest::TempFolder FFolder{"velmora-strings"};
};

TEST_F(StringListFiles, EveryLineTheLastIncludedEndsWithCrLf) {
  TStringList list;
  list.Add("a|b");
  list.Add("");
  list.Add("\xE9t\xE9");  // bytes as the strings hold them
  list.SaveToFile(Path("out.Dat"));
  // Three lines give three CR LF pairs, the empty line adding nothing else. Each E9 must come out
  // as one byte, not converted to a two-byte UTF-8 sequence.
  String expected = "a|b\r\n\r\n\xE9t\xE9\r\n";
  EXPECT_EQ(FileBytes(Path("out.Dat")), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(StringListFiles, AnEmptyListWritesZeroBytes) {
  TStringList list;
  list.SaveToFile(Path("empty.Dat"));
  EXPECT_TRUE(FileExists(Path("empty.Dat")));
  EXPECT_TRUE(FileBytes(Path("empty.Dat")).empty());
}

TEST_F(StringListFiles, AnUncreatableFileNamesTheFile) {
  TStringList list;
  list.Add("x");
  String name = Path("no-such-folder/x.Dat");
  try {
    list.SaveToFile(name);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + name);
  }
}

TEST_F(StringListFiles, LoadReadsWhatSaveWrote) {
  TStringList list, back;
  // CR LF and a lone LF both split lines. The file gets an ending after "three" as well, which
  // must not load back as a fourth line.
  list.SetText("one\r\ntwo\nthree");
  list.SaveToFile(Path("l.txt"));
  back.LoadFromFile(Path("l.txt"));
  EXPECT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Strings(2), "three");
}

TEST(StringListText, LinesJoinedByCrLf) {
  TStringList list;
  list.Add("a");
  list.Add("b");
  // Text() puts CR LF between lines only, unlike SaveToFile, which also ends the last one.
  EXPECT_EQ(list.Text(), "a\r\nb");
  // CR LF, LF and a lone CR each end a line, giving "x", "", "y" and "z"; the closing CR LF starts
  // no fifth line.
  list.SetText("x\r\n\ny\rz\r\n");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(1), "");
  EXPECT_EQ(list.Strings(3), "z");
  list.SetCommaText("a,\"b c\",\"q\"\"x\"");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(2), "q\"x");
  EXPECT_EQ(list.CommaText(), "a,\"b c\",\"q\"\"x\"");
}

TEST(StringListEditing, InsertDeleteObjectsAndIndexOf) {
  TStringList list;
  TObject marker;
  list.Add("Alpha");
  list.AddObject("Beta", &marker);
  list.Insert(0, "Zero");
  EXPECT_EQ(list.IndexOf("beta"), 2);  // case-insensitive by default
  EXPECT_EQ(list.Objects(2), &marker);
  EXPECT_EQ(list.IndexOfObject(&marker), 2);
  list.Delete(0);
  EXPECT_EQ(list.Strings(0), "Alpha");
  EXPECT_EQ(list.IndexOf("Zero"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("beta"), -1);
  list.SetValues("Key", "v1");
  EXPECT_EQ(list.Values("KEY"), "");  // case-sensitive now
  EXPECT_EQ(list.Values("Key"), "v1");
  try {
    list.Strings(9);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (9)");
  }
}

TEST(StringListSorted, KeepsOrderAndHandlesDuplicates) {
  TStringList list;
  list.SetSorted(true);
  // The second "apple" equals "Apple" when case is ignored, so it is dropped and the first
  // spelling stays.
  for (const char* s : {"pear", "Apple", "fig", "apple"}) list.Add(s);
  EXPECT_EQ(list.CommaText(), "Apple,fig,pear");  // dupIgnore, case-insensitive
  EXPECT_EQ(list.IndexOf("PEAR"), 2);
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("FIG"), EListError);
  list.SetDuplicates(dupAccept);
  list.Add("fig");
  EXPECT_EQ(list.Count(), 4);
}

TEST(StringListChange, OnChangeOncePerEditOrUpdateBlock) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject* sender) { ++changes; EXPECT_EQ(sender, &list); };
  list.Add("a");
  list.Delete(0);
  EXPECT_EQ(changes, 2);
  list.BeginUpdate();
  list.Add("x");
  list.Add("y");
  list.EndUpdate();
  EXPECT_EQ(changes, 3);
  TStringList copy;
  copy.Assign(&list);
  EXPECT_TRUE(copy.Equals(&list));
}

}  // namespace
