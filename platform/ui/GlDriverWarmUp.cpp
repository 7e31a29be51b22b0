#include "platform/ui/GlDriverWarmUp.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace plat {
namespace {

// Has Qt load every image format plug-in: reading an image of unknown content asks each one.
// Qt keeps them loaded for the process.
void LoadImageFormatPlugins() {
  QByteArray unknown("\x01\x02\x03\x04");
  QBuffer buffer(&unknown);
  if (!buffer.open(QIODevice::ReadOnly)) return;
  QImageReader reader(&buffer);
  reader.canRead();
}

}  // namespace

GlDriverWarmUp::GlDriverWarmUp() {
  // Qt has made Xlib thread-safe (XInitThreads) by now on the xcb platform.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  thread_ = std::thread([this] {
    // The UI thread's first icons (the menu bar's) load Qt's image plug-ins: loaded first, as a
    // library load started during the driver's waits for all of it (the loader's lock).
    LoadImageFormatPlugins();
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
