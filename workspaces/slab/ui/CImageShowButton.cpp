#include "workspaces/slab/ui/CImageShowButton.h"

#include <QPainter>

#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"

CImageShowButton::CImageShowButton(QWidget* parent, HWND dialog)
    : QPushButton(QStringLiteral("Loading..."), parent), dialog_(dialog) {
  setMouseTracking(true);
}

bool CImageShowButton::SetImage(const std::uint32_t* pixels, int width, int height) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  return true;
}

bool CImageShowButton::DrawImage(int skip) {
  if (skip == 0 && pixels_ && width_ > 0 && height_ > 0) {
    // The alpha byte is 1, so the bytes are read as opaque RGB.
    shown_ = QImage(reinterpret_cast<const uchar*>(pixels_), width_, height_, width_ * 4,
                    QImage::Format_RGB32)
                 .copy();
    repaint();
  }
  return false;
}

void CImageShowButton::mouseMoveEvent(QMouseEvent* event) {
  // The magnifier takes this as the pointer having entered the picture.
  plat::PostMessage(dialog_, UM_AIRWAY_SEED, 0, 0);
  QPushButton::mouseMoveEvent(event);
}

void CImageShowButton::paintEvent(QPaintEvent* event) {
  if (shown_.isNull()) return QPushButton::paintEvent(event);
  QPainter painter(this);
  painter.drawImage(rect(), shown_);
}
