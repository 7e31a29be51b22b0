#pragma once
// The bitmap tool button kit: a 24 x 24 icon with one transparent colour, push or
// check-box behaviour and an optional drop-down menu that opens when the button is
// clicked. Clicks reach the parent as WM_COMMAND (id, BN_CLICKED) like any button.
#include <QImage>
#include <QToolButton>

#include "platform/ui/Menu.h"
#include "platform/ui/WindowBase.h"

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

namespace plat {

class CButtonST : public QToolButton, public WindowBase {
 public:
  /// A push button of 24 x 24 icon pixels (plus a frame); its clicks go to parent.
  CButtonST(WindowBase* parent, int controlId);
  ~CButtonST() override;

  /// Shows image with every pixel of the colour transparent (COLORREF 0x00BBGGRR).
  void SetBitmaps(const QImage& image, COLORREF transparent);
  /// The icon as shown, transparent pixels cleared (alpha 0).
  QImage GetShownBitmap() const { return shown_; }

  /// True: an auto-check box (each click toggles the check); false: a push button.
  void SetCheckBox(bool checkBox);
  bool IsCheckBox() const { return isCheckable(); }
  /// BST_CHECKED or BST_UNCHECKED; a push button is never checked.
  int GetCheck() const;
  /// Sets the check without a click notification; repaint redraws at once.
  void SetCheck(int check, bool repaint = true);

  /// Attaches the drop-down menu: item 0 of the menu resource is the popup, its
  /// commands go to owner. False when no such resource exists (no menu then).
  bool SetMenu(UINT menuResourceId, HWND owner);
  /// The drop-down menu, or a null menu when the button has none.
  Menu GetMenu() const { return menu_; }

  /// Pixels transparent in image: those of the colour, in a copy with alpha.
  static QImage MaskColour(const QImage& image, COLORREF transparent);

 protected:
  void closeEvent(QCloseEvent* event) override { RouteCloseEvent(event); }

 private:
  void OpenMenu();

  QImage shown_;
  Menu menu_;
  QMenu* menuOwner_ = nullptr;
};

}  // namespace plat
