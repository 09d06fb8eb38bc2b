/*
 * Drives TTable against a database file: moving, record numbers, bookmarks, orders, editing,
 * events, column defaults and failures in mid-change. Most tests use a "Fish" table whose Count
 * runs from 1 in the order the records were added, so reading Count tells which record is current.
 * Exec, Query and OpenRaw go past the dataset, to act as another program or to see what was really
 * stored. An edit or insert ends in Post or Cancel; moving away ends it too, by posting if
 * something was changed and by cancelling an untouched insert.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "tests/platform/data/DataTestSupport.h"

namespace {

// Makes a file read-only for this process: by its mode, and for a superuser (whom modes do
// not stop) by the file system's immutable flag. Undone on destruction.
class ReadOnlyFile {
 public:
  // access() is asked after the chmod, because for a superuser it still reports the file as
  // writable; only then is the flag tried. If the file cannot be opened, or its file system
  // refuses the flag, FOk stays false and the test using it skips itself.
  explicit ReadOnlyFile(const String& path) : FPath(path) {
    chmod(path.c_str(), 0444);
    if (access(path.c_str(), W_OK) != 0) {
      FOk = true;
      return;
    }
    int fd = open(path.c_str(), O_RDONLY);
    int flags = 0;
    // The present flags are read first and written back with one bit added, since FS_IOC_SETFLAGS
    // replaces the whole set.
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      FImmutable = FOk = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) close(fd);
  }
  // The flag has to go before the chmod: an immutable file refuses a change of mode, and could not
  // be deleted along with its folder either.
  ~ReadOnlyFile() {
    if (FImmutable) {
      int fd = open(FPath.c_str(), O_RDONLY);
      int flags = 0;
      if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) close(fd);
    }
    // Sets a fixed mode, not the one the file had before.
    chmod(FPath.c_str(), 0644);
  }
  bool Ok() const { return FOk; }

 private:
  String FPath;
  bool FOk = false;
  // Set only when this object put the flag on, which is what the destructor goes by. It implies
  // FOk, but FOk alone may come from the mode.
  bool FImmutable = false;
};

}  // namespace

// Navigation -------------------------------------------------------------------------------

class NavigationTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    FTable = CreateFish(100);
    FTable->Open();
  }
  Integer Count() { return FTable->FieldByName("Count")->AsInteger(); }
  TTable* FTable = nullptr;
};

TEST_F(NavigationTest, OpenStandsOnTheFirstRecordWithBofSet) {
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_TRUE(FTable->Bof());
  EXPECT_FALSE(FTable->Eof());
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(FTable->RecordCount(), 100);
  EXPECT_EQ(FTable->RecNo(), 1);
}

TEST_F(NavigationTest, WalkFromFirstToEofVisitsEveryRecordOnceInOrder) {
  Integer expected = 1;
  // The check in the body compares each record with the next number, so a skipped or repeated
  // record fails at once. Ending on 101 proves that the loop ran a hundred times.
  for (FTable->First(); !FTable->Eof(); FTable->Next()) EXPECT_EQ(Count(), expected++);
  EXPECT_EQ(expected, 101);
  EXPECT_EQ(Count(), 100);  // Eof leaves the last record current
  Integer back = 100;
  for (FTable->Last(); !FTable->Bof(); FTable->Prior()) EXPECT_EQ(Count(), back--);
  EXPECT_EQ(back, 0);
}

TEST_F(NavigationTest, MoveByAndRecNoReachAnyRecord) {
  // One move: start at record from, ask for by steps, and expect moved steps really made, ending
  // on record count with the two flags as given.
  struct Case { Integer from, by, moved, count; bool eof, bof; };
  // MoveBy returns the steps it could make: 150 from record 1 gives 99. Moving 99 reaches the same
  // last record, but Eof stays false there, as it takes an attempt to go past the end to set it.
  // Bof works alike at the start.
  const Case cases[] = {
      {1, 10, 10, 11, false, false}, {1, 99, 99, 100, false, false}, {1, 150, 99, 100, true, false},
      {100, -99, -99, 1, false, false}, {100, -500, -99, 1, false, true}, {50, 3, 3, 53, false, false},
  };
  for (const Case& c : cases) {
    FTable->SetRecNo(c.from);
    ASSERT_EQ(Count(), c.from);
    EXPECT_EQ(FTable->MoveBy(c.by), c.moved) << c.from << " by " << c.by;
    EXPECT_EQ(Count(), c.count) << c.from << " by " << c.by;
    EXPECT_EQ(FTable->Eof(), c.eof) << c.from << " by " << c.by;
    EXPECT_EQ(FTable->Bof(), c.bof) << c.from << " by " << c.by;
    EXPECT_EQ(FTable->RecNo(), c.count);
  }
}

// The record number is carried along by moves instead of counted again; whatever changes the
// order or the records makes it counted anew.
TEST_F(NavigationTest, RecNoStaysRightAcrossMovesEditsAndOtherProgramsChanges) {
  // Ordering by Count makes the position computable from outside: as the values stay distinct, a
  // record's number is one more than the number of smaller Counts. The query at the end of the
  // loop relies on this.
  FTable->SetIndexFieldNames("Count");
  struct Step {
    const char* name;
    std::function<void()> act;
    Integer recNo;
  };
  // The steps build on one another and must keep this order; the later ones count on the records
  // the earlier ones changed, deleted or added.
  const Step steps[] = {
      {"SetRecNo", [&] { FTable->SetRecNo(40); }, 40},
      {"MoveByInTheWindow", [&] { FTable->MoveBy(3); }, 43},
      {"MoveByFarBack", [&] { FTable->MoveBy(-30); }, 13},
      {"MoveByPastTheEnd", [&] { FTable->MoveBy(500); }, 100},
      {"Prior", [&] { FTable->Prior(); }, 99},
      {"First", [&] { FTable->First(); }, 1},
      {"Locate", [&] { FTable->Locate("Count", Variant(77), {}); }, 77},
      {"Last", [&] { FTable->Last(); }, 100},
      {"EditMovesTheRecordToTheStart", [&] {
         // Record 50 gets Count 0 and now sorts before 1, so the number carried along must drop
         // from 50 to 1.
         FTable->SetRecNo(50);
         FTable->Edit();
         FTable->FieldByName("Count")->SetAsInteger(0);
         FTable->Post();
       }, 1},
      {"DeleteStandsOnTheNextRecord", [&] {
         // The order is now 0, 1, 2, 3, 4, 5 and so on, so the fifth record has Count 4. Deleting
         // it brings Count 5 into its place, still as number 5.
         FTable->SetRecNo(5);
         FTable->Delete();
       }, 5},
      {"AnotherProgramInsertsBeforeAndTheTableRefreshes", [&] {
         // The tenth record has Count 10 here. The new one with -1 goes to the front, and Refresh
         // must stay on the same record and find it as number 11.
         FTable->SetRecNo(10);
         Exec("INSERT INTO Fish (Name, Count) VALUES ('Minnow', -1)");
         FTable->Refresh();
       }, 11},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    const Integer carried = FTable->RecNo();
    EXPECT_EQ(carried, step.recNo);
    // What a fresh count says.
    const Integer count = FTable->FieldByName("Count")->AsInteger();
    // RecNo was taken before this query, so the carried number is compared with one the engine
    // works out by itself.
    EXPECT_EQ(Query("SELECT count(*) FROM Fish WHERE Count < " + IntToStr(count)), IntToStr(carried - 1));
  }
}

TEST_F(NavigationTest, LocateAndLookupFindWithoutLoadingTheTable) {
  EXPECT_TRUE(FTable->Locate("Name", Variant("Fish 42"), {}));
  EXPECT_EQ(Count(), 42);
  EXPECT_TRUE(FTable->Locate("Name", Variant("fish 7"), {loCaseInsensitive}));
  EXPECT_EQ(Count(), 7);
  // With loPartialKey "Fish 90" would match too; the first match in the table's order wins, which
  // is record 9.
  EXPECT_TRUE(FTable->Locate("Name", Variant("Fish 9"), {loPartialKey}));
  EXPECT_EQ(Count(), 9);
  EXPECT_FALSE(FTable->Locate("Name", Variant("Shark"), {}));
  EXPECT_EQ(Count(), 9);  // not moved
  // Lookup returns a value from another record without going there, and gives Null where nothing
  // matches. The last check shows that the table still stands on record 9 after both.
  EXPECT_EQ(FTable->Lookup("Count", Variant(12), "Name").AsString(), "Fish 12");
  EXPECT_TRUE(FTable->Lookup("Count", Variant(1000), "Name").IsNull());
  EXPECT_EQ(Count(), 9);
}

TEST_F(NavigationTest, BookmarksReturnCompareAndGoStale) {
  FTable->SetRecNo(10);
  TBookmark ten = FTable->GetBookmark();
  FTable->SetRecNo(80);
  TBookmark eighty = FTable->GetBookmark();
  FTable->First();
  FTable->GotoBookmark(ten);
  EXPECT_EQ(Count(), 10);
  FTable->GotoBookmark(eighty);
  EXPECT_EQ(Count(), 80);
  // Bookmarks compare by the place of their records in the current order: record 10 lies before
  // record 80.
  EXPECT_LT(FTable->CompareBookmarks(ten, eighty), 0);
  EXPECT_GT(FTable->CompareBookmarks(eighty, ten), 0);
  EXPECT_EQ(FTable->CompareBookmarks(ten, ten), 0);
  EXPECT_TRUE(FTable->BookmarkValid(ten));
  FTable->GotoBookmark(ten);
  FTable->Delete();
  EXPECT_FALSE(FTable->BookmarkValid(ten));
  // The refused jump must not move the table, so the check after it still finds the record that
  // Delete left current.
  EXPECT_THROW(FTable->GotoBookmark(ten), EDatabaseError);
  EXPECT_EQ(Count(), 11);  // the next record took the deleted one's place
}

TEST_F(NavigationTest, IndexFieldNamesOrdersWithNullsFirstBothWays) {
  // Ten records share the length 1000 to make ties. The next statement clears three lengths, among
  // them that of record 95, so the tie at the end holds nine records.
  Exec("UPDATE Fish SET Length = 1000 WHERE Count > 90");
  Exec("UPDATE Fish SET Length = NULL WHERE Count IN (5, 50, 95)");
  FTable->Refresh();
  FTable->SetIndexFieldNames("Length");
  std::vector<Integer> forward, backward;
  for (FTable->First(); !FTable->Eof(); FTable->Next()) forward.push_back(Count());
  for (FTable->Last(); !FTable->Bof(); FTable->Prior()) backward.push_back(Count());
  ASSERT_EQ(forward.size(), 100u);
  // The three nulls lead, in the order they were added, and the shortest lengths follow.
  EXPECT_EQ(std::vector<Integer>(forward.begin(), forward.begin() + 7),
            (std::vector<Integer>{5, 50, 95, 1, 2, 3, 4}));
  // Equal lengths stand in the order the records were added.
  std::vector<Integer> tail(forward.end() - 9, forward.end());
  EXPECT_EQ(tail, (std::vector<Integer>{91, 92, 93, 94, 96, 97, 98, 99, 100}));
  std::reverse(backward.begin(), backward.end());
  // Turned round, the backward walk must equal the forward one, so ties and nulls have to be
  // reversed exactly as well, or records would be skipped or repeated when the direction changes.
  EXPECT_EQ(forward, backward);
}

// Editing ---------------------------------------------------------------------------------

class EditingTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    FTable = CreateFish(5);
    FTable->Open();
  }
  TField* Field(const char* name) { return FTable->FieldByName(name); }
  TTable* FTable = nullptr;
};

TEST_F(EditingTest, AppendThenMoveWithoutChangeLeavesNoRecord) {
  FTable->Last();
  FTable->Append();
  EXPECT_EQ(FTable->State(), dsInsert);
  // Nothing was entered, so the move cancels the insert instead of posting it. The table is back
  // on record 5, and the move beyond it sets Eof.
  FTable->Next();  // as a grid does after its own append at the end
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_TRUE(FTable->Eof());
  EXPECT_EQ(Field("Count")->AsInteger(), 5);
  EXPECT_EQ(FTable->RecordCount(), 5);

  FTable->Append();
  FTable->Prior();  // the cancel puts it back on the last record, and Prior goes on from there
  EXPECT_EQ(FTable->RecordCount(), 5);
  EXPECT_EQ(Field("Count")->AsInteger(), 4);
}

TEST_F(EditingTest, AppendThenMoveAfterAChangePostsTheRecord) {
  FTable->Append();
  Field("Name")->SetAsString("Guppy");
  Field("Count")->SetAsInteger(6);
  EXPECT_TRUE(FTable->Modified());
  // Here the same kind of move posts, because Modified is true: an untouched insert is dropped, a
  // changed one is stored.
  FTable->First();
  EXPECT_EQ(FTable->RecordCount(), 6);
  FTable->Last();
  EXPECT_EQ(Field("Name")->AsString(), "Guppy");
  EXPECT_GT(Field("ID")->AsInteger(), 5);  // numbered by the engine
}

TEST_F(EditingTest, DefaultsFromOnNewRecordAreNotAChange) {
  FTable->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("Name")->SetAsString("(new)"); };
  FTable->Append();
  EXPECT_EQ(Field("Name")->AsString(), "(new)");
  // Values set in OnNewRecord are defaults, so the record still counts as untouched and the Prior
  // below discards it. Counting them as a change would store an unwanted record at each abandoned
  // append.
  EXPECT_FALSE(FTable->Modified());
  FTable->Prior();
  EXPECT_EQ(FTable->RecordCount(), 5);
}

TEST_F(EditingTest, InsertStandsBeforeTheCurrentRecordAndCancelReturns) {
  FTable->SetRecNo(3);
  FTable->Insert();
  EXPECT_TRUE(Field("Name")->IsNull());
  FTable->Cancel();
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(Field("Count")->AsInteger(), 3);
}

TEST_F(EditingTest, EditPostAndCancel) {
  FTable->SetRecNo(2);
  FTable->Edit();
  EXPECT_EQ(FTable->State(), dsEdit);
  Field("Name")->SetAsString("Changed");
  FTable->Cancel();
  EXPECT_EQ(Field("Name")->AsString(), "Fish 2");
  FTable->Edit();
  Field("Name")->SetAsString("Changed");
  FTable->Post();
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(Field("Name")->AsString(), "Changed");
  EXPECT_EQ(Field("Count")->AsInteger(), 2);
  // Closing and opening again makes the value come from the database and not from a buffer that
  // kept the edit.
  FTable->Close();
  FTable->Open();
  EXPECT_TRUE(FTable->Locate("Name", Variant("Changed"), {}));
}

TEST_F(EditingTest, WritingOutsideEditAndReadOnlyAreRefused) {
  EXPECT_THROW(Field("Name")->SetAsString("x"), EDatabaseError);
  FTable->Edit();
  EXPECT_THROW(Field("ID")->SetAsInteger(99), EDatabaseError);  // engine-numbered
  FTable->Cancel();
  // The read-only mark on the field does not hinder Edit; the refusal comes on assignment. Marking
  // the whole table, as done below, already refuses Edit and Append.
  Field("Count")->SetReadOnly(true);
  FTable->Edit();
  EXPECT_THROW(Field("Count")->SetAsInteger(1), EDatabaseError);
  FTable->Cancel();
  FTable->SetReadOnly(true);
  EXPECT_FALSE(FTable->CanModify());
  EXPECT_THROW(FTable->Edit(), EDatabaseError);
  EXPECT_THROW(FTable->Append(), EDatabaseError);
}

TEST_F(EditingTest, RequiredFieldRefusesThePostAndKeepsTheInsert) {
  FTable->Append();
  Field("Count")->SetAsInteger(77);
  try {
    FTable->Post();
    FAIL() << "posted without a name";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(String(e.Message()).find("'Name' must have a value"), String::npos) << e.Message();
  }
  // A refused post keeps the insert open with what was entered, so filling in the missing name and
  // posting again is enough.
  EXPECT_EQ(FTable->State(), dsInsert);
  EXPECT_EQ(Field("Count")->AsInteger(), 77);
  Field("Name")->SetAsString("Named");
  FTable->Post();
  EXPECT_EQ(FTable->RecordCount(), 6);
}

TEST_F(EditingTest, RefusedByAUniqueIndexRaisesTheEngineMessageAndKeepsEverything) {
  // Made past the dataset, so the table cannot know of the index beforehand and the refusal has to
  // come from the engine during the post.
  Exec("CREATE UNIQUE INDEX FishName ON Fish (Name)");
  FTable->SetRecNo(2);
  FTable->Edit();
  Field("Name")->SetAsString("Fish 3");
  Field("Count")->SetAsInteger(200);
  try {
    FTable->Post();
    FAIL() << "the engine should have refused a duplicate";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(String(e.Message()).find("UNIQUE constraint failed"), String::npos) << e.Message();
  }
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(Field("Name")->AsString(), "Fish 3");
  EXPECT_EQ(Field("Count")->AsInteger(), 200);
  EXPECT_TRUE(FTable->Modified());
  EXPECT_THROW(FTable->Next(), EDatabaseError);  // moving posts, which is refused again
  EXPECT_EQ(FTable->State(), dsEdit);
  // A free name removes the conflict. The Count of 200 entered before the refusals must be stored
  // with it, without being entered again.
  Field("Name")->SetAsString("Fish 2b");
  FTable->Post();
  EXPECT_EQ(Field("Count")->AsInteger(), 200);
}

TEST_F(EditingTest, AnotherWriterHoldingTheLockFailsThePostAfterTheWait) {
  // A short wait, so that the post against a lock held throughout fails soon.
  Session().SetBusyTimeout(100);
  sqlite3* other = OpenRaw();
  // Takes the write lock at once without changing anything. Reading stays possible meanwhile, so
  // Edit works and only the post meets the lock.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  FTable->Edit();
  Field("Name")->SetAsString("Locked out");
  EXPECT_THROW(
      {
        try {
          // The inner handler looks at the message and throws on, so that EXPECT_THROW can still
          // check the exception's type.
          FTable->Post();
        } catch (const EDatabaseError& e) {
          EXPECT_NE(String(e.Message()).find("locked"), String::npos) << e.Message();
          throw;
        }
      },
      EDatabaseError);
  EXPECT_EQ(FTable->State(), dsEdit);
  EXPECT_EQ(Field("Name")->AsString(), "Locked out");
  // The lock has to be given up before the second Post, which then stores the values kept in the
  // edit.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  FTable->Post();
  EXPECT_EQ(Field("Name")->AsString(), "Locked out");
}

TEST_F(EditingTest, DeleteMovesToTheNextAndAtTheEndToThePrior) {
  FTable->SetRecNo(3);
  FTable->Delete();
  // Deleting record 3 leaves 4 current. Record 5, the last, has none after it, so its deletion
  // goes back to 4, and three records remain.
  EXPECT_EQ(Field("Count")->AsInteger(), 4);
  FTable->Last();
  FTable->Delete();
  EXPECT_EQ(Field("Count")->AsInteger(), 4);
  EXPECT_EQ(FTable->RecordCount(), 3);
  FTable->EmptyTable();
  EXPECT_TRUE(FTable->IsEmpty());
  EXPECT_THROW(FTable->Delete(), EDatabaseError);
  FTable->Edit();  // on an empty dataset: an insert
  EXPECT_EQ(FTable->State(), dsInsert);
}

TEST_F(EditingTest, EventsRunInTheirOrder) {
  std::vector<String> log;
  // The text is captured by value, since the parameter is gone once note returns, while the log is
  // shared by reference so that all handlers add to one list.
  auto note = [&](const char* what) { return [&log, what](TDataSet*) { log.push_back(what); }; };
  FTable->BeforeScroll = note("BeforeScroll");
  FTable->AfterScroll = note("AfterScroll");
  FTable->BeforeEdit = note("BeforeEdit");
  FTable->BeforePost = note("BeforePost");
  FTable->AfterPost = note("AfterPost");
  FTable->BeforeInsert = note("BeforeInsert");
  FTable->OnNewRecord = note("OnNewRecord");
  FTable->BeforeDelete = note("BeforeDelete");
  FTable->Next();
  FTable->Edit();
  Field("Count")->SetAsInteger(12);
  FTable->Post();
  FTable->Append();
  FTable->Cancel();
  FTable->Delete();
  // Append gives BeforeInsert, BeforeScroll, OnNewRecord and AfterScroll: the defaults are set
  // inside the scroll, before AfterScroll can show the record. Cancel adds no entry of the events
  // noted here, and Delete scrolls after its own BeforeDelete.
  EXPECT_EQ(log, (std::vector<String>{"BeforeScroll", "AfterScroll", "BeforeEdit", "BeforePost",
                                      "AfterPost", "BeforeInsert", "BeforeScroll", "OnNewRecord",
                                      "AfterScroll", "BeforeDelete", "BeforeScroll", "AfterScroll"}));
}

TEST_F(EditingTest, CalculatedFieldsFollowEachRecord) {
  // The fields are added while the table is closed, since Open takes the fields it finds and then
  // makes none of its own for the other columns.
  FTable->Close();
  AddField<TStringField>(FTable, "Name");
  auto* count = AddField<TIntegerField>(FTable, "Count");
  auto* twice = AddField<TIntegerField>(FTable, "Twice", fkCalculated);
  FTable->OnCalcFields = [&](TDataSet*) { twice->SetAsInteger(count->AsInteger() * 2); };
  FTable->Open();
  EXPECT_EQ(FTable->FieldCount(), 3);  // persistent fields only
  EXPECT_EQ(twice->AsInteger(), 2);
  FTable->Last();
  EXPECT_EQ(twice->AsInteger(), 10);
  FTable->Edit();
  count->SetAsInteger(21);
  // Assigning Count calculates the field anew at once, within the edit and before a post.
  EXPECT_EQ(twice->AsInteger(), 42);
  FTable->Cancel();
  EXPECT_FALSE(twice->CanModify());
  EXPECT_EQ(FTable->FindField("Length"), nullptr);
}

// Larger than one page of the cursor, in an order with duplicates and nulls.
TEST_F(DataTest, WalksCrossPagesInAnyOrder) {
  TTable* table = CreateFish(1500);
  // Gives at most 13 different lengths, 0 to 12, so every length has many ties; the next statement
  // makes each fifth record null.
  Exec("UPDATE Fish SET Length = (Count * 7) % 13 WHERE Count % 5 <> 0");
  Exec("UPDATE Fish SET Length = NULL WHERE Count % 5 = 0");
  std::vector<Integer> expected;
  sqlite3* db = OpenRaw();
  sqlite3_stmt* statement = nullptr;
  // The engine's own answer serves as the expected order. Ties go by rowid, the order of adding,
  // and SQLite puts nulls first when sorting upwards.
  sqlite3_prepare_v2(db, "SELECT Count FROM Fish ORDER BY Length, rowid", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) expected.push_back(sqlite3_column_int(statement, 0));
  // The statement must be finalized first, as sqlite3_close refuses to close a connection that
  // still has one.
  sqlite3_finalize(statement);
  sqlite3_close(db);

  auto* source = new TDataSource(FOwner.get());
  source->SetDataSet(table);
  TCountingLink link;
  // Seven buffers are far fewer than the records, so the walks keep sliding the window.
  link.SetBufferCount(7);
  link.SetDataSource(source);
  table->SetIndexFieldNames("Length");
  table->Open();
  TField* count = table->FieldByName("Count");
  std::vector<Integer> forward, backward;
  for (table->First(); !table->Eof(); table->Next()) forward.push_back(count->AsInteger());
  for (table->Last(); !table->Bof(); table->Prior()) backward.push_back(count->AsInteger());
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, expected);
  table->First();
  table->MoveBy(700);
  // The vector counts from 0 and RecNo from 1: 700 steps from the first record reach
  // expected[700], which is number 701. Going back 650 gives number 51, or expected[50].
  EXPECT_EQ(count->AsInteger(), expected[700]);
  EXPECT_EQ(table->RecNo(), 701);
  table->MoveBy(-650);
  EXPECT_EQ(count->AsInteger(), expected[50]);
  table->SetRecNo(1234);
  EXPECT_EQ(count->AsInteger(), expected[1233]);
  table->SetIndexFieldNames("");
  EXPECT_EQ(count->AsInteger(), expected[1233]);  // reordering keeps the record
  table->First();
  EXPECT_EQ(count->AsInteger(), 1);
}

// A forward walk in an order no index gives reads its later pages by record from one sort; what
// another program changes meanwhile still shows, and a record it deletes is passed over.
TEST_F(DataTest, AnUnindexedOrderWalkReadsTheRecordsAsTheyAreNow) {
  TTable* table = CreateFish(2000);
  // Reverses the table: Count 2000 gets length 0 and comes first, Count 1 comes last.
  Exec("UPDATE Fish SET Length = 2000 - Count");
  table->SetIndexFieldNames("Length");
  table->Open();
  TField* count = table->FieldByName("Count");
  TField* name = table->FieldByName("Name");
  std::vector<Integer> seen;
  String renamed;
  for (table->First(); !table->Eof(); table->Next()) {
    seen.push_back(count->AsInteger());
    // The walk is on Count 901 at this point, so the records deleted and renamed below all lie
    // ahead. Count 1 would have been the last record, so the walk must also end properly on 2.
    if (seen.size() == 1100) {
      // The first pages are read; the rest of the walk comes from the sorted record ids.
      Exec("DELETE FROM Fish WHERE Count IN (300, 250, 1)");
      Exec("UPDATE Fish SET Name = 'Renamed' WHERE Count = 100");
    }
    // The name is read when the walk gets to the record, long after the change, so an old value
    // would show that the record had been kept from before.
    if (count->AsInteger() == 100) renamed = name->AsString();
  }
  std::vector<Integer> expected;
  for (Integer c = 2000; c >= 1; --c)
    if (c != 300 && c != 250 && c != 1) expected.push_back(c);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(renamed, "Renamed");
  // Backwards it is the same order.
  std::vector<Integer> backward;
  for (table->Last(); !table->Bof(); table->Prior()) backward.push_back(count->AsInteger());
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, expected);
}

TEST_F(NavigationTest, RefreshShowsWhatAnotherProgramWrote) {
  FTable->SetRecNo(4);
  Exec("UPDATE Fish SET Name = 'Renamed' WHERE Count = 4");
  Exec("INSERT INTO Fish (Name, Count) VALUES ('Newcomer', 101)");
  // Refresh keeps record 4 current while taking in both its new name and the added record.
  FTable->Refresh();
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Renamed");
  EXPECT_EQ(FTable->RecordCount(), 101);
  FTable->Last();
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Newcomer");
}

TEST_F(EditingTest, FieldValuesAndFieldAssignCopyValues) {
  FTable->Edit();
  FTable->SetFieldValues("Count", Variant(41));
  // Copies across types: the integer 41 arrives in the Length field as 41.0. Assigning nullptr
  // clears a field instead.
  Field("Length")->Assign(Field("Count"));
  EXPECT_EQ(FTable->FieldValues("Length").AsFloat(), 41.0);
  Field("Length")->Assign(nullptr);
  EXPECT_TRUE(Field("Length")->IsNull());
  FTable->Cancel();
  TStringList names;
  FTable->GetFieldNames(&names);
  EXPECT_EQ(names.CommaText(), "ID,Name,Length,Count");
}

TEST_F(DataTest, AReadOnlyFileCannotBeModified) {
  TTable* table = CreateFish(2);
  // Comes after CreateFish, which has to write the file, and before Open, so that the table meets
  // the file already read-only. As a local object it is undone before the fixture cleans up.
  ReadOnlyFile readOnly(FFile);
  if (!readOnly.Ok()) GTEST_SKIP() << "cannot make a file read-only here";
  table->Open();
  EXPECT_FALSE(table->CanModify());
  EXPECT_FALSE(table->FieldByName("Name")->CanModify());
  // Each way of starting a change must be refused at its beginning, leaving the table browsing on
  // its first record, not only later when something is posted.
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"Edit", [&] { table->Edit(); }},
      {"Insert", [&] { table->Insert(); }},
      {"Append", [&] { table->Append(); }},
      {"Delete", [&] { table->Delete(); }},
  };
  for (const auto& [name, write] : writes) {
    try {
      write();
      ADD_FAILURE() << name << " began on a read-only file";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("read-only"), String::npos) << e.Message();
    }
    EXPECT_EQ(table->State(), dsBrowse) << name;
    EXPECT_EQ(table->FieldByName("Name")->AsString(), "Fish 1") << name;
  }
  table->Close();
}

// Tables made by other tools -----------------------------------------------------------------

class ForeignTableTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The columns cover the cases of a default: a constant, an expression, an explicit NULL and
    // none at all, with and without NOT NULL.
    Exec("CREATE TABLE Made (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL DEFAULT 'unnamed', "
         "Kind VARCHAR(10) DEFAULT 'x', Stamp TEXT DEFAULT CURRENT_TIMESTAMP, Size INT NOT NULL, "
         "Shape TEXT NOT NULL DEFAULT NULL, Note TEXT)");
    FTable = NewTable("Made");
  }
  TField* Field(const char* name) { return FTable->FieldByName(name); }
  TTable* FTable = nullptr;
};

TEST_F(ForeignTableTest, AColumnWithADefaultIsNotRequired) {
  // Reads the column definitions without opening the table.
  FTable->FieldDefs().Update();
  struct Case { const char* name; bool required; };
  // Required means NOT NULL with no usable default. Shape is required because DEFAULT NULL cannot
  // satisfy NOT NULL; Id is not, since the engine numbers it, and Note may simply be null.
  const Case cases[] = {{"Id", false}, {"Name", false}, {"Kind", false}, {"Stamp", false},
                        {"Size", true}, {"Shape", true}, {"Note", false}};
  for (const Case& c : cases) EXPECT_EQ(FTable->FieldDefs().Find(c.name)->Required(), c.required) << c.name;
}

TEST_F(ForeignTableTest, AnInsertLeavesWhatWasNotAssignedToTheDatabasesDefaults) {
  FTable->Open();
  FTable->Append();
  Field("Size")->SetAsInteger(7);
  Field("Shape")->SetAsString("round");
  FTable->Post();
  EXPECT_EQ(Field("Name")->AsString(), "unnamed");  // the record as stored
  EXPECT_EQ(Field("Kind")->AsString(), "x");
  EXPECT_FALSE(Field("Stamp")->IsNull());
  EXPECT_TRUE(Field("Note")->IsNull());
  // Asks the file itself, so the defaults seen through the fields are known to be stored and not
  // just shown.
  EXPECT_EQ(Query("SELECT Name || '/' || Kind || '/' || Size FROM Made"), "unnamed/x/7");

  FTable->Append();  // what was assigned is written, a cleared value too
  Field("Size")->SetAsInteger(8);
  Field("Shape")->SetAsString("flat");
  Field("Name")->SetAsString("given");
  // Clearing counts as assigning: null is written and the default 'x' does not step in. Leaving
  // the field alone, as in the first record, would have given 'x'.
  Field("Kind")->Clear();
  FTable->Post();
  EXPECT_EQ(Query("SELECT Name || '/' || ifnull(Kind, 'null') FROM Made WHERE Size = 8"), "given/null");

  FTable->Append();  // no default and not assigned: refused before the engine is asked
  Field("Size")->SetAsInteger(9);
  try {
    FTable->Post();
    FAIL() << "posted without a shape";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("'Shape' must have a value"), String::npos) << e.Message();
  }
  FTable->Cancel();
  EXPECT_EQ(FTable->RecordCount(), 2);
}

// A change that is stored, but whose reading back fails ----------------------------------------

// "Fish" with a calculated field whose value is read with every record; FailReads makes that
// read fail, as a locked or failing disk would once the change is written.
class ReadBackFailure : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    FTable = CreateFish(5);
    auto* name = AddField<TStringField>(FTable, "Name");
    AddField<TIntegerField>(FTable, "Count");
    auto* label = AddField<TStringField>(FTable, "Label", fkCalculated);
    // Runs whenever a record's calculated values are needed, so throwing here looks to the dataset
    // like a failed read. It refers to the fixture's FFailReads, which a test can switch while the
    // table is open.
    FTable->OnCalcFields = [this, name, label](TDataSet*) {
      if (FFailReads) throw EDatabaseError("disk I/O error");
      label->SetAsString("<" + name->AsString() + ">");
    };
    FTable->Open();
  }
  String Rows(const String& where) { return Query("SELECT count(*) FROM Fish WHERE " + where); }
  // Runs the change with reads failing from just before its write; returns its error.
  String FailingRead(const std::function<void()>& change) {
    // Reads start to fail only in these events, so opening the edit and assigning fields still
    // work, and the first read to fail belongs to the change itself.
    FTable->BeforePost = [this](TDataSet*) { FFailReads = true; };
    FTable->BeforeDelete = [this](TDataSet*) { FFailReads = true; };
    String message;
    try {
      change();
      ADD_FAILURE() << "the change reported no error";
    } catch (const EDatabaseError& error) {
      message = error.what();
    }
    // The handlers and the flag are taken back before returning, so that the checks that follow
    // can read records again.
    FTable->BeforePost = nullptr;
    FTable->BeforeDelete = nullptr;
    FFailReads = false;
    return message;
  }
  TTable* FTable = nullptr;
  bool FFailReads = false;
};

TEST_F(ReadBackFailure, AnInsertIsStoredOnceAndSaysSo) {
  FTable->Insert();
  FTable->FieldByName("Name")->SetAsString("Stored once");
  FTable->FieldByName("Count")->SetAsInteger(77);
  const String message = FailingRead([&] { FTable->Post(); });
  EXPECT_EQ(message, "The record was stored, but reading it back failed: disk I/O error");
  // Although Post threw, the insert is over. Staying in dsInsert would invite a second Post and
  // with it a duplicate record.
  EXPECT_EQ(FTable->State(), dsBrowse);
  EXPECT_EQ(Rows("Name = 'Stored once'"), "1");
  // Nothing is left to post: a second Post stores nothing more, and the record shown is it.
  FTable->Post();
  EXPECT_EQ(Rows("Name = 'Stored once'"), "1");
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Stored once");
  // Reads the record from the database again, now without the failure, so the calculated label can
  // be checked too.
  FTable->Refresh();
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Stored once");
  EXPECT_EQ(FTable->FieldByName("Label")->AsString(), "<Stored once>");
}

TEST_F(ReadBackFailure, AnEditIsStoredAndShownWithItsNewValues) {
  FTable->SetRecNo(3);
  FTable->Edit();
  FTable->FieldByName("Name")->SetAsString("Renamed");
  const String message = FailingRead([&] { FTable->Post(); });
  EXPECT_EQ(message, "The record was stored, but reading it back failed: disk I/O error");
  EXPECT_EQ(FTable->State(), dsBrowse);
  // The new name must show although it could not be read back; falling back to the old values
  // would contradict what is stored.
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Renamed");
  EXPECT_EQ(Rows("Name = 'Renamed'"), "1");
  // The condition 1 holds for every record, so this counts them all: the edit neither added nor
  // lost one.
  EXPECT_EQ(Rows("1"), "5");
}

TEST_F(ReadBackFailure, ADeleteRemovesOneRecordAndNoLongerShowsIt) {
  FTable->SetRecNo(2);
  // Kept from before the deletion, to show afterwards that the dataset has moved off this record
  // even though loading its neighbours failed.
  const String doomed = FTable->FieldByName("Name")->AsString();
  const String message = FailingRead([&] { FTable->Delete(); });
  EXPECT_EQ(message, "The record was deleted, but reading the records around it failed: disk I/O error");
  // Exactly one of the five is gone, and the count after Refresh shows that nothing was deleted a
  // second time.
  EXPECT_EQ(Rows("1"), "4");
  EXPECT_NE(FTable->FieldByName("Name")->AsString(), doomed) << "the deleted record is not shown";
  FTable->Refresh();
  EXPECT_EQ(Rows("1"), "4");
}
