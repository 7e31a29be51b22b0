#include "platform/ui/QtMessageBus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <condition_variable>
#include <mutex>

namespace plat {

namespace {

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

/// The caller's side of a send from another thread.
struct PendingSend {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  LRESULT result = 0;

  void Answer(LRESULT value) {
    {
      std::lock_guard lock(mutex);
      if (done) return;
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

/// One window message on its way through the Qt event queue. A send that is
/// never delivered (the bus went away first) answers 0 when Qt drops the event,
/// so its caller does not wait forever.
class MessageEvent final : public QEvent {
public:
  MessageEvent(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
               std::shared_ptr<PendingSend> pending)
      : QEvent(kMessageEventType), target_(target), message_(message), wParam_(wParam),
        lParam_(lParam), pending_(std::move(pending)) {}
  ~MessageEvent() override {
    if (pending_) pending_->Answer(0);
  }

  void Deliver() {
    LRESULT result = 0;
    // The handle is looked up only now: a window destroyed meanwhile is skipped.
    if (MessageTarget* target = LookupTarget(target_)) {
      result = target->WindowProc(message_, wParam_, lParam_);
    }
    if (pending_) pending_->Answer(result);
  }

private:
  HWND target_;
  UINT message_;
  WPARAM wParam_;
  LPARAM lParam_;
  std::shared_ptr<PendingSend> pending_;
};

/// Lives on the UI thread; every message event is addressed to it, so Qt keeps
/// posted messages in one FIFO.
class MessageDispatcher final : public QObject {
protected:
  void customEvent(QEvent* event) override {
    if (event->type() == kMessageEventType) static_cast<MessageEvent*>(event)->Deliver();
  }
};

}  // namespace

struct QtMessageBus::Impl {
  MessageBus* otherThreads = nullptr;
  ThreadId uiThread = 0;
  MessageDispatcher dispatcher;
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
  QCoreApplication::postEvent(&impl_->dispatcher,
                              new MessageEvent(target, message, wParam, lParam, nullptr));
  return true;
}

LRESULT QtMessageBus::Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  const ThreadId owner = TargetThread(target);
  if (owner == 0) return 0;
  if (owner != impl_->uiThread) {
    return impl_->otherThreads ? impl_->otherThreads->Send(target, message, wParam, lParam) : 0;
  }
  if (GetCurrentThreadId() == owner) {
    MessageTarget* receiver = LookupTarget(target);
    return receiver ? receiver->WindowProc(message, wParam, lParam) : 0;
  }
  // Sent messages overtake posted ones, as they do on Windows.
  auto pending = std::make_shared<PendingSend>();
  QCoreApplication::postEvent(&impl_->dispatcher,
                              new MessageEvent(target, message, wParam, lParam, pending),
                              Qt::HighEventPriority);
  return pending->Wait();
}

}  // namespace plat
