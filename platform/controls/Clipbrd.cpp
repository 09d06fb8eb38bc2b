#include "platform/controls/Clipbrd.h"

#include "platform/os/WinUser.h"

String TClipboard::AsText() const { return os::GetClipboardText(); }

void TClipboard::SetAsText(const String& value) { os::SetClipboardText(value); }

bool TClipboard::HasText() const { return os::HasClipboardText(); }

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
