// The volume-of-interest box, driven by mouse events in a real window: picks, cursors, colours,
// drags, and the clipping planes its callback gives the volume mappers.
#include <gtest/gtest.h>

#include <cmath>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkInteractorObserver.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkProperty.h>
#include <vtkVolume.h>

#include "support/VtkEventWindow.h"
#include "views/volume/vtkZeBoxWidget.h"
#include "views/volume/vtkZeSmartVolumeMapper.h"
#include "views/volume/vtkZeVOICallback.h"

namespace {

using testsupport::Modifiers;

// The box with its outline actor reachable for the checks.
class BoxProbe : public vtkZeBoxWidget {
 public:
  // vtkNew creates the object through this static New, so the subclass needs its own;
  // vtkStandardNewMacro below defines it.
  static BoxProbe* New();
  vtkTypeMacro(BoxProbe, vtkZeBoxWidget);
  // Returns the property now on the actor. The widget shows a selection by swapping property
  // objects, so the tests compare these pointers with the widget's normal and selected properties.
  vtkProperty* OutlineActorProperty() { return this->HexOutline->GetProperty(); }
  vtkProperty* HandleActorProperty(int i) { return this->Handle[i]->GetProperty(); }
};
vtkStandardNewMacro(BoxProbe);

constexpr double kVolumeBounds[6] = {-50, 50, -40, 40, -30, 30};

class BoxWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, which matters because view is still
    // null here.
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
    view = std::make_unique<testsupport::VtkEventWindow>(500, 500);
    // The main window's volumes: a small image spanning kVolumeBounds.
    vtkNew<vtkImageData> image;
    // Bounds run from the first to the last sample: 11 points 10 apart span 100 in x, 9 span 80 in
    // y and 7 span 60 in z, which from the origin below gives kVolumeBounds.
    image->SetDimensions(11, 9, 7);
    image->SetSpacing(10, 10, 10);
    image->SetOrigin(-50, -40, -30);
    image->AllocateScalars(VTK_SHORT, 1);
    objects.SmartVolumeMapper = vtkSmartPointer<vtkZeSmartVolumeMapper>::New();
    objects.SmartVolumeMapper->SetInputData(image);
    objects.MainVolume = vtkSmartPointer<vtkVolume>::New();
    objects.MainVolume->SetMapper(objects.SmartVolumeMapper);
    objects.GPUVolumeMapper = vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
    // Type2Volume gets no mapper, so it exists but has nothing to show;
    // ClippingFollowsTheBoxUntilReset depends on that.
    objects.Type2Volume = vtkSmartPointer<vtkVolume>::New();

    // Set up as the main window does.
    box->SetInteractor(view->Interactor);
    box->SetDefaultRenderer(view->Renderer);
    box->SetCurrentRenderer(view->Renderer);
    callback->Objects = &objects;
    // Reads the member at the time of the call, so a test can change renderType after SetUp and
    // the callback sees the new value.
    callback->RenderType = [this] { return renderType; };
    box->AddObserver(vtkCommand::InteractionEvent, callback, 0);
    box->SetHandleSize(0.006);
    // Has to come before PlaceWidget, which applies the factor to the bounds it is given; 1.0
    // makes the box exactly as large as the volume.
    box->SetPlaceFactor(1.0);
    box->RotationEnabledOff();
    box->GetOutlineProperty()->SetColor(1, 0, 0);
    box->GetOutlineProperty()->SetOpacity(0.1);
    box->GetSelectedFaceProperty()->SetOpacity(0);
    // PlaceWidget takes a pointer to non-const values, hence the cast.
    box->PlaceWidget(const_cast<double*>(kVolumeBounds));
    box->SetEnabled(1);

    // An oblique camera, so that every handle shows at its own place.
    vtkCamera* camera = view->Renderer->GetActiveCamera();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(300, 450, 600);
    camera->SetViewUp(0, 0, 1);
    view->Renderer->ResetCamera(const_cast<double*>(kVolumeBounds));
    // The camera must be final and the scene drawn before a test turns box points into pixels with
    // Screen.
    view->Render();

    cursorLog->SetClientData(&lastCursor);
    // The event's call data points to the new cursor shape. The lambda captures nothing, as VTK
    // wants a plain function pointer, so lastCursor is reached through the client data.
    cursorLog->SetCallback([](vtkObject*, unsigned long, void* client, void* data) {
      *static_cast<int*>(client) = *static_cast<int*>(data);
    });
    view->Window->AddObserver(vtkCommand::CursorChangedEvent, cursorLog);
  }

  // Display position of box point i (8..13 face centres, 14 centre).
  std::array<int, 2> Screen(int point) {
    vtkNew<vtkPolyData> polyData;
    box->GetPolyData(polyData);
    double world[3];
    // Asks the box for its points anew each time, so the result follows earlier drags. It also
    // depends on the camera: positions taken before a camera move no longer fit.
    polyData->GetPoints()->GetPoint(point, world);
    double display[3];
    vtkInteractorObserver::ComputeWorldToDisplay(view->Renderer, world[0], world[1], world[2],
                                                 display);
    return {static_cast<int>(std::lround(display[0])), static_cast<int>(std::lround(display[1]))};
  }
  std::array<double, 6> BoxBounds() {
    vtkNew<vtkPolyData> polyData;
    box->GetPolyData(polyData);
    std::array<double, 6> bounds;
    // The points are the corners, face centres and centre of the box, so their bounds are those of
    // the box itself as long as it is not rotated.
    polyData->GetPoints()->GetBounds(bounds.data());
    return bounds;
  }
  // A point on the box's +y face away from its handle.
  std::array<int, 2> OnFace() {
    const auto centre = Screen(11);
    const auto corner = Screen(6);  // corner x1 y1 z1 of that face
    // Two thirds of the face centre and one third of a corner: still on the face, but far enough
    // from the handle at its centre not to pick it.
    return {(2 * centre[0] + corner[0]) / 3, (2 * centre[1] + corner[1]) / 3};
  }

  // Declared before box and therefore destroyed after it, so the fixture lets go of the widget
  // while its window still exists.
  std::unique_ptr<testsupport::VtkEventWindow> view;
  vtkNew<BoxProbe> box;
  vtkNew<vtkZeVOICallback> callback;
  View3DObjects objects;
  int renderType = 0;
  // -1 means that no cursor event has arrived yet.
  int lastCursor = -1;
  vtkNew<vtkCallbackCommand> cursorLog;
};

TEST_F(BoxWidgetTest, HandlesHaveTheirOwnColoursAndThePickedOneTurnsGrey) {
  for (int i = 0; i < vtkZeBoxWidget::kHandleCount; ++i)
    EXPECT_EQ(box->HandleActorProperty(i), box->GetHandleProperty(i)) << i;
  double colour[3];
  box->GetHandleProperty(3)->GetColor(colour);
  EXPECT_EQ((std::array<double, 3>{colour[0], colour[1], colour[2]}),
            (std::array<double, 3>{1, 0, 0}));
  box->GetHandleProperty(6)->GetColor(colour);
  EXPECT_EQ((std::array<double, 3>{colour[0], colour[1], colour[2]}),
            (std::array<double, 3>{0, 0, 1}));

  // Handle i sits at point 8 + i, so point 11 is handle 3.
  const auto p = Screen(11);  // handle 3, +y
  view->LeftPress(p[0], p[1]);
  EXPECT_EQ(box->GetInteractionState(), 1);
  EXPECT_EQ(box->GetCurrentFace(), 3);
  EXPECT_EQ(lastCursor, vtkZeBoxCursorShapes::AxisY);
  EXPECT_EQ(box->HandleActorProperty(3), box->GetSelectedHandleProperty());
  box->GetSelectedHandleProperty()->GetColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 0.5);
  // Picking one handle must not touch the others; index 3 is left out as it now has the selected
  // property.
  for (int i : {0, 1, 2, 4, 5, 6})
    EXPECT_EQ(box->HandleActorProperty(i), box->GetHandleProperty(i));

  view->LeftRelease(p[0], p[1]);
  EXPECT_EQ(box->GetInteractionState(), 0);
  EXPECT_EQ(lastCursor, VTK_CURSOR_DEFAULT);
  EXPECT_EQ(box->HandleActorProperty(3), box->GetHandleProperty(3)) << "its own colour again";
}

// The centre handle stands for the whole box: the press reports no face (-1) and highlights the
// outline along with the handle.
TEST_F(BoxWidgetTest, CentreHandleSelectsTheOutlineAndNoFace) {
  const auto p = Screen(14);
  view->LeftPress(p[0], p[1]);
  EXPECT_EQ(lastCursor, vtkZeBoxCursorShapes::Move);
  EXPECT_EQ(box->GetCurrentFace(), -1);
  EXPECT_EQ(box->OutlineActorProperty(), box->GetSelectedOutlineProperty());
  EXPECT_EQ(box->HandleActorProperty(6), box->GetSelectedHandleProperty());
  // Dragging the centre translates the whole box.
  const auto before = BoxBounds();
  view->Move(p[0] + 30, p[1]);
  view->LeftRelease(p[0] + 30, p[1]);
  const auto after = BoxBounds();
  // Width unchanged but lower x bound changed: the box was moved, not resized.
  EXPECT_NEAR(after[1] - after[0], before[1] - before[0], 1e-6);
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(box->OutlineActorProperty(), box->GetOutlineProperty());
}

TEST_F(BoxWidgetTest, FaceHandleMovesOnlyItsFace) {
  const auto p = Screen(13);  // handle 5, +z
  const auto before = BoxBounds();
  view->LeftPress(p[0], p[1]);
  EXPECT_EQ(lastCursor, vtkZeBoxCursorShapes::AxisZ);
  view->Move(p[0], p[1] + 20);
  view->LeftRelease(p[0], p[1] + 20);
  const auto after = BoxBounds();
  // Only the upper z bound may change. The lower z bound and the sampled x and y bounds stay,
  // which tells a face drag from a move of the whole box.
  EXPECT_GT(after[5], before[5] + 1);
  EXPECT_NEAR(after[4], before[4], 1e-6);
  EXPECT_NEAR(after[0], before[0], 1e-6);
  EXPECT_NEAR(after[3], before[3], 1e-6);
}

TEST_F(BoxWidgetTest, TenUpwardRightDragMovesScaleBy103PowerTen) {
  const auto p = Screen(14);
  view->Move(p[0], p[1]);
  view->RightPress(p[0], p[1]);
  EXPECT_EQ(box->GetInteractionState(), 2);
  // Ten moves, each 2 pixels further up. The number of moves counts, not their length: each one
  // scales by 1.03.
  for (int i = 1; i <= 10; ++i) view->Move(p[0], p[1] + 2 * i);
  view->RightRelease(p[0], p[1] + 20);
  const auto after = BoxBounds();
  const double factor = std::pow(1.03, 10);
  // 1.03 to the power 10 is about 1.344, so the width grows from 100 to about 134.4 and the depth
  // from 80 to about 107.5.
  EXPECT_NEAR(after[1] - after[0], 100 * factor, 1e-6);
  EXPECT_NEAR(after[3] - after[2], 80 * factor, 1e-6);
  EXPECT_NEAR((after[1] + after[0]) / 2, 0, 1e-6) << "about the centre";
}

TEST_F(BoxWidgetTest, PlainLeftOnAFaceIsPassedOnAndShiftTranslates) {
  // A trackball camera style stands for the 3D view's camera interaction.
  vtkNew<vtkInteractorStyleTrackballCamera> style;
  view->Interactor->SetInteractorStyle(style);
  int pressesSeen = 0;
  vtkNew<vtkCallbackCommand> pressLog;
  pressLog->SetClientData(&pressesSeen);
  pressLog->SetCallback(
      [](vtkObject*, unsigned long, void* client, void*) { ++*static_cast<int*>(client); });
  // Priority -1 runs this after the observers of higher priority, so it counts only presses that
  // none of them has stopped.
  view->Interactor->AddObserver(vtkCommand::LeftButtonPressEvent, pressLog, -1.0);
  testsupport::EventLog boxEvents(box, {vtkCommand::InteractionEvent});
  double cameraBefore[3];
  view->Renderer->GetActiveCamera()->GetPosition(cameraBefore);

  const auto face = OnFace();
  const auto before = BoxBounds();
  // Without Shift, a drag on a face would rotate the box. SetUp turned rotation off, so the box
  // lets the press through to the camera style.
  view->LeftDrag(face[0], face[1], face[0] + 40, face[1], 4);
  EXPECT_EQ(BoxBounds(), before) << "rotation is off: nothing of the box moves";
  EXPECT_EQ(pressesSeen, 1) << "the press is not consumed";
  double cameraAfter[3];
  view->Renderer->GetActiveCamera()->GetPosition(cameraAfter);
  EXPECT_NE(cameraAfter[0], cameraBefore[0]) << "the camera took the drag";
  view->Move(face[0] + 60, face[1] + 5);
  EXPECT_EQ(boxEvents.Count(vtkCommand::InteractionEvent), 0) << "hover moves pass by";

  // The first drag turned the camera, so the face now lies elsewhere on the screen and its
  // position must be worked out again.
  const auto shifted = OnFace();
  view->LeftDrag(shifted[0], shifted[1], shifted[0] + 40, shifted[1], 4, Modifiers{true});
  const auto moved = BoxBounds();
  // The count stays at the 1 of the plain drag: the box stopped this press before it reached the
  // log.
  EXPECT_EQ(pressesSeen, 1) << "Shift+left is the box's own";
  EXPECT_GT(boxEvents.Count(vtkCommand::InteractionEvent), 0);
  EXPECT_NEAR(moved[1] - moved[0], 100, 1e-6);
  EXPECT_NEAR(moved[5] - moved[4], 60, 1e-6);
  // Which axes the box moves along depends on the camera, so the test adds up the shifts of all
  // three lower bounds instead of expecting one of them.
  EXPECT_GT(std::abs(moved[0] - before[0]) + std::abs(moved[2] - before[2]) +
                std::abs(moved[4] - before[4]),
            1.0);
  EXPECT_EQ(box->GetInteractionState(), 0);
}

TEST_F(BoxWidgetTest, ClippingFollowsTheBoxUntilReset) {
  const auto face = Screen(13);
  view->LeftDrag(face[0], face[1], face[0], face[1] - 10, 2);  // +z face down a little
  vtkPlaneCollection* planes = objects.SmartVolumeMapper->GetClippingPlanes();
  ASSERT_NE(planes, nullptr);
  ASSERT_EQ(planes->GetNumberOfItems(), 6);
  EXPECT_EQ(objects.GPUVolumeMapper->GetClippingPlanes(), planes) << "one shared collection";
  const auto bounds = BoxBounds();
  // In the order of the bounds, x min, x max, y min and so on, each normal points into the box,
  // the side a clipping plane keeps.
  const double normals[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (int i = 0; i < 6; ++i) {
    vtkPlane* plane = planes->GetItem(i);
    // Planes come in pairs per axis, so i / 2 picks the axis: plane 5 lies at bounds[5] on axis 2,
    // the upper z face.
    EXPECT_NEAR(plane->GetOrigin()[i / 2], bounds[i], 1e-9) << i;
    for (int a = 0; a < 3; ++a) EXPECT_EQ(plane->GetNormal()[a], normals[i][a]) << i;
  }
  EXPECT_LT(bounds[5], 30) << "the drag moved the +z face in";

  // A box moved off the volume keeps the last clipping.
  double away[6] = {200, 300, 200, 300, 200, 300};
  box->PlaceWidget(away);
  // The callback listens for InteractionEvent, so the event is sent by hand to make it look at the
  // new place of the box.
  box->InvokeEvent(vtkCommand::InteractionEvent);
  // The same collection is still set: with no overlap the callback leaves the mappers alone, where
  // clipping to this box would hide the whole volume.
  EXPECT_EQ(objects.SmartVolumeMapper->GetClippingPlanes(), planes);

  // Hiding keeps it; the reset removes it and places the box on the volume again.
  box->SetEnabled(0);
  EXPECT_EQ(objects.SmartVolumeMapper->GetClippingPlanes()->GetNumberOfItems(), 6);
  renderType = 2;  // CAD: the empty Type2Volume is no reference, MainVolume is
  volume3d::ResetVolumeOfInterest(objects, box, renderType);
  for (vtkVolumeMapper* mapper : objects.ClippedMappers()) {
    EXPECT_TRUE(!mapper->GetClippingPlanes() ||
                mapper->GetClippingPlanes()->GetNumberOfItems() == 0);
    EXPECT_FALSE(mapper->GetCropping());
  }
  // The full volume bounds again, although the box was last placed far away and the render type is
  // 2: the reset took them from MainVolume.
  EXPECT_EQ(BoxBounds(), (std::array<double, 6>{-50, 50, -40, 40, -30, 30}));
}

TEST(VolumeOfInterest, OverlapAndReferenceVolume) {
  const double volume[6] = {0, 10, 0, 10, 0, 10};
  const double inside[6] = {2, 3, 2, 3, 2, 3};
  // Apart on x only (-1 lies below 0) while y and z overlap: one separated axis is enough for no
  // overlap.
  const double belowX[6] = {-5, -1, 2, 3, 2, 3};
  const double touching[6] = {10, 12, 0, 1, 0, 1};
  EXPECT_TRUE(volume3d::BoundsOverlap(inside, volume));
  EXPECT_FALSE(volume3d::BoundsOverlap(belowX, volume));
  // The boxes share only the plane x = 10, and touching counts as overlap.
  EXPECT_TRUE(volume3d::BoundsOverlap(touching, volume));

  View3DObjects objects;
  EXPECT_EQ(volume3d::VoiReferenceVolume(objects, 0), nullptr);
  objects.MainVolume = vtkSmartPointer<vtkVolume>::New();
  objects.SmartVolumeMapper = vtkSmartPointer<vtkZeSmartVolumeMapper>::New();
  objects.MainVolume->SetMapper(objects.SmartVolumeMapper);
  objects.Type2Volume = vtkSmartPointer<vtkVolume>::New();
  // Type 2 asks for Type2Volume, but without a mapper that volume has no extent to use, so
  // MainVolume steps in.
  EXPECT_EQ(volume3d::VoiReferenceVolume(objects, 2), objects.MainVolume.Get());
  vtkNew<vtkZeSmartVolumeMapper> cadMapper;
  vtkNew<vtkImageData> cadImage;
  cadImage->SetDimensions(2, 2, 2);
  cadMapper->SetInputData(cadImage);
  objects.Type2Volume->SetMapper(cadMapper);
  EXPECT_EQ(volume3d::VoiReferenceVolume(objects, 2), objects.Type2Volume.Get());
  // Type2Volume is usable by now, yet type 1 still refers to MainVolume.
  EXPECT_EQ(volume3d::VoiReferenceVolume(objects, 1), objects.MainVolume.Get());
  // cadMapper is reachable only through Type2Volume and GPUVolumeMapper is not set here, so
  // neither adds an entry to the list.
  EXPECT_EQ(objects.ClippedMappers().size(), 1u);
}

}  // namespace
