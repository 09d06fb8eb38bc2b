/*
 * Checks how keyboard focus moves between controls and forms and where a keystroke goes once it
 * has arrived. Focus tests watch OnEnter and OnExit events, key tests read the focused control's
 * log, and the parameterised accelerator tests count how often a control claims a letter. Input is
 * simulated with the hl helpers or keybd_event and takes effect when Pump handles the messages.
 * The DlgCode of a logging control stands for its dialog code, which decides whether keys such as
 * Tab or plain letters stay with the control or serve the form.
 */
#include <algorithm>
#include <cctype>

#include "TestControls.h"

using namespace testctl;

// Three tab stops a, b, c on a form, in tab order b, a, c, and d without a tab stop.
class FocusTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    FForm = ShownForm();
    int left = 0;
    // The pointers to the members let one loop create the controls and store them. Creation order
    // gives the initial tab order a, b, c, d, and the step of 60 gives each its own left edge.
    for (auto** slot : {&FA, &FB, &FC, &FD}) {
      *slot = new TLogControl(FForm);
      (*slot)->SetParent(FForm);
      (*slot)->SetTabStop(*slot != FD);
      (*slot)->SetLeft(left);
      left += 60;
    }
    // Moving b to position 0 pushes a to 1, so tab order and creation order differ and a test can
    // tell which one is followed.
    FB->SetTabOrder(0);
    FA->SetName("A");
    FB->SetName("B");
    FC->SetName("C");
    for (TLogControl* x : {FA, FB, FC}) {
      x->OnEnter = [this](TObject* s) { FEvents.push_back("enter " + static_cast<TComponent*>(s)->Name()); };
      x->OnExit = [this](TObject* s) { FEvents.push_back("exit " + static_cast<TComponent*>(s)->Name()); };
    }
    Pump();
  }
  TForm* FForm = nullptr;
  TLogControl *FA = nullptr, *FB = nullptr, *FC = nullptr, *FD = nullptr;
  std::vector<std::string> FEvents;
};

TEST_F(FocusTest, SetFocusFiresExitAndEnterAndMovesTheWindowFocus) {
  FA->SetFocus();
  FC->SetFocus();
  EXPECT_TRUE(FC->Focused());
  EXPECT_EQ(GetFocus(), FC->Handle());
  EXPECT_EQ(FForm->ActiveControl(), FC);
  EXPECT_EQ(Screen->ActiveControl(), FC);
  // The exit of the old control comes before the enter of the new one. The first SetFocus gives no
  // exit because none of the watched controls had the focus.
  EXPECT_EQ(FEvents, (std::vector<std::string>{"enter A", "exit A", "enter C"}));
}

TEST_F(FocusTest, TabAndShiftTabFollowTheTabOrderAndSkipControlsThatCannotFocus) {
  FB->SetFocus();
  hl::KeyStroke(VK_TAB);
  Pump();
  EXPECT_TRUE(FA->Focused());
  FC->SetEnabled(false);
  hl::KeyStroke(VK_TAB);
  Pump();
  EXPECT_TRUE(FB->Focused()) << "c is disabled and d has no tab stop: round to b";
  // Going back from b, the search wraps to the end, passes d and the disabled c, and stops at a.
  hl::KeyStroke(VK_TAB, {VK_SHIFT});
  Pump();
  EXPECT_TRUE(FA->Focused());
}

TEST_F(FocusTest, AControlThatWantsTabGetsIt) {
  // With this dialog code the form must not use Tab for navigation; the key goes on to become
  // character 9 in the control.
  FA->DlgCode = DLGC_WANTTAB;
  FA->SetFocus();
  hl::KeyStroke(VK_TAB);
  Pump();
  EXPECT_TRUE(FA->Focused());
  EXPECT_EQ(FA->Log.back(), "char 9");
}

TEST_F(FocusTest, CanFocusNeedsAVisibleEnabledChainUpToAShownForm) {
  EXPECT_TRUE(FA->CanFocus());
  FA->Hide();
  EXPECT_FALSE(FA->CanFocus());
  // SetFocus raises an error when the control cannot take the focus, so callers who are unsure
  // should ask CanFocus first.
  EXPECT_THROW(FA->SetFocus(), EInvalidOperation);
  FA->Show();
  auto* panel = new TLogControl(FForm);
  panel->SetParent(FForm);
  auto* inner = new TLogControl(FForm);
  inner->SetParent(panel);
  EXPECT_TRUE(inner->CanFocus());
  // Disabling the parent is enough to block inner, although inner itself is still enabled.
  panel->SetEnabled(false);
  EXPECT_FALSE(inner->CanFocus());
  auto* orphan = new TLogControl(FForm);
  EXPECT_FALSE(orphan->CanFocus()) << "not on a form";
  TForm* hidden = new TForm(Application);
  auto* onHidden = new TLogControl(hidden);
  onHidden->SetParent(hidden);
  EXPECT_FALSE(onHidden->CanFocus());
}

TEST_F(FocusTest, HidingTheFocusedControlGivesTheFocusToTheForm) {
  FA->SetFocus();
  FA->Hide();
  EXPECT_EQ(GetFocus(), FForm->Handle());
  // The form also has to forget the hidden control as its active one, not merely take over the
  // window focus.
  EXPECT_EQ(FForm->ActiveControl(), nullptr);
}

TEST_F(FocusTest, FirstShowFocusesTheActiveControlOrTheFirstTabStop) {
  TForm* second = new TForm(Application);
  second->SetBorderStyle(bsNone);
  auto* first = new TLogControl(second);
  first->SetParent(second);
  first->SetTabStop(true);
  auto* chosen = new TLogControl(second);
  chosen->SetParent(second);
  chosen->SetTabStop(true);
  // Before the first showing this only stores the choice. The control named first is there as a
  // rival: it would win if the form simply took its first tab stop.
  second->SetActiveControl(chosen);
  second->Show();
  Pump();
  EXPECT_TRUE(chosen->Focused());
  EXPECT_EQ(Screen->ActiveForm(), second);
  // Focusing a control on another form activates that form as well.
  FA->SetFocus();
  EXPECT_EQ(Screen->ActiveForm(), FForm);
  EXPECT_TRUE(FA->Focused());
}

class KeysTest : public FocusTest {
 protected:
  void SetUp() override {
    FocusTest::SetUp();
    FA->SetFocus();
    // Taking the focus may itself be logged, so the log is emptied after it.
    FA->Log.clear();
  }
};

TEST_F(KeysTest, KeyDownCarriesShiftCtrlAndAlt) {
  hl::KeyStroke('X', {VK_SHIFT});
  hl::KeyStroke('C', {VK_CONTROL});
  hl::KeyStroke(VK_DOWN, {VK_MENU});
  Pump();
  std::vector<std::string> keys;
  // The modifiers are keys too and log entries of their own, 16 for Shift, 17 for Ctrl and 18 for
  // Alt. They are filtered out so that the keys pressed with them remain.
  for (const auto& entry : FA->Log)
    if (entry.rfind("key ", 0) == 0 && entry.rfind("key 16", 0) != 0 && entry.rfind("key 17", 0) != 0 &&
        entry.rfind("key 18", 0) != 0)
      keys.push_back(entry);
  EXPECT_EQ(keys, (std::vector<std::string>{"key 88 S", "key 67 C", "key 40 A"}));
  EXPECT_NE(std::find(FA->Log.begin(), FA->Log.end(), "char X"), FA->Log.end());
  // Ctrl with a letter gives a control character: C is 67, and 67 - 64 = 3.
  EXPECT_NE(std::find(FA->Log.begin(), FA->Log.end(), "char 3"), FA->Log.end());
}

TEST_F(KeysTest, ConsumingAKeyInKeyDownStopsIt) {
  // Without this code Return could be treated as a dialog key and not reach the control's key
  // handler.
  FA->DlgCode = DLGC_WANTALLKEYS;
  FA->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN) key = 0;
  };
  std::vector<Word> seen;
  FForm->SetKeyPreview(true);
  FForm->OnKeyDown = [&](TObject*, Word& key, TShiftState) { seen.push_back(key); };
  hl::KeyStroke(VK_RETURN);
  Pump();
  EXPECT_EQ(seen, (std::vector<Word>{VK_RETURN})) << "key preview: the form sees it first";
  EXPECT_TRUE(FA->Focused());
}

TEST_F(KeysTest, WithoutKeyPreviewTheFormSeesOnlyItsOwnKeys) {
  std::vector<char> formChars;
  FForm->OnKeyPress = [&](TObject*, char& ch) { formChars.push_back(ch); };
  hl::TypeText("q");
  Pump();
  EXPECT_TRUE(formChars.empty());
  FForm->SetKeyPreview(true);
  hl::TypeText("w");
  Pump();
  EXPECT_EQ(formChars, (std::vector<char>{'w'}));
  // Preview lets the form look first, but the character still goes on to the focused control
  // unless the form sets it to 0, as the next handler does.
  EXPECT_EQ(FA->Log.back(), "char w");
  FForm->OnKeyPress = [&](TObject*, char& ch) { ch = 0; };
  FA->Log.clear();
  hl::TypeText("e");
  Pump();
  EXPECT_TRUE(std::find(FA->Log.begin(), FA->Log.end(), "char e") == FA->Log.end()) << "the form took it";
}

TEST_F(KeysTest, SyntheticAltDownFromAHandlerReachesTheNewFocusAfterwards) {
  std::vector<std::string> order;
  FA->OnClick = [&](TObject*) {
    FC->SetFocus();
    // The simulated keys are queued, not handled at once. By the time they are taken from the
    // queue the handler has returned and c has the focus, so c receives them, with Alt still down
    // for the arrow key.
    keybd_event(VK_MENU, static_cast<BYTE>(MapVirtualKeyA(VK_MENU, 0)), 0, 0);
    keybd_event(VK_DOWN, static_cast<BYTE>(MapVirtualKeyA(VK_DOWN, 0)), 0, 0);
    keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    order.push_back("handler returns");
  };
  FC->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    if (key == VK_DOWN && shift.Contains(ssAlt)) order.push_back("alt+down in c");
  };
  hl::Click(FA->Handle(), 5, 5);
  Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"handler returns", "alt+down in c"}));
}

// Accelerators: a control that claims the letter O as a button with the caption "&OK" does, and
// the focus on the form itself or on a control of its own kind (like a grid).
class TAcceleratorTarget : public TLogControl {
 public:
  using TLogControl::TLogControl;
  int Claims = 0;

 protected:
  // A result of 1 reports the character as claimed. The comparison ignores case because a plain
  // "o" has to match as well as Alt+O.
  void CMDialogChar(TMessage& Message) override {
    if (std::toupper(static_cast<int>(Message.CharCode())) == 'O') {
      ++Claims;
      Message.Result = 1;
    }
  }
};

struct AcceleratorCase {
  const char* focus;  // "form" or "grid"
  LRESULT gridDlgCode;
  bool alt;
  bool claimed;
};

// The test framework calls this to describe a failing case in words instead of bytes.
void PrintTo(const AcceleratorCase& c, std::ostream* os) {
  *os << c.focus << " dlgcode " << c.gridDlgCode << (c.alt ? " Alt+O" : " O");
}

class AcceleratorTest : public ControlsTest, public ::testing::WithParamInterface<AcceleratorCase> {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    FForm = ShownForm();
    FGrid = new TLogControl(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetTabStop(true);
    FTarget = new TAcceleratorTarget(FForm);
    FTarget->SetParent(FForm);
    FTarget->SetLeft(100);
    Pump();
  }
  TForm* FForm = nullptr;
  TLogControl* FGrid = nullptr;
  TAcceleratorTarget* FTarget = nullptr;
};

TEST_P(AcceleratorTest, TheFormsControlsClaimTheLetterUnlessTheFocusTakesCharacters) {
  const AcceleratorCase& c = GetParam();
  FGrid->DlgCode = c.gridDlgCode;
  // The form's window gets the focus through the system call, so that no control on it holds the
  // focus.
  if (std::string(c.focus) == "form") ::SetFocus(FForm->Handle());
  else FGrid->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), std::string(c.focus) == "form" ? FForm->Handle() : FGrid->Handle());
  FGrid->Log.clear();
  if (c.alt) hl::KeyStroke('O', {VK_MENU});
  else hl::TypeText("o");
  Pump();
  // Exactly one claim is expected, so a letter offered twice would fail as well as one not
  // offered.
  EXPECT_EQ(FTarget->Claims, c.claimed ? 1 : 0);
  if (std::string(c.focus) == "grid" && !c.alt) {
    EXPECT_NE(std::find(FGrid->Log.begin(), FGrid->Log.end(), "char o"), FGrid->Log.end())
        << "the focused control sees the letter first";
  }
}

// A plain letter stays with the grid when its code asks for characters or for all keys; otherwise
// it is offered to the other controls. Alt+O is offered even when the grid wants characters.
INSTANTIATE_TEST_SUITE_P(
    FocusAndDialogCode, AcceleratorTest,
    ::testing::Values(AcceleratorCase{"form", 0, true, true}, AcceleratorCase{"form", 0, false, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS, true, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS, false, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS | DLGC_WANTCHARS, true, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS | DLGC_WANTCHARS, false, false},
                      AcceleratorCase{"grid", DLGC_WANTALLKEYS, false, false}));
