/*
 * Tests the X display by opening a real connection and closing it; built without XCB, it takes any
 * non-empty DISPLAY as an answer.
 */
#include "app/crash/DisplayProbe.h"

#include <cstdlib>

#ifdef TOLVANE_CRASH_HAS_XCB
#include <xcb/xcb.h>
#endif

bool XDisplayAnswers() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
#ifdef TOLVANE_CRASH_HAS_XCB
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  // xcb_connect returns an object even on failure, so it is released on both outcomes.
  xcb_disconnect(connection);
  return answers;
#else
  return true;
#endif
}
