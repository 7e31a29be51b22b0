#pragma once
// The occlusion (bite) test scene: a decimated bone surface of the CT volume, split at two
// picked points into the fixed upper jaw and a movable lower jaw with rotation and translation
// handles, a slice plane that clips both, and the lower jaw coloured by its squared distance
// to the upper jaw (red at contact, white beyond 7 mm). Runs on the UI thread; only the two
// jaw sections of the split compute in parallel, and the view objects are set after both.
#include <array>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include "implant/AxisHandleSet.h"

class vtkActor;
class vtkCallbackCommand;
class vtkColorTransferFunction;
class vtkDoubleArray;
class vtkImageData;
class vtkImageShrink3D;
class vtkImplicitPlaneWidget;
class vtkObject;
class vtkPlane;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkProperty;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkZeImpToothRepresentation3D;
class vtkZeImplant3DHandleWidget;
class vtkZeRotationRepresentation;
class vtkZeRotationWidget;
class vtkZeTranslationRepresentation;
class vtkZeTranslationWidget;

/// The 3D view as the scene reaches it; null interactor or renderer while it does not exist.
class OcclusionViewHost {
 public:
  virtual ~OcclusionViewHost() = default;
  virtual vtkRenderWindowInteractor* Interactor3D() = 0;
  virtual vtkRenderer* Renderer3D() = 0;
  virtual void Render3D() = 0;
  /// 0 VR, 1 MIP, 2 CAD.
  virtual int RenderMode3D() = 0;
};

class OcclusionScene {
 public:
  /// Marks the rotation and translation handles that belong to the jaw (implants use 1).
  static constexpr int kJawHandleOwner = 2;
  /// Volumes above this many MiB are halved in each direction before contouring.
  static constexpr long kShrinkAboveMiB = 40;
  /// Triangles of a piece decimated apart (DecimateEachPiece).
  static constexpr vtkIdType kPieceDecimationFrom = 65536;
  static constexpr double kDistanceRadius = 6.0;  ///< mm
  static constexpr double kFarDistance2 = 49.0;   ///< squared distance beyond the radius

  explicit OcclusionScene(OcclusionViewHost& host);
  ~OcclusionScene();
  OcclusionScene(const OcclusionScene&) = delete;
  OcclusionScene& operator=(const OcclusionScene&) = delete;

  /// The surface model of volume (16-bit) at iso = max(boneThreshold, vrRampStart).
  void BuildSurfaceModel(vtkImageData* volume, float boneThreshold, float vrRampStart);
  /// Upper jaw: the piece nearest first; lower jaw: the piece nearest second (world mm).
  /// Nothing without a surface model.
  void SplitJaws(const double first[3], const double second[3]);
  void ShowJawWidgets();
  void HideJawWidgets();
  /// The slice plane placed through both jaws; it clips both mappers (enabled in CAD mode).
  void StartTest();
  /// The plane off and every clipping plane of both mappers removed.
  void StopTest();
  /// Squared distance of each lower-jaw vertex to the upper jaw (49 beyond 6 mm), shown in
  /// the distance colours. Nothing before a split.
  void ComputeDistanceMap();
  /// Lays the three rings and arrows around the jaw's centre along JawAxes.
  void PlaceJawHandles();

  /// Contour, triangles and decimation of the surface model, exposed for tests and benches.
  static vtkSmartPointer<vtkPolyData> ContourVolume(vtkImageData* volume, double iso,
                                                    vtkImageShrink3D* shrink);
  static vtkSmartPointer<vtkPolyData> Decimate(vtkPolyData* triangles);
  /// Decimate on each connected piece of triangles apart, the pieces shared among threads, and
  /// put together again, largest piece first: the same for any number of threads. Each piece
  /// then loses the target share of its own triangles; a surface with fewer than two pieces of
  /// kPieceDecimationFrom triangles, where threads would gain little, is decimated whole.
  static vtkSmartPointer<vtkPolyData> DecimateEachPiece(vtkPolyData* triangles);
  /// The connected piece of surface nearest point, smoothed.
  static vtkSmartPointer<vtkPolyData> JawRegion(vtkPolyData* surface, const double point[3]);
  /// JawRep's mapper (lookup table, scalars, clipping planes).
  vtkPolyDataMapper* JawMapper() const;

  vtkNew<vtkPolyData> UpperJaw;
  vtkNew<vtkPolyData> LowerJaw;
  vtkNew<vtkPolyData> Surface;
  vtkNew<vtkColorTransferFunction> DistanceColors;
  vtkNew<vtkPolyDataMapper> SurfaceMapper;
  vtkNew<vtkActor> SurfaceActor;
  vtkNew<vtkZeImplant3DHandleWidget> JawWidget;
  vtkNew<vtkZeImpToothRepresentation3D> JawRep;
  vtkNew<vtkCallbackCommand> JawCommand;
  bool JawsSplit = false;
  vtkNew<vtkImageShrink3D> Shrink;
  vtkNew<vtkCallbackCommand> PlaneCommand;
  /// Its presses go through the press router like every widget's.
  vtkSmartPointer<vtkImplicitPlaneWidget> SlicePlaneWidget;
  vtkNew<vtkPlane> SlicePlane;
  vtkNew<vtkDoubleArray> Distances;
  vtkNew<vtkCallbackCommand> RotationCommand;
  vtkNew<vtkCallbackCommand> TranslationCommand;
  AxisHandleSet JawHandles;  ///< the lower jaw's rings and arrows
  double JawCenter[3] = {0, 0, 0};
  double JawAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double JawRadius = 0;

  void OnJawClicked();
  void OnRotationHandle(vtkObject* caller, unsigned long event);
  void OnTranslationHandle(vtkObject* caller, unsigned long event);
  void OnPlaneMoved(unsigned long event);

 private:
  OcclusionViewHost& host_;
};
