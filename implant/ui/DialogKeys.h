#pragma once
// The implant library dialogs close only through their buttons and title bar.
#include <QKeyEvent>

/// True (the event taken) for Escape and Enter, which then close nothing.
inline bool SwallowCloseKeys(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->accept(); return true;
    default: return false;
  }
}
