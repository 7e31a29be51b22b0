#pragma once
// What both view window classes share: Qt input handed to the VTK interactor as VTK
// events, the overlay line actors, the collections, the cursors and the snapshot opener.
#include <functional>
#include <string>

#include "platform/core/WinTypes.h"

class QMouseEvent;
class QCursor;
class QKeyEvent;
class QWidget;
class vtkCollection;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkTextActor;

namespace viewinput {

/// Mouse position and modifiers of a Qt event put on the interactor (VTK display
/// coordinates, origin bottom left), then the VTK event fired.
void ForwardMouse(vtkRenderWindowInteractor* interactor, QWidget* widget, const QMouseEvent& e,
                  unsigned long vtkEvent, int repeat = 0);
/// A right click in a view: the point tool armed in CurrentTool that a right click ends is
/// ended (the nerve being drawn is finished, the magnifier put away, any other let go).
void EndToolAtRightClick(HWND mainWindow, HWND appWindow);
/// The mouse event's position (in the interactor's pixels), keys and repeat, without an event.
void SetMouseEventInformation(vtkRenderWindowInteractor* interactor, QWidget* widget,
                              const QMouseEvent& e, int repeat = 0);
/// A key as the interactor's CharEvent or KeyReleaseEvent with its character and key symbol.
void ForwardKey(vtkRenderWindowInteractor* interactor, const QKeyEvent& e, unsigned long vtkEvent);
/// The character of a key event (0 for none).
char KeyCharacter(const QKeyEvent& e);

/// The ten overlay line actors: empty mapper, ambient 1, diffuse 0.6, specular 0.4, put in
/// the collection and the renderer.
void AddLineActors(vtkCollection* lineActors, vtkRenderer* renderer);
/// The two side letters: Times 19 at (0.95, 0.5) right-justified and (0.05, 0.5)
/// left-justified in normalised viewport coordinates, put in the renderer.
void AddSideLabels(vtkRenderer* renderer, vtkTextActor* right, vtkTextActor* left);
/// Hides every actor of the collection.
void HideActors(vtkCollection* actors);
/// Empties a collection, releasing its reference to each object once; widgets are
/// disabled first so none stays wired to an interactor.
void ClearCollection(vtkCollection* collection);

/// Text for VTK's 8-bit text actors (they take UTF-8).
std::string TextForActor(const std::wstring& text);
/// Sets and shows a text actor, or hides it for an empty text.
void SetActorText(vtkTextActor* actor, const std::wstring& text);

/// The cursor resource of a view: 217 while capturing, else 111 zoom, 112 pan, 113 spin,
/// 0 (the class cursor) for no mode.
int CursorResource(int mode, int tool);
/// The Qt cursor standing in for a cursor resource.
QCursor CursorFor(int resource);

/// Opens a written snapshot; the default opens it with the desktop (tests replace it).
void SetSnapshotOpener(std::function<void(const std::wstring&)> opener);
const std::function<void(const std::wstring&)>& SnapshotOpener();

}  // namespace viewinput
