#pragma once
// One input event as a device gives it to the window system, before it becomes a message: the
// backends post these into the input queue, and the headless backend's tests post them too.

#include "platform/os/WinTypes.h"

enum class InputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Char };

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  POINT pt;        // screen coordinates (mouse)
  int button = 0;  // 0 left, 1 right, 2 middle
  int delta = 0;   // wheel
  BYTE vk = 0;
  BYTE scan = 0;
  bool extended = false;
  BYTE ch = 0;
  DWORD time = 0;
  // Keys: the top-level window they were typed in, where the backend knows it.
  HWND typedIn = nullptr;
};
