#pragma once
// Style of every image view (slice, oblique, panoramic, cross-section, X-ray, grid cell).
// Bindings:
//   left button    pans, spins or zooms the camera by the interaction mode (VIEW_MODE_*);
//                  VIEW_MODE_NONE moves nothing; Shift and Control play no part
//   middle, right  nothing (their releases end what the trackball style started)
//   wheel          nothing: the view window steps slices itself
//   F f R r        ResetWindowLevelEvent unless Shift or Control is held (then VTK's keys)
//   P p            nothing
// Window/level (state 1024) and pick (1025) run only when called; no button enters them.
#include "views/vtkZeInteractorStyleTrackballCamera.h"

class vtkZeInteractorStyleImage : public vtkZeInteractorStyleTrackballCamera {
 public:
  static constexpr int StateWindowLevel = 1024;
  static constexpr int StatePick = 1025;

  static vtkZeInteractorStyleImage* New();
  vtkTypeMacro(vtkZeInteractorStyleImage, vtkZeInteractorStyleTrackballCamera);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkGetVector2Macro(WindowLevelStartPosition, int);
  vtkGetVector2Macro(WindowLevelCurrentPosition, int);

  void OnMouseMove() override;
  void OnLeftButtonDown() override;
  void OnLeftButtonUp() override;
  void OnMiddleButtonDown() override {}
  void OnRightButtonDown() override {}
  void OnRightButtonUp() override;
  void OnChar() override;

  /// Records the event position as the current window/level position; fires WindowLevelEvent.
  virtual void WindowLevel();
  /// Fires PickEvent.
  virtual void Pick();
  virtual void StartWindowLevel();
  virtual void EndWindowLevel();
  virtual void StartPick();
  virtual void EndPick();

  /// Stores the view mouse mode; the next left press uses it, a running drag keeps its own.
  void SetInteractionMode(int mode) { InteractionMode = mode; }
  int GetInteractionMode() const { return InteractionMode; }

 protected:
  vtkZeInteractorStyleImage();
  ~vtkZeInteractorStyleImage() override;

  void StartImageState(int state, unsigned long startEvent);
  void EndImageState(int state, unsigned long endEvent);

  int WindowLevelStartPosition[2] = {0, 0};
  int WindowLevelCurrentPosition[2] = {0, 0};
  int InteractionMode;

 public:
  vtkZeInteractorStyleImage(const vtkZeInteractorStyleImage&) = delete;
  void operator=(const vtkZeInteractorStyleImage&) = delete;
};
