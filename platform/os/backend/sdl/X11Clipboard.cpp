// The selection protocol of the X clipboard for pictures (ICCCM section 2): TARGETS and one
// target per MIME type; replies that do not fit in one request are refused, large incoming
// data arrives in INCR steps.

#include "platform/os/backend/sdl/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace os::x11 {
namespace {

constexpr int kFetchTimeoutMs = 1000;

class XPictureClipboard : public PictureClipboard {
 public:
  XPictureClipboard(Display* display, std::string displayName) : display_(display), name_(std::move(displayName)) {
    owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    XFlush(display_);
    server_ = std::thread([this] { Serve(); });
  }

  ~XPictureClipboard() override {
    stop_ = true;
    Wake();
    server_.join();
    XDestroyWindow(display_, owner_);
    XCloseDisplay(display_);
    for (int fd : wake_)
      if (fd >= 0) close(fd);
  }

  void Offer(std::vector<ClipboardFormat> formats) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      formats_ = std::move(formats);
      claim_ = true;
    }
    Wake();
  }

  bool Fetch(const std::vector<std::string>& types, ClipboardFormat& found) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (claim_ || owning_) return Local(types, found);
    }
    Display* display = XOpenDisplay(name_.c_str());
    if (!display) return false;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    bool ok = false;
    std::vector<uint8_t> offered;
    Atom type = None;
    if (Convert(display, window, XInternAtom(display, "TARGETS", False), offered, type) && type == XA_ATOM) {
      const auto* atoms = reinterpret_cast<const long*>(offered.data());
      const size_t count = offered.size() / sizeof(long);
      for (const std::string& wanted : types) {
        const Atom target = XInternAtom(display, wanted.c_str(), False);
        bool listed = false;
        for (size_t i = 0; i < count; ++i) listed = listed || static_cast<Atom>(atoms[i]) == target;
        if (listed && Convert(display, window, target, found.data, type)) {
          found.type = wanted;
          ok = true;
          break;
        }
      }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return ok;
  }

 private:
  bool Local(const std::vector<std::string>& types, ClipboardFormat& found) const {
    for (const std::string& type : types)
      for (const ClipboardFormat& format : formats_)
        if (format.type == type) {
          found = format;
          return true;
        }
    return false;
  }

  void Wake() {
    const char byte = 1;
    if (wake_[1] >= 0 && write(wake_[1], &byte, 1) != 1) {
      // A full pipe is already a pending wake-up.
    }
  }

  // The serving thread owns display_ after construction.
  void Serve() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (!stop_) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        else if (event.type == SelectionClear) Drop();
      }
      if (poll(fds, wake_[0] >= 0 ? 2 : 1, 200) > 0 && (fds[1].revents & POLLIN)) {
        char drain[64];
        if (read(wake_[0], drain, sizeof drain) < 0) {
          // Nothing to drain.
        }
      }
      bool claim = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(claim, claim_);
        if (claim) owning_ = true;
      }
      if (claim) {
        XSetSelectionOwner(display_, clipboard_, owner_, CurrentTime);
        if (XGetSelectionOwner(display_, clipboard_) != owner_) Drop();
        XFlush(display_);
      }
    }
  }

  void Drop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (claim_) return;  // a newer offer is on its way
    owning_ = false;
    formats_.clear();
  }

  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Obsolete clients name no property: the target stands in for it.
    const Atom property = request.property != None ? request.property : request.target;
    reply.property = Provide(request.requestor, request.target, property) ? property : None;
    XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
  }

  bool Provide(Window requestor, Atom target, Atom property) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!owning_ || formats_.empty()) return false;
    if (target == targets_) {
      std::vector<Atom> atoms{targets_};
      for (const ClipboardFormat& format : formats_) atoms.push_back(XInternAtom(display_, format.type.c_str(), False));
      XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      return true;
    }
    const long limit = (XExtendedMaxRequestSize(display_) ? XExtendedMaxRequestSize(display_) : XMaxRequestSize(display_)) * 4 - 1024;
    for (const ClipboardFormat& format : formats_) {
      if (XInternAtom(display_, format.type.c_str(), False) != target) continue;
      // FIXME: a picture larger than one request would need the INCR protocol; it is refused.
      if (static_cast<long>(format.data.size()) > limit) return false;
      XChangeProperty(display_, requestor, property, target, 8, PropModeReplace, format.data.data(),
                      static_cast<int>(format.data.size()));
      return true;
    }
    return false;
  }

  // Waits for an event of `type` on `window`, at most until `deadline`.
  static bool WaitFor(Display* display, Window window, int type, XEvent& event,
                      std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      while (XPending(display)) {
        XNextEvent(display, &event);
        if (event.type == type && event.xany.window == window) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left.count()));
    }
  }

  // Reads and deletes the property; false when it is missing.
  static bool TakeProperty(Display* display, Window window, Atom property, std::vector<uint8_t>& data, Atom& type) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type, &format, &items,
                           &after, &value) != Success)
      return false;
    // Xlib hands 32-bit items as longs.
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    if (value) data.assign(value, value + items * unit);
    XFree(value);
    return type != None;
  }

  static bool Convert(Display* display, Window window, Atom target, std::vector<uint8_t>& data, Atom& type) {
    const Atom property = XInternAtom(display, "VELMORA_SELECTION", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFetchTimeoutMs);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), target, property, window, CurrentTime);
    XFlush(display);
    XEvent event;
    if (!WaitFor(display, window, SelectionNotify, event, deadline) || event.xselection.property == None) return false;
    data.clear();
    if (!TakeProperty(display, window, property, data, type)) return false;
    if (type != incr) return true;
    // The owner now sends the data in pieces, each in a new value of the property, and ends
    // with an empty one.
    XFlush(display);
    data.clear();
    for (;;) {
      if (!WaitFor(display, window, PropertyNotify, event, deadline + std::chrono::seconds(4))) return false;
      if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
      std::vector<uint8_t> piece;
      if (!TakeProperty(display, window, property, piece, type)) return false;
      XFlush(display);
      if (piece.empty()) return true;
      data.insert(data.end(), piece.begin(), piece.end());
    }
  }

  Display* display_;
  std::string name_;
  Window owner_ = None;
  Atom clipboard_ = None;
  Atom targets_ = None;
  int wake_[2] = {-1, -1};
  std::thread server_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<ClipboardFormat> formats_;
  bool claim_ = false;   // an offer waits for the serving thread to take the selection
  bool owning_ = false;  // the selection is ours
};

}  // namespace

std::unique_ptr<PictureClipboard> PictureClipboard::Connect(const char* displayName) {
  const char* name = displayName ? displayName : XDisplayName(nullptr);
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;
  return std::make_unique<XPictureClipboard>(display, name);
}

}  // namespace os::x11
