#pragma once
// A shown form on the headless backend, real input, and pixels read back from its window.

#include <gtest/gtest.h>

#include <string>

#include "platform/controls/Forms.h"
#include "platform/os/backend/headless/Headless.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TestOutput.h"

namespace stdtest {

namespace hl = os::headless;

using vtest::OutputPath;
using vtest::TestName;

class StdControlsTest : public vtest::HeadlessFormTest {
 protected:
  void SetUp() override {
    HeadlessFormTest::SetUp();
    hl::SetScreenSize(1024, 768);
    form_ = NewForm(100, 100, 400, 300);
    form_->Font()->SetName("Tahoma");
    form_->Font()->SetHeight(-11);
  }
  void TearDown() override {
    if (form_ && form_->HandleAllocated() && keepPicture_) hl::SaveWindowPng(form_->Handle(), OutputPath("std_" + TestName() + ".png"));
    HeadlessFormTest::TearDown();
  }
  void Show() {
    form_->Show();
    Pump();
  }
  template <class T>
  T* Make(int left, int top, int width, int height, TWinControl* parent = nullptr) {
    T* control = new T(form_);
    control->SetParent(parent ? parent : form_);
    control->SetBounds(left, top, width, height);
    return control;
  }

  TForm* form_ = nullptr;
  bool keepPicture_ = true;
};

}  // namespace stdtest
