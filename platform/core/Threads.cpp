#include "platform/core/Threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace plat {

int UsableCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunAtIdlePriority(const char* name) {
  pthread_setname_np(pthread_self(), name);
  const sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
}

void JoinAtNormalPriority(std::thread& thread) {
  if (!thread.joinable()) return;
  const sched_param normal{};
  pthread_setschedparam(thread.native_handle(), SCHED_OTHER, &normal);
  thread.join();
}

ThreadSignalStack::ThreadSignalStack() {
  // A thread that already has one (the main thread, from the crash handler) keeps it.
  if (HasSignalStack()) return;
  memory_ = std::make_unique<char[]>(kBytes);
  stack_t stack{};
  stack.ss_sp = memory_.get();
  stack.ss_size = kBytes;
  installed_ = sigaltstack(&stack, nullptr) == 0;
  if (!installed_) memory_.reset();
}

ThreadSignalStack::~ThreadSignalStack() {
  if (!installed_) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
}

bool HasSignalStack() {
  stack_t current{};
  return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
}

std::thread StartThread(std::function<void()> body) {
  return std::thread([body = std::move(body)] {
    const ThreadSignalStack signalStack;
    body();
  });
}

void RunOnThreads(int threads, const std::function<void()>& body) {
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(std::max(0, threads - 1)));
  try {
    for (int t = 1; t < threads; ++t) helpers.push_back(StartThread(body));
  } catch (...) {
    // No room for another thread: the helpers made use body and the caller's frame, and are
    // joined before the failure leaves it.
    for (std::thread& helper : helpers) helper.join();
    throw;
  }
  body();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace plat
