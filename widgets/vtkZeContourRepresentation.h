#pragma once
// Contour of a measurement: VTK's glyph contour (nodes, lines, tolerances, picking, move,
// shift and scale) on the program's interpolators, with the measure it shows. Abstract: the
// measure label comes with the concrete glyph representation.
#include <vtkOrientedGlyphContourRepresentation.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor3D.h>

#include "widgets/vtkZeContourLineInterpolator.h"

class vtkZeContourRepresentation : public vtkOrientedGlyphContourRepresentation {
 public:
  vtkTypeMacro(vtkZeContourRepresentation, vtkOrientedGlyphContourRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The interpolator that fills the lines between nodes; held with a reference.
  void SetLineInterpolator(vtkZeContourLineInterpolator* interpolator);
  /// Null when none is set.
  vtkZeContourLineInterpolator* GetLineInterpolator() override;

  /// Recomputes the measure of the current nodes into MeasureValue and shows it.
  virtual void UpdateMeasureLabel() = 0;
  /// The last measure in world units (mm), single precision widened.
  virtual double GetMeasureValue() = 0;

  /// The measure label beside the contour; the creator shows or hides it.
  vtkTextActor3D* GetLabelActor() { return LabelActor; }

  /// 0: the measure is the length of the contour; otherwise the enclosed area. The creator
  /// writes it before the widget is enabled.
  int AreaMode = 0;

 protected:
  vtkZeContourRepresentation();
  ~vtkZeContourRepresentation() override;

  /// The measure label; the concrete representation makes it, null before.
  vtkSmartPointer<vtkTextActor3D> LabelActor;
  /// Last length or area computed by UpdateMeasureLabel.
  float MeasureValue = 0.0f;

 public:
  vtkZeContourRepresentation(const vtkZeContourRepresentation&) = delete;
  void operator=(const vtkZeContourRepresentation&) = delete;
};
