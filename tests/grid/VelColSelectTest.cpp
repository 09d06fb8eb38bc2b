// The column chooser opened from the grid's "Customize": its list of fields, the close box
// applying the marks, Esc discarding them, the warning when nothing would stay visible, and the
// raised rows it draws.

#include "grid/VelColSelect.h"
#include "platform/controls/Dialogs.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// The chooser's items, each with its mark.
struct ListedField {
  String name;
  bool checked;
  // Lets whole vectors be compared in one expectation, so order, names and marks are checked
  // together.
  bool operator==(const ListedField&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ListedField& f) {
  return os << f.name << (f.checked ? " [x]" : " [ ]");
}

// SetUp makes only the form. A test calls OverItems for a table and grid, or makes a grid alone to
// try the chooser without data.
class Chooser : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    FForm = ShownForm();
  }
  void OverItems() {
    FTable = CreateItems(FForm, PlainRecords(3));
    FGrid = NewGrid(FForm);
  }
  // Opens the chooser from the grid and runs `whileShown` on it; the steps must close it.
  void Customize(const std::function<void(TVelColSelectFrm*)>& whileShown) {
    // Queued before the click, because CustomizeClick does not return until the chooser is closed.
    // A failed ASSERT here leaves only this lambda, not the test.
    Application->QueueTestStep([whileShown] {
      auto* chooser = dynamic_cast<TVelColSelectFrm*>(Screen->ActiveForm());
      ASSERT_NE(chooser, nullptr);
      whileShown(chooser);
    });
    FGrid->CustomizeClick(nullptr);
    // Proves that the queued step ran. Otherwise a chooser that never opened would skip the checks
    // inside the step and the test could still pass.
    EXPECT_EQ(Application->PendingTestSteps(), 0u);
    Pump();
  }
  static std::vector<ListedField> Listed(TVelColSelectFrm* chooser) {
    std::vector<ListedField> items;
    for (Integer i = 0; i < chooser->ColList->Count(); ++i)
      items.push_back({chooser->ColList->Items()->Strings(i), chooser->ColList->Checked(i)});
    return items;
  }
  // Toggles item `index` with a click in its check strip, as a user does.
  static void ClickCheck(TVelColSelectFrm* chooser, Integer index) {
    // Aims at the middle of the strip and of the row, so the click stays clear of the borders. The
    // rectangle is read at the time of the click.
    const TRect item = chooser->ColList->ItemRect(index);
    ClickAt(chooser->ColList, item.left + TCheckListBox::CheckStripWidth() / 2, (item.top + item.bottom) / 2);
  }
  // What the close box sends.
  static void CloseBox(TVelColSelectFrm* chooser) {
    // Posting only queues the message; Pump delivers it, so the closing code, including a warning
    // it may show, runs before this returns.
    PostMessageA(chooser->Handle(), WM_CLOSE, 0, 0);
    Pump();
  }
  // Reads the flags from the table's fields, whereas ColumnFields reads the grid's columns.
  // Comparing both shows that the marks reached the data and that the grid followed.
  std::vector<bool> Visibility() const {
    std::vector<bool> visible;
    for (Integer i = 0; i < FTable->FieldCount(); ++i) visible.push_back(FTable->Fields(i)->Visible());
    return visible;
  }
  std::vector<String> ColumnFields() const {
    std::vector<String> names;
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) names.push_back(FGrid->Columns()->Items(i)->FieldName());
    return names;
  }
  // Answers the warning with OK, noting its text.
  void AnswerWarning() {
    // Must be called before the action that raises the warning, since that action waits for the
    // answer. The text and type are copied out while the box still exists.
    Application->QueueTestStep([this] {
      auto* box = dynamic_cast<TMessageDialog*>(Screen->ActiveForm());
      ASSERT_NE(box, nullptr) << "a warning";
      FWarning = box->Message();
      FWarningType = box->DlgType();
      box->SetModalResult(mrOk);
    });
  }

  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
  String FWarning;
  // Starts at a type other than the expected mtWarning, so a warning that never came cannot pass
  // for one that did.
  TMsgDlgType FWarningType = mtCustom;
};

TEST_F(Chooser, ListsTheFieldNamesInFieldOrderWithHiddenOnesUnchecked) {
  OverItems();
  // The label differs from the field name on purpose: the list must show "Price", not "Unit
  // price". Hiding the field must only clear its mark, not remove it from the list.
  FTable->FieldByName("Price")->SetDisplayLabel("Unit price");
  FTable->FieldByName("Price")->SetVisible(false);
  Customize([&](TVelColSelectFrm* chooser) {
    EXPECT_EQ(Listed(chooser), (std::vector<ListedField>{{"Name", true},
                                                         {"Count", true},
                                                         {"Price", false},
                                                         {"Active", true},
                                                         {"Notes", true},
                                                         {"Photo", true}}));
    EXPECT_EQ(chooser->ColList->ItemIndex(), 0) << "the first item is selected";
    EXPECT_EQ(chooser->Caption(), "Customize");
    EXPECT_EQ(chooser->ClientWidth(), 200);
    EXPECT_EQ(chooser->ClientHeight(), 225);
    EXPECT_EQ(chooser->BorderStyle(), bsToolWindow);
    EXPECT_EQ(chooser->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(chooser->ColList->ItemHeight(), 17);
    EXPECT_TRUE(chooser->ColList->Focused());
    SavePng(chooser, "grid_column_chooser.png");
    Key(VK_ESCAPE);
  });
}

TEST_F(Chooser, TheCloseBoxAppliesTheMarksAndTheGridFollows) {
  OverItems();
  FTable->FieldByName("Price")->SetVisible(false);
  Customize([&](TVelColSelectFrm* chooser) {
    // The items are Name 0, Count 1, Price 2, Active 3, Notes 4, Photo 5. The click on 2 also
    // selects it, so Down moves to 3 and Space clears Active. That leaves fields 0, 2, 4 and 5
    // visible.
    ClickCheck(chooser, 1);  // Count off
    ClickCheck(chooser, 2);  // Price on again
    Key(VK_DOWN);
    Key(VK_SPACE);  // Active off
    EXPECT_FALSE(chooser->ColList->Checked(3));
    CloseBox(chooser);
  });
  EXPECT_EQ(Visibility(), (std::vector<bool>{true, false, true, false, true, true}));
  EXPECT_EQ(ColumnFields(), (std::vector<String>{"Name", "Price", "Notes", "Photo"}));
}

TEST_F(Chooser, TheCloseBoxWithoutChangesKeepsEveryField) {
  OverItems();
  // One field is hidden beforehand, so the test would notice a close that simply made every field
  // visible.
  FTable->FieldByName("Notes")->SetVisible(false);
  const std::vector<bool> before = Visibility();
  const std::vector<String> columns = ColumnFields();
  Customize([&](TVelColSelectFrm* chooser) { CloseBox(chooser); });
  EXPECT_EQ(Visibility(), before);
  EXPECT_EQ(ColumnFields(), columns);
}

TEST_F(Chooser, EscDiscardsTheMarksFromTheListAndFromTheForm) {
  OverItems();
  const std::vector<bool> before = Visibility();
  // The two rounds send Esc to different windows, as the key may arrive at the list or at the form
  // itself. The second round opens a new chooser over the unchanged fields.
  for (bool fromForm : {false, true}) {
    SCOPED_TRACE(fromForm ? "the form has the focus" : "the list has the focus");
    Customize([&](TVelColSelectFrm* chooser) {
      ClickCheck(chooser, 0);
      ClickCheck(chooser, 4);
      if (fromForm) {
        ::SetFocus(chooser->Handle());
        Pump();
        ASSERT_FALSE(chooser->ColList->Focused());
      }
      Key(VK_ESCAPE);
      // Checked inside the step, while the chooser is still there to be asked for its result.
      EXPECT_FALSE(ApplyOnClose);
      EXPECT_EQ(chooser->ModalResult(), mrCancel);
    });
    EXPECT_EQ(Visibility(), before);
  }
}

TEST_F(Chooser, UncheckingEveryItemWarnsClosesAndChangesNothing) {
  OverItems();
  const std::vector<bool> before = Visibility();
  bool stillShownAfterWarning = true;
  Customize([&](TVelColSelectFrm* chooser) {
    for (Integer i = 0; i < chooser->ColList->Count(); ++i) chooser->ColList->SetChecked(i, false);
    // Queued before CloseBox, because the warning appears while CloseBox pumps messages and would
    // otherwise wait with nobody to answer it.
    AnswerWarning();
    CloseBox(chooser);
    stillShownAfterWarning = false;
  });
  EXPECT_EQ(FWarning, "You Cannot Hide All The Columns.");
  EXPECT_EQ(FWarningType, mtWarning);
  EXPECT_FALSE(stillShownAfterWarning);
  EXPECT_EQ(Visibility(), before);
}

TEST_F(Chooser, EveryShowingListsEachFieldOnce) {
  OverItems();
  // Repeated showings catch a list that is filled again without being emptied, or filled on every
  // activation: the count would then exceed the number of fields.
  for (int showing = 1; showing <= 3; ++showing) {
    Customize([&](TVelColSelectFrm* chooser) {
      EXPECT_EQ(chooser->ColList->Count(), FTable->FieldCount()) << "showing " << showing;
      // Winning the focus back from a message box activates the dialog again; the list stays.
      Application->QueueTestStep([] { Screen->ActiveForm()->SetModalResult(mrOk); });
      // Blocks until the step queued just before it sets the result. When the box closes, the
      // chooser becomes the active form again, which is the situation under test.
      ShowMessage("In between");
      Pump();
      EXPECT_EQ(Screen->ActiveForm(), chooser);
      EXPECT_EQ(chooser->ColList->Count(), FTable->FieldCount()) << "showing " << showing;
      CloseBox(chooser);
    });
  }
}

// OverItems is left out, so the grid has no data source. An empty list has no checked item and
// therefore meets the same warning as a list with every mark cleared.
TEST_F(Chooser, WithoutADataSourceListsNothingAndWarnsOnClose) {
  FGrid = NewGrid(FForm);
  ASSERT_EQ(FGrid->DataSource(), nullptr);
  Customize([&](TVelColSelectFrm* chooser) {
    EXPECT_EQ(chooser->ColList->Count(), 0);
    AnswerWarning();
    CloseBox(chooser);
  });
  EXPECT_EQ(FWarning, "You Cannot Hide All The Columns.");
}

TEST_F(Chooser, MeasuresTheCheckWidthFromTheSystemBitmap) {
  OverItems();
  // Cleared first, so that the 13 must come from this showing and not from an earlier test that
  // left the variable set.
  CheckWidth = 0;
  Customize([&](TVelColSelectFrm* chooser) { Key(VK_ESCAPE); });
  // A quarter of the system bitmap's width: its four columns of 13-pixel boxes.
  EXPECT_EQ(CheckWidth, 13);
  // The strip is the box plus two pixels, 15 in all; the drawing test uses the same sum to find
  // where R begins.
  EXPECT_EQ(CheckWidth + 2, TCheckListBox::CheckStripWidth());
}

// Drawing ---------------------------------------------------------------------------------------

TEST_F(Chooser, DrawsEachItemAsARaisedRowWithARaisedCheckCell) {
  OverItems();
  Customize([&](TVelColSelectFrm* chooser) {
    TCheckListBox* list = chooser->ColList;
    const uint32_t light = Rgb(clWindow), shadow = Rgb(clBtnShadow), face = Rgb(clBtnFace);
    // Item 1 is not selected: R begins right of the strip.
    TRect item = list->ItemRect(1);
    // The right and bottom edges of a TRect are exclusive, so the last pixels inside are r - 1 and
    // b - 1. The strip covers sl to l - 1, and R covers l to r - 1.
    const int sl = item.left, l = item.left + CheckWidth + 2, t = item.top, r = item.right, b = item.bottom;
    auto at = [list](int x, int y) { return Pixel(list, x, y); };
    EXPECT_EQ(at(l, t), light) << "top row of R, first pixel";
    EXPECT_EQ(at(r - 2, t), light) << "top row of R, where the right column begins";
    // This corner belongs to both the top row and the right column, so its colour reveals the
    // drawing order: shadow means the column came last.
    EXPECT_EQ(at(r - 1, t), shadow) << "the right column drawn over the top row";
    EXPECT_EQ(at(l, b - 1), shadow) << "bottom row of R";
    EXPECT_EQ(at(r - 1, b - 1), shadow);
    EXPECT_EQ(at(r - 1, t + 1), shadow) << "right column of R";
    EXPECT_EQ(at(r - 1, b - 2), shadow);
    EXPECT_EQ(at(sl, t), light) << "top row of the strip";
    EXPECT_EQ(at(l - 1, t), light);
    EXPECT_EQ(at(sl, t + 1), light) << "left column of the strip";
    EXPECT_EQ(at(sl, b - 2), light);
    EXPECT_EQ(at(sl, b - 1), shadow) << "bottom row of the strip";
    EXPECT_EQ(at(l - 1, b - 1), shadow);
    EXPECT_EQ(at(r - 3, (t + b) / 2), face) << "the row's face";
    // Item 0 is selected: R's edge is framed in the highlight colour, and the dotted focus mark
    // over that frame inverts every other pixel.
    item = list->ItemRect(0);
    const int l0 = item.left + CheckWidth + 2;
    // The XOR flips all 24 colour bits, which is what an inverting focus rectangle does to the
    // pixels under it.
    const uint32_t highlight = Rgb(clHighlight), dotted = highlight ^ 0xFFFFFF;
    // Down each side of the frame the two alternate, pixel by pixel.
    for (int y = item.top; y + 1 < item.bottom; ++y)
      for (int x : {l0, r - 1}) {
        // Compares a pixel with the one below it instead of fixing which comes first, so the test
        // does not depend on where the dots start.
        const uint32_t here = at(x, y);
        EXPECT_EQ(at(x, y + 1), here == highlight ? dotted : highlight) << x << ", " << y + 1;
      }
    EXPECT_EQ(at(item.left, item.top), light) << "the strip stays raised";
    EXPECT_EQ(at(l0 - 1, item.bottom - 1), shadow);
    Key(VK_ESCAPE);
  });
}

}  // namespace
}  // namespace veltest
