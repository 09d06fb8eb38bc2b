/*
 * Checks how a table's events pass through a TDataSource to the links attached to it, and how each
 * link's range of records follows the current one. The fixture joins table, source and FLink but
 * leaves the table closed, so a test can set buffer counts or add links before Open. Counts
 * gathered by a TCountingLink are cleared with Reset after opening, where the notices of the
 * opening itself must not be included.
 */
#include "tests/platform/data/DataTestSupport.h"

class LinkedTableTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    FTable = CreateFish(60);
    FSource = new TDataSource(FOwner.get());
    FSource->SetDataSet(FTable);
    FLink.SetDataSource(FSource);
  }
  Integer Count() { return FTable->FieldByName("Count")->AsInteger(); }
  // The Count of every record in the link's range, read by making each one active.
  std::vector<Integer> Rows(TDataLink& link) {
    std::vector<Integer> rows;
    // The link's active record decides which record the fields read. It is put back at the end,
    // otherwise the next Count() would read the last row of the range instead of the current
    // record.
    Integer saved = link.ActiveRecord();
    for (Integer i = 0; i < link.RecordCount(); ++i) {
      link.SetActiveRecord(i);
      rows.push_back(Count());
    }
    link.SetActiveRecord(saved);
    return rows;
  }
  static std::vector<Integer> Range(Integer from, Integer to) {
    std::vector<Integer> v;
    for (Integer i = from; i <= to; ++i) v.push_back(i);
    return v;
  }
  TTable* FTable = nullptr;
  TDataSource* FSource = nullptr;
  TCountingLink FLink;
};

TEST_F(LinkedTableTest, OpeningActivatesTheLinkAndClosingDeactivatesIt) {
  EXPECT_FALSE(FLink.Active());
  FTable->Open();
  EXPECT_TRUE(FLink.Active());
  EXPECT_EQ(FLink.ActiveChanges, 1);
  FTable->Close();
  EXPECT_FALSE(FLink.Active());
  EXPECT_EQ(FLink.ActiveChanges, 2);
  FTable->Open();
  // Disabling the source cuts the link off although the table stays open, and enabling it connects
  // the link again without reopening.
  FSource->SetEnabled(false);
  EXPECT_FALSE(FLink.Active());
  FSource->SetEnabled(true);
  EXPECT_TRUE(FLink.Active());
}

TEST_F(LinkedTableTest, ALinkWithTwentyBuffersReadsEachOfItsRecords) {
  FLink.SetBufferCount(20);
  FTable->Open();
  EXPECT_EQ(FTable->BufferCount(), 20);
  EXPECT_EQ(FLink.RecordCount(), 20);
  EXPECT_EQ(Rows(FLink), Range(1, 20));
  EXPECT_EQ(FLink.ActiveRecord(), 0);
  EXPECT_EQ(Count(), 1);  // reading the buffers moved nothing

  FTable->MoveBy(25);  // beyond the window: the window follows, the record at its bottom
  EXPECT_EQ(Count(), 26);
  EXPECT_EQ(FLink.ActiveRecord(), 19);
  // With the current record 26 in the last of twenty rows, the range starts at 26 - 19 = 7.
  EXPECT_EQ(Rows(FLink), Range(7, 26));

  FTable->Last();
  EXPECT_EQ(Rows(FLink), Range(41, 60));
  EXPECT_EQ(FLink.ActiveRecord(), 19);
  FTable->Locate("Count", Variant(3), {});
  // After a Locate the window's place is not laid down, so the check finds record 3 through the
  // active row instead of expecting a certain range.
  std::vector<Integer> rows = Rows(FLink);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[static_cast<size_t>(FLink.ActiveRecord())], 3);
}

TEST_F(LinkedTableTest, ScrollingTellsEachLinkHowFarItsRangeMoved) {
  FLink.SetBufferCount(5);
  // A second link with a smaller range on the same source; the two must be told different
  // distances for the same move.
  TCountingLink small;
  small.SetBufferCount(3);
  small.SetDataSource(FSource);
  FTable->Open();
  FLink.Reset();
  small.Reset();
  for (int i = 0; i < 6; ++i) FTable->Next();
  // The five-record range: moves inside it for four steps, then slides one by one.
  EXPECT_EQ(FLink.Distances, (std::vector<Integer>{0, 0, 0, 0, 1, 1}));
  // Its range is 1 to 3, so the third step, onto record 4, already slides it by one. After six
  // steps the current record is 7 and the range 5 to 7.
  EXPECT_EQ(small.Distances, (std::vector<Integer>{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(Rows(FLink), Range(3, 7));
  EXPECT_EQ(Rows(small), Range(5, 7));
  FTable->Prior();
  EXPECT_EQ(FLink.Distances.back(), 0);
  EXPECT_EQ(small.Distances.back(), 0);
  EXPECT_EQ(Rows(small), Range(5, 7));
  EXPECT_EQ(small.ActiveRecord(), 1);
  FTable->MoveBy(-3);  // past the window's top: every range slides back
  EXPECT_EQ(Count(), 3);
  // Going from record 6 to 3, this range already held 3 as its first row and stays where it is,
  // while the smaller one slides from 5-7 to 3-5. Both now have the current record on top, so one
  // more step back moves both by -1.
  EXPECT_EQ(Rows(FLink), Range(3, 7));
  EXPECT_EQ(Rows(small), Range(3, 5));
  EXPECT_EQ(small.ActiveRecord(), 0);
  FTable->MoveBy(-1);
  EXPECT_EQ(FLink.Distances.back(), -1);
  EXPECT_EQ(small.Distances.back(), -1);
}

TEST_F(LinkedTableTest, NestedDisableControlsRefreshOnceAtTheOutermostEnable) {
  FTable->Open();
  FLink.Reset();
  FTable->DisableControls();
  FTable->DisableControls();
  EXPECT_TRUE(FTable->ControlsDisabled());
  FTable->First();
  while (!FTable->Eof()) FTable->Next();
  FTable->Edit();
  FTable->FieldByName("Count")->SetAsInteger(1000);
  FTable->Post();
  FTable->EnableControls();
  // The first EnableControls undoes one of two disables, so the whole walk, the edit and the post
  // must still be unreported.
  EXPECT_EQ(FLink.DataSetChanges + FLink.Scrolls + FLink.RecordChanges + FLink.EditingChanges, 0);
  FTable->EnableControls();
  EXPECT_FALSE(FTable->ControlsDisabled());
  // One dataset change stands for everything that happened meanwhile; the scrolls and record
  // changes are not delivered afterwards.
  EXPECT_EQ(FLink.DataSetChanges, 1);
  EXPECT_EQ(FLink.Scrolls, 0);
  EXPECT_EQ(FLink.RecordChanges, 0);
  FTable->EnableControls();  // unbalanced: nothing more happens
  EXPECT_EQ(FLink.DataSetChanges, 1);
}

TEST_F(LinkedTableTest, ALayoutChangeWhileDisabledArrivesAsALayoutChange) {
  FTable->Open();
  FLink.Reset();
  FTable->DisableControls();
  FTable->FieldByName("Name")->SetVisible(false);
  FTable->Next();
  FTable->EnableControls();
  // The hidden field and the move both happened while disabled. The layout change is the notice
  // that arrives, and no separate dataset change follows it.
  EXPECT_EQ(FLink.LayoutChanges, 1);
  EXPECT_EQ(FLink.DataSetChanges, 0);
}

TEST_F(LinkedTableTest, DataEventsReachTheLinksAsTheyHappen) {
  FTable->Open();
  FLink.Reset();
  FTable->Edit();
  EXPECT_TRUE(FLink.Editing());
  EXPECT_EQ(FLink.EditingChanges, 1);
  EXPECT_EQ(FLink.RecordChanges, 1);
  FTable->FieldByName("Count")->SetAsInteger(5);
  EXPECT_EQ(FLink.RecordChanges, 2);  // the field change
  FTable->Post();
  EXPECT_EQ(FLink.DataUpdates, 1);
  // At least one, since the exact number of checks during a post is not part of the rule.
  EXPECT_GE(FLink.BrowseChecks, 1);
  EXPECT_FALSE(FLink.Editing());
  EXPECT_EQ(FLink.EditingChanges, 2);
  EXPECT_EQ(FLink.DataSetChanges, 1);
  // The table itself can still go into edit; a read-only link just does not count as editing.
  FLink.SetReadOnly(true);
  FTable->Edit();
  EXPECT_FALSE(FLink.Editing());
  FTable->Cancel();
}

TEST_F(LinkedTableTest, TheDataSourceReportsStateAndDataChanges) {
  std::vector<TDataSetState> states;
  int dataChanges = 0;
  TField* changedField = nullptr;
  FSource->OnStateChange = [&](TObject*) { states.push_back(FSource->State()); };
  FSource->OnDataChange = [&](TObject*, TField* field) {
    ++dataChanges;
    changedField = field;
  };
  FTable->Open();
  FTable->Next();
  EXPECT_EQ(dataChanges, 1);
  FSource->Edit();  // AutoEdit is on
  TField* name = FTable->FieldByName("Name");
  name->SetAsString("x");
  EXPECT_EQ(changedField, name);
  FTable->Cancel();
  // With AutoEdit off, Edit on the source does nothing, so the list of states checked at the end
  // has no second dsEdit.
  FSource->SetAutoEdit(false);
  FSource->Edit();
  EXPECT_EQ(FTable->State(), dsBrowse);
  FTable->Close();
  EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse, dsInactive}));
}

TEST_F(LinkedTableTest, AFieldDataLinkHandsItsTextOverBeforeThePost) {
  TFieldDataLink fieldLink;
  String shown;
  String typed;
  fieldLink.OnDataChange = [&](TObject*) {
    // Closing the table takes the field away and the handler may run then too, hence the null
    // case.
    shown = fieldLink.Field() ? fieldLink.Field()->Text() : String("<none>");
  };
  fieldLink.OnUpdateData = [&](TObject*) { fieldLink.Field()->SetText(typed); };
  fieldLink.SetFieldName("Name");
  fieldLink.SetDataSource(FSource);
  FTable->Open();
  EXPECT_EQ(shown, "Fish 1");
  ASSERT_TRUE(fieldLink.Edit());
  typed = "Typed in";
  // The typed text is still outside the dataset here. Marking the link modified is what makes the
  // coming post call OnUpdateData, which writes the text into the field.
  fieldLink.Modified(true);
  FTable->Next();  // the move posts, asking the control first
  FTable->Prior();
  EXPECT_EQ(FTable->FieldByName("Name")->AsString(), "Typed in");
  EXPECT_EQ(shown, "Typed in");
  FTable->Close();
  EXPECT_EQ(fieldLink.Field(), nullptr);
}

TEST_F(LinkedTableTest, DestroyingEitherEndLeavesTheOtherSafe) {
  FTable->Open();
  // The source is also owned by FOwner, so its destruction must take it off the owner's list as
  // well as off its links.
  delete FSource;
  FSource = nullptr;
  EXPECT_FALSE(FLink.Active());
  EXPECT_EQ(FLink.DataSource(), nullptr);
  auto* source = new TDataSource(FOwner.get());
  source->SetDataSet(FTable);
  TCountingLink other;
  other.SetDataSource(source);
  EXPECT_TRUE(other.Active());
  delete FTable;
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_FALSE(other.Active());
}

TEST_F(LinkedTableTest, AMissingRequiredValueAsksTheFieldsControlForTheFocus) {
  TFieldDataLink nameLink;
  int focusRequests = 0;
  nameLink.OnFocusControl = [&](TObject*) { ++focusRequests; };
  nameLink.SetFieldName("Name");
  nameLink.SetDataSource(FSource);
  FTable->Open();
  FTable->Append();
  EXPECT_THROW(FTable->Post(), EDatabaseError);
  // The refused field is Name, to which nameLink is bound, so that link gets the request, once.
  EXPECT_EQ(focusRequests, 1);
  FTable->Cancel();
}

TEST_F(LinkedTableTest, ADataSourceMovedToAnotherTableReconnectsItsLinks) {
  TTable* other = NewTable("Fish");  // the same table through a second dataset
  FTable->Open();
  other->Open();
  FLink.Reset();
  FSource->SetDataSet(other);
  EXPECT_EQ(FLink.ActiveChanges, 2);  // off the first table, onto the second
  EXPECT_TRUE(FLink.Active());
  EXPECT_EQ(FLink.DataSet(), other);
}

TEST_F(LinkedTableTest, TheBookmarkNamesTheActiveRecord) {
  FLink.SetBufferCount(5);
  FTable->Open();
  TBookmark current = FTable->GetBookmark();
  // GetBookmark follows the link's active record: row 3 is the fourth record, though the table
  // still stands on the first. Row 0 must be restored before comparing with the first bookmark.
  FLink.SetActiveRecord(3);
  TBookmark fourth = FTable->GetBookmark();
  FLink.SetActiveRecord(0);
  EXPECT_EQ(FTable->GetBookmark(), current);
  EXPECT_NE(fourth, current);
  FTable->GotoBookmark(fourth);
  EXPECT_EQ(Count(), 4);
}
