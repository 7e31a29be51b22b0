#pragma once
// The surfaces of the 3D view as the main window reaches them: the surface-model pane, the
// STL objects, the occlusion test and the airway region grower.
#include <string>

#include "platform/core/WinTypes.h"

class vtkActor;
class vtkImageData;
class vtkPolyData;
class vtkProp;
class vtkRenderer;
namespace plat {
class WindowBase;
}

/// The surface-model pane's iso-surface parameters, as UM_ISO_SURFACE reads them.
class IIsoSurfacePane {
 public:
  virtual ~IIsoSurfacePane() = default;
  virtual int ThresholdPosition() const = 0;   ///< grey value
  virtual int OpacityPosition() const = 0;     ///< 0..100
  virtual COLORREF SurfaceColour() const = 0;  ///< 0x00BBGGRR
  virtual bool ShowChecked() const = 0;
};

/// The STL surface objects of the 3D view (StlObjectList).
class IStlObjects {
 public:
  virtual ~IStlObjects() = default;
  virtual int Count() const = 0;
  /// The object's actor; null outside 0..Count()-1.
  virtual vtkActor* Actor(int index) const = 0;
  /// A new object named name for the surface (it keeps its own reference).
  virtual void AddStlObject(const std::wstring& name, vtkPolyData* surface) {}
};

/// The occlusion test: its wizard and scene.
class IOcclusionTest {
 public:
  virtual ~IOcclusionTest() = default;
  /// A new wizard (the previous one deleted), shown; the scene made on first use.
  virtual void StartJawSeparation(plat::WindowBase* owner) {}
  /// True once a scene exists whose jaws have been separated.
  virtual bool JawsSeparated() const { return false; }
  virtual void StartSliceTest() {}
  /// Disables the test widget, removes the clipping planes, renders the 3D view.
  virtual void StopSliceTest() {}
  virtual void ComputeDistanceMap() {}
  /// True once the scene exists.
  virtual bool SceneExists() const { return false; }
  /// The scene's surface model from the CT page's extracted tooth-band volume.
  virtual void BuildSurfaceModel() {}
  /// The 3D pane becomes pane kind 11; the jaws split at the wizard's two picked points.
  virtual void SplitJaws() {}
  /// The scene's part of a 3D render mode (0, 1 volume; 2 CAD): its surface actor in or out
  /// of the renderer, its jaw and test widgets, the 3D pane's kind, and the 3D measurement
  /// and implant handle widgets. Called only while the scene exists.
  virtual void ApplyRenderMode(int mode, vtkRenderer* renderer) {}
  /// The open wizard's pick index (0 upper, 1 lower jaw), -1 when none is wanted.
  virtual int PickIndex() const { return -1; }
  /// The surface the wizard's picks land on; null without a scene.
  virtual vtkProp* PickSurface() const { return nullptr; }
  /// A pick in the 3D view for point index (world mm).
  virtual void SetPickedPoint(int index, const double point[3]) {}
};

/// The airway region grower (VolumeSegmenter) that the airway tool drives.
class IAirwaySegmenter {
 public:
  virtual ~IAirwaySegmenter() = default;
  /// The tool is armed: extraction mode, the next seed into slot 0.
  virtual void PrepareExtraction() {}
  /// The region connected to seed (world mm of the volume) whose grey values lie in
  /// low..high, at fill, every other voxel at the scalar minimum; flag as the tool passes it
  /// (1). The result stays the segmenter's; null when nothing was extracted yet.
  virtual vtkImageData* ExtractFromSeed(const double seed[3], int flag, int low, int high,
                                        int fill) = 0;
};
