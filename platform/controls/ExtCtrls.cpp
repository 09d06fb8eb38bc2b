/*
 * Draws and lays out three controls: a bevelled container, a picture and a box that scrolls its
 * children. Their setters store a value and then ask for what depends on it: a repaint, a
 * realignment of the children, or a new window where a window style changes. The panel insets its
 * children by the same widths its painting uses, so the two have to agree. The scroll box keeps
 * one scroll offset and moves its unaligned children by the difference when that offset changes.
 * Scroll messages, the wheel and resizing all go through the same clamped move, and the bars are
 * then set from the children's extent.
 */
#include "platform/controls/ExtCtrls.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/core/ScopeGuard.h"

namespace {

// Called from the constructors and from DeclareProperties, whichever runs first. The flag makes
// later calls return at once, and the names stand in the order of the enumerators.
void RegisterExtTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdTypes();
  RegisterEnumNames<TBevelCut>({"bvNone", "bvLowered", "bvRaised", "bvSpace"});
}

// Light falls from the top left: a raised edge is bright above and dark below, a lowered one the
// reverse. bvSpace takes the raised colours, as bvLowered is the one value tested.
TColor BevelTop(TBevelCut cut) { return cut == bvLowered ? clBtnShadow : clBtnHighlight; }
TColor BevelBottom(TBevelCut cut) { return cut == bvLowered ? clBtnHighlight : clBtnShadow; }

}  // namespace

// TCustomPanel ------------------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  RegisterExtTypes();
  // Assigned rather than added to, so flags set by the base constructor do not carry over.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable};
  FParentColor = false;
  FColor = clBtnFace;
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetText(const String& value) {
  if (value == FText) return;
  TCustomControl::SetText(value);
  Invalidate();
}

// A bevel takes room from the children as well as being painted, so the setter realigns before it
// repaints.
void TCustomPanel::SetBevelOuter(TBevelCut value) {
  FBevelOuter = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  FBevelInner = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth value) {
  // Clamped to 1, so a bevel that is switched on has a width; bvNone is the way to have none.
  FBevelWidth = std::max(1, value);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth value) {
  FBorderWidth = std::max(0, value);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The sunken edge is a window style that CreateParams reads, so an existing window is made
  // again. Without a window yet, the stored value is picked up when one is created.
  if (HandleAllocated()) RecreateWnd();
  Realign();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Invalidate();
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The space left for aligned children. With both bevels on, BevelWidth 2 and BorderWidth 3, the
// inset is 3 + 2 + 2 = 7 pixels on each side. Paint must use up the same widths, or children would
// cover the bevels.
TRect TCustomPanel::AdjustClientRect() {
  TRect r = TCustomControl::AdjustClientRect();
  int inset = FBorderWidth;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  InflateRect(&r, -inset, -inset);
  return r;
}

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  // The frames go from the outside in: outer bevel, border gap, inner bevel. The rectangle is
  // handed from one to the next and what remains holds the caption, so their order matters.
  if (FBevelOuter != bvNone) Frame3D(canvas, r, BevelTop(FBevelOuter), BevelBottom(FBevelOuter), FBevelWidth);
  if (FBorderWidth > 0) Frame3D(canvas, r, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) Frame3D(canvas, r, BevelTop(FBevelInner), BevelBottom(FBevelInner), FBevelWidth);
  if (FText.empty()) return;
  canvas->SetFont(Font());
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
  if (FAlignment == taCenter) format |= DT_CENTER;
  else if (FAlignment == taRightJustify) format |= DT_RIGHT;
  DrawCaption(canvas, r, FText, format, Enabled());
}

void TPanel::DeclareProperties(TPublished<TPanel, TControl>& P) {
  RegisterExtTypes();
  TControlProperties<TPanel> Std(P);
  Std.Align();
  // The defaults here repeat the field initialisers and the constructor's values. Change them
  // together, or a declared default no longer names what a new panel has.
  P.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
  P.Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
  P.Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  P.Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
  P.Property("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Default(bsNone);
  P.Property("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Default(0);
  Std.Caption().Color(clBtnFace).Ctl3D().Enabled().Font().ParentColor(false).ParentFont().ParentShowHint();
  Std.PopupMenu().ShowHint().TabOrder().TabStop(false).Visible();
  Std.OnClick().OnDblClick().OnEnter().OnExit().MouseEvents().OnResize();
}
VELMORA_REGISTER_CLASS(TPanel)

// TImage ------------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  RegisterExtTypes();
  FControlStyle += csReplicatable;
  FPicture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
  SetBounds(0, 0, 105, 105);
}

// The picture is a member and is destroyed after this body, so its handler is cleared first and
// cannot call into an image that is already going.
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::PictureChanged(TObject*) {
  // An empty picture has no size to take, so the control keeps its bounds rather than shrinking to
  // nothing. SetAutoSize also comes through here, which fits a picture loaded earlier.
  if (FAutoSize && FAlign == alNone && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
  Invalidate();
}

void TImage::SetAutoSize(bool value) {
  FAutoSize = value;
  PictureChanged(nullptr);
}

void TImage::SetCenter(bool value) {
  FCenter = value;
  Invalidate();
}

void TImage::SetStretch(bool value) {
  FStretch = value;
  Invalidate();
}

void TImage::SetProportional(bool value) {
  FProportional = value;
  Invalidate();
}

TRect TImage::DestRect() const {
  const int pw = FPicture->Width(), ph = FPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  int w = pw, h = ph;
  // Without Stretch or Proportional the picture keeps its own size. Proportional alone scales only
  // when a side is too large, so a small picture is not enlarged unless Stretch is on too.
  if (FStretch || (FProportional && (pw > cw || ph > ch))) {
    // A picture without a width or height has no shape to keep and would divide by zero below, so
    // it takes the whole client area instead.
    if (FProportional && pw > 0 && ph > 0) {
      // The largest size of the picture's shape that fits.
      if (static_cast<int64_t>(cw) * ph < static_cast<int64_t>(ch) * pw) {
        // Width is the limit here. A 200 by 100 picture in a 100 by 100 client gives 100 * 100 <
        // 100 * 200, so w is 100 and h is 100 * 100 / 200 = 50. The 64-bit products keep large
        // sizes from overflowing.
        w = cw;
        h = static_cast<int>(static_cast<int64_t>(ph) * cw / pw);
      } else {
        h = ch;
        w = static_cast<int>(static_cast<int64_t>(pw) * ch / ph);
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = Bounds(0, 0, w, h);
  // The 100 by 50 result in a 100 by 100 client moves down by (100 - 50) / 2 = 25. An unscaled
  // picture larger than the client gets a negative offset, so its middle shows.
  if (FCenter) OffsetRect(&r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TCanvas* canvas = Canvas();
  TGraphic* graphic = FPicture->Graphic();
  if (IsDesigning()) {
    // At design time a dashed outline marks the control even when it has no picture. Pen and brush
    // are set back to solid before the picture is drawn.
    canvas->Pen()->SetStyle(psDash);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(ClientRect());
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (!graphic || graphic->Empty()) return;
  const TRect dest = DestRect();
  if (dest.Width() == graphic->Width() && dest.Height() == graphic->Height()) canvas->Draw(dest.left, dest.top, graphic);
  else canvas->StretchDraw(dest, graphic);
}

void TImage::DeclareProperties(TPublished<TImage, TControl>& P) {
  RegisterExtTypes();
  TControlProperties<TImage> Std(P);
  Std.Align();
  P.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
  P.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  Std.DragMode().Enabled().ParentShowHint();
  P.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  Std.PopupMenu();
  P.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  Std.ShowHint();
  P.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  Std.Visible();
  Std.OnClick().OnDblClick().MouseEvents();
}
VELMORA_REGISTER_CLASS(TImage)

// TScrollBox --------------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TCustomControl(AOwner) {
  RegisterExtTypes();
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FParentColor = false;
  FColor = clBtnFace;
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both bars are asked for at creation; CreateWnd then calls UpdateScrollBars, which hides those
  // not needed.
  Params.Style |= WS_HSCROLL | WS_VSCROLL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollBars();
}

SIZE TScrollBox::ContentSize() const {
  SIZE size{0, 0};
  for (Integer i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    // Hidden and aligned children do not count. Aligned ones are placed by the layout and do not
    // scroll.
    if (!c->Visible() || c->Align() != alNone) continue;
    // Left already has the scroll offset taken off, so it is added back: a child at Left 50, 100
    // wide, in a box scrolled by 30 reaches to 180.
    size.cx = std::max<LONG>(size.cx, c->Left() + c->Width() + FScrollPos.x);
    size.cy = std::max<LONG>(size.cy, c->Top() + c->Height() + FScrollPos.y);
  }
  return size;
}

void TScrollBox::ScrollBy(int dx, int dy) {
  const SIZE content = ContentSize();
  const int maxX = std::max(0, static_cast<int>(content.cx) - ClientWidth());
  const int maxY = std::max(0, static_cast<int>(content.cy) - ClientHeight());
  // The target is held between 0 and the part that does not fit. With content 300 and a client
  // width of 100, x ends between 0 and 200 however large dx is.
  const int x = std::clamp(static_cast<int>(FScrollPos.x) + dx, 0, maxX);
  const int y = std::clamp(static_cast<int>(FScrollPos.y) + dy, 0, maxY);
  const int moveX = x - FScrollPos.x, moveY = y - FScrollPos.y;
  if (moveX == 0 && moveY == 0) return;
  FScrollPos = Point(x, y);
  // Alignment is held off while the children move. The new offset is already stored, so
  // ContentSize would give a wrong extent until the last child has moved.
  DisableAlign();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == alNone) c->SetBounds(c->Left() - moveX, c->Top() - moveY, c->Width(), c->Height());
  }
  EnableAlign();
  UpdateScrollBars();
  Invalidate();
}

// Finds the smallest move that shows the child; other controls and null are ignored. In a client
// 100 wide, a child at 80 that is 50 wide gives min(80, 30) = 30 and ends flush right. One at 20
// that is 150 wide gives min(20, 70) = 20, so its left edge shows.
void TScrollBox::ScrollInView(TControl* AControl) {
  if (!AControl || AControl->Parent() != this) return;
  int dx = 0, dy = 0;
  if (AControl->Left() < 0) dx = AControl->Left();
  else if (AControl->Left() + AControl->Width() > ClientWidth())
    dx = std::min(AControl->Left(), AControl->Left() + AControl->Width() - ClientWidth());
  if (AControl->Top() < 0) dy = AControl->Top();
  else if (AControl->Top() + AControl->Height() > ClientHeight())
    dy = std::min(AControl->Top(), AControl->Top() + AControl->Height() - ClientHeight());
  ScrollBy(dx, dy);
}

void TScrollBox::UpdateScrollBars() {
  if (!HandleAllocated() || FUpdatingBars) return;
  TTemporaryChange<bool> updating(FUpdatingBars, true);
  const SIZE content = ContentSize();
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range is inclusive, hence the - 1. Content 300 in a client of 100 gives 0 to 299 with a
  // page of 100, so the thumb stops at 200, the same limit ScrollBy uses.
  si.nMax = content.cx > ClientWidth() ? static_cast<int>(content.cx) - 1 : 0;
  si.nPage = content.cx > ClientWidth() ? static_cast<UINT>(ClientWidth()) : 0;
  si.nPos = FScrollPos.x;
  SetScrollInfo(FHandle, SB_HORZ, &si, TRUE);
  ShowScrollBar(FHandle, SB_HORZ, content.cx > ClientWidth());
  si.nMax = content.cy > ClientHeight() ? static_cast<int>(content.cy) - 1 : 0;
  si.nPage = content.cy > ClientHeight() ? static_cast<UINT>(ClientHeight()) : 0;
  si.nPos = FScrollPos.y;
  SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
  ShowScrollBar(FHandle, SB_VERT, content.cy > ClientHeight());
}

void TScrollBox::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  UpdateScrollBars();
}

void TScrollBox::Resize() {
  TCustomControl::Resize();
  // Grown, it may scroll less far than it did: the children come back into reach.
  ScrollBy(0, 0);
  // ScrollBy returns early when the offset stays as it was, yet the page size has changed, so the
  // bars are updated here as well.
  UpdateScrollBars();
}

void TScrollBox::ChildBoundsChanged(TControl* Child) {
  TCustomControl::ChildBoundsChanged(Child);
  // Moves made with alignment disabled (scrolling itself) are counted once alignment resumes.
  if (FAlignLevel > 0) {
    FControlState += csAlignmentNeeded;
    return;
  }
  UpdateScrollBars();
}

void TScrollBox::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TScrollBox::WMHScroll(TMessage& Message) {
  const int page = std::max(1, ClientWidth());
  // ScrollRequest gives the wanted position, or nothing when there is no move to make. ScrollBy
  // takes a distance, so the current offset is subtracted.
  if (const auto x = ScrollRequest(Message, SB_HORZ, FScrollPos.x, 8, page, ContentSize().cx))
    ScrollBy(*x - FScrollPos.x, 0);
}

void TScrollBox::WMVScroll(TMessage& Message) {
  const int page = std::max(1, ClientHeight());
  if (const auto y = ScrollRequest(Message, SB_VERT, FScrollPos.y, 8, page, ContentSize().cy))
    ScrollBy(0, *y - FScrollPos.y);
}

bool TScrollBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // One notch of 120 gives -120 * 24 / 120 = -24, so turning the wheel forward moves the view up
  // by 24 pixels.
  ScrollBy(0, -WheelDelta * 24 / WHEEL_DELTA);  // a fine wheel's small steps add up too
  return true;
}

void TScrollBox::DeclareProperties(TPublished<TScrollBox, TControl>& P) {
  RegisterExtTypes();
  TControlProperties<TScrollBox> Std(P);
  Std.Align();
  P.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  Std.Color(clBtnFace).Enabled().Font().ParentColor(false).ParentFont().PopupMenu().TabOrder().TabStop(false);
  Std.Visible();
  Std.OnClick().OnEnter().OnExit().OnResize();
}
VELMORA_REGISTER_CLASS(TScrollBox)
