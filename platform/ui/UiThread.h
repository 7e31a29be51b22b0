#pragma once
// Running a piece of UI work on the UI thread (the QApplication's thread) from any thread.
#include <functional>

namespace plat {

/// True on the thread that runs the QApplication.
bool IsUiThread();
/// Runs work on the UI thread and returns when it is done: directly on the UI
/// thread, else queued to it while the caller waits (served by the UI thread's
/// event loop, also a modal one, and, with the QtMessageBus installed, while the
/// UI thread waits for a worker). False when there is no application object.
bool RunOnUiThread(const std::function<void()>& work);

}  // namespace plat
