#pragma once
// The program's own cursor images that widgets ask for through VTK's cursor request
// (vtkZeCursorShapes: 137 move, 167 slide, 168 turn of the cross marker; vtkZeBoxCursorShapes:
// 123-126 of the volume-of-interest box).
#include <QCursor>

/// True for the shapes that have an image here.
bool IsProgramCursorShape(int shape);
/// The cursor of a program cursor shape (hot spot in the middle, (16, 9) for the box's); the
/// arrow for any other.
QCursor ProgramCursor(int shape);
