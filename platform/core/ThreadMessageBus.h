#pragma once
// A message bus without a GUI event loop: each thread that owns targets has a
// queue (ThreadQueue) and serves it with PumpMessages or RunUntil, or inside a
// MessageThread loop. Headless code and tests install it.
#include "platform/core/MessageBus.h"
#include "platform/core/MessageThread.h"

#include <functional>

namespace plat {

class ThreadMessageBus : public MessageBus {
 public:
  /// Queues the message on the owner thread's queue (also from the owner itself).
  bool Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// A direct call on the owner thread; from another thread it queues the
  /// message and blocks until the owner has handled it (answering sends made to
  /// the waiting thread meanwhile). 0 for a dead handle or an ended owner thread.
  LRESULT Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam) override;
};

/// Handles the calling thread's queued messages until the queue is empty.
/// Thread messages go to onThreadMessage, or are dropped without one.
/// Returns the number of messages taken from the queue.
int PumpMessages(const ThreadMessageHandler& onThreadMessage = {});

/// Handles the calling thread's messages as they arrive until done() holds or
/// timeoutMs has passed; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs,
              const ThreadMessageHandler& onThreadMessage = {});

}  // namespace plat
