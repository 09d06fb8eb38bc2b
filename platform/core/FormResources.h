#pragma once
// The form descriptions of the program's own forms, built into the executable and found by
// the form's class name, so that a program needs no file beside it for its forms.
//
//   // Unit1.cpp: the text as a raw string literal (or a header made by
//   // velmora_embed_form_descriptions in platform/core/FormDescriptions.cmake)
//   static const TFormDescription Unit1Description("TForm1", R"form(
//   object Form1: TForm1
//     Caption = 'TVelmora V2.4 Demo'
//   end
//   )form");
//
// Reading happens once the form object is fully constructed (C++ runs no derived code from a
// base constructor), which is what the application's form creation does: construct, then
// ReadComponentRes(form), then the form's OnCreate.

#include "platform/core/FormReader.h"

// Registers Text (kept by pointer: a literal or other static text) under ClassName; a second
// registration of the same class replaces the first.
void RegisterFormDescription(const String& ClassName, const char* Text);
// The registered text of ClassName, or nullptr.
const char* FindFormDescription(const String& ClassName);

// Reads the description registered for Instance's class into Instance (TFormReader rules);
// false when its class has none.
bool ReadComponentRes(TComponent* Instance);

// Registers a description from a static initializer.
struct TFormDescription {
  TFormDescription(const char* ClassName, const char* Text) { RegisterFormDescription(ClassName, Text); }
};
