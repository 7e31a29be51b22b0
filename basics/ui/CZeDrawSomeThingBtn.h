#pragma once
// An owner-drawn button that shows its owner's block of 32-bit pixels (B, G, R, A bytes,
// rows top-down) enlarged two times, centred across and at the top.
#include <QAbstractButton>

#include <cstdint>
#include <vector>

#include "platform/ui/WindowBase.h"

class CZeDrawSomeThingBtn : public QAbstractButton, public plat::WindowBase {
 public:
  /// width x height: the block's size before the owner hands any pixels (drawn black).
  CZeDrawSomeThingBtn(plat::WindowBase* parent, int controlId, int width = 0, int height = 0);

  /// Keeps the pointer (not owned; it must stay valid while the button paints) and the
  /// size; a null pointer changes nothing. The owner then invalidates the button.
  void SetBitmapData(const uint32_t* pixels, int width, int height);

  /// Where the block is drawn in a client area of clientWidth x clientHeight:
  /// x = max(0, (cw - 2w) / 2), y = 0, size (min(2w, cw), min(2h, ch)).
  QRect DrawRect(int clientWidth, int clientHeight) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override { RouteCloseEvent(event); }

 private:
  const uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> copy_;
};
