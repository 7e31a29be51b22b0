#include "platform/ui/QtMessageBus.h"

#include "platform/core/MessagePayloads.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace plat {

namespace {

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

/// A message sent from another thread to a UI target. It is handled exactly
/// once: by the Qt event loop, or by WaitServing while the UI thread waits.
struct SentMessage {
  HWND target = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::atomic<bool> claimed{false};
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  LRESULT result = 0;

  void Answer(LRESULT value) {
    {
      std::lock_guard lock(mutex);
      done = true;
      result = value;
    }
    answered.notify_all();
  }
  LRESULT Wait() {
    std::unique_lock lock(mutex);
    answered.wait(lock, [this] { return done; });
    return result;
  }
};

LRESULT CallTarget(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handle is looked up only now: a window destroyed meanwhile is skipped.
  MessageTarget* receiver = LookupTarget(target);
  if (receiver) return receiver->WindowProc(message, wParam, lParam);
  DropPayload(message, wParam);
  return 0;
}

/// The sends from other threads that wait for the UI thread.
class SentQueue {
 public:
  void Add(const std::shared_ptr<SentMessage>& sent) {
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back(sent);
    }
    arrived_.notify_all();
  }
  /// Handles the send unless it was handled already.
  void Serve(const std::shared_ptr<SentMessage>& sent) {
    if (sent->claimed.exchange(true)) return;
    {
      std::lock_guard lock(mutex_);
      waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), sent), waiting_.end());
    }
    sent->Answer(CallTarget(sent->target, sent->message, sent->wParam, sent->lParam));
  }
  /// The oldest waiting send, waiting up to timeout for one; null if none.
  std::shared_ptr<SentMessage> Next(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [this] { return !waiting_.empty(); });
    return waiting_.empty() ? nullptr : waiting_.front();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::shared_ptr<SentMessage>> waiting_;
};

/// One window message on its way through the Qt event queue. A send that is
/// never delivered (the bus went away first) answers 0 when Qt drops the event,
/// so its caller does not wait forever.
class MessageEvent final : public QEvent {
 public:
  MessageEvent(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
      : QEvent(kMessageEventType),
        target_(target),
        message_(message),
        wParam_(wParam),
        lParam_(lParam) {}
  MessageEvent(std::shared_ptr<SentMessage> sent, SentQueue& queue)
      : QEvent(kMessageEventType), sent_(std::move(sent)), queue_(&queue) {}
  ~MessageEvent() override {
    if (sent_ && !sent_->claimed.exchange(true)) {
      DropPayload(sent_->message, sent_->wParam);
      sent_->Answer(0);
    }
    // A post Qt discards undelivered (the bus went away first) drops what it carries.
    if (!sent_ && !delivered_) DropPayload(message_, wParam_);
  }

  void Deliver() {
    if (sent_) {
      queue_->Serve(sent_);
    } else {
      delivered_ = true;
      CallTarget(target_, message_, wParam_, lParam_);
    }
  }

 private:
  HWND target_ = 0;
  UINT message_ = 0;
  WPARAM wParam_ = 0;
  LPARAM lParam_ = 0;
  bool delivered_ = false;
  std::shared_ptr<SentMessage> sent_;
  SentQueue* queue_ = nullptr;
};

/// Lives on the UI thread; every message event is addressed to it, so Qt keeps
/// posted messages in one FIFO.
class MessageDispatcher final : public QObject {
 public:
  /// Queues event for the UI thread. What the caller wrote before (the event, a send's
  /// record, the payload a message carries) is visible to the delivery: Qt's queue hands
  /// the event over through locks of its own, which ThreadSanitizer does not see, so the
  /// hand-over also releases and acquires handedOver_.
  void Hand(MessageEvent* event, int priority = Qt::NormalEventPriority) {
    handedOver_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, event, priority);
  }
  // QObject's destructor deletes the events still queued.
  ~MessageDispatcher() override { handedOver_.load(std::memory_order_acquire); }

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() != kMessageEventType) return;
    handedOver_.load(std::memory_order_acquire);
    static_cast<MessageEvent*>(event)->Deliver();
  }

 private:
  std::atomic<unsigned> handedOver_{0};
};

/// Runs the work whose address a message carries, on the thread that owns it.
class UiWorkTarget final : public MessageTarget {
 public:
  static constexpr UINT kRunWork = WM_USER;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message != kRunWork) return 0;
    (*reinterpret_cast<const std::function<void()>*>(wParam))();
    return 1;
  }
};

}  // namespace

struct QtMessageBus::Impl {
  MessageBus* otherThreads = nullptr;
  ThreadId uiThread = 0;
  UiWorkTarget work;
  SentQueue sends;
  MessageDispatcher dispatcher;  // after sends: destroyed first, answering what it still holds
};

QtMessageBus::QtMessageBus(MessageBus* otherThreads) : impl_(std::make_unique<Impl>()) {
  impl_->otherThreads = otherThreads;
  impl_->uiThread = GetCurrentThreadId();
}

QtMessageBus::~QtMessageBus() = default;

bool QtMessageBus::Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  const ThreadId owner = TargetThread(target);
  if (owner == 0) return false;
  if (owner != impl_->uiThread) {
    return impl_->otherThreads && impl_->otherThreads->Post(target, message, wParam, lParam);
  }
  impl_->dispatcher.Hand(new MessageEvent(target, message, wParam, lParam));
  return true;
}

LRESULT QtMessageBus::Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  const ThreadId owner = TargetThread(target);
  if (owner == 0) return 0;
  if (owner != impl_->uiThread) {
    return impl_->otherThreads ? impl_->otherThreads->Send(target, message, wParam, lParam) : 0;
  }
  if (GetCurrentThreadId() == owner) return CallTarget(target, message, wParam, lParam);
  auto sent = std::make_shared<SentMessage>();
  sent->target = target;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  impl_->sends.Add(sent);
  // Sent messages overtake posted ones, as they do on Windows.
  impl_->dispatcher.Hand(new MessageEvent(sent, impl_->sends), Qt::HighEventPriority);
  return sent->Wait();
}

void QtMessageBus::RunOnUiThread(const std::function<void()>& work) {
  Send(impl_->work.GetSafeHwnd(), UiWorkTarget::kRunWork, reinterpret_cast<WPARAM>(&work), 0);
}

void QtMessageBus::WaitServing(const std::function<bool()>& done) {
  if (GetCurrentThreadId() != impl_->uiThread) {
    if (impl_->otherThreads) {
      impl_->otherThreads->WaitServing(done);
    } else {
      MessageBus::WaitServing(done);
    }
    return;
  }
  // Only sends are answered here, as a Windows thread blocked in a wait answers
  // SendMessage but leaves posted messages queued.
  while (!done()) {
    if (auto sent = impl_->sends.Next(std::chrono::milliseconds(5))) impl_->sends.Serve(sent);
  }
}

}  // namespace plat
