#pragma once
// A filled arrow note from the start point (tail) to the end point (tip): 7 points, a head of
// ArrowHeadRadio of the length, ArrowAngle degrees wide, and a shaft whose side lies
// ArrowBodyRadio of the way from the head's side point to the axis.
#include "widgets/vtkZeNoteShapeRepresentation.h"

class vtkZeNoteShapeArrowRepresentation : public vtkZeNoteShapeRepresentation {
 public:
  static vtkZeNoteShapeArrowRepresentation* New();
  vtkTypeMacro(vtkZeNoteShapeArrowRepresentation, vtkZeNoteShapeRepresentation);

  /// Full opening of the head in degrees; made whole degrees modulo 180 at the next build.
  virtual void SetArrowAngle(double angle);
  virtual double GetArrowAngle() { return ArrowAngle; }
  virtual double GetArrowHeadRadio() { return ArrowHeadRadio; }
  /// Clamped to 0..1.
  virtual void SetArrowHeadRadio(double radio);
  virtual double GetArrowHeadRadioMinValue() { return 0; }
  virtual double GetArrowHeadRadioMaxValue() { return 1; }
  virtual double GetArrowBodyRadio() { return ArrowBodyRadio; }
  /// Clamped to 0..1.
  virtual void SetArrowBodyRadio(double radio);
  virtual double GetArrowBodyRadioMinValue() { return 0; }
  virtual double GetArrowBodyRadioMaxValue() { return 1; }

  /// Recomputes the 7 points from tail and tip, then renders.
  void BuildArrow();

  /// Inside the arrow's polygon (1) or not (0).
  int ComputeInteractionState(int X, int Y, int modify = 0) override;

 protected:
  vtkZeNoteShapeArrowRepresentation();
  ~vtkZeNoteShapeArrowRepresentation() override;

  void BuildShape() override { BuildArrow(); }

  double ArrowAngle = 90;
  double ArrowHeadRadio = 0.3;
  double ArrowBodyRadio = 0.5;

 public:
  vtkZeNoteShapeArrowRepresentation(const vtkZeNoteShapeArrowRepresentation&) = delete;
  void operator=(const vtkZeNoteShapeArrowRepresentation&) = delete;
};
