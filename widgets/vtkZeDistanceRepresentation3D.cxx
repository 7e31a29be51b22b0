#include "widgets/vtkZeDistanceRepresentation3D.h"

#include <vtkActor.h>
#include <vtkFollower.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPointHandleRepresentation3D.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVectorText.h>

#include <cmath>

vtkStandardNewMacro(vtkZeDistanceRepresentation3D);

namespace {
constexpr double kGreen[3] = {0.2, 1, 0.2};
}

vtkZeDistanceRepresentation3D::vtkZeDistanceRepresentation3D() {
  this->HandleRepresentation = vtkPointHandleRepresentation3D::New();
  LabelText = vtkVectorText::New();
  LabelText->SetText("0");
  LabelMapper = vtkPolyDataMapper::New();
  LabelMapper->SetInputConnection(LabelText->GetOutputPort());
  TextActor = vtkFollower::New();
  TextActor->SetMapper(LabelMapper);
  TextActor->GetProperty()->SetColor(kGreen[0], kGreen[1], kGreen[2]);
}

vtkZeDistanceRepresentation3D::~vtkZeDistanceRepresentation3D() {
  LabelText->Delete();
  LabelMapper->Delete();
  TextActor->Delete();
}

const char* vtkZeDistanceRepresentation3D::GetLabelText() { return LabelText->GetText(); }

void vtkZeDistanceRepresentation3D::BuildRepresentation() {
  if (BuildIsCurrent()) return;
  this->Superclass::BuildRepresentation();
  char text[512];
  if (MeasureLine(text)) {
    const double* p1 = GetPoint1WorldPosition();
    const double* p2 = GetPoint2WorldPosition();
    LabelText->SetText(text);
    if (this->Renderer) TextActor->SetCamera(this->Renderer->GetActiveCamera());
    for (int i = 0; i < 3; ++i) LabelPosition[i] = (p1[i] + p2[i]) / 2;
    TextActor->SetPosition(LabelPosition);
    TextActor->SetScale(2, 2, 2);
  }
  this->BuildTime.Modified();
}

void vtkZeDistanceRepresentation3D::Highlight(int highlight) {
  const double r = highlight ? 1 : kGreen[0];
  const double g = highlight ? 0 : kGreen[1];
  const double b = highlight ? 0 : kGreen[2];
  LineActor->GetProperty()->SetColor(r, g, b);
  TextActor->GetProperty()->SetColor(r, g, b);
  if (this->Renderer && this->Renderer->GetRenderWindow())
    this->Renderer->GetRenderWindow()->Render();
}

int vtkZeDistanceRepresentation3D::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (!LineActor->GetVisibility()) return 0;
  return TextActor->RenderOpaqueGeometry(viewport) + LineActor->RenderOpaqueGeometry(viewport);
}

int vtkZeDistanceRepresentation3D::RenderOverlay(vtkViewport* viewport) {
  this->BuildRepresentation();
  return LineActor->GetVisibility() ? LineActor->RenderOverlay(viewport) : 0;
}

void vtkZeDistanceRepresentation3D::ReleaseGraphicsResources(vtkWindow* window) {
  LineActor->ReleaseGraphicsResources(window);
  TextActor->ReleaseGraphicsResources(window);
}

void vtkZeDistanceRepresentation3D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Distance: " << Distance << "\n";
}
