#pragma once
// The clipboard object: text on the window system's clipboard.

#include "platform/core/Classes.h"

class TClipboard : public TPersistent {
 public:
  String ClassName() const override { return "TClipboard"; }
  String AsText() const;
  void SetAsText(const String& value);
  bool HasText() const;
  void Clear() { SetAsText({}); }
};

// The program's clipboard object.
TClipboard* Clipboard();
