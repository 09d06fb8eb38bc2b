#pragma once
// The clipboard object: text and pictures on the window system's clipboard.

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

class TClipboard : public TPersistent {
 public:
  String ClassName() const override { return "TClipboard"; }
  String AsText() const;
  void SetAsText(const String& value);
  bool HasText() const;
  void Clear() { SetAsText({}); }

  // Clipboard->Assign(Picture) puts a picture on the clipboard as a PNG and a bitmap file
  // (a JPEG image also as its own data, so that it pastes back unchanged); an empty picture
  // empties the clipboard.
  void Assign(TPersistent* Source) override;
  // Whether the clipboard holds a picture that Picture->Assign(Clipboard()) can take.
  bool HasPicture() const;

 protected:
  // Picture->Assign(Clipboard()): a JPEG stays JPEG, anything else becomes a bitmap;
  // EClipboardException "The clipboard holds no picture" when it holds none.
  void AssignTo(TPersistent* Dest) override;
};

VELMORA_EXCEPTION(EClipboardException, Exception)

// The program's clipboard object.
TClipboard* Clipboard();
