// Canvases on controls, TCustomControl, TGraphicControl, the hint window, cursors and the
// controls' published type names.

#include <algorithm>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/core/ScopeGuard.h"

namespace {

// Gives controls a canvas to draw on and builds the painted control bases and the hint window on
// it. A canvas gets its device context in one of two ways: CreateHandle obtains one and enters the
// canvas in the shared list below, while PaintCycle lends it the context of a running paint and
// takes that back afterwards. FreeHandle returns an obtained context and drops the list entry,
// which lets FreeDeviceContexts release them all together. TCustomControl and TGraphicControl
// route painting through PaintCycle to Paint, which THintWindow supplies for hints. Cursor lookup
// and type name registration stand apart from this path.
std::vector<TControlCanvas*>& CanvasesWithDC() {
  static std::vector<TControlCanvas*> list;
  return list;
}

}  // namespace

// Several values share one system cursor, so crVSplit looks the same as crSizeNS. A value without
// a case, crDrag for example, gets the arrow. The handles are shared system cursors, so callers
// must not destroy them.
HCURSOR CursorHandle(TCursor cursor) {
  switch (cursor) {
    case crIBeam: return LoadCursorA(nullptr, IDC_IBEAM);
    case crCross: return LoadCursorA(nullptr, IDC_CROSS);
    case crSizeNESW: return LoadCursorA(nullptr, IDC_SIZENESW);
    case crSizeNWSE: return LoadCursorA(nullptr, IDC_SIZENWSE);
    case crSizeNS:
    case crVSplit: return LoadCursorA(nullptr, IDC_SIZENS);
    case crSizeWE:
    case crHSplit: return LoadCursorA(nullptr, IDC_SIZEWE);
    case crSizeAll: return LoadCursorA(nullptr, IDC_SIZEALL);
    case crUpArrow: return LoadCursorA(nullptr, IDC_UPARROW);
    case crHourGlass:
    case crSQLWait:
    case crAppStart: return LoadCursorA(nullptr, IDC_WAIT);
    case crNo:
    case crNoDrop: return LoadCursorA(nullptr, IDC_NO);
    case crHandPoint: return LoadCursorA(nullptr, IDC_HAND);
    default: return LoadCursorA(nullptr, IDC_ARROW);
  }
}

void RegisterControlTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  // These lists hold names without values, so position alone ties a name to its enum value. Keep
  // the order that of the enum declaration; the cursors further down carry their values and may
  // stand in any order.
  RegisterEnumNames<TAlign>({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}, "TAlign");
  RegisterEnumNames<TFormBorderStyle>(
      {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}, "TFormBorderStyle");
  RegisterEnumNames<TDragMode>({"dmManual", "dmAutomatic"}, "TDragMode");
  RegisterEnumNames<TMouseButton>({"mbLeft", "mbRight", "mbMiddle"}, "TMouseButton");
  RegisterEnumNames<TShiftStateItem>({"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"},
                                     "TShiftStateItem");
  RegisterEnumNames<TControlStyleItem>(
      {"csAcceptsControls", "csCaptureMouse", "csDesignInteractive", "csClickEvents", "csFramed",
       "csSetCaption", "csOpaque", "csDoubleClicks", "csFixedWidth", "csFixedHeight", "csNoDesignVisible",
       "csReplicatable", "csNoStdEvents", "csDisplayDragImage", "csReflector", "csActionClient", "csMenuEvents"},
      "TControlStyleItem");
  RegisterIntegerConsts("TCursor", {{crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"},
                                    {crCross, "crCross"}, {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"},
                                    {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
                                    {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
                                    {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"},
                                    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},
                                    {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
                                    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}});
  RegisterGraphicsIdents();
}

// TControlCanvas ---------------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// A windowed control draws on its own client area. Any other control borrows its parent's window,
// with the context set up for the control's bounds. Without a window or a parent there is no
// context, and the canvas stays without a handle and out of the list.
void TControlCanvas::CreateHandle() {
  if (FDeviceContext) return;
  if (auto* win = dynamic_cast<TWinControl*>(FControl)) {
    FWindowHandle = win->Handle();
    FDeviceContext = GetDC(FWindowHandle);
  } else if (FControl->Parent()) {
    FWindowHandle = FControl->Parent()->Handle();
    FDeviceContext = os::CreateClientDC(FWindowHandle, FControl->BoundsRect(), nullptr);
  }
  if (!FDeviceContext) return;
  CanvasesWithDC().push_back(this);
  SetHandle(FDeviceContext);
}

// A context lent by PaintCycle is not in FDeviceContext, so the first test leaves it to its owner.
// An obtained one is detached from the canvas before it is given back, so the canvas does not keep
// a dead handle.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  HDC dc = FDeviceContext;
  FDeviceContext = nullptr;
  if (HandleAllocated()) SetHandle(nullptr);
  // The way back must match the way CreateHandle got the context: GetDC pairs with ReleaseDC, and
  // the parent-based context is deleted.
  if (dynamic_cast<TWinControl*>(FControl)) ReleaseDC(FWindowHandle, dc);
  else DeleteDC(dc);
  auto& list = CanvasesWithDC();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The loop ends because FreeHandle takes its own entry off the list, and a listed canvas has a
// context to free.
void TControlCanvas::FreeDeviceContexts() {
  auto& list = CanvasesWithDC();
  while (!list.empty()) list.back()->FreeHandle();
}

// Any context obtained earlier goes back first, since SetHandle would otherwise replace it while
// it is still on the list. The guard detaches DC and unlocks even when paint throws; DC itself
// stays the caller's.
void TControlCanvas::PaintCycle(HDC DC, const std::function<void()>& paint) {
  FreeHandle();
  Lock();
  SetHandle(DC);
  TScopeExit restore([&] {
    SetHandle(nullptr);
    Unlock();
  });
  paint();
}

// TCustomControl and TGraphicControl --------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

// Runs while the control is still a TWinControl, the type by which FreeHandle chooses how to
// return the context.
TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->PaintCycle(DC, [this] {
    FControlState += csCustomPaint;
    TScopeExit restore([&] { FControlState -= csCustomPaint; });
    Paint();
  });
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() { FCanvas->FreeHandle(); }

// A WM_PAINT with a device context in WParam is drawn straight onto that context; everything else
// takes the inherited route.
void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PAINT || !Message.WParam) {
    TControl::Dispatch(Message);
    return;
  }
  FCanvas->PaintCycle(reinterpret_cast<HDC>(Message.WParam), [this] { Paint(); });
}

// THintWindow ------------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clInfoBk;
  FFont->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Both styles are assigned, not combined, so the styles set by the inherited call are dropped.
  // With no parent window, the position given later is in screen coordinates.
  Params.Style = WS_POPUP | WS_BORDER;
  // A hint may lie under the mouse (a cell hint covers its cell); the mouse goes on to the
  // window below, as if the hint were not there.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
  Params.WndParent = nullptr;
  Params.WinClassName = TOOLTIPS_CLASSA;
}

// Measures with the same flags Paint draws with, or the text would break differently from its box.
// The extra pixels hold the border and Paint's left inset: a text of 100 by 13 gives 106 by 15.
TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void*) {
  const SIZE size = MeasureCaption(Font(), AHint, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, MaxWidth);
  return TRect{0, 0, size.cx + 6, size.cy + 2};
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  FText = AHint;
  HandleNeeded();
  SetWindowTextA(FHandle, AHint.c_str());
  FVisible = true;
  SetWindowPos(FHandle, HWND_TOPMOST, Rect.left, Rect.top, Rect.Width(), Rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // A new text at the same place and size would otherwise leave the old one on screen.
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  FVisible = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(FColor);
  Canvas()->FillRect(r);
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetStyle(bsClear);
  RECT text{r.left + 2, r.top, r.right, r.bottom};
  DrawTextA(Canvas()->Handle(), FText.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}
