#pragma once
// What the case programs share: the layouts their tests rely on, report lines on standard
// output ("key=value", read by rw::Program), and a run that cannot outlive its test.

#include <cstdio>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "tests/realwindow/apps/Layout.h"

namespace rwapp {

inline void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A plain form: yellow, at (kFormLeft, kFormTop), with the caption the test looks for.
inline void Place(TForm* form, const String& caption, TColor color = clYellow) {
  form->SetCaption(caption);
  form->SetColor(color);
  form->SetBounds(kFormLeft, kFormTop, kFormWidth, kFormHeight);
  form->SetClientWidth(kFormWidth);
  form->SetClientHeight(kFormHeight);
}

// An edit that reports its text as "text=...".
inline TEdit* AddEdit(TForm* form) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(kEditLeft, kEditTop, kEditWidth, kEditHeight);
  edit->OnChange = [edit](TObject*) { Report("text=" + edit->Text()); };
  return edit;
}

inline TButton* AddButton(TForm* form, const String& caption) {
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetCaption(caption);
  button->SetBounds(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
  return button;
}

// Runs the application until its main form closes, or for a minute at most.
inline int Run() {
  SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT_PTR, DWORD) { Application->Terminate(); });
  Application->Run();
  Report("ended");
  return 0;
}

}  // namespace rwapp
