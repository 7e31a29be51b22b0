#pragma once
// Thick slabs of the three slice views: the half thickness of each view's slab, the pairs of
// boundary lines drawn in the other two views, and the pipeline that turns the mean of the
// sampled planes into the picture of the view.
#include <vtkSmartPointer.h>

#include <array>
#include <functional>

class SlabPage;
class vtkActor;
class vtkImageChangeInformation;
class vtkImageData;
class vtkImageGaussianSmooth;
class vtkImageMapToColors;
class vtkLineSource;
class vtkPolyDataMapper;
class vtkRenderer;
class vtkTransform;
class vtkWindowLevelLookupTable;

/// Operations take views as 0 axial, 1 sagittal, 2 coronal ("view order"). Arrays marked "ACS"
/// are in the order axial, coronal, sagittal. Lives on the UI thread.
class ThickSlabModel {
 public:
  static constexpr int kAxial = 0;
  static constexpr int kSagittal = 1;
  static constexpr int kCoronal = 2;
  /// ACS index of a view given in view order.
  static constexpr int AcsIndex(int view) {
    return view == kAxial ? 0 : (view == kSagittal ? 2 : 1);
  }

  ThickSlabModel();
  ~ThickSlabModel();
  ThickSlabModel(const ThickSlabModel&) = delete;
  ThickSlabModel& operator=(const ThickSlabModel&) = delete;

  /// Stores the page; null is ignored.
  void SetVolumeView(SlabPage* page);
  /// The three cross-marker centres (view order), each in its view's display coordinates.
  void SetSlicePositions(const double axial[3], const double sagittal[3], const double coronal[3]);

  /// Switches the view's slab on, changes it or switches it off. thickness: full slab in mm; on
  /// above the first pixel spacing, off at or below it; the same thickness again does nothing.
  /// The two renderers are those of the views that draw its lines (ascending view order). Does
  /// not render.
  void SetThickness0(double thickness, vtkRenderer* sagittal, vtkRenderer* coronal);
  void SetThickness1(double thickness, vtkRenderer* axial, vtkRenderer* coronal);
  void SetThickness2(double thickness, vtkRenderer* axial, vtkRenderer* sagittal);

  /// Rebuilds the slab image of the view and hands it to the view's image actor. False (the
  /// view keeps its picture) without a page, a volume or 16-bit scalars.
  bool BuildSlabImage(int view);
  /// True when the view's slab was last built at another level or turn than the page's cross
  /// point and reslice axes give now (or never built): its picture no longer lies between its
  /// lines.
  bool SlabLevelChanged(int view);
  /// A picture filter for the view's slab (null: none), applied to every later build; the
  /// filter returns its own image or null to keep the slab as sampled.
  using SlabFilter = std::function<vtkSmartPointer<vtkImageData>(vtkImageData* slab)>;
  void SetSlabFilter(int view, SlabFilter filter);

  /// Sample count rule: below 8 gives 8; up to 100 as is; up to 200 halves it and doubles step;
  /// above that quarters it and multiplies step by 4 (applied once).
  static double ClampSlabSampleCount(double count, double step[3]);
  /// n from the clamped count K: a multiple of 8 from 72 up, else of 4; at least 8.
  static int SlabSampleCount(double clampedCount);

  /// Re-anchors the lines of every slab that is on at the kept positions, keeping their turn.
  void UpdateLineTransforms();
  /// Re-anchors the lines and turns those drawn in the axial, sagittal or coronal view by angle
  /// (degrees) more; nothing when neither slab drawn there is on.
  void RotateLines0(double angle) { RotateLines(kAxial, angle); }
  void RotateLines1(double angle) { RotateLines(kSagittal, angle); }
  void RotateLines2(double angle) { RotateLines(kCoronal, angle); }
  /// Resets the line transforms of every slab that is on and rebuilds its image.
  void UpdateAll();
  /// New window/level for every slab table (UI thread).
  void SetWindowLevel(double window, double level);

  /// Half thickness in mm of a view (view order); 0 = no slab.
  double GetHalfThickness(int view) const { return HalfThickness[AcsIndex(view)]; }
  bool IsSlabOn(int view) const { return GetHalfThickness(view) != 0; }
  /// The slab the view's picture shows (centred, before the view's filter); null while the
  /// picture is not the slab: slab off, the plain slice during another view's drag, no build.
  vtkImageData* ShownSlabImage(int view);
  /// Where the last build put its first and last plane (world mm), along which axis, and how
  /// many it took.
  struct SampleSpan {
    double first[3] = {0, 0, 0};
    double last[3] = {0, 0, 0};
    double normal[3] = {0, 0, 0};  ///< the reslice z axis it was built along
    int count = 0;
  };
  const SampleSpan& GetLastSampleSpan(int view) const { return LastSpan[view]; }

  // Indexes: transforms 0 coronal-in-axial, 1 axial-in-coronal, 2 axial-in-sagittal,
  // 3 sagittal-in-axial, 4 sagittal-in-coronal, 5 coronal-in-sagittal. Actors (and mappers,
  // sources 2k and 2k+1): 0 coronal-in-axial, 1 sagittal-in-axial, 2 axial-in-sagittal,
  // 3 coronal-in-sagittal, 4 axial-in-coronal, 5 sagittal-in-coronal.
  std::array<vtkSmartPointer<vtkTransform>, 6> LineTransforms;
  std::array<double, 3> HalfThickness = {0, 0, 0};  ///< ACS, mm
  double Window = 4096;
  double Level = 1024;
  std::array<vtkSmartPointer<vtkWindowLevelLookupTable>, 3> SlabLookupTables;  ///< ACS
  std::array<vtkSmartPointer<vtkImageMapToColors>, 3> SlabColorMaps;           ///< ACS
  std::array<vtkSmartPointer<vtkActor>, 6> LineActors;
  std::array<vtkSmartPointer<vtkImageData>, 3> SlabImages;  ///< view order
  double SlicePosition[3][3] = {};                          ///< view order
  std::array<vtkSmartPointer<vtkLineSource>, 12> LineSources;
  std::array<vtkSmartPointer<vtkPolyDataMapper>, 6> LineMappers;
  std::array<vtkSmartPointer<vtkImageGaussianSmooth>, 3> SlabSmooth;                ///< ACS
  std::array<vtkSmartPointer<vtkImageChangeInformation>, 3> SlabChangeInformation;  ///< ACS
  SlabPage* Page = nullptr;

 private:
  void SetThickness(int view, double thickness, vtkRenderer* first, vtkRenderer* second);
  void RotateLines(int view, double angle);
  std::array<SampleSpan, 3> LastSpan;
  std::array<SlabFilter, 3> Filters;  ///< view order
};
