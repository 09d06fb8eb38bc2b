#pragma once
// The window system: windows, messages, input, focus, scroll bars, clipboard.

#include "platform/os/WinGdi.h"
