// GUI test programs only. The X server of a test run resets when its last client leaves, and
// drops a connection that arrives meanwhile: VTK then aborts ("bad X server connection"), Qt
// gives up and a crash helper finds no display. A test program waits until the display takes
// a connection and keeps it until the program ends, so the server does not reset under the
// program's own connections nor those of the programs it starts.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A reset takes milliseconds, a loaded machine seconds; a display that refuses longer is gone.
constexpr std::chrono::seconds kDisplayWait{30};

class HeldDisplay {
 public:
  HeldDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    const auto end = std::chrono::steady_clock::now() + kDisplayWait;
    for (;;) {
      connection_ = xcb_connect(nullptr, nullptr);
      if (xcb_connection_has_error(connection_) == 0) return;
      xcb_disconnect(connection_);
      connection_ = nullptr;
      if (std::chrono::steady_clock::now() > end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "display %s took no connection within %lld s\n", display,
                 static_cast<long long>(kDisplayWait.count()));
  }
  ~HeldDisplay() {
    if (connection_) xcb_disconnect(connection_);
  }
  HeldDisplay(const HeldDisplay&) = delete;
  HeldDisplay& operator=(const HeldDisplay&) = delete;

 private:
  xcb_connection_t* connection_ = nullptr;
};

const HeldDisplay heldDisplay;

}  // namespace
