#pragma once
// The click on a view's mode label: steps the label (VR, MIP, CAD on the 3D view; MPR, MIP on
// the panoramic view), renders it and posts the new mode to the main window or the CT page.
class vtkObject;

namespace mainwindow {

/// The observer of a mode label's EndInteractionEvent; caller: the label widget, client: its
/// view window (vtkMFCWindowZE). Installed with vtkMFCWindowZE::SetModeLabelCallback.
void CycleViewModeCallback(vtkObject* caller, unsigned long event, void* client, void* call);

}  // namespace mainwindow
