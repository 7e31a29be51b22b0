#pragma once
// The splash window of a data read, driven from the reading thread: each call queues the
// window's work to the UI thread and returns at once, so the read never waits for a UI thread
// that is busy (the first paint of the views takes a while). The work runs in call order; a
// window the UI thread gets to only after the read ended is not made at all.
#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "data/DataReadJob.h"

class CSimpleSplashWnd;
class QWidget;

class ReadSplash final : public zect::zd::IReadSplash {
 public:
  /// owner: the main window's widget (outlives this object). Made on the UI thread.
  explicit ReadSplash(QWidget* owner);
  ~ReadSplash() override;  ///< on the UI thread; work still queued is dropped

  void Create() override;
  void SetText(const std::wstring& text) override;
  void Hide() override;
  void Destroy() override;

 private:
  void Queue(std::function<void()> work);
  /// Runs the queued work on the UI thread, in order, until none is left.
  void Drain();

  QWidget* owner_;
  std::unique_ptr<CSimpleSplashWnd> window_;  ///< touched on the UI thread only
  std::mutex mutex_;
  std::deque<std::function<void()>> pending_;  ///< under mutex_
  bool drainPosted_ = false;                   ///< under mutex_
  bool draining_ = false;                      ///< UI thread only
  std::atomic<int> reads_{0};      ///< Create calls so far
  std::atomic<int> endedRead_{0};  ///< the read whose Hide or Destroy came last
  QObject queue_;  ///< lives on the UI thread; its death drops a drain still posted to it
};
