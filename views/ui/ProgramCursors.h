#pragma once
// The program's own cursor images that widgets ask for through VTK's cursor request
// (vtkZeCursorShapes: 137 move, 167 slide, 168 turn of the cross marker).
#include <QCursor>

/// The cursor of a program cursor shape, hot spot in the middle; the arrow for any other.
QCursor ProgramCursor(int shape);
