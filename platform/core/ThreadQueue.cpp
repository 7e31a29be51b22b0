/*
 * Keeps one closable message queue per thread and a registry that finds it by thread id. Other
 * threads push under the queue's mutex; the owner pops, or while blocked in a send takes out only
 * messages that carry a reply. Dispatching runs the target and completes the reply, which wakes
 * the sender through its own queue. When a thread ends, its queue leaves the registry first and is
 * then closed, which answers the sends still pending.
 */
#include "platform/core/ThreadQueue.h"

#include "platform/core/MessageBus.h"
#include "platform/core/MessagePayloads.h"

#include <chrono>
#include <unordered_map>

namespace plat {

void SentReply::Complete(LRESULT value) {
  // The result is stored before done, because the sender reads it without a lock as soon as it
  // sees done.
  result = value;
  done.store(true);
  if (senderQueue) senderQueue->Wake();
}

ThreadQueue::~ThreadQueue() { Close(); }

bool ThreadQueue::Push(QueuedMessage message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    messages_.push_back(std::move(message));
  }
  arrived_.notify_all();
  return true;
}

bool ThreadQueue::WaitPop(QueuedMessage& out) {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] { return closed_ || !messages_.empty(); });
  // Close empties the deque under this same lock, so finding it empty after the wait means the
  // queue is closed.
  if (messages_.empty()) return false;
  out = std::move(messages_.front());
  messages_.pop_front();
  return true;
}

bool ThreadQueue::WaitPopFor(QueuedMessage& out, int timeoutMs) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                    [this] { return closed_ || !messages_.empty(); });
  if (messages_.empty()) return false;
  out = std::move(messages_.front());
  messages_.pop_front();
  return true;
}

bool ThreadQueue::TryPop(QueuedMessage& out) {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) return false;
  out = std::move(messages_.front());
  messages_.pop_front();
  return true;
}

void ThreadQueue::ServeSentUntil(const std::function<bool()>& done) {
  for (;;) {
    QueuedMessage sent;
    {
      std::unique_lock lock(mutex_);
      auto firstSent = messages_.end();
      // Posted messages keep their place: with post A, send B, post C queued, B is taken and A and
      // C stay for a later pop.
      arrived_.wait(lock, [&] {
        if (done()) return true;
        for (firstSent = messages_.begin(); firstSent != messages_.end(); ++firstSent)
          if (firstSent->reply) return true;
        return false;
      });
      if (done()) return;
      sent = std::move(*firstSent);
      messages_.erase(firstSent);
    }
    // Runs with the mutex released, since the window procedure may push to this queue or send in
    // turn.
    DispatchWindowMessage(sent);
  }
}

void ThreadQueue::Wake() {
  // Taking the lock orders the wake-up after the waiter's check of its condition.
  { std::lock_guard lock(mutex_); }
  arrived_.notify_all();
}

void ThreadQueue::Close() {
  std::deque<QueuedMessage> pending;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Swapping under the lock lets the loop below complete replies, which lock the senders'
    // queues, without holding this one.
    pending.swap(messages_);
  }
  arrived_.notify_all();
  for (auto& message : pending) {
    // What nobody will take is dropped with the queue.
    if (message.target != 0) DropPayload(message.message, message.wParam);
    if (message.reply) message.reply->Complete(0);
  }
}

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unordered_map<ThreadId, std::shared_ptr<ThreadQueue>>& Registry() {
  static std::unordered_map<ThreadId, std::shared_ptr<ThreadQueue>> queues;
  return queues;
}

void Withdraw(const std::shared_ptr<ThreadQueue>& queue) {
  if (!queue) return;
  {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(queue->Owner());
    // Erases the entry only if it is this very queue, so another one registered under the same id
    // stays.
    if (it != Registry().end() && it->second == queue) Registry().erase(it);
  }
  queue->Close();
}

// Closes the thread's queue when the thread ends, so nothing waits on a dead thread.
struct CurrentQueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~CurrentQueueHolder() { Withdraw(queue); }
};

thread_local CurrentQueueHolder currentQueue;

}  // namespace

std::shared_ptr<ThreadQueue> FindThreadQueue(ThreadId thread) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(thread);
  return it == Registry().end() ? nullptr : it->second;
}

std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
  // Also true after CloseCurrentThreadQueue, so a later call registers a fresh queue.
  if (!currentQueue.queue) {
    auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    {
      std::lock_guard lock(RegistryMutex());
      Registry()[queue->Owner()] = queue;
    }
    currentQueue.queue = std::move(queue);
  }
  return currentQueue.queue;
}

std::shared_ptr<ThreadQueue> CurrentThreadQueueIfAny() { return currentQueue.queue; }

void CloseCurrentThreadQueue() {
  Withdraw(currentQueue.queue);
  currentQueue.queue.reset();
}

bool DispatchWindowMessage(const QueuedMessage& message) {
  if (message.target == 0) return false;
  LRESULT result = 0;
  const ThreadId owner = TargetThread(message.target);
  // The target is looked up now, not when queued, as it may have gone in between.
  MessageTarget* target = owner == GetCurrentThreadId() ? LookupTarget(message.target) : nullptr;
  if (target) {
    result = target->WindowProc(message.message, message.wParam, message.lParam);
  } else if (owner == 0) {
    DropPayload(message.message, message.wParam);  // the window has gone
  }
  // Answered even when no target ran; otherwise the sender would wait on.
  if (message.reply) message.reply->Complete(result);
  return true;
}

}  // namespace plat
