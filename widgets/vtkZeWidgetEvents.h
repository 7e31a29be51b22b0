#pragma once
// Event ids that the program's widgets report beyond VTK's own, all without call data.
#include <vtkCommand.h>

namespace vtkZeWidgetEvents {

/// A curve drawn on the CT page was ended by the right button.
inline constexpr unsigned long CurveCompletedEvent = vtkCommand::UserEvent + 110;
/// A measurement received its last point; its measure is already computed.
inline constexpr unsigned long MeasureCompletedEvent = vtkCommand::UserEvent + 200;

}  // namespace vtkZeWidgetEvents

static_assert(vtkZeWidgetEvents::CurveCompletedEvent == 1110);
static_assert(vtkZeWidgetEvents::MeasureCompletedEvent == 1200);
