#include "tests/platform/data/DataTestSupport.h"

class LinkedTableTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    table_ = CreateFish(60);
    source_ = new TDataSource(owner_.get());
    source_->SetDataSet(table_);
    link_.SetDataSource(source_);
  }
  Integer Count() { return table_->FieldByName("Count")->AsInteger(); }
  // The Count of every record in the link's range, read by making each one active.
  std::vector<Integer> Rows(TDataLink& link) {
    std::vector<Integer> rows;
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
  TTable* table_ = nullptr;
  TDataSource* source_ = nullptr;
  CountingLink link_;
};

TEST_F(LinkedTableTest, OpeningActivatesTheLinkAndClosingDeactivatesIt) {
  EXPECT_FALSE(link_.Active());
  table_->Open();
  EXPECT_TRUE(link_.Active());
  EXPECT_EQ(link_.active_changed, 1);
  table_->Close();
  EXPECT_FALSE(link_.Active());
  EXPECT_EQ(link_.active_changed, 2);
  table_->Open();
  source_->SetEnabled(false);
  EXPECT_FALSE(link_.Active());
  source_->SetEnabled(true);
  EXPECT_TRUE(link_.Active());
}

TEST_F(LinkedTableTest, ALinkWithTwentyBuffersReadsEachOfItsRecords) {
  link_.SetBufferCount(20);
  table_->Open();
  EXPECT_EQ(table_->BufferCount(), 20);
  EXPECT_EQ(link_.RecordCount(), 20);
  EXPECT_EQ(Rows(link_), Range(1, 20));
  EXPECT_EQ(link_.ActiveRecord(), 0);
  EXPECT_EQ(Count(), 1);  // reading the buffers moved nothing

  table_->MoveBy(25);  // beyond the window: the window follows, the record at its bottom
  EXPECT_EQ(Count(), 26);
  EXPECT_EQ(link_.ActiveRecord(), 19);
  EXPECT_EQ(Rows(link_), Range(7, 26));

  table_->Last();
  EXPECT_EQ(Rows(link_), Range(41, 60));
  EXPECT_EQ(link_.ActiveRecord(), 19);
  table_->Locate("Count", Variant(3), {});
  std::vector<Integer> rows = Rows(link_);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[static_cast<size_t>(link_.ActiveRecord())], 3);
}

TEST_F(LinkedTableTest, ScrollingTellsEachLinkHowFarItsRangeMoved) {
  link_.SetBufferCount(5);
  CountingLink small;
  small.SetBufferCount(3);
  small.SetDataSource(source_);
  table_->Open();
  link_.Reset();
  small.Reset();
  for (int i = 0; i < 6; ++i) table_->Next();
  // The five-record range: moves inside it for four steps, then slides one by one.
  EXPECT_EQ(link_.distances, (std::vector<Integer>{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(small.distances, (std::vector<Integer>{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(Rows(link_), Range(3, 7));
  EXPECT_EQ(Rows(small), Range(5, 7));
  table_->Prior();
  EXPECT_EQ(link_.distances.back(), 0);
  EXPECT_EQ(small.distances.back(), 0);
  EXPECT_EQ(Rows(small), Range(5, 7));
  EXPECT_EQ(small.ActiveRecord(), 1);
  table_->MoveBy(-3);  // past the window's top: every range slides back
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Rows(link_), Range(3, 7));
  EXPECT_EQ(Rows(small), Range(3, 5));
  EXPECT_EQ(small.ActiveRecord(), 0);
  table_->MoveBy(-1);
  EXPECT_EQ(link_.distances.back(), -1);
  EXPECT_EQ(small.distances.back(), -1);
}

TEST_F(LinkedTableTest, NestedDisableControlsRefreshOnceAtTheOutermostEnable) {
  table_->Open();
  link_.Reset();
  table_->DisableControls();
  table_->DisableControls();
  EXPECT_TRUE(table_->ControlsDisabled());
  table_->First();
  while (!table_->Eof()) table_->Next();
  table_->Edit();
  table_->FieldByName("Count")->SetAsInteger(1000);
  table_->Post();
  table_->EnableControls();
  EXPECT_EQ(link_.dataset_changed + link_.scrolled + link_.record_changed + link_.editing_changed, 0);
  table_->EnableControls();
  EXPECT_FALSE(table_->ControlsDisabled());
  EXPECT_EQ(link_.dataset_changed, 1);
  EXPECT_EQ(link_.scrolled, 0);
  EXPECT_EQ(link_.record_changed, 0);
  table_->EnableControls();  // unbalanced: nothing more happens
  EXPECT_EQ(link_.dataset_changed, 1);
}

TEST_F(LinkedTableTest, ALayoutChangeWhileDisabledArrivesAsALayoutChange) {
  table_->Open();
  link_.Reset();
  table_->DisableControls();
  table_->FieldByName("Name")->SetVisible(false);
  table_->Next();
  table_->EnableControls();
  EXPECT_EQ(link_.layout_changed, 1);
  EXPECT_EQ(link_.dataset_changed, 0);
}

TEST_F(LinkedTableTest, DataEventsReachTheLinksAsTheyHappen) {
  table_->Open();
  link_.Reset();
  table_->Edit();
  EXPECT_TRUE(link_.Editing());
  EXPECT_EQ(link_.editing_changed, 1);
  EXPECT_EQ(link_.record_changed, 1);
  table_->FieldByName("Count")->SetAsInteger(5);
  EXPECT_EQ(link_.record_changed, 2);  // the field change
  table_->Post();
  EXPECT_EQ(link_.update_data, 1);
  EXPECT_GE(link_.check_browse, 1);
  EXPECT_FALSE(link_.Editing());
  EXPECT_EQ(link_.editing_changed, 2);
  EXPECT_EQ(link_.dataset_changed, 1);
  link_.SetReadOnly(true);
  table_->Edit();
  EXPECT_FALSE(link_.Editing());
  table_->Cancel();
}

TEST_F(LinkedTableTest, TheDataSourceReportsStateAndDataChanges) {
  std::vector<TDataSetState> states;
  int dataChanges = 0;
  TField* changedField = nullptr;
  source_->OnStateChange = [&](TObject*) { states.push_back(source_->State()); };
  source_->OnDataChange = [&](TObject*, TField* field) {
    ++dataChanges;
    changedField = field;
  };
  table_->Open();
  table_->Next();
  EXPECT_EQ(dataChanges, 1);
  source_->Edit();  // AutoEdit is on
  TField* name = table_->FieldByName("Name");
  name->SetAsString("x");
  EXPECT_EQ(changedField, name);
  table_->Cancel();
  source_->SetAutoEdit(false);
  source_->Edit();
  EXPECT_EQ(table_->State(), dsBrowse);
  table_->Close();
  EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse, dsInactive}));
}

TEST_F(LinkedTableTest, AFieldDataLinkHandsItsTextOverBeforeThePost) {
  TFieldDataLink fieldLink;
  String shown;
  String typed;
  fieldLink.OnDataChange = [&](TObject*) {
    shown = fieldLink.Field() ? fieldLink.Field()->Text() : String("<none>");
  };
  fieldLink.OnUpdateData = [&](TObject*) { fieldLink.Field()->SetText(typed); };
  fieldLink.SetFieldName("Name");
  fieldLink.SetDataSource(source_);
  table_->Open();
  EXPECT_EQ(shown, "Fish 1");
  ASSERT_TRUE(fieldLink.Edit());
  typed = "Typed in";
  fieldLink.Modified(true);
  table_->Next();  // the move posts, asking the control first
  table_->Prior();
  EXPECT_EQ(table_->FieldByName("Name")->AsString(), "Typed in");
  EXPECT_EQ(shown, "Typed in");
  table_->Close();
  EXPECT_EQ(fieldLink.Field(), nullptr);
}

TEST_F(LinkedTableTest, DestroyingEitherEndLeavesTheOtherSafe) {
  table_->Open();
  delete source_;
  source_ = nullptr;
  EXPECT_FALSE(link_.Active());
  EXPECT_EQ(link_.DataSource(), nullptr);
  auto* source = new TDataSource(owner_.get());
  source->SetDataSet(table_);
  CountingLink other;
  other.SetDataSource(source);
  EXPECT_TRUE(other.Active());
  delete table_;
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_FALSE(other.Active());
}

TEST_F(LinkedTableTest, AMissingRequiredValueAsksTheFieldsControlForTheFocus) {
  TFieldDataLink nameLink;
  int focusRequests = 0;
  nameLink.OnFocusControl = [&](TObject*) { ++focusRequests; };
  nameLink.SetFieldName("Name");
  nameLink.SetDataSource(source_);
  table_->Open();
  table_->Append();
  EXPECT_THROW(table_->Post(), EDatabaseError);
  EXPECT_EQ(focusRequests, 1);
  table_->Cancel();
}

TEST_F(LinkedTableTest, ADataSourceMovedToAnotherTableReconnectsItsLinks) {
  TTable* other = NewTable("Fish");  // the same table through a second dataset
  table_->Open();
  other->Open();
  link_.Reset();
  source_->SetDataSet(other);
  EXPECT_EQ(link_.active_changed, 2);  // off the first table, onto the second
  EXPECT_TRUE(link_.Active());
  EXPECT_EQ(link_.DataSet(), other);
}

TEST_F(LinkedTableTest, TheBookmarkNamesTheActiveRecord) {
  link_.SetBufferCount(5);
  table_->Open();
  TBookmark current = table_->GetBookmark();
  link_.SetActiveRecord(3);
  TBookmark fourth = table_->GetBookmark();
  link_.SetActiveRecord(0);
  EXPECT_EQ(table_->GetBookmark(), current);
  EXPECT_NE(fourth, current);
  table_->GotoBookmark(fourth);
  EXPECT_EQ(Count(), 4);
}
