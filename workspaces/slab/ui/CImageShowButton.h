#pragma once
// The magnifier's picture: a button that shows a caller-given block of 32-bit pixels stretched
// over itself, and tells its dialog when the pointer moves onto it.
#include <QImage>
#include <QPushButton>

#include <cstdint>

#include "platform/core/WinTypes.h"

class CImageShowButton : public QPushButton {
 public:
  /// dialog: gets UM_AIRWAY_SEED (0, 0) on every mouse move over the button.
  CImageShowButton(QWidget* parent, HWND dialog);

  /// Keeps the pixels (width x height, bytes blue, green, red, alpha; rows top down; borrowed
  /// until the next SetImage). Returns true.
  bool SetImage(const std::uint32_t* pixels, int width, int height);
  /// With skip 0 and pixels set, copies them and shows them stretched over the button. Returns
  /// false in every case.
  bool DrawImage(int skip);
  /// The picture shown last (null before any).
  const QImage& GetShownImage() const { return shown_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  HWND dialog_;
  const std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  QImage shown_;
};
