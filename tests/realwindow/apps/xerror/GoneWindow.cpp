/*
 * Provokes an X protocol error by addressing a client message to a window id that is already
 * destroyed.
 */
#include "tests/realwindow/apps/xerror/GoneWindow.h"

#include <X11/Xlib.h>

namespace rwapp {

void SendToAGoneWindow() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.message_type = XInternAtom(display, "_SDL_WAKEUP", False);
  event.xclient.format = 8;
  XSendEvent(display, gone, False, NoEventMask, &event);
  // XSendEvent only queues its request; this round trip brings the error in before the connection
  // closes.
  XSync(display, False);
  XCloseDisplay(display);
}

}  // namespace rwapp
