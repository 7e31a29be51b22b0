#pragma once
// Window messages between the parts of the program. Windows (and test doubles)
// derive from MessageTarget and get a handle; PostMessage/SendMessage reach them
// through the installed MessageBus. The Qt event-loop bus lives in platform/ui;
// ThreadMessageBus (ThreadMessageBus.h) serves headless code and tests.
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>

namespace plat {

/// Receiver of window messages. The handle is registered on construction and
/// withdrawn on destruction, so messages to a destroyed target are dropped.
/// The target belongs to the thread that constructed it: its WindowProc always
/// runs on that thread, and it must be destroyed there.
class MessageTarget {
 public:
  MessageTarget();
  virtual ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  HWND GetSafeHwnd() const { return handle_; }
  /// Handles one message; unknown messages return 0.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  HWND handle_ = 0;
};

/// The target of a live handle, or null. Only for the bus implementations.
MessageTarget* LookupTarget(HWND handle);
/// The id of the thread that owns a live handle, or 0.
ThreadId TargetThread(HWND handle);

/// How messages travel: posted ones are queued FIFO per receiver and handled on
/// the receiver's thread; a send from another thread blocks until handled there;
/// a send on the receiver's own thread is a direct call.
class MessageBus {
 public:
  virtual ~MessageBus() = default;
  virtual bool Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  /// Blocks the calling thread until done() holds while still handling what other
  /// threads send to it, so a thread that joins a worker (MessageThread::Stop)
  /// cannot deadlock with that worker's SendMessage. done() may turn true without
  /// any message: implementations re-check it at least every few milliseconds or
  /// when the calling thread's ThreadQueue is woken. The default serves that queue.
  virtual void WaitServing(const std::function<bool()>& done);
};

/// Installs the process-wide bus (not owned); null removes it.
void InstallMessageBus(MessageBus* bus);
MessageBus* CurrentMessageBus();

/// Queues a message for a window; false when the handle is null or dead, or no bus.
bool PostMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
/// Delivers a message and waits for the result; 0 when the handle is null or dead.
LRESULT SendMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
/// Queues a message for a MessageThread's loop; false when no such thread runs.
bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam);

/// The calling thread's id in the numbering of PostThreadMessage.
ThreadId GetCurrentThreadId();

}  // namespace plat
