/*
 * Lets the user draw a curve on an image view and shows the histogram of the image along it. Start
 * places a contour widget at the click; its end-of-interaction event leads to Complete, which
 * turns the contour's nodes into a draggable spline on the image and opens the histogram. Each
 * drag of the spline leads to Changed, which refreshes the curve and the histogram. curve_ and
 * image_ carry the current line and picture between these steps, and Cancel takes the widgets
 * down.
 */
#include "measure/HistogramTool.h"

#include <vtkBezierContourLineInterpolator.h>
#include <vtkCallbackCommand.h>
#include <vtkContourWidget.h>
#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkOrientedGlyphContourRepresentation.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSplineWidget.h>

#include "basics/AppGlobals.h"
#include "measure/MeasureToolPorts.h"
#include "widgets/ToolTable.h"
#include "widgets/vtkZeMeasuredWidget.h"

namespace {

using HistogramContour = vtkZeMeasuredWidget<vtkContourWidget>;
using HistogramSpline = vtkZeMeasuredWidget<vtkSplineWidget>;

// Removing the observers matters as much as disabling: their client data is the tool, so a widget
// that someone else still holds must not call back into a tool that is gone.
void Quit(vtkInteractorObserver* widget) {
  if (!widget) return;
  widget->SetEnabled(0);
  widget->RemoveAllObservers();
}

}  // namespace

// Both callbacks carry this object's address, so the tool must stay where it is while a widget
// uses them.
HistogramTool::HistogramTool(MeasureOwner& owner) : owner_(owner) {
  completion_ = vtkSmartPointer<vtkCallbackCommand>::New();
  completion_->SetCallback(&HistogramTool::OnHistogramComplete);
  completion_->SetClientData(this);
  change_ = vtkSmartPointer<vtkCallbackCommand>::New();
  change_->SetCallback(&HistogramTool::OnHistogramChanged);
  change_->SetClientData(this);
}

HistogramTool::~HistogramTool() {
  Quit(spline_);
  Quit(contour_);
}

// The contour stays reachable after it is finished, though disabled, until the next Start or
// Cancel.
vtkContourWidget* HistogramTool::Contour() const { return contour_; }
vtkSplineWidget* HistogramTool::Spline() const { return spline_; }
vtkImageData* HistogramTool::Image() const { return image_; }
vtkPolyData* HistogramTool::Curve() const { return curve_; }

void HistogramTool::Start(const MeasureClick& click) {
  if (!click.interactor) return;
  auto rep = vtkSmartPointer<vtkOrientedGlyphContourRepresentation>::New();
  vtkProperty* nodes = rep->GetProperty();
  nodes->SetColor(0, 1, 1);
  nodes->SetAmbient(0.2);
  nodes->SetDiffuse(0.4);
  nodes->SetSpecular(0.8);
  rep->SetLineInterpolator(vtkSmartPointer<vtkBezierContourLineInterpolator>::New());

  Quit(contour_);
  auto contour = vtkSmartPointer<HistogramContour>::New();
  contour->ViewId = click.viewId;
  contour->SectionIndex = click.sectionIndex;
  contour->PanIndex = click.sectionValue;
  matrix_ = click.viewWindow ? click.viewMatrix : nullptr;
  contour->ViewMatrix = matrix_;
  contour->SetName("ZFT");
  contour->SetType("ZFT");
  contour->SetRemark("This is a ZFT");
  contour->AddObserver(vtkCommand::EndInteractionEvent, completion_);
  contour->SetRepresentation(rep);
  contour->SetInteractor(click.interactor);
  if (click.renderer) contour->SetCurrentRenderer(click.renderer);
  contour->SetEnabled(1);
  // Needs the enabled widget: enabling gives the representation its renderer, which turns the
  // display position into a world point. The click that starts the tool thus sets the first node.
  rep->AddNodeAtDisplayPosition(click.display[0], click.display[1]);
  contour_ = contour;
  // The contour takes every press until it is finished.
  drawingClaim_.emplace(contour_.Get(), contour_->GetInteractor());
  tooltable::Disarm();
}

void HistogramTool::OnHistogramComplete(vtkObject*, unsigned long, void* clientData, void*) {
  static_cast<HistogramTool*>(clientData)->Complete();
}

void HistogramTool::OnHistogramChanged(vtkObject*, unsigned long, void* clientData, void*) {
  static_cast<HistogramTool*>(clientData)->Changed();
}

void HistogramTool::Complete() {
  auto* rep = vtkContourRepresentation::SafeDownCast(contour_->GetRepresentation());
  vtkRenderer* renderer = rep ? rep->GetRenderer() : nullptr;
  auto curve = vtkSmartPointer<vtkPolyData>::New();
  // At this point curve holds only the placed nodes, which become the spline's handles; further
  // down the same object is refilled with the spline's own line.
  if (rep) rep->GetNodePolyData(curve);
  contour_->SetEnabled(0);
  drawingClaim_.reset();

  const CtViewImage view = owner_.RegionViewOfRenderer(renderer);
  // A contour outside the views that show an image samples nothing.
  if (!view.interactor || !view.image) return;
  image_ = view.image;
  centred_ = vtkSmartPointer<vtkImageChangeInformation>::New();
  centred_->SetInputData(image_);
  centred_->CenterImageOn();

  // A spline from an earlier contour goes first, so that only one reports changes.
  DeleteSpline();
  auto spline = vtkSmartPointer<HistogramSpline>::New();
  spline->AddObserver(vtkCommand::InteractionEvent, change_);
  if (auto* fields = MeasurementFieldsOf(contour_)) spline->CopyViewPlacementFrom(*fields);
  spline->SetInputConnection(centred_->GetOutputPort());
  spline->SetInteractor(view.interactor);
  if (view.renderer) spline->SetCurrentRenderer(view.renderer);
  spline->SetProp3D(view.actor);
  spline->SetNumberOfHandles(2);
  spline->SetHandleSize(0.0035);
  spline->SetPriority(0.6f);
  spline->SetPlaceFactor(0.5);
  spline->InitializeHandles(curve->GetPoints());
  // Normal 2 is the z axis, so the projection position below is a z value.
  spline->SetProjectionNormal(2);
  spline->ProjectToPlaneOn();
  // The handles stand where the contour's nodes were placed, off the image's plane by the
  // depth of the click (a rounding, 1e-16 mm, is enough): a probe takes a line off the plane
  // of a one-slice image for one outside it, and the window showed zeros. The spline lies on
  // the plane of the image as the views centre it.
  centred_->Update();
  // Bound 4 is the lowest z, which for a one-slice image is also the highest. It is known only
  // once the centring filter has run.
  spline->SetProjectionPosition(centred_->GetOutput()->GetBounds()[4]);
  spline->SetEnabled(1);
  spline->GetPolyData(curve);
  spline_ = spline;
  curve_ = curve;
  owner_.ShowHistogram(curve_, image_);
}

void HistogramTool::Changed() {
  if (!spline_) return;
  // A cell shows another section's image after a scroll.
  const CtViewImage view = owner_.RegionViewOfInteractor(spline_->GetInteractor());
  // When the lookup gives no cell or no image, the previous image stays in use.
  if (view.cell >= 0 && view.image) image_ = view.image;
  // Refills the polydata that was handed to ShowHistogram instead of making a new one.
  spline_->GetPolyData(curve_);
  owner_.UpdateHistogram(curve_, image_);
}

void HistogramTool::DeleteSpline() {
  Quit(spline_);
  // The null pointer also makes Changed return at once.
  spline_ = nullptr;
}

bool HistogramTool::Cancel() {
  // Noted before the pointers are cleared. The views are redrawn only if a widget was there, while
  // the histogram window is closed in either case.
  const bool active = spline_ || contour_;
  DeleteSpline();
  Quit(contour_);
  contour_ = nullptr;
  drawingClaim_.reset();
  matrix_ = nullptr;
  if (active) owner_.RenderAllViews();
  owner_.CloseHistogramWindow();
  return active;
}
