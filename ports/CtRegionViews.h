#pragma once
// The search for the view a region was drawn in. The views are tried in a fixed order: axial,
// sagittal, coronal, the three oblique views, the pan base view, the panoramic view, then the
// cross-section cells row by row; other views (3D, X-ray) hold no region.
#include <array>

#include "ports/CtViewImage.h"

class ICtPage;

constexpr std::array<int, 8> kRegionViewWindows = {3048, 3049, 3050, 3052, 3053, 3054, 3059, 3060};

/// The first view of the search whose interactor this is; empty (no interactor) when none.
CtViewImage FindRegionView(ICtPage& page, vtkRenderWindowInteractor* interactor);
/// The first view of the search drawing with this renderer; empty when none.
CtViewImage FindRegionViewOfRenderer(ICtPage& page, vtkRenderer* renderer);
