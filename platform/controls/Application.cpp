// TApplication (message loops, exceptions, hints, test steps), TScreen, the message box.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/controls/ControlPaint.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"

// Runs the program's message loop and holds the state shared by its windows: the control under the
// mouse, the hint, the main form and the queued test steps. Run takes messages one at a time and
// turns to Idle when none is waiting; Idle then runs a test step on the headless backend or sleeps
// until input comes. Both paths feed the mouse tracking, which starts the hint timer. Exceptions
// from message handlers meet in HandleException. Controls and forms must report their destruction,
// because the pointers kept here don't own them.
template <class T>
T* TGlobalObject<T>::Get() const {
  // Lives for the whole program: static destructors of other files may still reach forms.
  static T* const instance = new T(nullptr);
  return instance;
}
// The body of Get stands in this file only, so it is instantiated here for the two types that
// other files link to.
template class TGlobalObject<TApplication>;
template class TGlobalObject<TScreen>;

TGlobalObject<TApplication> Application;
TGlobalObject<TScreen> Screen;

namespace {

// Climbs while a control takes the setting from its parent; the first one with its own setting, or
// the topmost one, decides.
bool EffectiveShowHint(const TControl* c) {
  for (; c; c = c->Parent())
    if (!c->ParentShowHint() || !c->Parent()) return c->ShowHint();
  return false;
}

}  // namespace

// TScreen ----------------------------------------------------------------------------------------

void TScreen::SetCursor(TCursor value) {
  // The value is stored as given, so crDefault reads back as crDefault although the arrow is
  // shown.
  FCursor = value;
  ::SetCursor(CursorHandle(value == crDefault ? crArrow : value));
}

// TApplication -------------------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  HintWindowClass = [](TComponent* owner) { return new THintWindow(owner); };
  // As desktop toolkits do, the program's name until the program names itself.
  const String exe = ExeName();
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole name.
  // A path ending in "/grid.bin" gives the title "grid".
  const String name = exe.substr(exe.find_last_of('/') + 1);
  FTitle = name.substr(0, name.find_last_of('.'));
}

TApplication::~TApplication() { CancelHint(); }

void TApplication::Initialize() {
  const char* backend = std::getenv("VELMORA_BACKEND");
  if (backend && String(backend) == "headless") {
    os::UseHeadlessBackend();
    return;
  }
  try {
    os::UseSdlBackend();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::exit(1);
  }
}

String TApplication::ExeName() const {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length. On
  // failure the name is empty.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return String(path, static_cast<size_t>(n));
}

void TApplication::SetShowHint(bool value) {
  FShowHint = value;
  if (!value) CancelHint();
}

THintWindow* TApplication::CreateHintWindow(TComponent* AOwner) const {
  THintWindow* window = HintWindowClass ? HintWindowClass(AOwner) : new THintWindow(AOwner);
  window->SetColor(FHintColor);
  return window;
}

void TApplication::Run() {
  if (FMainForm && !FMainForm->Visible()) FMainForm->Show();
  while (!FTerminated && FMainForm) HandleMessage();
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Empties the queue without calling Idle, so it returns instead of waiting when there is nothing
  // to do.
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle();
}

void TApplication::Terminate() {
  FTerminated = true;
  // The flag ends Run at its next check; the posted message wakes a loop that is sleeping in
  // WaitMessage.
  PostQuitMessage(0);
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  try {
    switch (Msg.message) {
      case WM_MOUSEMOVE: TrackMouse(FindDragTarget(Msg.pt, false)); break;
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      case WM_KEYDOWN: case WM_SYSKEYDOWN: CancelHint(); break;
      default: break;
    }
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  } catch (...) {
    // A failing handler costs only its own message, and the loop goes on unless HandleException
    // throws again.
    HandleException(this);
  }
  TControlCanvas::FreeDeviceContexts();
  return true;
}

void TApplication::Idle() {
  POINT p;
  GetCursorPos(&p);
  // Notices a control that has appeared or moved under a resting pointer, for which no mouse
  // message need arrive.
  TrackMouse(FindDragTarget(p, false));
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  // Without real input a wait would never end, so each idle call runs one queued step, and an
  // empty queue is an error.
  if (os::IsHeadless()) {
    if (FTestSteps.empty())
      throw ETestStepMissing(
          "A message loop is waiting for input, but the headless backend has no test step queued");
    // The step leaves the queue before it runs, because it may open a modal loop that takes the
    // next step itself.
    std::function<void()> step = std::move(FTestSteps.front());
    FTestSteps.pop_front();
    step();
    return;
  }
  WaitMessage();
}

void TApplication::QueueTestStep(std::function<void()> Step) { FTestSteps.push_back(std::move(Step)); }

void TApplication::TrackMouse(TControl* Under) {
  // Movement within one control stops here, so it neither hides the hint nor restarts its pause.
  if (Under == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = Under;
  CancelHint();
  // ControlDestroyed clears FMouseControl, so `old` is alive here.
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may have destroyed the new control or moved the tracking on.
  // ControlDestroyed clears the field, so the comparison shows whether the pointer still holds;
  // the same test follows the enter handler.
  if (Under && FMouseControl == Under) {
    Under->Perform(CM_MOUSEENTER, 0, 0);
    if (FMouseControl == Under && FShowHint && EffectiveShowHint(Under) && !Under->Hint().empty()) {
      FHintControl = Under;
      FHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(FHintPause), &TApplication::HintTimerProc);
    }
  }
}

void TApplication::HintTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TApplication* app = Application;
  // System timers repeat, so this one is stopped at its first tick.
  if (app->FHintTimer) KillTimer(nullptr, app->FHintTimer);
  app->FHintTimer = 0;
  if (app->FHintControl && app->FHintControl == app->FMouseControl) app->ShowHintFor(app->FHintControl);
}

void TApplication::ShowHintFor(TControl* Control) {
  if (!FHintWindow) FHintWindow = CreateHintWindow(this);
  FHintWindow->SetColor(FHintColor);
  POINT p;
  GetCursorPos(&p);
  TRect r = FHintWindow->CalcHintRect(Screen->Width() / 2, Control->Hint(), nullptr);
  OffsetRect(&r, p.x, p.y + 20);
  if (r.right > Screen->Width()) OffsetRect(&r, Screen->Width() - r.right, 0);
  // Near the lower edge the hint moves above the pointer. With a screen height of 600, the pointer
  // at 590 and a hint 18 high, it would span 610 to 628; the shift of -42 puts it at 568 to 586.
  if (r.bottom > Screen->Height()) OffsetRect(&r, 0, p.y - 4 - r.bottom);
  FHintWindow->ActivateHint(r, Control->Hint());
}

void TApplication::CancelHint() {
  if (FHintTimer) KillTimer(nullptr, FHintTimer);
  FHintTimer = 0;
  FHintControl = nullptr;
  // Only the window handle is released; the hint object stays for the next use.
  if (FHintWindow && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
}

void TApplication::ControlDestroyed(TControl* Control) {
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    if (FHintTimer) KillTimer(nullptr, FHintTimer);
    FHintTimer = 0;
    FHintControl = nullptr;
  }
  if (FHintWindow == Control) FHintWindow = nullptr;
}

void TApplication::FormDestroyed(TCustomForm* Form) {
  if (FMainForm == Form) {
    FMainForm = nullptr;
    // Losing the main form ends the program's loop.
    FTerminated = true;
  }
}

// Call this only inside a catch block, since it rethrows the current exception to sort it by type.
// The drag and mouse capture end first, so an error box can receive the mouse.
void TApplication::HandleException(TObject* Sender) {
  CancelDrag();
  SetCaptureControl(nullptr);
  if (GetCapture()) ReleaseCapture();
  try {
    throw;
  } catch (const ETestStepMissing&) {
    // Passed on so that a test with a missing step fails instead of opening another box that waits
    // for input.
    throw;
  } catch (const EAbort&) {
    // EAbort ends an operation silently, without a message.
    return;
  } catch (Exception& e) {
    if (OnException) OnException(Sender, &e);
    else ShowException(e);
  } catch (const std::exception& e) {
    // Wrapped so that OnException receives the same type for standard exceptions too.
    Exception wrapped(e.what());
    if (OnException) OnException(Sender, &wrapped);
    else ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  String text = E.Message();
  if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
  MessageBox(text, FTitle.empty() ? "Error" : FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  auto box = std::make_unique<TMessageForm>(nullptr, Text, Caption, Flags);
  return box->ShowModal();
}

void TApplication::ResetForTests() {
  CancelHint();
  CancelDrag();
  SetCaptureControl(nullptr);
  // A reference to the live list: the loop ends only because each deleted form takes itself out of
  // it.
  auto& forms = Screen->FForms;
  while (!forms.empty()) delete forms.back();
  DestroyComponents();
  // The hint window was created with this object as its owner, so DestroyComponents has already
  // destroyed it.
  FHintWindow = nullptr;
  FMouseControl = nullptr;
  FHintControl = nullptr;
  FMainForm = nullptr;
  FTestSteps.clear();
  FTerminated = false;
  FModalLevel = 0;
  OnException = nullptr;
  OnIdle = nullptr;
  // Comes last, because the forms and components above still need the window system while they are
  // destroyed.
  os::ShutdownWindowSystem();
}
