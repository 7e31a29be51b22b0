#pragma once
// Transfer functions, lighting and the rendering copy of the 3D view, built from the appearance
// settings. Headless: they fill VTK objects the caller owns.
#include <array>

#include "basics/AppSettings.h"

class vtkColorTransferFunction;
class vtkPiecewiseFunction;
class vtkVolumeProperty;

namespace volume3d {

/// Red, green, blue (0..1) of a Windows colour value 0x00BBGGRR.
std::array<double, 3> ColorRefToRgb(int colorRef);

/// The four points of a render type's functions: position i (the VR positions for type 0, the
/// MIP positions otherwise), colour i, opacity i. Old points are removed; opacity clamping on.
void FillAppearanceFunctions(const AppSettings& settings, int renderType,
                             vtkColorTransferFunction* colours, vtkPiecewiseFunction* opacity);

/// Shading and light coefficients of the VR property: SHADE_3D_MODEL, 3D_SCENE_AMBIENT,
/// _DIFFUSE, _SPECULAR, _SPECULARPOWER.
void ApplySceneLighting(const AppSettings& settings, vtkVolumeProperty* property);

/// The MIP set-up: black to white and opacity 0 to 1 from the scalar minimum to the maximum.
void FillMipRamp(double scalarMin, double scalarMax, vtkColorTransferFunction* colours,
                 vtkPiecewiseFunction* opacity);

/// SHRINK_FACTOR as used: 1..9 as given, anything else (a missing key reads 0) gives 2.
int ShrinkFactorFromSetting(int value);

/// Volumes above 350 whole MiB are rendered from a shrunk copy (size in KiB, as VTK reports).
bool NeedsShrinkForRendering(unsigned long long sizeKiB);

}  // namespace volume3d
