// Forms: showing, positioning, activation and focus, closing, modal loops, release.

#include "platform/controls/Forms.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/core/FormResources.h"
#include "platform/core/ScopeGuard.h"

namespace {

// Runs its body once, on the first form constructed or the first property declaration. The flag is
// set before registering, so a nested call returns at once.
void RegisterFormTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterControlTypes();
  RegisterEnumNames<TPosition>({"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
                               "TPosition");
  RegisterEnumNames<TWindowState>({"wsNormal", "wsMinimized", "wsMaximized"}, "TWindowState");
  RegisterEnumNames<TBorderIcon>({"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}, "TBorderIcon");
  RegisterEnumNames<TCloseAction>({"caNone", "caHide", "caFree", "caMinimize"}, "TCloseAction");
}

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
  RegisterFormTypes();
  // A form starts hidden, and the fields are set directly, so no change notifications run while it
  // is still being built.
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clBtnFace;
  FBrush->SetColor(FColor);
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  // ShowModal walks this list to find the windows to disable. The destructor takes the form out
  // again, so the list holds no dead pointers.
  Screen->FForms.push_back(this);
}

// OnDestroy runs first, while the form's fields and controls can still be used. Only then is the
// form taken out of the screen's list and the application told, so that neither refers to it
// afterwards.
TCustomForm::~TCustomForm() {
  Destroying();
  auto alive = AliveToken();
  try {
    DoDestroy();
  } catch (...) {
    // A failing OnDestroy must not stop the form from going.
  }
  FCanvas->FreeHandle();
  auto& forms = Screen->FForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (Screen->FActiveForm == this) Screen->FActiveForm = nullptr;
  Application->FormDestroyed(this);
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
}

// Reads the form's description and then fires OnCreate, once per form. The flag is set first
// because reading can change properties such as Visible, whose handling would come back here
// through VisibleChanging. OnCreate comes last so that it finds the components in place.
void TCustomForm::InitializeForm() {
  if (FInitialized) return;
  FInitialized = true;
  ReadComponentRes(this);
  FFormState -= fsCreating;
  DoCreate();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// OnClose may change Action. The caller passes in the default and acts on what comes back.
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  FCanvas->PaintCycle(DC, [this] { Paint(); });
}

// Window -----------------------------------------------------------------------------------------

void TCustomForm::CreateParams(TCreateParams& Params) {
  // The inherited values are a starting point; Style and ExStyle are replaced as a whole further
  // down, so flags the base class put there do not survive.
  TWinControl::CreateParams(Params);
  DWORD icons = 0;
  if (FBorderIcons.Contains(biSystemMenu)) icons |= WS_SYSMENU;
  if (FBorderIcons.Contains(biMinimize)) icons |= WS_MINIMIZEBOX;
  if (FBorderIcons.Contains(biMaximize)) icons |= WS_MAXIMIZEBOX;
  DWORD style = WS_CLIPCHILDREN;
  DWORD ex = 0;
  switch (FBorderStyle) {
    case bsNone: style |= WS_POPUP; break;
    case bsSingle: style |= WS_CAPTION | icons; break;
    case bsSizeable: style |= WS_CAPTION | WS_THICKFRAME | icons; break;
    case bsDialog:
      // Dialogs and tool windows keep the system menu but drop the minimise and maximise boxes,
      // even when BorderIcons names them.
      style |= WS_POPUP | WS_CAPTION | (icons & WS_SYSMENU);
      ex |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      style |= WS_CAPTION | (icons & WS_SYSMENU);
      ex |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      style |= WS_CAPTION | WS_THICKFRAME | (icons & WS_SYSMENU);
      ex |= WS_EX_TOOLWINDOW;
      break;
  }
  if (!FEnabled) style |= WS_DISABLED;
  Params.Style = style;
  Params.ExStyle = ex;
  TCustomForm* main = Application->MainForm();
  // For a window that is not a child, this is its owner: the system keeps the form above the main
  // form. The main form itself, and forms made before its window exists, get no owner.
  Params.WndParent = (main && main != this && main->HandleAllocated()) ? main->FHandle : nullptr;
}

// A captioned top-level form with a sizeable or single border counts that border and its
// caption in its Width and Height, as its description does, whether or not a window manager
// draws them: 4 pixels of border on each side and a caption of 19 below the top one.
RECT TCustomForm::ReservedFrame() const {
  // A form of 320 by 240 leaves 320 - 4 - 4 = 312 by 240 - 23 - 4 = 213 inside. Embedded forms and
  // the other border styles reserve nothing.
  constexpr LONG kBorder = 4, kCaption = 19;
  if (FParent || (FBorderStyle != bsSizeable && FBorderStyle != bsSingle)) return RECT{0, 0, 0, 0};
  return RECT{kBorder, kBorder + kCaption, kBorder, kBorder};
}

bool TCustomForm::Showing() const { return FHandle && IsWindowVisible(FHandle); }

TPoint TCustomForm::ClientOrigin() const { return TWinControl::ClientOrigin(); }

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  if (FHandle) {
    // Visibility is read before the old window goes. The new one is shown directly rather than
    // through SetVisible, so OnShow does not fire again for a change of border.
    bool visible = IsWindowVisible(FHandle);
    RecreateWnd();
    if (visible && FHandle) ShowWindow(FHandle, SW_SHOW);
  }
}

void TCustomForm::SetWindowState(TWindowState value) {
  if (FWindowState == value) return;
  FWindowState = value;
  // A form not on screen just stores the state; CMVisibleChanged reads it when the form is shown.
  if (Showing()) ShowWindow(FHandle, value == wsMaximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

// Works once per form, so one that is hidden and shown again stays where the user left it.
// poDesigned and poDefaultSizeOnly keep the current bounds.
void TCustomForm::ApplyPosition() {
  if (FPositioned) return;
  FPositioned = true;
  int sw = Screen->Width(), sh = Screen->Height();
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      // On a 1024 by 768 screen, a form of 320 by 240 goes to (1024 - 320) / 2 = 352 and (768 -
      // 240) / 2 = 264.
      SetBounds((sw - FWidth) / 2, (sh - FHeight) / 2, FWidth, FHeight);
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = dynamic_cast<TCustomForm*>(Owner());
      // An owner that is not a form, the application for instance, falls back to the main form. If
      // there is none, or it is this form, the screen is used.
      if (FPosition == poMainFormCenter || !center) center = Application->MainForm();
      if (center && center != this)
        SetBounds(center->Left() + (center->Width() - FWidth) / 2, center->Top() + (center->Height() - FHeight) / 2,
                  FWidth, FHeight);
      else
        SetBounds((sw - FWidth) / 2, (sh - FHeight) / 2, FWidth, FHeight);
      break;
    }
    case poDefault:
    case poDefaultPosOnly: {
      // Shared by all forms, so that successive ones do not cover each other. The offsets run 0,
      // 24, up to 168, and the ninth form starts again at 40.
      static int cascade = 0;
      int offset = 24 * (cascade++ % 8);
      SetBounds(40 + offset, 40 + offset, FWidth, FHeight);
      break;
    }
    default: break;
  }
}

void TCustomForm::VisibleChanging() {
  // A form made with `new` reads its description before it first shows.
  if (!FVisible && !FInitialized) InitializeForm();
}

// Showing goes in a fixed order: place the form, create its window, choose the first control, fire
// OnShow, and only then put it on screen, so changes made in OnShow do not flicker.
void TCustomForm::CMVisibleChanged(TMessage&) {
  auto alive = AliveToken();
  if (FVisible) {
    ApplyPosition();
    HandleNeeded();
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    FFormState += fsVisible;
    DoShow();
    // OnShow may have hidden or deleted the form. The token is tested first, because FVisible
    // cannot be read once the form is gone.
    if (!*alive || !FVisible) return;
    ShowWindow(FHandle, FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  } else {
    FFormState -= fsVisible;
    DoHide();
    if (!*alive) return;
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
  }
}

void TCustomForm::Show() {
  // Comes before the test for visible, since OnCreate may already have shown the form; then it
  // just needs activating.
  if (!FInitialized) InitializeForm();
  if (FVisible && FHandle) {
    SetActiveWindow(FHandle);
    return;
  }
  SetVisible(true);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::SetFocus() {
  if (!FVisible || !FEnabled) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetActiveWindow(Handle());
}

// Messages ---------------------------------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); break;
    case WM_CLOSE: WMClose(Message); break;
    case CM_RELEASE: CMRelease(Message); break;
    case WM_SIZE:
      if (Message.SizeType() == SIZE_MAXIMIZED) FWindowState = wsMaximized;
      // A hidden window's sizes (its creation among them) say nothing of the state it shows in.
      else if (Message.SizeType() == SIZE_RESTORED && FHandle && IsWindowVisible(FHandle) && !IsZoomed(FHandle))
        FWindowState = wsNormal;
      TWinControl::Dispatch(Message);
      break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TCustomForm::WMActivate(TMessage& Message) {
  auto alive = AliveToken();
  // Losing activation clears FActive but leaves Screen->FActiveForm naming this form.
  if (LOWORD(Message.WParam) == WA_INACTIVE) {
    FActive = false;
    Deactivate();
    return;
  }
  FActive = true;
  Screen->FActiveForm = this;
  FFormState += fsActivated;
  Activate();
  // OnActivate may have deleted the form or activated another, in which case the focus is no
  // longer this form's to place.
  if (!*alive || !FActive || !FHandle) return;
  HWND focus = GetFocus();
  // A child that already holds the focus, from a click for instance, keeps it.
  if (focus && focus != FHandle && IsChild(FHandle, focus)) return;
  // OnActivate may have shown the first control that can take the focus (a dialog's one view).
  if (!FActiveControl || !FActiveControl->CanFocus()) FActiveControl = FindNextControl(nullptr, true, true, false);
  if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else ::SetFocus(FHandle);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

// Reached through the message Release posts. Dispatch must not touch the form after this returns.
void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::CMDialogKey(TMessage& Message) {
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  switch (Message.WParam) {
    case VK_TAB:
      // Ctrl+Tab is left to the inherited handling; plain Tab goes forward and Shift+Tab back.
      if (shift.Contains(ssCtrl)) break;
      SelectNext(FActiveControl, !shift.Contains(ssShift), true);
      Message.Result = 1;
      return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (!FActiveControl || !FActiveControl->Parent()) break;
      // As in dialogs, the arrows move among the focused control's group: the tab stops that
      // share its parent and can take the focus now.
      if (TWinControl* next = FActiveControl->Parent()->FindNextControl(
              FActiveControl, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, true, true))
        next->SetFocus();
      // The key counts as handled even when the group has no other control to move to.
      Message.Result = 1;
      return;
    default: break;
  }
  TWinControl::CMDialogKey(Message);
}

// Focus ------------------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* value) {
  if (FActiveControl == value) return;
  // While loading, or before the form shows, controls cannot take the focus yet, so the value is
  // stored unchecked. On a visible form it must be an enabled, visible control inside this form.
  if (value && !IsLoading() && FVisible && (value == this || !value->CanFocus() || !ContainsControl(value)))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = value;
  // An inactive form does not pull the focus over; WMActivate gives it to the stored control
  // later.
  if (value && FActive && !IsLoading()) ::SetFocus(value->Handle());
}

// Control must not be null. Unlike SetActiveControl, this also sets the focus when the form is
// visible and enabled but not active, and the system then activates it.
void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  const bool windowCanTakeFocus =
      FHandle && (GetActiveWindow() == FHandle || (IsWindowVisible(FHandle) && IsWindowEnabled(FHandle)));
  if (FActive || windowCanTakeFocus) ::SetFocus(Control->Handle());
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // Worked out before the fields are cleared. Control may be a container, so a focused edit inside
  // a panel being hidden counts too.
  bool hadFocus = FFocusedControl && Control->ContainsControl(FFocusedControl);
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  // Cleared before the focus moves to the form, so a SetFocusedControl call that follows finds no
  // old control to send CM_EXIT to.
  if (hadFocus) FFocusedControl = nullptr;
  // A hidden control hands the keyboard to its form.
  if (hadFocus && !Removing && FActive && FHandle) ::SetFocus(FHandle);
}

// Moves the recorded focus and tells the controls left and entered, containers included. From an
// edit in panel A to a button in panel B, the edit and A get CM_EXIT, then B and the button
// CM_ENTER. A container that holds both old and new control gets neither.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // Focus on the form itself is recorded as no focused control. FActiveControl is kept, so the
  // form can return to it.
  if (Control == this) Control = nullptr;
  if (FFocusedControl == Control) {
    if (Control) FActiveControl = Control;
    return true;
  }
  TWinControl* old = FFocusedControl;
  std::vector<std::shared_ptr<const bool>> tokens;
  std::vector<TWinControl*> exits, enters;
  for (TWinControl* x = old; x && x != this; x = x->Parent()) {
    if (Control && x->ContainsControl(Control)) break;
    exits.push_back(x);
  }
  for (TWinControl* x = Control; x && x != this; x = x->Parent()) {
    if (old && x->ContainsControl(old)) break;
    enters.push_back(x);
  }
  // Stored before any handler runs, so that handlers see the new focus and a nested call that
  // moves it again can be noticed below.
  FFocusedControl = Control;
  if (Control) FActiveControl = Control;
  // The tokens are collected before the first CM_EXIT, because one exit handler may free a control
  // further along the list.
  for (TWinControl* x : exits) tokens.push_back(x->AliveToken());
  for (size_t i = 0; i < exits.size(); ++i)
    if (*tokens[i]) exits[i]->Perform(CM_EXIT, 0, 0);
  auto self = AliveToken();
  if (!*self || FFocusedControl != Control) return false;
  // The list was built from the inside out, so it is walked backwards: a container is entered
  // before the control in it.
  for (auto it = enters.rbegin(); it != enters.rend(); ++it) {
    auto token = (*it)->AliveToken();
    (*it)->Perform(CM_ENTER, 0, 0);
    // False tells the caller that a CM_ENTER handler moved the focus elsewhere or destroyed the
    // form, so the remaining controls are not told.
    if (!*self || FFocusedControl != Control) return false;
  }
  return true;
}

// Closing and modal loops -------------------------------------------------------------------------

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form just sets its result here. The loop in ShowModal then asks CloseQuery and fires
  // OnClose, so the user is not asked twice.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  auto alive = AliveToken();
  if (!CloseQuery() || !*alive) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (!*alive || action == caNone) return;
  // Closing the main form ends the application whatever action OnClose chose, unless it was
  // caNone.
  if (Application->MainForm() == this) {
    Application->Terminate();
    Hide();
    return;
  }
  if (action == caFree) Release();
  else Hide();
}

// Runs its own message loop until FModalResult is set and the close is agreed to, then returns
// that result. The form must be hidden, enabled and not already modal, or it throws.
TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // A control holding the mouse capture would go on getting mouse input although its window is
  // about to be disabled.
  SetCaptureControl(nullptr);
  if (GetCapture()) ReleaseCapture();
  HWND activeBefore = GetActiveWindow();
  std::vector<HWND> disabled;
  for (TCustomForm* f : Screen->FForms)
    if (f != this && f->FHandle && IsWindowVisible(f->FHandle) && IsWindowEnabled(f->FHandle)) {
      // Only windows that were enabled are recorded. When form A shows B and B shows C, C disables
      // B alone, since A is already disabled. Closing C therefore leaves A disabled for B.
      EnableWindow(f->FHandle, FALSE);
      disabled.push_back(f->FHandle);
    }
  auto alive = AliveToken();
  auto restore = [&] {
    // The other windows are enabled before one of them is activated, as a disabled window should
    // not become the active one. A window may have been destroyed meanwhile, hence IsWindow.
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    Application->FModalLevel--;
    // The form before comes back first, so that hiding this one activates nothing else in
    // between: one change of the activation, one request to a window manager.
    if (IsWindow(activeBefore) && IsWindowVisible(activeBefore)) SetActiveWindow(activeBefore);
    // Tested after the activation, whose handlers may delete the form.
    if (*alive) {
      FFormState -= fsModal;
      Hide();
    }
  };
  FFormState += fsModal;
  Application->FModalLevel++;
  // From here on the windows are restored on any way out, including an exception from Show or a
  // handler.
  TScopeExit restoreOnExit(restore);
  // Reset before Show, so that a result set in OnShow is kept and ends the loop on its first pass.
  FModalResult = mrNone;
  // What the caller gets when the form is deleted while the loop runs.
  TModalResult result = mrCancel;
  Show();
  for (;;) {
    if (!*alive) break;
    if (FModalResult != mrNone) {
      TCloseAction action = caNone;
      if (CloseQuery() && *alive) {
        action = caHide;
        DoClose(action);
      }
      if (!*alive) break;
      // A refused CloseQuery or an OnClose that chose caNone clears the result, and the dialog
      // stays open.
      if (action == caNone) FModalResult = mrNone;
      else {
        // Read after OnClose, which may still change it.
        result = FModalResult;
        if (action == caFree) Release();
        break;
      }
    }
    // When the application is ending, the dialog goes without CloseQuery or OnClose, and outer
    // modal loops end the same way.
    if (Application->Terminated()) {
      FModalResult = result = mrCancel;
      break;
    }
    Application->HandleMessage();
  }
  return result;
}

// Posted rather than deleted at once, so a handler of this form that is still running can return
// before the form goes.
void TCustomForm::Release() { PostMessageA(Handle(), CM_RELEASE, 0, 0); }

// TForm ------------------------------------------------------------------------------------------

void TForm::DeclareProperties(TPublished<TForm, TCustomForm>& P) {
  RegisterFormTypes();
  TControlProperties<TForm, TCustomForm> Std(P);
  P.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  P.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  P.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  Std.Caption();
  // The client size is not stored by itself, and is limited to the range from 0 to the largest
  // window extent.
  P.Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).Stored(false).Range(0, os::kMaxWindowExtent);
  P.Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).Stored(false).Range(0, os::kMaxWindowExtent);
  Std.Color(clBtnFace).Ctl3D().Enabled().Font();
  P.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  Std.ParentFont(false);
  P.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  P.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  Std.ShowHint();
  P.Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  Std.Visible(false);
  P.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  P.Property("OnActivate", &TCustomForm::OnActivate);
  Std.OnClick();
  P.Property("OnClose", &TCustomForm::OnClose);
  P.Property("OnCloseQuery", &TCustomForm::OnCloseQuery);
  P.Property("OnCreate", &TCustomForm::OnCreate);
  Std.OnDblClick();
  P.Property("OnDeactivate", &TCustomForm::OnDeactivate);
  P.Property("OnDestroy", &TCustomForm::OnDestroy);
  P.Property("OnHide", &TCustomForm::OnHide);
  Std.KeyEvents().MouseEvents();
  P.Property("OnPaint", &TCustomForm::OnPaint);
  Std.OnResize();
  P.Property("OnShow", &TCustomForm::OnShow);
}

VELMORA_REGISTER_CLASS(TForm)
