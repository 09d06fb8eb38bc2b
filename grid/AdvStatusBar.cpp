#include "grid/AdvStatusBar.h"

#include "platform/core/TypInfo.h"

TAdvStatusBar::TAdvStatusBar(TComponent* AOwner) : TStatusBar(AOwner) { FControlStyle += csAcceptsControls; }

VELMORA_REGISTER_CLASS(TAdvStatusBar)
