// Cross-sections across the panoramic curve: how many, their images and their markers.
#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkLineSource.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <string>

#include "basics/StudyInfo.h"
#include "panorama/CurvedImageSampler.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "panorama/PanViewPorts.h"

namespace {

/// The two points a section at curve point `index` stands on. A section on the last point takes
/// the last segment's direction, so nothing past the curve is read.
bool SectionSegment(vtkPoints* curve, vtkIdType index, double a[3], double b[3]) {
  // A null curve counts as empty. Fewer than two points give no direction, and an index off the
  // curve gives no section; the callers take the false return as the end of their loop.
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  if (count < 2 || index < 0 || index > count - 1) return false;
  curve->GetPoint(index, a);
  if (index + 1 < count) {
    curve->GetPoint(index + 1, b);
  } else {
    double before[3];
    curve->GetPoint(index - 1, before);
    // Mirrors the previous point through the last one: with the curve ending at x = 8, 10 this
    // gives b at x = 12, so direction and length carry on from the last segment.
    for (int k = 0; k < 3; ++k) b[k] = a[k] + (a[k] - before[k]);
  }
  return true;
}

// Gives the actor a fresh mapper and property on each call, so any look set on it before is
// replaced. An item that is null or not a vtkActor is skipped.
void SetMarkerLine(vtkObject* item, const double p1[3], const double p2[3]) {
  auto* actor = vtkActor::SafeDownCast(item);
  if (!actor) return;
  vtkNew<vtkLineSource> line;
  line->SetPoint1(p1[0], p1[1], p1[2]);
  line->SetPoint2(p2[0], p2[1], p2[2]);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(line->GetOutputPort());
  actor->SetMapper(mapper);
  vtkNew<vtkProperty> property;
  property->SetOpacity(0.3);
  actor->SetProperty(property);
}

void SetLabel(vtkObject* item, const std::string& text, const double at[3]) {
  auto* label = vtkTextActor::SafeDownCast(item);
  if (!label) return;
  label->SetInput(text.c_str());
  // World coordinates keep the label on its spot when the camera moves. The value set next is read
  // in this system.
  label->GetPositionCoordinate()->SetCoordinateSystemToWorld();
  label->GetPositionCoordinate()->SetValue(at[0], at[1], at[2]);
  label->GetTextProperty()->SetColor(1, 0, 1);
}

}  // namespace

int PanCurveModel::CrossSectionTotal() const {
  const vtkIdType count = worldCurve_->GetNumberOfPoints();
  if (count < 2) return 0;
  // Counts points 0, spacing, 2 x spacing and so on that lie on the curve. With 100 points and
  // spacing 28 that is 99 / 28 + 1 = 4 sections, at points 0, 28, 56 and 84.
  return static_cast<int>((count - 1) / SectionSpacing() + 1);
}

int PanCurveModel::UpdateCrossSectionScroll(CrossSectionPane* pane, int* minimum, int* maximum) {
  if (!pane || worldCurve_->GetNumberOfPoints() < 2) return 0;
  const int total = CrossSectionTotal();
  const int cells = std::max(0, pane->CellCount());
  // The highest first section that still fills the pane: 10 sections in 4 cells scroll from 0 to
  // 6. When everything fits there is nothing to scroll and all sections are shown.
  const int top = total > cells ? total - cells : 0;
  const int shown = total > cells ? cells : total;
  if (minimum && maximum) {
    *minimum = 0;
    *maximum = top;
  } else {
    pane->SetScrollBarRange(0, top);
    if (top == 0 || pane->GetScrollBarPos() > top) pane->SetScrollBarPos(top);
  }
  // UpdateCrossSections generates this many sections, so the scroll update has to run before it
  // whenever the curve, the spacing or the number of cells has changed.
  shownCrossSections = shown;
  return shown;
}

// The images are cut from the world curve, but the markers are placed along the resampled curve in
// the drawing plane. SetCurve makes one from the other point by point, so the same index means the
// same section in both.
void PanCurveModel::UpdateCrossSections(vtkImageData* volume, int first, int nearest) {
  crossSectionImages_->RemoveAllItems();
  if (nearest == 1)
    GenerateCrossSections(volume, worldCurve_, viewDirection, shownCrossSections, first);
  else
    GenerateCrossSectionsProbed(volume, worldCurve_, viewDirection, shownCrossSections, first);
  BuildCrossSectionMarkers(resampledCurve_, shownCrossSections, first);
}

namespace {

// The loop shared by both samplers: sample fills an image from the points across the curve and the
// segment's midpoint m. It stops at the first section off the curve, so images may end up with
// fewer than count items.
template <typename Sample>
void GenerateSections(vtkCollection* images, vtkPoints* curve, const double n[3], int count,
                      int first, int spacing, double length, double step, Sample sample) {
  for (int i = 0; i < count; ++i) {
    double a[3], b[3], m[3], p1[3], p2[3];
    if (!SectionSegment(curve, static_cast<vtkIdType>(first + i) * spacing, a, b)) break;
    for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
    // PerpendicularSegment takes the half length, so p1 and p2 lie length apart with the segment's
    // midpoint between them.
    PerpendicularSegment(a, b, p1, p2, n, length / 2);
    vtkNew<vtkPoints> across;
    SampleLinePoints(p1, p2, across, step);
    vtkNew<vtkImageData> image;
    sample(image.Get(), across.Get(), m);
    images->AddItem(image);
  }
}

}  // namespace

void PanCurveModel::GenerateCrossSections(vtkImageData* volume, vtkPoints* curve, const double n[3],
                                          int count, int first) {
  if (!volume) return;
  const double step = 4 * volume->GetSpacing()[2];
  // The sampler is called before GenerateSections returns, so the lambda can capture the arguments
  // by reference.
  GenerateSections(crossSectionImages_, curve, n, count, first, SectionSpacing(),
                   crossSectionLength, step,
                   [&](vtkImageData* image, vtkPoints* across, double* m) {
                     SampleCurvedImage(volume, image, across, n, m, 0);
                   });
}

void PanCurveModel::GenerateCrossSectionsProbed(vtkImageData* volume, vtkPoints* curve,
                                                const double n[3], int count, int first) {
  if (!volume) return;
  GenerateSections(crossSectionImages_, curve, n, count, first, SectionSpacing(),
                   crossSectionLength, StudyInfo.SliceThickness,
                   [&](vtkImageData* image, vtkPoints* across, double* m) {
                     ProbeCurvedImage(volume, image, across, n, m);
                   });
}

void PanCurveModel::BuildCrossSectionMarkers(vtkPoints* curve, int count, int first) {
  const double e = MeanSegmentLength(curve);
  const double points = curve ? static_cast<double>(curve->GetNumberOfPoints()) : 0;
  // The curve passed in by UpdateCrossSections lies in the drawing plane, whose normal is z.
  const double up[3] = {0, 0, 1};
  int label = 0;
  for (int i = 0; i < count; ++i) {
    const int section = first + i;
    const vtkIdType index = static_cast<vtkIdType>(section) * SectionSpacing();
    double a[3], b[3], p1[3], p2[3];
    if (!SectionSegment(curve, index, a, b)) break;
    // Counts shown positions and not section numbers: with first = 3 the long, labelled markers
    // are sections 3, 8 and 13.
    const bool fifth = i % 5 == 0;
    // With a section length of 50 an ordinary marker reaches 25 to each side of the curve and each
    // fifth one 35.
    PerpendicularSegment(a, b, p1, p2, up, crossSectionLength / 2.0 + (fifth ? 10 : 0));
    // The page fills the marker collections and may have put in fewer actors than there are
    // sections; those without an actor get no marker.
    if (i < markerLines_->GetNumberOfItems())
      SetMarkerLine(markerLines_->GetItemAsObject(i), p1, p2);

    // Position along the panorama, measured from half the point count: with e = 0.5, 200 points
    // and index 56, x = 28 - 50 = -22.
    const double x = e * static_cast<double>(index) - e * points / 2;
    const double reach = fifth ? 40 : 20;
    const double top[3] = {x, reach, 0}, bottom[3] = {x, -reach, 0};
    if (i < panTicks_->GetNumberOfItems())
      SetMarkerLine(panTicks_->GetItemAsObject(i), top, bottom);

    if (fifth) {
      const double tickLabelAt[3] = {x, -40, 0};
      if (label < markerLabels_->GetNumberOfItems())
        SetLabel(markerLabels_->GetItemAsObject(label), "B:" + std::to_string(section), p2);
      if (label < panTickLabels_->GetNumberOfItems())
        SetLabel(panTickLabels_->GetItemAsObject(label), std::to_string(section), tickLabelAt);
      // Labels have their own counter, since only each fifth marker takes one: the marker at i =
      // 10 uses label 2.
      ++label;
    }
  }
}
