#pragma once
// A shown form on the headless backend, real input, and pixels read back from its window.

#include <gtest/gtest.h>

#include <string>

#include "platform/controls/Forms.h"
#include "platform/os/backend/headless/Headless.h"

namespace stdtest {

namespace hl = os::headless;

inline std::string OutputPath(const std::string& name) { return std::string(VELMORA_TEST_OUTPUT) + "/" + name; }

inline std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "_" + info->name();
}

class StdControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseHeadlessBackend();
    hl::SetScreenSize(1024, 768);
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(100, 100, 400, 300);
    form_->Font()->SetName("Tahoma");
    form_->Font()->SetHeight(-11);
  }
  void TearDown() override {
    if (form_ && form_->HandleAllocated() && keepPicture_) hl::SaveWindowPng(form_->Handle(), OutputPath("std_" + TestName() + ".png"));
    Application->ResetForTests();
  }
  void Show() {
    form_->Show();
    Pump();
  }
  static void Pump() { Application->ProcessMessages(); }
  template <class T>
  T* Make(int left, int top, int width, int height, TWinControl* parent = nullptr) {
    T* control = new T(form_);
    control->SetParent(parent ? parent : form_);
    control->SetBounds(left, top, width, height);
    return control;
  }
  static uint32_t Pixel(TWinControl* c, int x, int y) { return hl::ClientPixel(c->Handle(), x, y); }
  static uint32_t Rgb(TColor color) {
    const COLORREF c = ColorToRGB(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // Clicks at a point of a control's client area (a windowless one through its parent).
  static void ClickAt(TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen(Point(x, y));
    hl::MoveMouse(p.x, p.y);
    hl::PressMouse(hl::mbLeftButton, p.x, p.y);
    hl::ReleaseMouse(hl::mbLeftButton, p.x, p.y);
    Pump();
  }
  static void Key(BYTE vk, std::initializer_list<BYTE> mods = {}) {
    hl::KeyStroke(vk, mods);
    Pump();
  }
  static void Type(const std::string& text) {
    hl::TypeText(text);
    Pump();
  }

  TForm* form_ = nullptr;
  bool keepPicture_ = true;
};

}  // namespace stdtest
