/*
 * Copies appearance settings into the caller's VTK objects and decides how far a volume is shrunk
 * for rendering. The functions keep no state, and the two that fill transfer functions clear them
 * first, so they can be called again on the same objects.
 */
#include "views/volume/VolumeTransferFunctions.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolumeProperty.h>

namespace volume3d {

std::array<double, 3> ColorRefToRgb(int colorRef) {
  // The low byte is red: 0x000080FF gives (1, 0.502, 0). The unsigned cast keeps the shifts free
  // of sign extension.
  const auto value = static_cast<unsigned>(colorRef);
  return {(value & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0};
}

void FillAppearanceFunctions(const AppSettings& settings, int renderType,
                             vtkColorTransferFunction* colours, vtkPiecewiseFunction* opacity) {
  // Only the positions depend on the render type; both kinds share the same four colours and
  // opacities.
  const float* positions = renderType == kRender3DVolume ? settings.MODEL_POSITION_VR_3D
                                                         : settings.MODEL_POSITION_MIP_3D;
  opacity->ClampingOn();
  // Adding a point replaces only one at the same position, so points from earlier settings would
  // otherwise stay in the curves.
  opacity->RemoveAllPoints();
  colours->RemoveAllPoints();
  for (int i = 0; i < 4; ++i) {
    opacity->AddPoint(positions[i], settings.MODEL_OPACITY_3D[i]);
    const std::array<double, 3> rgb = ColorRefToRgb(settings.MODEL_COLOR_3D[i]);
    colours->AddRGBPoint(positions[i], rgb[0], rgb[1], rgb[2]);
  }
}

void ApplySceneLighting(const AppSettings& settings, vtkVolumeProperty* property) {
  property->SetShade(0, settings.SHADE_3D_MODEL);
  property->SetAmbient(settings.SCENE_AMBIENT_3D);
  property->SetDiffuse(settings.SCENE_DIFFUSE_3D);
  property->SetSpecular(settings.SCENE_SPECULAR_3D);
  property->SetSpecularPower(settings.SCENE_SPECULARPOWER_3D);
}

void FillMipRamp(double scalarMin, double scalarMax, vtkColorTransferFunction* colours,
                 vtkPiecewiseFunction* opacity) {
  colours->RemoveAllPoints();
  opacity->RemoveAllPoints();
  colours->AddRGBPoint(scalarMin, 0, 0, 0);
  colours->AddRGBPoint(scalarMax, 1, 1, 1);
  opacity->AddPoint(scalarMin, 0);
  opacity->AddPoint(scalarMax, 1);
}

int ShrinkFactorFromSetting(int value) { return value >= 1 && value <= 9 ? value : 2; }

// The division drops the remainder, so 359423 KiB still counts as 350 and shrinking starts at
// 359424 KiB.
bool NeedsShrinkForRendering(unsigned long long sizeKiB) { return sizeKiB / 1024 > 350; }

}  // namespace volume3d
