// The in-cell memo editor: made and placed by the painting of the focused memo cell, hidden
// again by its own handlers.

#include "platform/dbcontrols/DBCtrls.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

// Checks the memo editor that the grid creates while painting a focused memo cell. SetUp focuses
// the grid, moves to the Notes column and paints, so each test starts with an editor that exists
// but is hidden and bound to no data. Tests that need it active bind, show and focus it by hand,
// then call the grid's handlers directly to see it hidden and unbound again.
class MemoEditor : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    FForm = ShownForm(700, 400);
    CreateItems(FForm, PlainRecords(4));
    FGrid = NewGrid(FForm, 680, 380);
    // Set before the paint that makes the editor, whose colour is checked against this one.
    FGrid->SetEditColor(clInfoBk);
    FGrid->SetFocus();
    FGrid->SetCol(GridCol(FGrid, "Notes"));
    PaintNow(FGrid);
  }
  TRect NotesCell() const { return FGrid->CellRect(GridCol(FGrid, "Notes"), FGrid->Row()); }
  TForm* FForm = nullptr;
  TVelmora* FGrid = nullptr;
};

TEST_F(MemoEditor, TheFocusedMemoCellLeavesItHiddenUnboundAndOverTheCell) {
  ASSERT_TRUE(FGrid->Focused());
  TDBMemo* editor = FGrid->MemoEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Owner(), FGrid);
  EXPECT_EQ(editor->Parent(), FGrid);
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(editor->DataSource(), nullptr);
  EXPECT_TRUE(editor->DataField().empty());
  const TRect cell = NotesCell();
  EXPECT_EQ(editor->Left(), cell.left);
  EXPECT_EQ(editor->Top(), cell.top);
  EXPECT_EQ(editor->Width(), cell.right - cell.left);
  EXPECT_EQ(editor->Height(), cell.bottom - cell.top);
  EXPECT_EQ(editor->BorderStyle(), bsNone);
  EXPECT_TRUE(editor->ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(editor->ParentFont());
  EXPECT_FALSE(editor->ParentColor());
  EXPECT_EQ(editor->Color(), clInfoBk);
  EXPECT_TRUE(editor->WordWrap());
  EXPECT_EQ(editor->ScrollBars(), ssNone);
  EXPECT_TRUE(FGrid->Focused());
  // Placing the hidden editor again on every paint asks for no further paint.
  EXPECT_FALSE(RepaintRequested(FGrid));
}

TEST_F(MemoEditor, IsMadeOnceAndFollowsTheViewType) {
  TDBMemo* first = FGrid->MemoEditor();
  // The view type is applied to the existing editor on the next paint, so the pointer must stay
  // the same while word wrap gives way to scroll bars.
  FGrid->SetMemoViewType(ScrollBarsOn);
  PaintNow(FGrid);
  EXPECT_EQ(FGrid->MemoEditor(), first);
  EXPECT_FALSE(first->WordWrap());
  EXPECT_EQ(first->ScrollBars(), ssBoth);
}

TEST_F(MemoEditor, IsNotMadeWhileMemosAreNotDisplayed) {
  auto* other = new TVelmora(FForm);
  other->SetParent(FForm);
  other->SetBounds(0, 0, 600, 300);
  // Data, focus and column match the fixture's grid, leaving DisplayMemo as the reason that no
  // editor appears.
  other->SetDataSource(FGrid->DataSource());
  other->SetDisplayMemo(false);
  other->SetFocus();
  other->SetCol(GridCol(other, "Notes"));
  PaintNow(other);
  EXPECT_EQ(other->MemoEditor(), nullptr);
}

TEST_F(MemoEditor, EscapeHidesAndUnbindsItAndFocusesTheGrid) {
  TDBMemo* editor = FGrid->MemoEditor();
  editor->SetDataSource(FGrid->DataSource());
  editor->SetDataField("Notes");
  editor->SetVisible(true);
  editor->SetFocus();
  Pump();
  ASSERT_TRUE(editor->Focused());
  // Painting while the editor has the focus leaves it alone.
  PaintNow(FGrid);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->DataField(), "Notes");

  // Return goes first to show that the handler acts on Escape and leaves other keys alone.
  Word other = VK_RETURN;
  FGrid->MemoEditorKeyDown(editor, other, {});
  EXPECT_TRUE(editor->Visible());
  Word key = VK_ESCAPE;
  FGrid->MemoEditorKeyDown(editor, key, {});
  // The handler does not clear the key, so Escape remains visible to whatever handles it next.
  EXPECT_EQ(key, VK_ESCAPE);
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(editor->DataSource(), nullptr);
  EXPECT_TRUE(editor->DataField().empty());
  Pump();
  EXPECT_TRUE(FGrid->Focused());
}

TEST_F(MemoEditor, LosingTheFocusHidesItOnlyWhileShown) {
  TDBMemo* editor = FGrid->MemoEditor();
  // The editor is still hidden here, so leaving it must change nothing. The second call, with it
  // bound and shown, does the hiding and unbinding.
  FGrid->MemoEditorExit(editor);
  EXPECT_FALSE(editor->Visible());
  editor->SetDataSource(FGrid->DataSource());
  editor->SetDataField("Notes");
  editor->SetVisible(true);
  FGrid->MemoEditorExit(editor);
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(editor->DataSource(), nullptr);
  EXPECT_TRUE(editor->DataField().empty());
}

}  // namespace
}  // namespace veltest

