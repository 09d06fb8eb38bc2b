#pragma once
// Pictures on the X clipboard (the CLIPBOARD selection), which SDL carries text on only. A
// connection of its own, served by a thread of its own, answers other programs' requests while
// the program owns the selection; reading asks the owner through a short-lived connection.

#include <memory>
#include <string>
#include <vector>

#include "platform/os/WinUser.h"

namespace os::x11 {

class PictureClipboard {
 public:
  // Null when there is no X display to connect to (a Wayland session, no DISPLAY).
  static std::unique_ptr<PictureClipboard> Connect(const char* displayName = nullptr);
  virtual ~PictureClipboard() = default;
  // Takes the selection and offers `formats` under their MIME types until another program (or
  // SDL's text) takes it.
  virtual void Offer(std::vector<ClipboardFormat> formats) = 0;
  // The first of `types` that the selection's owner offers; waits at most a second for it.
  virtual bool Fetch(const std::vector<std::string>& types, ClipboardFormat& found) = 0;
};

}  // namespace os::x11
