#pragma once
// Forms, the application object and the screen: TCustomForm and TForm (showing, closing,
// modal loops, activation, key preview), TApplication with the global `Application`, TScreen
// with the global `Screen`, and the message box the application shows errors in.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"

using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;          // 1
constexpr TModalResult mrCancel = IDCANCEL;  // 2
constexpr TModalResult mrAbort = IDABORT;    // 3
constexpr TModalResult mrRetry = IDRETRY;    // 4
constexpr TModalResult mrIgnore = IDIGNORE;  // 5
constexpr TModalResult mrYes = IDYES;        // 6
constexpr TModalResult mrNo = IDNO;          // 7
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsActivated };
using TFormState = TSet<TFormStateItem>;

// A headless message loop found nothing to do and no test step to take: it would wait forever.
VELMORA_EXCEPTION(ETestStepMissing, EInvalidOperation)

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = TEvent<void(TObject* Sender, Exception* E)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  String ClassName() const override { return "TCustomForm"; }

  // Reads the form's built-in description (if its class has one), then runs OnCreate. The
  // application's CreateForm does this; a form made with `new` is initialised on first Show.
  void InitializeForm();
  // A form of class T owned by AOwner, description read and OnCreate run.
  template <class T>
  static T* Create(TComponent* AOwner) {
    auto form = std::make_unique<T>(AOwner);
    form->InitializeForm();
    return form.release();
  }

  void Show();
  void Hide();
  // Asks OnCloseQuery, then OnClose decides: hide (the default), free, or nothing; closing the
  // main form ends the application. On a modal form it sets the cancel result instead.
  void Close();
  bool CloseQuery();
  // Shows the form with every other window disabled and runs a message loop until ModalResult
  // is set; returns it. Headless, an empty queue runs the next queued test step.
  TModalResult ShowModal();
  // Frees the form once the messages already waiting have been handled.
  void Release();

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  TFormState FormState() const { return FFormState; }
  bool Active() const { return FActive; }

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value) { FBorderIcons = value; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  // The control that has, or gets on activation, the focus.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* value);
  void FocusControl(TWinControl* Control);
  // Forgets Control (and what it contains) as the active control.
  void DefocusControl(TWinControl* Control, bool Removing);
  // Called as a control of the form receives the focus: OnExit and OnEnter along the way.
  bool SetFocusedControl(TWinControl* Control);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer value) { FPixelsPerInch = value; }
  Integer TextHeight() const { return FTextHeight; }
  void SetTextHeight(Integer value) { FTextHeight = value; }

  void SetFocus() override;
  bool CanFocus() const override { return FVisible && FEnabled; }
  bool Showing() const override;
  TPoint ClientOrigin() const override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnPaint;

 protected:
  void CreateParams(TCreateParams& Params) override;
  bool CanBeTopLevel() const override { return true; }
  RECT ReservedFrame() const override;
  void PaintWindow(HDC DC) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void VisibleChanging() override;
  virtual void WMActivate(TMessage& Message);
  virtual void WMClose(TMessage& Message);
  virtual void CMRelease(TMessage& Message);
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoClose(TCloseAction& Action);
  virtual void Paint();
  // Places the form by Position the first time it is shown.
  void ApplyPosition();

  std::unique_ptr<TControlCanvas> FCanvas;     // owned; the paint DC while Paint (OnPaint) runs
  TFormBorderStyle FBorderStyle = bsSizeable;  // frame and caption; a change remakes a window already made
  // Caption buttons; a dialog or tool-window frame keeps the system menu alone.
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;        // where it goes on its first show; poDesigned keeps Left and Top
  TWindowState FWindowState = wsNormal;    // follows the user maximising and restoring; minimised is not tracked
  bool FKeyPreview = false;                // the form's key events see keys first; a key set to 0 goes no further
  TModalResult FModalResult = mrNone;      // nonzero ends ShowModal with it; a refused close puts back mrNone
  TFormState FFormState{fsCreating};       // fsCreating until the description is read, fsModal inside ShowModal ...
  TWinControl* FActiveControl = nullptr;   // not owned; gets the focus when the form activates; null: none
  TWinControl* FFocusedControl = nullptr;  // not owned; holds the keyboard focus now; null: none, or the form itself
  bool FActive = false;                    // its window is the active one
  bool FInitialized = false;               // description read and OnCreate run; once only
  bool FPositioned = false;                // Position applied; only the first show applies it
  Integer FPixelsPerInch = 96;             // the screen resolution the description was made at; nothing scales by it
  Integer FTextHeight = 13;                // pixels: the design font's text height, read from the description

 public:
  TCanvas* Canvas() const { return FCanvas.get(); }
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  String ClassName() const override { return "TForm"; }
  static void DeclareProperties(TPublished<TForm, TCustomForm>& P);
};

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  String ClassName() const override { return "TApplication"; }

  // Chooses the window backend: SDL (VELMORA_BACKEND=headless keeps the headless one). Without
  // a display it prints why and ends the program.
  void Initialize();
  // Creates a form owned by the application into Reference (description read, OnCreate run);
  // the first form created is the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    auto form = std::make_unique<T>(this);
    Reference = form.get();
    try {
      form->InitializeForm();
    } catch (...) {
      Reference = nullptr;
      throw;
    }
    if (!FMainForm) FMainForm = form.get();
    form.release();
  }
  // Shows the main form and handles messages until the application terminates.
  void Run();
  // Handles every waiting message, then returns.
  void ProcessMessages();
  // Handles one message, or idles when there is none (waits; headless: the next test step).
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  TCustomForm* MainForm() const { return FMainForm; }
  // The program's own path, so the folder of the executable is always right.
  String ExeName() const;
  // The program's file name without its extension unless set.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value) { FTitle = value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor value) { FHintColor = value; }
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer value) { FHintPause = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  // Makes the application's hint windows (and the grid's); THintWindow unless replaced.
  THintWindowClass HintWindowClass;
  THintWindow* CreateHintWindow(TComponent* AOwner) const;
  int ModalLevel() const { return FModalLevel; }

  // Called in a catch block: an escaped exception is shown in an error message box (or given
  // to OnException) and the program goes on. EAbort is silent. Capture and drags are ended.
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);
  // A modal message box; returns IDOK, IDCANCEL, IDYES ...
  int MessageBox(const String& Text, const String& Caption, UINT Flags);

  TExceptionEvent OnException;
  TIdleEvent OnIdle;

  // Headless tests: steps that modal loops (and Run) take, one each time their queue is empty.
  void QueueTestStep(std::function<void()> Step);
  size_t PendingTestSteps() const { return FTestSteps.size(); }

  // Bookkeeping of the controls layer.
  void ControlDestroyed(TControl* Control);
  void FormDestroyed(TCustomForm* Form);
  // Frees every form and clears the queued steps and the terminated state; tests end with it.
  void ResetForTests();

 private:
  friend class TCustomForm;
  bool ProcessMessage(MSG& Msg);
  void Idle();
  void TrackMouse(TControl* Under);
  void CancelHint();
  static void HintTimerProc(HWND, UINT, UINT_PTR, DWORD);
  void ShowHintFor(TControl* Control);

  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  String FTitle;
  TColor FHintColor = clInfoBk;
  Integer FHintPause = 500;
  bool FShowHint = true;
  int FModalLevel = 0;
  std::deque<std::function<void()>> FTestSteps;
  TControl* FMouseControl = nullptr;
  TControl* FHintControl = nullptr;
  THintWindow* FHintWindow = nullptr;
  UINT_PTR FHintTimer = 0;
  bool FHandlingException = false;
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return "TScreen"; }
  Integer Width() const { return GetSystemMetrics(SM_CXSCREEN); }
  Integer Height() const { return GetSystemMetrics(SM_CYSCREEN); }
  Integer PixelsPerInch() const { return 96; }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }
  Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
  TCustomForm* Forms(Integer index) const { return FForms.at(static_cast<size_t>(index)); }
  // A cursor other than crDefault overrides every control's.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  HCURSOR Cursors(TCursor index) const { return CursorHandle(index); }

 private:
  friend class TCustomForm;
  friend class TApplication;
  TCustomForm* FActiveForm = nullptr;
  std::vector<TCustomForm*> FForms;
  TCursor FCursor = crDefault;
};

// The program's application and screen objects, made on first use (at any point of start-up).
template <class T>
class TGlobalObject {
 public:
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }
  T* Get() const;
};
extern TGlobalObject<TApplication> Application;
extern TGlobalObject<TScreen> Screen;
