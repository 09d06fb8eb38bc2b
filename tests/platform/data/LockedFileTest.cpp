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
    table_ = CreateFish(kRecords);
    source_ = new TDataSource(owner_.get());
    source_->SetDataSet(table_);
    link_.SetBufferCount(10);  // as a grid of ten rows
    link_.SetDataSource(source_);
    table_->Open();
    Session().SetBusyTimeout(50);
  }
  void TearDown() override { link_.SetDataSource(nullptr); }

  std::unique_ptr<vtest::LockingProcess> Lock() {
    auto lock = std::make_unique<vtest::LockingProcess>(file_);
    EXPECT_TRUE(lock->Held()) << "the sqlite3 shell could not lock " << file_;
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
    return {table_->State(), table_->FieldByName("Count")->AsInteger(), link_.ActiveRecord(),
            table_->BufferRecordCount(), table_->Bof(), table_->Eof(), table_->IsEmpty()};
  }

  // The record the fields show is the one RecNo names, and the one Edit and Post change.
  void ExpectEditChangesTheShownRecord(const String& where) {
    Integer shown = table_->FieldByName("Count")->AsInteger();
    EXPECT_EQ(table_->RecNo(), shown) << where;
    table_->Edit();
    EXPECT_EQ(table_->FieldByName("Count")->AsInteger(), shown) << where;
    table_->FieldByName("Name")->SetAsString("Edited");
    table_->Post();
    EXPECT_EQ(Query("SELECT Count FROM Fish WHERE Name = 'Edited'"), IntToStr(shown)) << where;
  }

  TTable* table_ = nullptr;
  TDataSource* source_ = nullptr;
  CountingLink link_;
};

TEST_F(LockedFileTest, AFailedMoveLeavesTheDatasetWhereItWas) {
  auto walk = [this](Integer steps, Integer by) {
    for (Integer i = 0; i < steps; ++i) table_->MoveBy(by);
  };
  struct Case {
    const char* name;
    std::function<void()> position;  // chosen so that the move must read the file
    std::function<void()> move;
  };
  const Case cases[] = {
      {"a jump ahead", [&] { table_->First(); table_->MoveBy(3); }, [&] { table_->MoveBy(600); }},
      {"a jump back", [&] { table_->Last(); table_->MoveBy(-3); }, [&] { table_->MoveBy(-600); }},
      {"steps ahead past the page read", [&] { table_->First(); walk(511, 1); table_->MoveBy(-4); },
       [&] { table_->MoveBy(8); }},
      {"steps back past the page read", [&] { table_->Last(); walk(511, -1); table_->MoveBy(4); },
       [&] { table_->MoveBy(-8); }},
      {"First", [&] { table_->SetRecNo(700); }, [&] { table_->First(); }},
      {"Last", [&] { table_->SetRecNo(700); }, [&] { table_->Last(); }},
      {"Append", [&] { table_->SetRecNo(700); }, [&] { table_->Append(); }},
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
      {"Insert mid-window", [&] { table_->SetRecNo(700); }, [&] { table_->Insert(); }, 0},
      {"Insert on the window's last row", [&] { table_->First(); table_->MoveBy(9); }, [&] { table_->Insert(); }, 0},
      {"Insert on the first record", [&] { table_->First(); }, [&] { table_->Insert(); }, 0},
      {"Append", [&] { table_->SetRecNo(700); }, [&] { table_->Append(); }, kRecords},
  };
  for (const Case& c : cases) {
    c.position();
    Seen before = Look();
    c.begin();
    table_->FieldByName("Name")->SetAsString("Never stored");
    {
      auto lock = Lock();
      EXPECT_NO_THROW(table_->Cancel()) << c.name;
      Seen after = Look();
      if (c.returnsTo == 0) {
        EXPECT_EQ(after, before) << c.name;
      } else {
        EXPECT_EQ(after.count, c.returnsTo) << c.name;
        EXPECT_EQ(after.buffered, 10) << c.name;  // the window stays full
        EXPECT_EQ(after.active, 9) << c.name;
      }
      EXPECT_EQ(table_->State(), dsBrowse);
      EXPECT_NO_THROW(table_->Cancel()) << c.name;  // nothing left to cancel
      EXPECT_NO_THROW(table_->Post()) << c.name;    // nor to post
      EXPECT_THROW(table_->FieldByName("Name")->SetAsString("typed"), EDatabaseError) << c.name;
    }
    EXPECT_EQ(table_->RecordCount(), kRecords) << c.name;
    ExpectEditChangesTheShownRecord(c.name);
    Exec("UPDATE Fish SET Name = 'Fish ' || Count WHERE Name = 'Edited'");
  }
}

// A calculated field that looks a value up in another table of the same file.
TEST_F(LockedFileTest, CancellingAnEditNeedsNoRead) {
  TTable* species = MakeSpeciesTable(owner_.get());
  species->Open();
  table_->Close();
  auto* count = new TIntegerField(owner_.get());
  count->SetFieldName("Count");
  count->SetDataSet(table_);
  auto* name = new TStringField(owner_.get());
  name->SetFieldName("Name");
  name->SetDataSet(table_);
  auto* title = new TStringField(owner_.get());
  title->SetFieldName("Title");
  title->SetFieldKind(fkCalculated);
  title->SetDataSet(table_);
  table_->OnCalcFields = [species, count, title](TDataSet*) {
    title->SetAsString(species->Lookup("Code", Variant(count->AsInteger() % 3 + 1), "Title").AsString());
  };
  table_->Open();
  table_->SetRecNo(40);  // Code 2
  Seen before = Look();
  ASSERT_EQ(title->AsString(), "Pike");
  table_->Edit();
  count->SetAsInteger(41);
  ASSERT_EQ(title->AsString(), "Trout");
  {
    auto lock = Lock();
    EXPECT_NO_THROW(table_->Cancel());
    EXPECT_EQ(Look(), before);
    EXPECT_EQ(title->AsString(), "Pike");
  }
  ExpectEditChangesTheShownRecord("edit");
}

TEST_F(LockedFileTest, APostRefusedByTheLockKeepsTheInsertAndCancelStillWorks) {
  table_->SetRecNo(20);
  Seen before = Look();
  table_->Insert();
  table_->FieldByName("Name")->SetAsString("Waiting");
  {
    auto lock = Lock();
    EXPECT_THROW(table_->Post(), EDatabaseError);
    EXPECT_EQ(table_->State(), dsInsert);
    EXPECT_EQ(table_->FieldByName("Name")->AsString(), "Waiting");
    table_->Cancel();
    EXPECT_EQ(Look(), before);
  }
  EXPECT_EQ(Query("SELECT count(*) FROM Fish WHERE Name = 'Waiting'"), "0");
}
