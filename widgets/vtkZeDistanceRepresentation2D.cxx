/*
 * Draws the measurement as two actors, the line and a leader, and owns the vector text shown by
 * the label handle. PointMoved keeps the leader's near end at the middle of the line, while the
 * label's position sets its far end. Both render passes build first, so length and text are
 * current when drawn. A label requested before the view has a size waits behind LabelAwaitsFrame
 * until an opaque pass sees a sized viewport.
 */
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
// The same green as the base constructor gives the line, so ending a highlight restores the
// starting colour; change both together.
constexpr double kGreen[3] = {0.2, 1, 0.2};
constexpr double kRed[3] = {1, 0, 0};
}  // namespace

vtkZeDistanceRepresentation2D::vtkZeDistanceRepresentation2D() {
  this->HandleRepresentation = vtkPointHandleRepresentation2D::New();

  LabelText = vtkVectorText::New();
  LabelText->SetText("0");
  // Run at once so that the output holds the shape of "0" when the handle takes it below.
  LabelText->Update();
  auto* label = vtkPolygonalHandleRepresentation3D::New();
  // The handle gets the data object, not a pipeline connection, so later text changes need an
  // explicit Update() on LabelText.
  label->SetHandle(LabelText->GetOutput());
  label->SetUniformScale(3.0);
  this->TextRepresentation = label;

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

// The label handle is left to the base destructor, which runs after this one and releases
// TextRepresentation.
vtkZeDistanceRepresentation2D::~vtkZeDistanceRepresentation2D() {
  LabelText->Delete();
  LeaderSource->Delete();
  LeaderMapper->Delete();
  LeaderActor->Delete();
}

void vtkZeDistanceRepresentation2D::PointMoved(int point, const double world[3]) {
  this->Superclass::PointMoved(point, world);
  // The moved handle already holds its new position when this runs, so both ends can be read from
  // the handles. Ends at (0, 0, 0) and (10, 4, 2) put the leader's near end at (5, 2, 1).
  const double* p1 = GetPoint1WorldPosition();
  const double* p2 = GetPoint2WorldPosition();
  LeaderSource->SetPoint2((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2);
}

void vtkZeDistanceRepresentation2D::SetLabelDisplayPosition(double pos[3]) {
  if (!TextRepresentation) return;
  TextRepresentation->SetDisplayPosition(pos);
  double world[3];
  // As for the end points, the position is read back so that the leader meets the label where it
  // really is.
  TextRepresentation->GetWorldPosition(world);
  TextRepresentation->SetWorldPosition(world);
  LeaderSource->SetPoint1(world);
}

void vtkZeDistanceRepresentation2D::PlaceAwaitedLabel(vtkViewport* viewport) {
  if (!LabelAwaitsFrame || !viewport) return;
  const int* size = viewport->GetSize();
  if (size[0] <= 0 || size[1] <= 0) return;
  // Cleared only after the size check: a pass without a size leaves the request pending for the
  // next frame, and a placed label is not moved again by later frames.
  LabelAwaitsFrame = false;
  // From the world points through this frame's camera: the handles' display positions may
  // still be those of the view without a size.
  double middle[3] = {0, 0, 0};
  for (const double* world : {GetPoint1WorldPosition(), GetPoint2WorldPosition()}) {
    viewport->SetWorldPoint(world[0], world[1], world[2], 1);
    viewport->WorldToDisplay();
    const double* display = viewport->GetDisplayPoint();
    // Each point adds half its display position: x at 100 and 300 gives 50 + 150 = 200.
    middle[0] += display[0] / 2;
    middle[1] += display[1] / 2;
  }
  SetLabelDisplayPosition(middle);
}

void vtkZeDistanceRepresentation2D::UpdateLeaderLine() {
  // Needed when the label handle has moved by itself, without SetLabelDisplayPosition.
  if (TextRepresentation) LeaderSource->SetPoint1(TextRepresentation->GetWorldPosition());
}

const char* vtkZeDistanceRepresentation2D::GetLabelText() { return LabelText->GetText(); }

void vtkZeDistanceRepresentation2D::BuildRepresentation() {
  if (BuildIsCurrent()) return;
  this->Superclass::BuildRepresentation();
  char text[512];
  if (MeasureLine(text)) {
    LabelText->SetText(text);
    // Regenerates the letters in the poly data that the label handle was given in the constructor.
    LabelText->Update();
  }
  // Stamped last, so whatever this build touched is older than the stamp and does not trigger
  // another build.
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
  // The first pass of a frame, and this representation joins its renderer before its label's
  // handle does: the label is drawn where it is placed here.
  PlaceAwaitedLabel(viewport);
  this->BuildRepresentation();
  // The line's visibility also decides for the leader; 0 tells the renderer that nothing was
  // drawn.
  if (!LineActor->GetVisibility()) return 0;
  return LineActor->RenderOpaqueGeometry(viewport) + LeaderActor->RenderOpaqueGeometry(viewport);
}

int vtkZeDistanceRepresentation2D::RenderOverlay(vtkViewport* viewport) {
  // Cheap when nothing changed since the opaque pass, because BuildIsCurrent ends the build early.
  this->BuildRepresentation();
  if (!LineActor->GetVisibility()) return 0;
  return LineActor->RenderOverlay(viewport) + LeaderActor->RenderOverlay(viewport);
}

void vtkZeDistanceRepresentation2D::ReleaseGraphicsResources(vtkWindow* window) {
  // Graphics resources belong to a window, so both actors have to let go of them before it
  // disappears.
  LineActor->ReleaseGraphicsResources(window);
  LeaderActor->ReleaseGraphicsResources(window);
}

void vtkZeDistanceRepresentation2D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Distance: " << Distance << "\n";
}
