#pragma once
// The panoramic curves of the loaded data set and everything derived from the current one: the
// resampled and world curves, the band outline, the curve surface, the panoramic, thick-slab and
// cross-section images and the cross-section markers. One per CT page.
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkSmartPointer.h>

#include <memory>
#include <vector>

#include "data/archive/PanCurveRecords.h"
#include "data/archive/SPanLineData.h"

class CrossSectionPane;
class vtkImageReslice;

/// One panoramic curve: its stored record, the curve's nodes in the drawing plane and the
/// drawing view's axes (whose 16 values become the record's matrix when it is written).
struct PanNode {
  SPanLineData record;
  vtkSmartPointer<vtkPolyData> nodes;
  vtkSmartPointer<vtkMatrix4x4> matrix;
};

class PanCurveModel : public PanCurveRecordSource, public PanCurveRecordSink {
 public:
  PanCurveModel();
  ~PanCurveModel() override;
  PanCurveModel(const PanCurveModel&) = delete;
  PanCurveModel& operator=(const PanCurveModel&) = delete;

  // --- the list of curves; the counts are the caller's to adjust -------------------------------
  int defaultPanCount = 0;
  int totalPanCount = 0;
  int currentIndex = -1;
  int invert = 0;  ///< not 0: the cross-sections and panorama are shown in inverse video

  /// Appends a new curve (flags 0 / 1, empty nodes, identity matrix, empty remark).
  PanNode* AddPan();
  /// The head for index <= 0, the index-th curve otherwise, null past the end.
  PanNode* GetPan(int index) const;
  /// Removes the current curve when it is not a default one: total - 1, current := new last.
  void RemoveCurrentPan();
  /// Keeps the first defaultPanCount curves and frees the rest.
  void TrimPans();
  /// Forgets what was derived from the current curve (curves, images, band, layer line, offset
  /// layers, cross-section images) and hides the band, layer line and curve surface. The marker
  /// actors sit in the page's views: the page takes them out.
  void ClearCurveProducts();
  /// Number of curves in the list.
  int ListLength() const { return static_cast<int>(pans_.size()); }

  // --- the current curve ------------------------------------------------------------------------
  /// Resamples the drawn curve (drawing plane coordinates) at the pixel spacing, maps it to
  /// world through the reslice's axes and takes the view direction and origin from them.
  void SetCurve(vtkPoints* curve, vtkImageReslice* reslice);
  /// The band of the slab width around the curve (drawing plane), or hides it when the width is
  /// below twice the pixel spacing or the band is off.
  void UpdateCurveOutline(vtkPoints* curve);
  /// The curve extruded along direction by length mm, shown as the 3D curve surface.
  void UpdateCurveSurface(vtkPoints* points, const double direction[3], double length);

  /// The panorama of the current curve: thick when the slab is wider than twice the pixel
  /// spacing (nearest-voxel layers), else thin (nearest when asked, else probed).
  void GeneratePanImage(vtkImageData* volume, int nearest);
  /// 2K offset curves across the slab, A(K) .. A(1), B(1) .. B(K), in 3D and in 2D.
  void BuildOffsetCurves(vtkPoints* curve, double width, const double n[3]);
  /// Samples every 3D offset curve and combines them into the panoramic and maximum images.
  void GenerateThickPan(vtkImageData* volume, vtkPoints* curve, const double n[3],
                        const double p[3]);

  // --- cross-sections ---------------------------------------------------------------------------
  /// Number of cross-sections along the world curve (0 for fewer than 2 points).
  int CrossSectionTotal() const;
  /// The shown count; fills minimum and maximum when both are given, else sets the pane's range
  /// and clamps its position. 0 without a pane or with fewer than 2 curve points.
  int UpdateCrossSectionScroll(CrossSectionPane* pane, int* minimum = nullptr,
                               int* maximum = nullptr);
  /// Regenerates the shown cross-sections from `first` and their markers.
  void UpdateCrossSections(vtkImageData* volume, int first, int nearest);
  void GenerateCrossSections(vtkImageData* volume, vtkPoints* curve, const double n[3], int count,
                             int first);
  void GenerateCrossSectionsProbed(vtkImageData* volume, vtkPoints* curve, const double n[3],
                                   int count, int first);
  /// Places the marker lines, ticks and labels the page put into the marker collections.
  void BuildCrossSectionMarkers(vtkPoints* curve, int count, int first);

  // --- PanCurveRecordSource / PanCurveRecordSink -----------------------------------------------
  int DefaultPanCount() const override { return defaultPanCount; }
  int PanCount() const override { return totalPanCount; }
  SPanLineData PanRecord(int index) const override;
  vtkSmartPointer<vtkPolyData> PanNodes(int index) const override;
  /// A load starts empty: every curve is freed, counts 0, current -1.
  void BeginDefaultPans() override;
  void AppendDefaultPan(const SPanLineData& record, vtkPolyData* nodes) override;
  void AppendProjectPan(const SPanLineData& record, vtkPolyData* nodes) override;
  void PansLoaded() override;

  // --- settings copied from the current record, and derived state ---------------------------
  unsigned char showCurveSurface = 1;
  unsigned char showBand = 1;
  int crossSectionLength = 50;   ///< mm
  int crossSectionSpacing = 28;  ///< in curve points; below 1 it is used as 1
  double curveSurfaceColor[3] = {1, 1, 1};
  double slabWidth = 0;  ///< mm
  int shownCrossSections = 0;
  double viewDirection[3] = {0, 0, 1};
  double viewOrigin[3] = {0, 0, 0};

  vtkPoints* ResampledCurve() const { return resampledCurve_; }
  vtkPoints* WorldCurve() const { return worldCurve_; }
  vtkImageData* PanImage() const { return panImage_; }
  vtkImageData* MaxImage() const { return maxImage_; }
  vtkActor* BandActor() const { return bandActor_; }
  vtkPolyData* BandPolyData() const { return bandPolyData_; }
  vtkActor* GuideActor() const { return guideActor_; }
  vtkPolyData* GuidePolyData() const { return guidePolyData_; }
  vtkActor* CurveSurfaceActor() const { return surfaceActor_; }
  vtkLinearExtrusionFilter* CurveSurfaceExtrusion() const { return extrusion_; }

  vtkCollection* OffsetCurves3D() const { return offsetCurves3D_; }
  vtkCollection* LayerImages() const { return layerImages_; }
  vtkCollection* MarkerLines() const { return markerLines_; }
  vtkCollection* MarkerLabels() const { return markerLabels_; }
  vtkCollection* PanTicks() const { return panTicks_; }
  vtkCollection* PanTickLabels() const { return panTickLabels_; }
  vtkCollection* CrossSectionImages() const { return crossSectionImages_; }
  vtkCollection* OffsetCurves2D() const { return offsetCurves2D_; }

 private:
  int SectionSpacing() const { return crossSectionSpacing < 1 ? 1 : crossSectionSpacing; }
  PanNode* AppendLoaded(const SPanLineData& record, vtkPolyData* nodes);

  std::vector<std::unique_ptr<PanNode>> pans_;

  vtkSmartPointer<vtkActor> bandActor_;
  vtkSmartPointer<vtkPolyData> bandPolyData_;
  vtkSmartPointer<vtkPoints> bandPoints_;
  vtkSmartPointer<vtkCellArray> bandLines_;
  vtkSmartPointer<vtkActor> guideActor_;
  vtkSmartPointer<vtkPolyData> guidePolyData_;
  vtkSmartPointer<vtkPoints> guidePoints_;
  vtkSmartPointer<vtkCellArray> guideLines_;

  vtkSmartPointer<vtkCollection> offsetCurves3D_;
  vtkSmartPointer<vtkCollection> layerImages_;
  vtkSmartPointer<vtkCollection> markerLines_;
  vtkSmartPointer<vtkCollection> markerLabels_;
  vtkSmartPointer<vtkCollection> panTicks_;
  vtkSmartPointer<vtkCollection> panTickLabels_;
  vtkSmartPointer<vtkCollection> crossSectionImages_;
  vtkSmartPointer<vtkCollection> offsetCurves2D_;

  vtkSmartPointer<vtkPoints> resampledCurve_;
  vtkSmartPointer<vtkPoints> worldCurve_;
  vtkSmartPointer<vtkImageData> panImage_;
  vtkSmartPointer<vtkImageData> maxImage_;

  vtkSmartPointer<vtkLinearExtrusionFilter> extrusion_;
  vtkSmartPointer<vtkPolyDataNormals> surfaceNormals_;
  vtkSmartPointer<vtkPolyDataMapper> surfaceMapper_;
  vtkSmartPointer<vtkActor> surfaceActor_;
};
