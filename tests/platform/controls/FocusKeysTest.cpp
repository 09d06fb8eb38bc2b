#include <algorithm>
#include <cctype>

#include "TestControls.h"

using namespace testctl;

// Three tab stops a, b, c on a form, in tab order b, a, c, and d without a tab stop.
class FocusTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = ShownForm();
    int left = 0;
    for (auto** c : {&a, &b, &c, &d}) {
      *c = new TLogControl(form);
      (*c)->SetParent(form);
      (*c)->SetTabStop(*c != d);
      (*c)->SetLeft(left);
      left += 60;
    }
    b->SetTabOrder(0);
    a->SetName("A");
    b->SetName("B");
    c->SetName("C");
    for (TLogControl* x : {a, b, c}) {
      x->OnEnter = [this](TObject* s) { events.push_back("enter " + static_cast<TComponent*>(s)->Name()); };
      x->OnExit = [this](TObject* s) { events.push_back("exit " + static_cast<TComponent*>(s)->Name()); };
    }
    Pump();
  }
  TForm* form = nullptr;
  TLogControl *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  std::vector<std::string> events;
};

TEST_F(FocusTest, SetFocusFiresExitAndEnterAndMovesTheWindowFocus) {
  a->SetFocus();
  c->SetFocus();
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(GetFocus(), c->Handle());
  EXPECT_EQ(form->ActiveControl(), c);
  EXPECT_EQ(Screen->ActiveControl(), c);
  EXPECT_EQ(events, (std::vector<std::string>{"enter A", "exit A", "enter C"}));
}

TEST_F(FocusTest, TabAndShiftTabFollowTheTabOrderAndSkipControlsThatCannotFocus) {
  b->SetFocus();
  hl::KeyStroke(VK_TAB);
  Pump();
  EXPECT_TRUE(a->Focused());
  c->SetEnabled(false);
  hl::KeyStroke(VK_TAB);
  Pump();
  EXPECT_TRUE(b->Focused()) << "c is disabled and d has no tab stop: round to b";
  hl::KeyStroke(VK_TAB, {VK_SHIFT});
  Pump();
  EXPECT_TRUE(a->Focused());
}

TEST_F(FocusTest, AControlThatWantsTabGetsIt) {
  a->DlgCode = DLGC_WANTTAB;
  a->SetFocus();
  hl::KeyStroke(VK_TAB);
  Pump();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(a->Log.back(), "char 9");
}

TEST_F(FocusTest, CanFocusNeedsAVisibleEnabledChainUpToAShownForm) {
  EXPECT_TRUE(a->CanFocus());
  a->Hide();
  EXPECT_FALSE(a->CanFocus());
  EXPECT_THROW(a->SetFocus(), EInvalidOperation);
  a->Show();
  auto* panel = new TLogControl(form);
  panel->SetParent(form);
  auto* inner = new TLogControl(form);
  inner->SetParent(panel);
  EXPECT_TRUE(inner->CanFocus());
  panel->SetEnabled(false);
  EXPECT_FALSE(inner->CanFocus());
  auto* orphan = new TLogControl(form);
  EXPECT_FALSE(orphan->CanFocus()) << "not on a form";
  TForm* hidden = new TForm(Application);
  auto* onHidden = new TLogControl(hidden);
  onHidden->SetParent(hidden);
  EXPECT_FALSE(onHidden->CanFocus());
}

TEST_F(FocusTest, HidingTheFocusedControlGivesTheFocusToTheForm) {
  a->SetFocus();
  a->Hide();
  EXPECT_EQ(GetFocus(), form->Handle());
  EXPECT_EQ(form->ActiveControl(), nullptr);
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
  second->SetActiveControl(chosen);
  second->Show();
  Pump();
  EXPECT_TRUE(chosen->Focused());
  EXPECT_EQ(Screen->ActiveForm(), second);
  a->SetFocus();
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_TRUE(a->Focused());
}

class KeysTest : public FocusTest {
 protected:
  void SetUp() override {
    FocusTest::SetUp();
    a->SetFocus();
    a->Log.clear();
  }
};

TEST_F(KeysTest, KeyDownCarriesShiftCtrlAndAlt) {
  hl::KeyStroke('X', {VK_SHIFT});
  hl::KeyStroke('C', {VK_CONTROL});
  hl::KeyStroke(VK_DOWN, {VK_MENU});
  Pump();
  std::vector<std::string> keys;
  for (const auto& entry : a->Log)
    if (entry.rfind("key ", 0) == 0 && entry.rfind("key 16", 0) != 0 && entry.rfind("key 17", 0) != 0 &&
        entry.rfind("key 18", 0) != 0)
      keys.push_back(entry);
  EXPECT_EQ(keys, (std::vector<std::string>{"key 88 S", "key 67 C", "key 40 A"}));
  EXPECT_NE(std::find(a->Log.begin(), a->Log.end(), "char X"), a->Log.end());
  EXPECT_NE(std::find(a->Log.begin(), a->Log.end(), "char 3"), a->Log.end());
}

TEST_F(KeysTest, ConsumingAKeyInKeyDownStopsIt) {
  a->DlgCode = DLGC_WANTALLKEYS;
  a->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN) key = 0;
  };
  std::vector<Word> seen;
  form->SetKeyPreview(true);
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) { seen.push_back(key); };
  hl::KeyStroke(VK_RETURN);
  Pump();
  EXPECT_EQ(seen, (std::vector<Word>{VK_RETURN})) << "key preview: the form sees it first";
  EXPECT_TRUE(a->Focused());
}

TEST_F(KeysTest, WithoutKeyPreviewTheFormSeesOnlyItsOwnKeys) {
  std::vector<char> formChars;
  form->OnKeyPress = [&](TObject*, char& ch) { formChars.push_back(ch); };
  hl::TypeText("q");
  Pump();
  EXPECT_TRUE(formChars.empty());
  form->SetKeyPreview(true);
  hl::TypeText("w");
  Pump();
  EXPECT_EQ(formChars, (std::vector<char>{'w'}));
  EXPECT_EQ(a->Log.back(), "char w");
  form->OnKeyPress = [&](TObject*, char& ch) { ch = 0; };
  a->Log.clear();
  hl::TypeText("e");
  Pump();
  EXPECT_TRUE(std::find(a->Log.begin(), a->Log.end(), "char e") == a->Log.end()) << "the form took it";
}

TEST_F(KeysTest, SyntheticAltDownFromAHandlerReachesTheNewFocusAfterwards) {
  std::vector<std::string> order;
  a->OnClick = [&](TObject*) {
    c->SetFocus();
    keybd_event(VK_MENU, static_cast<BYTE>(MapVirtualKeyA(VK_MENU, 0)), 0, 0);
    keybd_event(VK_DOWN, static_cast<BYTE>(MapVirtualKeyA(VK_DOWN, 0)), 0, 0);
    keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    order.push_back("handler returns");
  };
  c->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    if (key == VK_DOWN && shift.Contains(ssAlt)) order.push_back("alt+down in c");
  };
  hl::Click(a->Handle(), 5, 5);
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

void PrintTo(const AcceleratorCase& c, std::ostream* os) {
  *os << c.focus << " dlgcode " << c.gridDlgCode << (c.alt ? " Alt+O" : " O");
}

class AcceleratorTest : public ControlsTest, public ::testing::WithParamInterface<AcceleratorCase> {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = ShownForm();
    grid = new TLogControl(form);
    grid->SetParent(form);
    grid->SetTabStop(true);
    target = new TAcceleratorTarget(form);
    target->SetParent(form);
    target->SetLeft(100);
    Pump();
  }
  TForm* form = nullptr;
  TLogControl* grid = nullptr;
  TAcceleratorTarget* target = nullptr;
};

TEST_P(AcceleratorTest, TheFormsControlsClaimTheLetterUnlessTheFocusTakesCharacters) {
  const AcceleratorCase& c = GetParam();
  grid->DlgCode = c.gridDlgCode;
  if (std::string(c.focus) == "form") ::SetFocus(form->Handle());
  else grid->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), std::string(c.focus) == "form" ? form->Handle() : grid->Handle());
  grid->Log.clear();
  if (c.alt) hl::KeyStroke('O', {VK_MENU});
  else hl::TypeText("o");
  Pump();
  EXPECT_EQ(target->Claims, c.claimed ? 1 : 0);
  if (std::string(c.focus) == "grid" && !c.alt) {
    EXPECT_NE(std::find(grid->Log.begin(), grid->Log.end(), "char o"), grid->Log.end())
        << "the focused control sees the letter first";
  }
}

INSTANTIATE_TEST_SUITE_P(
    FocusAndDialogCode, AcceleratorTest,
    ::testing::Values(AcceleratorCase{"form", 0, true, true}, AcceleratorCase{"form", 0, false, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS, true, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS, false, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS | DLGC_WANTCHARS, true, true},
                      AcceleratorCase{"grid", DLGC_WANTARROWS | DLGC_WANTCHARS, false, false},
                      AcceleratorCase{"grid", DLGC_WANTALLKEYS, false, false}));
