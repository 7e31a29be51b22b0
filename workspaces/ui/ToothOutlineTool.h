#pragma once
// The tooth-outline implant tool: a rectangle drawn with two clicks over a tooth in a view;
// its corners (world) go to whoever sizes and plants the implant. Each use makes a new widget
// and representation; the finished outline switches the widget off.
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <functional>

#include "widgets/vtkZeDrawTheethWidget.h"

class vtkCallbackCommand;
class vtkObject;
class vtkRenderWindowInteractor;

class ToothOutlineTool {
 public:
  /// Corners (x1, y1) and (x2, y2) of a finished outline, world coordinates of the view.
  using Finished = std::function<void(double x1, double y1, double x2, double y2)>;

  explicit ToothOutlineTool(Finished finished);
  ~ToothOutlineTool();
  ToothOutlineTool(const ToothOutlineTool&) = delete;
  ToothOutlineTool& operator=(const ToothOutlineTool&) = delete;

  /// Replaces the widget by a new one drawing on interactor and switches it on; without an
  /// interactor the new widget stays off.
  void Start(vtkRenderWindowInteractor* interactor);
  /// Switches the widget off; the outline drawn so far is dropped.
  void Stop();

  vtkZeDrawTheethWidget* GetWidget() const { return widget_; }

 private:
  static void OnOutlineEnd(vtkObject* caller, unsigned long event, void* clientData, void*);

  Finished finished_;
  vtkNew<vtkCallbackCommand> endCommand_;
  vtkSmartPointer<vtkZeDrawTheethWidget> widget_;
};
