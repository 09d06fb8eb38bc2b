#pragma once
// The headless backend's controls for tests: the screen size, input injected into the same input
// queue real devices feed, the clock, beeps and pictures of windows. Injected input becomes
// messages when a message loop retrieves it (PumpMessages, Application->ProcessMessages).

#include <initializer_list>
#include <string>

#include "platform/os/InputEvent.h"
#include "platform/os/WinUser.h"

namespace os::headless {

enum MouseButton { mbLeftButton = 0, mbRightButton = 1, mbMiddleButton = 2 };

// Also selects the headless backend when none was chosen yet.
void SetScreenSize(int width, int height);

// Posts one input event into the queue real devices feed, as a device would (its time is stamped
// then): the one way in for every kind of input. The functions below are shorthands built on it;
// a new kind of input needs a new InputKind and its conversion to a message, no new function here.
void Post(InputEvent event);

// Screen coordinates.
void MoveMouse(int x, int y);
void PressMouse(MouseButton button, int x, int y);
void ReleaseMouse(MouseButton button, int x, int y);
void TurnWheel(int delta, int x, int y);

// Client coordinates of `hwnd`, turned into screen coordinates.
POINT ScreenPoint(HWND hwnd, int x, int y);
void MoveMouseTo(HWND hwnd, int x, int y);
void Click(HWND hwnd, int x, int y, MouseButton button = mbLeftButton);
void DoubleClick(HWND hwnd, int x, int y);
// Press at (x0, y0), move to (x1, y1) in `steps` moves, release there.
void Drag(HWND hwnd, int x0, int y0, int x1, int y1, int steps = 4);

// The window manager gives a top-level window the focus, as when the user presses on it or
// switches to it; the window system decides whether it becomes the active window.
void FocusNativeWindow(HWND topLevel);
// The user presses the window manager's close button of a top-level window.
void RequestClose(HWND topLevel);

void PressKey(BYTE vk);
void ReleaseKey(BYTE vk);
// Presses the modifiers, strokes the key, releases the modifiers: KeyStroke('C', {VK_CONTROL}).
void KeyStroke(BYTE vk, std::initializer_list<BYTE> modifiers = {});
// Strokes the keys of ASCII text (Shift where needed); other bytes arrive as WM_CHAR.
void TypeText(const std::string& text);

// Moves the clock on, so double clicks time out and timers fire.
void AdvanceTime(int milliseconds);
int BeepCount();

// Retrieves, translates and dispatches messages until none is left (paint included).
void PumpMessages();
// Writes the image of a top-level window (what the user would see) as a PNG file.
bool SaveWindowPng(HWND topLevel, const std::string& path);
// The colour 0x00RRGGBB at (x, y) of hwnd's client area, as shown on its window's image.
uint32_t ClientPixel(HWND hwnd, int x, int y);

}  // namespace os::headless
