/*
 * Contours a CT volume into a bone surface, splits it into a fixed and a movable jaw, and colours
 * the movable one by its squared distance to the fixed one. BuildSurfaceModel fills Surface,
 * SplitJaws derives UpperJaw and LowerJaw from it, and ComputeDistanceMap runs only while
 * JawsSplit is set, which a new surface model clears. LowerJaw is stored centred on the origin and
 * JawRep carries its placement, so the lower jaw's placed geometry is read from the transformed
 * handle. The handle callbacks change JawCenter or JawAxes and then call PlaceJawHandles. Methods
 * that start threads join them before they return.
 */
#include "implant/OcclusionScene.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCallbackCommand.h>
#include <vtkCellLocator.h>
#include <vtkColorTransferFunction.h>
#include <vtkDecimatePro.h>
#include <vtkDoubleArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkImageShrink3D.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>
#include <vtkWindowedSincPolyDataFilter.h>

#include "implant/SurfacePieces.h"
#include "platform/core/Threads.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"
#include "widgets/vtkZeRoutedWidget.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

namespace {

/// Squared distance (mm^2) to colour, red at contact to white at 7 mm.
constexpr double kDistanceTable[14][4] = {
    {0, 1, 0, 0},           {0.0017, 1, 0.33, 0.06}, {0.0276, 1, 0.53, 0},
    {0.1406, 1, 0.73, 0},   {0.4436, 1, 1, 0},       {1.0858, 0.73, 1, 0},
    {2.25, 0.47, 1, 0},     {4.1698, 0, 1, 0},       {7.1076, 0, 1, 0.6},
    {11.3906, 0, 1, 0.8},   {17.3556, 0, 1, 1},      {25.4218, 0, 0.73, 1},
    {36, 0, 0.4, 1},        {49, 1, 1, 1}};

/// The distance map's threads: each builds its own locator, so a few only, with enough
/// points each to be worth it.
constexpr vtkIdType kMaxDistanceThreads = 8;
// One thread per full 8192 points: 20000 points give at most 2 threads, and fewer than 16384 stay
// on the calling thread.
constexpr vtkIdType kPointsPerThread = 8192;
/// The decimation's threads: one per large piece (the jaws), the small pieces in between.
constexpr std::size_t kMaxDecimationThreads = 4;

// Makes a member function usable as a plain VTK callback. The handler is a template argument, so
// the client data only has to carry the scene pointer.
template <void (OcclusionScene::*Handler)(vtkObject*, unsigned long)>
void Forward(vtkObject* caller, unsigned long event, void* scene, void*) {
  (static_cast<OcclusionScene*>(scene)->*Handler)(caller, event);
}

// StartTest may run again with no StopTest in between, and the same plane must not be listed
// twice. The collection is null until a mapper gets its first plane.
void AddClippingPlaneOnce(vtkPolyDataMapper* mapper, vtkPlane* plane) {
  vtkPlaneCollection* planes = mapper->GetClippingPlanes();
  if (!planes || !planes->IsItemPresent(plane)) mapper->AddClippingPlane(plane);
}

}  // namespace

// Sets up what lasts for the scene's whole life. The commands hold the scene as a raw pointer, so
// its address must not change while they can fire.
OcclusionScene::OcclusionScene(OcclusionViewHost& host)
    : SlicePlaneWidget(vtkSmartPointer<vtkZeRoutedWidget<vtkImplicitPlaneWidget>>::New()),
      host_(host) {
  // The contour carries scalars, which would otherwise replace the actor's plain colour.
  SurfaceMapper->ScalarVisibilityOff();
  SurfaceActor->SetMapper(SurfaceMapper);
  SurfaceActor->GetProperty()->SetColor(0.9, 0.9, 0.9);

  DistanceColors->SetColorSpaceToRGB();
  DistanceColors->SetScaleToLinear();
  for (const auto& point : kDistanceTable)
    DistanceColors->AddRGBPoint(point[0], point[1], point[2], point[3]);
  // Makes the table end at 50, just past its last entry, so kFarDistance2 (49) is shown white.
  DistanceColors->AdjustRange(std::array<double, 2>{0, 50}.data());

  JawCommand->SetClientData(this);
  JawCommand->SetCallback([](vtkObject*, unsigned long, void* scene, void*) {
    static_cast<OcclusionScene*>(scene)->OnJawClicked();
  });
  // The distances are interpolated across a triangle first and coloured afterwards; blending the
  // vertex colours instead would skip the table entries between them. The table's own range
  // applies, and the scalars stay hidden until ComputeDistanceMap has filled them.
  if (vtkPolyDataMapper* mapper = JawMapper()) {
    mapper->SetLookupTable(DistanceColors);
    mapper->SetColorModeToMapScalars();
    mapper->ScalarVisibilityOff();
    mapper->InterpolateScalarsBeforeMappingOn();
    mapper->UseLookupTableScalarRangeOn();
    mapper->SetScalarModeToUsePointData();
  }
  JawWidget->AddObserver(vtkCommand::EndInteractionEvent, JawCommand);
  JawWidget->SetRepresentation(JawRep);
  // The interactor may still be null here, so code that enables or disables the widget checks for
  // it first.
  JawWidget->SetInteractor(host_.Interactor3D());

  RotationCommand->SetClientData(this);
  RotationCommand->SetCallback(&Forward<&OcclusionScene::OnRotationHandle>);
  TranslationCommand->SetClientData(this);
  TranslationCommand->SetCallback(&Forward<&OcclusionScene::OnTranslationHandle>);
  PlaneCommand->SetClientData(this);
  PlaneCommand->SetCallback([](vtkObject*, unsigned long event, void* scene, void*) {
    static_cast<OcclusionScene*>(scene)->OnPlaneMoved(event);
  });
  // ComputeDistanceMap makes the array active by this name, so the two must match.
  Distances->SetName("Distance");
}

// The widgets are switched off while their representations and the scene still exist. VTK widgets
// report an error when enabled or disabled without an interactor, hence the checks.
OcclusionScene::~OcclusionScene() {
  HideJawWidgets();
  if (JawWidget->GetInteractor()) JawWidget->SetEnabled(0);
  if (SlicePlaneWidget->GetInteractor()) SlicePlaneWidget->SetEnabled(0);
}

// Looks at the first prop of the representation only. The result is null when that is no actor
// with a polygon mapper, and callers have to check for it.
vtkPolyDataMapper* OcclusionScene::JawMapper() const {
  vtkNew<vtkPropCollection> props;
  JawRep->GetActors(props);
  props->InitTraversal();
  auto* actor = vtkActor::SafeDownCast(props->GetNextProp());
  return actor ? vtkPolyDataMapper::SafeDownCast(actor->GetMapper()) : nullptr;
}

// Runs contour and triangulation as one pipeline and hands out a shallow copy of the result, which
// outlives the filters. A null volume gives an empty surface rather than null, so the decimation
// can go on with it.
vtkSmartPointer<vtkPolyData> OcclusionScene::ContourVolume(vtkImageData* volume, double iso,
                                                           vtkImageShrink3D* shrink) {
  auto triangles = vtkSmartPointer<vtkPolyData>::New();
  if (!volume) return triangles;
  vtkNew<vtkFlyingEdges3D> contour;
  // The memory size comes in KiB and the division drops the remainder. A 16-bit volume of 512 x
  // 512 x 100 takes 50 MiB, so it is contoured at 256 x 256 x 50, an eighth of the voxels.
  if (volume->GetActualMemorySize() / 1024 > kShrinkAboveMiB && shrink) {
    shrink->SetInputData(volume);
    shrink->SetShrinkFactors(2, 2, 2);
    shrink->AveragingOn();
    contour->SetInputConnection(shrink->GetOutputPort());
  } else {
    contour->SetInputData(volume);
  }
  contour->SetNumberOfContours(1);
  contour->SetValue(0, iso);
  contour->ComputeScalarsOn();
  contour->ComputeNormalsOn();
  vtkNew<vtkTriangleFilter> triangulate;
  triangulate->SetInputConnection(contour->GetOutputPort());
  triangulate->PassVertsOff();
  triangulate->PassLinesOff();
  triangulate->Update();
  triangles->ShallowCopy(triangulate->GetOutput());
  if (shrink) shrink->SetInputData(nullptr);  // the scene keeps no volume
  return triangles;
}

// The error limit is practically off and the topology may change, so the target reduction decides:
// 100000 triangles leave about 70000. The filter is local to the call, which lets
// DecimateEachPiece run this on several threads.
vtkSmartPointer<vtkPolyData> OcclusionScene::Decimate(vtkPolyData* triangles) {
  vtkNew<vtkDecimatePro> decimate;
  decimate->SetInputData(triangles);
  decimate->PreserveTopologyOff();
  decimate->SplittingOn();
  decimate->BoundaryVertexDeletionOn();
  decimate->SetMaximumError(1e299);
  decimate->SetTargetReduction(0.3);
  decimate->Update();
  auto result = vtkSmartPointer<vtkPolyData>::New();
  result->ShallowCopy(decimate->GetOutput());
  return result;
}

vtkSmartPointer<vtkPolyData> OcclusionScene::DecimateEachPiece(vtkPolyData* triangles) {
  std::vector<vtkSmartPointer<vtkPolyData>> pieces = ConnectedPieces(triangles);
  const auto large = std::count_if(pieces.begin(), pieces.end(), [](const auto& piece) {
    return piece->GetNumberOfPolys() >= kPieceDecimationFrom;
  });
  if (large < 2) return Decimate(triangles);
  // Pieces share no point: each loses its share of the triangles on its own, the whole losing
  // the same share as before.
  std::vector<vtkSmartPointer<vtkPolyData>> decimated(pieces.size());
  // Each index is handed out once, so no two threads touch the same slot. A result lands at its
  // piece's index whichever thread finishes first, which keeps the order of the appended surface
  // fixed.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next++) < pieces.size();) {
      decimated[i] = Decimate(pieces[i]);
      // Lets go of the full piece as soon as its smaller version exists, to keep the memory peak
      // down.
      pieces[i] = nullptr;
    }
  };
  const auto cpus = static_cast<std::size_t>(std::max(plat::UsableCpuCount(), 1));
  // More threads than large pieces would find little to do: 3 large pieces on 16 CPUs give 3
  // threads, this one included.
  const std::size_t threads =
      std::min({cpus, static_cast<std::size_t>(large), kMaxDecimationThreads});
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.push_back(plat::StartThread(work));
  // The calling thread takes pieces as well, so a single CPU needs no helper at all.
  work();
  for (std::thread& helper : helpers) helper.join();
  vtkNew<vtkAppendPolyData> append;
  for (const auto& piece : decimated) append->AddInputData(piece);
  append->Update();
  auto result = vtkSmartPointer<vtkPolyData>::New();
  result->ShallowCopy(append->GetOutput());
  return result;
}

// Starts over from a volume: the split no longer counts, and SurfaceMapper, which SplitJaws points
// at the upper jaw, shows the whole surface again.
void OcclusionScene::BuildSurfaceModel(vtkImageData* volume, float boneThreshold,
                                       float vrRampStart) {
  JawsSplit = false;
  // The higher threshold wins: 300 and 450 contour at 450.
  const double iso = std::max(boneThreshold, vrRampStart);
  vtkSmartPointer<vtkPolyData> decimated = DecimateEachPiece(ContourVolume(volume, iso, Shrink));
  // Fresh results that nothing else holds: taken over, not copied.
  Surface->ShallowCopy(decimated);
  SurfaceMapper->SetInputData(Surface);
  SurfaceActor->GetProperty()->SetColor(0.85, 0.85, 0.85);
  SurfaceActor->GetProperty()->SetOpacity(1.0);
}

// Picks the connected piece first and smooths only that. It uses no member of the scene, so
// SplitJaws can run two calls at once as long as their inputs are separate objects.
vtkSmartPointer<vtkPolyData> OcclusionScene::JawRegion(vtkPolyData* surface,
                                                       const double point[3]) {
  vtkNew<vtkPolyDataConnectivityFilter> connectivity;
  connectivity->SetInputData(surface);
  connectivity->ScalarConnectivityOff();
  connectivity->SetExtractionModeToClosestPointRegion();
  connectivity->SetClosestPoint(point[0], point[1], point[2]);
  vtkNew<vtkWindowedSincPolyDataFilter> smooth;
  smooth->SetInputConnection(connectivity->GetOutputPort());
  smooth->SetNumberOfIterations(10);
  smooth->SetPassBand(0.1);
  smooth->NormalizeCoordinatesOn();
  smooth->FeatureEdgeSmoothingOff();
  smooth->SetFeatureAngle(90);
  smooth->SetEdgeAngle(90);
  smooth->BoundarySmoothingOn();
  smooth->NonManifoldSmoothingOn();
  smooth->Update();
  auto jaw = vtkSmartPointer<vtkPolyData>::New();
  jaw->ShallowCopy(smooth->GetOutput());
  return jaw;
}

// Surface itself stays whole, so the split can be repeated with other points. Two points nearest
// to the same piece give that piece as both jaws.
void OcclusionScene::SplitJaws(const double first[3], const double second[3]) {
  if (Surface->GetNumberOfPolys() == 0) return;
  // The sections share no VTK object: the upper one works on a copy of the surface.
  vtkNew<vtkPolyData> copy;
  copy->DeepCopy(Surface);
  vtkSmartPointer<vtkPolyData> upper;
  // The lambda writes to a local by reference, so upper must not be read, nor copy changed, before
  // the join below.
  std::thread upperSection = plat::StartThread([&] { upper = JawRegion(copy, first); });
  vtkSmartPointer<vtkPolyData> lower = JawRegion(Surface, second);
  double bounds[6];
  lower->GetBounds(bounds);
  double center[3], radius = 0;
  // The centre of the bounding box and half its longest side: a box of 60 x 40 x 30 mm gives a
  // radius of 30.
  for (int k = 0; k < 3; ++k) {
    center[k] = (bounds[2 * k] + bounds[2 * k + 1]) / 2;
    radius = std::max(radius, (bounds[2 * k + 1] - bounds[2 * k]) / 2);
  }
  vtkNew<vtkTransform> shift;
  // The jaw is stored around the origin and put back in place by the handle translation below, so
  // the handle's own origin is the jaw's centre.
  shift->Translate(-center[0], -center[1], -center[2]);
  vtkNew<vtkTransformPolyDataFilter> moved;
  moved->SetInputData(lower);
  moved->SetTransform(shift);
  moved->Update();
  upperSection.join();

  // The view objects only on this thread, after both sections.
  UpperJaw->ShallowCopy(upper);
  // The surface actor shows only the upper jaw from here on; JawRep draws the lower one.
  SurfaceMapper->SetInputData(UpperJaw);
  std::copy(center, center + 3, JawCenter);
  JawRadius = radius;
  LowerJaw->ShallowCopy(moved->GetOutput());
  JawRep->ResetHandleTransform();
  JawRep->SetHandle(LowerJaw);
  JawRep->SetHandleTranslation(JawCenter);
  vtkProperty* property = JawRep->GetProperty();
  property->SetAmbient(0);
  property->SetDiffuse(1);
  property->SetDiffuseColor(0.1, 1, 0.1);
  property->SetSpecular(0);
  property->SetSpecularPower(0);
  if (JawWidget->GetInteractor()) JawWidget->SetEnabled(1);
  JawsSplit = true;
}

// Ring i turns about axis i, and its grip lies on the negative side of the next axis; arrow i
// points along that next axis, so the three arrows still cover all axes. With unturned axes,
// centre (10, 0, 0) and radius 30, i = 0 gives the grip (10, -30, 0) and the tip (10, 30, 0); i =
// 2 wraps round to axis 0.
void OcclusionScene::PlaceJawHandles() {
  for (int i = 0; i < 3; ++i) {
    const double* n = JawAxes[(i + 1) % 3];
    double grip[3], tip[3];
    for (int k = 0; k < 3; ++k) {
      grip[k] = JawCenter[k] - JawRadius * n[k];
      tip[k] = JawCenter[k] + JawRadius * n[k];
    }
    JawHandles.RotationReps[i]->SetRotationCircle(JawCenter, JawAxes[i], grip);
    JawHandles.TranslationReps[i]->SetTranslationAxis(JawCenter, tip);
  }
}

void OcclusionScene::ShowJawWidgets() { JawHandles.SetEnabled(true); }

void OcclusionScene::HideJawWidgets() { JawHandles.SetEnabled(false); }

// The handles follow the selection: they are placed and attached when the jaw is selected, and
// hidden when it is not.
void OcclusionScene::OnJawClicked() {
  if (!JawWidget->Selected) {
    HideJawWidgets();
    return;
  }
  // The distance colours no longer hold once the jaw moves.
  if (vtkPolyDataMapper* mapper = JawMapper()) mapper->ScalarVisibilityOff();
  vtkRenderWindowInteractor* interactor = host_.Interactor3D();
  // VTK calls observers of higher priority first, so a press where a handle overlaps the jaw goes
  // to the handle.
  const float priority = JawWidget->GetPriority() + 1.0f;
  for (int i = 0; i < 3; ++i) JawHandles.RotationReps[i]->SetRenderer(host_.Renderer3D());
  PlaceJawHandles();
  JawHandles.Attach(kJawHandleOwner, nullptr, RotationCommand, TranslationCommand, priority,
                    interactor);
}

// Turns the jaw and its stored axes by the same angle about the same axis, so the rings and arrows
// stay aligned with it. Handles of another owner are ignored.
void OcclusionScene::OnRotationHandle(vtkObject* caller, unsigned long event) {
  auto* widget = vtkZeRotationWidget::SafeDownCast(caller);
  vtkZeRotationRepresentation* ring = widget ? widget->GetRotationRepresentation() : nullptr;
  if (event != vtkCommand::InteractionEvent || !ring || ring->OwnerKind != kJawHandleOwner)
    return;
  const double angle = ring->GetRotationAngle(2);
  const double* axisValues = ring->GetRotationAxis();
  // A copy, so the jaw and its axes are sure to turn about the same values.
  const double axis[3] = {axisValues[0], axisValues[1], axisValues[2]};
  JawRep->RotateHandle(angle, axis);
  vtkNew<vtkTransform> turn;
  turn->RotateWXYZ(angle, axis[0], axis[1], axis[2]);
  // A turn of 90 degrees about z, for example, takes (1, 0, 0) to (0, 1, 0) and (0, 1, 0) to (-1,
  // 0, 0).
  for (auto& jawAxis : JawAxes) {
    double turned[3];
    turn->TransformVector(jawAxis, turned);
    std::copy(turned, turned + 3, jawAxis);
  }
  PlaceJawHandles();
}

// Adds the arrow's displacement to the jaw's position and to JawCenter alike; if only one moved,
// the handles would drift off the jaw. It is added at every event, so it has to be the step since
// the last one.
void OcclusionScene::OnTranslationHandle(vtkObject* caller, unsigned long event) {
  auto* widget = vtkZeTranslationWidget::SafeDownCast(caller);
  auto* arrow =
      widget ? vtkZeTranslationRepresentation::SafeDownCast(widget->GetRepresentation()) : nullptr;
  if (event != vtkCommand::InteractionEvent || !arrow || arrow->OwnerKind != kJawHandleOwner)
    return;
  double position[3];
  JawRep->GetWorldPosition(position);
  for (int k = 0; k < 3; ++k) {
    position[k] += arrow->Displacement[k];
    JawCenter[k] += arrow->Displacement[k];
  }
  JawRep->SetWorldPosition(position);
  PlaceJawHandles();
}

void OcclusionScene::StartTest() {
  double bounds[6], lower[6];
  UpperJaw->GetBounds(bounds);
  JawRep->GetTransformedHandle()->GetBounds(lower);
  // Widens the upper jaw's box to hold the placed lower jaw too: x from -40 to 40 and from -35 to
  // 45 gives -40 to 45, with the centre at 2.5.
  for (int k = 0; k < 3; ++k) {
    bounds[2 * k] = std::min(bounds[2 * k], lower[2 * k]);
    bounds[2 * k + 1] = std::max(bounds[2 * k + 1], lower[2 * k + 1]);
  }
  const double center[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2,
                            (bounds[4] + bounds[5]) / 2};
  SlicePlaneWidget->SetInteractor(host_.Interactor3D());
  const double r = 2 * JawRadius;
  SlicePlaneWidget->PlaceWidget(-r, r, -r, r, -r, r);
  SlicePlaneWidget->SetOrigin(const_cast<double*>(center));
  SlicePlaneWidget->TubingOff();
  SlicePlaneWidget->OutlineTranslationOff();
  SlicePlaneWidget->SetDiagonalRatio(0.2);
  SlicePlaneWidget->GetOutlineProperty()->SetOpacity(0);
  SlicePlaneWidget->GetPlaneProperty()->SetOpacity(0.05);
  SlicePlaneWidget->GetNormalProperty()->SetColor(0.9, 0.9, 0.1);
  // Without this, a second StartTest would have each move reported twice.
  SlicePlaneWidget->RemoveAllObservers();
  SlicePlaneWidget->AddObserver(vtkCommand::InteractionEvent, PlaneCommand);
  SlicePlaneWidget->AddObserver(vtkCommand::EndInteractionEvent, PlaneCommand);
  // The mappers hold SlicePlane, not the widget's plane. Copying the origin and normal into it,
  // here and at each move, makes the clipping follow without touching the mappers.
  SlicePlaneWidget->GetPlane(SlicePlane);
  AddClippingPlaneOnce(SurfaceMapper, SlicePlane);
  if (vtkPolyDataMapper* mapper = JawMapper()) AddClippingPlaneOnce(mapper, SlicePlane);
  // Clipping is set up in any render mode; the widget is enabled here only in CAD mode.
  if (host_.RenderMode3D() == 2 && SlicePlaneWidget->GetInteractor())
    SlicePlaneWidget->SetEnabled(1);
}

void OcclusionScene::StopTest() {
  if (SlicePlaneWidget->GetInteractor()) SlicePlaneWidget->SetEnabled(0);
  SurfaceMapper->RemoveAllClippingPlanes();
  if (vtkPolyDataMapper* mapper = JawMapper()) mapper->RemoveAllClippingPlanes();
  host_.Render3D();
}

// The end of a drag also arrives here but changes nothing, as the plane is copied during the drag.
void OcclusionScene::OnPlaneMoved(unsigned long event) {
  if (event == vtkCommand::InteractionEvent) SlicePlaneWidget->GetPlane(SlicePlane);
}

// Points are read from the placed jaw while the values are attached to LowerJaw, so both must have
// the same points in the same order.
void OcclusionScene::ComputeDistanceMap() {
  if (!JawsSplit) return;
  if (JawWidget->Selected) {
    JawWidget->ResetWidgetState();
    HideJawWidgets();
  }
  vtkPolyData* placed = JawRep->GetTransformedHandle();
  const vtkIdType count = placed->GetNumberOfPoints();
  Distances->SetNumberOfValues(count);
  // VTK's locator keeps per-query state: each thread queries its share of the points with a
  // locator of its own, on its own shallow copy of the upper jaw (cells and bounds made here,
  // so the copies only read what they share).
  UpperJaw->BuildCells();
  UpperJaw->ComputeBounds();
  // The array has its full size before any thread starts. Each thread writes only to its own range
  // of indices, so no lock is needed.
  double* distances = Distances->GetPointer(0);
  const auto measure = [&](vtkIdType first, vtkIdType last) {
    vtkNew<vtkPolyData> upper;
    upper->ShallowCopy(UpperJaw);
    vtkNew<vtkCellLocator> locator;
    locator->SetDataSet(upper);
    locator->BuildLocator();
    for (vtkIdType i = first; i < last; ++i) {
      double p[3], closest[3], dist2 = 0;
      placed->GetPoint(i, p);
      vtkIdType cellId = -1;
      int subId = 0;
      // A point 3 mm away stores 9; one at 6.5 mm finds nothing within the radius and gets 49.
      const bool found =
          locator->FindClosestPointWithinRadius(p, kDistanceRadius, closest, cellId, subId, dist2);
      distances[i] = found ? dist2 : kFarDistance2;
    }
  };
  // 100000 points on 16 CPUs ask for 12 threads and get 8; a small or empty jaw gets 1.
  const vtkIdType threads = std::clamp<vtkIdType>(
      std::min<vtkIdType>(plat::UsableCpuCount(), count / kPointsPerThread), 1, kMaxDistanceThreads);
  std::vector<std::thread> helpers;
  // Neighbouring shares meet without gap or overlap: 25000 points on 3 threads split at 8333 and
  // 16666. The limits are computed before the thread starts, because t goes on changing.
  for (vtkIdType t = 1; t < threads; ++t)
    helpers.push_back(plat::StartThread(
        [&measure, from = count * t / threads, to = count * (t + 1) / threads] {
          measure(from, to);
        }));
  measure(0, count / threads);
  for (std::thread& helper : helpers) helper.join();
  // Values written through the raw pointer go unnoticed by VTK, so a repeated run needs this to
  // show its new colours. Adding the array again replaces the one of the same name.
  Distances->Modified();
  LowerJaw->GetPointData()->AddArray(Distances);
  LowerJaw->GetPointData()->SetActiveScalars("Distance");
  if (vtkPolyDataMapper* mapper = JawMapper()) mapper->ScalarVisibilityOn();
  host_.Render3D();
}
