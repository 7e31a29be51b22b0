#pragma once
// The label of a 3D view measurement: a screen text anchored at a world point and drawn in the
// overlay pass, so it reads over the bone wherever the point lies (a text placed in the scene
// hides inside the surfaces and shrinks with the zoom).
#include <vtkSmartPointer.h>

class vtkTextActor;

/// Bold 16-point text with dark edges in the colour, centred just above its world point.
vtkSmartPointer<vtkTextActor> NewMeasureScreenLabel(const double colour[3]);
