#include "views/ui/ProgramCursors.h"

#include <QPixmap>

#include "res/Cursors/cursor_137.xpm"
#include "res/Cursors/cursor_167.xpm"
#include "res/Cursors/cursor_168.xpm"
#include "widgets/vtkZeCursorShapes.h"

QCursor ProgramCursor(int shape) {
  const char* const* image = nullptr;
  switch (shape) {
    case vtkZeCursorShapes::CrossMove: image = cursor_137_xpm; break;
    case vtkZeCursorShapes::CrossSlide: image = cursor_167_xpm; break;
    case vtkZeCursorShapes::CrossTurn: image = cursor_168_xpm; break;
    default: return QCursor(Qt::ArrowCursor);
  }
  return QCursor(QPixmap(image), 16, 16);
}
