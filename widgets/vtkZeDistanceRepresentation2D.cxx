#include "widgets/vtkZeDistanceRepresentation2D.h"

#include <vtkActor.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPointHandleRepresentation2D.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolygonalHandleRepresentation3D.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVectorText.h>

#include <cmath>

vtkStandardNewMacro(vtkZeDistanceRepresentation2D);

namespace {
constexpr double kGreen[3] = {0.2, 1, 0.2};
constexpr double kRed[3] = {1, 0, 0};
}  // namespace

vtkZeDistanceRepresentation2D::vtkZeDistanceRepresentation2D() {
  this->HandleRepresentation = vtkPointHandleRepresentation2D::New();

  LabelText = vtkVectorText::New();
  LabelText->SetText("0");
  LabelText->Update();
  auto* label = vtkPolygonalHandleRepresentation3D::New();
  label->SetHandle(LabelText->GetOutput());
  label->SetUniformScale(3.0);
  this->TextRepresentation = label;

  LineSource = vtkLineSource::New();
  LineSource->SetResolution(5);
  LineMapper = vtkPolyDataMapper::New();
  LineMapper->SetInputConnection(LineSource->GetOutputPort());
  LineActor = vtkActor::New();
  LineActor->SetMapper(LineMapper);
  LineActor->GetProperty()->SetColor(kGreen[0], kGreen[1], kGreen[2]);

  LeaderSource = vtkLineSource::New();
  LeaderSource->SetResolution(5);
  LeaderMapper = vtkPolyDataMapper::New();
  LeaderMapper->SetInputConnection(LeaderSource->GetOutputPort());
  LeaderActor = vtkActor::New();
  LeaderActor->SetMapper(LeaderMapper);
  vtkProperty* leader = LeaderActor->GetProperty();
  leader->SetColor(kGreen[0], kGreen[1], kGreen[2]);
  leader->SetLineStipplePattern(0xF0F0);
  leader->SetLineWidth(0.7);
  leader->SetSpecular(1.0);
  leader->SetSpecularPower(10.0);
  leader->SetAmbient(1.0);
  leader->SetAmbientColor(1, 1, 1);
  leader->SetRepresentationToWireframe();
}

vtkZeDistanceRepresentation2D::~vtkZeDistanceRepresentation2D() {
  LabelText->Delete();
  LineSource->Delete();
  LineMapper->Delete();
  LineActor->Delete();
  LeaderSource->Delete();
  LeaderMapper->Delete();
  LeaderActor->Delete();
}

void vtkZeDistanceRepresentation2D::UpdateLeaderMidpoint() {
  const double* p1 = GetPoint1WorldPosition();
  const double* p2 = GetPoint2WorldPosition();
  LeaderSource->SetPoint2((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2);
}

void vtkZeDistanceRepresentation2D::SetPoint1DisplayPosition(double pos[3]) {
  if (!Point1Representation) return;
  Point1Representation->SetDisplayPosition(pos);
  double world[3];
  Point1Representation->GetWorldPosition(world);
  Point1Representation->SetWorldPosition(world);
  LineSource->SetPoint1(world);
  UpdateLeaderMidpoint();
}

void vtkZeDistanceRepresentation2D::SetPoint2DisplayPosition(double pos[3]) {
  if (!Point2Representation) return;
  Point2Representation->SetDisplayPosition(pos);
  double world[3];
  Point2Representation->GetWorldPosition(world);
  Point2Representation->SetWorldPosition(world);
  LineSource->SetPoint2(world);
  UpdateLeaderMidpoint();
}

void vtkZeDistanceRepresentation2D::SetPoint1WorldPosition(double pos[3]) {
  if (!Point1Representation) return;
  Point1Representation->SetWorldPosition(pos);
  LineSource->SetPoint1(pos);
  UpdateLeaderMidpoint();
}

void vtkZeDistanceRepresentation2D::SetPoint2WorldPosition(double pos[3]) {
  if (!Point2Representation) return;
  Point2Representation->SetWorldPosition(pos);
  LineSource->SetPoint2(pos);
  UpdateLeaderMidpoint();
}

void vtkZeDistanceRepresentation2D::SetLabelDisplayPosition(double pos[3]) {
  if (!TextRepresentation) return;
  TextRepresentation->SetDisplayPosition(pos);
  double world[3];
  TextRepresentation->GetWorldPosition(world);
  TextRepresentation->SetWorldPosition(world);
  LeaderSource->SetPoint1(world);
}

void vtkZeDistanceRepresentation2D::UpdateLeaderLine() {
  if (TextRepresentation) LeaderSource->SetPoint1(TextRepresentation->GetWorldPosition());
}

const char* vtkZeDistanceRepresentation2D::GetLabelText() { return LabelText->GetText(); }

void vtkZeDistanceRepresentation2D::BuildRepresentation() {
  if (BuildIsCurrent()) return;
  this->Superclass::BuildRepresentation();
  if (LineActor->GetVisibility()) {
    const double* p1 = GetPoint1WorldPosition();
    const double* p2 = GetPoint2WorldPosition();
    Distance = std::sqrt(vtkMath::Distance2BetweenPoints(p1, p2));
    char text[512];
    FormatLabel(Distance, text);
    LabelText->SetText(text);
    LabelText->Update();
  }
  this->BuildTime.Modified();
}

void vtkZeDistanceRepresentation2D::Highlight(int highlight) {
  const double* colour = highlight ? kRed : kGreen;
  LineActor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
  LeaderActor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
  // A measurement that is not shown in any view has nothing to repaint.
  if (this->Renderer && this->Renderer->GetRenderWindow())
    this->Renderer->GetRenderWindow()->Render();
}

int vtkZeDistanceRepresentation2D::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (!LineActor->GetVisibility()) return 0;
  return LineActor->RenderOpaqueGeometry(viewport) + LeaderActor->RenderOpaqueGeometry(viewport);
}

int vtkZeDistanceRepresentation2D::RenderOverlay(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (!LineActor->GetVisibility()) return 0;
  return LineActor->RenderOverlay(viewport) + LeaderActor->RenderOverlay(viewport);
}

void vtkZeDistanceRepresentation2D::ReleaseGraphicsResources(vtkWindow* window) {
  LineActor->ReleaseGraphicsResources(window);
  LeaderActor->ReleaseGraphicsResources(window);
}

void vtkZeDistanceRepresentation2D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Distance: " << Distance << "\n";
}
