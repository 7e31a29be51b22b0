#pragma once
// The timers of one window, numbered by the window as SetTimer numbers them.
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>

namespace plat {

/// Runs on the thread that creates it, which must run a Qt event loop. Each tick
/// calls onTick with the timer's number.
class WindowTimers {
 public:
  explicit WindowTimers(std::function<void(UINT timerId)> onTick);
  ~WindowTimers();
  WindowTimers(const WindowTimers&) = delete;
  WindowTimers& operator=(const WindowTimers&) = delete;

  /// Starts timer timerId with a period in ms; a running timer of that number is
  /// replaced. Returns timerId, or 0 when timerId is 0 or Qt has no timer left.
  UINT Set(UINT timerId, UINT periodMs);
  /// Stops timer timerId; false when it was not running.
  bool Kill(UINT timerId);
  bool IsRunning(UINT timerId) const;

 private:
  class Host;
  std::unique_ptr<Host> host_;
};

}  // namespace plat
