/*
 * Fills a drop-down with sixteen named colours and draws each row as a swatch with its name.
 * FColors and FItems run in parallel, entry i of one belonging to entry i of the other, and
 * AddColor extends both together. The chosen colour is not stored by itself: it is read from
 * FColors at the selected index, and setting a colour selects its entry.
 */
#include "platform/controls/ColorCombo.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"

namespace {

struct TNamedColor {
  TColor Color;
  const char* Name;
};

constexpr TNamedColor kNamedColors[] = {
    {clBlack, "Black"},   {clMaroon, "Maroon"}, {clGreen, "Green"},   {clOlive, "Olive"},
    {clNavy, "Navy"},     {clPurple, "Purple"}, {clTeal, "Teal"},     {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},       {clLime, "Lime"},     {clYellow, "Yellow"},
    {clBlue, "Blue"},     {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},   {clWhite, "White"},
};

}  // namespace

TColorComboBox::TColorComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  FStyle = csOwnerDrawFixed;
  // The same 16 is declared as the default of DropDownCount below, so the two must change
  // together.
  FDropDownCount = 16;
  for (const TNamedColor& named : kNamedColors) AddColor(named.Color, named.Name);
  // Selects Black, which agrees with the default declared for ColorValue.
  SetItemIndex(0);
}

void TColorComboBox::AddColor(TColor color, const String& name) {
  FColors.push_back(color);
  FItems->Add(name);
}

Integer TColorComboBox::IndexOfColor(TColor value) const {
  const auto it = std::find(FColors.begin(), FColors.end(), value);
  return it == FColors.end() ? -1 : static_cast<Integer>(it - FColors.begin());
}

TColor TColorComboBox::ColorValue() const {
  // With no valid selection the answer is clBlack, the same as when Black is chosen.
  return FItemIndex >= 0 && FItemIndex < ColorCount() ? FColors[static_cast<size_t>(FItemIndex)] : clBlack;
}

void TColorComboBox::SetColorValue(TColor value) {
  Integer index = IndexOfColor(value);
  if (index < 0) {
    // System colours keep their framework name ("clWindow"); others show as "$00BBGGRR".
    AddColor(value, ColorToString(value));
    // AddColor appends, so the first colour outside the named ones gets index 16. Setting it again
    // finds that entry and adds no second one.
    index = ColorCount() - 1;
  }
  SetItemIndex(index);
}

void TColorComboBox::DrawItem(TCanvas* canvas, Integer Index, TRect Rect, TOwnerDrawState State) {
  canvas->SetFont(Font());
  const bool selected = State.Contains(odSelected);
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->Font()->SetColor(selected ? clHighlightText : (Enabled() ? Font()->Color() : clGrayText));
  canvas->FillRect(Rect);
  // Tested after the fill, so a row without a colour, such as index -1, still gets its background.
  if (Index < 0 || Index >= ColorCount()) return;
  // A row 16 high gets a swatch of 12, placed 2 down; a row 6 high gets the minimum of 4, placed 1
  // down.
  const int swatchHeight = std::max(4, static_cast<int>(Rect.Height()) - 4);
  const TRect swatch = Bounds(Rect.left + 2, Rect.top + (Rect.Height() - swatchHeight) / 2, 22, swatchHeight);
  canvas->Brush()->SetColor(clBlack);
  canvas->FrameRect(swatch);
  TRect inside = swatch;
  InflateRect(&inside, -1, -1);
  canvas->Brush()->SetColor(FColors[static_cast<size_t>(Index)]);
  canvas->FillRect(inside);
  // The clear brush lets the row's background show behind the text; the solid style is put back
  // for later fills.
  canvas->Brush()->SetStyle(bsClear);
  const int y = Rect.top + (Rect.Height() - canvas->TextHeight("Wg")) / 2;
  canvas->TextOut(swatch.right + 4, y, FItems->Strings(Index));
  canvas->Brush()->SetStyle(bsSolid);
}

void TColorComboBox::DeclareProperties(TPublished<TColorComboBox, TControl>& P) {
  RegisterStdTypes();
  TControlProperties<TColorComboBox> Std(P);
  Std.Align().Color(clWindow);
  // The setter is SetColorValue, so a value outside the named colours adds its own entry when the
  // property is set.
  P.Property("ColorValue", &TColorComboBox::ColorValue, &TColorComboBox::SetColorValue)
      .Default(clBlack)
      .Ident("TColor");
  P.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(16);
  Std.Enabled().Font().ParentColor(false).ParentFont().ParentShowHint().PopupMenu().ShowHint();
  Std.TabOrder().TabStop(true).Visible();
  P.Property("OnChange", &TCustomComboBox::OnChange);
  Std.OnClick().OnEnter().OnExit().OnKeyDown();
}
VELMORA_REGISTER_CLASS(TColorComboBox)
