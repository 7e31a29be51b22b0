#include "widgets/vtkZeDistanceRepresentation3D.h"

#include <vtkActor.h>
#include <vtkCoordinate.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPointHandleRepresentation3D.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>

#include "widgets/MeasureScreenLabel.h"

vtkStandardNewMacro(vtkZeDistanceRepresentation3D);

namespace {
constexpr double kGreen[3] = {0.2, 1, 0.2};
}

vtkZeDistanceRepresentation3D::vtkZeDistanceRepresentation3D() {
  this->HandleRepresentation = vtkPointHandleRepresentation3D::New();
  // A screen text at the line's middle, as the views' other labels: a vector text in the
  // scene was 2 mm high (a few pixels over a whole skull), shaded, and hidden in the bone
  // whenever the middle of the line lay inside it.
  TextActor = NewMeasureScreenLabel(kGreen);
}

vtkZeDistanceRepresentation3D::~vtkZeDistanceRepresentation3D() = default;

const char* vtkZeDistanceRepresentation3D::GetLabelText() { return TextActor->GetInput(); }

void vtkZeDistanceRepresentation3D::BuildRepresentation() {
  if (BuildIsCurrent()) return;
  this->Superclass::BuildRepresentation();
  char text[512];
  if (MeasureLine(text)) {
    const double* p1 = GetPoint1WorldPosition();
    const double* p2 = GetPoint2WorldPosition();
    TextActor->SetInput(text);
    for (int i = 0; i < 3; ++i) LabelPosition[i] = (p1[i] + p2[i]) / 2;
    TextActor->GetPositionCoordinate()->SetValue(LabelPosition);
  }
  this->BuildTime.Modified();
}

void vtkZeDistanceRepresentation3D::Highlight(int highlight) {
  const double r = highlight ? 1 : kGreen[0];
  const double g = highlight ? 0 : kGreen[1];
  const double b = highlight ? 0 : kGreen[2];
  LineActor->GetProperty()->SetColor(r, g, b);
  TextActor->GetTextProperty()->SetColor(r, g, b);
  if (this->Renderer && this->Renderer->GetRenderWindow())
    this->Renderer->GetRenderWindow()->Render();
}

int vtkZeDistanceRepresentation3D::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (!LineActor->GetVisibility()) return 0;
  // The text actor makes its picture here and draws it in the overlay pass.
  return LineActor->RenderOpaqueGeometry(viewport) + TextActor->RenderOpaqueGeometry(viewport);
}

int vtkZeDistanceRepresentation3D::RenderOverlay(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (!LineActor->GetVisibility()) return 0;
  return LineActor->RenderOverlay(viewport) + TextActor->RenderOverlay(viewport);
}

void vtkZeDistanceRepresentation3D::ReleaseGraphicsResources(vtkWindow* window) {
  LineActor->ReleaseGraphicsResources(window);
  TextActor->ReleaseGraphicsResources(window);
}

void vtkZeDistanceRepresentation3D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Distance: " << Distance << "\n";
}
