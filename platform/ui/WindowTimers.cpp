/*
 * Runs a window's numbered timers on Qt timers. Host keeps a map from window number to Qt id,
 * which timerEvent searches backwards to report a tick under the window's number. WindowTimers
 * only forwards to Host.
 */
#include "platform/ui/WindowTimers.h"

#include <QObject>
#include <QTimerEvent>

#include <unordered_map>

namespace plat {

/// A plain QObject that owns the Qt timers and maps their ids to the window's.
class WindowTimers::Host final : public QObject {
 public:
  explicit Host(std::function<void(UINT)> onTick) : onTick_(std::move(onTick)) {}

  UINT Set(UINT timerId, UINT periodMs) {
    // 0 is the failure result, so it cannot also be a timer number.
    if (timerId == 0) return 0;
    // Without this the replaced Qt timer would keep firing with an id the map no longer holds.
    Kill(timerId);
    const int qtId = startTimer(static_cast<int>(periodMs), Qt::PreciseTimer);
    if (qtId == 0) return 0;
    byWindowId_[timerId] = qtId;
    return timerId;
  }
  bool Kill(UINT timerId) {
    auto it = byWindowId_.find(timerId);
    if (it == byWindowId_.end()) return false;
    killTimer(it->second);
    byWindowId_.erase(it);
    return true;
  }
  bool IsRunning(UINT timerId) const { return byWindowId_.count(timerId) != 0; }

 protected:
  void timerEvent(QTimerEvent* event) override {
    for (const auto& [windowId, qtId] : byWindowId_) {
      if (qtId == event->timerId()) {
        const UINT id = windowId;  // the handler may kill or replace timers
        onTick_(id);
        // The loop must end here, since the handler may have invalidated its iterator.
        return;
      }
    }
  }

 private:
  std::function<void(UINT)> onTick_;
  std::unordered_map<UINT, int> byWindowId_;
};

WindowTimers::WindowTimers(std::function<void(UINT timerId)> onTick)
    : host_(std::make_unique<Host>(std::move(onTick))) {}

WindowTimers::~WindowTimers() = default;

UINT WindowTimers::Set(UINT timerId, UINT periodMs) { return host_->Set(timerId, periodMs); }

bool WindowTimers::Kill(UINT timerId) { return host_->Kill(timerId); }

bool WindowTimers::IsRunning(UINT timerId) const { return host_->IsRunning(timerId); }

}  // namespace plat
