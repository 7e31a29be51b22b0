#pragma once
// The one loaded volume, shared by counted reference. The reading thread sets it;
// every holder (views, pipelines, workers) keeps its own vtkSmartPointer, so a
// later load replaces the global without freeing a volume still in use.
//
// Handing the volume over in a message (UM_DATA_LOADED, wParam): the sender calls
// VolumeToMessageParam, which adds one reference that travels with the message;
// the receiver calls VolumeFromMessageParam exactly once, which takes that
// reference over. A sender whose post fails calls ReleaseMessageVolume; a receiver that does not
// handle the message, or a window gone before it arrives, drops it (MessagePayloads.h).
#include "platform/core/WinTypes.h"

#include <vtkSmartPointer.h>

class vtkImageData;

namespace zect::zd {

/// The current volume (null before the first load). Thread-safe.
vtkSmartPointer<vtkImageData> GetCurrentVolume();
/// Replaces the current volume (null clears it). Thread-safe.
void SetCurrentVolume(vtkImageData* volume);

/// A message parameter holding one added reference to `volume` (0 for null).
WPARAM VolumeToMessageParam(vtkImageData* volume);
/// Takes over the reference that travelled in the parameter.
vtkSmartPointer<vtkImageData> VolumeFromMessageParam(WPARAM param);
/// Drops the travelling reference of a message that was never delivered.
void ReleaseMessageVolume(WPARAM param);

}  // namespace zect::zd
