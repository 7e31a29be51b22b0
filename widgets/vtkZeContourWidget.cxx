#include "widgets/vtkZeContourWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkEvent.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>
#include <vtkWidgetEventTranslator.h>
#include <vtkWidgetRepresentation.h>

#include "widgets/PressRouter.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"

vtkStandardNewMacro(vtkZeContourWidget);

namespace {

vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation> MakeDefaultRepresentation() {
  auto rep = vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation>::New();
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(0.5);
  sphere->Update();
  rep->SetActiveCursorShape(sphere->GetOutput());
  rep->GetProperty()->SetColor(0.25, 1.0, 0.25);
  vtkProperty* active = rep->GetActiveProperty();
  active->SetRepresentationToSurface();
  active->SetAmbient(0.1);
  active->SetDiffuse(0.9);
  active->SetSpecular(0.0);
  return rep;
}

}  // namespace

vtkZeContourWidget::vtkZeContourWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
  // VTK's constructor made VTK's own representation; the measurements draw the program's.
  this->SetWidgetRepresentation(MakeDefaultRepresentation());

  // Adding nodes closes the loop with a completed measure: the program's actions take the
  // two widget events that add nodes. The translations stay VTK's.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select,
                                          this, vtkZeContourWidget::SelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::RightButtonPressEvent,
                                          vtkWidgetEvent::AddFinalPoint, this,
                                          vtkZeContourWidget::AddFinalPointAction);
  this->EventTranslator->RemoveTranslation(vtkCommand::KeyPressEvent, vtkEvent::NoModifier, 8, 1,
                                           "BackSpace");
}

vtkZeContourWidget::~vtkZeContourWidget() = default;

void vtkZeContourWidget::SetRepresentation(vtkZeContourRepresentation* rep) {
  this->SetWidgetRepresentation(rep);
}

vtkZeContourRepresentation* vtkZeContourWidget::GetZeContourRepresentation() {
  return vtkZeContourRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeContourWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) this->SetWidgetRepresentation(MakeDefaultRepresentation());
}

void vtkZeContourWidget::UpdateMeasure() {
  if (vtkZeContourRepresentation* rep = GetZeContourRepresentation()) rep->UpdateMeasureLabel();
}

void vtkZeContourWidget::NodeAdded() {
  if (this->WidgetState == vtkContourWidget::Start) {
    this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  }
  this->WidgetState = vtkContourWidget::Define;
  this->GetContourRepresentation()->VisibilityOn();
  this->EventCallbackCommand->SetAbortFlag(1);
  this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

bool vtkZeContourWidget::AddNodeOrCloseLoop() {
  const int x = this->Interactor->GetEventPosition()[0];
  const int y = this->Interactor->GetEventPosition()[1];
  vtkContourRepresentation* rep = this->GetContourRepresentation();

  const int nodes = rep->GetNumberOfNodes();
  if (nodes > 1) {
    const int tolerance = rep->GetPixelTolerance();
    const int tolerance2 = tolerance * tolerance;
    double first[2];
    if (!rep->GetNthNodeDisplayPosition(0, first)) {
      vtkErrorMacro("Can't get first node display position!");
      return false;
    }
    const int distance2 =
        static_cast<int>((x - first[0]) * (x - first[0]) + (y - first[1]) * (y - first[1]));
    if ((distance2 < tolerance2 && nodes > 2) ||
        (this->ContinuousDraw && nodes > tolerance && distance2 < tolerance2)) {
      this->WidgetState = vtkContourWidget::Manipulate;
      rep->ClosedLoopOn();
      this->Render();
      this->EventCallbackCommand->SetAbortFlag(1);
      // The measure first: the tool manager lists it from inside MeasureCompletedEvent.
      UpdateMeasure();
      this->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
      this->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
      this->Render();  // the label's final text
      return true;
    }
  }
  if (rep->AddNodeAtDisplayPosition(x, y)) NodeAdded();
  return false;
}

void vtkZeContourWidget::SelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeContourWidget*>(widget);
  if (self->WidgetState == vtkContourWidget::Manipulate) {
    vtkContourWidget::SelectAction(widget);
    return;
  }
  vtkContourRepresentation* rep = self->GetContourRepresentation();
  if (self->ContinuousDraw) self->ContinuousActive = 0;
  // Following the cursor, the first click adds two nodes: the second one follows it.
  if ((self->FollowCursor || self->ContinuousDraw) && rep->GetNumberOfNodes() == 0) {
    self->AddNodeOrCloseLoop();
  }
  self->AddNodeOrCloseLoop();
  if (self->ContinuousDraw) self->ContinuousActive = 1;
  if (rep->GetNeedToRender()) {
    self->Render();
    rep->NeedToRenderOff();
  }
}

void vtkZeContourWidget::AddFinalPointAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeContourWidget*>(widget);
  vtkContourRepresentation* rep = self->GetContourRepresentation();
  if (self->WidgetState != vtkContourWidget::Manipulate && rep->GetNumberOfNodes() >= 1) {
    // In FollowCursor and ContinuousDraw the last node is already there.
    bool completed = false;
    if (!self->FollowCursor && !self->ContinuousDraw) completed = self->AddNodeOrCloseLoop();
    if (self->ContinuousDraw) self->ContinuousActive = 0;
    // A last click near node 0 closed the loop and completed the measure already.
    if (!completed) {
      self->WidgetState = vtkContourWidget::Manipulate;
      self->EventCallbackCommand->SetAbortFlag(1);
      self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
      self->UpdateMeasure();
      self->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
      // The label got its final text after the last frame: nothing else draws it.
      rep->NeedToRenderOn();
    }
  }
  if (rep->GetNeedToRender()) {
    self->Render();
    rep->NeedToRenderOff();
  }
}

void vtkZeContourWidget::AddNodeAt(int x, int y) {
  vtkContourRepresentation* rep = this->GetContourRepresentation();
  if (rep->AddNodeAtDisplayPosition(x, y)) NodeAdded();
  if (this->FollowCursor && rep->AddNodeAtDisplayPosition(x, y)) NodeAdded();
  if (rep->GetNeedToRender()) {
    this->Render();
    rep->NeedToRenderOff();
  }
}

void vtkZeContourWidget::Initialize(vtkPolyData* polyData, int state, vtkIdList* idList) {
  // Poly data without points (a damaged or missing member) would crash VTK's placing: it
  // clears the contour as null does.
  if (polyData && polyData->GetNumberOfPoints() == 0) polyData = nullptr;
  // Placing the nodes needs the representation's renderer: without one VTK would crash.
  if (polyData && this->WidgetRep && !this->WidgetRep->GetRenderer()) {
    vtkErrorMacro("Cannot initialize the contour: its representation has no renderer");
    return;
  }
  this->Superclass::Initialize(polyData, state, idList);
}

void vtkZeContourWidget::InitializeFromPolyData(vtkPolyData* polyData) {
  this->Initialize(polyData, 1);
  UpdateMeasure();
}

void vtkZeContourWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
}
