// The panoramic and thick-slab images of the current curve.
#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include <cmath>
#include <vector>

#include "basics/StudyInfo.h"
#include "panorama/CurvedImageSampler.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "panorama/ThickPanLayers.h"

// Fills panImage_ and maxImage_ from worldCurve_, then rebuilds the curve surface. A null volume
// only hides the guide and leaves the previous images as they were.
void PanCurveModel::GeneratePanImage(vtkImageData* volume, int nearest) {
  guideActor_->VisibilityOff();
  if (!volume) return;
  const double s = StudyInfo.PixelSpacing[0];
  const double w = slabWidth;
  // The slab must be strictly wider than two pixels to be thick: at 0.3 mm pixels, 0.6 mm still
  // takes the single-layer path.
  if (w > 2 * s) {
    // The order matters: GenerateThickPan samples along the curves that this call leaves in
    // offsetCurves3D_.
    BuildOffsetCurves(worldCurve_, w, viewDirection);
    GenerateThickPan(volume, worldCurve_, viewDirection, viewOrigin);
  } else {
    // A thick panorama before this one leaves no layers to step through or adopt.
    offsetCurves3D_->RemoveAllItems();
    offsetCurves2D_->RemoveAllItems();
    layerImages_->RemoveAllItems();
    if (nearest == 1)
      SampleCurvedImage(volume, panImage_, worldCurve_, viewDirection, viewOrigin, 0);
    else
      ProbeCurvedImage(volume, panImage_, worldCurve_, viewDirection, viewOrigin);
    // A single layer is its own maximum, so both images are equal here.
    maxImage_->DeepCopy(panImage_);
  }

  // The curve surface spans the volume's height along n, from its bottom.
  int dim[3];
  double spacing[3];
  volume->GetDimensions(dim);
  volume->GetSpacing(spacing);
  const double* n = viewDirection;
  // Extent along n counted in voxels, not mm: 512 x 512 x 400 with n = (0, 0, 1) gives 400.
  const double height =
      std::fabs(dim[0] * n[0]) + std::fabs(dim[1] * n[1]) + std::fabs(dim[2] * n[2]);
  const double pn = vtkMath::Dot(viewOrigin, n);
  double shift[3];
  // Removes the view plane's offset along n, then half the height. With n = (0, 0, 1), viewOrigin
  // z = 10, 400 slices and 0.5 mm spacing, z drops by 10 + 100 = 110.
  for (int k = 0; k < 3; ++k) shift[k] = pn * n[k] + (height / 2) * n[k] * spacing[k];
  // A deep copy, because worldCurve_ itself must stay in place for later sampling.
  vtkNew<vtkPoints> moved;
  moved->DeepCopy(worldCurve_);
  for (vtkIdType i = 0; i < moved->GetNumberOfPoints(); ++i) {
    double p[3];
    moved->GetPoint(i, p);
    moved->SetPoint(i, p[0] - shift[0], p[1] - shift[1], p[2] - shift[2]);
  }
  UpdateCurveSurface(moved, n, spacing[1] * height);
}

// Lists the offset curves across the slab: the p1 side from the outermost inwards, then the p2
// side from the innermost outwards. Neighbours in the list are thus neighbours in space, which the
// position-based linear weights rely on. The curve itself is not a layer. Fewer than 2 points
// leave both lists empty.
void PanCurveModel::BuildOffsetCurves(vtkPoints* curve, double width, const double n[3]) {
  offsetCurves3D_->RemoveAllItems();
  offsetCurves2D_->RemoveAllItems();
  const vtkIdType m = curve ? curve->GetNumberOfPoints() : 0;
  if (m < 2) return;
  // One pair of curves per rounded millimetre, at least one so that the division below is defined.
  // Width 3 gives k = 3 and offsets 1.5, 1.0 and 0.5; width 2.4 gives k = 2 and offsets 1.2 and
  // 0.6.
  const int k = std::max(1, static_cast<int>(width + 0.5));
  std::vector<vtkSmartPointer<vtkPoints>> heldB3D, heldB2D;
  for (int o = k; o >= 1; --o) {
    const float h = static_cast<float>(o) / static_cast<float>(k) * static_cast<float>(width) / 2;
    auto a3 = vtkSmartPointer<vtkPoints>::New(), b3 = vtkSmartPointer<vtkPoints>::New();
    auto a2 = vtkSmartPointer<vtkPoints>::New(), b2 = vtkSmartPointer<vtkPoints>::New();
    for (auto* list : {a3.Get(), b3.Get(), a2.Get(), b2.Get()}) list->SetNumberOfPoints(m);
    double a[3], b[3], p1[3], p2[3];
    for (vtkIdType i = 0; i < m; ++i) {
      if (i + 1 < m) {
        curve->GetPoint(i, a);
        curve->GetPoint(i + 1, b);
      } else {
        // The last point's segment is the previous one carried on past the end.
        double before[3];
        curve->GetPoint(m - 2, before);
        curve->GetPoint(m - 1, a);
        for (int c = 0; c < 3; ++c) b[c] = a[c] + (a[c] - before[c]);
      }
      // The 3D pair is centred on the midpoint of a and b, half a segment ahead of point i, while
      // the 2D pair passes through point i itself.
      PerpendicularSegment(a, b, p1, p2, n, h);
      a3->SetPoint(i, p1);
      b3->SetPoint(i, p2);
      PerpendicularSegment2D(a, b, p1, p2, h);
      a2->SetPoint(i, p1);
      b2->SetPoint(i, p2);
    }
    offsetCurves3D_->AddItem(a3);
    offsetCurves2D_->AddItem(a2);
    heldB3D.push_back(b3);
    heldB2D.push_back(b2);
  }
  // The held curves were pushed outermost first, so walking backwards adds the innermost first.
  for (auto it = heldB3D.rbegin(); it != heldB3D.rend(); ++it) offsetCurves3D_->AddItem(*it);
  for (auto it = heldB2D.rbegin(); it != heldB2D.rend(); ++it) offsetCurves2D_->AddItem(*it);
}

// Samples one image per 3D offset curve and merges them into panImage_ and maxImage_. Without
// curves, or when sampling fails, both end up empty rather than keeping the previous panorama.
void PanCurveModel::GenerateThickPan(vtkImageData* volume, vtkPoints* curve, const double n[3],
                                     const double p[3]) {
  layerImages_->RemoveAllItems();
  // One spacing, taken from the central curve, serves every layer, although the offset curves are
  // longer or shorter in bends.
  const float columnSpacing = static_cast<float>(MeanSegmentLength(curve));
  std::vector<vtkImageData*> layers;
  std::vector<vtkPoints*> curves;
  const int count = offsetCurves3D_->GetNumberOfItems();
  for (int i = 0; i < count; ++i) {
    auto* offset = vtkPoints::SafeDownCast(offsetCurves3D_->GetItemAsObject(i));
    if (!offset) continue;
    vtkNew<vtkImageData> image;
    // The collection's reference keeps the image alive once vtkNew drops its own at the end of the
    // iteration; layers holds only raw pointers.
    layerImages_->AddItem(image);
    layers.push_back(image);
    curves.push_back(offset);
  }
  if (!SampleCurvedImages(volume, layers, curves, n, p, columnSpacing)) {
    layerImages_->RemoveAllItems();
    // Emptying the collection may have freed the images, so the raw pointers must go too.
    layers.clear();
  }
  if (layers.empty()) {
    panImage_->Initialize();
    maxImage_->Initialize();
    return;
  }
  // These copies give the outputs the size and scalar type that CombineThickLayers requires; the
  // pixel values are then overwritten.
  panImage_->DeepCopy(layers.front());
  maxImage_->DeepCopy(layers.front());
  CombineThickLayers(layers, StudyInfo.Settings.PAN_GENERATION_WEIGHTED != 0, panImage_, maxImage_);
}
