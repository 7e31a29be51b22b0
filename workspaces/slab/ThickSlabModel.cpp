/*
 * Turns a slab thickness into an averaged picture and the boundary lines around it. SetThickness
 * stores the half thickness, places a line pair in each of the two other views and calls
 * BuildSlabImage, which averages planes about the page's cross point and sends the mean through
 * smoothing, centring and colour mapping to the view's image actor. HalfThickness doubles as the
 * on/off state that the line and rebuild methods test. A page must be stored before a slab can be
 * switched on, and slice positions must be current before lines are re-anchored or turned.
 */
#include "workspaces/slab/ThickSlabModel.h"

#include "workspaces/slab/SlabMean.h"
#include "workspaces/slab/SlabPage.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkLineSource.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kLineHalfLength = 240;
constexpr double kMinimumWindow = 0.00001;

/// One boundary-line pair: the slab it bounds, the view that draws it, its actor and transform.
struct LinePair {
  int slab;
  int drawnIn;
  // Index k into LineActors and LineMappers; the pair's two sources are 2k and 2k + 1, so actor 4
  // draws sources 8 and 9.
  int actor;
  int transform;
  // True holds y at the offset and runs the line along x; false holds x and runs it along y.
  bool horizontal;
};

// Two pairs per slab, in view order; the drawing views ascend as the renderers are passed.
constexpr LinePair kLinePairs[6] = {
    {ThickSlabModel::kAxial, ThickSlabModel::kSagittal, 2, 2, true},
    {ThickSlabModel::kAxial, ThickSlabModel::kCoronal, 4, 1, true},
    {ThickSlabModel::kSagittal, ThickSlabModel::kAxial, 1, 3, false},
    {ThickSlabModel::kSagittal, ThickSlabModel::kCoronal, 5, 4, false},
    {ThickSlabModel::kCoronal, ThickSlabModel::kAxial, 0, 0, true},
    {ThickSlabModel::kCoronal, ThickSlabModel::kSagittal, 3, 5, false},
};

/// A lighter shade of each view's cross colour (view order).
constexpr double kLineColours[3][3] = {{0.5, 0.5, 1.0}, {1.0, 0.5, 0.5}, {0.5, 1.0, 0.5}};

// Fills every slot, so the methods below can use these objects without null checks.
template <class T, size_t N>
void CreateAll(std::array<vtkSmartPointer<T>, N>& objects) {
  for (auto& object : objects) object = vtkSmartPointer<T>::New();
}

}  // namespace

ThickSlabModel::ThickSlabModel() {
  CreateAll(LineTransforms);
  CreateAll(SlabLookupTables);
  CreateAll(SlabColorMaps);
  CreateAll(LineActors);
  CreateAll(SlabImages);
  CreateAll(LineSources);
  CreateAll(LineMappers);
  CreateAll(SlabSmooth);
  CreateAll(SlabChangeInformation);
}

ThickSlabModel::~ThickSlabModel() = default;

void ThickSlabModel::SetVolumeView(SlabPage* page) {
  if (page) Page = page;
}

void ThickSlabModel::SetSlicePositions(const double axial[3], const double sagittal[3],
                                       const double coronal[3]) {
  for (int i = 0; i < 3; ++i) {
    SlicePosition[kAxial][i] = axial[i];
    SlicePosition[kSagittal][i] = sagittal[i];
    SlicePosition[kCoronal][i] = coronal[i];
  }
}

void ThickSlabModel::SetThickness0(double thickness, vtkRenderer* sagittal, vtkRenderer* coronal) {
  SetThickness(kAxial, thickness, sagittal, coronal);
}

void ThickSlabModel::SetThickness1(double thickness, vtkRenderer* axial, vtkRenderer* coronal) {
  SetThickness(kSagittal, thickness, axial, coronal);
}

void ThickSlabModel::SetThickness2(double thickness, vtkRenderer* axial, vtkRenderer* sagittal) {
  SetThickness(kCoronal, thickness, axial, sagittal);
}

void ThickSlabModel::SetThickness(int view, double thickness, vtkRenderer* first,
                                  vtkRenderer* second) {
  if (!Page) return;
  const double spacing = Page->FirstPixelSpacing();
  // A reference into the ACS array, so assigning it is what switches IsSlabOn for the view.
  double& half = HalfThickness[AcsIndex(view)];
  // The table holds two consecutive rows per slab, so the coronal slab (view 2) starts at row 4.
  const LinePair* pairs = &kLinePairs[2 * view];
  vtkRenderer* renderers[2] = {first, second};

  // With a spacing of 0.5, a thickness of 4 stores a half of 2 and puts lines at +2 and -2. A
  // second call with 4 matches neither branch and changes nothing.
  if (thickness > spacing && half != thickness / 2) {
    half = thickness / 2;
    for (int p = 0; p < 2; ++p) {
      const LinePair& pair = pairs[p];
      LineTransforms[pair.transform]->Identity();
      for (int side = 0; side < 2; ++side) {
        const double offset = side == 0 ? half : -half;
        vtkLineSource* source = LineSources[2 * pair.actor + side];
        if (pair.horizontal) {
          source->SetPoint1(kLineHalfLength, offset, 0);
          source->SetPoint2(-kLineHalfLength, offset, 0);
        } else {
          source->SetPoint1(offset, kLineHalfLength, 0);
          source->SetPoint2(offset, -kLineHalfLength, 0);
        }
      }
      // Joins both lines into one data set, so a single actor and transform move them together.
      // The mapper's input connection keeps the filter alive after this local handle goes out of
      // scope.
      vtkNew<vtkAppendPolyData> append;
      append->AddInputConnection(LineSources[2 * pair.actor]->GetOutputPort());
      append->AddInputConnection(LineSources[2 * pair.actor + 1]->GetOutputPort());
      LineMappers[pair.actor]->SetInputConnection(append->GetOutputPort());
      vtkActor* actor = LineActors[pair.actor];
      actor->SetMapper(LineMappers[pair.actor]);
      actor->GetProperty()->SetColor(kLineColours[view][0], kLineColours[view][1],
                                     kLineColours[view][2]);
    }
    for (int p = 0; p < 2; ++p) {
      const LinePair& pair = pairs[p];
      vtkTransform* transform = LineTransforms[pair.transform];
      transform->Identity();
      // Concatenate copies the matrix values, so the lines take the marker's present pose and do
      // not follow it afterwards; UpdateLineTransforms moves them later.
      if (vtkMatrix4x4* handle = Page->CrossHandleMatrix(pair.drawnIn))
        transform->Concatenate(handle);
      LineActors[pair.actor]->SetUserTransform(transform);
      if (renderers[p] && !renderers[p]->HasViewProp(LineActors[pair.actor]))
        renderers[p]->AddActor(LineActors[pair.actor]);
    }
    // Must follow the assignment of half, from which the build derives its number of planes.
    BuildSlabImage(view);
  } else if (thickness <= spacing && half != 0) {
    if (vtkImageActor* actor = Page->ImageActor(view))
      actor->GetMapper()->SetInputConnection(Page->SliceColorOutput(view));
    for (int p = 0; p < 2; ++p) {
      if (renderers[p]) renderers[p]->RemoveActor(LineActors[pairs[p].actor]);
      LineTransforms[pairs[p].transform]->Identity();
    }
    half = 0;
  }
}

// Thins out large counts while keeping the covered length: a count of 150 with a step of 0.5 mm
// becomes 75 with a step of 1 mm, still 75 mm. The step array is changed in place only for counts
// above 100.
double ThickSlabModel::ClampSlabSampleCount(double count, double step[3]) {
  if (count < 8) return 8;
  if (count <= 100) return count;
  const double factor = count <= 200 ? 2 : 4;
  for (int i = 0; i < 3; ++i) step[i] *= factor;
  return count / factor;
}

// Integer division rounds down to the multiple: 75 gives 9 eights, so 72; 70 gives only 8 eights,
// so it falls to fours and yields 68.
int ThickSlabModel::SlabSampleCount(double clampedCount) {
  const int whole = static_cast<int>(clampedCount);
  const int n = whole / 8 > 8 ? 8 * (whole / 8) : 4 * (whole / 4);
  return std::max(n, 8);
}

bool ThickSlabModel::BuildSlabImage(int view) {
  if (!Page || view < 0 || view > 2) return false;
  vtkImageData* volume = Page->Volume();
  vtkMatrix4x4* axes = Page->ResliceAxes(view);
  if (!volume || !axes) return false;

  double cross[3];
  Page->GetCrossPoint(cross);
  double spacing[3];
  volume->GetSpacing(spacing);
  int extent[6];
  volume->GetExtent(extent);

  SlabPlanes planes;
  // The largest extent end serves as both width and height, so a 512 x 512 x 300 volume with
  // extents starting at 0 gives 511 and a 512 x 512 output.
  planes.extentMax = std::max({extent[1], extent[3], extent[5]});
  for (int i = 0; i < 3; ++i) {
    planes.x[i] = axes->GetElement(i, 0);
    planes.y[i] = axes->GetElement(i, 1);
    planes.z[i] = axes->GetElement(i, 2);
    // Scales the normal by the spacing of each axis: for spacing (0.4, 0.4, 1) and normal (0, 0,
    // 1) the step is (0, 0, 1), one voxel along z.
    planes.step[i] = spacing[i] * planes.z[i];
  }
  const double stepLength =
      std::sqrt(planes.step[0] * planes.step[0] + planes.step[1] * planes.step[1] +
                planes.step[2] * planes.step[2]);
  // A zero step, from zero axes or spacing, would make the division below meaningless.
  if (stepLength <= 0) return false;
  const double count = 2 * HalfThickness[AcsIndex(view)] / stepLength;
  // The clamp may lengthen planes.step, so this has to run before the start point is derived from
  // it. A half thickness of 5 and a step length of 0.5 give a count of 20, which passes both rules
  // unchanged.
  planes.count = SlabSampleCount(ClampSlabSampleCount(count, planes.step));
  // The planes sit symmetrically about the cross point, so the slab lies between its lines.
  for (int i = 0; i < 3; ++i) planes.start[i] = cross[i] - (planes.count - 1) * planes.step[i] / 2;

  if (!ComputeSlabMean(volume, planes, SlabImages[view])) return false;
  // Written only after the mean succeeded, so SlabLevelChanged compares against the last slab that
  // was really built.
  SampleSpan& span = LastSpan[view];
  span.count = planes.count;
  for (int i = 0; i < 3; ++i) {
    span.normal[i] = planes.z[i];
    span.first[i] = planes.start[i];
    span.last[i] = planes.start[i] + (planes.count - 1) * planes.step[i];
  }

  // Two index orders meet here: SlabImages, LastSpan and Filters use the view number, the pipeline
  // stages the ACS index. For the sagittal view these are 1 and 2.
  const int acs = AcsIndex(view);
  vtkImageGaussianSmooth* smooth = SlabSmooth[acs];
  smooth->SetInputData(SlabImages[view]);
  smooth->SetDimensionality(2);
  smooth->SetStandardDeviations(0.1, 0.1, 0);
  smooth->SetRadiusFactors(0.1, 0.1, 1.5);
  vtkImageChangeInformation* centre = SlabChangeInformation[acs];
  centre->SetInputConnection(smooth->GetOutputPort());
  centre->CenterImageOn();
  // Runs the pipeline now, because the picture filter below reads the output object directly and
  // would otherwise see stale or empty data.
  centre->Update();

  vtkWindowLevelLookupTable* table = SlabLookupTables[acs];
  table->SetTableRange(SlabImages[view]->GetScalarRange());
  table->SetWindow(std::max(Window, kMinimumWindow));
  table->SetLevel(Level);
  table->Build();

  vtkImageMapToColors* colours = SlabColorMaps[acs];
  colours->SetLookupTable(table);
  // A filtered picture is attached as plain data, not as a connection, so changes upstream reach
  // the screen only through another build.
  vtkSmartPointer<vtkImageData> filtered = Filters[view] ? Filters[view](centre->GetOutput()) : nullptr;
  if (filtered)
    colours->SetInputData(filtered);
  else
    colours->SetInputConnection(centre->GetOutputPort());
  if (vtkImageActor* actor = Page->ImageActor(view))
    actor->GetMapper()->SetInputConnection(colours->GetOutputPort());
  return true;
}

// Compares the actor's current input with the slab's colour port, because a half thickness above
// zero does not prove that the slab is on display.
vtkImageData* ThickSlabModel::ShownSlabImage(int view) {
  if (!Page || view < 0 || view > 2 || !IsSlabOn(view)) return nullptr;
  vtkImageActor* actor = Page->ImageActor(view);
  const int acs = AcsIndex(view);
  if (!actor ||
      actor->GetMapper()->GetInputConnection(0, 0) != SlabColorMaps[acs]->GetOutputPort())
    return nullptr;
  vtkImageData* slab = SlabChangeInformation[acs]->GetOutput();
  return slab && slab->GetNumberOfPoints() > 0 ? slab : nullptr;
}

void ThickSlabModel::UpdateLineTransforms() {
  for (const LinePair& pair : kLinePairs) {
    if (!IsSlabOn(pair.slab)) continue;
    vtkTransform* transform = LineTransforms[pair.transform];
    // The turn lives only in the transform, so it must be read before Identity clears it.
    const double angle = transform->GetOrientation()[2];
    transform->Identity();
    // The transform premultiplies, so points are turned first and moved second. With a turn of 90
    // degrees and a marker at (10, 5), the line y = 2 becomes x = 8.
    transform->Translate(SlicePosition[pair.drawnIn]);
    transform->RotateZ(angle);
  }
}

void ThickSlabModel::RotateLines(int view, double angle) {
  bool anyDrawn = false;
  for (const LinePair& pair : kLinePairs)
    if (pair.drawnIn == view && IsSlabOn(pair.slab)) anyDrawn = true;
  if (!anyDrawn) return;
  // Re-anchors lines in all views, while the extra turn below goes only to those drawn in this
  // one. Turns add up: 30 and then 15 leave 45 degrees.
  UpdateLineTransforms();
  for (const LinePair& pair : kLinePairs)
    if (pair.drawnIn == view && IsSlabOn(pair.slab)) LineTransforms[pair.transform]->RotateZ(angle);
}

bool ThickSlabModel::SlabLevelChanged(int view) {
  if (!Page || view < 0 || view > 2) return false;
  const SampleSpan& span = LastSpan[view];
  vtkMatrix4x4* axes = Page->ResliceAxes(view);
  if (span.count == 0 || !axes) return true;
  double cross[3];
  Page->GetCrossPoint(cross);
  // Only the level and the turn count: a move within the plane keeps the slab between its lines.
  constexpr double kTolerance = 1e-6;
  // Signed distance along the normal from the cross point to the middle of the built planes.
  // Planes from z = 10 to 17 centre on 13.5, so a cross at z = 14 gives -0.5 and counts as
  // changed.
  double offset = 0;
  for (int i = 0; i < 3; ++i) {
    const double normal = axes->GetElement(i, 2);
    if (std::abs(normal - span.normal[i]) > kTolerance) return true;
    offset += ((span.first[i] + span.last[i]) / 2 - cross[i]) * normal;
  }
  return std::abs(offset) > kTolerance;
}

void ThickSlabModel::SetSlabFilter(int view, SlabFilter filter) {
  if (view >= 0 && view <= 2) Filters[view] = std::move(filter);
}

void ThickSlabModel::UpdateAll() {
  for (int view : {kAxial, kSagittal, kCoronal}) {
    if (!IsSlabOn(view)) continue;
    // Identity drops position and turn alike, so a later UpdateLineTransforms restores the
    // position but starts from angle 0.
    LineTransforms[kLinePairs[2 * view].transform]->Identity();
    LineTransforms[kLinePairs[2 * view + 1].transform]->Identity();
    BuildSlabImage(view);
  }
}

// Stores the values for later builds and also updates all three tables at once, including those of
// slabs that are off.
void ThickSlabModel::SetWindowLevel(double window, double level) {
  Window = window;
  Level = level;
  for (auto& table : SlabLookupTables) {
    table->SetWindow(std::max(window, kMinimumWindow));
    table->SetLevel(level);
  }
}
