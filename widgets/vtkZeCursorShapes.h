#pragma once
// Cursor shapes a widget asks for through vtkInteractorObserver::RequestCursorShape. Values
// 0..11 are VTK's VTK_CURSOR_* constants; the values below are the program's own cursor
// images, numbered as their resources. The render window passes any shape on in its
// vtkCommand::CursorChangedEvent (call data: the int shape); the view that hosts the window
// maps these numbers to its cursor images and VTK's to the toolkit's standard cursors.
namespace vtkZeCursorShapes {
constexpr int CrossMove = 137;   ///< four-way move arrows
constexpr int CrossSlide = 167;  ///< left and right arrows on a vertical bar
constexpr int CrossTurn = 168;   ///< circular arrow on a vertical bar
/// True for a shape that names one of the program's own cursor images.
constexpr bool IsProgramCursor(int shape) {
  return shape == CrossMove || shape == CrossSlide || shape == CrossTurn;
}
}  // namespace vtkZeCursorShapes
