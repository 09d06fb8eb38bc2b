// The grid's cell kinds: memo, picture, Boolean and text, one entry each. A field of none of the
// first three kinds, or a column without a field, is text.
#include "grid/VelmoraCells.h"

namespace {

String DisplayTextOf(TField* field) { return field->DisplayText(); }
String MeasuredDisplayText(const TVelmora&, TField* field) { return field->DisplayText(); }
void NoKey(TVelmora&, TField*, bool) {}
void NoDoubleClick(TVelmora&) {}

}  // namespace

const TVelmora::TCellKind& TVelmora::CellKindOf(TField* Field) {
  for (const TCellKind* kind : {&TCellKind::Memo, &TCellKind::Picture, &TCellKind::Boolean}) {
    if (kind->Matches(Field)) return *kind;
  }
  return TCellKind::Text;
}

// Its whole text, wrapped or cut with an ellipsis, edited in the in-cell memo editor, or in the
// field dialog while memos show as their display text.
const TVelmora::TCellKind TVelmora::TCellKind::Memo = {
    .Matches = [](TField* field) { return dynamic_cast<TMemoField*>(field) != nullptr; },
    .Paint = [](TVelmora& grid, const TRect& rect, TField* field, TGridDrawState state) {
      grid.DrawMemoCell(rect, static_cast<TMemoField*>(field), state);
    },
    .OpensTextEditor = false,
    .Key = [](TVelmora& grid, TField*, bool caretAtEnd) {
      if (grid.FDisplayMemo && !grid.FFullSizeMemo) grid.ShowMemoEditor(caretAtEnd);
      if (!grid.FDisplayMemo) grid.DblClick();
    },
    .DoubleClick = [](TVelmora& grid) { grid.OpenFieldDialog(); },
    .MeasuredText = [](const TVelmora& grid, TField* field) {
      return grid.FFullSizeMemo ? field->AsString() : field->DisplayText();
    },
    .HintText = [](TField* field) { return field->AsString(); },
};

// A BLOB field other than a memo: a bitmap or JPEG picture fitted to the cell, viewed and changed
// in the field dialog.
const TVelmora::TCellKind TVelmora::TCellKind::Picture = {
    .Matches = [](TField* field) { return dynamic_cast<TBlobField*>(field) && !dynamic_cast<TMemoField*>(field); },
    .Paint = [](TVelmora& grid, const TRect& rect, TField* field, TGridDrawState state) {
      grid.DrawPictureCell(rect, static_cast<TBlobField*>(field), state);
    },
    .OpensTextEditor = false,
    .Key = [](TVelmora& grid, TField*, bool) { grid.DblClick(); },
    .DoubleClick = [](TVelmora& grid) { grid.OpenFieldDialog(); },
    .MeasuredText = MeasuredDisplayText,
    .HintText = DisplayTextOf,
};

// A check box toggled by a click and by the cell keys; while check boxes are off, its display
// text, and the keys open the text editor.
const TVelmora::TCellKind TVelmora::TCellKind::Boolean = {
    .Matches = [](TField* field) { return dynamic_cast<TBooleanField*>(field) != nullptr; },
    .Paint = [](TVelmora& grid, const TRect& rect, TField* field, TGridDrawState) {
      grid.DrawBooleanCell(rect, static_cast<TBooleanField*>(field));
    },
    .OpensTextEditor = false,
    .Key = [](TVelmora& grid, TField* field, bool) {
      if (grid.FDisplayBoolean && !field->ReadOnly()) grid.CellClick(grid.Columns()->Items(grid.SelectedIndex()));
      if (!grid.FDisplayBoolean) grid.SetInplaceEditing(true);
    },
    .DoubleClick = NoDoubleClick,
    .MeasuredText = MeasuredDisplayText,
    .HintText = DisplayTextOf,
};

// Every other field: its display text, edited in the base grid's in-place editor.
const TVelmora::TCellKind TVelmora::TCellKind::Text = {
    .Matches = [](TField*) { return true; },
    .Paint = [](TVelmora& grid, const TRect& rect, TField* field, TGridDrawState) { grid.DrawTextCell(rect, field); },
    .OpensTextEditor = true,
    .Key = NoKey,
    .DoubleClick = NoDoubleClick,
    .MeasuredText = MeasuredDisplayText,
    .HintText = DisplayTextOf,
};
