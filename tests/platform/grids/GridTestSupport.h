#pragma once
// Fixtures for the grid tests: a shown headless form, real messages, pixels read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/grids/Grids.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/HeadlessForm.h"

namespace gridtest {

namespace hl = os::headless;

// A grid that paints each cell's coordinates and records what the base asked of it.
class TTestGrid : public TCustomGrid {
 public:
  explicit TTestGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
  String ClassName() const override { return "TTestGrid"; }

  struct Drawn {
    Integer Col, Row;
    TRect Rect;
    TGridDrawState State;
  };
  std::vector<Drawn> Cells;
  int ColWidthChanges = 0;
  int RowHeightChanges = 0;
  int EditorsCreated = 0;
  std::vector<std::string> EditsWritten;
  std::vector<std::pair<Integer, Integer>> Moves;
  Integer EditLimit = 0;  // the cell editor's length limit in bytes; 0: none

  using TCustomGrid::Dispatch;
  using TCustomGrid::MaxTopRow;
  using TCustomGrid::InvalidateRow;

 protected:
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override {
    Cells.push_back(Drawn{ACol, ARow, ARect, AState});
  }
  void ColWidthsChanged() override {
    ++ColWidthChanges;
    TCustomGrid::ColWidthsChanged();
  }
  void RowHeightsChanged() override {
    ++RowHeightChanges;
    TCustomGrid::RowHeightsChanged();
  }
  TInplaceEdit* CreateEditor() override {
    ++EditorsCreated;
    return TCustomGrid::CreateEditor();
  }
  Integer GetEditLimit() override { return EditLimit; }
  String GetEditText(Integer ACol, Integer ARow) override {
    return "c" + std::to_string(ACol) + "r" + std::to_string(ARow);
  }
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override {
    EditsWritten.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + "=" + Value);
  }
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override {
    Moves.emplace_back(FromIndex, ToIndex);
    TCustomGrid::ColumnMoved(FromIndex, ToIndex);
  }
};

class FormTest : public vtest::HeadlessFormTest {
 protected:
  // A shown borderless form at (100, 100) with the given client size.
  static TForm* ShownForm(int width = 400, int height = 300) { return ShowForm(100, 100, width, height); }
};

}  // namespace gridtest
