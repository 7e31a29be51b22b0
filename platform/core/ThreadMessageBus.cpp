/*
 * Carries window messages between threads over per-thread queues. A post only queues the message.
 * A send calls the receiver directly on its own thread, or queues the message with a reply slot
 * and serves sends reaching its own queue until that slot is filled. The loops further down run on
 * the receiving thread and hand each message to DispatchWindowMessage, which fills the slot.
 */
#include "platform/core/ThreadMessageBus.h"

#include "platform/core/ThreadQueue.h"

#include <chrono>

namespace plat {

bool ThreadMessageBus::Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  auto queue = FindThreadQueue(TargetThread(target));
  return queue && queue->Push(QueuedMessage{target, message, wParam, lParam, nullptr});
}

LRESULT ThreadMessageBus::Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  const ThreadId owner = TargetThread(target);
  if (owner == 0) return 0;
  if (owner == GetCurrentThreadId()) {
    MessageTarget* receiver = LookupTarget(target);
    return receiver ? receiver->WindowProc(message, wParam, lParam) : 0;
  }
  auto queue = FindThreadQueue(owner);
  if (!queue) return 0;
  auto ownQueue = CurrentThreadQueue();
  // Shared by this frame and the queued message, so the slot lives until both have let go.
  auto reply = std::make_shared<SentReply>();
  reply->senderQueue = ownQueue;
  if (!queue->Push(QueuedMessage{target, message, wParam, lParam, reply})) return 0;
  ownQueue->ServeSentUntil([&] { return reply->done.load(); });
  return reply->result;
}

namespace {

void Handle(const QueuedMessage& message, const ThreadMessageHandler& onThreadMessage) {
  if (DispatchWindowMessage(message)) return;
  if (onThreadMessage)
    onThreadMessage(ThreadMessage{message.message, message.wParam, message.lParam});
}

}  // namespace

int PumpMessages(const ThreadMessageHandler& onThreadMessage) {
  auto queue = CurrentThreadQueue();
  int handled = 0;
  QueuedMessage message;
  while (queue->TryPop(message)) {
    Handle(message, onThreadMessage);
    ++handled;
  }
  return handled;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs,
              const ThreadMessageHandler& onThreadMessage) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto queue = CurrentThreadQueue();
  while (!done()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // With timeoutMs 0 no message is taken; asking done() once more lets a condition met at the
    // last moment count.
    if (left <= 0) return done();
    // Short slices: done() may turn true through another thread without a message.
    QueuedMessage message;
    // With 200 ms left this waits at most 5, with 3 left at most 3.
    if (queue->WaitPopFor(message, static_cast<int>(std::min<long long>(left, 5))))
      Handle(message, onThreadMessage);
  }
  return true;
}

}  // namespace plat
