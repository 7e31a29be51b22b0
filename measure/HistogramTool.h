#pragma once
// The histogram tool: the user draws a contour in a 2D view; once it is finished an editable
// spline through its nodes replaces it and the owner's histogram window samples the view's
// image along the spline, again on every move of it. It makes no measurement: nothing of it
// is listed, stored or undone.
#include <vtkSmartPointer.h>

#include <optional>

#include "widgets/PressRouter.h"

class MeasureOwner;
class vtkCallbackCommand;
class vtkContourWidget;
class vtkImageChangeInformation;
class vtkImageData;
class vtkMatrix4x4;
class vtkObject;
class vtkPolyData;
class vtkSplineWidget;
struct MeasureClick;

class HistogramTool {
 public:
  explicit HistogramTool(MeasureOwner& owner);
  /// The widgets go quietly: the owner may be going away too.
  ~HistogramTool();
  HistogramTool(const HistogramTool&) = delete;
  HistogramTool& operator=(const HistogramTool&) = delete;

  /// A new contour with its first node at the click (the previous contour goes).
  void Start(const MeasureClick& click);
  /// Back to idle: spline and contour deleted, the owner's window closed; true when there
  /// was anything to end.
  bool Cancel();

  vtkContourWidget* Contour() const;
  vtkSplineWidget* Spline() const;
  /// The image the spline samples; null before a finished contour.
  vtkImageData* Image() const;
  /// The points the window samples: the spline's line (the contour's nodes before that).
  vtkPolyData* Curve() const;

 private:
  static void OnHistogramComplete(vtkObject* caller, unsigned long eventId, void* clientData,
                                  void* callData);
  static void OnHistogramChanged(vtkObject* caller, unsigned long eventId, void* clientData,
                                 void* callData);
  void Complete();
  void Changed();
  void DeleteSpline();

  MeasureOwner& owner_;
  vtkSmartPointer<vtkCallbackCommand> completion_;
  vtkSmartPointer<vtkCallbackCommand> change_;
  vtkSmartPointer<vtkContourWidget> contour_;
  std::optional<pressrouter::PressClaim> drawingClaim_;  ///< while the contour is drawn
  vtkSmartPointer<vtkSplineWidget> spline_;
  /// The click's view matrix the contour's fields refer to.
  vtkSmartPointer<vtkMatrix4x4> matrix_;
  vtkSmartPointer<vtkImageData> image_;
  vtkSmartPointer<vtkImageChangeInformation> centred_;
  vtkSmartPointer<vtkPolyData> curve_;
};
