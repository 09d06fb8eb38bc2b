// A descendant that overrides the data grid the way the system's grid control does: it keeps its
// own row height through every layout, turns a dragged row height into every row's height and
// re-creates its window, and paints each cell inside the update lock and the canvas lock.

#include "tests/platform/grids/DBGridTestSupport.h"

namespace gridtest {
namespace {

// Tests a data grid subclass that takes over layout, row heights and cell painting and must still
// work with its base. The subclass keeps one remembered height: SetDefaultRowHeight stores it,
// LayoutChanged applies it again after the base layout, and RowHeightsChanged feeds a dragged
// height back into it. The fixture puts the grid over an open table of 30 records; the tests
// change options and font, drag a row border and repaint, then compare heights, buffered records
// and lock counts.
class TDescendantGrid : public TDBGrid {
 public:
  explicit TDescendantGrid(TComponent* AOwner) : TDBGrid(AOwner) { FDefaultDrawing = false; }
  String ClassName() const override { return "TDescendantGrid"; }

  // The two masks differ only in 0x40, the row sizing bit. Adding a mask can't take a bit away, so
  // switching off needs the explicit subtraction.
  void SetRowSizingAllowed(bool value) {
    TGridOptions mask = TGridOptions::FromBits(value ? 0x4BE0 : 0x4BA0);
    TGridOptions options = TCustomGrid::Options() + mask;
    if (!value) options -= goRowSizing;
    TCustomGrid::SetOptions(options);
  }
  // Zero means "take the base's current height". The remembered height starts at 0, so the first
  // layout adopts that height instead of collapsing the rows.
  void SetDefaultRowHeight(Integer value) {
    Integer height = value != 0 ? value : TCustomGrid::DefaultRowHeight();
    TCustomGrid::SetDefaultRowHeight(height);
    FRememberedHeight = height;
    if (Options().Contains(dgTitles)) {
      // TextHeight measures with the canvas's current font, so the title font goes in first.
      Canvas()->SetFont(TitleFont());
      SetRowHeights(0, Canvas()->TextHeight("Wg") + 4);
    }
  }
  Integer RememberedHeight() const { return FRememberedHeight; }
  int Recreated = 0;
  int LockedPaints = 0;

 protected:
  // The base layout runs first so that the remembered height has the last word.
  void LayoutChanged() override {
    TDBGrid::LayoutChanged();
    SetDefaultRowHeight(FRememberedHeight);
  }
  void RowHeightsChanged() override {
    Integer d = TCustomGrid::DefaultRowHeight();
    // The search starts below the title row, whose own height would look like a drag. With a
    // default of 20 and one row at 34, every row becomes 34, and a further call finds nothing
    // different.
    for (Integer r = TitleRowOffset(); r < RowCount(); ++r) {
      if (RowHeights(r) != d) {
        SetDefaultRowHeight(RowHeights(r));
        RecreateWnd();
        ++Recreated;
        break;
      }
    }
    if (!Options().Contains(dgAlwaysShowEditor)) TDBGrid::RowHeightsChanged();
  }
  void DrawColumnCell(const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State) override {
    BeginUpdate();
    Canvas()->Lock();
    Canvas()->FillRect(Rect);
    if (TField* field = Column->Field()) {
      SetTextAlign(Canvas()->Handle(), TA_LEFT);
      Canvas()->TextRect(Rect, Rect.left + 2, Rect.top + 2, field->DisplayText());
    }
    if (UpdateLock() > 0) ++LockedPaints;
    Canvas()->Unlock();
    TDBGrid::DrawColumnCell(Rect, DataCol, Column, State);
    EndUpdate();
  }

 private:
  Integer FRememberedHeight = 0;
};

class DBGridDescendant : public DBGridTest {
 protected:
  void SetUp() override {
    DBGridTest::SetUp();
    TTable* table = CreateFish(30);
    table->Open();
    FTable = table;
    FForm = ShownForm(460, 280);
    FSource = new TDataSource(FForm);
    FSource->SetDataSet(table);
    FGrid = new TDescendantGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetBounds(0, 0, 420, 200);
    FGrid->SetDataSource(FSource);
    FGrid->SetFocus();
    Pump();
  }
  // Hides the inherited FGrid, so the tests reach the descendant's counters; SetUp assigns this
  // one.
  TDescendantGrid* FGrid = nullptr;
};

TEST_F(DBGridDescendant, ItsRowHeightSurvivesEveryLayout) {
  FGrid->SetDefaultRowHeight(30);
  EXPECT_EQ(FGrid->DefaultRowHeight(), 30);
  FGrid->SetOptions(FGrid->Options() - dgIndicator);
  FGrid->Font()->SetHeight(-15);
  Pump();
  EXPECT_EQ(FGrid->DefaultRowHeight(), 30);
  EXPECT_EQ(FGrid->DataLink()->BufferCount(), FGrid->VisibleRowCount());
}

TEST_F(DBGridDescendant, ADraggedRowGivesEveryRowItsHeight) {
  const TDBGridOptions optionsBefore = FGrid->Options();
  FGrid->SetRowSizingAllowed(true);
  EXPECT_EQ(FGrid->Options(), optionsBefore);  // the data grid's own options are untouched
  EXPECT_TRUE(static_cast<TCustomGrid*>(FGrid)->Options().Contains(goRowSizing));
  Integer before = FGrid->VisibleRowCount();
  TRect row = FGrid->CellRect(0, 2);
  hl::Drag(FGrid->Handle(), 5, row.bottom, 5, row.bottom + 14);
  Pump();
  // The row grows by the distance dragged: 20 pixels would become 34.
  Integer height = row.bottom + 14 - row.top;
  EXPECT_EQ(FGrid->DefaultRowHeight(), height);
  for (Integer r = 1; r < FGrid->RowCount(); ++r) EXPECT_EQ(FGrid->RowHeights(r), height) << r;
  EXPECT_EQ(FGrid->Recreated, 1);
  EXPECT_LT(FGrid->VisibleRowCount(), before);
  EXPECT_EQ(FGrid->DataLink()->BufferCount(), FGrid->VisibleRowCount());
  // A change of Options drops row sizing; the descendant adds it back itself.
  FGrid->SetOptions(FGrid->Options() + dgRowSelect);
  EXPECT_FALSE(static_cast<TCustomGrid*>(FGrid)->Options().Contains(goRowSizing));
}

TEST_F(DBGridDescendant, PaintingInsideTheLocksShowsEveryRecord) {
  FGrid->Invalidate();
  Pump();
  // The counter goes up once per cell, so several columns give more than one count per row.
  EXPECT_GT(FGrid->LockedPaints, FGrid->VisibleRowCount());
  EXPECT_EQ(FGrid->UpdateLock(), 0);
  EXPECT_EQ(FGrid->Canvas()->LockCount(), 0);
  FTable->MoveBy(5);
  Pump();
  EXPECT_EQ(FGrid->Row(), 6);
  EXPECT_TRUE(hl::SaveWindowPng(FForm->Handle(), OutputPath("dbgrid-descendant.png")));
}

}  // namespace
}  // namespace gridtest
