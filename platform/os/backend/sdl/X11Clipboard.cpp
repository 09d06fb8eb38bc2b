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

// Bounds the wait for an owner's first reply in each Convert call; an incremental transfer gets
// four seconds more.
constexpr int kFetchTimeoutMs = 1000;

// Offers and fetches pictures over two separate X connections. Offer only stores the formats, sets
// FClaim and wakes the serving thread, which takes the selection and answers other clients on
// FDisplay. Fetch runs on the caller's thread and opens a connection of its own, so its events
// never mix with those Serve reads. FMutex guards FFormats, FClaim and FOwning, the state both
// threads share.
class XPictureClipboard : public PictureClipboard {
 public:
  XPictureClipboard(Display* display, std::string displayName) : FDisplay(display), FName(std::move(displayName)) {
    FOwner = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, 0);
    FClipboard = XInternAtom(FDisplay, "CLIPBOARD", False);
    FTargets = XInternAtom(FDisplay, "TARGETS", False);
    // Without a pipe both ends stay -1, and Serve notices offers and the stop flag through its 200
    // ms poll timeout instead.
    if (pipe(FWake) != 0) FWake[0] = FWake[1] = -1;
    XFlush(FDisplay);
    // Started last, since Serve uses the atoms, the window and the pipe made above.
    FServer = std::thread([this] { Serve(); });
  }

  ~XPictureClipboard() override {
    // Set before the wake-up, so that the woken loop sees it; the join must then precede closing
    // the display and the pipe, which the thread still uses.
    FStop = true;
    Wake();
    FServer.join();
    XDestroyWindow(FDisplay, FOwner);
    XCloseDisplay(FDisplay);
    for (int fd : FWake)
      if (fd >= 0) close(fd);
  }

  void Offer(std::vector<ClipboardFormat> formats) override {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      // Formats and claim change under one lock, so the serving thread cannot take a claim without
      // its formats.
      FFormats = std::move(formats);
      FClaim = true;
    }
    Wake();
  }

  bool Fetch(const std::vector<std::string>& types, ClipboardFormat& found) override {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      // The program's own offer is answered from memory, even before the serving thread has
      // claimed the selection. The lock is released before any waiting on another client below.
      if (FClaim || FOwning) return Local(types, found);
    }
    Display* display = XOpenDisplay(FName.c_str());
    if (!display) return false;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Incremental transfers are announced by property changes, so these must be selected before
    // the first conversion.
    XSelectInput(display, window, PropertyChangeMask);
    bool ok = false;
    std::vector<uint8_t> offered;
    Atom type = None;
    if (Convert(display, window, XInternAtom(display, "TARGETS", False), offered, type) && type == XA_ATOM) {
      // Format 32 items arrive as longs: where a long has 8 bytes, three targets fill 24 bytes and
      // count is 3.
      const auto* atoms = reinterpret_cast<const long*>(offered.data());
      const size_t count = offered.size() / sizeof(long);
      // The caller's order is the preference. A listed type that fails to convert gives way to the
      // next one; found.data may have changed by then, while found.type is set only on success.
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
  // The caller holds FMutex. The outer loop runs over the wanted types, so with A, B wanted and B,
  // A offered, A is returned.
  bool Local(const std::vector<std::string>& types, ClipboardFormat& found) const {
    for (const std::string& type : types)
      for (const ClipboardFormat& format : FFormats)
        if (format.type == type) {
          found = format;
          return true;
        }
    return false;
  }

  void Wake() {
    const char byte = 1;
    if (FWake[1] >= 0 && write(FWake[1], &byte, 1) != 1) {
      // A full pipe is already a pending wake-up.
    }
  }

  // The serving thread owns FDisplay after construction.
  void Serve() {
    pollfd fds[2] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {FWake[0], POLLIN, 0}};
    while (!FStop) {
      // Events Xlib has already queued no longer make the socket readable, so they must be used up
      // before poll sleeps.
      while (XPending(FDisplay)) {
        XEvent event;
        XNextEvent(FDisplay, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        else if (event.type == SelectionClear) Drop();
      }
      if (poll(fds, FWake[0] >= 0 ? 2 : 1, 200) > 0 && (fds[1].revents & POLLIN)) {
        // The bytes carry no meaning: several wake-ups may be drained at once, as FClaim and FStop
        // hold the actual requests.
        char drain[64];
        if (read(FWake[0], drain, sizeof drain) < 0) {
          // Nothing to drain.
        }
      }
      bool claim = false;
      {
        std::lock_guard<std::mutex> lock(FMutex);
        // Takes the claim and clears it in one step; FOwning is set under the same lock, so Fetch
        // sees no gap between the two.
        std::swap(claim, FClaim);
        if (claim) FOwning = true;
      }
      if (claim) {
        XSetSelectionOwner(FDisplay, FClipboard, FOwner, CurrentTime);
        // XSetSelectionOwner reports no result, so the server is asked who owns the selection now.
        if (XGetSelectionOwner(FDisplay, FClipboard) != FOwner) Drop();
        XFlush(FDisplay);
      }
    }
  }

  void Drop() {
    std::lock_guard<std::mutex> lock(FMutex);
    // FFormats already holds the newer offer, so clearing it here would lose that offer.
    if (FClaim) return;  // a newer offer is on its way
    FOwning = false;
    FFormats.clear();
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
    // The data must be in the property before the notification goes out, because the requestor
    // reads it on receipt. None tells it that the request is refused.
    reply.property = Provide(request.requestor, request.target, property) ? property : None;
    XSendEvent(FDisplay, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(FDisplay);
  }

  bool Provide(Window requestor, Atom target, Atom property) {
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FOwning || FFormats.empty()) return false;
    if (target == FTargets) {
      std::vector<Atom> atoms{FTargets};
      for (const ClipboardFormat& format : FFormats) atoms.push_back(XInternAtom(FDisplay, format.type.c_str(), False));
      XChangeProperty(FDisplay, requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      return true;
    }
    // Request sizes count 4-byte units, and 1024 bytes are kept back for the request itself: 65535
    // units give 261116 bytes. The extended size is 0 when the server lacks big requests.
    const long limit = (XExtendedMaxRequestSize(FDisplay) ? XExtendedMaxRequestSize(FDisplay) : XMaxRequestSize(FDisplay)) * 4 - 1024;
    for (const ClipboardFormat& format : FFormats) {
      if (XInternAtom(FDisplay, format.type.c_str(), False) != target) continue;
      // FIXME: a picture larger than one request would need the INCR protocol; it is refused.
      if (static_cast<long>(format.data.size()) > limit) return false;
      XChangeProperty(FDisplay, requestor, property, target, 8, PropModeReplace, format.data.data(),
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
        // Events that do not match are discarded, so a property change arriving before the awaited
        // SelectionNotify is not seen again later.
        XNextEvent(display, &event);
        if (event.type == type && event.xany.window == window) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Milliseconds are truncated, so less than one left counts as expired. Events already
      // received are checked first, even past the deadline.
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
    // The length is in 4-byte units, large enough to take the whole value in one read. Deleting it
    // also tells the owner of an incremental transfer to send the next piece.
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
    // TakeProperty leaves data alone when Xlib returns no value, so old contents must go first.
    data.clear();
    if (!TakeProperty(display, window, property, data, type)) return false;
    if (type != incr) return true;
    // The owner now sends the data in pieces, each in a new value of the property, and ends
    // with an empty one.
    XFlush(display);
    // The INCR property only announced the transfer; its value is not part of the picture.
    data.clear();
    for (;;) {
      // The limit covers all pieces together, five seconds from the start of the conversion, and
      // does not restart with each piece.
      if (!WaitFor(display, window, PropertyNotify, event, deadline + std::chrono::seconds(4))) return false;
      // Deleting the property in TakeProperty raises a PropertyNotify too, which carries no new
      // data.
      if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
      std::vector<uint8_t> piece;
      if (!TakeProperty(display, window, property, piece, type)) return false;
      XFlush(display);
      if (piece.empty()) return true;
      data.insert(data.end(), piece.begin(), piece.end());
    }
  }

  Display* FDisplay;
  std::string FName;
  Window FOwner = None;
  Atom FClipboard = None;
  Atom FTargets = None;
  int FWake[2] = {-1, -1};
  std::thread FServer;
  std::atomic<bool> FStop{false};
  std::mutex FMutex;
  std::vector<ClipboardFormat> FFormats;
  bool FClaim = false;   // an offer waits for the serving thread to take the selection
  bool FOwning = false;  // the selection is ours
};

}  // namespace

// Returns null when no display is named or it cannot be opened. The new object closes the
// connection and keeps the name, so that Fetch reaches the same server.
std::unique_ptr<PictureClipboard> PictureClipboard::Connect(const char* displayName) {
  const char* name = displayName ? displayName : XDisplayName(nullptr);
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;
  return std::make_unique<XPictureClipboard>(display, name);
}

}  // namespace os::x11
