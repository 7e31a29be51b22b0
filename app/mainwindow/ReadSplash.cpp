#include "app/mainwindow/ReadSplash.h"

#include "app/ui/CSimpleSplashWnd.h"
#include "platform/ui/UiThread.h"

ReadSplash::ReadSplash(QWidget* owner) : owner_(owner) {}

ReadSplash::~ReadSplash() = default;

void ReadSplash::Queue(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
    if (drainPosted_) return;
    drainPosted_ = true;
  }
  if (plat::IsUiThread()) {
    Drain();
    return;
  }
  QMetaObject::invokeMethod(&queue_, [this] { Drain(); }, Qt::QueuedConnection);
}

void ReadSplash::Drain() {
  // The splash's first show turns the event loop: a drain posted meanwhile finds this one
  // running, and this one goes on with what was queued after the window came.
  if (draining_) return;
  draining_ = true;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_.empty()) {
        drainPosted_ = false;
        break;
      }
      work = std::move(pending_.front());
      pending_.pop_front();
    }
    work();
  }
  draining_ = false;
}

void ReadSplash::Create() {
  const int read = ++reads_;
  Queue([this, read] {
    // A read that ended before the UI thread came here needs no window (it would only flash).
    if (!window_ && endedRead_ < read)
      window_ = std::make_unique<CSimpleSplashWnd>(owner_, CSimpleSplashWnd::kSplashBitmap);
  });
}

void ReadSplash::SetText(const std::wstring& text) {
  Queue([this, text] {
    if (window_) window_->SetText(text);
  });
}

void ReadSplash::Hide() {
  endedRead_ = reads_.load();
  Queue([this] {
    if (window_) window_->hide();
  });
}

void ReadSplash::Destroy() {
  endedRead_ = reads_.load();
  Queue([this] { window_.reset(); });
}
