#pragma once
// The message bus of the GUI program: window messages travel through the Qt event
// loop of the UI thread, so they are also served inside modal loops (QDialog::exec,
// message boxes).
#include "platform/core/MessageBus.h"

#include <functional>
#include <memory>

namespace plat {

/// Delivers messages to targets of the UI thread (the thread that constructs the
/// bus, after the QApplication exists). Posted messages keep their order; a send
/// from another thread blocks until the UI thread has handled it and returns the
/// handler's result; a send on the UI thread is a direct call. Messages for
/// targets of other threads go to otherThreads (for example a ThreadMessageBus);
/// without one they are refused (false / 0).
///
/// Start-up order: SetDefaultSurfaceFormat(); the QApplication; a ThreadMessageBus
/// and this bus over it; InstallMessageBus(&bus). Uninstall before destroying it.
/// The UI thread only posts to workers: a send from it to a worker's target
/// would not answer that worker's own sends meanwhile.
class QtMessageBus final : public MessageBus {
 public:
  explicit QtMessageBus(MessageBus* otherThreads = nullptr);
  ~QtMessageBus() override;  ///< sends still waiting return 0
  QtMessageBus(const QtMessageBus&) = delete;
  QtMessageBus& operator=(const QtMessageBus&) = delete;

  bool Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// On the UI thread: waits until done() holds, answering sends from other
  /// threads meanwhile (posted messages stay queued). Elsewhere as otherThreads.
  void WaitServing(const std::function<bool()>& done) override;

  /// Runs work on the UI thread and returns when it is done. From another thread
  /// it travels like a send, so the event loop, modal loops and WaitServing all
  /// serve it; on the UI thread it is a direct call.
  void RunOnUiThread(const std::function<void()>& work);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
