#pragma once
// Cubic Bezier curve between two contour nodes, split in halves until it is straight enough
// (curve and line measurements). The curve itself is VTK's Bezier interpolator; this class
// keeps the program's clamps and hands every call to it.
#include <vtkBezierContourLineInterpolator.h>
#include <vtkNew.h>

#include "widgets/vtkZeContourLineInterpolator.h"

class vtkZeBezierContourLineInterpolator : public vtkZeContourLineInterpolator {
 public:
  static vtkZeBezierContourLineInterpolator* New();
  vtkTypeMacro(vtkZeBezierContourLineInterpolator, vtkZeContourLineInterpolator);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Adds the intermediate points from node idx1 towards node idx2 (not idx2 itself); 1.
  int InterpolateLine(vtkRenderer* ren, vtkContourRepresentation* rep, int idx1, int idx2) override;
  /// Node pairs to re-interpolate after nodeIndex moved: four pairs from (nodeIndex - 2,
  /// nodeIndex - 1), since a node's slope depends on its neighbours.
  void GetSpan(int nodeIndex, vtkIntArray* nodeIndices, vtkContourRepresentation* rep) override;

  /// Relative excess of the control polygon over the chord below which a piece counts as
  /// straight; 0.005, kept within 0 .. 1e299.
  virtual void SetMaximumCurveError(double error);
  virtual double GetMaximumCurveErrorMinValue() { return 0.0; }
  virtual double GetMaximumCurveErrorMaxValue() { return 1e299; }
  virtual double GetMaximumCurveError();
  /// Upper bound of line pieces per segment; 100, kept within 1 .. 1000. Six or fewer keep
  /// every segment straight.
  virtual void SetMaximumCurveLineSegments(int segments);
  virtual int GetMaximumCurveLineSegmentsMinValue() { return 1; }
  virtual int GetMaximumCurveLineSegmentsMaxValue() { return 1000; }
  virtual int GetMaximumCurveLineSegments();

 protected:
  vtkZeBezierContourLineInterpolator();
  ~vtkZeBezierContourLineInterpolator() override;

  vtkNew<vtkBezierContourLineInterpolator> Curve;

 public:
  vtkZeBezierContourLineInterpolator(const vtkZeBezierContourLineInterpolator&) = delete;
  void operator=(const vtkZeBezierContourLineInterpolator&) = delete;
};
