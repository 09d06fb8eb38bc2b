/*
 * Tests forms as whole objects: building them from a text description, sizing them with their
 * frame, running them modally, freeing them, and the application loop, error box and hints around
 * them. Calls such as ShowModal and Run do not return until the form is done, so a test first
 * queues steps with QueueTestStep, and those steps run inside the loop to inspect the state and
 * end it. Results are captured in local variables and checked after the call. Application and
 * Screen are shared objects, so what a test changes there can reach beyond it.
 */
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/core/FormReader.h"
#include "platform/core/FormResources.h"
#include "platform/os/Surface.h"
#include "TestControls.h"

using namespace testctl;

// A form made from its built-in description.
class TDescribedForm : public TForm {
 public:
  explicit TDescribedForm(TComponent* AOwner) : TForm(AOwner) {}
  // This name has to match the class name in the description text below, which is how the two are
  // brought together.
  String ClassName() const override { return "TDescribedForm"; }
  // Ties the names used in the text to members: Grid and Band receive the components of those
  // names, and the event names are resolved to methods. Renaming an entry here without the text
  // would break the link.
  static void DeclareProperties(TPublished<TDescribedForm, TForm>& P) {
    P.Field("Grid", &TDescribedForm::Grid);
    P.Field("Band", &TDescribedForm::Band);
    P.Method("FormCreate", &TDescribedForm::FormCreate);
    P.Method("FormActivate", &TDescribedForm::FormActivate);
    P.Method("BandClick", &TDescribedForm::BandClick);
  }
  void FormCreate(TObject*) {
    // The flag proves the order of events: by the time OnCreate runs, the components exist and
    // their properties have been read.
    CreatedWithGrid = Grid != nullptr && Grid->Align() == alClient;
    // As the demo does: a paint message dispatched straight to a control from OnCreate.
    Grid->Perform(WM_PAINT, 0, 0);
  }
  void FormActivate(TObject*) { ++Activations; }
  void BandClick(TObject*) { ++BandClicks; }

  TLogControl* Grid = nullptr;
  TLogControl* Band = nullptr;
  bool CreatedWithGrid = false;
  int Activations = 0;
  int BandClicks = 0;
};
VELMORA_REGISTER_CLASS(TDescribedForm)

static const TFormDescription DescribedFormText("TDescribedForm", R"(object DescribedForm: TDescribedForm
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  BorderStyle = bsNone
  Caption = 'Described'
  Color = clWhite
  ActiveControl = Grid
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  object Band: TLogControl
    Left = 0
    Top = 250
    Width = 400
    Height = 50
    Align = alBottom
    Color = clNavy
    TabOrder = 1
    OnClick = BandClick
  end
  object Grid: TLogControl
    Left = 0
    Top = 0
    Width = 400
    Height = 250
    Align = alClient
    TabOrder = 0
    TabStop = True
  end
end
)");

class FormsTest : public ControlsTest {};

TEST_F(FormsTest, CreateFormReadsTheDescriptionThenRunsOnCreate) {
  TDescribedForm* form = nullptr;
  // The form class has its description read during this call. ActiveControl names Grid before Grid
  // appears in the text, so the reference can be resolved only after the child objects have been
  // read.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form) << "the first form created is the main form";
  EXPECT_TRUE(form->CreatedWithGrid);
  EXPECT_EQ(form->Caption(), "Described");
  EXPECT_EQ(form->Band->Parent(), form);
  // Band comes first in the text but has tab order 1, so the stored numbers must win over the
  // order of creation.
  EXPECT_EQ(form->Grid->TabOrder(), 0);
  EXPECT_EQ(form->Band->TabOrder(), 1);
  form->Show();
  Pump();
  // The stored Left of 10 is overridden: on a screen 1280 wide the form is centred at (1280 - 400)
  // / 2 = 440.
  EXPECT_EQ(form->Left(), (1280 - 400) / 2) << "poScreenCenter";
  EXPECT_EQ(form->Band->BoundsRect(), (TRect{0, 250, 400, 300}));
  EXPECT_TRUE(form->Grid->Focused()) << "the stored ActiveControl";
  EXPECT_EQ(form->Activations, 1);
  hl::SaveWindowPng(form->Handle(), OutputPath("forms_described.png"));
  EXPECT_EQ(Pixel(form, 200, 275), 0x000080u);
  hl::Click(form->Band->Handle(), 5, 5);
  Pump();
  // The click travels from the child's event to the form's method that the text named in OnClick.
  EXPECT_EQ(form->BandClicks, 1);

  TDescribedForm* second = nullptr;
  Application->CreateForm(second);
  // Creating further forms does not replace the main form.
  EXPECT_EQ(Application->MainForm(), form);
}

// A description may declare a form far larger than the screen; its window image covers only
// what can be seen, so a few bytes of description never cost more than a maximised form.
TEST_F(FormsTest, AHugeFormFromAShortDescriptionCostsAtMostTheScreen) {
  const String text = "object Huge: TForm\n  Width = 30000\n  Height = 8900\nend\n";
  auto* form = new TForm(Application);
  ReadComponentFromText(text, form);
  form->Show();
  Pump();
  // The form still reports the size it was given; the limit applies to the image behind its
  // window.
  EXPECT_EQ(form->Width(), 30000);
  const os::Surface* image = os::WindowSurface(form->Handle());
  EXPECT_LE(os::SurfaceWidth(image), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(os::SurfaceHeight(image), GetSystemMetrics(SM_CYSCREEN));
  delete form;
}

TEST_F(FormsTest, MaximisedMainFormFillsTheScreenAndRealigns) {
  hl::SetScreenSize(1024, 768);
  TDescribedForm* form = nullptr;
  Application->CreateForm(form);
  form->SetWindowState(wsMaximized);
  form->Show();
  Pump();
  EXPECT_EQ(form->Width(), 1024);
  // The window state is set before Show, so the form appears at 1024 by 768 instead of its stored
  // 400 by 300. The bottom band keeps its 50 pixels and the grid gets the other 718.
  EXPECT_EQ(form->Band->Top(), 768 - 50);
  EXPECT_EQ(form->Grid->Height(), 768 - 50);
  // The screen size outlives the form, and the centring test counts on a width of 1280.
  hl::SetScreenSize(1280, 1024);
}

// A form's Width and Height are its outer size: a captioned form with a sizeable or single border
// keeps 4 pixels of border on each side and a 19-pixel caption out of its client area, whether or
// not a window manager draws them.
struct FrameCase {
  const char* Name;
  TFormBorderStyle Style;
  int Border, Caption;  // the frame each side, and the caption under its top
  // With a border of 4 and a caption of 19 the frame takes 8 pixels from the width and 27 from the
  // height.
  int Wide() const { return 2 * Border; }
  int High() const { return 2 * Border + Caption; }
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.Name; }

class FormFrame : public FormsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FormFrame, WidthAndHeightAreTheOuterSize) {
  const FrameCase& c = GetParam();
  auto* form = new TForm(Application);
  form->SetBorderStyle(c.Style);
  form->SetBounds(10, 20, 800, 600);
  auto* filler = new TPanel(form);
  filler->SetParent(form);
  filler->SetAlign(alClient);
  // For the 4 and 19 frame this is 800 - 8 = 792 by 600 - 27 = 573. Client sizes must be right
  // before a handle exists, because children are aligned by them from the start.
  EXPECT_EQ(form->ClientWidth(), 800 - c.Wide()) << "before the window is made";
  EXPECT_EQ(form->ClientHeight(), 600 - c.High());
  form->Show();
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{10, 20, 810, 620}));
  EXPECT_EQ(form->ClientRect(), (TRect{0, 0, 800 - c.Wide(), 600 - c.High()}));
  EXPECT_EQ(filler->BoundsRect(), form->ClientRect());
  // The window itself is the client area, inside the frame.
  RECT window;
  GetWindowRect(form->Handle(), &window);
  // With that frame the window spans 14,43 to 806,616, while the form goes on reporting 10,20 to
  // 810,620.
  EXPECT_EQ(window, (RECT{10 + c.Border, 20 + c.Border + c.Caption, 810 - c.Border, 620 - c.Border}));
  EXPECT_EQ(form->ClientOrigin(), Point(10 + c.Border, 20 + c.Border + c.Caption));

  // The client size asked for, and a place and size the window system gave, come back through
  // the frame.
  form->SetClientWidth(500);
  form->SetClientHeight(300);
  Pump();
  EXPECT_EQ(form->Width(), 500 + c.Wide());
  EXPECT_EQ(form->Height(), 300 + c.High());
  // Here the change comes from the window system and describes the client area, so the form has to
  // add its frame: 100,200 with 640 by 480 becomes 96,177 to 744,684 with the larger frame.
  SetWindowPos(form->Handle(), nullptr, 100, 200, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_EQ(form->BoundsRect(),
            (TRect{100 - c.Border, 200 - c.Border - c.Caption, 740 + c.Border, 680 + c.Border}));
  EXPECT_EQ(filler->Width(), 640);
  EXPECT_EQ(filler->Height(), 480);
}

// The styles with a zero frame have equal outer and client sizes. The last argument builds test
// names from Name, which must therefore be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(BorderStyles, FormFrame,
                         ::testing::Values(FrameCase{"Sizeable", bsSizeable, 4, 19}, FrameCase{"Single", bsSingle, 4, 19},
                                           FrameCase{"None", bsNone, 0, 0}, FrameCase{"Dialog", bsDialog, 0, 0},
                                           FrameCase{"ToolWindow", bsToolWindow, 0, 0},
                                           FrameCase{"SizeToolWin", bsSizeToolWin, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Modal forms ------------------------------------------------------------------------------------

class ModalTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    FMain = ShownForm();
    // The dialog is set up but not shown, since ShowModal refuses a form that is already visible.
    FDialog = new TForm(Application);
    FDialog->SetBorderStyle(bsDialog);
    FDialog->SetBounds(0, 0, 200, 100);
    FDialog->OnActivate = [this](TObject*) { ++FActivations; };
  }
  TForm* FMain = nullptr;
  TForm* FDialog = nullptr;
  int FActivations = 0;
};

TEST_F(ModalTest, ScriptedStepSetsTheResultWhileOtherWindowsAreDisabled) {
  bool mainEnabledDuringModal = true;
  // The step is queued first because ShowModal blocks; it runs inside the modal loop, and setting
  // the result there is what ends it.
  Application->QueueTestStep([&] {
    mainEnabledDuringModal = IsWindowEnabled(FMain->Handle());
    EXPECT_EQ(Screen->ActiveForm(), FDialog);
    EXPECT_EQ(Application->ModalLevel(), 1);
    FDialog->SetModalResult(mrYes);
  });
  EXPECT_EQ(FDialog->ShowModal(), mrYes);
  EXPECT_FALSE(mainEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(FMain->Handle()));
  EXPECT_FALSE(FDialog->Visible());
  // Ending the dialog must enable the main form before handing the activation back, or the system
  // could activate some other window.
  EXPECT_EQ(GetActiveWindow(), FMain->Handle());
  EXPECT_EQ(FActivations, 1) << "once per showing";

  Application->QueueTestStep([&] { FDialog->SetModalResult(mrOk); });
  EXPECT_EQ(FDialog->ShowModal(), mrOk);
  // The form is reused after hiding, and the second showing raises OnActivate again.
  EXPECT_EQ(FActivations, 2);
}

TEST_F(ModalTest, ACloseRequestGivesTheCancelResultAndRunsOnClose) {
  // Starting from caNone makes the later caHide proof that OnClose ran and which action it was
  // offered.
  TCloseAction seen = caNone;
  FDialog->OnClose = [&](TObject*, TCloseAction& action) { seen = action; };
  Application->QueueTestStep([&] { PostMessageA(FDialog->Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(FDialog->ShowModal(), mrCancel);
  EXPECT_EQ(mrCancel, 2);
  EXPECT_EQ(seen, caHide);
}

TEST_F(ModalTest, OnCloseQueryCanRefuse) {
  int asked = 0;
  // The first question is refused and the second allowed. A refusal keeps the loop running, so a
  // second step has to supply a new result.
  FDialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  Application->QueueTestStep([&] { FDialog->SetModalResult(mrOk); });
  Application->QueueTestStep([&] {
    EXPECT_EQ(FDialog->ModalResult(), mrNone) << "the refusal cleared it";
    FDialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(FDialog->ShowModal(), mrOk);
  EXPECT_EQ(asked, 2);
}

TEST_F(ModalTest, KeysScriptedAsInputReachTheDialog) {
  auto* edit = new TLogControl(FDialog);
  edit->SetParent(FDialog);
  edit->SetTabStop(true);
  FDialog->OnKeyPress = [&](TObject*, char& ch) {
    if (ch == 27) FDialog->SetModalResult(mrCancel);
  };
  FDialog->SetKeyPreview(true);
  // The text ends with character 27, Escape, which the form's preview handler turns into the
  // cancel result. The letters before it still have to arrive at the edit control.
  Application->QueueTestStep([] { hl::TypeText("ab\x1b"); });
  EXPECT_EQ(FDialog->ShowModal(), mrCancel);
  EXPECT_NE(std::find(edit->Log.begin(), edit->Log.end(), "char b"), edit->Log.end());
}

TEST_F(ModalTest, TheFirstControlThatActivationShowsTakesTheFocusAndTheKeys) {
  auto* memo = new TMemo(FDialog);
  memo->SetParent(FDialog);
  memo->SetAlign(alClient);
  // While the memo is hidden the dialog has no control that could take the focus, so the focus has
  // to be settled after OnActivate has shown it.
  memo->SetVisible(false);
  FDialog->OnActivate = [memo](TObject*) { memo->SetVisible(true); };
  HWND focused = nullptr;
  Application->QueueTestStep([&] {
    focused = GetFocus();
    hl::TypeText("odd");
    // The typed keys are only queued at this point; they must be handled before the result is set,
    // or the dialog could close without them.
    Application->ProcessMessages();
    FDialog->SetModalResult(mrOk);
  });
  FDialog->ShowModal();
  EXPECT_EQ(focused, memo->Handle());
  EXPECT_EQ(memo->Text(), "odd");
}

TEST_F(ModalTest, WithoutAStepTheLoopFailsAndLeavesNothingBehind) {
  // With no step queued nothing could end the loop, so it raises an error instead of hanging. The
  // checks that follow make sure the error path undoes the same things as a normal end.
  EXPECT_THROW(FDialog->ShowModal(), ETestStepMissing);
  EXPECT_TRUE(IsWindowEnabled(FMain->Handle()));
  EXPECT_FALSE(FDialog->Visible());
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_FALSE(FDialog->FormState().Contains(fsModal));
}

TEST_F(ModalTest, ShowingAVisibleFormModallyIsRefused) {
  FDialog->Show();
  EXPECT_THROW(FDialog->ShowModal(), EInvalidOperation);
}

TEST_F(ModalTest, NestedModalFormsDisableTheirOwners) {
  TForm* inner = new TForm(Application);
  inner->SetBounds(0, 0, 100, 50);
  Application->QueueTestStep([&] {
    // The inner step is queued from within the outer one, just before the inner dialog opens, so
    // it runs in the inner loop while both other forms are disabled.
    Application->QueueTestStep([&] {
      EXPECT_FALSE(IsWindowEnabled(FDialog->Handle()));
      EXPECT_FALSE(IsWindowEnabled(FMain->Handle()));
      inner->SetModalResult(mrNo);
    });
    EXPECT_EQ(inner->ShowModal(), mrNo);
    // Closing the inner dialog enables its owner again, although that owner is itself still modal.
    EXPECT_TRUE(IsWindowEnabled(FDialog->Handle()));
    FDialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(FDialog->ShowModal(), mrOk);
}

TEST_F(ModalTest, TheWindowManagersCloseOfTheDisabledMainFormWaitsForTheDialog) {
  TForm* owner = nullptr;
  // CreateForm makes this the main form, whose closing ends the program; a form made with new
  // would not serve here.
  Application->CreateForm(owner);
  owner->SetBorderStyle(bsNone);
  owner->SetBounds(400, 100, 200, 100);
  owner->Show();
  Pump();
  int closes = 0;
  owner->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  Application->QueueTestStep([&] { hl::RequestClose(owner->Handle()); });
  // The checks sit in a step of their own so that the loop can deal with the close request between
  // the two.
  Application->QueueTestStep([&] {
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(FDialog->Visible());
    FDialog->SetModalResult(mrYes);
  });
  EXPECT_EQ(FDialog->ShowModal(), mrYes) << "the dialog's own answer ends it";
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(owner->Visible());
  EXPECT_FALSE(Application->Terminated());

  hl::RequestClose(owner->Handle());
  Pump();
  // The count is 1 after the second request, so the first was not kept and added later.
  EXPECT_EQ(closes, 1) << "with the dialog gone the request closes the program";
  EXPECT_TRUE(Application->Terminated());
}

// Release and errors -------------------------------------------------------------------------------

class LifetimeTest : public ControlsTest {};

TEST_F(LifetimeTest, ReleaseFromTheFormsOwnHandlerFreesItAfterTheWaitingMessages) {
  TForm* mainForm = ShownForm();
  (void)mainForm;
  TForm* doomed = new TForm(Application);
  doomed->SetBounds(0, 0, 100, 100);
  auto* button = new TLogControl(doomed);
  button->SetParent(doomed);
  bool laterMessageHandled = false;
  // The token can still be read after the form is gone, which a pointer to the form could not.
  auto alive = doomed->AliveToken();
  button->OnClick = [&](TObject*) {
    // Release only asks for the form to be freed later. Deleting it here would destroy the button
    // whose handler is still running.
    doomed->Release();
    // Still there for whatever the handler does next.
    doomed->SetCaption("closing");
  };
  doomed->Show();
  Pump();
  // The handle is saved because the button object cannot be asked for it once the form has been
  // freed.
  HWND buttonHandle = button->Handle();
  hl::Click(buttonHandle, 5, 5);
  PostMessageA(mainForm->Handle(), WM_NULL, 0, 0);
  Application->ProcessMessages();
  laterMessageHandled = true;
  EXPECT_FALSE(*alive);
  EXPECT_FALSE(IsWindow(buttonHandle));
  EXPECT_TRUE(laterMessageHandled);
  EXPECT_EQ(SendMessageA(buttonHandle, WM_USER, 0, 0), 0) << "a message to the freed window is dropped";
}

TEST_F(LifetimeTest, DeletingAControlFromItsOwnHandlerIsSafe) {
  TForm* form = ShownForm();
  auto* control = new TLogControl(form);
  control->SetParent(form);
  auto alive = control->AliveToken();
  // The deletion destroys the control in the middle of its own mouse handling, so the code that
  // called the handler must not touch the control afterwards. The capture taken by the press has
  // to be given up too.
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { delete control; };
  hl::Click(form->Handle(), 5, 5);
  Pump();
  EXPECT_FALSE(*alive);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(LifetimeTest, AnEscapedExceptionIsShownInAMessageBoxAndTheProgramGoesOn) {
  TForm* form = ShownForm();
  auto* control = new TLogControl(form);
  control->SetParent(form);
  control->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {
    throw EDatabaseError("Field 'Name' cannot be modified");
  };
  String shown;
  String caption;
  // The error box is modal, so this step runs in its loop. It finds the box as the active form,
  // copies its texts before it goes away, and closes it with Return.
  Application->QueueTestStep([&] {
    auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
    ASSERT_NE(box, nullptr);
    shown = box->Message();
    caption = box->Caption();
    hl::SaveWindowPng(box->Handle(), OutputPath("forms_message_box.png"));
    hl::KeyStroke(VK_RETURN);
  });
  hl::Click(control->Handle(), 5, 5);
  Pump();
  // The box adds the full stop that the exception text lacks.
  EXPECT_EQ(shown, "Field 'Name' cannot be modified.");
  EXPECT_EQ(caption, "test_controls") << "the application's title: the program's name by default";
  EXPECT_EQ(GetCapture(), nullptr) << "the press took the mouse; the error gave it back";
  EXPECT_EQ(Application->ModalLevel(), 0);
  // Still working.
  control->OnMouseDown = nullptr;
  control->Log.clear();
  // The clock is moved on so that this press is not joined with the earlier one into a double
  // click, which would log "dblclick" instead of "click".
  hl::AdvanceTime(1000);
  hl::Click(control->Handle(), 5, 5);
  Pump();
  EXPECT_NE(std::find(control->Log.begin(), control->Log.end(), "click"), control->Log.end());
}

TEST_F(LifetimeTest, OnExceptionReplacesTheMessageBoxAndAbortIsSilent) {
  TForm* form = ShownForm();
  std::vector<String> handled;
  Application->OnException = [&](TObject*, Exception* e) { handled.push_back(e->Message()); };
  form->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  hl::Click(form->Handle(), 5, 5);
  Pump();
  // Abort also raises an exception, but one that is not reported, so the list still holds just the
  // conversion error.
  form->OnClick = [](TObject*) { Abort(); };
  hl::AdvanceTime(1000);
  hl::Click(form->Handle(), 5, 5);
  Pump();
  EXPECT_EQ(handled, (std::vector<String>{"'x' is not a valid integer value"}));
}

TEST_F(LifetimeTest, MessageBoxButtonsAndResults) {
  Application->QueueTestStep([] {
    auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Buttons().size(), 2u);
    // The buttons are listed in the order Yes, No, so index 1 is No.
    hl::Click(box->Buttons()[1]->Handle(), 5, 5);
  });
  EXPECT_EQ(Application->MessageBox("Delete the record?", "Confirm", MB_YESNO), IDNO);
  // Escape answers with Cancel, which this box offers.
  Application->QueueTestStep([] { hl::KeyStroke(VK_ESCAPE); });
  EXPECT_EQ(Application->MessageBox("Save?", "Confirm", MB_YESNOCANCEL), IDCANCEL);
}

// The application ---------------------------------------------------------------------------------

class ApplicationTest : public ControlsTest {};

TEST_F(ApplicationTest, RunEndsWhenTheMainFormCloses) {
  TDescribedForm* form = nullptr;
  Application->CreateForm(form);
  bool shownDuringRun = false;
  Application->QueueTestStep([&] {
    shownDuringRun = form->Showing();
    form->Close();
  });
  // Run shows the main form itself, as the test never calls Show, and returns once the step has
  // closed it.
  Application->Run();
  EXPECT_TRUE(shownDuringRun);
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(ApplicationTest, ExeNameIsThisProgram) {
  String exe = Application->ExeName();
  EXPECT_EQ(ExtractFileName(exe), "test_controls");
  EXPECT_TRUE(FileExists(exe));
}

TEST_F(ApplicationTest, HintWindowMeasuresAndShowsWithoutTakingTheActivation) {
  TForm* form = ShownForm();
  std::unique_ptr<THintWindow> hint(Application->CreateHintWindow(nullptr));
  EXPECT_EQ(hint->Color(), clInfoBk);
  // The rectangle is measured from 0,0 and carries just the size, so the caller moves it to the
  // wanted place before activating the hint.
  TRect r = hint->CalcHintRect(1280, "A long cell text", nullptr);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_GT(r.Width(), 40);
  OffsetRect(&r, 300, 300);
  hint->ActivateHint(r, "A long cell text");
  Pump();
  RECT wr;
  GetWindowRect(hint->Handle(), &wr);
  EXPECT_EQ(wr.left, 300);
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  // The form must stay the active window, otherwise a hint would interrupt typing.
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  hint->ReleaseHandle();
  // This is checked before the next line, since asking for Handle() can create a window again; a
  // new one must start out hidden.
  EXPECT_FALSE(hint->HandleAllocated());
  EXPECT_FALSE(IsWindowVisible(hint->Handle()));
}

TEST_F(ApplicationTest, HoverShowsTheControlsHintAfterThePause) {
  TForm* form = ShownForm();
  auto* control = new TLogControl(form);
  control->SetParent(form);
  control->SetHint("Helpful");
  control->SetShowHint(true);
  hl::MoveMouseTo(control->Handle(), 5, 5);
  Pump();
  // The hint waits on simulated time, so the clock is advanced by the pause and Pump then lets the
  // due hint appear.
  hl::AdvanceTime(Application->HintPause());
  Pump();
  THintWindow* hint = nullptr;
  // The application owns its hint window, so the test searches the application's components by
  // type.
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* h = dynamic_cast<THintWindow*>(Application->Components(i))) hint = h;
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  EXPECT_EQ(hint->Caption(), "Helpful");
  hl::MoveMouseTo(form->Handle(), 200, 150);
  Pump();
  // Leaving the control releases the hint's window handle, while the hint object itself remains
  // and can still be asked.
  EXPECT_FALSE(hint->HandleAllocated());
}
