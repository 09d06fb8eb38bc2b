// The in-cell memo editor: made and placed by the painting of the focused memo cell, hidden
// again by its own handlers.

#include "platform/dbcontrols/DBCtrls.h"
#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {
namespace {

class MemoEditor : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    form_ = ShownForm(700, 400);
    CreateItems(form_, PlainRecords(4));
    grid_ = NewGrid(form_, 680, 380);
    grid_->SetEditColor(clInfoBk);
    grid_->SetFocus();
    grid_->SetCol(GridCol(grid_, "Notes"));
    PaintNow(grid_);
  }
  TRect NotesCell() const { return grid_->CellRect(GridCol(grid_, "Notes"), grid_->Row()); }
  TForm* form_ = nullptr;
  TVelmora* grid_ = nullptr;
};

TEST_F(MemoEditor, TheFocusedMemoCellLeavesItHiddenUnboundAndOverTheCell) {
  ASSERT_TRUE(grid_->Focused());
  TDBMemo* editor = grid_->MemoEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Owner(), grid_);
  EXPECT_EQ(editor->Parent(), grid_);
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
  EXPECT_TRUE(grid_->Focused());
  // Placing the hidden editor again on every paint asks for no further paint.
  EXPECT_FALSE(RepaintRequested(grid_));
}

TEST_F(MemoEditor, IsMadeOnceAndFollowsTheViewType) {
  TDBMemo* first = grid_->MemoEditor();
  grid_->SetMemoViewType(ScrollBarsOn);
  PaintNow(grid_);
  EXPECT_EQ(grid_->MemoEditor(), first);
  EXPECT_FALSE(first->WordWrap());
  EXPECT_EQ(first->ScrollBars(), ssBoth);
}

TEST_F(MemoEditor, IsNotMadeWhileMemosAreNotDisplayed) {
  auto* other = new TVelmora(form_);
  other->SetParent(form_);
  other->SetBounds(0, 0, 600, 300);
  other->SetDataSource(grid_->DataSource());
  other->SetDisplayMemo(false);
  other->SetFocus();
  other->SetCol(GridCol(other, "Notes"));
  PaintNow(other);
  EXPECT_EQ(other->MemoEditor(), nullptr);
}

TEST_F(MemoEditor, EscapeHidesAndUnbindsItAndFocusesTheGrid) {
  TDBMemo* editor = grid_->MemoEditor();
  editor->SetDataSource(grid_->DataSource());
  editor->SetDataField("Notes");
  editor->SetVisible(true);
  editor->SetFocus();
  Pump();
  ASSERT_TRUE(editor->Focused());
  // Painting while the editor has the focus leaves it alone.
  PaintNow(grid_);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->DataField(), "Notes");

  Word other = VK_RETURN;
  grid_->MemoEditorKeyDown(editor, other, {});
  EXPECT_TRUE(editor->Visible());
  Word key = VK_ESCAPE;
  grid_->MemoEditorKeyDown(editor, key, {});
  EXPECT_EQ(key, VK_ESCAPE);
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(editor->DataSource(), nullptr);
  EXPECT_TRUE(editor->DataField().empty());
  Pump();
  EXPECT_TRUE(grid_->Focused());
}

TEST_F(MemoEditor, LosingTheFocusHidesItOnlyWhileShown) {
  TDBMemo* editor = grid_->MemoEditor();
  grid_->MemoEditorExit(editor);
  EXPECT_FALSE(editor->Visible());
  editor->SetDataSource(grid_->DataSource());
  editor->SetDataField("Notes");
  editor->SetVisible(true);
  grid_->MemoEditorExit(editor);
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(editor->DataSource(), nullptr);
  EXPECT_TRUE(editor->DataField().empty());
}

}  // namespace
}  // namespace veltest

