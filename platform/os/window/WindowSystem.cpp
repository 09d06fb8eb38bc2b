// Choosing the backend.

#include <stdexcept>

#include "platform/os/window/WindowState.h"

namespace os {

// Picks the backend by name and swaps it only while no window exists, since live windows hold
// native windows made by the old one.
const char* BackendName() { return CurrentBackend().Name(); }

bool IsHeadless() { return std::string(BackendName()) == "headless"; }

void UseSdlBackend() {
  WindowSystemState& s = State();
  // Asking for the backend already in use succeeds even with windows open, so repeated calls do no
  // harm.
  if (s.backend && std::string(s.backend->Name()) == "sdl") return;
  if (!s.windows.empty())
    throw std::runtime_error("The window backend cannot change once windows exist");
  s.backend = CreateSdlBackend();
}

void UseHeadlessBackend() {
  WindowSystemState& s = State();
  if (s.backend && std::string(s.backend->Name()) == "headless") return;
  if (!s.windows.empty())
    throw std::runtime_error("The window backend cannot change once windows exist");
  s.backend = CreateHeadlessBackend();
}

}  // namespace os
