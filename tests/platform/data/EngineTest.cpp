/*
 * Checks how the session reads its aliases file and how tables find, create and reopen the SQLite
 * files behind an alias or a path. The aliases tests write a text into the test's own folder, load
 * it into the session and compare either the aliases it defines or the message of the error. The
 * other tests drive TTable objects through CreateTable and Open and compare what they report with
 * what is on disk.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/data/DataTestSupport.h"

// The aliases file ---------------------------------------------------------------------------

class AliasesFileTest : public DataTest {
 protected:
  // Each call replaces the same file. The temporary stream closes at the end of the statement, so
  // the text is on disk before the caller loads it.
  String Write(const String& text) {
    String name = FFolder.File("aliases.ini");
    std::ofstream(name, std::ios::trunc) << text;
    return name;
  }
};

// The count of aliases enters through a range check: a file of more aliases than any set of
// databases has is refused at the first one too many, before comparing it with all the others.
TEST_F(AliasesFileTest, MoreAliasesThanTheLimitAreRefusedAtTheFirstTooMany) {
  String text;
  for (int i = 1; i <= 10001; ++i) text += "[A" + std::to_string(i) + "]\nPATH=/srv/" + std::to_string(i) + ".sqlite\n";
  const String name = Write(text);
  try {
    Session().LoadConfigFile(name);
    ADD_FAILURE() << "read without complaint";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Error in the aliases file " + name + ", line 20001: the file defines more than 10000 aliases");
  }
  // Without the last section exactly 10000 aliases are left, and that many are still accepted.
  Write(text.substr(0, text.rfind("[A10001]")));
  EXPECT_NO_THROW(Session().LoadConfigFile(name));
}

TEST_F(AliasesFileTest, AMalformedLineIsAnErrorNamingTheFileAndLine) {
  struct Case {
    const char* text;
    Integer line;
    const char* says;
  };
  const Case cases[] = {
      {"[DATA]\nPATH=/srv/data.sqlite\n[OTHER\nPATH=/srv/other.sqlite\n", 3, "[OTHER has no closing ']'"},
      {"; settings\n\n[DATA]\nDRIVER=SQLITE\nPATH /srv/data.sqlite\n", 5, "found PATH /srv/data.sqlite"},
      {"PATH=/srv/data.sqlite\n[DATA]\n", 1, "before any [ALIAS] header"},
      {"[DATA]\nPATH=/a.sqlite\n[ ]\nPATH=/b.sqlite\n", 3, "names no alias"},
      {"[DATA]\nPATH=/a.sqlite\n[data]\nPATH=/b.sqlite\n", 3, "defined a second time"},
  };
  for (const Case& c : cases) {
    String name = Write(c.text);
    try {
      Session().LoadConfigFile(name);
      ADD_FAILURE() << "read without complaint: " << c.text;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(name + ", line " + IntToStr(c.line) + ":"), String::npos) << e.Message();
      EXPECT_NE(e.Message().find(c.says), String::npos) << e.Message();
    }
    // A file that cannot be read changes nothing.
    EXPECT_TRUE(Session().IsAlias(FAlias)) << c.text;
    EXPECT_FALSE(Session().IsAlias("DATA")) << c.text;
  }
}

TEST_F(AliasesFileTest, CommentsBlankLinesAndSpacesAreAllowed) {
  Session().LoadConfigFile(Write("# made by hand\n\n  [ DATA ]  \n; the sample\n DRIVER = sqlite \nPATH = /srv/d.sqlite\n"
                                 "[OTHER]\nPATH=/srv/o.sqlite\n"));
  EXPECT_EQ(Session().GetAliasPath("DATA"), "/srv/d.sqlite");
  EXPECT_EQ(Session().GetAliasPath("OTHER"), "/srv/o.sqlite");
}

// Where a database is created ------------------------------------------------------------------

TEST_F(DataTest, CreatingADatabaseNeverStandsInForAMissingFolder) {
  struct Case {
    String path;
    String missingFolder;  // empty: the database is created
    String created;
  };
  // A path ending in .sqlite names a file whose parent folder must exist; a path without it names
  // a folder, which must itself exist and then gets tables.sqlite.
  const Case cases[] = {
      {FFolder.File("Data"), FFolder.File("Data"), ""},
      {FFolder.File("nowhere/fish.sqlite"), FFolder.File("nowhere"), ""},
      {FFolder.File("nowhere/Data"), FFolder.File("nowhere/Data"), ""},
      {FFolder.Path(), "", FFolder.File("tables.sqlite")},
      {FFolder.File("new.sqlite"), "", FFolder.File("new.sqlite")},
  };
  for (const Case& c : cases) {
    Session().AddStandardAlias("MADE", c.path);
    TTable* table = NewTable("Fish");
    table->SetDatabaseName("MADE");
    table->FieldDefs().Add("Name", ftString, 10);
    if (c.missingFolder.empty()) {
      table->CreateTable();
      EXPECT_TRUE(FileExists(c.created)) << c.path;
      continue;
    }
    try {
      table->CreateTable();
      ADD_FAILURE() << "created a database at " << c.path;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("the folder " + c.missingFolder + " does not exist"), String::npos) << e.Message();
    }
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
  }
}

// A file replaced on disk ----------------------------------------------------------------------

TEST_F(DataTest, ANewOpenSeesTheFileThatIsThereNow) {
  CreateFish(3);
  String spare = FFolder.File("spare.sqlite");
  // The copy is taken before the INSERT, so the two files can be told apart by their counts: 3 in
  // the copy, 5 in the live one.
  std::filesystem::copy_file(FFile, spare);
  Exec("INSERT INTO Fish (Name) VALUES ('Fish 4'), ('Fish 5')");
  TTable* before = NewTable("Fish");
  before->SetDatabaseName(FFile);  // by path
  before->Open();
  ASSERT_EQ(before->RecordCount(), 5);

  // The path now leads to another file while the table opened before keeps the old one, so a
  // connection cannot be reused just because the path is the same.
  ASSERT_EQ(std::rename(spare.c_str(), FFile.c_str()), 0);  // as a restore from a backup does
  TTable* after = NewTable("Fish");
  after->SetDatabaseName(FFile);
  after->Open();
  EXPECT_EQ(after->RecordCount(), 3);
  after->Append();
  after->FieldByName("Name")->SetAsString("Into the new file");
  after->Post();
  EXPECT_EQ(Query("SELECT count(*) FROM Fish"), "4");
  EXPECT_EQ(before->RecordCount(), 5);  // still on the file it opened

  TTable* alias = NewTable("Fish");  // the alias names the same file
  alias->Open();
  EXPECT_EQ(alias->RecordCount(), 4);

  std::filesystem::remove(FFile);
  TTable* gone = NewTable("Fish");
  gone->SetDatabaseName(FFile);
  EXPECT_THROW(gone->Open(), EDatabaseError);
}
