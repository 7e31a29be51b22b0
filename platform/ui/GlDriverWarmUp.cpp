#include "platform/ui/GlDriverWarmUp.h"

#include <QGuiApplication>

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace plat {

GlDriverWarmUp::GlDriverWarmUp() {
  // Qt has made Xlib thread-safe (XInitThreads) by now on the xcb platform.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  thread_ = std::thread([this] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    display_ = display;
    // The first GLX question on a connection loads the screen's driver.
    answered_ = glXQueryExtensionsString(display, DefaultScreen(display)) != nullptr;
  });
}

GlDriverWarmUp::~GlDriverWarmUp() {
  Wait();
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool GlDriverWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
  return answered_;
}

}  // namespace plat
