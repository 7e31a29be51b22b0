#include "data/shell/ScreenCapture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstring>

#include "data/shell/BmpFile.h"

namespace {

// The bitmap a capture gives: 16 bits per pixel on 15/16-bit screens, else 32 (X stores
// depth-24 pixels in 32 bits, as Windows does).
int CaptureBitsPerPixel(const QScreen* screen) {
  const int depth = screen->depth();
  return (depth == 15 || depth == 16) ? 16 : 32;
}

BmpPixels ToBmpPixels(const QImage& grabbed, int bitsPerPixel) {
  const QImage image =
      grabbed.convertToFormat(bitsPerPixel == 16 ? QImage::Format_RGB555 : QImage::Format_RGB32);
  BmpPixels pixels;
  pixels.width = image.width();
  pixels.height = image.height();
  pixels.bitsPerPixel = bitsPerPixel;
  pixels.bytesPerRow = BmpBytesPerRow(pixels.width, bitsPerPixel);
  pixels.rows.assign(pixels.bytesPerRow * pixels.height, 0);
  const std::size_t usedBytes = static_cast<std::size_t>(pixels.width) * bitsPerPixel / 8;
  // RGB32 and RGB555 in memory are B, G, R, X and little-endian 5-5-5: the DIB layouts.
  for (int y = 0; y < pixels.height; ++y) {
    const std::size_t targetRow = static_cast<std::size_t>(pixels.height - 1 - y);
    std::memcpy(pixels.rows.data() + targetRow * pixels.bytesPerRow, image.constScanLine(y),
                usedBytes);
  }
  return pixels;
}

bool SaveGrab(const QPixmap& grab, const QScreen* screen, const std::wstring& path) {
  if (grab.isNull()) {
    return false;
  }
  return WriteBmpFile(path, ToBmpPixels(grab.toImage(), CaptureBitsPerPixel(screen)));
}

}  // namespace

bool SaveScreenToBmp(const std::wstring& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (path.empty() || !screen) {
    return false;
  }
  return SaveGrab(screen->grabWindow(0), screen, path);
}

bool SaveWindowToBmp(QWidget* window, const std::wstring& path) {
  if (!window || path.empty()) {
    return false;
  }
  QWidget* topLevel = window->window();
  QScreen* screen = topLevel->screen();
  if (!screen) {
    return false;
  }
  // Grab the top-level X window at the widget's place, so GL content is captured as shown.
  const QPoint origin = window->mapTo(topLevel, QPoint(0, 0));
  return SaveGrab(screen->grabWindow(topLevel->winId(), origin.x(), origin.y(), window->width(),
                                     window->height()),
                  screen, path);
}
