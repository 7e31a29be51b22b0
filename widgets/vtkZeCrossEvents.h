#pragma once
// VTK event ids of the program's own that the cross marker fires, beside VTK's named ones.
#include <vtkCommand.h>

namespace vtkZeCrossEvents {
/// Fired by the cross marker widget, without call data, on every move of a drag that turns
/// the cross, right after that move's vtkCommand::InteractionEvent.
constexpr unsigned long CrossRotatedEvent = 4081;
static_assert(CrossRotatedEvent > vtkCommand::UserEvent, "clear of VTK's own event ids");
}  // namespace vtkZeCrossEvents
