// The grid's column widths, row heights and locked columns.
#include "grid/Velmora.h"
#include "grid/VelmoraCells.h"

#include <algorithm>

#include "platform/controls/Forms.h"

// Sizing ----------------------------------------------------------------------------------------

void TVelmora::SetGridAutoSize(bool value) {
  FGridAutoSize = value;
  // Fitting to content and fitting to the window exclude each other. The other flag is cleared
  // directly, because calling its setter would change the widths as well.
  if (value) FGridAutoWidth = false;
  // The flags are already stored at this point, but designed or customised columns keep their
  // widths.
  if (IsDesigning() || Columns()->State() == csCustomized) return;
  TDataSet* dataSet = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (value) {
    if (dataSet) {
      // Measuring moves the dataset from record to record, and the attached controls must not
      // follow each step.
      TControlsDisabled suspended(dataSet);
      // Each width would lay the whole grid out again; the grid is laid out once, at the end.
      BeginLayout();
      TScopeExit laidOut([this] { EndLayout(); });
      Columns()->RestoreDefaults();
      for (Integer i = 0; i < Columns()->Count(); ++i) {
        TColumn* column = Columns()->Items(i);
        Integer widest = 0;
        dataSet->First();
        // RowCount() bounds the measuring, so in a long dataset only the leading records decide
        // the width.
        for (Integer row = 0; row < RowCount(); ++row) {
          if (TField* field = column->Field(); field && !field->IsNull()) {
            String text = CellKindOf(field).MeasuredText(*this, field);
            widest = Max(widest, MeasureCanvas()->TextWidth(text));
          }
          dataSet->Next();
        }
        try {
          // The 5 extra pixels keep the text off the cell's edge: a widest text of 60 with a grid
          // line of 1 gives 66. A column with only null values gets 6.
          column->SetWidth(widest + GridLineWidth() + 5);
        } catch (...) {
          // A width the column refuses leaves it as it was; the others are still fitted.
        }
      }
      // The dataset ends on its first record, whichever one was current before.
      dataSet->First();
    }
    Invalidate();
  } else if (dataSet) {
    TControlsDisabled suspended(dataSet);
    TDataSource* source = DataSource();
    // Detaching and attaching the source makes the grid link to its data afresh. The dataset was
    // fetched beforehand, so it stays suspended even while the grid has no source.
    SetDataSource(nullptr);
    SetDataSource(source);
    Columns()->RestoreDefaults();
  }
}

void TVelmora::SetGridAutoWidth(bool value) {
  FGridAutoWidth = value;
  if (value) FGridAutoSize = false;
  if (IsDesigning() || Columns()->State() == csCustomized) return;
  TDataSet* dataSet = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (value) {
    if (dataSet) {
      TControlsDisabled suspended(dataSet);
      Columns()->RestoreDefaults();
      const Integer scrollable = ColCount() - FixedCols();
      if (scrollable > 0) {
        // With a client width of 400, one fixed column of 11, a grid line of 1 and four scrolling
        // columns, share is 100 and rest starts at 388. Three columns get 99 each, and the last
        // takes the remaining 88.
        const Integer share = ClientWidth() / scrollable;
        Integer rest = ClientWidth();
        for (Integer c = 0; c < FixedCols(); ++c) rest -= ColWidths(c) + GridLineWidth();
        for (Integer c = FixedCols(); c <= ColCount() - 2; ++c) {
          SetColWidths(c, share - GridLineWidth());
          rest -= share;
        }
        // Wide fixed columns can leave the last one nothing; it stays wide enough to see and drag.
        SetColWidths(ColCount() - 1, rest > 0 ? rest : GridLineWidth() + 5);
      }
      Invalidate();
    }
    Invalidate();
  } else if (dataSet) {
    TControlsDisabled suspended(dataSet);
    // Auto size is switched on and off again to reset the widths, which leaves its flag false as
    // it was found.
    if (!FGridAutoSize) {
      SetGridAutoSize(true);
      SetGridAutoSize(false);
    } else {
      SetGridAutoSize(true);
    }
  }
}

void TVelmora::SetFullSizeMemo(bool value) {
  FFullSizeMemo = value;
  if (IsDesigning() || Columns()->State() == csCustomized) return;
  if (!FDataLink->Active() || !FDataLink->DataSet()) return;
  TDataSet* dataSet = FDataLink->DataSet();
  TControlsDisabled suspended(dataSet);
  // A full-size memo needs the memo text shown. Switching the option off leaves FDisplayMemo as it
  // is.
  if (value) FDisplayMemo = true;
  if (!FGridAutoSize) {
    SetGridAutoSize(true);
    SetGridAutoSize(false);
  } else {
    SetGridAutoSize(true);
  }
}

void TVelmora::UpdateTitleHeight() {
  if (FMultiLineTitles) {
    if (!Options().Contains(dgTitles)) return;
    Integer tallest = 0;
    const TRect cell = CellRect(0, 0);
    for (Integer i = 0; i < Columns()->Count(); ++i) {
      TColumn* column = Columns()->Items(i);
      // The width available for wrapping is the column's own, so a narrower column can make the
      // title row taller.
      TRect r = Rect(0, cell.top, column->Width() - 1, cell.bottom);
      MeasureCanvas()->SetFont(column->Title()->Font());
      const String caption = column->Title()->Caption();
      // DT_CALCRECT only measures: nothing is drawn, and the result is the height of the wrapped
      // text.
      Integer h = DrawTextA(MeasureCanvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
                            DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
      tallest = Max(tallest, h);
    }
    if (tallest != 0) {
      // Adds room for the edges, with 17 as the least height: a text height of 30 gives 33 with
      // row lines, while 13 gives 16 and is raised to 17.
      SetRowHeights(0, Options().Contains(dgRowLines) ? tallest + 3 : tallest + 2);
      if (RowHeights(0) < 17) SetRowHeights(0, 17);
    }
  } else if (RowHeights(0) != 17) {
    SetRowHeights(0, 17);
  }
}

void TVelmora::SetDefaultRowHeight(Integer value) {
  // Zero means keeping the current default height.
  Integer h = value == 0 ? TCustomGrid::DefaultRowHeight() : value;
  TCustomGrid::SetDefaultRowHeight(h);
  FDefaultRowHeight = h;
  // The title row follows its own font, so it is set after the inherited call has dealt with the
  // rows in general.
  if (Options().Contains(dgTitles)) {
    MeasureCanvas()->SetFont(TitleFont());
    SetRowHeights(0, MeasureCanvas()->TextHeight("Wg") + 4);
  }
}

void TVelmora::LayoutChanged() {
  TDBGrid::LayoutChanged();
  SetDefaultRowHeight(FDefaultRowHeight);
  // Must come last, because SetDefaultRowHeight has just given the title row the height of a
  // single line.
  if (FMultiLineTitles) UpdateTitleHeight();
}

void TVelmora::RowHeightsChanged() {
  const Integer d = TCustomGrid::DefaultRowHeight();
  // Starts below the titles, whose height may differ. The first data row with another height, such
  // as one dragged by the user, sets the height for all.
  for (Integer row = TitleOffset(); row < RowCount(); ++row) {
    if (RowHeights(row) != d) {
      SetDefaultRowHeight(RowHeights(row));
      if (HandleAllocated()) RecreateWnd();
      break;
    }
  }
  if (!Options().Contains(dgAlwaysShowEditor)) TDBGrid::RowHeightsChanged();
}

void TVelmora::CMFontChanged(TMessage& Message) {
  TDBGrid::CMFontChanged(Message);
  MeasureCanvas()->SetFont(Font());
  const Integer h = MeasureCanvas()->TextHeight("Wg");
  if (h > FMinRowHeight) SetDefaultRowHeight(h);
  if (IsDesigning()) Invalidate();
}

void TVelmora::ApplyLockedCols() {
  if (!FDataLink->Active()) return;
  Integer locked = 0;
  if (FLockedCols == 0) {
    SetFixedCols(IndicatorOffset());
  } else if (FLockedCols < ColCount() - 1 - IndicatorOffset()) {
    SetFixedCols(FLockedCols + IndicatorOffset());
    locked = std::max(FLockedCols, 0);
    for (Integer i = 0; i < locked && i < Columns()->Count(); ++i) {
      Columns()->Items(i)->SetFont(FLockedFont.get());
      Columns()->Items(i)->SetColor(FLockedColor);
    }
  } else {
    return;
  }
  // Columns no longer locked follow the grid's own font and colour again.
  for (Integer i = locked; i < FLockedLook && i < Columns()->Count(); ++i)
    Columns()->Items(i)->RestoreDefaultFontAndColor();
  // Remembers how many columns carry the locked look: going from 3 to 1, the next call restores
  // columns 1 and 2.
  FLockedLook = locked;
}

Integer TVelmora::GetOptimalWidth() {
  Integer w = GetSystemMetrics(SM_CXVSCROLL);
  if (BorderStyle() == bsSingle) w += 2 * GetSystemMetrics(SM_CXBORDER);
  for (Integer c = 0; c < ColCount(); ++c) w += ColWidths(c) + 1;
  if (!Parent()) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  // A form is measured by its client area, without its borders; other parents by their full width.
  if (dynamic_cast<TForm*>(Parent())) return std::min(w, Parent()->ClientWidth());
  return std::min(w, Parent()->Width());
}
