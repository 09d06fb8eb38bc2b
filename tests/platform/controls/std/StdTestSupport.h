/*
 * Gives the control tests a form of 400 by 300 on a screen of 1024 by 768, with a fixed font.
 * SetUp does not show the form: a test first adds controls with Make, then calls Show, which also
 * pumps the messages. TearDown saves a picture of the form unless the test clears FKeepPicture.
 */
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
    FForm = NewForm(100, 100, 400, 300);
    FForm->Font()->SetName("Tahoma");
    FForm->Font()->SetHeight(-11);
  }
  void TearDown() override {
    // The picture needs a live window, so it is taken before the base TearDown and only if the
    // form has a handle.
    if (FForm && FForm->HandleAllocated() && FKeepPicture) hl::SaveWindowPng(FForm->Handle(), OutputPath("std_" + TestName() + ".png"));
    HeadlessFormTest::TearDown();
  }
  void Show() {
    FForm->Show();
    Pump();
  }
  template <class T>
  T* Make(int left, int top, int width, int height, TWinControl* parent = nullptr) {
    T* control = new T(FForm);
    control->SetParent(parent ? parent : FForm);
    control->SetBounds(left, top, width, height);
    return control;
  }

  TForm* FForm = nullptr;
  bool FKeepPicture = true;
};

}  // namespace stdtest
