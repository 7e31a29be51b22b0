/*
 * Keeps the list of panoramic curves and turns the current one into the curves and actors that the
 * views show. A load runs BeginDefaultPans, then the append calls, default curves first, then
 * PansLoaded, which makes the last curve current. SetCurve resamples a drawn curve and maps it to
 * world; the cross-sections and their markers work from these two curves and the view direction
 * taken with them. The band outline and the curve surface are built from points the caller passes
 * in. The counts are kept apart from the list, so code that adds or removes curves has to keep
 * both in step.
 */
#include "panorama/PanCurveModel.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>

#include <algorithm>

#include "basics/StudyInfo.h"
#include "panorama/PanGeometry.h"

namespace {

void SetOverlayProperty(vtkActor* actor, double r, double g, double b) {
  vtkProperty* property = actor->GetProperty();
  property->SetColor(r, g, b);
  property->SetAmbient(0.3);
  property->SetDiffuse(0.3);
  property->SetSpecular(0.3);
  property->SetOpacity(0.3);
}

}  // namespace

// Ties the polydata to their points and lines once. Later updates refill these same objects, so a
// pointer got from an accessor such as BandPolyData stays good for the model's lifetime.
PanCurveModel::PanCurveModel()
    : bandActor_(vtkSmartPointer<vtkActor>::New()),
      bandPolyData_(vtkSmartPointer<vtkPolyData>::New()),
      bandPoints_(vtkSmartPointer<vtkPoints>::New()),
      bandLines_(vtkSmartPointer<vtkCellArray>::New()),
      guideActor_(vtkSmartPointer<vtkActor>::New()),
      guidePolyData_(vtkSmartPointer<vtkPolyData>::New()),
      guidePoints_(vtkSmartPointer<vtkPoints>::New()),
      guideLines_(vtkSmartPointer<vtkCellArray>::New()),
      offsetCurves3D_(vtkSmartPointer<vtkCollection>::New()),
      layerImages_(vtkSmartPointer<vtkCollection>::New()),
      markerLines_(vtkSmartPointer<vtkCollection>::New()),
      markerLabels_(vtkSmartPointer<vtkCollection>::New()),
      panTicks_(vtkSmartPointer<vtkCollection>::New()),
      panTickLabels_(vtkSmartPointer<vtkCollection>::New()),
      crossSectionImages_(vtkSmartPointer<vtkCollection>::New()),
      offsetCurves2D_(vtkSmartPointer<vtkCollection>::New()),
      resampledCurve_(vtkSmartPointer<vtkPoints>::New()),
      worldCurve_(vtkSmartPointer<vtkPoints>::New()),
      panImage_(vtkSmartPointer<vtkImageData>::New()),
      maxImage_(vtkSmartPointer<vtkImageData>::New()),
      extrusion_(vtkSmartPointer<vtkLinearExtrusionFilter>::New()),
      surfaceNormals_(vtkSmartPointer<vtkPolyDataNormals>::New()),
      surfaceMapper_(vtkSmartPointer<vtkPolyDataMapper>::New()),
      surfaceActor_(vtkSmartPointer<vtkActor>::New()) {
  bandPolyData_->SetPoints(bandPoints_);
  bandPolyData_->SetLines(bandLines_);
  SetOverlayProperty(bandActor_, 0, 1, 1);
  guidePolyData_->SetPoints(guidePoints_);
  guidePolyData_->SetLines(guideLines_);
  SetOverlayProperty(guideActor_, 1, 1, 0);

  // The surface pipeline is fixed here, from extrusion through normals and mapper to actor;
  // UpdateCurveSurface only supplies the extrusion's input and settings.
  surfaceNormals_->SetInputConnection(extrusion_->GetOutputPort());
  surfaceMapper_->SetInputConnection(surfaceNormals_->GetOutputPort());
  surfaceActor_->SetMapper(surfaceMapper_);
  surfaceActor_->GetProperty()->SetAmbient(0.2);
  surfaceActor_->GetProperty()->SetDiffuse(0.8);
  surfaceActor_->GetProperty()->SetAmbientColor(1, 1, 1);
}

PanCurveModel::~PanCurveModel() = default;

// The list owns the node. It sits on the heap, so the returned pointer survives later additions
// but not the removal of that curve. The counts are left to the caller.
PanNode* PanCurveModel::AddPan() {
  auto node = std::make_unique<PanNode>();
  node->record.ShowCurveSurface = 0;
  node->record.ShowBand = 1;
  node->nodes = vtkSmartPointer<vtkPolyData>::New();
  node->matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  pans_.push_back(std::move(node));
  return pans_.back().get();
}

PanNode* PanCurveModel::GetPan(int index) const {
  if (pans_.empty()) return nullptr;
  // A negative index also gives the first curve, which is why PanRecord and PanNodes turn negative
  // indices away before they call this.
  if (index <= 0) return pans_.front().get();
  return index < ListLength() ? pans_[index].get() : nullptr;
}

void PanCurveModel::RemoveCurrentPan() {
  // Default curves belong to the installation: a save would write a project curve in their place.
  if (totalPanCount <= std::max(defaultPanCount, 0) || currentIndex < std::max(defaultPanCount, 0) ||
      currentIndex >= ListLength())
    return;
  pans_.erase(pans_.begin() + currentIndex);
  const int oldTotal = totalPanCount;
  totalPanCount = oldTotal - 1;
  // The index of the last curve left: removing one of 5 gives a total of 4 and current 3; removing
  // the only one gives 0 and -1.
  currentIndex = oldTotal - 2;
}

void PanCurveModel::TrimPans() {
  const size_t keep = static_cast<size_t>(std::max(defaultPanCount, 0));
  // Tested first because resize would otherwise lengthen a shorter list with null entries. The
  // counts and the current index are not changed here.
  if (pans_.size() > keep) pans_.resize(keep);
}

void PanCurveModel::ClearCurveProducts() {
  for (vtkPoints* points : {resampledCurve_.Get(), worldCurve_.Get(), bandPoints_.Get(),
                            guidePoints_.Get()}) {
    points->Reset();
    points->Modified();
  }
  for (vtkCellArray* lines : {bandLines_.Get(), guideLines_.Get()}) lines->Reset();
  // The points and lines were emptied in place; Modified tells the pipelines that read the
  // polydata to run again.
  bandPolyData_->Modified();
  guidePolyData_->Modified();
  panImage_->Initialize();
  maxImage_->Initialize();
  for (vtkCollection* items : {offsetCurves3D_.Get(), offsetCurves2D_.Get(), layerImages_.Get(),
                               crossSectionImages_.Get()})
    items->RemoveAllItems();
  // With 0 here UpdateCrossSections makes no images until UpdateCrossSectionScroll has set the
  // count again.
  shownCrossSections = 0;
  for (vtkActor* actor : {bandActor_.Get(), guideActor_.Get(), surfaceActor_.Get()})
    actor->VisibilityOff();
}

void PanCurveModel::SetCurve(vtkPoints* curve, vtkImageReslice* reslice) {
  const double s = StudyInfo.PixelSpacing[0];
  ResamplePolyline(curve, resampledCurve_, s);
  // The spline is longer than the polyline it was measured by wherever it bends, so its points can
  // come out too far apart. A 100 mm polyline at 0.5 gives 201 points; if the spline through them
  // is 104 mm they lie 0.52 apart, and a second pass gives 209 points.
  if (MeanSegmentLength(resampledCurve_) > s) ResamplePolyline(resampledCurve_, resampledCurve_, s);
  ProjectCurveToPlane(resampledCurve_, worldCurve_, reslice, 0, 0);
  GetResliceNormal(reslice, viewDirection);
  // Views of the same plane from opposite sides then give the same direction.
  NormalizeDirectionSign(viewDirection);
  if (reslice)
    reslice->GetResliceAxesOrigin(viewOrigin);
  else
    viewOrigin[0] = viewOrigin[1] = viewOrigin[2] = 0;
}

void PanCurveModel::UpdateCurveOutline(vtkPoints* curve) {
  const double w = slabWidth;
  const double s = StudyInfo.PixelSpacing[0];
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  // A slab narrower than two pixels has no band to show: at a pixel spacing of 0.25 that is a
  // width below 0.5. The offset curves of the last band stay in their collection in this case.
  if (w < 2 * s || showBand == 0 || count < 2) {
    bandActor_->VisibilityOff();
    return;
  }
  offsetCurves3D_->RemoveAllItems();
  vtkNew<vtkPoints> sideA, sideB;
  double a[3], b[3], p1[3], p2[3];
  for (vtkIdType i = 0; i + 1 < count; ++i) {
    curve->GetPoint(i, a);
    curve->GetPoint(i + 1, b);
    // Points that coincide in the drawing plane give no direction to offset along, so the first of
    // the pair is left out.
    if (std::hypot(b[0] - a[0], b[1] - a[1]) < 0.001) continue;
    PerpendicularSegment2D(a, b, p1, p2, w / 2);
    sideA->InsertNextPoint(p1);
    sideB->InsertNextPoint(p2);
  }
  // The last point has no following one, so it takes its direction from the point before it.
  curve->GetPoint(count - 1, a);
  curve->GetPoint(count - 2, b);
  PerpendicularSegment2D(a, b, p1, p2, w / 2);
  sideA->InsertNextPoint(p2);
  sideB->InsertNextPoint(p1);
  offsetCurves3D_->AddItem(sideA);
  offsetCurves3D_->AddItem(sideB);

  bandPoints_->Reset();
  for (vtkIdType i = 0; i < sideB->GetNumberOfPoints(); ++i)
    bandPoints_->InsertNextPoint(sideB->GetPoint(i));
  // One side forwards and the other backwards make a single outline around the band.
  for (vtkIdType i = sideA->GetNumberOfPoints() - 1; i >= 0; --i)
    bandPoints_->InsertNextPoint(sideA->GetPoint(i));
  bandLines_->Reset();
  const vtkIdType ring = bandPoints_->GetNumberOfPoints();
  for (vtkIdType i = 0; i < ring; ++i) {
    // The modulo joins the last point to the first: with 6 points the edges run 0-1, 1-2 and so on
    // to 5-0.
    const vtkIdType line[2] = {i, (i + 1) % ring};
    bandLines_->InsertNextCell(2, line);
  }
  bandPoints_->Modified();
  bandLines_->Modified();
  bandPolyData_->Modified();
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(bandPolyData_);
  bandActor_->SetMapper(mapper);
  if (!bandActor_->GetVisibility() && showBand == 1) bandActor_->VisibilityOn();
}

void PanCurveModel::UpdateCurveSurface(vtkPoints* points, const double direction[3],
                                       double length) {
  vtkNew<vtkPolyData> line;
  vtkNew<vtkPoints> copy;
  vtkNew<vtkCellArray> cells;
  // The surface works on a copy, so later changes to the caller's points don't show until this is
  // called again. Null points give an empty line.
  if (points) copy->DeepCopy(points);
  cells->InsertNextCell(copy->GetNumberOfPoints());
  for (vtkIdType i = 0; i < copy->GetNumberOfPoints(); ++i) cells->InsertCellPoint(i);
  line->SetPoints(copy);
  line->SetLines(cells);
  extrusion_->SetInputData(line);
  extrusion_->SetExtrusionTypeToVectorExtrusion();
  extrusion_->SetVector(direction[0], direction[1], direction[2]);
  // The sweep is direction times length and direction is not normalised here, so it has to be a
  // unit vector for length to be in mm.
  extrusion_->SetScaleFactor(length);
  extrusion_->CappingOn();
  // Edges where the surface turns by more than 60 degrees are split and stay sharp; gentler bends
  // are shaded smoothly.
  surfaceNormals_->SetFeatureAngle(60);
  surfaceNormals_->AutoOrientNormalsOn();
  surfaceNormals_->ComputeCellNormalsOn();
  surfaceNormals_->ConsistencyOn();
  surfaceActor_->SetVisibility(showCurveSurface == 1);
  surfaceActor_->GetProperty()->SetOpacity(StudyInfo.Settings.PAN_CURVE_SURFACE_OPACITY);
  surfaceActor_->GetProperty()->SetColor(curveSurfaceColor);
}

SPanLineData PanCurveModel::PanRecord(int index) const {
  PanNode* node = index >= 0 ? GetPan(index) : nullptr;
  if (!node) return SPanLineData{};
  SPanLineData record = node->record;
  // The matrix comes from the node's live axes, not from the values stored in the record, which
  // may be older. It is row-major: row 1, column 3 goes to element 7.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) record.PlaneMatrix[4 * r + c] = node->matrix->GetElement(r, c);
  return record;
}

// Hands out the model's own polydata, not a copy: changes made through it change the curve.
vtkSmartPointer<vtkPolyData> PanCurveModel::PanNodes(int index) const {
  PanNode* node = index >= 0 ? GetPan(index) : nullptr;
  return node ? node->nodes : nullptr;
}

void PanCurveModel::BeginDefaultPans() {
  pans_.clear();
  defaultPanCount = 0;
  totalPanCount = 0;
  currentIndex = -1;
}

PanNode* PanCurveModel::AppendLoaded(const SPanLineData& record, vtkPolyData* nodes) {
  PanNode* node = AddPan();
  // Replaces the whole record, including the flags AddPan has just set. The live matrix is then
  // filled from it, since PanRecord reads the axes from there. Null nodes leave the curve with an
  // empty polydata.
  node->record = record;
  node->matrix->DeepCopy(record.PlaneMatrix);
  node->matrix->Modified();
  if (nodes) node->nodes->DeepCopy(nodes);
  ++totalPanCount;
  return node;
}

void PanCurveModel::AppendDefaultPan(const SPanLineData& record, vtkPolyData* nodes) {
  AppendLoaded(record, nodes);
  // Default curves have to be appended before project ones: TrimPans and RemoveCurrentPan take the
  // first defaultPanCount entries to be the defaults.
  ++defaultPanCount;
}

void PanCurveModel::AppendProjectPan(const SPanLineData& record, vtkPolyData* nodes) {
  AppendLoaded(record, nodes);
}

// Gives -1, no current curve, when nothing was loaded.
void PanCurveModel::PansLoaded() { currentIndex = totalPanCount - 1; }
