#pragma once
// Controls: TControl (windowless), TWinControl (with a window), TCustomControl (a window with
// a canvas and Paint), TGraphicControl (painted on its parent), the hint window, and the
// framework's control notifications (CM_*).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/Windows.h"

// Framework notifications -----------------------------------------------------------------------
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_DRAG = CM_BASE + 47;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;

// A window message as controls receive it. Result is what SendMessage returns.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  // Mouse messages: signed client coordinates and the MK_* keys.
  int XPos() const { return GET_X_LPARAM(LParam); }
  int YPos() const { return GET_Y_LPARAM(LParam); }
  WPARAM Keys() const { return WParam; }
  // Key messages: the key code (writable, 0 consumes the key) and the key data.
  Word CharCode() const { return static_cast<Word>(WParam); }
  void SetCharCode(Word value) { WParam = value; }
  LPARAM KeyData() const { return LParam; }
  // WM_HSCROLL / WM_VSCROLL.
  int ScrollCode() const { return LOWORD(WParam); }
  int Pos() const { return static_cast<int16_t>(HIWORD(WParam)); }
  HWND ScrollBar() const { return reinterpret_cast<HWND>(LParam); }
  // WM_SIZE.
  int SizeType() const { return static_cast<int>(WParam); }
  int Width() const { return LOWORD(LParam); }
  int Height() const { return HIWORD(LParam); }
};

// Basic types -----------------------------------------------------------------------------------
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Controls use the first two; forms all six.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TControlStyleItem {
  csAcceptsControls,   // 0
  csCaptureMouse,      // 1
  csDesignInteractive, // 2
  csClickEvents,       // 3
  csFramed,            // 4
  csSetCaption,        // 5
  csOpaque,            // 6
  csDoubleClicks,      // 7
  csFixedWidth,        // 8
  csFixedHeight,       // 9
  csNoDesignVisible,   // 10
  csReplicatable,      // 11
  csNoStdEvents,       // 12
  csDisplayDragImage,  // 13
  csReflector,         // 14
  csActionClient,      // 15
  csMenuEvents         // 16
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem { csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded,
                         csFocusing, csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle };
using TControlState = TSet<TControlStateItem>;

using TCursor = Integer;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
// The system cursor shape of a TCursor.
HCURSOR CursorHandle(TCursor cursor);

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent =
    TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TDragOverEvent =
    TEvent<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = TEvent<void(TObject* Sender)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;

// The shift state of key data (Alt from its context bit) and of the keys now down.
TShiftState KeyDataToShiftState(LPARAM keyData);
TShiftState KeysToShiftState(WPARAM keys);

class TWinControl;
class TCustomForm;

// The popup menu a control opens on a right click; Menus' TPopupMenu derives from it.
class TCustomPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return "TCustomPopupMenu"; }
  // Shows the menu with its top-left corner at the screen point.
  virtual void Popup(int X, int Y) = 0;
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* value) { FPopupComponent = value; }

 private:
  TComponent* FPopupComponent = nullptr;
};

// TControl --------------------------------------------------------------------------------------

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  String ClassName() const override { return "TControl"; }
  static void DeclareProperties(TPublished<TControl, TComponent>& P);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* value);

  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(Integer value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(Integer value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(Integer value) { SetBounds(FLeft, FTop, FWidth, value); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.Width(), r.Height()); }
  // The client area in the control's own coordinates: (0, 0, ClientWidth, ClientHeight).
  virtual TRect ClientRect() const;
  Integer ClientWidth() const { return ClientRect().Width(); }
  Integer ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(Integer value);
  void SetClientHeight(Integer value);
  // The screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(const TPoint& point) const;
  TPoint ScreenToClient(const TPoint& point) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent, up to a shown form.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);
  const String& Caption() const { return FText; }
  void SetCaption(const String& value) { SetText(value); }
  const String& Text() const { return FText; }
  virtual void SetText(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle value) { FControlStyle = value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState value) { FControlState = value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value);
  TCustomPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TCustomPopupMenu* value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer value) { FHelpContext = value; }

  // Marks the control for repainting; Update paints what is marked now; Repaint does both.
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Sends a message straight to the control's WndProc.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  // Routes a message: mouse routing, dragging, then Dispatch by message number.
  virtual void WndProc(TMessage& Message);
  // Calls the handler method of the message's number; DefaultHandler when there is none.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Dragging (automatic with dmAutomatic on a left-button press).
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;
  TMouseWheelEvent OnMouseWheel;

  // True until the control is destroyed; lets a caller notice a control freed by a handler.
  std::shared_ptr<const bool> AliveToken() const { return FAlive; }

 protected:
  // Cuts a requested place and size to what the window system keeps, so no place plus size
  // overflows; false when that is where the control is already.
  bool SaneBoundsChange(Integer& ALeft, Integer& ATop, Integer& AWidth, Integer& AHeight) const;
  friend class TWinControl;
  friend class TApplication;

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void Click();
  virtual void DblClick();
  virtual void Resize();
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int X, int Y);
  virtual void DoStartDrag();
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  // Called by SetBounds while the window (if any) is moved; windowed controls move it.
  virtual void BoundsChanged() {}
  // Realigns the parent when this control's alignment or size matters to it.
  void RequestAlign();
  virtual void VisibleChanging() {}

  // Message handlers. Derived classes override them and call the inherited one.
  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMRButtonDown(TMessage& Message);
  virtual void WMRButtonUp(TMessage& Message);
  virtual void WMRButtonDblClk(TMessage& Message);
  virtual void WMMButtonDown(TMessage& Message);
  virtual void WMMButtonUp(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  virtual void WMMouseWheel(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMHitTest(TMessage& Message);
  virtual void CMCursorChanged(TMessage& Message) {}

  void FontChanged(TObject* Sender);
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);
  // Opens the PopupMenu (this control's or the nearest parent's) at the cursor; false if none.
  bool DoContextPopup();
  bool IsDestroyed() const { return !*FAlive; }

  TWinControl* FParent = nullptr;  // not owned; null while on no parent (a form, a popup)
  // Pixels, frame included: the place in the parent's client area (on the screen without a parent), the size.
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;        // the parent's edge it docks to, stretched along it; alNone: its own bounds
  bool FVisible = true;          // its own wish to show; Showing() needs every parent shown too
  bool FEnabled = true;          // false: no mouse or key input reaches it (its window is disabled too)
  String FText;                  // the caption or the edited text; its window's title too
  TColor FColor = clWindow;      // the background; follows the parent's while FParentColor
  bool FParentColor = true;      // follows the parent's colour; setting a colour clears it
  std::unique_ptr<TFont> FFont;  // owned; follows the parent's while FParentFont
  bool FParentFont = true;       // follows the parent's font; any change to the font clears it
  // What the class can do (take children, click events, paint opaque ...); its constructor sets it.
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;             // passing states: left button held, window being made, realign put off ...
  String FHint;                            // the hint window's text while the mouse rests here; empty: no hint
  bool FShowHint = false;                  // shows its hint if the application's ShowHint allows hints
  bool FParentShowHint = true;             // follows the parent's ShowHint; setting ShowHint clears it
  TCustomPopupMenu* FPopupMenu = nullptr;  // not owned; cleared when the menu is freed; null: a parent's menu opens
  TCursor FCursor = crDefault;             // crDefault: a windowless control takes its window's, others the arrow
  TDragMode FDragMode = dmManual;          // with dmAutomatic a left press drags once the mouse passes the threshold
  Integer FHelpContext = 0;                // help topic (0: none); kept for form descriptions, nothing looks it up

 private:
  std::shared_ptr<bool> FAlive;
  // Per-control creation order, so equal positions align in the order controls were made.
  uint64_t FCreationIndex = 0;
  friend bool AlignBefore(TControl* a, TControl* b, TAlign align);
};

// The form a control sits on, or null.
TCustomForm* GetParentForm(const TControl* Control);
// The control whose window this is, or null.
TWinControl* FindControl(HWND Handle);
// The control under a screen point, windowless children included (disabled ones if allowed).
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);

// Ends a drag in progress without a drop.
void CancelDrag();

// The control that holds the mouse (capture): a windowless one through its parent's window.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// TWinControl -----------------------------------------------------------------------------------

struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  String WinClassName = "VelmoraControl";
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  String ClassName() const override { return "TWinControl"; }
  // The window, made on first use (with the parents' windows).
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void RecreateWnd();
  // Lets go of the window; the control remains and makes a new one when needed.
  void DestroyHandle();

  // Children: every control whose Parent is this one, in z-order (bottom first).
  Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
  TControl* Controls(Integer index) const { return FControls.at(static_cast<size_t>(index)); }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* Control) const;
  // The topmost visible child at a client point (windowed children only when AllowWinControls).
  TControl* ControlAtPos(const TPoint& pos, bool AllowDisabled, bool AllowWinControls = false) const;

  Integer TabOrder() const;
  void SetTabOrder(Integer value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // The windowed children in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  // On a form: it and every parent up to the form visible and enabled.
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value) { FCtl3D = value; }
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool value) { FParentCtl3D = value; }
  TBrush* Brush() const { return FBrush.get(); }

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  bool Showing() const override;
  void SetEnabled(bool value) override;
  void SetText(const String& value) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void Loaded() override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  friend class TControl;
  friend class TCustomForm;
  friend class TApplication;
  friend struct TControlWindowProc;

  virtual void CreateParams(TCreateParams& Params);
  // Whether the control may have a window without a parent: a popup of its own on the screen
  // (forms, hints, menus, drop-down lists). Any other control needs its parent's window.
  virtual bool CanBeTopLevel() const { return false; }
  // The frame (border and caption widths, as insets) that Width and Height count around the
  // window itself: the window is that much smaller, whoever draws the frame. None here.
  virtual RECT ReservedFrame() const { return RECT{0, 0, 0, 0}; }
  // The window's own rectangle for the given bounds, and the bounds for a window's rectangle.
  RECT WindowRectFor(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) const;
  RECT BoundsOfWindowRect(const RECT& window) const;
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  // Makes the windows of the visible windowed children (after CreateWnd).
  virtual void CreateChildHandles();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  // The area a child takes changed: it moved or changed size, was shown or hidden, inserted or
  // removed. Containers whose extent follows their children (a scroll box) update here.
  virtual void ChildBoundsChanged(TControl* /*Child*/) {}
  // Where children are aligned: the client area.
  virtual TRect AdjustClientRect();
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage& Message);
  // Paints the windowless children that meet the update rectangle (client coordinates).
  void PaintControls(HDC DC, const RECT& updateRect);
  // The visible windowed state follows Visible and the parent's window.
  void UpdateShowing();

  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // Key preview and the control's own key events; false when the key was consumed.
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  // What the control wants of the dialog keys (Tab, arrows, Enter, Esc): the DLGC_* bits its
  // WM_GETDLGCODE answers.
  LRESULT DialogCode();
  // Offers a character (Alt+letter, or a letter the control does not take) to the controls of
  // the form as CM_DIALOGCHAR, so that one of them can claim it as its accelerator.
  bool DoDialogChar(TMessage& Message);

  virtual void WMPaint(TMessage& Message);
  virtual void WMEraseBkgnd(TMessage& Message);
  virtual void WMNCPaint(TMessage& Message);
  virtual void WMSize(TMessage& Message);
  virtual void WMMove(TMessage& Message);
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMSysKeyDown(TMessage& Message);
  virtual void WMSysKeyUp(TMessage& Message);
  virtual void WMSysChar(TMessage& Message);
  virtual void WMHScroll(TMessage& Message);
  virtual void WMVScroll(TMessage& Message);
  // The position a WM_HSCROLL or WM_VSCROLL message asks the `bar` scroll bar's content to move
  // to: from `pos`, a line or a page either way, the start (0) or `last`, or the thumb's track
  // position. Nothing for the codes that ask for no move (SB_ENDSCROLL); callers clamp.
  std::optional<int> ScrollRequest(const TMessage& Message, int bar, int pos, int line, int page, int last) const;
  virtual void WMSetCursor(TMessage& Message);
  virtual void WMCaptureChanged(TMessage& Message);
  virtual void WMContextMenu(TMessage& Message);
  virtual void WMGetDlgCode(TMessage& Message);
  virtual void CMDialogKey(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);
  virtual void CMEnter(TMessage& Message);
  virtual void CMExit(TMessage& Message);
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;

  // Whether a mouse message belongs to a windowless child; if so it went there.
  bool IsControlMouseMsg(TMessage& Message);

  HWND FHandle = nullptr;              // null until first needed, and again once destroyed
  std::vector<TControl*> FControls;    // z-order, bottom first; not owned, though those left are freed with it
  std::vector<TWinControl*> FTabList;  // the windowed children in tab order; not owned
  bool FTabStop = false;               // the Tab key stops here
  bool FCtl3D = true;                  // a sunken edge where the control draws one (grids); false: flat
  bool FParentCtl3D = true;            // stored only: nothing follows the parent's Ctl3D yet
  std::unique_ptr<TBrush> FBrush;      // owned; fills the background in the control's colour
  int FAlignLevel = 0;                 // DisableAlign nesting; above 0, realigns wait for the last EnableAlign
  bool FRealigning = false;            // set while AlignControls places the children, so their moves do not realign
  Integer FLoadedTabOrder = -1;        // TabOrder as read from a form description, for Loaded; -1: none read
};

// TCustomControl and TGraphicControl ------------------------------------------------------------

// A canvas on a control: during Paint the paint DC, otherwise a DC fetched on first use and
// let go after the message that used it.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control) : FControl(control) {}
  ~TControlCanvas() override;
  String ClassName() const override { return "TControlCanvas"; }
  TControl* Control() const { return FControl; }
  // Lets go of a DC fetched outside painting.
  void FreeHandle();
  static void FreeDeviceContexts();
  // One paint cycle: the canvas is locked and draws on DC while `paint` runs, and lets go of
  // both afterwards, also when painting throws.
  void PaintCycle(HDC DC, const std::function<void()>& paint);

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  String ClassName() const override { return "TCustomControl"; }
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;

  std::unique_ptr<TControlCanvas> FCanvas;  // owned; the paint DC during Paint, else a window DC fetched on first use
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  String ClassName() const override { return "TGraphicControl"; }
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  virtual void Paint() {}
  void Dispatch(TMessage& Message) override;

  std::unique_ptr<TControlCanvas> FCanvas;  // owned; draws on the parent's window, clipped to this control's bounds
};

// The hint window --------------------------------------------------------------------------------

class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  String ClassName() const override { return "THintWindow"; }
  // Shows the hint at Rect (screen coordinates) without taking the activation.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  // The rectangle the text needs, at most MaxWidth wide, with its top-left at (0, 0).
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData);
  // Hides the hint by letting go of its window.
  void ReleaseHandle();

 protected:
  void CreateParams(TCreateParams& Params) override;
  bool CanBeTopLevel() const override { return true; }
  void Paint() override;
};

using THintWindowClass = std::function<THintWindow*(TComponent* AOwner)>;

// Registers the controls' enumeration names and identifier maps (colours and cursors) for form
// descriptions; runs once, on first use of a control class.
void RegisterControlTypes();
