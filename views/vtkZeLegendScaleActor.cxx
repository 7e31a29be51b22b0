/*
 * Draws ruler axes along the four borders of a view and a black and white scale bar with its scale
 * as a title. The opaque pass runs BuildRepresentation, which places the parts in pixels, converts
 * their ends to world coordinates through the viewport and sets ranges and title from them. The
 * overlay pass only draws, so it relies on the opaque pass having run first. The visibility flags
 * steer both the building and the drawing, and axes are created on demand.
 */
#include "views/vtkZeLegendScaleActor.h"

#include "views/vtkZeScaleAxis2D.h"

#include <cstring>

#include <vtkActor2D.h>
#include <vtkAxisActor2D.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCoordinate.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkPropCollection.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>
#include <vtkViewport.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkStandardNewMacro(vtkZeLegendScaleActor);

namespace {

// The axis ends keep this many border offsets away from the corners.
constexpr double kCornerOffsetFactor = 2.0;

// Text keeps this many pixels from the view's right edge.
constexpr double kLabelEdgeMargin = 4.0;

// Makes a vtkZeScaleAxis2D but hands it out as the VTK base type; BuildRepresentation casts back
// where it needs to measure the labels.
vtkSmartPointer<vtkAxisActor2D> MakeAxis() {
  vtkSmartPointer<vtkAxisActor2D> axis = vtkSmartPointer<vtkZeScaleAxis2D>::New();
  // Both ends are in viewport pixels, so BuildRepresentation can set them straight from the view's
  // size and the border offsets.
  axis->GetPositionCoordinate()->SetCoordinateSystemToViewport();
  axis->GetPosition2Coordinate()->SetCoordinateSystemToViewport();
  axis->GetPositionCoordinate()->SetReferenceCoordinate(nullptr);
  axis->SetFontFactor(0.6);
  axis->SetNumberOfLabels(5);
  // With label adjustment on, VTK would round the range and change the label count; off, the
  // labels divide exactly the range measured between the ends.
  axis->AdjustLabelsOff();
  return axis;
}

vtkSmartPointer<vtkTextProperty> MakeLegendTextProperty(bool title) {
  auto property = vtkSmartPointer<vtkTextProperty>::New();
  property->SetJustificationToCentered();
  // The title stands on its anchor above the bar, while the labels hang from theirs below it.
  if (title) {
    property->SetVerticalJustificationToBottom();
  } else {
    property->SetVerticalJustificationToTop();
  }
  property->SetBold(1);
  property->SetItalic(1);
  property->SetShadow(1);
  property->SetFontFamilyToArial();
  property->SetFontSize(title ? 10 : 8);
  return property;
}

struct WorldSegment {
  double first[3];
  double second[3];
  double Length() const { return std::sqrt(vtkMath::Distance2BetweenPoints(first, second)); }
};

// Reads the axis ends as world points under the viewport's current camera. The values are copied,
// since the pointers lead into storage owned by the coordinates.
WorldSegment AxisWorldEnds(vtkAxisActor2D* axis, vtkViewport* viewport) {
  WorldSegment segment{};
  const double* first = axis->GetPositionCoordinate()->GetComputedWorldValue(viewport);
  std::copy(first, first + 3, segment.first);
  const double* second = axis->GetPosition2Coordinate()->GetComputedWorldValue(viewport);
  std::copy(second, second + 3, segment.second);
  return segment;
}

}  // namespace

vtkZeLegendScaleActor::vtkZeLegendScaleActor()
    : Legend(vtkSmartPointer<vtkPolyData>::New()),
      LegendPoints(vtkSmartPointer<vtkPoints>::New()),
      LegendMapper(vtkSmartPointer<vtkPolyDataMapper2D>::New()),
      LegendActor(vtkSmartPointer<vtkActor2D>::New()),
      LegendTitleProperty(MakeLegendTextProperty(true)),
      LegendLabelProperty(MakeLegendTextProperty(false)),
      Coordinate(vtkSmartPointer<vtkCoordinate>::New()) {
  // Legend: ten points, four quads alternating black and white.
  this->LegendPoints->SetNumberOfPoints(10);
  this->Legend->SetPoints(this->LegendPoints);
  vtkNew<vtkCellArray> quads;
  // Points 0 to 4 run along the lower edge and 5 to 9 along the upper one, so quad k has the
  // corners k, k+1, k+6 and k+5. The positions are filled in by BuildRepresentation once the width
  // is known.
  const vtkIdType cells[4][4] = {{0, 1, 6, 5}, {1, 2, 7, 6}, {2, 3, 8, 7}, {3, 4, 9, 8}};
  for (const auto& cell : cells) {
    quads->InsertNextCell(4, cell);
  }
  this->Legend->SetPolys(quads);
  vtkNew<vtkUnsignedCharArray> colours;
  colours->SetNumberOfComponents(3);
  colours->SetNumberOfTuples(4);
  colours->SetTuple3(0, 0, 0, 0);
  colours->SetTuple3(1, 255, 255, 255);
  colours->SetTuple3(2, 0, 0, 0);
  colours->SetTuple3(3, 255, 255, 255);
  // Colours sit on the cells, not the points, so each quad is flat and nothing blends across the
  // borders.
  this->Legend->GetCellData()->SetScalars(colours);
  this->LegendMapper->SetInputData(this->Legend);
  this->LegendActor->SetMapper(this->LegendMapper);

  const char* labelTexts[5] = {"0", "1/4", "1/2", "3/4", "1"};
  // Entries 0 to 4 are the fraction labels and entry 5 is the title, which gets no text here
  // because it depends on the view's scale.
  for (int i = 0; i < 6; ++i) {
    this->LabelMappers[i] = vtkSmartPointer<vtkTextMapper>::New();
    this->LabelMappers[i]->SetTextProperty(i < 5 ? this->LegendLabelProperty.Get()
                                                 : this->LegendTitleProperty.Get());
    if (i < 5) {
      this->LabelMappers[i]->SetInput(labelTexts[i]);
    }
    this->LabelActors[i] = vtkSmartPointer<vtkActor2D>::New();
    this->LabelActors[i]->SetMapper(this->LabelMappers[i]);
  }

  this->Coordinate->SetCoordinateSystemToDisplay();
}

vtkZeLegendScaleActor::~vtkZeLegendScaleActor() = default;

vtkTextProperty* vtkZeLegendScaleActor::GetLegendTitleProperty() {
  return this->LegendTitleProperty;
}
vtkTextProperty* vtkZeLegendScaleActor::GetLegendLabelProperty() {
  return this->LegendLabelProperty;
}
vtkAxisActor2D* vtkZeLegendScaleActor::Axis(vtkSmartPointer<vtkAxisActor2D>& axis) {
  // An axis holds dozens of text mappers, and most views never show three of the four:
  // each is made when first asked for.
  if (!axis) axis = MakeAxis();
  return axis;
}

vtkAxisActor2D* vtkZeLegendScaleActor::ShownAxis(vtkSmartPointer<vtkAxisActor2D>& axis,
                                                 int visible) {
  // The result is null for an axis that is hidden and was not made before, so the caller must test
  // it.
  return visible ? this->Axis(axis) : axis.Get();
}

vtkAxisActor2D* vtkZeLegendScaleActor::GetRightAxis() { return this->Axis(this->RightAxis); }
vtkAxisActor2D* vtkZeLegendScaleActor::GetTopAxis() { return this->Axis(this->TopAxis); }
vtkAxisActor2D* vtkZeLegendScaleActor::GetLeftAxis() { return this->Axis(this->LeftAxis); }
vtkAxisActor2D* vtkZeLegendScaleActor::GetBottomAxis() { return this->Axis(this->BottomAxis); }

void vtkZeLegendScaleActor::GetActors2D(vtkPropCollection* collection) {
  // Going through the getters makes any axis that does not exist yet, so the collection gets four
  // real actors. The scale bar and its labels are not among them.
  collection->AddItem(this->GetRightAxis());
  collection->AddItem(this->GetTopAxis());
  collection->AddItem(this->GetLeftAxis());
  collection->AddItem(this->GetBottomAxis());
}

void vtkZeLegendScaleActor::ReleaseGraphicsResources(vtkWindow* window) {
  // Reads the members rather than the getters, so that releasing resources does not create axes.
  for (vtkAxisActor2D* axis :
       {this->RightAxis.Get(), this->TopAxis.Get(), this->LeftAxis.Get(), this->BottomAxis.Get()})
    if (axis) axis->ReleaseGraphicsResources(window);
}

void vtkZeLegendScaleActor::BuildRepresentation(vtkViewport* viewport) {
  const int* size = viewport->GetSize();
  const double w = size[0];
  const double h = size[1];
  const double right = this->RightBorderOffset;
  const double top = this->TopBorderOffset;
  const double left = this->LeftBorderOffset;
  const double bottom = this->BottomBorderOffset;

  // Only the axes shown or already made are placed: a hidden one is made when first asked
  // for and placed at the next build.
  vtkAxisActor2D* rightAxis = this->ShownAxis(this->RightAxis, this->RightAxisVisibility);
  vtkAxisActor2D* topAxis = this->ShownAxis(this->TopAxis, this->TopAxisVisibility);
  vtkAxisActor2D* leftAxis = this->ShownAxis(this->LeftAxis, this->LeftAxisVisibility);
  vtkAxisActor2D* bottomAxis = this->ShownAxis(this->BottomAxis, this->BottomAxisVisibility);
  // In distance mode the ranges are lengths between the axis ends; otherwise they are the world x
  // or y of the ends themselves.
  const bool distances = this->LabelMode != XY_COORDINATES;
  if (rightAxis) {
    // A short vertical bar centred at mid-height, 2 (T + B) - 43.2 pixels long whatever the
    // window height.
    const auto place = [&](double x) {
      // With a height of 600 and both offsets 30, the bar runs from 300 - 60 + 21.6 = 261.6 to 300
      // + 60 - 21.6 = 338.4, which is 76.8 pixels.
      rightAxis->GetPositionCoordinate()->SetValue(x, h / 2 - 2 * bottom + 21.6, 0);
      rightAxis->GetPosition2Coordinate()->SetValue(x, h / 2 + 2 * top - 21.6, 0);
      // The ends are read back after placing, so the range fits the bar as it now stands. A bar
      // covering 80 world units reads 0 to 8 in distance mode.
      const WorldSegment ends = AxisWorldEnds(rightAxis, viewport);
      // World units are millimetres: the right bar reads in centimetres.
      if (distances)
        rightAxis->SetRange(0.0, ends.Length() / 10.0);
      else
        rightAxis->SetRange(ends.first[1], ends.second[1]);
    };
    // A label wider than the border offset would be cut by the view's edge: the bar moves in,
    // by the inset the labels it shows now need. Their text follows spacing and zoom (the
    // range), so the inset is measured afresh when the range, the label settings or the view's
    // size changed, and an unchanged view places the bar once. An inset kept from other labels
    // (those of a frame before the data's zoom) would leave the bar where the view's history
    // put it.
    place(w - right - this->RightInset);
    // The later change of the axis and of its label text property, so that a new label font also
    // leads to a new measurement.
    const auto labelsTime = [rightAxis] {
      return std::max(rightAxis->GetMTime(), rightAxis->GetLabelTextProperty()->GetMTime());
    };
    // The bar was placed with the kept inset just above, so a new range has already raised the
    // axis's modification time when it is compared here.
    if (this->RightInsetWidth != w || labelsTime() > this->RightInsetTime) {
      this->RightInsetWidth = static_cast<int>(w);
      this->RightInset = 0;
      // Measured from the place without an inset; otherwise the old inset would hide part of the
      // overhang.
      place(w - right);
      if (auto* measured = vtkZeScaleAxis2D::SafeDownCast(rightAxis)) {
        // In a view 800 wide the labels may reach 796. If they end at 803.4, the overhang is 7.4
        // and the bar moves in by 8 pixels.
        const double overhang = measured->LabelsRightEdge(viewport) - (w - kLabelEdgeMargin);
        if (overhang > 0) {
          this->RightInset = std::ceil(overhang);
          place(w - right - this->RightInset);
        }
      }
      // Taken after the last placing, which itself modifies the axis; an earlier time would make
      // the next build measure again for nothing.
      this->RightInsetTime = labelsTime();
    }
  }
  if (topAxis) {
    // This axis runs from right to left, so the first range value belongs to its right end. With a
    // width of 800 and offsets of 50 it goes from 700 to 100; if that spans 120 world units, the
    // labels run from 60 through 0 in the middle to -60.
    topAxis->GetPositionCoordinate()->SetValue(w - kCornerOffsetFactor * right, h - top, 0);
    topAxis->GetPosition2Coordinate()->SetValue(kCornerOffsetFactor * left, h - top, 0);
    const WorldSegment ends = AxisWorldEnds(topAxis, viewport);
    if (distances)
      topAxis->SetRange(ends.Length() / 2.0, -ends.Length() / 2.0);
    else
      topAxis->SetRange(ends.first[0], ends.second[0]);
  }
  if (leftAxis) {
    // Runs from top to bottom, so in distance mode the upper end is positive and the zero lies at
    // mid-length.
    leftAxis->GetPositionCoordinate()->SetValue(left, h - kCornerOffsetFactor * top, 0);
    leftAxis->GetPosition2Coordinate()->SetValue(left, kCornerOffsetFactor * bottom, 0);
    const WorldSegment ends = AxisWorldEnds(leftAxis, viewport);
    if (distances)
      leftAxis->SetRange(ends.Length() / 2.0, -ends.Length() / 2.0);
    else
      leftAxis->SetRange(ends.first[1], ends.second[1]);
  }
  if (bottomAxis) {
    // With the legend on, the axis moves up by one more border offset to make room for the bar and
    // its title below it.
    const double y = this->LegendVisibility ? kCornerOffsetFactor * bottom : bottom;
    bottomAxis->GetPositionCoordinate()->SetValue(kCornerOffsetFactor * left, y, 0);
    // Runs from left to right, unlike the top axis, so its distance range starts with the negative
    // half.
    bottomAxis->GetPosition2Coordinate()->SetValue(w - kCornerOffsetFactor * right, y, 0);
    const WorldSegment ends = AxisWorldEnds(bottomAxis, viewport);
    if (distances)
      bottomAxis->SetRange(-ends.Length() / 2.0, ends.Length() / 2.0);
    else
      bottomAxis->SetRange(ends.first[0], ends.second[0]);
  }

  if (this->LegendVisibility) {
    // The bar fills the middle third of the view. At a width of 1200 it starts near 400 and has
    // four fields of about 100 pixels.
    const double x1 = 0.33333 * w;
    const double step = x1 / 4.0;
    // The bar is sent to OpenGL again only when the width moved it.
    if (w != this->LegendBuiltWidth) {
      for (int i = 0; i < 5; ++i) {
        this->LegendPoints->SetPoint(i, x1 + i * step, 10, 0);
        this->LegendPoints->SetPoint(i + 5, x1 + i * step, 20, 0);
      }
      // SetPoint does not mark the points as changed; without these calls the mapper would go on
      // drawing the bar at its old place.
      this->LegendPoints->Modified();
      this->Legend->Modified();
      this->LegendBuiltWidth = w;
    }

    for (int i = 0; i < 5; ++i) {
      double point[3];
      this->LegendPoints->GetPoint(i, point);
      // The labels hang from y = 9, one pixel below the lower edge of the bar, each centred on a
      // field border.
      this->LabelActors[i]->SetPosition(point[0], point[1] - 1);
    }

    // The title is centred two pixels above the bar's upper edge at 20.
    this->LabelActors[5]->SetPosition(0.5 * w, 22);
    WorldSegment sample{};
    // The scale is sampled along the bar itself, from its left to its right end at mid-height.
    this->Coordinate->SetValue(0.33333 * w, 15, 0);
    const double* first = this->Coordinate->GetComputedWorldValue(viewport);
    // The same coordinate object serves both ends, and its second result overwrites the first.
    // Without this copy both ends would be equal and the length 0.
    std::copy(first, first + 3, sample.first);
    this->Coordinate->SetValue(0.66667 * w, 15, 0);
    const double* second = this->Coordinate->GetComputedWorldValue(viewport);
    std::copy(second, second + 3, sample.second);
    char title[256];
    // The number is the world length of the whole bar, not a ratio to its size on the screen: a
    // bar spanning 50 world units reads "Scale 1 : 50".
    std::snprintf(title, sizeof(title), "Scale 1 : %g", sample.Length());
    // Its text is rasterised again whenever it is set: only a new scale sets it.
    const char* shown = this->LabelMappers[5]->GetInput();
    if (!shown || std::strcmp(shown, title) != 0) this->LabelMappers[5]->SetInput(title);
  }

  this->BuildTime.Modified();
}

// Calls the given vtkProp render method on the visible parts and adds up their results. The call
// through the member pointer is virtual, so each part runs its own override, and both passes cover
// the same parts.
int vtkZeLegendScaleActor::RenderParts(vtkViewport* viewport, RenderPass pass) {
  int rendered = 0;
  // The getter makes a missing axis, so turning an axis on after the last build cannot lead to a
  // null call here.
  if (this->RightAxisVisibility) rendered += (this->GetRightAxis()->*pass)(viewport);
  if (this->TopAxisVisibility) rendered += (this->GetTopAxis()->*pass)(viewport);
  if (this->LeftAxisVisibility) rendered += (this->GetLeftAxis()->*pass)(viewport);
  if (this->BottomAxisVisibility) rendered += (this->GetBottomAxis()->*pass)(viewport);
  if (this->LegendVisibility) {
    rendered += (this->LegendActor->*pass)(viewport);
    for (const auto& label : this->LabelActors) {
      rendered += (label->*pass)(viewport);
    }
  }
  return rendered;
}

int vtkZeLegendScaleActor::RenderOpaqueGeometry(vtkViewport* viewport) {
  // Built on each opaque pass, because the world lengths depend on the camera, which may have
  // moved without any change to this actor.
  this->BuildRepresentation(viewport);
  return this->RenderParts(viewport, &vtkProp::RenderOpaqueGeometry);
}

int vtkZeLegendScaleActor::RenderOverlay(vtkViewport* viewport) {
  return this->RenderParts(viewport, &vtkProp::RenderOverlay);
}

void vtkZeLegendScaleActor::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent
     << "Label Mode: " << (this->LabelMode == DISTANCE ? "Distance\n" : "XY_Coordinates\n");
  os << indent << "Right Axis Visibility: " << (this->RightAxisVisibility ? "On\n" : "Off\n");
  os << indent << "Top Axis Visibility: " << (this->TopAxisVisibility ? "On\n" : "Off\n");
  os << indent << "Left Axis Visibility: " << (this->LeftAxisVisibility ? "On\n" : "Off\n");
  os << indent << "Bottom Axis Visibility: " << (this->BottomAxisVisibility ? "On\n" : "Off\n");
  os << indent << "Legend Visibility: " << (this->LegendVisibility ? "On\n" : "Off\n");
  os << indent << "Right Border Offset: " << this->RightBorderOffset << "\n";
  os << indent << "Top Border Offset: " << this->TopBorderOffset << "\n";
  os << indent << "Left Border Offset: " << this->LeftBorderOffset << "\n";
  os << indent << "Bottom Border Offset: " << this->BottomBorderOffset << "\n";
  os << indent << "Legend Title Property: " << this->LegendTitleProperty.Get() << "\n";
  os << indent << "Legend Label Property: " << this->LegendLabelProperty.Get() << "\n";
  // The members are printed directly, so printing creates no axis; one not made yet shows as a
  // null pointer.
  os << indent << "Right Axis: " << this->RightAxis.Get() << "\n";
  os << indent << "Top Axis: " << this->TopAxis.Get() << "\n";
  os << indent << "Left Axis: " << this->LeftAxis.Get() << "\n";
  os << indent << "Bottom Axis: " << this->BottomAxis.Get() << "\n";
}
