#pragma once
// The light box (dialog 208): a modal, white window over the whole screen that any click ends.
#include "platform/ui/Dialog.h"

class CLightBoxDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 208;
  explicit CLightBoxDlg(plat::WindowBase* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void CoverScreen();
};
