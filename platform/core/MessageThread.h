#pragma once
// A worker thread with its own message queue, standing in for a Win32 thread that
// runs a GetMessage loop and receives PostThreadMessage.
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace plat {

struct ThreadMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

/// Handles one thread message; numbers it does not know it simply ignores.
using ThreadMessageHandler = std::function<void(const ThreadMessage&)>;

/// A thread running a GetMessage-style loop. Its queue exists before its id is
/// published, so nothing posted to the id is lost. The loop hands each thread
/// message to the handler; only UM_THREAD_QUIT ends it (WM_QUIT, which ends a
/// plain GetMessage loop, is just another message here). Window messages for
/// targets that the thread owns are dispatched to them.
class MessageThread {
 public:
  explicit MessageThread(std::string name);
  ~MessageThread();  ///< posts UM_THREAD_QUIT and joins when still running
  MessageThread(const MessageThread&) = delete;
  MessageThread& operator=(const MessageThread&) = delete;

  /// Starts the loop and returns its thread id once the queue is ready
  /// (0 if it was already started).
  ThreadId Start(ThreadMessageHandler handler);
  /// Posts UM_THREAD_QUIT and waits for the loop to end. While waiting, the
  /// caller still answers messages the worker sends to it. From the worker
  /// itself it only posts the quit.
  void Stop();
  ThreadId Id() const;
  bool Running() const;  ///< started and the loop has not ended

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace plat
