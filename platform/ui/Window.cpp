/*
 * Joins a QWidget to the window part and hands Qt's close events to RouteCloseEvent.
 */
#include "platform/ui/Window.h"

namespace plat {

Window::Window(WindowBase* parent, int controlId)
    : QWidget(parent ? parent->GetWidget() : nullptr), WindowBase(this, parent, controlId) {}

Window::~Window() = default;

void Window::closeEvent(QCloseEvent* event) { RouteCloseEvent(event); }

}  // namespace plat
