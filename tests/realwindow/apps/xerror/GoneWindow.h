#pragma once
// Kept apart from the controls' headers, whose names Xlib's macros and types would clash with.

namespace rwapp {

// Sends an event, over an X connection of its own, to a window destroyed just before, and waits
// for the server's answer: a BadWindow error for this process's Xlib error handler.
void SendToAGoneWindow();

}  // namespace rwapp
