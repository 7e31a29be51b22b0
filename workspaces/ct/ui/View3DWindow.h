#pragma once
// The 3D view window (view 3051) of the CT page, for the main window and the 3D render
// code; null until the page has created its views, and again once the window is gone.
#include <QPointer>

class vtkMFCWindowZE;

extern QPointer<vtkMFCWindowZE> View3DWindow;
