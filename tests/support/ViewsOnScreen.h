#pragma once
// What a user sees of the VTK views of a window under Xvfb: each view has a GL window of its
// own, drawn above every sibling widget, so no widget may lie over a view; and the screen
// shows exactly the frame VTK rendered for it.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/VtkViewHost.h"

namespace testsupport {

/// A widget's rectangle on the screen.
inline QRect ScreenRect(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

/// The shown VTK views below root.
inline std::vector<plat::VtkViewHost*> ShownViews(QWidget& root) {
  std::vector<plat::VtkViewHost*> views;
  for (QWidget* child : root.findChildren<QWidget*>()) {
    auto* view = dynamic_cast<plat::VtkViewHost*>(child);
    if (view && view->isVisible() && view->width() > 0 && view->height() > 0) views.push_back(view);
  }
  return views;
}

/// "widget class over view id" for every shown widget below root that covers part of a shown
/// view below root in the same window without being the view, inside it or one of its
/// ancestors.
inline std::vector<std::string> WidgetsOverViews(QWidget& root) {
  std::vector<std::string> found;
  const std::vector<plat::VtkViewHost*> views = ShownViews(root);
  for (plat::VtkViewHost* view : views) {
    const QRect area = ScreenRect(*view);
    for (QWidget* widget : root.findChildren<QWidget*>()) {
      if (!widget->isVisible() || widget == view || view->isAncestorOf(widget) ||
          widget->isAncestorOf(view) || widget->window() != view->window())
        continue;
      if (ScreenRect(*widget).intersects(area)) {
        found.push_back(std::string(widget->metaObject()->className()) + " over view " +
                        std::to_string(view->GetDlgCtrlID()));
      }
    }
  }
  return found;
}

/// Pixels where the screen differs from the view's last frame; -1 when either is missing.
inline int PixelsDifferingOnScreen(plat::VtkViewHost& view) {
  const QImage frame = view.GrabFrame();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (frame.isNull() || !screen) return -1;
  const QRect area = ScreenRect(view);
  const QImage shown = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  if (shown.size() != frame.size()) return -1;
  int differing = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (shown.pixel(x, y) != frame.pixel(x, y)) ++differing;
  return differing;
}

}  // namespace testsupport
