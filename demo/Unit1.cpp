/*
 * Connects the main form's controls to the options of the grid, Velmora1. DeclareProperties ties
 * names to the members and handlers, and the handlers then act on the grid. Check boxes go through
 * Invert, which reads the current value from the grid; most buttons go through Toggle, whose state
 * is the button's own caption. Two handlers work while cells are drawn: one alters the canvas for
 * a cell, the other writes the grid's figures to the status panels.
 */
#include "demo/Unit1.h"

#include "platform/core/FormResources.h"
#include "platform/core/SysUtils.h"
#include "Unit1.dfm.h"

// Null until main passes it to Application->CreateForm.
TForm1* Form1 = nullptr;

namespace {

// Pairs the name that ClassName() returns with the description compiled in from Unit1.dfm.h. Being
// at namespace scope, it is constructed without a call from main.
const TFormDescription Unit1Description("TForm1", Unit1_dfm);

}  // namespace

// The members' null initialisers run after the TForm constructor, so a component pointer set
// during that constructor would be lost again. No component may be used here.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {}

// The names are plain strings, so the compiler cannot tell when one stops matching its member.
// Rename a component or handler in both places.
void TForm1::DeclareProperties(TPublished<TForm1, TForm>& P) {
  P.Field("DBNavigator1", &TForm1::DBNavigator1);
  P.Field("Table1", &TForm1::Table1);
  P.Field("DataSource1", &TForm1::DataSource1);
  P.Field("Panel1", &TForm1::Panel1);
  P.Field("CheckBox1", &TForm1::CheckBox1);
  P.Field("CheckBox2", &TForm1::CheckBox2);
  P.Field("CheckBox3", &TForm1::CheckBox3);
  P.Field("CheckBox4", &TForm1::CheckBox4);
  P.Field("Button1", &TForm1::Button1);
  P.Field("Button2", &TForm1::Button2);
  P.Field("Button3", &TForm1::Button3);
  P.Field("Button4", &TForm1::Button4);
  P.Field("Button5", &TForm1::Button5);
  P.Field("Velmora1", &TForm1::Velmora1);
  P.Field("Button6", &TForm1::Button6);
  P.Field("Button7", &TForm1::Button7);
  P.Field("Button8", &TForm1::Button8);
  P.Field("Button9", &TForm1::Button9);
  P.Field("Panel2", &TForm1::Panel2);
  P.Field("Panel3", &TForm1::Panel3);
  P.Field("Button10", &TForm1::Button10);
  P.Field("Button12", &TForm1::Button12);
  P.Field("Button11", &TForm1::Button11);
  P.Field("ColorComboBox1", &TForm1::ColorComboBox1);
  P.Field("Label1", &TForm1::Label1);
  P.Field("Label2", &TForm1::Label2);
  P.Field("ColorComboBox2", &TForm1::ColorComboBox2);
  P.Field("Label3", &TForm1::Label3);
  P.Field("ColorComboBox3", &TForm1::ColorComboBox3);
  P.Method("FormCreate", &TForm1::FormCreate);
  P.Method("CheckBox1Click", &TForm1::CheckBox1Click);
  P.Method("CheckBox2Click", &TForm1::CheckBox2Click);
  P.Method("CheckBox3Click", &TForm1::CheckBox3Click);
  P.Method("CheckBox4Click", &TForm1::CheckBox4Click);
  P.Method("Button1Click", &TForm1::Button1Click);
  P.Method("Button2Click", &TForm1::Button2Click);
  P.Method("Button3Click", &TForm1::Button3Click);
  P.Method("Button4Click", &TForm1::Button4Click);
  P.Method("Button5Click", &TForm1::Button5Click);
  P.Method("Button6Click", &TForm1::Button6Click);
  P.Method("Button7Click", &TForm1::Button7Click);
  P.Method("Button8Click", &TForm1::Button8Click);
  P.Method("Button9Click", &TForm1::Button9Click);
  P.Method("Button10Click", &TForm1::Button10Click);
  P.Method("Button11Click", &TForm1::Button11Click);
  P.Method("Button12Click", &TForm1::Button12Click);
  P.Method("ColorComboBox1Change", &TForm1::ColorComboBox1Change);
  P.Method("Velmora1ApplyCellAttribute", &TForm1::Velmora1ApplyCellAttribute);
  P.Method("Velmora1DrawColumnCell", &TForm1::Velmora1DrawColumnCell);
}
VELMORA_REGISTER_CLASS(TForm1)

// Sent, not posted: the grid paints at once, in a paint cycle of its own window.
void TForm1::FormCreate(TObject*) { Velmora1->Perform(WM_PAINT, 0, 0); }

// Reads the option and writes back its opposite, so false becomes true. The box's mark is not
// consulted; mark and option agree as long as they started out equal and nothing else changes the
// option.
void TForm1::Invert(bool (TVelmora::*read)() const, void (TVelmora::*write)(bool)) {
  (Velmora1->*write)(!(Velmora1->*read)());
  // Gives the keyboard back to the grid, which the click took away.
  Velmora1->SetFocus();
}

// Reader and writer must belong to the same option, or a click would copy the inverse of one
// option into another.
void TForm1::CheckBox1Click(TObject*) { Invert(&TVelmora::DisplayBoolean, &TVelmora::SetDisplayBoolean); }
void TForm1::CheckBox2Click(TObject*) { Invert(&TVelmora::DisplayImages, &TVelmora::SetDisplayImages); }
void TForm1::CheckBox3Click(TObject*) { Invert(&TVelmora::DisplayMemo, &TVelmora::SetDisplayMemo); }
void TForm1::CheckBox4Click(TObject*) { Invert(&TVelmora::RowSizingAllowed, &TVelmora::SetRowSizingAllowed); }

void TForm1::Toggle(TButton* button, const char* compared, const char* onCaption, const char* offCaption,
                    const std::function<void(bool)>& apply) {
  // The caption is the state. With "Autosize Off" showing, a click on Button1 applies true and
  // shows "Autosize On"; the next click finds no match and applies false. For this to keep
  // alternating, `compared` must equal `offCaption`, as it does in each call below.
  const bool switchOn = button->Caption() == compared;
  {
    // A writer that raises cannot leave the grid and the navigator frozen.
    TControlsDisabled suspension(Table1);
    apply(switchOn);
  }
  // Set after the change has gone through: if `apply` raises, the old caption stays and the next
  // click tries the same switch again.
  button->SetCaption(switchOn ? onCaption : offCaption);
  Velmora1->SetFocus();
}

void TForm1::Toggle(TButton* button, const char* compared, const char* onCaption, const char* offCaption,
                    void (TVelmora::*write)(bool)) {
  // Wraps the writer in a lambda, which makes the call resolve to the std::function overload
  // rather than to this one again.
  TVelmora* grid = Velmora1;
  Toggle(button, compared, onCaption, offCaption, [grid, write](bool on) { (grid->*write)(on); });
}

void TForm1::Button1Click(TObject*) {
  Toggle(Button1, "Autosize Off", "Autosize On", "Autosize Off", &TVelmora::SetGridAutoSize);
}
void TForm1::Button2Click(TObject*) {
  Toggle(Button2, "FullSizeMemo Off", "FullSizeMemo On", "FullSizeMemo Off", &TVelmora::SetFullSizeMemo);
}
// The captions name two styles, not on and off of one: "FlatStyle On" means Cells3D is false.
void TForm1::Button3Click(TObject*) {
  Toggle(Button3, "FlatStyle On", "Cells3D On", "FlatStyle On", &TVelmora::SetCells3D);
}
// Switched on, the grid keeps its place and height and takes the width its columns need.
void TForm1::Button4Click(TObject*) {
  TVelmora* grid = Velmora1;
  Toggle(Button4, "OptWidth Off", "OptWidth On", "OptWidth Off", [grid](bool on) {
    if (on) {
      // The alignment goes first, because a client-aligned control takes its width from its parent
      // and would not keep the one set next.
      grid->SetAlign(alNone);
      grid->SetWidth(grid->GetOptimalWidth());
    } else {
      grid->SetAlign(alClient);
    }
  });
}
void TForm1::Button5Click(TObject*) {
  Toggle(Button5, "CellHints Off", "CellHints On", "CellHints Off", &TVelmora::SetCellHints);
}
void TForm1::Button6Click(TObject*) {
  Toggle(Button6, "UseRowColors Off", "UseRowColors On", "UseRowColors Off", &TVelmora::SetUseRowColors);
}
void TForm1::Button7Click(TObject*) {
  Toggle(Button7, "MultiLineTitles Off", "MultiLineTitles On", "MultiLineTitles Off",
         &TVelmora::SetMultiLineTitles);
}
void TForm1::Button8Click(TObject*) {
  Toggle(Button8, "UseBackgroundPicture Off", "UseBackgroundPicture On", "UseBackgroundPicture Off",
         &TVelmora::SetUseBackgroundPicture);
}
void TForm1::Button9Click(TObject*) {
  Toggle(Button9, "AutoWidth Off", "AutoWidth On", "AutoWidth Off", &TVelmora::SetGridAutoWidth);
}
void TForm1::Button11Click(TObject*) {
  Toggle(Button11, "DrawFocusRect Off", "DrawFocusRect On", "DrawFocusRect Off", &TVelmora::SetDrawFocusRect);
}

// Here the state is the event itself: an assigned handler is removed, a missing one is put back.
// The caption does not change.
void TForm1::Button10Click(TObject*) {
  if (Velmora1->OnApplyCellAttribute().Assigned())
    Velmora1->SetOnApplyCellAttribute(nullptr);
  else
    Velmora1->SetOnApplyCellAttribute(
        TCellAttribute(this, &TForm1::Velmora1ApplyCellAttribute, "Velmora1ApplyCellAttribute"));
  Velmora1->SetFocus();
  // The handler takes effect while cells are drawn, so they must be redrawn to gain or lose its
  // colours.
  Velmora1->Invalidate();
}

// The file goes beside the program, whatever the current folder is.
void TForm1::Button12Click(TObject*) {
  // ExtractFilePath keeps the trailing separator, so the name can be appended directly.
  Velmora1->ExportGrid(ExtractFilePath(Application->ExeName()) + "Test.Dat");
  Velmora1->SetFocus();
}

// Reads all three pickers whichever one changed, so a single handler can serve them all.
void TForm1::ColorComboBox1Change(TObject*) {
  Velmora1->SetHighlightColor(ColorComboBox1->ColorValue());
  Velmora1->SetImageHighlightColor(ColorComboBox2->ColorValue());
  Velmora1->SetHighlightFontColor(ColorComboBox3->ColorValue());
  Velmora1->SetFocus();
}

void TForm1::Velmora1ApplyCellAttribute(TObject*, TField* Field, TCanvas* Canvas, TGridDrawState State) {
  const bool selected = State.Contains(gdSelected);
  const TFields& fields = Table1->Fields();
  // Compares field pointers rather than column numbers, so the styling follows a field when its
  // column is moved. The count check keeps a table with fewer fields from being indexed past its
  // end.
  auto isField = [&](Integer index) { return index < fields.Count() && Field == fields[index]; };
  if (isField(0) && !selected) Canvas->Font()->SetColor(clBlue);
  if (isField(1) && !selected) Canvas->Font()->SetColor(clRed);
  // Bold applies to selected cells too; the colour changes leave those out, so the highlight stays
  // readable.
  if (isField(2)) Canvas->Font()->SetStyle(Canvas->Font()->Style() + fsBold);
  if (isField(3) && !selected) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clGreen);
  }
  if (isField(4)) {
    // The value is read before the state is looked at.
    const bool isLong = fields[4]->AsInteger() > 30;
    // Strictly more than 30: a length of 45 turns yellow, one of exactly 30 does not.
    if (isLong && !selected) Canvas->Font()->SetColor(clYellow);
  }
}

void TForm1::Velmora1DrawColumnCell(TObject*, const TRect&, Integer, TColumn*, TGridDrawState State) {
  // Without this test the captions would be rebuilt for each cell painted. Drawing the focused
  // cell is what refreshes them, so they follow the focus as it moves.
  if (!State.Contains(gdFocused)) return;
  TVelmora* g = Velmora1;
  Panel2->SetCaption("Cell [Col, Row] = " + Format("%d, %d", {g->Col(), g->Row()}) +
                     "  TopRow = " + IntToStr(g->TopRow()) + "  LeftCol = " + IntToStr(g->LeftCol()) +
                     "  FixedCols = " + IntToStr(g->FixedCols()) + "  FixedRows = " + IntToStr(g->FixedRows()) +
                     "  ColCount = " + IntToStr(g->ColCount()) + "  RowCount = " + IntToStr(g->RowCount()));
  Panel3->SetCaption("VisibleColCount = " + IntToStr(g->VisibleColCount()) +
                     "  VisibleRowCount = " + IntToStr(g->VisibleRowCount()) +
                     "  GridHeight = " + IntToStr(g->GridHeight()) + "  GridWidth = " + IntToStr(g->GridWidth()) +
                     "  Height = " + IntToStr(g->Height()) + "  Width = " + IntToStr(g->Width()));
}
