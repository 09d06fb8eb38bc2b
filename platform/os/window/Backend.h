#pragma once
// The seam between the window system and a backend (headless, SDL). No backend type crosses it.

#include <memory>
#include <string>

#include "platform/os/WinTypes.h"
#include "platform/os/WinUser.h"

namespace os {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  virtual SIZE ScreenSize() = 0;
  // Top-level windows only.
  virtual void CreateNativeWindow(HWND hwnd) = 0;
  virtual void DestroyNativeWindow(HWND hwnd) = 0;
  virtual void ShowNativeWindow(HWND hwnd, bool show, bool activate) = 0;
  // The window rectangle in screen coordinates changed on our side.
  virtual void MoveNativeWindow(HWND hwnd, const RECT& rect) = 0;
  virtual void SetNativeTitle(HWND hwnd, const std::string& title) = 0;
  virtual void SetNativeMaximized(HWND hwnd, bool maximized) = 0;
  virtual void RaiseNativeWindow(HWND hwnd) = 0;
  // Shows the part `dirty` (surface coordinates) of the window's image.
  virtual void Present(HWND hwnd, const RECT& dirty) = 0;
  virtual void SetNativeCursor(int cursorId) = 0;
  // Moves waiting native events into the window system; waits up to timeoutMs (-1: forever)
  // when there are none. False when nothing arrived.
  virtual bool PumpEvents(int timeoutMs) = 0;
  // Whether TranslateMessage makes WM_CHAR of printable keys (the SDL backend sends text input
  // as WM_CHAR itself).
  virtual bool CharsFromKeys() const = 0;
  // The system's beep, which a user hears: the X bell on a real display.
  virtual void Beep() {}
  virtual bool HasOwnClipboard() const { return false; }
  virtual void SetClipboardText(const std::string& text) {}
  virtual std::string GetClipboardText() { return {}; }
  // Pictures on the system clipboard; false where the backend cannot carry them.
  virtual bool SetClipboardFormats(const std::vector<ClipboardFormat>& formats) { return false; }
  virtual bool GetClipboardFormat(const std::vector<std::string>& types, ClipboardFormat& found) { return false; }
};

std::unique_ptr<Backend> CreateHeadlessBackend();
// Throws std::runtime_error with a message a user can act on when there is no display.
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace os
