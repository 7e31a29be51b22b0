#include "workspaces/ct/MeasurementBlink.h"

#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetRepresentation.h>

#include "widgets/vtkZeMeasurementFields.h"

namespace ctslices {

void MeasurementBlink::Start(const MeasurementNode& node) {
  if (Running()) Highlight(0);
  target_ = node;
  counter_ = 0;
}

MeasurementBlink::Step MeasurementBlink::Tick(unsigned timerId) {
  if (!Running()) return {};
  if (timerId == kOnTimer) {
    if (counter_ > kLastPhase) {
      counter_ = 0;
      target_ = {};  // the blink is over: its widget is no longer held
      return {true, 0};
    }
    Highlight(1);
    ++counter_;
    return {true, kOffTimer};
  }
  if (timerId == kOffTimer) {
    Highlight(0);
    return {true, kOnTimer};
  }
  return {};
}

void MeasurementBlink::Highlight(int on) {
  vtkAbstractWidget* widget = target_.widget;
  const vtkZeMeasurementFields* fields = MeasurementFieldsOf(widget);
  // Only the measurement and note kinds blink.
  if (!fields || fields->MeasurementTypeCode < 0 || fields->MeasurementTypeCode > 10) return;
  if (!widget->GetRepresentation()) widget->CreateDefaultRepresentation();
  widget->GetRepresentation()->Highlight(on);
  // The highlight shows at the view's next render.
  if (vtkRenderWindowInteractor* interactor = widget->GetInteractor()) interactor->Render();
}

}  // namespace ctslices
