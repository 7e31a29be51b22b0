/*
 * Keeps a rectangle as two linked coordinates, lets the pointer move or resize it and draws its
 * outline through a small 2D pipeline. ComputeInteractionState decides which part the pointer is
 * on, StartWidgetInteraction stores the start of a drag, and WidgetInteraction applies each
 * movement to the part found. BuildRepresentation then refits the outline to the coordinates, and
 * the render methods call it first, so a changed position shows at the next render.
 */
#include "views/text/vtkZeBorderRepresentation.h"

#include <algorithm>
#include <cmath>

#include "vtkActor2D.h"
#include "vtkCellArray.h"
#include "vtkObjectFactory.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkPropCollection.h"
#include "vtkProperty2D.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkWindow.h"

vtkStandardNewMacro(vtkZeBorderRepresentation);

vtkZeBorderRepresentation::vtkZeBorderRepresentation() {
  this->InteractionState = Outside;

  this->PositionCoordinate = vtkSmartPointer<vtkCoordinate>::New();
  this->PositionCoordinate->SetCoordinateSystemToNormalizedViewport();
  this->PositionCoordinate->SetValue(0.08, 0.08);
  this->Position2Coordinate = vtkSmartPointer<vtkCoordinate>::New();
  this->Position2Coordinate->SetCoordinateSystemToNormalizedViewport();
  this->Position2Coordinate->SetValue(0.1, 0.1);
  // Makes the second value an offset from the first: with the defaults the upper-right corner lies
  // at (0.18, 0.18), and moving Position carries the whole box along. Its computed display value
  // is therefore that corner, not a size.
  this->Position2Coordinate->SetReferenceCoordinate(this->PositionCoordinate);

  // The outline in canonical coordinates, one closed polyline.
  this->BWPoints = vtkSmartPointer<vtkPoints>::New();
  // Must precede SetNumberOfPoints, because changing the type replaces the array that holds the
  // points.
  this->BWPoints->SetDataTypeToDouble();
  this->BWPoints->SetNumberOfPoints(4);
  this->BWPoints->SetPoint(0, 0.0, 0.0, 0.0);
  this->BWPoints->SetPoint(1, 1.0, 0.0, 0.0);
  this->BWPoints->SetPoint(2, 1.0, 1.0, 0.0);
  this->BWPoints->SetPoint(3, 0.0, 1.0, 0.0);
  vtkNew<vtkCellArray> outline;
  // The count must match the five ids inserted next; the repeated 0 closes the loop.
  outline->InsertNextCell(5);
  for (vtkIdType id : {0, 1, 2, 3, 0}) {
    outline->InsertCellPoint(id);
  }
  this->BWPolyData = vtkSmartPointer<vtkPolyData>::New();
  this->BWPolyData->SetPoints(this->BWPoints);
  this->BWPolyData->SetLines(outline);

  this->BWTransform = vtkSmartPointer<vtkTransform>::New();
  this->BWTransformFilter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  this->BWTransformFilter->SetTransform(this->BWTransform);
  this->BWTransformFilter->SetInputData(this->BWPolyData);
  this->BWMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
  this->BWMapper->SetInputConnection(this->BWTransformFilter->GetOutputPort());
  this->BWActor = vtkSmartPointer<vtkActor2D>::New();
  this->BWActor->SetMapper(this->BWMapper);

  this->BorderProperty = vtkSmartPointer<vtkProperty2D>::New();
  this->BWActor->SetProperty(this->BorderProperty);
  // Remembers the property's initial colour for Highlight to restore. A later colour change
  // through GetBorderProperty does not update it.
  this->BorderProperty->GetColor(this->NormalBorderColor);
}

vtkZeBorderRepresentation::~vtkZeBorderRepresentation() = default;

vtkProperty2D* vtkZeBorderRepresentation::GetBorderProperty() { return this->BorderProperty; }

vtkActor2D* vtkZeBorderRepresentation::GetBorderActor() { return this->BWActor; }

// Stored unconverted, while WidgetInteraction subtracts it from a normalized viewport point; the
// caller must therefore pass normalized viewport coordinates here, but display pixels there.
void vtkZeBorderRepresentation::StartWidgetInteraction(double eventPos[2]) {
  this->StartPosition[0] = eventPos[0];
  this->StartPosition[1] = eventPos[1];
}

void vtkZeBorderRepresentation::WidgetInteraction(double eventPos[2]) {
  if (!this->Renderer) {
    return;
  }
  double xf = eventPos[0];
  double yf = eventPos[1];
  // These calls convert in place from display pixels to the normalized viewport, the system both
  // box coordinates use.
  this->Renderer->DisplayToNormalizedDisplay(xf, yf);
  this->Renderer->NormalizedDisplayToViewport(xf, yf);
  this->Renderer->ViewportToNormalizedViewport(xf, yf);

  const double* fpos1 = this->PositionCoordinate->GetValue();
  const double* fpos2 = this->Position2Coordinate->GetValue();
  // Works on copies of the lower-left (par1) and upper-right (par2) corners, so an unacceptable
  // result can be dropped without touching the stored box.
  double par1[2] = {fpos1[0], fpos1[1]};
  double par2[2] = {fpos1[0] + fpos2[0], fpos1[1] + fpos2[1]};

  double delX = xf - this->StartPosition[0];
  double delY = yf - this->StartPosition[1];
  double delX2 = delX;
  double delY2 = delY;
  // Corner drags keep the aspect ratio when resizing proportionally.
  if (this->ProportionalResize && !this->Moving) {
    // The larger movement leads and the other follows from the aspect ratio. For a box 0.2 by 0.1
    // and a drag of (0.04, 0.01), delY becomes 0.02, and dragging P2 gives 0.24 by 0.12. delX2 and
    // delY2 serve P1 and P3, where width and height grow in opposite directions: here delY2 is
    // -0.02, so P1 moves down as it moves right.
    const double sx = fpos2[0] / fpos2[1];
    const double sy = fpos2[1] / fpos2[0];
    if (std::fabs(delX) > std::fabs(delY)) {
      delY = sy * delX;
      delX2 = delX;
      delY2 = -delY;
    } else {
      delX = sx * delY;
      delY2 = delY;
      delX2 = -delX;
    }
  }

  switch (this->InteractionState) {
    case AdjustingP0:
      par1[0] += delX;
      par1[1] += delY;
      break;
    case AdjustingP1:
      par2[0] += delX2;
      par1[1] += delY2;
      break;
    case AdjustingP2:
      par2[0] += delX;
      par2[1] += delY;
      break;
    case AdjustingP3:
      par1[0] += delX2;
      par2[1] += delY2;
      break;
    case AdjustingE0:
      par1[1] += delY;
      // A proportional edge drag moves the opposite edges by the mirrored amount, so the box
      // scales about its centre and each dimension changes by twice the delta. The other three
      // edges work the same way.
      if (this->ProportionalResize) {
        par2[1] -= delY;
        par1[0] += delX;
        par2[0] -= delX;
      }
      break;
    case AdjustingE1:
      par2[0] += delX;
      if (this->ProportionalResize) {
        par1[0] -= delX;
        par1[1] -= delY;
        par2[1] += delY;
      }
      break;
    case AdjustingE2:
      par2[1] += delY;
      if (this->ProportionalResize) {
        par1[1] -= delY;
        par1[0] -= delX;
        par2[0] += delX;
      }
      break;
    case AdjustingE3:
      par1[0] += delX;
      if (this->ProportionalResize) {
        par2[0] -= delX;
        par1[1] += delY;
        par2[1] -= delY;
      }
      break;
    case Inside:
      // With Moving off, a drag that began inside leaves the box where it is.
      if (this->Moving) {
        par1[0] += delX;
        par1[1] += delY;
        par2[0] += delX;
        par2[1] += delY;
      }
      break;
    default: break;
  }

  // Only a box with positive width and height is taken.
  if (par2[0] > par1[0] && par2[1] > par1[1]) {
    this->PositionCoordinate->SetValue(par1[0], par1[1]);
    this->Position2Coordinate->SetValue(par2[0] - par1[0], par2[1] - par1[1]);
    // The start advances only with an accepted box. After a refused one, the next delta still
    // counts from the last accepted point, so the edge meets the pointer again when it comes back.
    this->StartPosition[0] = xf;
    this->StartPosition[1] = yf;
  }
  // Raises the modification time above BuildTime, without which the build below could be skipped.
  this->Modified();
  this->BuildRepresentation();
}

// The corner order must match the polyline set up in the constructor. This waits for the first
// build because a virtual GetSize called from the constructor would not reach a subclass.
void vtkZeBorderRepresentation::NegotiateLayout() {
  double size[2];
  this->GetSize(size);
  this->BWPoints->SetPoint(0, 0.0, 0.0, 0.0);
  this->BWPoints->SetPoint(1, size[0], 0.0, 0.0);
  this->BWPoints->SetPoint(2, size[0], size[1], 0.0);
  this->BWPoints->SetPoint(3, 0.0, size[1], 0.0);
  // SetPoint does not mark the points as changed, so the transform filter would keep its old
  // output without this.
  this->BWPoints->Modified();
}

int vtkZeBorderRepresentation::ComputeInteractionState(int X, int Y, int) {
  if (!this->Renderer) {
    this->InteractionState = Outside;
    return this->InteractionState;
  }
  const int* p1 = this->PositionCoordinate->GetComputedDisplayValue(this->Renderer);
  // The returned pointer leads into the coordinate's own buffer, which a later computation
  // overwrites, so the values are copied at once.
  const int pos1[2] = {p1[0], p1[1]};
  const int* pos2 = this->Position2Coordinate->GetComputedDisplayValue(this->Renderer);
  const int tol = this->Tolerance;

  if (X < pos1[0] - tol || pos2[0] + tol < X || Y < pos1[1] - tol || pos2[1] + tol < Y) {
    // Leaving the box hides the outline for both BORDER_OFF and BORDER_ACTIVE, which also ends the
    // visibility that Highlight forced on.
    if (this->ShowBorder != BORDER_ON) {
      this->BWActor->VisibilityOff();
    }
    this->InteractionState = Outside;
    return this->InteractionState;
  }

  if (this->ShowBorder != BORDER_OFF) {
    this->BWActor->VisibilityOn();
  }
  // Edges run anticlockwise from the bottom: e0 bottom, e1 right, e2 top, e3 left. With tolerance
  // 3 and a box from (100, 100) to (200, 150), the point (98, 101) meets e3 and e0 and gives P0,
  // (150, 152) gives E2 and (150, 125) gives Inside.
  const bool e0 = Y >= pos1[1] - tol && Y <= pos1[1] + tol;
  const bool e1 = X >= pos2[0] - tol && X <= pos2[0] + tol;
  const bool e2 = Y >= pos2[1] - tol && Y <= pos2[1] + tol;
  const bool e3 = X >= pos1[0] - tol && X <= pos1[0] + tol;
  // Corners are tested before edges, since a point on a corner satisfies both of its edges. On a
  // box so small that opposite edges overlap, the first match wins.
  if (e0 && e1) {
    this->InteractionState = AdjustingP1;
  } else if (e1 && e2) {
    this->InteractionState = AdjustingP2;
  } else if (e2 && e3) {
    this->InteractionState = AdjustingP3;
  } else if (e3 && e0) {
    this->InteractionState = AdjustingP0;
  } else if (e0) {
    this->InteractionState = AdjustingE0;
  } else if (e1) {
    this->InteractionState = AdjustingE1;
  } else if (e2) {
    this->InteractionState = AdjustingE2;
  } else if (e3) {
    this->InteractionState = AdjustingE3;
  } else {
    this->InteractionState = Inside;
  }
  return this->InteractionState;
}

void vtkZeBorderRepresentation::Highlight(int highlightOn) {
  // A box not yet in a view has nowhere to show the highlight.
  if (!this->Renderer || !this->Renderer->GetRenderWindow()) {
    return;
  }
  // Also runs when the highlight is switched off: that restores the colour but does not hide the
  // outline, which ComputeInteractionState does later.
  this->BWActor->VisibilityOn();
  if (highlightOn) {
    this->BorderProperty->SetColor(1.0, 0.0, 0.0);
  } else {
    this->BorderProperty->SetColor(this->NormalBorderColor);
  }
  this->Renderer->GetRenderWindow()->Render();
}

// SetValue on a coordinate changes that coordinate's time, not this object's, so the newest of the
// three is reported.
vtkMTimeType vtkZeBorderRepresentation::GetMTime() {
  vtkMTimeType mtime = this->Superclass::GetMTime();
  mtime = std::max(mtime, this->PositionCoordinate->GetMTime());
  mtime = std::max(mtime, this->Position2Coordinate->GetMTime());
  return mtime;
}

void vtkZeBorderRepresentation::BuildRepresentation() {
  if (!this->Renderer) {
    return;
  }
  // The window's time is checked as well, because a resize changes the pixel position of an
  // unchanged normalized box.
  if (this->GetMTime() > this->BuildTime ||
      (this->Renderer->GetVTKWindow() &&
       this->Renderer->GetVTKWindow()->GetMTime() > this->BuildTime)) {
    // The layout runs once, whereas the scale below reads GetSize at each rebuild. A subclass
    // whose size changes later must lay out again or clear Negotiated, or the outline no longer
    // fits.
    if (!this->Negotiated) {
      this->NegotiateLayout();
      this->Negotiated = 1;
    }
    const int* p1 = this->PositionCoordinate->GetComputedDisplayValue(this->Renderer);
    const int pos1[2] = {p1[0], p1[1]};
    const int* pos2 = this->Position2Coordinate->GetComputedDisplayValue(this->Renderer);

    double size[2];
    this->GetSize(size);
    this->BWTransform->Identity();
    this->BWTransform->Translate(pos1[0], pos1[1], 0.0);
    // VTK applies the last call to the points first, so they are scaled and then translated. A 1
    // by 1 canonical box shown from (100, 100) to (200, 150) is scaled by 100 and 50, which puts
    // its corner (1, 1) at (200, 150). GetSize must not return zero, as it is the divisor.
    this->BWTransform->Scale((pos2[0] - pos1[0]) / size[0], (pos2[1] - pos1[1]) / size[1], 1.0);
    // Stamped last, so it is newer than the changes this build has just taken in.
    this->BuildTime.Modified();
  }
}

void vtkZeBorderRepresentation::GetActors2D(vtkPropCollection* props) {
  props->AddItem(this->BWActor);
}

void vtkZeBorderRepresentation::ReleaseGraphicsResources(vtkWindow* window) {
  this->BWActor->ReleaseGraphicsResources(window);
}

int vtkZeBorderRepresentation::RenderOverlay(vtkViewport* viewport) {
  this->BuildRepresentation();
  // A hidden outline reports 0, meaning nothing was drawn.
  return this->BWActor->GetVisibility() ? this->BWActor->RenderOverlay(viewport) : 0;
}

int vtkZeBorderRepresentation::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  return this->BWActor->GetVisibility() ? this->BWActor->RenderOpaqueGeometry(viewport) : 0;
}

int vtkZeBorderRepresentation::RenderTranslucentPolygonalGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  return this->BWActor->GetVisibility()
             ? this->BWActor->RenderTranslucentPolygonalGeometry(viewport)
             : 0;
}

vtkTypeBool vtkZeBorderRepresentation::HasTranslucentPolygonalGeometry() {
  // Builds here too, so the answer describes the current outline even if no render method has run
  // yet.
  this->BuildRepresentation();
  return this->BWActor->GetVisibility() ? this->BWActor->HasTranslucentPolygonalGeometry() : 0;
}

void vtkZeBorderRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  // Indexed by ShowBorder, so the order must follow the BORDER_ enum; the clamped setter keeps the
  // index within 0 to 2.
  const char* const showBorder[] = {"Off", "On", "Active"};
  os << indent << "Show Border: " << showBorder[this->ShowBorder] << "\n";
  os << indent << "Border Property:\n";
  this->BorderProperty->PrintSelf(os, indent.GetNextIndent());
  os << indent << "Proportional Resize: " << (this->ProportionalResize ? "On\n" : "Off\n");
  os << indent << "Minimum Size: " << this->MinimumSize[0] << " " << this->MinimumSize[1] << endl;
  os << indent << "Maximum Size: " << this->MaximumSize[0] << " " << this->MaximumSize[1] << endl;
  os << indent << "Moving: " << (this->Moving ? "On\n" : "Off\n");
  os << indent << "Tolerance: " << this->Tolerance << "\n";
  os << indent << "Selection Point: (" << this->SelectionPoint[0] << "," << this->SelectionPoint[1]
     << ")\n";
}
