#pragma once
// The image of a view cut to the inside of a closed contour: pixels outside hold -2000. The
// cut is 16-bit signed for such an image, else 32-bit signed with the image's grey values. The
// stencil lies on the image's grid, placed at the lower left corner of the image actor's
// bounds (where the view shows the image).
#include <vtkSmartPointer.h>

class vtkImageData;
class vtkPolyData;

/// contour: the closed curve in the view's world coordinates (its z is ignored);
/// actorBounds: the image actor's bounds. Null without image or contour.
vtkSmartPointer<vtkImageData> CutRegion(vtkImageData* image, vtkPolyData* contour,
                                        const double actorBounds[6]);
