/*
 * Keeps the process-wide table of message targets and passes messages to the installed bus. A
 * target registers in its constructor and gets a handle; PostMessage and SendMessage check that
 * the handle is live before the bus sees the message. PostThreadMessage goes round the bus,
 * straight into a thread's queue.
 */
#include "platform/core/MessageBus.h"

#include "platform/core/ThreadQueue.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

struct TargetEntry {
  MessageTarget* target = nullptr;
  ThreadId thread = 0;
};

struct TargetRegistry {
  std::mutex mutex;
  std::unordered_map<HWND, TargetEntry> targets;
  HWND lastHandle = 0;  // handles are never reused within a run
};

// Built on first use, so a target constructed during static initialisation still finds it.
TargetRegistry& Targets() {
  static TargetRegistry registry;
  return registry;
}

std::atomic<MessageBus*> installedBus{nullptr};
std::atomic<ThreadId> lastThreadId{0};

}  // namespace

MessageTarget::MessageTarget() {
  // The owning thread gets its queue now, so messages posted before it first
  // pumps are kept, not dropped.
  CurrentThreadQueue();
  auto& registry = Targets();
  std::lock_guard lock(registry.mutex);
  // Counting starts at 1, which leaves 0 free to mean no window.
  handle_ = ++registry.lastHandle;
  registry.targets[handle_] = TargetEntry{this, GetCurrentThreadId()};
}

MessageTarget::~MessageTarget() {
  auto& registry = Targets();
  std::lock_guard lock(registry.mutex);
  registry.targets.erase(handle_);
}

// The lock ends with the return, so the pointer holds only as long as the target lives; on the
// target's own thread it cannot be destroyed in between.
MessageTarget* LookupTarget(HWND handle) {
  auto& registry = Targets();
  std::lock_guard lock(registry.mutex);
  auto it = registry.targets.find(handle);
  return it == registry.targets.end() ? nullptr : it->second.target;
}

ThreadId TargetThread(HWND handle) {
  auto& registry = Targets();
  std::lock_guard lock(registry.mutex);
  auto it = registry.targets.find(handle);
  return it == registry.targets.end() ? 0 : it->second.thread;
}

void MessageBus::WaitServing(const std::function<bool()>& done) {
  CurrentThreadQueue()->ServeSentUntil(done);
}

void InstallMessageBus(MessageBus* bus) { installedBus.store(bus); }

MessageBus* CurrentMessageBus() { return installedBus.load(); }

bool PostMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageBus* bus = CurrentMessageBus();
  // TargetThread returns 0 for a null or withdrawn handle.
  if (!bus || TargetThread(target) == 0) return false;
  return bus->Post(target, message, wParam, lParam);
}

LRESULT SendMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageBus* bus = CurrentMessageBus();
  if (!bus || TargetThread(target) == 0) return 0;
  return bus->Send(target, message, wParam, lParam);
}

bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam) {
  if (thread == 0) return false;
  auto queue = FindThreadQueue(thread);
  // Target handle 0 marks a message meant for the thread itself, not for a window.
  return queue && queue->Push(QueuedMessage{0, message, wParam, lParam, nullptr});
}

ThreadId GetCurrentThreadId() {
  // Each thread draws its number at its first call and keeps it; numbers start at 1, so 0 can
  // stand for no thread.
  thread_local const ThreadId id = ++lastThreadId;
  return id;
}

}  // namespace plat
