#pragma once
// Loads the OpenGL driver on a thread of its own while the program starts: the first GL window
// would otherwise load it on the UI thread (a software renderer brings a large library and its
// LLVM). The thread asks GLX through an X connection of its own, kept until this object goes so
// that the driver stays loaded for the windows. Qt's image format plug-ins are loaded first: a
// library load on another thread waits for the driver's whole load (the loader's lock).
#include <thread>

namespace plat {

class GlDriverWarmUp {
 public:
  /// Starts the thread on an X display (xcb platform, after the QApplication exists); does
  /// nothing on other platforms.
  GlDriverWarmUp();
  /// Waits for the thread and closes its connection.
  ~GlDriverWarmUp();
  GlDriverWarmUp(const GlDriverWarmUp&) = delete;
  GlDriverWarmUp& operator=(const GlDriverWarmUp&) = delete;

  /// Waits for the thread; true when the driver answered (for tests).
  bool Wait();

 private:
  std::thread thread_;
  void* display_ = nullptr;  ///< the thread's X connection; touched by it until joined
  bool answered_ = false;
};

}  // namespace plat
