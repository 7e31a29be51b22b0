#pragma once
// What the CT page's click tools and measurement jumps reach outside the page: the
// measurement list of the main window, the implant manager and the nerve manager's drawing.
// The page holds them as interfaces; the main window hands them over once it has them.
#include <vector>

#include <vtkAbstractWidget.h>
#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>

#include "platform/core/WinTypes.h"
#include "ports/ImplantAnchor.h"

class vtkZeSectionHandleWidget;

/// One entry of the measurement list: the widget (carrying the measurement fields) and the
/// copy of its view's reslice axes taken when it was made (null for views without one).
struct MeasurementNode {
  vtkSmartPointer<vtkAbstractWidget> widget;
  vtkSmartPointer<vtkMatrix4x4> matrix;
};

class MeasurementListSource {
 public:
  virtual ~MeasurementListSource() = default;
  /// The list in order; the page keeps no node beyond a call except the one it blinks (a
  /// copy: counted references to its widget and matrix).
  virtual std::vector<MeasurementNode> Measurements() const = 0;
};

class ImplantPlacer {
 public:
  virtual ~ImplantPlacer() = default;
  /// A new implant at a world point (mm), with its end or its middle on the point.
  virtual void AddImplant(const double world[3], ImplantAnchor anchor) = 0;
  /// The implant section handle widget shown in the first oblique view; null when none.
  virtual vtkZeSectionHandleWidget* SectionHandleWidget() { return nullptr; }
};

class NervePointSink {
 public:
  virtual ~NervePointSink() = default;
  /// Appends a point (world mm) to the nerve being drawn.
  virtual void AddDrawingPoint(const double world[3]) = 0;
  virtual int GetDrawingPointCount() const = 0;
  virtual int NerveCount() const = 0;
  /// A point handle at the pick's own point in the clicked view (viewId; window the view
  /// window's handle) for nerve `nerve`, point `index`; `inSliceView` false for a
  /// cross-section cell.
  virtual void AddPointHandle(const double pickPoint[3], int viewId, HWND window, int nerve,
                              int index, bool inSliceView) = 0;
};
