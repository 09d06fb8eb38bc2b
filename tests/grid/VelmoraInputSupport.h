#pragma once
// What the input tests of the grid share: clicks on cells, the errors the application reports,
// and which data rows a paint reached.

#include <set>
#include <string>
#include <vector>

#include "tests/grid/VelmoraTestSupport.h"

namespace veltest {

class VelmoraInputTest : public VelmoraTest {
 protected:
  // The messages of the errors the application reported while the test ran.
  void CollectErrors() {
    Application->OnException = [this](TObject*, Exception* e) { FErrors.push_back(e->Message()); };
  }

  // The centre of a cell in the grid's client coordinates.
  static TPoint CellCentre(TVelmora* grid, Integer col, Integer row) {
    const TRect r = grid->CellRect(col, row);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click of real mouse input; the clock moves on first, so two clicks never make a double one.
  static void ClickCell(TVelmora* grid, Integer col, Integer row, hl::MouseButton button = hl::mbLeftButton) {
    hl::AdvanceTime(1000);
    const TPoint p = CellCentre(grid, col, row);
    hl::Click(grid->Handle(), p.x, p.y, button);
    Pump();
  }
  static void DoubleClickCell(TVelmora* grid, Integer col, Integer row) {
    hl::AdvanceTime(1000);
    const TPoint p = CellCentre(grid, col, row);
    hl::DoubleClick(grid->Handle(), p.x, p.y);
    Pump();
  }
  static void HoverAt(TVelmora* grid, int x, int y) {
    hl::MoveMouseTo(grid->Handle(), x, y);
    Pump();
  }

  // Makes the sample table's field current, as the user's arrow keys would (through ColEnter).
  static void GoToField(TVelmora* grid, const String& fieldName) {
    grid->SetSelectedIndex(GridCol(grid, fieldName) - grid->IndicatorOffset());
    Pump();
  }

  // Counts the data rows whose cells the grid paints from now on.
  void WatchPaintedRows(TVelmora* grid) {
    grid->OnDrawColumnCell = [this](TObject*, const TRect& rect, Integer, TColumn*, TGridDrawState) {
      FPaintedRowTops.insert(rect.top);
    };
  }

  std::vector<String> FErrors;
  std::set<Integer> FPaintedRowTops;
};

}  // namespace veltest
