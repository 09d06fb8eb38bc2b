#pragma once
// The unit AdvStatusBar: TAdvStatusBar, a status bar that other controls can be placed on.

#include "platform/controls/ComCtrls.h"

class TAdvStatusBar : public TStatusBar {
 public:
  explicit TAdvStatusBar(TComponent* AOwner);
  String ClassName() const override { return "TAdvStatusBar"; }
};
