#pragma once
// Compiles a GL context's blit to its window on a thread of its own. With Mesa's software
// renderer the first blit of a frame buffer to a window compiles shaders for that context (some
// 60 ms, kept in no cache), and a view pays it at its first frame, on the UI thread. The thread
// makes the context current on an offscreen buffer of the same configuration and does once what
// showing a frame does: a same-size blit from a colour texture and the alpha clear. The
// context's GL state is as before afterwards. Meanwhile no other thread may make the context
// current. GLX contexts only; for others nothing is started.
#include <atomic>
#include <functional>
#include <thread>

class QOpenGLContext;

namespace plat {

class GlBlitWarmUp {
 public:
  /// Starts for the context, which must be current on the calling thread and is released by
  /// it; `finished` runs on the thread once the context is free again (not when nothing starts).
  GlBlitWarmUp(QOpenGLContext& context, int width, int height, std::function<void()> finished);
  /// Waits for the thread.
  ~GlBlitWarmUp();
  GlBlitWarmUp(const GlBlitWarmUp&) = delete;
  GlBlitWarmUp& operator=(const GlBlitWarmUp&) = delete;

  bool Started() const { return thread_.joinable(); }
  /// Waits for the thread; true when the blit ran.
  bool Wait();

 private:
  std::thread thread_;
  std::atomic<bool> blitted_{false};
};

}  // namespace plat
