#include "grid/VelColSelect.h"

#include "VelColSelect.dfm.h"
#include "platform/controls/Dialogs.h"
#include "platform/core/FormResources.h"

TVelColSelectFrm* VelColSelectFrm = nullptr;
bool ApplyOnClose = false;
Integer CheckWidth = 0;

namespace {
const TFormDescription VelColSelectDescription("TVelColSelectFrm", VelColSelect_dfm);
}  // namespace

void TVelColSelectFrm::FormCreate(TObject*) {
  TBitmap bitmap;
  bitmap.SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES)));
  CheckWidth = bitmap.Width() / 4;
}

void TVelColSelectFrm::FormActivate(TObject*) {
  ApplyOnClose = true;
  // Activation comes again whenever the dialog wins back the focus; the list is filled once.
  if (FListFilled) return;
  FListFilled = true;
  FillList();
}

void TVelColSelectFrm::FillList() {
  ColList->Clear();
  TDBGrid* source = Grid ? static_cast<TDBGrid*>(Grid) : AltGrid;
  if (!source || !source->DataSource() || !source->DataSource()->DataSet()) return;
  TDataSet* dataSet = source->DataSource()->DataSet();
  for (Integer i = 0; i < dataSet->FieldCount(); ++i) {
    TField* field = dataSet->Fields(i);
    ColList->Items()->Add(field->FieldName());
    ColList->SetChecked(i, field->Visible());
  }
  if (ColList->Count() > 0) ColList->SetItemIndex(0);
}

void TVelColSelectFrm::FormClose(TObject*, TCloseAction&) {
  FListFilled = false;
  if (!ApplyOnClose) return;
  bool anyChecked = false;
  for (Integer i = 0; i < ColList->Count() && !anyChecked; ++i) anyChecked = ColList->Checked(i);
  if (!anyChecked) {
    MessageDlg("You Cannot Hide All The Columns.", mtWarning, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  ApplyMarks();
}

void TVelColSelectFrm::ApplyMarks() {
  TDataSet* dataSet = GridDataSource ? GridDataSource->DataSet() : nullptr;
  if (!dataSet) return;
  // Item i stands for field i; a dataset whose fields changed meanwhile gets what still pairs.
  for (Integer i = 0; i < ColList->Count() && i < dataSet->FieldCount(); ++i)
    dataSet->Fields(i)->SetVisible(ColList->Checked(i));
}

void TVelColSelectFrm::CancelOnEscape(char Key) {
  if (Key != 27) return;
  ApplyOnClose = false;
  TVelColSelectFrm* shown = VelColSelectFrm ? VelColSelectFrm : this;
  shown->SetModalResult(mrCancel);
}

void TVelColSelectFrm::FormKeyPress(TObject*, char& Key) { CancelOnEscape(Key); }

void TVelColSelectFrm::ColListKeyPress(TObject*, char& Key) { CancelOnEscape(Key); }

// Each item is a raised row, and its check box sits in a raised cell of its own at the left.
// The pen's lines below name both of their end pixels.
void TVelColSelectFrm::ColListDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* canvas = ColList->Canvas();
  const Integer l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  auto line = [canvas](TColor color, Integer x0, Integer y0, Integer x1, Integer y1) {
    canvas->Pen()->SetColor(color);
    canvas->Pen()->SetWidth(1);
    if (x1 < x0 || y1 < y0) return;  // an item too low for the line
    // The pen leaves out the end point; one step further draws it.
    canvas->MoveTo(x0, y0);
    if (y0 == y1) canvas->LineTo(x1 + 1, y1);
    else canvas->LineTo(x1, y1 + 1);
  };
  canvas->FillRect(Rect);
  canvas->TextRect(Rect, l + 4, t + 1, ColList->Items()->Strings(Index));
  line(clWindow, l, t, r - 1, t);
  line(clBtnShadow, l, b - 1, r - 1, b - 1);
  line(clBtnShadow, r - 1, t, r - 1, b - 2);
  const Integer sl = l - (CheckWidth + 2);
  line(clWindow, sl, t, l - 1, t);
  line(clWindow, sl, t + 1, sl, b - 2);
  line(clBtnShadow, sl, b - 1, l - 1, b - 1);
  if (State.Contains(odSelected)) canvas->FrameRect(Rect);
}

void TVelColSelectFrm::DeclareProperties(TPublished<TVelColSelectFrm, TForm>& P) {
  P.Field("ColList", &TVelColSelectFrm::ColList);
  P.Method("FormActivate", &TVelColSelectFrm::FormActivate);
  P.Method("FormClose", &TVelColSelectFrm::FormClose);
  P.Method("FormKeyPress", &TVelColSelectFrm::FormKeyPress);
  P.Method("ColListKeyPress", &TVelColSelectFrm::ColListKeyPress);
  P.Method("ColListDrawItem", &TVelColSelectFrm::ColListDrawItem);
  P.Method("FormCreate", &TVelColSelectFrm::FormCreate);
}
VELMORA_REGISTER_CLASS(TVelColSelectFrm)
