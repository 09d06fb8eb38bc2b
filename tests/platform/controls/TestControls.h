/*
 * Provides controls that record the input and painting that reach them, so a test can send real
 * messages to a form and compare the log afterwards. The windowed control mostly notes an event
 * and then hands it to its base class, so normal handling still runs; the windowless one only
 * notes it. Entries stand in order of arrival and nothing here clears them, so a test interested
 * in later events must empty the log itself. The fixture supplies a form at a fixed place to put
 * them on.
 */
#pragma once
// Controls and a fixture for the control framework's tests: real windows on the headless
// backend, real messages, and pixels read back from the windows' images.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/HeadlessForm.h"

namespace testctl {

namespace hl = os::headless;

// A windowed control that paints itself in its colour and keeps a log of what reached it.
class TLogControl : public TCustomControl {
 public:
  // With FParentColor off, the control's colour is its own and not taken from the parent. The
  // starting size gives it an area to paint and click without further setup.
  explicit TLogControl(TComponent* AOwner) : TCustomControl(AOwner) {
    FParentColor = false;
    SetBounds(0, 0, 50, 30);
  }
  String ClassName() const override { return "TLogControl"; }
  static void DeclareProperties(TPublished<TLogControl, TCustomControl>& P) {
    P.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    P.Property("Caption", &TControl::Caption, &TControl::SetCaption);
    P.Property("Color", &TControl::Color, &TControl::SetColor).Ident("TColor");
    P.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    P.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    P.Property("OnClick", &TControl::OnClick);
  }

  std::vector<std::string> Log;
  int Paints = 0;
  int FontChanges = 0;
  // The answer to WM_GETDLGCODE. Zero asks for no special keys; a test that wants arrow keys
  // delivered to the control sets DLGC_WANTARROWS.
  LRESULT DlgCode = 0;
  // Pairs of scroll code and position, in order of arrival.
  std::vector<std::pair<int, int>> VScrolls;

 protected:
  // Fills the whole client area, so a pixel read back anywhere in it should show the current
  // colour.
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    // Logged before the base class runs, so entries caused by its handling come after this one. "
    // double" precedes " shift" when both apply.
    Log.push_back("down " + std::to_string(Button) + " " + std::to_string(X) + "," + std::to_string(Y) +
                  (Shift.Contains(ssDouble) ? " double" : "") + (Shift.Contains(ssShift) ? " shift" : ""));
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Log.push_back("up " + std::to_string(Button) + " " + std::to_string(X) + "," + std::to_string(Y));
    TCustomControl::MouseUp(Button, Shift, X, Y);
  }
  void Click() override {
    Log.push_back("click");
    TCustomControl::Click();
  }
  void DblClick() override {
    Log.push_back("dblclick");
    TCustomControl::DblClick();
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    // The letters keep the order S, C, A whichever key went down first: key 65 with Ctrl and Shift
    // gives "key 65 SC", and without modifiers "key 65" with no trailing space.
    std::string mods = std::string(Shift.Contains(ssShift) ? "S" : "") + (Shift.Contains(ssCtrl) ? "C" : "") +
                       (Shift.Contains(ssAlt) ? "A" : "");
    Log.push_back("key " + std::to_string(Key) + (mods.empty() ? "" : " " + mods));
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(char& Key) override {
    // Printable characters are logged as themselves and control characters as numbers: 'a' gives
    // "char a", Enter gives "char 13".
    Log.push_back(std::string("char ") + (Key >= 32 ? std::string(1, Key) : std::to_string(Key)));
    TCustomControl::KeyPress(Key);
  }
  void CMFontChanged(TMessage& Message) override {
    ++FontChanges;
    TCustomControl::CMFontChanged(Message);
  }
  void CMMouseEnter(TMessage& Message) override {
    // A message with a nonzero LParam stays out of the log but still reaches the base class.
    if (Message.LParam == 0) Log.push_back("enter");
    TCustomControl::CMMouseEnter(Message);
  }
  void CMMouseLeave(TMessage& Message) override {
    if (Message.LParam == 0) Log.push_back("leave");
    TCustomControl::CMMouseLeave(Message);
  }
  // The base class is not called, so a scroll message is recorded and has no other effect here.
  void WMVScroll(TMessage& Message) override { VScrolls.emplace_back(Message.ScrollCode(), Message.Pos()); }
  void WMGetDlgCode(TMessage& Message) override { Message.Result = DlgCode; }
};

// A windowless control painted on its parent.
class TLogGraphic : public TGraphicControl {
 public:
  explicit TLogGraphic(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }
  String ClassName() const override { return "TLogGraphic"; }
  std::vector<std::string> Log;
  // A plain field: changing it does not repaint, so the test must ask for that itself.
  TColor PaintColor = clRed;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(PaintColor);
    Canvas()->FillRect(ClientRect());
  }
  // Unlike in TLogControl, the mouse and click handlers of this class stop at the log and do not
  // call the base class.
  void MouseDown(TMouseButton Button, TShiftState, int X, int Y) override {
    Log.push_back("down " + std::to_string(Button) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  void MouseMove(TShiftState, int X, int Y) override {
    Log.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
  }
  void Click() override { Log.push_back("click"); }
};

// Since the form has no border, client point (10, 20) lies at screen point (110, 120).
class ControlsTest : public vtest::HeadlessFormTest {
 protected:
  // A shown borderless form of the given client size at (100, 100).
  static TForm* ShownForm(int width = 300, int height = 200) { return ShowForm(100, 100, width, height); }
};

}  // namespace testctl
