#pragma once
// The depth the X server gave a window, beside the screen's own depth (Xlib kept out of the
// tests' headers: its macros clash with Qt's names).

namespace plat::test {

struct XDepths {
  int window = -1;  // -1: not known to the server
  int screen = -1;
};

/// Asks the server of $DISPLAY; both -1 when there is none.
XDepths XWindowDepth(unsigned long window);

}  // namespace plat::test
