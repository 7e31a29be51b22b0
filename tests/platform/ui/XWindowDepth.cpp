/*
 * Reads both depths over an X connection of its own, opened and closed within each call.
 */
#include "XWindowDepth.h"

#include <X11/Xlib.h>

namespace plat::test {

XDepths XWindowDepth(unsigned long window) {
  XDepths depths;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return depths;
  depths.screen = DefaultDepth(display, DefaultScreen(display));
  XWindowAttributes attributes{};
  // Xlib's Status is nonzero on success, unlike many C calls.
  if (XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0)
    depths.window = attributes.depth;
  XCloseDisplay(display);
  return depths;
}

}  // namespace plat::test
