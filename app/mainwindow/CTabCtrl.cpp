/*
 * Wraps a QTabBar laid across the top of the window and reports tab changes made by the user to
 * the owner. Changes the owner makes itself are kept silent by a flag that the signal handler
 * checks. The pages take the area below the bar, whose height follows its size hint.
 */
#include "app/mainwindow/CTabCtrl.h"

#include <QResizeEvent>
#include <QTabBar>

CTabCtrl::CTabCtrl(plat::WindowBase* parent, int controlId)
    : plat::Window(parent, controlId), tabBar_(new QTabBar(this)) {
  tabBar_->setExpanding(false);
  tabBar_->setDrawBase(true);
  QObject::connect(tabBar_, &QTabBar::currentChanged, [this](int) {
    if (!selectingByOwner_ && onSelChange_) onSelChange_();
  });
}

void CTabCtrl::SetPadding(int horizontal, int vertical) {
  paddingH_ = horizontal;
  paddingV_ = vertical;
  ApplyStyle();
}

void CTabCtrl::SetMinTabWidth(int width) {
  minTabWidth_ = width;
  ApplyStyle();
}

void CTabCtrl::ApplyStyle() {
  // CSS puts the vertical padding first: SetPadding(30, 10) gives "padding: 10px 30px". The sheet
  // is replaced whole, so it is built from all three stored values.
  tabBar_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: %1px %2px; min-width: %3px; }")
                             .arg(paddingV_)
                             .arg(paddingH_)
                             .arg(minTabWidth_));
  tabBar_->adjustSize();
}

void CTabCtrl::InsertItem(int index, const QString& text) {
  // The first tab added to an empty bar becomes current and emits currentChanged, which must not
  // pass for a user's choice.
  selectingByOwner_ = true;
  tabBar_->insertTab(index, text);
  selectingByOwner_ = false;
  tabBar_->adjustSize();
}

int CTabCtrl::GetItemCount() const { return tabBar_->count(); }

QString CTabCtrl::GetItemText(int index) const { return tabBar_->tabText(index); }

void CTabCtrl::SetItemText(int index, const QString& text) {
  tabBar_->setTabText(index, text);
  tabBar_->adjustSize();
}

int CTabCtrl::GetCurSel() const { return tabBar_->currentIndex(); }

void CTabCtrl::SetCurSel(int index) {
  selectingByOwner_ = true;
  tabBar_->setCurrentIndex(index);
  selectingByOwner_ = false;
}

QRect CTabCtrl::PageArea() const {
  const int top = tabBar_->sizeHint().height();
  // A window lower than the tab row gives a height of 0, not a negative one.
  return QRect(0, top, width(), std::max(0, height() - top));
}

void CTabCtrl::resizeEvent(QResizeEvent* event) {
  tabBar_->setGeometry(0, 0, event->size().width(), tabBar_->sizeHint().height());
  plat::Window::resizeEvent(event);
}
