/*
 * Builds Qt cursors from XPM images compiled into the program, choosing the image and its hot spot
 * by the requested shape number.
 */
#include "views/ui/ProgramCursors.h"

#include <QPixmap>

#include "res/Cursors/cursor_137.xpm"
#include "res/Cursors/cursor_167.xpm"
#include "res/Cursors/cursor_168.xpm"
#include "res/Resource/Cursors/cursor123.xpm"
#include "res/Resource/Cursors/cursor124.xpm"
#include "res/Resource/Cursors/cursor125.xpm"
#include "res/Resource/Cursors/cursor126.xpm"
#include "views/volume/vtkZeBoxWidget.h"
#include "widgets/vtkZeCursorShapes.h"

QCursor ProgramCursor(int shape) {
  const char* const* image = nullptr;
  switch (shape) {
    case vtkZeCursorShapes::CrossMove: image = cursor_137_xpm; break;
    case vtkZeCursorShapes::CrossSlide: image = cursor_167_xpm; break;
    case vtkZeCursorShapes::CrossTurn: image = cursor_168_xpm; break;
    // The volume-of-interest box's cursors have their hot spot at the arrow's head line.
    case vtkZeBoxCursorShapes::AxisX: return QCursor(QPixmap(cursor123_xpm), 16, 9);
    case vtkZeBoxCursorShapes::Move: return QCursor(QPixmap(cursor124_xpm), 16, 9);
    case vtkZeBoxCursorShapes::AxisY: return QCursor(QPixmap(cursor125_xpm), 16, 9);
    case vtkZeBoxCursorShapes::AxisZ: return QCursor(QPixmap(cursor126_xpm), 16, 9);
    default: return QCursor(Qt::ArrowCursor);
  }
  // The three cross shapes alone get here, since the box shapes and the default return inside the
  // switch.
  return QCursor(QPixmap(image), 16, 16);
}

// This test and the switch in ProgramCursor are kept in step by hand: a shape accepted here that
// has no case there comes out as the arrow.
bool IsProgramCursorShape(int shape) {
  return vtkZeCursorShapes::IsProgramCursor(shape) || vtkZeBoxCursorShapes::IsBoxCursor(shape);
}
