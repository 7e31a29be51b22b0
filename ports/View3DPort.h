#pragma once
// The 3D view control as the main window, the pages and the planning dialogs reach it.
#include "platform/core/WinTypes.h"

class vtkImageData;
class vtkPlaneCollection;
class vtkRenderer;

/// The 3D view control and its view window (view 3051).
class I3DViewControl {
 public:
  virtual ~I3DViewControl() = default;
  /// Builds the 3D actors; runs on the 3D render thread.
  virtual void Init3DActor() = 0;
  /// The volume-of-interest box widget of the 3D view.
  virtual void SetupVoiBox() = 0;
  /// The 3D view's renderer, or null while the view does not exist.
  virtual vtkRenderer* Renderer() = 0;
  virtual void Render() = 0;
  /// One frame for every request before it (a burst of overlay changes draws once).
  virtual void RequestRender() { Render(); }

  /// The 3D commands of the panel: 1036, 1037, 1039, 1345, 1398, 1404, 32805..32810,
  /// 32882..32887, 32908, 32909.
  virtual void OnCommand(UINT commandId) {}
  /// Rebuilds the transfer functions of the render mode in force from the settings.
  virtual void Rebuild3DTransferFunctions() {}
  /// Resets the 3D view's render-mode label to "VR".
  virtual void ResetRenderModeLabel() {}
  /// UM_3D_RENDER_MODE on the UI thread: the mode (or, with previous, the mode before).
  virtual void OnRenderMode(int mode, bool previous) {}
  /// UM_3D_ACTORS_READY on the UI thread; true when the control put its props in the view.
  virtual bool OnActorsReady() { return false; }
  /// The clipping planes of the 3D view's volume mappers (cropping removed); null does
  /// nothing, an empty collection unclips. The caller keeps its own reference.
  virtual void SetClippingPlanes3D(vtkPlaneCollection* planes) {}
  /// UM_ISO_SURFACE: wParam -1 shows (lParam not 0) or hides the surface; 0 recolours it and
  /// 1 rebuilds it, then lParam is an IsoSurfaceValues* valid for the call (the main window
  /// takes the message's copy, ports/IsoSurfaceValues.h).
  virtual void OnIsoSurface(WPARAM wParam, LPARAM lParam) {}
  /// UM_STL_OBJECT_CHANGED: kind 1 added, 2 refreshed, 0 removed; an index outside the list
  /// changes nothing.
  virtual void OnStlObjectChanged(int index, int kind) {}
  /// UM_BITE_MODEL_BUILD and UM_BITE_MODEL_SPLIT of the occlusion test.
  virtual void OnBiteModelBuild() {}
  virtual void OnBiteModelSplit() {}
  /// True while a surface is being extracted (the surface-model pane waits).
  virtual bool IsSurfaceBusy() const { return false; }
  /// The input of the 3D view's volume mappers: volume (the airway tool's extraction), or
  /// with null the render volume again (shrunk as on load when it is large).
  virtual void SetVolumeInput(vtkImageData* volume) {}
};
