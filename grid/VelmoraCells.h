#pragma once
// What each kind of field means to the grid's data cells. A cell kind is looked up once per use
// from the field (CellKindOf) and answers every question the grid asks of that kind. A new kind
// is one more static member here, its entry and its place in CellKindOf in grid/VelmoraCells.cpp.
#include "grid/Velmora.h"

struct TVelmora::TCellKind {
  // Whether the field is of this kind.
  bool (*Matches)(TField* field);
  // Paints the cell's content over the background the grid has filled.
  void (*Paint)(TVelmora& grid, const TRect& rect, TField* field, TGridDrawState state);
  // Whether entering the column opens the base grid's in-place text editor.
  bool OpensTextEditor;
  // Space and Enter (caretAtEnd false) and F2 (true) on the current cell.
  void (*Key)(TVelmora& grid, TField* field, bool caretAtEnd);
  // A double click on the current cell of an editable grid.
  void (*DoubleClick)(TVelmora& grid);
  // The text automatic column widths measure.
  String (*MeasuredText)(const TVelmora& grid, TField* field);
  // The text of the cell hint over the cell.
  String (*HintText)(TField* field);

  static const TCellKind Memo;
  static const TCellKind Picture;
  static const TCellKind Boolean;
  static const TCellKind Text;
};
