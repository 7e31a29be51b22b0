#include "basics/ui/CZeDrawSomeThingBtn.h"

#include <QCloseEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>

CZeDrawSomeThingBtn::CZeDrawSomeThingBtn(plat::WindowBase* parent, int controlId, int width,
                                         int height)
    : QAbstractButton(parent ? parent->GetWidget() : nullptr),
      plat::WindowBase(this, parent, controlId),
      width_(std::max(0, width)),
      height_(std::max(0, height)) {
  if (parent) parent->BindButton(controlId, this);
}

void CZeDrawSomeThingBtn::SetBitmapData(const uint32_t* pixels, int width, int height) {
  if (!pixels) return;
  pixels_ = pixels;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

QRect CZeDrawSomeThingBtn::DrawRect(int clientWidth, int clientHeight) const {
  return QRect(std::max(0, (clientWidth - 2 * width_) / 2), 0, std::min(2 * width_, clientWidth),
               std::min(2 * height_, clientHeight));
}

void CZeDrawSomeThingBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  if (width_ == 0 || height_ == 0) return;
  // A private copy per paint: the owner may rewrite its pixels between paints.
  const size_t count = static_cast<size_t>(width_) * height_;
  if (pixels_)
    copy_.assign(pixels_, pixels_ + count);
  else
    copy_.assign(count, 0);
  // B, G, R, A bytes are a little-endian 0xAARRGGBB word; the copy is drawn opaque, as a
  // plain blit ignores the fourth byte.
  for (uint32_t& pixel : copy_) pixel |= 0xFF000000u;
  const QImage image(reinterpret_cast<const uchar*>(copy_.data()), width_, height_, width_ * 4,
                     QImage::Format_RGB32);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(DrawRect(width(), height()), image, image.rect());
}
