#pragma once
// A fixture for tests on real windows of the headless backend: borderless forms, real input and
// messages, pixels read back where a user would look and PNGs of what was drawn. Needs
// velmora_controls.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/TestOutput.h"

namespace vtest {

namespace hl = os::headless;

class HeadlessFormTest : public ::testing::Test {
 protected:
  void SetUp() override { os::UseHeadlessBackend(); }
  // Destroys every form the test made.
  void TearDown() override { Application->ResetForTests(); }

  // A borderless form of the application at (left, top) with the given client size, not shown.
  static TForm* NewForm(int left, int top, int width, int height) {
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(left, top, width, height);
    return form;
  }
  // The same, shown, with the messages of its showing handled.
  static TForm* ShowForm(int left, int top, int width, int height) {
    TForm* form = NewForm(left, top, width, height);
    form->Show();
    Pump();
    return form;
  }
  static void Pump() { Application->ProcessMessages(); }

  static void Key(BYTE vk, std::initializer_list<BYTE> mods = {}) {
    hl::KeyStroke(vk, mods);
    Pump();
  }
  static void Type(const std::string& text) {
    hl::TypeText(text);
    Pump();
  }
  // Moves the mouse to a screen point and clicks there; the messages wait for the next Pump
  // (or for the modal loop a queued test step runs in).
  static void ClickScreen(const TPoint& p, hl::MouseButton button = hl::mbLeftButton) {
    hl::MoveMouse(p.x, p.y);
    hl::PressMouse(button, p.x, p.y);
    hl::ReleaseMouse(button, p.x, p.y);
  }
  // Clicks at a point of a control's client area (a windowless one through its parent).
  static void ClickAt(TControl* c, int x, int y) {
    ClickScreen(c->ClientToScreen(Point(x, y)));
    Pump();
  }

  // A pixel of the control's client area as 0xRRGGBB.
  static uint32_t Pixel(TWinControl* c, int x, int y) { return hl::ClientPixel(c->Handle(), x, y); }
  // A colour as Pixel reads it.
  static uint32_t Rgb(TColor color) {
    const COLORREF c = ColorToRGB(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // Whether two pixels differ by at most `tolerance` in each channel (for antialiased edges).
  static bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
      int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d > tolerance || d < -tolerance) return false;
    }
    return true;
  }
  static std::string OutputPath(const std::string& name) { return vtest::OutputPath(name); }
  // Writes the form's window as `name` in the test output folder.
  static void SavePng(TForm* form, const std::string& name) {
    EXPECT_TRUE(hl::SaveWindowPng(form->Handle(), OutputPath(name))) << name;
  }
};

}  // namespace vtest
