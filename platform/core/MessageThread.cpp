/*
 * Runs a message loop on a worker thread and ties its start and end to the thread that controls
 * it. Start waits on a promise until the worker has its queue and id. Stop posts the quit number
 * and keeps serving messages until the loop reports itself finished. Both sides share Impl, whose
 * finished flag and joinerQueue carry the end signal.
 */
#include "platform/core/MessageThread.h"

#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/SpareThreads.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/Threads.h"

#include <pthread.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace plat {

struct MessageThread::Impl {
  std::string name;
  std::thread thread;
  std::atomic<ThreadId> id{0};
  std::atomic<bool> finished{false};
  std::mutex joinerMutex;
  std::shared_ptr<ThreadQueue> joinerQueue;  // woken when the loop ends

  void Loop(ThreadMessageHandler handler, std::promise<ThreadId> started) {
    // Linux allows thread names of 15 characters plus the terminator and refuses a longer one,
    // hence the cut.
    if (!name.empty()) pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    auto queue = CurrentThreadQueue();
    started.set_value(GetCurrentThreadId());
    QueuedMessage message;
    while (queue->WaitPop(message)) {
      if (DispatchWindowMessage(message)) continue;
      if (message.message == UM_THREAD_QUIT) break;
      if (handler) handler(ThreadMessage{message.message, message.wParam, message.lParam});
    }
    CloseCurrentThreadQueue();
    // Set before joinerMutex is taken: a Stop that stores its queue too late to be woken then
    // finds the flag already true.
    finished.store(true);
    std::lock_guard lock(joinerMutex);
    if (joinerQueue) joinerQueue->Wake();
  }
};

MessageThread::MessageThread(std::string name) : impl_(std::make_shared<Impl>()) {
  impl_->name = std::move(name);
}

MessageThread::~MessageThread() {
  Stop();
  if (impl_->thread.joinable()) impl_->thread.detach();  // destroyed on its own thread
}

ThreadId MessageThread::Start(ThreadMessageHandler handler) {
  // The id is never reset, so a second Start returns 0 even after Stop.
  if (impl_->thread.joinable() || impl_->id.load() != 0) return 0;
  // Shared because std::function needs a copyable callable, while a promise can only be moved.
  auto started = std::make_shared<std::promise<ThreadId>>();
  auto startedId = started->get_future();
  // The thread shares the state, which may outlive this object when it is
  // destroyed from its own loop.
  std::function<void()> loop = [impl = impl_, handler = std::move(handler), started] {
    const ThreadSignalStack signalStack;
    impl->Loop(handler, std::move(*started));
  };
  // A spare thread made earlier starts without the loader's lock (SpareThreads.h).
  impl_->thread = RunOnSpareThread(loop);
  if (!impl_->thread.joinable()) impl_->thread = std::thread(std::move(loop));
  impl_->id.store(startedId.get());
  return impl_->id.load();
}

void MessageThread::Stop() {
  if (!impl_->thread.joinable()) return;
  PostThreadMessage(impl_->id.load(), UM_THREAD_QUIT, 0, 0);
  // A thread cannot join itself; the destructor detaches it in this case.
  if (impl_->thread.get_id() == std::this_thread::get_id()) return;
  {
    std::lock_guard lock(impl_->joinerMutex);
    impl_->joinerQueue = CurrentThreadQueue();
  }
  const auto finished = [this] { return impl_->finished.load(); };
  if (MessageBus* bus = CurrentMessageBus())
    bus->WaitServing(finished);
  else
    CurrentThreadQueue()->ServeSentUntil(finished);
  {
    std::lock_guard lock(impl_->joinerMutex);
    impl_->joinerQueue.reset();
  }
  impl_->thread.join();
}

ThreadId MessageThread::Id() const { return impl_->id.load(); }

bool MessageThread::Running() const { return impl_->id.load() != 0 && !impl_->finished.load(); }

}  // namespace plat
