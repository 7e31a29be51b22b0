// The three view styles driven by synthetic interactor events: states by view mode,
// ignored modifiers, keys, the wheel, the dolly factor and the accessor rules.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>
#include <sstream>
#include <string>

#include "views/ViewMouseMode.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "views/vtkZeInteractorStyleTrackballCamera.h"

namespace {

// Counts the events it is subscribed to. The command keeps a raw pointer to this object, so a
// counter must stay alive and in place for as long as its events can fire.
struct EventCounter {
  int count = 0;
  std::string text;  // call data of the last error event
  vtkNew<vtkCallbackCommand> command;
  EventCounter() {
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long event, void* self, void* callData) {
      auto* counter = static_cast<EventCounter*>(self);
      ++counter->count;
      // What callData points to depends on the event. It is a C string for an error event, so it
      // is read as text in that case alone.
      if (event == vtkCommand::ErrorEvent && callData)
        counter->text = static_cast<const char*>(callData);
    });
  }
};

// A 400x400 window whose renderer covers the left half, so presses at x >= 200 miss it.
class StyleScene {
 public:
  // Builds a small scene around the style under test: a cube, a camera fitted to it and an
  // interactor that has the style attached. No event loop runs; the tests feed events in by hand.
  // The renderer's centre is at pixel (100, 200), from which the tests work out their distances
  // and angles.
  explicit StyleScene(vtkInteractorStyle* style, bool parallel = true) {
    window->SetSize(400, 400);
    window->SetOffScreenRendering(1);
    renderer->SetViewport(0, 0, 0.5, 1);
    vtkNew<vtkCubeSource> cube;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(cube->GetOutputPort());
    actor->SetMapper(mapper);
    renderer->AddActor(actor);
    renderer->GetActiveCamera()->SetParallelProjection(parallel);
    // Fits the camera to the cube, so this has to come after the actor is added.
    renderer->ResetCamera();
    window->AddRenderer(renderer);
    interactor->SetRenderWindow(window);
    interactor->SetInteractorStyle(style);
    window->Render();
  }

  vtkCamera* Camera() { return renderer->GetActiveCamera(); }

  void Event(unsigned long event, int x, int y, bool control = false, bool shift = false,
             char key = 0) {
    // Setting new event information makes the interactor keep the former position as the last one.
    // A drag step is the difference of the two, so a press followed by a move gives a defined
    // distance.
    interactor->SetEventInformation(x, y, control, shift, key);
    interactor->InvokeEvent(event, nullptr);
  }
  // Sends the press and the character event one after the other, as a real key would. The position
  // is fixed inside the renderer.
  void Key(char key, bool control = false, bool shift = false) {
    interactor->SetEventInformation(100, 100, control, shift, key);
    interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
    interactor->InvokeEvent(vtkCommand::CharEvent, nullptr);
  }

  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindowInteractor> interactor;
  vtkNew<vtkActor> actor;
};

// Copies the camera's values at one moment, so a later change of the camera leaves the snapshot
// alone. The clipping range is not part of it, and two poses are equal when each value differs by
// no more than about 1e-9.
struct CameraPose {
  double position[3], focal[3], viewUp[3], parallelScale;
  explicit CameraPose(vtkCamera* c) {
    c->GetPosition(position);
    c->GetFocalPoint(focal);
    c->GetViewUp(viewUp);
    parallelScale = c->GetParallelScale();
  }
  bool operator==(const CameraPose& o) const {
    for (int i = 0; i < 3; ++i) {
      if (std::abs(position[i] - o.position[i]) > 1e-9 || std::abs(focal[i] - o.focal[i]) > 1e-9 ||
          std::abs(viewUp[i] - o.viewUp[i]) > 1e-9)
        return false;
    }
    return std::abs(parallelScale - o.parallelScale) < 1e-9;
  }
};

}  // namespace

// Here the view mode alone decides what a left drag does: 2 is pan, 3 is spin and 4 is zoom. VTK's
// own styles switch the action on Shift or Control, so the table repeats modes with modifiers
// held. An unknown mode such as 12345 counts as none.
TEST(ImageStyle, LeftDragByViewModeIgnoringModifiers) {
  struct Case {
    int mode;
    bool control, shift;
    int state;  // after the press
  } cases[] = {
      {VIEW_MODE_NONE, false, false, 0}, {VIEW_MODE_NONE, true, true, 0},
      {VIEW_MODE_PAN, false, false, 2},  {VIEW_MODE_PAN, false, true, 2},
      {VIEW_MODE_PAN, true, false, 2},   {VIEW_MODE_SPIN, false, false, 3},
      {VIEW_MODE_SPIN, true, true, 3},   {VIEW_MODE_ZOOM, false, false, 4},
      {VIEW_MODE_ZOOM, false, true, 4},  {12345, false, false, 0},
  };
  for (const Case& c : cases) {
    // A new style and scene for each case, so neither a state nor a moved camera carries over.
    vtkNew<vtkZeInteractorStyleImage> style;
    StyleScene scene(style);
    style->SetInteractionMode(c.mode);
    const CameraPose before(scene.Camera());
    scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200, c.control, c.shift);
    EXPECT_EQ(style->GetState(), c.state) << c.mode << " " << c.control << c.shift;
    scene.Event(vtkCommand::MouseMoveEvent, 140, 250, c.control, c.shift);
    const bool moved = !(CameraPose(scene.Camera()) == before);
    // The camera must move in exactly those cases that entered a state; with no mode a drag leaves
    // it still.
    EXPECT_EQ(moved, c.state != 0) << c.mode << " " << c.control << c.shift;
    scene.Event(vtkCommand::LeftButtonReleaseEvent, 140, 250, c.control, c.shift);
    EXPECT_EQ(style->GetState(), 0);
  }
}

TEST(ImageStyle, PanWithShiftMovesFocalPointNotZoom) {
  vtkNew<vtkZeInteractorStyleImage> style;
  StyleScene scene(style);
  style->SetInteractionMode(VIEW_MODE_PAN);
  const CameraPose before(scene.Camera());
  scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200, false, true);
  scene.Event(vtkCommand::MouseMoveEvent, 150, 200, false, true);
  const CameraPose after(scene.Camera());
  // Moving the picture to the right means moving the camera to the left, so the focal point's x
  // gets smaller.
  EXPECT_LT(after.focal[0], before.focal[0]);  // the scene follows the cursor to the right
  EXPECT_DOUBLE_EQ(after.parallelScale, before.parallelScale);
}

// The mode is looked at when the button goes down. The running pan keeps state 2 until its
// release, and the zoom mode chosen meanwhile takes effect with the next press as state 4.
TEST(ImageStyle, ModeChangeDuringDragKeepsTheRunningDrag) {
  vtkNew<vtkZeInteractorStyleImage> style;
  StyleScene scene(style);
  EXPECT_EQ(style->GetInteractionMode(), VIEW_MODE_NONE);
  style->SetInteractionMode(VIEW_MODE_PAN);
  scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200);
  style->SetInteractionMode(VIEW_MODE_ZOOM);
  scene.Event(vtkCommand::MouseMoveEvent, 120, 220);
  EXPECT_EQ(style->GetState(), 2);
  scene.Event(vtkCommand::LeftButtonReleaseEvent, 120, 220);
  scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200);
  EXPECT_EQ(style->GetState(), 4);
}

// Two cases: a left press with no renderer in the window must not start a drag, and the middle
// button, right button and wheel must do nothing even with the pan mode set.
TEST(ImageStyle, PressOutsideEveryRendererAndOtherButtonsDoNothing) {
  vtkNew<vtkZeInteractorStyleImage> style;
  StyleScene scene(style);
  style->SetInteractionMode(VIEW_MODE_PAN);
  scene.window->RemoveRenderer(scene.renderer);  // nothing under the cursor
  scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200);
  EXPECT_EQ(style->GetState(), 0);
  scene.window->AddRenderer(scene.renderer);
  const CameraPose before(scene.Camera());
  for (unsigned long press :
       {vtkCommand::MiddleButtonPressEvent, vtkCommand::RightButtonPressEvent,
        vtkCommand::MouseWheelForwardEvent, vtkCommand::MouseWheelBackwardEvent}) {
    scene.Event(press, 100, 200);
    EXPECT_EQ(style->GetState(), 0) << press;
    // A move after each press, since a drag started by mistake would show in the camera here.
    scene.Event(vtkCommand::MouseMoveEvent, 130, 260);
  }
  EXPECT_TRUE(CameraPose(scene.Camera()) == before);
}

TEST(ImageStyle, ZoomDividesParallelScaleByTheDollyFactor) {
  vtkNew<vtkZeInteractorStyleImage> style;
  StyleScene scene(style);
  style->SetInteractionMode(VIEW_MODE_ZOOM);
  const double scaleBefore = scene.Camera()->GetParallelScale();
  const double centreY = scene.renderer->GetCenter()[1];
  scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200);
  scene.Event(vtkCommand::MouseMoveEvent, 100, 230);  // 30 pixels up
  // The exponent is the motion factor 10 times the distance over the centre's height: 10 * 30 /
  // 200 = 1.5. The scale is therefore divided by 1.1 to the power 1.5, about 1.154.
  const double expected = scaleBefore / std::pow(1.1, 10.0 * 30 / centreY);
  EXPECT_NEAR(scene.Camera()->GetParallelScale(), expected, 1e-9 * scaleBefore);
  EXPECT_LT(scene.Camera()->GetParallelScale(), scaleBefore);  // dragging up enlarges
}

TEST(ImageStyle, SpinRollsByTheCursorAngleAndPanFollowsTheCursor) {
  vtkNew<vtkZeInteractorStyleImage> style;
  StyleScene scene(style);
  const double* centre = scene.renderer->GetCenter();
  // GetCenter returns a pointer to the renderer's own storage, so the values are copied before any
  // events run.
  const int cx = static_cast<int>(centre[0]);
  const int cy = static_cast<int>(centre[1]);
  style->SetInteractionMode(VIEW_MODE_SPIN);
  double upBefore[3];
  scene.Camera()->GetViewUp(upBefore);
  // From (150, 200) to (100, 250) around the centre (100, 200) the cursor's angle goes from 0 to
  // 90 degrees.
  scene.Event(vtkCommand::LeftButtonPressEvent, cx + 50, cy);
  scene.Event(vtkCommand::MouseMoveEvent, cx, cy + 50);  // a quarter turn around the centre
  scene.Event(vtkCommand::LeftButtonReleaseEvent, cx, cy + 50);
  double upAfter[3];
  scene.Camera()->GetViewUp(upAfter);
  const double cosine =
      upBefore[0] * upAfter[0] + upBefore[1] * upAfter[1] + upBefore[2] * upAfter[2];
  // After a quarter turn the old and new up vectors are at right angles, so their dot product is
  // close to 0.
  EXPECT_NEAR(cosine, 0.0, 1e-2);

  style->SetInteractionMode(VIEW_MODE_PAN);
  // Sets the camera upright again, so that the pan starts from a known roll.
  scene.Camera()->SetRoll(0);
  // The parallel scale is half the height of the view in world units, so twice the scale spread
  // over 400 pixels gives the size of one pixel.
  const double mmPerPixel = 2 * scene.Camera()->GetParallelScale() / 400.0;
  double focalBefore[3];
  scene.Camera()->GetFocalPoint(focalBefore);
  scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200);
  scene.Event(vtkCommand::MouseMoveEvent, 100, 240);
  double focalAfter[3];
  scene.Camera()->GetFocalPoint(focalAfter);
  double viewUp[3];
  scene.Camera()->GetViewUp(viewUp);
  // Projects the shift of the focal point onto the up vector, which gives the distance moved along
  // the screen's vertical whichever way the camera faces.
  const double moved = (focalAfter[0] - focalBefore[0]) * viewUp[0] +
                       (focalAfter[1] - focalBefore[1]) * viewUp[1] +
                       (focalAfter[2] - focalBefore[2]) * viewUp[2];
  // 40 pixels up for the cursor is 40 pixels down for the camera, hence the minus sign.
  EXPECT_NEAR(moved, -40 * mmPerPixel, 1e-6);  // the picture follows the cursor upwards
}

// VTK's own handling of r resets the camera and f flies to a picked point. This style turns both
// keys into a window/level reset and swallows p; with Shift held, r goes through to VTK.
TEST(ImageStyle, KeysResetWindowLevelOrPassToVtk) {
  vtkNew<vtkZeInteractorStyleImage> style;
  StyleScene scene(style);
  EventCounter reset, interactorPicks;
  style->AddObserver(vtkCommand::ResetWindowLevelEvent, reset.command);
  scene.interactor->AddObserver(vtkCommand::StartPickEvent, interactorPicks.command);

  // Moves the camera away from its fitted pose, so that an unwanted camera reset would show in the
  // comparisons.
  scene.Camera()->Zoom(3.0);
  scene.Camera()->Azimuth(10);
  const CameraPose moved(scene.Camera());
  for (char key : {'r', 'R', 'f', 'F'}) {
    scene.Key(key);
  }
  EXPECT_EQ(reset.count, 4);
  EXPECT_TRUE(CameraPose(scene.Camera()) == moved);

  scene.Key('p');
  scene.Key('P');
  // The observer sits on the interactor, where VTK would announce a pick started by the key.
  EXPECT_EQ(interactorPicks.count, 0);
  EXPECT_TRUE(CameraPose(scene.Camera()) == moved);

  scene.Key('r', false, true);  // Shift+r resets the camera
  // Still 4: the shifted key resets the camera in place of the window level, not in addition to
  // it.
  EXPECT_EQ(reset.count, 4);
  EXPECT_FALSE(CameraPose(scene.Camera()) == moved);
}

// No button or key in these tests starts the window/level and pick states; the calls below do.
// Once started, a mouse move drives them and a button release ends them: the left button for
// window/level, the right one for a pick.
TEST(ImageStyle, WindowLevelAndPickStatesRunOnlyWhenCalled) {
  vtkNew<vtkZeInteractorStyleImage> style;
  StyleScene scene(style);
  EventCounter start, level, end, interaction, startPick, pick, endPick;
  style->AddObserver(vtkCommand::StartWindowLevelEvent, start.command);
  style->AddObserver(vtkCommand::WindowLevelEvent, level.command);
  style->AddObserver(vtkCommand::EndWindowLevelEvent, end.command);
  style->AddObserver(vtkCommand::InteractionEvent, interaction.command);
  style->AddObserver(vtkCommand::StartPickEvent, startPick.command);
  style->AddObserver(vtkCommand::PickEvent, pick.command);
  style->AddObserver(vtkCommand::EndPickEvent, endPick.command);

  style->StartWindowLevel();
  EXPECT_EQ(style->GetState(), vtkZeInteractorStyleImage::StateWindowLevel);
  EXPECT_EQ(start.count, 1);
  style->StartPick();  // only from state 0
  EXPECT_EQ(style->GetState(), vtkZeInteractorStyleImage::StateWindowLevel);
  style->EndPick();  // not its state
  EXPECT_EQ(style->GetState(), vtkZeInteractorStyleImage::StateWindowLevel);

  scene.Event(vtkCommand::MouseMoveEvent, 77, 88);
  // In this state a move reports two events, the specific one and the general InteractionEvent.
  EXPECT_EQ(level.count, 1);
  EXPECT_EQ(interaction.count, 1);
  int x = 0, y = 0;
  style->GetWindowLevelCurrentPosition(x, y);
  EXPECT_EQ(x, 77);
  EXPECT_EQ(y, 88);
  // The state was started by a call and not by a press, so the start position keeps its initial 0.
  EXPECT_EQ(style->GetWindowLevelStartPosition()[0], 0);
  scene.Event(vtkCommand::LeftButtonReleaseEvent, 77, 88);
  EXPECT_EQ(end.count, 1);
  EXPECT_EQ(style->GetState(), 0);

  style->StartPick();
  EXPECT_EQ(style->GetState(), vtkZeInteractorStyleImage::StatePick);
  scene.Event(vtkCommand::MouseMoveEvent, 60, 60);
  EXPECT_EQ(pick.count, 1);
  scene.Event(vtkCommand::RightButtonReleaseEvent, 60, 60);
  EXPECT_EQ(endPick.count, 1);
  EXPECT_EQ(startPick.count, 1);
  EXPECT_EQ(style->GetState(), 0);
}

// In this style the modifiers do choose the action of the left button: 1 is rotate, 2 pan with
// Shift, 3 spin with Control and 4 dolly with both.
TEST(TrackballStyle, BindingsWheelAndSecondButton) {
  struct Case {
    bool control, shift;
    int state;
  } cases[] = {{false, false, 1}, {true, false, 3}, {false, true, 2}, {true, true, 4}};
  for (const Case& c : cases) {
    vtkNew<vtkZeInteractorStyleTrackballCamera> style;
    StyleScene scene(style, false);
    scene.Event(vtkCommand::LeftButtonPressEvent, 100, 200, c.control, c.shift);
    EXPECT_EQ(style->GetState(), c.state);
    // A second button must not take over a running drag; it is ignored until the first is released
    // and the state is back at 0.
    scene.Event(vtkCommand::RightButtonPressEvent, 100, 200);  // needs state 0
    EXPECT_EQ(style->GetState(), c.state);
    scene.Event(vtkCommand::LeftButtonReleaseEvent, 100, 200);
    EXPECT_EQ(style->GetState(), 0);
  }

  vtkNew<vtkZeInteractorStyleTrackballCamera> style;
  StyleScene scene(style, false);
  const CameraPose before(scene.Camera());
  // One turn forward and one back must bring the camera to the same pose and leave no state
  // behind.
  scene.Event(vtkCommand::MouseWheelForwardEvent, 100, 200);
  scene.Event(vtkCommand::MouseWheelBackwardEvent, 100, 200);
  EXPECT_TRUE(CameraPose(scene.Camera()) == before);
  EXPECT_EQ(style->GetState(), 0);

  // The other buttons have a fixed action without modifiers: the middle one pans (2) and the right
  // one dollies (4).
  scene.Event(vtkCommand::MiddleButtonPressEvent, 100, 200);
  EXPECT_EQ(style->GetState(), 2);
  scene.Event(vtkCommand::MiddleButtonReleaseEvent, 100, 200);
  scene.Event(vtkCommand::RightButtonPressEvent, 100, 200);
  EXPECT_EQ(style->GetState(), 4);
  scene.Event(vtkCommand::RightButtonReleaseEvent, 100, 200);
  EXPECT_EQ(style->GetState(), 0);
}

TEST(TrackballStyle, KeyPPicksThroughTheInteractor) {
  vtkNew<vtkZeInteractorStyleTrackballCamera> style;
  StyleScene scene(style, false);
  EventCounter picks;
  scene.interactor->AddObserver(vtkCommand::StartPickEvent, picks.command);
  scene.Key('p');
  // One pick for one key, although Key sends two events; a handler that acted on both would give
  // 2.
  EXPECT_EQ(picks.count, 1);
}

TEST(StyleBase, AccessorDefaultsClampsAndTexts) {
  vtkNew<vtkZeInteractorStyleImage> style;
  EXPECT_EQ(style->GetAutoAdjustCameraClippingRange(), 1);
  EXPECT_EQ(style->GetState(), 0);
  EXPECT_EQ(style->GetUseTimers(), 0);
  EXPECT_EQ(style->GetTimerDuration(), 10ul);
  EXPECT_EQ(style->GetHandleObservers(), 1);
  EXPECT_DOUBLE_EQ(style->GetPickColor()[0], 1.0);
  EXPECT_DOUBLE_EQ(style->GetPickColor()[1], 0.0);
  EXPECT_DOUBLE_EQ(style->GetMouseWheelMotionFactor(), 1.0);
  EXPECT_DOUBLE_EQ(style->GetMotionFactor(), 10.0);
  EXPECT_EQ(style->GetTDxStyle(), nullptr);

  // Durations are held between 1 and 100000, so 0 becomes 1 and 200000 becomes 100000. The last
  // row leaves 100000 in the style, which the printed text below relies on.
  struct {
    unsigned long in, out;
  } durations[] = {{0, 1}, {1, 1}, {500, 500}, {100000, 100000}, {200000, 100000}};
  for (auto d : durations) {
    style->SetTimerDuration(d.in);
    EXPECT_EQ(style->GetTimerDuration(), d.out) << d.in;
  }
  // Switches are cut to 0 or 1: -3 gives 0 and 5 gives 1. The last row leaves the clipping
  // adjustment on, again for the printed text.
  struct {
    int in, out;
  } flags[] = {{-3, 0}, {0, 0}, {1, 1}, {5, 1}};
  for (auto f : flags) {
    style->SetAutoAdjustCameraClippingRange(f.in);
    EXPECT_EQ(style->GetAutoAdjustCameraClippingRange(), f.out) << f.in;
  }

  vtkNew<vtkZeInteractorStyle> base;
  vtkNew<vtkZeInteractorStyleTrackballCamera> trackball;
  EXPECT_STREQ(base->GetClassName(), "vtkZeInteractorStyle");
  EXPECT_STREQ(trackball->GetClassName(), "vtkZeInteractorStyleTrackballCamera");
  EXPECT_STREQ(style->GetClassName(), "vtkZeInteractorStyleImage");
  EXPECT_TRUE(style->IsA("vtkZeInteractorStyle"));
  // Styles carry the measurement fields of every observer, untouched.
  for (vtkInteractorObserver* observer : {static_cast<vtkInteractorObserver*>(base.Get()),
                                          static_cast<vtkInteractorObserver*>(trackball.Get()),
                                          static_cast<vtkInteractorObserver*>(style.Get())}) {
    // Looks the fields up through the general observer pointer, as code that does not know the
    // concrete style would. An unused style has section -1 and an empty name.
    const vtkZeMeasurementFields* fields = MeasurementFieldsOf(observer);
    ASSERT_NE(fields, nullptr) << observer->GetClassName();
    EXPECT_EQ(fields->SectionIndex, -1);
    EXPECT_EQ(fields->GetName(), "");
  }

  std::ostringstream printed;
  style->Print(printed);
  const std::string text = printed.str();
  // Apart from the two values left by the tables above, these are defaults. The mode is printed as
  // its number, which is that of VIEW_MODE_NONE, the mode a new style starts in.
  for (const char* expected :
       {"Auto Adjust Camera Clipping Range On", "Pick Color: (1, 0, 0)", "Timer Duration: 100000",
        "MotionFactor: 10", "Window Level Current Position: (0, 0)", "Interaction Mode: 3075"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // No 3D mouse style is attached, so the print must not mention one.
  EXPECT_EQ(text.find("TDx"), std::string::npos);
}

TEST(StyleBase, EnablingWithoutInteractorReportsAndNoTdxObservers) {
  vtkNew<vtkZeInteractorStyleTrackballCamera> style;
  EventCounter errors;
  // With an observer on ErrorEvent, VTK hands the text to it and does not send it to the output
  // window.
  style->AddObserver(vtkCommand::ErrorEvent, errors.command);
  style->SetEnabled(1);
  EXPECT_EQ(errors.count, 1);
  EXPECT_NE(errors.text.find("The interactor must be set prior to enabling/disabling widget"),
            std::string::npos)
      << errors.text;
  // The refused call must leave the style disabled, so that it can still be attached in the normal
  // way below.
  EXPECT_EQ(style->GetEnabled(), 0);

  // Attaching the style to an interactor enables it. It then listens for mouse moves, but must not
  // subscribe to the 3D mouse events that VTK's base style would take.
  StyleScene scene(style, false);
  EXPECT_TRUE(scene.interactor->HasObserver(vtkCommand::MouseMoveEvent));
  EXPECT_FALSE(scene.interactor->HasObserver(vtkCommand::TDxMotionEvent));
  EXPECT_FALSE(scene.interactor->HasObserver(vtkCommand::TDxButtonPressEvent));
}
