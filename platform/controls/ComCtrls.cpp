/*
 * Paints a bar that shows either one simple text or a row of panels, with a size grip in the
 * corner when it applies. Panels are collection items whose setters report through Changed; the
 * collection's Update then invalidates the bar. PanelRect and GripRect work from the current
 * client area at each call, so no layout is cached that could go stale. Paint puts the two
 * together and decides whether the grip is shown.
 */
#include "platform/controls/ComCtrls.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace {

void RegisterComTypes() {
  // Called from the constructor and from both DeclareProperties, so the enum names are registered
  // whichever runs first; later calls do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdTypes();
  RegisterEnumNames<TStatusPanelBevel>({"pbNone", "pbLowered", "pbRaised"});
}

// r is a copy, so the shrinking done by Frame3D does not reach the caller's rectangle. pbNone
// draws nothing.
void Bevel(TCanvas* canvas, TRect r, TStatusPanelBevel bevel) {
  if (bevel == pbLowered) Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  else if (bevel == pbRaised) Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
}

}  // namespace

// TStatusPanel ------------------------------------------------------------------------------------

void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TStatusPanel*>(Source)) {
    // The fields are set directly rather than through the setters, so the whole copy sends one
    // notification.
    FText = other->FText;
    FWidth = other->FWidth;
    FAlignment = other->FAlignment;
    FBevel = other->FBevel;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TStatusPanel::SetText(const String& value) {
  FText = value;
  Changed(false);
}

void TStatusPanel::SetWidth(Integer value) {
  // Negative widths become 0, so the running sum in PanelRect never goes backwards.
  FWidth = std::max(0, value);
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel value) {
  FBevel = value;
  Changed(false);
}

void TStatusPanel::DeclareProperties(TPublished<TStatusPanel, TCollectionItem>& P) {
  RegisterComTypes();
  P.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  P.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  P.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText).Default("");
  P.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}
VELMORA_REGISTER_CLASS(TStatusPanel)

TStatusPanels::TStatusPanels(TStatusBar* bar) : TCollection(TCollection::ItemsOf<TStatusPanel>(), bar), FBar(bar) {}

// The item is ignored: a change to one panel repaints the whole bar, so both values passed to
// Changed have the same effect here.
void TStatusPanels::Update(TCollectionItem*) { FBar->Invalidate(); }

// TStatusBar --------------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  RegisterComTypes();
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FParentColor = false;
  // Colour and alignment set here match the defaults declared in DeclareProperties and must be
  // kept in step with them.
  FColor = clBtnFace;
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool value) {
  FSimplePanel = value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& value) {
  FSimpleText = value;
  // The text is not visible in panel mode, and SetSimplePanel repaints by itself when the mode
  // changes.
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool value) {
  FSizeGrip = value;
  Invalidate();
}

TRect TStatusBar::GripRect() const {
  const TRect client = ClientRect();
  // A square limited by both the bar's height and the scroll bar width: a bar 19 high with a
  // metric of 17 gives 17.
  const int size = std::min<int>(client.Height(), GetSystemMetrics(SM_CXVSCROLL));
  return TRect{client.right - size, client.bottom - size, client.right, client.bottom};
}

// The index must be that of an existing panel. With widths 50, 80 and 60 in a client area 300
// wide, panel 1 runs from 50 to 128, leaving a gap of 2, and panel 2 from 130 to 298, as the last
// one is stretched. If the widths add up to more than the bar, the last keeps its own width.
TRect TStatusBar::PanelRect(Integer index) const {
  const TRect client = ClientRect();
  int left = 0;
  for (Integer i = 0; i < index; ++i) left += FPanels->Items(i)->Width();
  int right = left + FPanels->Items(index)->Width();
  if (index == FPanels->Count() - 1) right = std::max(right, static_cast<int>(client.right));
  return TRect{left, client.top + 2, right - 2, client.bottom};
}

void TStatusBar::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  canvas->SetFont(Font());
  // A bar without a parent passes this test too. On any other container the corner of the bar need
  // not be the corner of the form.
  const bool grip = FSizeGrip && (!FParent || FParent == GetParentForm(this)) && Align() == alBottom;
  auto text = [&](TRect r, const String& s, TAlignment alignment) {
    InflateRect(&r, -2, -1);
    // DT_NOPREFIX shows an ampersand as typed, and a text too long for its panel ends in dots.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (alignment == taCenter) format |= DT_CENTER;
    else if (alignment == taRightJustify) format |= DT_RIGHT;
    DrawCaption(canvas, r, s, format, Enabled());
  };
  if (FSimplePanel || FPanels->Count() == 0) {
    TRect r{client.left, client.top + 2, client.right, client.bottom};
    if (FSimplePanel) {
      Bevel(canvas, r, pbLowered);
      text(r, FSimpleText, taLeftJustify);
    }
  } else {
    for (Integer i = 0; i < FPanels->Count(); ++i) {
      const TStatusPanel* panel = FPanels->Items(i);
      TRect r = PanelRect(i);
      // PanelRect runs to the edge of the bar whether or not the grip is shown, so the last panel
      // is cut here: with a grip of 17 in a width of 300 its right edge goes from 298 to 283.
      if (grip && i == FPanels->Count() - 1) r.right = std::min(r.right, GripRect().left);
      Bevel(canvas, r, panel->Bevel());
      text(r, panel->Text(), panel->Alignment());
    }
  }
  // Drawn last, because the simple text and its bevel take the full width and would otherwise
  // cover it.
  if (grip) {
    RECT g = GripRect();
    DrawFrameControl(canvas->Handle(), &g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

void TStatusBar::DeclareProperties(TPublished<TStatusBar, TControl>& P) {
  RegisterComTypes();
  TControlProperties<TStatusBar> Std(P);
  Std.Align(alBottom).Color(clBtnFace).Enabled().Font();
  P.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  Std.ParentFont().ParentShowHint().PopupMenu().ShowHint();
  P.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
  P.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText).Default("");
  P.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
  Std.Visible();
  Std.OnClick().OnDblClick().OnResize();
}
VELMORA_REGISTER_CLASS(TStatusBar)
