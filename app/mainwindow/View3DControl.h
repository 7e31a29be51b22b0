#pragma once
// The 3D view control of the main window: builds the volume rendering of view 3051 and switches
// its modes (0 VR, 1 MIP, 2 CAD), rebuilds the transfer functions, reads and writes the
// appearance files, crops, clips and halves the volume, sets the viewing directions, and runs
// the volume-of-interest box.
//
// Threads: Init3DActor runs on the 3D render thread and only computes (shrunk copy, transfer
// functions, mapper input, the software ray caster's one-time work) on objects no view shows
// yet; it posts UM_3D_RENDER_MODE and then extracts the surface, which the surface actor takes
// with UM_3D_ACTORS_READY. Renderer additions, the camera and the settings writes happen on the
// UI thread when those two messages arrive.
#include <atomic>
#include <functional>
#include <string>

#include <vtkSmartPointer.h>

#include "ports/CtPagePort.h"
#include "ports/View3DPort.h"
#include "views/volume/vtkZeVOICallback.h"

class CTolvaneDlg;
class vtkActor;
class vtkImageData;
class vtkMFCWindowZE;
class vtkPolyData;
class vtkVolume;
class vtkVolumeProperty;
class vtkZeBoxWidget;

class View3DControl : public I3DViewControl {
 public:
  /// Frames per second the 3D view's interactor asks while a drag turns the volume.
  static constexpr double kDragUpdateRate = 30.0;

  struct Links {
    CTolvaneDlg* window = nullptr;
    /// The 3D view window, or null while it does not exist.
    std::function<vtkMFCWindowZE*()> view;
    /// The configuration file (SHRINK_FACTOR is read at every shrink).
    std::function<std::wstring()> configFile;
    /// Shows a language text (key) in a message box.
    std::function<void(const wchar_t* key)> showMessage;
    /// Asks before the custom appearance is overwritten; true to go on. Empty: the
    /// confirmation dialog with ID_TEXT_IN_3DAP_CONFIRMDLG.
    std::function<bool()> confirmSave;
    /// The CT page (its slice-plane props); the main window's when empty.
    std::function<ICtPage*()> ctPage;
    /// The render volume; the main window's when empty.
    std::function<vtkSmartPointer<vtkImageData>()> volume;
  };
  explicit View3DControl(Links links);
  ~View3DControl() override;

  void Init3DActor() override;
  void SetupVoiBox() override;
  vtkRenderer* Renderer() override;
  void Render() override;
  /// One frame once the event loop turns, however many changes ask for it before.
  void RequestRender() override;
  void OnCommand(UINT commandId) override;
  void Rebuild3DTransferFunctions() override;
  void ResetRenderModeLabel() override;
  void OnRenderMode(int mode, bool previous) override;
  bool OnActorsReady() override;
  void SetClippingPlanes3D(vtkPlaneCollection* planes) override;
  void OnIsoSurface(WPARAM wParam, LPARAM lParam) override;
  void OnStlObjectChanged(int index, int kind) override;
  void OnBiteModelBuild() override;
  void OnBiteModelSplit() override;
  bool IsSurfaceBusy() const override { return surfaceBusy_.load(); }
  void SetVolumeInput(vtkImageData* volume) override;

  /// Which 0..5: the left, right, front, back, upper or lower half of the volume.
  void ShowVolumeHalf(int which);
  /// The six fixed viewing directions (32805..32810).
  void SetViewingDirection(UINT commandId);
  /// Reads a preset (0..2) or the custom file (3); a missing or short file changes nothing.
  bool ReadAppearance(int file);
  bool SaveCustomAppearance();
  /// The surface at threshold (rebuilt from the shrunk copy when rebuild), colour 0x00BBGGRR.
  void UpdateIsoSurface(int threshold, float opacity, int colorRef, bool rebuild);

  /// The shrunk copy of a volume by SHRINK_FACTOR (null for null).
  vtkSmartPointer<vtkImageData> ShrinkForRendering(vtkImageData* volume);

  int RenderMode() const { return mode_; }
  int PreviousRenderMode() const { return previousMode_; }
  vtkZeBoxWidget* GetBox() const;
  const View3DObjects& Objects() const { return objects_; }
  vtkActor* GetSurfaceActor() const;
  bool ActorsBuilt() const { return actorsBuilt_.load(); }

 private:
  void SetupVolumeRendering();
  void SetupMipRendering();
  /// Render thread: the surface of the shrunk volume, kept for the UI thread.
  void BuildSurface();
  /// UI thread: the surface actor takes the built surface (once).
  void ShowBuiltSurface();
  void ApplySurfaceLighting();
  /// The transfer functions of the mode in force and the lighting, without a render.
  void UpdateTransferFunctions();
  vtkImageData* RenderInput();
  void ApplyRenderModeProps(int mode);
  void ApplyDefaultCamera();
  void ToggleBox(bool on);
  void WholeVolume();
  /// 1037: the CT page's three slice-plane props all hidden when the first shows, else shown.
  void ToggleSlicePlanes();
  ICtPage* CtPage() const;
  /// The volume the mappers draw: the one SetVolumeInput gave, else the render volume.
  vtkImageData* MapperInput();
  /// Drags ask the interactor's rate; any other frame the still rate (full image resolution).
  void ApplyFrameRates(vtkMFCWindowZE* view);

  Links links_;
  View3DObjects objects_;
  vtkSmartPointer<vtkVolumeProperty> propertyVr_;
  vtkSmartPointer<vtkVolumeProperty> propertyMip_;
  vtkSmartPointer<vtkActor> surfaceActor_;
  /// The render thread's surface until UM_3D_ACTORS_READY hands it to the actor.
  vtkSmartPointer<vtkPolyData> builtSurface_;
  vtkSmartPointer<vtkImageData> volume_;       ///< counted reference of the render volume
  vtkSmartPointer<vtkImageData> renderInput_;  ///< the mapper's input (maybe shrunk)
  vtkSmartPointer<vtkImageData> volumeInput_;  ///< SetVolumeInput's volume; UI thread only
  vtkSmartPointer<vtkZeBoxWidget> box_;
  vtkSmartPointer<vtkZeVOICallback> voiCallback_;
  bool boxFirstUse_ = true;
  bool vrSetupDone_ = false;
  bool mipSetupDone_ = false;
  std::atomic<bool> surfaceBuilt_{false};
  bool cameraSet_ = false;
  std::atomic<bool> actorsBuilt_{false};
  std::atomic<bool> surfaceBusy_{false};
  int mode_ = 0;
  int previousMode_ = 0;
  /// Automatic "ISO_OBJECT" surface objects still allowed in this run.
  int isoObjectsAllowed_ = 1;
};
