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

/// Handles one thread message. Returns false to end the loop; the standard loop
/// ends only on UM_THREAD_QUIT, whatever the handler returns for other messages.
using ThreadMessageHandler = std::function<void(const ThreadMessage&)>;

/// Starts a thread whose queue exists before its id is published; the loop waits
/// for messages and hands each to the handler; UM_THREAD_QUIT ends it.
/// Messages the handler does not know are its business to drop.
class MessageThread {
public:
  explicit MessageThread(std::string name);
  ~MessageThread();  ///< posts UM_THREAD_QUIT and joins when still running
  MessageThread(const MessageThread&) = delete;
  MessageThread& operator=(const MessageThread&) = delete;

  /// Starts the loop; returns the thread id (0 if it was already started).
  ThreadId Start(ThreadMessageHandler handler);
  /// Posts UM_THREAD_QUIT and waits for the loop to end.
  void Stop();
  ThreadId Id() const;
  bool Running() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
