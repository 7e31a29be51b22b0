/*
 * Implements a tool button on top of Qt that shows a colour-keyed icon, can act as a check box and
 * can drop down a menu. The masked image is kept so that it can be handed back as shown. The
 * loaded root menu is owned here, while the popup taken from it is what a click opens.
 */
#include "platform/ui/CButtonST.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPixmap>

#include "platform/ui/MenuTemplate.h"

namespace plat {

namespace {
constexpr int kIconSize = 24;
}

CButtonST::CButtonST(WindowBase* parent, int controlId)
    : QToolButton(parent ? parent->GetWidget() : nullptr), WindowBase(this, parent, controlId) {
  setIconSize(QSize(kIconSize, kIconSize));
  setAutoRaise(false);
  setFocusPolicy(Qt::NoFocus);
  if (parent) parent->BindButton(controlId, this);
  // The drop-down opens after the click has been handled, so the parent sees the click first.
  connect(this, &QToolButton::clicked, this, [this] {
    if (!menu_.IsNull()) OpenMenu();
  });
}

CButtonST::~CButtonST() = default;

QImage CButtonST::MaskColour(const QImage& image, COLORREF transparent) {
  QImage masked = image.convertToFormat(QImage::Format_ARGB32);
  // COLORREF has red in the low byte and QRgb has blue there: 0x000000FF becomes 0xFFFF0000. Alpha
  // is left out of the comparison below.
  const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
  for (int y = 0; y < masked.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      if ((row[x] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) row[x] = 0;
  }
  return masked;
}

void CButtonST::SetBitmaps(const QImage& image, COLORREF transparent) {
  shown_ = MaskColour(image, transparent);
  setIcon(QIcon(QPixmap::fromImage(shown_)));
  setIconSize(shown_.isNull() ? QSize(kIconSize, kIconSize) : shown_.size());
}

void CButtonST::SetCheckBox(bool checkBox) {
  // Unchecked first, because Qt ignores setChecked on a button that is not checkable.
  if (!checkBox) setChecked(false);
  setCheckable(checkBox);
}

int CButtonST::GetCheck() const {
  return isCheckable() && isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButtonST::SetCheck(int check, bool repaint) {
  if (!isCheckable()) return;
  // setChecked emits no clicked(): the parent is not told, as with BM_SETCHECK.
  setChecked(check == BST_CHECKED);
  if (repaint) QToolButton::repaint();
}

bool CButtonST::SetMenu(UINT menuResourceId, HWND owner) {
  // Both members are cleared along with the old root, so a failed load leaves no dangling pointer
  // to delete again.
  delete menuOwner_;
  menuOwner_ = nullptr;
  menu_ = Menu();
  Menu root = LoadMenu(menuResourceId, this);
  if (root.IsNull()) return false;
  menuOwner_ = root.GetQMenu();
  menu_ = root.GetSubMenu(0);
  // A resource whose first item is not a popup is shown whole.
  if (menu_.IsNull()) menu_ = root;
  menu_.SetOwner(owner);
  return true;
}

void CButtonST::OpenMenu() {
  if (QMenu* menu = menu_.GetQMenu()) menu->popup(mapToGlobal(QPoint(0, height())));
}

}  // namespace plat
