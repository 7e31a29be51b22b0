/*
 * Defines the shared pointer, which QPointer clears when its window is destroyed.
 */
#include "workspaces/ct/ui/View3DWindow.h"

#include "views/ui/vtkMFCWindowZE.h"

QPointer<vtkMFCWindowZE> View3DWindow;
