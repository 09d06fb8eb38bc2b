#include <functional>

#include "tests/platform/data/DataTestSupport.h"
#include "tests/support/LockingProcess.h"

// Another program holds the database file locked: every read of this process fails. A move or a
// Cancel that fails must leave the dataset as it was, and discarding an insert needs no read.
class LockedFileTest : public DataTest {
 protected:
  static constexpr Integer kRecords = 1500;  // more than one page of the cursor

  void SetUp() override {
    DataTest::SetUp();
    FTable = CreateFish(kRecords);
    FSource = new TDataSource(FOwner.get());
    FSource->SetDataSet(FTable);
    FLink.SetBufferCount(10);  // as a grid of ten rows
    FLink.SetDataSource(FSource);
    FTable->Open();
    Session().SetBusyTimeout(50);
  }
  void TearDown() override { FLink.SetDataSource(nullptr); }

  std::unique_ptr<vtest::LockingProcess> Lock() {
    auto lock = std::make_unique<vtest::LockingProcess>(FFile);
    EXPECT_TRUE(lock->Held()) << "the sqlite3 shell could not lock " << FFile;
    return lock;
  }

  // What the user sees, without reading the file.
  struct Seen {
    TDataSetState state;
    Integer count, active, buffered;
    bool bof, eof, empty;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& s, std::ostream* out) {
      *out << "{state " << s.state << ", Count " << s.count << ", active row " << s.active << " of "
           << s.buffered << (s.bof ? ", Bof" : "") << (s.eof ? ", Eof" : "") << (s.empty ? ", empty" : "") << "}";
    }
  };
  Seen Look() const {
    return {FTable->State(), FTable->FieldByName("Count")->AsInteger(), FLink.ActiveRecord(),
            FTable->BufferRecordCount(), FTable->Bof(), FTable->Eof(), FTable->IsEmpty()};
  }

  // The record the fields show is the one RecNo names, and the one Edit and Post change.
  void ExpectEditChangesTheShownRecord(const String& where) {
    Integer shown = FTable->FieldByName("Count")->AsInteger();
    EXPECT_EQ(FTable->RecNo(), shown) << where;
    FTable->Edit();
    EXPECT_EQ(FTable->FieldByName("Count")->AsInteger(), shown) << where;
    FTable->FieldByName("Name")->SetAsString("Edited");
    FTable->Post();
    EXPECT_EQ(Query("SELECT Count FROM Fish WHERE Name = 'Edited'"), IntToStr(shown)) << where;
  }

  TTable* FTable = nullptr;
  TDataSource* FSource = nullptr;
  TCountingLink FLink;
};

TEST_F(LockedFileTest, AFailedMoveLeavesTheDatasetWhereItWas) {
  auto walk = [this](Integer steps, Integer by) {
    for (Integer i = 0; i < steps; ++i) FTable->MoveBy(by);
  };
  struct Case {
    const char* name;
    std::function<void()> position;  // chosen so that the move must read the file
    std::function<void()> move;
  };
  const Case cases[] = {
      {"a jump ahead", [&] { FTable->First(); FTable->MoveBy(3); }, [&] { FTable->MoveBy(600); }},
      {"a jump back", [&] { FTable->Last(); FTable->MoveBy(-3); }, [&] { FTable->MoveBy(-600); }},
      {"steps ahead past the page read", [&] { FTable->First(); walk(511, 1); FTable->MoveBy(-4); },
       [&] { FTable->MoveBy(8); }},
      {"steps back past the page read", [&] { FTable->Last(); walk(511, -1); FTable->MoveBy(4); },
       [&] { FTable->MoveBy(-8); }},
      {"First", [&] { FTable->SetRecNo(700); }, [&] { FTable->First(); }},
      {"Last", [&] { FTable->SetRecNo(700); }, [&] { FTable->Last(); }},
      {"Append", [&] { FTable->SetRecNo(700); }, [&] { FTable->Append(); }},
  };
  for (const Case& c : cases) {
    c.position();
    Seen before = Look();
    ASSERT_FALSE(before.empty);
    {
      auto lock = Lock();
      EXPECT_THROW(c.move(), EDatabaseError) << c.name;
      EXPECT_EQ(Look(), before) << c.name;
    }
    ExpectEditChangesTheShownRecord(c.name);
    Exec("UPDATE Fish SET Name = 'Fish ' || Count WHERE Name = 'Edited'");
  }
}

TEST_F(LockedFileTest, CancellingAnInsertNeedsNoRead) {
  struct Case {
    const char* name;
    std::function<void()> position;
    std::function<void()> begin;
    Integer returnsTo;  // the record current after Cancel; 0: the one current before
  };
  const Case cases[] = {
      {"Insert mid-window", [&] { FTable->SetRecNo(700); }, [&] { FTable->Insert(); }, 0},
      {"Insert on the window's last row", [&] { FTable->First(); FTable->MoveBy(9); }, [&] { FTable->Insert(); }, 0},
      {"Insert on the first record", [&] { FTable->First(); }, [&] { FTable->Insert(); }, 0},
      {"Append", [&] { FTable->SetRecNo(700); }, [&] { FTable->Append(); }, kRecords},
  };
  for (const Case& c : cases) {
    c.position();
    Seen before = Look();
    c.begin();
    FTable->FieldByName("Name")->SetAsString("Never stored");
    {
      auto lock = Lock();
      EXPECT_NO_THROW(FTable->Cancel()) << c.name;
      Seen after = Look();
      if (c.returnsTo == 0) {
        EXPECT_EQ(after, before) << c.name;
      } else {
        EXPECT_EQ(after.count, c.returnsTo) << c.name;
        EXPECT_EQ(after.buffered, 10) << c.name;  // the window stays full
        EXPECT_EQ(after.active, 9) << c.name;
      }
      EXPECT_EQ(FTable->State(), dsBrowse);
      EXPECT_NO_THROW(FTable->Cancel()) << c.name;  // nothing left to cancel
      EXPECT_NO_THROW(FTable->Post()) << c.name;    // nor to post
      EXPECT_THROW(FTable->FieldByName("Name")->SetAsString("typed"), EDatabaseError) << c.name;
    }
    EXPECT_EQ(FTable->RecordCount(), kRecords) << c.name;
    ExpectEditChangesTheShownRecord(c.name);
    Exec("UPDATE Fish SET Name = 'Fish ' || Count WHERE Name = 'Edited'");
  }
}

// A calculated field that looks a value up in another table of the same file.
TEST_F(LockedFileTest, CancellingAnEditNeedsNoRead) {
  TTable* species = MakeSpeciesTable(FOwner.get());
  species->Open();
  FTable->Close();
  auto* count = new TIntegerField(FOwner.get());
  count->SetFieldName("Count");
  count->SetDataSet(FTable);
  auto* name = new TStringField(FOwner.get());
  name->SetFieldName("Name");
  name->SetDataSet(FTable);
  auto* title = new TStringField(FOwner.get());
  title->SetFieldName("Title");
  title->SetFieldKind(fkCalculated);
  title->SetDataSet(FTable);
  FTable->OnCalcFields = [species, count, title](TDataSet*) {
    title->SetAsString(species->Lookup("Code", Variant(count->AsInteger() % 3 + 1), "Title").AsString());
  };
  FTable->Open();
  FTable->SetRecNo(40);  // Code 2
  Seen before = Look();
  ASSERT_EQ(title->AsString(), "Pike");
  FTable->Edit();
  count->SetAsInteger(41);
  ASSERT_EQ(title->AsString(), "Trout");
  {
    auto lock = Lock();
    EXPECT_NO_THROW(FTable->Cancel());
    EXPECT_EQ(Look(), before);
    EXPECT_EQ(title->AsString(), "Pike");
  }
  ExpectEditChangesTheShownRecord("edit");
}

TEST_F(LockedFileTest, APostRefusedByTheLockKeepsTheInsertAndCancelStillWorks) {
  FTable->SetRecNo(20);
  Seen before = Look();
  FTable->Insert();
  FTable->FieldByName("Name")->SetAsString("Waiting");
  {
    auto lock = Lock();
    EXPECT_THROW(FTable->Post(), EDatabaseError);
    EXPECT_EQ(FTable->State(), dsInsert);
    EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Waiting");
    FTable->Cancel();
    EXPECT_EQ(Look(), before);
  }
  EXPECT_EQ(Query("SELECT count(*) FROM Fish WHERE Name = 'Waiting'"), "0");
}

// What the dataset already knows of the record numbers and the count is answered without a
// read: the first record after opening, the last once counted, the count after its own append
// or delete.
TEST_F(LockedFileTest, NumbersTheDatasetKnowsNeedNoRead) {
  struct Case {
    const char* name;
    std::function<void()> before;  // run while the file is free
    Integer recNo, recordCount;    // asked while it is locked (0: not asked)
  };
  const Case cases[] = {
      {"after opening", [&] { FTable->Close(); FTable->Open(); }, 1, 0},
      {"on the last record once counted", [&] { FTable->RecordCount(); FTable->Last(); }, kRecords, kRecords},
      {"counted after the last was reached", [&] { FTable->Last(); FTable->RecordCount(); }, kRecords, kRecords},
      {"a step back from the last", [&] { FTable->RecordCount(); FTable->Last(); FTable->Prior(); }, kRecords - 1, 0},
      {"after an append", [&] {
         FTable->RecordCount();
         FTable->Append();
         FTable->FieldByName("Name")->SetAsString("Newcomer");
         FTable->Post();
       }, 0, kRecords + 1},
      {"after an edit", [&] {
         FTable->SetRecNo(5);
         FTable->Edit();
         FTable->FieldByName("Name")->SetAsString("Renamed");
         FTable->Post();
       }, 0, kRecords + 1},
      {"after a delete", [&] { FTable->SetRecNo(3); FTable->Delete(); }, 0, kRecords},
  };
  for (const Case& c : cases) {
    c.before();
    auto lock = Lock();
    if (c.recNo > 0) {
      EXPECT_NO_THROW(EXPECT_EQ(FTable->RecNo(), c.recNo) << c.name) << c.name;
    }
    if (c.recordCount > 0) {
      EXPECT_NO_THROW(EXPECT_EQ(FTable->RecordCount(), c.recordCount) << c.name) << c.name;
    }
  }
  // Still right once the file can be read again.
  EXPECT_EQ(IntToStr(FTable->RecordCount()), Query("SELECT count(*) FROM Fish"));
  FTable->Last();
  EXPECT_EQ(FTable->RecNo(), kRecords);
}
