/*
 * Covers the primary screen with a plain white window until a left or right mouse button is
 * released. CoverScreen sets the geometry at initialisation and again after each resize, so the
 * window returns to full size if something changes it.
 */
#include "workspaces/slab/ui/CLightBoxDlg.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CLightBoxDlg::CLightBoxDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void CLightBoxDlg::OnInitDialog() { CoverScreen(); }

void CLightBoxDlg::CoverScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect whole(QPoint(0, 0), screen->size());
  // setGeometry can itself cause a resizeEvent, which calls this method again; the comparison ends
  // that cycle once the geometry matches.
  if (geometry() != whole) setGeometry(whole);
  raise();
}

void CLightBoxDlg::resizeEvent(QResizeEvent* event) {
  plat::Dialog::resizeEvent(event);
  CoverScreen();
}

void CLightBoxDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

void CLightBoxDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) OnOK();
  plat::Dialog::mouseReleaseEvent(event);
}

void CLightBoxDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnOK();
  plat::Dialog::mouseDoubleClickEvent(event);
}
