#pragma once
// The message queue of one thread: posted window messages, messages sent from
// other threads and thread messages, in arrival order. ThreadMessageBus and
// MessageThread deliver through it; PostThreadMessage finds it by thread id.
#include "platform/core/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace plat {

class ThreadQueue;

/// Answer slot of a message sent across threads. The handling thread stores the
/// result, sets done and wakes the sender's queue, where the sender waits.
struct SentReply {
  std::atomic<bool> done{false};
  LRESULT result = 0;
  std::shared_ptr<ThreadQueue> senderQueue;
  void Complete(LRESULT value);
};

struct QueuedMessage {
  HWND target = 0;  ///< 0: a thread message
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::shared_ptr<SentReply> reply;  ///< set for a sent message
};

class ThreadQueue {
 public:
  explicit ThreadQueue(ThreadId owner) : owner_(owner) {}
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  ThreadId Owner() const { return owner_; }
  /// Appends a message; false once the queue is closed (its thread has ended).
  bool Push(QueuedMessage message);
  /// Waits for the next message; false when the queue is closed and empty.
  bool WaitPop(QueuedMessage& out);
  /// As WaitPop, giving up after timeoutMs (also false then).
  bool WaitPopFor(QueuedMessage& out, int timeoutMs);
  bool TryPop(QueuedMessage& out);
  /// Handles only messages sent from other threads until done() holds, so a
  /// thread that waits on another one still answers that thread's sends.
  void ServeSentUntil(const std::function<bool()>& done);
  /// Wakes ServeSentUntil so it re-checks its condition.
  void Wake();
  /// Refuses further messages and answers every pending send with 0.
  void Close();

 private:
  const ThreadId owner_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<QueuedMessage> messages_;
  bool closed_ = false;
};

/// The queue of a thread, or null when that thread has none (or has ended).
std::shared_ptr<ThreadQueue> FindThreadQueue(ThreadId thread);
/// The calling thread's queue, made and registered on first use; it is closed
/// and withdrawn when the thread ends (or by CloseCurrentThreadQueue).
std::shared_ptr<ThreadQueue> CurrentThreadQueue();
/// The calling thread's queue if it has one, else null.
std::shared_ptr<ThreadQueue> CurrentThreadQueueIfAny();
/// Closes and withdraws the calling thread's queue: later posts to it fail.
void CloseCurrentThreadQueue();

/// Handles a window message on the calling thread: calls its target's
/// WindowProc when the target is alive and belongs to this thread, and answers
/// a sent message (0 for a dead target). Thread messages are left alone.
/// Returns true when the message was a window message.
bool DispatchWindowMessage(const QueuedMessage& message);

}  // namespace plat
