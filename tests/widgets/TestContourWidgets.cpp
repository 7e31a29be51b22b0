// The measurement contour widget and the CT page's curve widget under synthetic mouse and
// key events: which events they report, in which order, and the measure at each.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkContourRepresentation.h>
#include <vtkEvent.h>
#include <vtkNew.h>
#include <vtkOrientedGlyphContourRepresentation.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor3D.h>
#include <vtkWidgetEvent.h>
#include <vtkWidgetEventTranslator.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/widgets/ContourTestScene.h"
#include "widgets/vtkZeContourWidget.h"
#include "widgets/vtkZeDijkstraImageContourLineInterpolator.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using contourtest::PixelWorldWindow;
using vtkZeWidgetEvents::CurveCompletedEvent;
using vtkZeWidgetEvents::MeasureCompletedEvent;

constexpr unsigned long kStart = vtkCommand::StartInteractionEvent;
constexpr unsigned long kMove = vtkCommand::InteractionEvent;
constexpr unsigned long kEnd = vtkCommand::EndInteractionEvent;

// Each event a widget reports, with the measure its representation held at that moment.
class MeasureLog {
 public:
  // The callback holds a pointer to this log and the log a plain pointer to the widget, so a log
  // is declared after its widget and is neither copied nor moved. The representation may be null,
  // as for the curve widget; the measures are then 0 and the labels empty.
  MeasureLog(vtkObject* widget, vtkZeContourRepresentation* rep) : Widget(widget), Rep(rep) {
    Callback->SetClientData(this);
    Callback->SetCallback([](vtkObject*, unsigned long event, void* client, void*) {
      auto* self = static_cast<MeasureLog*>(client);
      // The three lists grow together, one entry for each event, so an index found in Events also
      // fits Measures and Labels. The measure is read inside the callback because a later event
      // may come with another value.
      self->Events.push_back(event);
      self->Measures.push_back(self->Rep ? self->Rep->GetMeasureValue() : 0.0);
      const char* label = self->Rep ? self->Rep->GetLabelActor()->GetInput() : nullptr;
      self->Labels.push_back(label ? label : "");
    });
    // Observing ErrorEvent also keeps VTK from sending the widget's error messages to its output
    // window: they arrive here and can be counted.
    for (unsigned long e : std::vector<unsigned long>{kStart, kMove, kEnd, MeasureCompletedEvent,
                                                      CurveCompletedEvent, vtkCommand::ErrorEvent})
      Widget->AddObserver(e, Callback);
  }
  // Without this the widget would go on calling into a destroyed log, since widgets in these tests
  // outlive their logs.
  ~MeasureLog() { Widget->RemoveObserver(Callback); }
  int Count(unsigned long event) const {
    int n = 0;
    for (unsigned long e : Events) n += e == event;
    return n;
  }
  /// The events other than InteractionEvent, in order.
  std::vector<unsigned long> Milestones() const {
    std::vector<unsigned long> out;
    for (unsigned long e : Events)
      if (e != kMove) out.push_back(e);
    return out;
  }
  // Gives the measure at the first event of that kind. If there was none the result is -1, which
  // no length or area can be, so an expected value cannot match by accident.
  double MeasureAt(unsigned long event) const {
    for (size_t i = 0; i < Events.size(); ++i)
      if (Events[i] == event) return Measures[i];
    return -1;
  }
  void Clear() {
    Events.clear();
    Measures.clear();
    Labels.clear();
  }

  std::vector<unsigned long> Events;
  std::vector<double> Measures;
  std::vector<std::string> Labels;

 private:
  vtkObject* Widget;
  vtkZeContourRepresentation* Rep;
  vtkNew<vtkCallbackCommand> Callback;
};

class ContourWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
    scene = std::make_unique<PixelWorldWindow>();
    scene->Render();
  }

  // A measurement widget as the tools make it: straight segments, length or area.
  vtkSmartPointer<vtkZeContourWidget> MeasureWidget(int areaMode, bool followCursor) {
    // The interactor comes first, since enabling needs one. The interpolator and the mode are set
    // before enabling, so that the first click already meets a finished setup.
    auto widget = vtkSmartPointer<vtkZeContourWidget>::New();
    widget->SetInteractor(scene->Interactor);
    auto* rep = widget->GetZeContourRepresentation();
    vtkNew<vtkZeDijkstraImageContourLineInterpolator> straight;
    rep->SetLineInterpolator(straight);
    rep->AreaMode = areaMode;
    if (followCursor) widget->FollowCursorOn();
    // Enabling also gives the representation its renderer. Without one no node can be placed, as
    // the test with the disabled widget shows.
    widget->EnabledOn();
    return widget;
  }

  // The nodes of a three-click length measure: (0, 0), (10, 0), (10, 10).
  vtkSmartPointer<vtkPolyData> ThreeNodes() {
    auto nodes = vtkSmartPointer<vtkPolyData>::New();
    auto widget = MeasureWidget(0, false);
    Click(0, 0);
    Click(10, 0);
    Click(10, 10);
    // The nodes are written into an object of their own, so they stay valid after the widget is
    // gone.
    widget->GetZeContourRepresentation()->GetNodePolyData(nodes);
    // Disabled before returning, so that this widget does not react to the clicks the calling test
    // makes later.
    widget->EnabledOff();
    return nodes;
  }

  // Takes world coordinates and turns them into window pixels. The move comes before the press as
  // with a real mouse: a widget that follows the cursor has to carry its cursor node to the spot
  // before the press fixes it.
  void Click(int worldX, int worldY) {
    scene->Move(PixelWorldWindow::X(worldX), PixelWorldWindow::Y(worldY));
    scene->LeftPress(PixelWorldWindow::X(worldX), PixelWorldWindow::Y(worldY));
    scene->LeftRelease(PixelWorldWindow::X(worldX), PixelWorldWindow::Y(worldY));
  }
  void RightClick(int worldX, int worldY) {
    scene->Move(PixelWorldWindow::X(worldX), PixelWorldWindow::Y(worldY));
    scene->RightPress(PixelWorldWindow::X(worldX), PixelWorldWindow::Y(worldY));
    scene->RightRelease(PixelWorldWindow::X(worldX), PixelWorldWindow::Y(worldY));
  }

  std::unique_ptr<PixelWorldWindow> scene;
};

}  // namespace

TEST_F(ContourWidgets, DefaultRepresentationAndBindings) {
  vtkNew<vtkZeContourWidget> widget;
  EXPECT_STREQ(widget->GetClassName(), "vtkZeContourWidget");
  auto* rep = widget->GetZeContourRepresentation();
  ASSERT_NE(rep, nullptr);
  EXPECT_TRUE(rep->IsA("vtkZeOrientedGlyphContourRepresentation"));
  auto* glyphs = vtkZeOrientedGlyphContourRepresentation::SafeDownCast(rep);
  double colour[3];
  glyphs->GetProperty()->GetColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 0.25);
  EXPECT_DOUBLE_EQ(colour[1], 1.0);
  EXPECT_EQ(glyphs->GetActiveProperty()->GetRepresentation(), VTK_SURFACE);
  EXPECT_DOUBLE_EQ(glyphs->GetActiveProperty()->GetAmbient(), 0.1);
  EXPECT_DOUBLE_EQ(glyphs->GetActiveProperty()->GetDiffuse(), 0.9);
  EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Start);
  EXPECT_EQ(widget->GetManagesCursor(), 0);

  vtkNew<vtkZeFinalPointActionContourWidget> curve;
  EXPECT_STREQ(curve->GetClassName(), "vtkZeFinalPointActionContourWidget");
  EXPECT_TRUE(curve->GetContourRepresentation()->IsA("vtkOrientedGlyphContourRepresentation"));
  // The curve widget keeps VTK's own representation type, which has no measure. That is why its
  // logs are created with a null representation.
  EXPECT_FALSE(curve->GetContourRepresentation()->IsA("vtkZeContourRepresentation"));

  // The casts to the common base let both widgets stand in one list, so the bindings are checked
  // to be the same for both.
  for (vtkContourWidget* w : {static_cast<vtkContourWidget*>(widget.GetPointer()),
                              static_cast<vtkContourWidget*>(curve.GetPointer())}) {
    vtkWidgetEventTranslator* translator = w->GetEventTranslator();
    EXPECT_EQ(translator->GetTranslation(vtkCommand::RightButtonPressEvent),
              vtkWidgetEvent::AddFinalPoint);
    // The key code and the key name both take part in the lookup. BackSpace has to come back as
    // NoEvent, so that pressing it leaves the contour alone, while Delete stays bound.
    EXPECT_EQ(translator->GetTranslation(vtkCommand::KeyPressEvent, vtkEvent::NoModifier, 8, 1,
                                         "BackSpace"),
              vtkWidgetEvent::NoEvent);
    EXPECT_EQ(translator->GetTranslation(vtkCommand::KeyPressEvent, vtkEvent::NoModifier, 127, 1,
                                         "Delete"),
              vtkWidgetEvent::Delete);
  }

  // Both carry the measurement fields.
  ASSERT_NE(MeasurementFieldsOf(widget), nullptr);
  ASSERT_NE(MeasurementFieldsOf(curve), nullptr);
  // Written through the returned pointer and read from the widget, which shows that the pointer
  // leads to the widget's own fields and not to a copy.
  MeasurementFieldsOf(widget)->ViewId = 3048;
  EXPECT_EQ(widget->ViewId, 3048);
  EXPECT_EQ(curve->SectionIndex, -1);
}

TEST_F(ContourWidgets, FollowCursorDrawingCompletesWithTheMeasureAlreadyComputed) {
  auto widget = MeasureWidget(0, true);
  MeasureLog log(widget, widget->GetZeContourRepresentation());
  widget->AddNodeAt(PixelWorldWindow::X(0), PixelWorldWindow::Y(0));
  // One call makes two nodes: the one placed and a second that travels with the cursor until a
  // click fixes it.
  EXPECT_EQ(widget->GetContourRepresentation()->GetNumberOfNodes(), 2);
  EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStart, kMove, kMove}));

  scene->Move(PixelWorldWindow::X(30), PixelWorldWindow::Y(0));
  Click(30, 0);
  scene->Move(PixelWorldWindow::X(30), PixelWorldWindow::Y(40));
  // Drops the events of the drawing so far, so that the milestones below hold just what the right
  // click causes.
  log.Clear();
  // Frames and the completion in one sequence.
  testsupport::EventLog frames(scene->Window, {vtkCommand::EndEvent});
  vtkNew<vtkCallbackCommand> completed;
  completed->SetClientData(&frames);
  // Adds the completion to the list that collects the frames, so one list shows which came first.
  // A frame at its end means that the final label was drawn.
  completed->SetCallback([](vtkObject*, unsigned long event, void* client, void*) {
    static_cast<testsupport::EventLog*>(client)->Events.push_back(event);
  });
  widget->AddObserver(MeasureCompletedEvent, completed);
  RightClick(30, 40);
  // Removed while frames still exists, because the callback writes into it.
  widget->RemoveObserver(completed);
  // The label's final text is drawn: a frame follows the completion.
  ASSERT_FALSE(frames.Events.empty());
  EXPECT_EQ(frames.Events.back(), vtkCommand::EndEvent);

  auto* rep = widget->GetZeContourRepresentation();
  // The right click fixes the cursor node at (30, 40) instead of adding a fourth, which would lie
  // on the same spot.
  EXPECT_EQ(rep->GetNumberOfNodes(), 3);  // the cursor node is the last one
  EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Manipulate);
  // Here the interaction ends before the completion is reported. When a click closes the loop, as
  // in the next tests, the two come the other way round, so a listener must not rely on one order.
  EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{kEnd, MeasureCompletedEvent}));
  // 30 along x and 40 along y. The value has to be ready when the event arrives, since listeners
  // read it from inside their callback.
  EXPECT_DOUBLE_EQ(log.MeasureAt(MeasureCompletedEvent), 70.0);
  EXPECT_EQ(log.Labels.back(), "D:70.00");
  EXPECT_FALSE(rep->GetClosedLoop());
}

// A click closes the loop while its distance from node 0 is below the tolerance of 7. A distance
// of 6 closes and leaves 3 nodes, as the click adds none; a distance of 7 adds a fourth node and
// the drawing goes on.
TEST_F(ContourWidgets, ClickNearTheFirstNodeClosesTheLoopWithinSevenPixels) {
  struct Case {
    int dx;
    bool closes;
  } cases[] = {{0, true}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    auto widget = MeasureWidget(1, false);
    Click(0, 0);
    Click(20, 0);
    Click(20, 20);
    // Created after the first three clicks, so that it records the closing click alone.
    MeasureLog log(widget, widget->GetZeContourRepresentation());
    Click(c.dx, 0);
    auto* rep = widget->GetZeContourRepresentation();
    if (c.closes) {
      EXPECT_EQ(rep->GetNumberOfNodes(), 3) << c.dx;
      EXPECT_TRUE(rep->GetClosedLoop()) << c.dx;
      EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Manipulate) << c.dx;
      EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{MeasureCompletedEvent, kEnd}))
          << c.dx;
      // The right triangle with legs of 20 has an area of 20 x 20 / 2 = 200. The click's own
      // offset of 0 or 6 does not enter, because the loop closes on node 0.
      EXPECT_DOUBLE_EQ(log.MeasureAt(MeasureCompletedEvent), 200.0) << c.dx;
      EXPECT_EQ(log.Labels.front(), "A:200.00") << c.dx;
    } else {
      EXPECT_EQ(rep->GetNumberOfNodes(), 4) << c.dx;
      EXPECT_FALSE(rep->GetClosedLoop()) << c.dx;
      EXPECT_EQ(log.Count(MeasureCompletedEvent), 0) << c.dx;
      EXPECT_EQ(log.Count(kEnd), 0) << c.dx;
    }
    // Switched off before the next round, or this widget would answer the clicks meant for its
    // successor.
    widget->EnabledOff();
  }
}

TEST_F(ContourWidgets, RightClickThatClosesTheLoopCompletesOnce) {
  auto widget = MeasureWidget(0, false);
  Click(0, 0);
  Click(30, 0);
  Click(30, 40);
  MeasureLog log(widget, widget->GetZeContourRepresentation());
  // (2, 1) is about 2.2 units from node 0 and so within the tolerance. The right click then closes
  // the loop instead of adding a final node, and must not report a second completion for its role
  // as the final click.
  RightClick(2, 1);
  auto* rep = widget->GetZeContourRepresentation();
  EXPECT_TRUE(rep->GetClosedLoop());
  EXPECT_EQ(rep->GetNumberOfNodes(), 3);
  EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{MeasureCompletedEvent, kEnd}));
  // The perimeter, the closing step back to node 0 included.
  EXPECT_DOUBLE_EQ(log.MeasureAt(MeasureCompletedEvent), 120.0);
  EXPECT_EQ(log.Labels.back(), "D:120.00");
}

TEST_F(ContourWidgets, RightClickOnAnEmptyOrCompletedWidgetReportsNothing) {
  auto widget = MeasureWidget(0, false);
  MeasureLog log(widget, widget->GetZeContourRepresentation());
  // Without a node there is nothing to finish: the widget stays in Start and reports no event, so
  // listeners do not receive an empty measure.
  RightClick(10, 10);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Start);

  Click(0, 0);
  RightClick(50, 0);
  ASSERT_EQ(widget->GetWidgetState(), vtkContourWidget::Manipulate);
  // Clears the events of the first completion. From here on a completion or an end would mean that
  // the finished contour had been completed again.
  log.Clear();
  RightClick(100, 100);  // in Manipulate, away from the contour
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 0);
  EXPECT_EQ(log.Count(kEnd), 0);
  EXPECT_EQ(widget->GetZeContourRepresentation()->GetNumberOfNodes(), 2);
}

TEST_F(ContourWidgets, DeleteKeysKeepTheMeasure) {
  auto widget = MeasureWidget(0, false);
  Click(0, 0);
  Click(30, 0);
  Click(30, 40);
  RightClick(60, 40);
  auto* rep = widget->GetZeContourRepresentation();
  ASSERT_EQ(rep->GetNumberOfNodes(), 4);
  // 30 + 40 + 30 for the three segments. The checks below show this value outlasting the nodes it
  // was measured from.
  ASSERT_DOUBLE_EQ(rep->GetMeasureValue(), 100.0);

  MeasureLog log(widget, rep);
  // Brings the cursor onto the last node, because Delete acts on the node under the cursor once
  // the contour is complete.
  scene->Move(PixelWorldWindow::X(60), PixelWorldWindow::Y(40));
  testsupport::SendKey(scene->Interactor, vtkCommand::KeyPressEvent, 8, "BackSpace");
  EXPECT_EQ(rep->GetNumberOfNodes(), 4);  // not bound
  testsupport::SendKey(scene->Interactor, vtkCommand::KeyPressEvent, 127, "Delete");
  EXPECT_EQ(rep->GetNumberOfNodes(), 3);
  EXPECT_EQ(log.Count(kMove), 1);
  // The node is gone and one InteractionEvent was sent, but the completed measure and its text
  // stay. Code that needs the length of the remaining nodes has to ask for an update itself.
  EXPECT_DOUBLE_EQ(rep->GetMeasureValue(), 100.0);
  EXPECT_STREQ(rep->GetLabelActor()->GetInput(), "D:100.00");

  // With shift held, Delete clears the whole contour and takes the widget back to Start, ready for
  // a new drawing. Even then the last measure stays readable and no completion is reported.
  testsupport::SendKey(scene->Interactor, vtkCommand::KeyPressEvent, 127, "Delete",
                       {.shift = true});
  EXPECT_EQ(rep->GetNumberOfNodes(), 0);
  EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Start);
  EXPECT_DOUBLE_EQ(rep->GetMeasureValue(), 100.0);
  EXPECT_STREQ(rep->GetLabelActor()->GetInput(), "D:100.00");
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 0);
}

TEST_F(ContourWidgets, CloseLoopOnlyClosesAnOpenContourOfTwoOrMoreNodes) {
  auto widget = MeasureWidget(1, false);
  MeasureLog log(widget, widget->GetZeContourRepresentation());
  auto* rep = widget->GetZeContourRepresentation();
  Click(0, 0);
  // One node has no other to close with, so the call changes nothing and drawing can go on in
  // Define.
  widget->CloseLoop();  // one node
  EXPECT_FALSE(rep->GetClosedLoop());
  EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Define);

  Click(40, 0);
  Click(40, 30);
  widget->CloseLoop();
  EXPECT_TRUE(rep->GetClosedLoop());
  EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Manipulate);
  // Closing from code finishes the contour without the events a click would send, so nothing
  // computes the measure and the label stays unset. A caller that wants either has to see to it.
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 0);
  EXPECT_EQ(log.Count(kEnd), 0);
  EXPECT_EQ(rep->GetLabelActor()->GetInput(), nullptr);  // no measure without completion

  log.Clear();
  // A second call has to be harmless: no event and no additional node.
  widget->CloseLoop();  // already closed
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(rep->GetNumberOfNodes(), 3);
}

TEST_F(ContourWidgets, RestoreFromPolyDataShowsTheMeasure) {
  vtkNew<vtkPolyData> saved;
  {
    auto widget = MeasureWidget(1, false);
    Click(0, 0);
    Click(10, 0);
    Click(10, 10);
    Click(0, 10);
    widget->CloseLoop();
    // The export repeats the first point's id at the end of the line. That is how the closed state
    // reaches the restored widget.
    widget->GetZeContourRepresentation()->GetNodePolyData(saved);
    widget->EnabledOff();
  }
  auto restored = MeasureWidget(1, false);
  // Restoring computes the measure and the label itself. There is no click here and hence no
  // completion to trigger it, and the contour goes straight to Manipulate.
  restored->InitializeFromPolyData(saved);
  auto* rep = restored->GetZeContourRepresentation();
  EXPECT_EQ(rep->GetNumberOfNodes(), 4);
  EXPECT_TRUE(rep->GetClosedLoop());
  EXPECT_EQ(restored->GetWidgetState(), vtkContourWidget::Manipulate);
  EXPECT_STREQ(rep->GetLabelActor()->GetInput(), "A:100.00");
  EXPECT_DOUBLE_EQ(rep->GetMeasureValue(), 100.0);
}

TEST_F(ContourWidgets, InitializeOnADisabledMeasureWidgetReportsAndCarriesOn) {
  vtkNew<vtkZeContourWidget> widget;
  // An interactor alone is not enough: the widget was not enabled, so its representation has no
  // renderer yet.
  widget->SetInteractor(scene->Interactor);
  MeasureLog log(widget, widget->GetZeContourRepresentation());
  widget->Initialize();
  // The call reports one error and returns with the state untouched. Because the log observes
  // ErrorEvent, the error can be counted here.
  EXPECT_EQ(log.Count(vtkCommand::ErrorEvent), 1);
  EXPECT_EQ(widget->GetWidgetState(), vtkContourWidget::Start);

  // With poly data but no renderer for the representation: reported, nothing placed.
  vtkNew<vtkPolyData> empty;
  log.Clear();
  widget->InitializeFromPolyData(empty);
  EXPECT_GE(log.Count(vtkCommand::ErrorEvent), 1);
  EXPECT_EQ(widget->GetZeContourRepresentation()->GetNumberOfNodes(), 0);
}

TEST_F(ContourWidgets, DraggingANodeOfAnAreaUpdatesTheLabelAtEveryMove) {
  auto widget = MeasureWidget(1, false);
  Click(0, 0);
  Click(20, 0);
  Click(20, 20);
  // (0, 20) lies 20 units from node 0, well outside the tolerance, so the right click adds the
  // fourth corner. Area mode then closes the loop, giving 20 x 20 = 400.
  RightClick(0, 20);
  auto* rep = widget->GetZeContourRepresentation();
  ASSERT_STREQ(rep->GetLabelActor()->GetInput(), "A:400.00");

  MeasureLog log(widget, rep);
  const int x = PixelWorldWindow::X(20);
  scene->Move(x, PixelWorldWindow::Y(20));
  scene->LeftPress(x, PixelWorldWindow::Y(20));
  std::vector<std::string> labels;
  for (int y = 30; y <= 60; y += 10) {
    // The label is read after each move and not just after the release, so an update that waited
    // for the end of the drag would fail.
    scene->Move(x, PixelWorldWindow::Y(y));
    labels.push_back(rep->GetLabelActor()->GetInput());
  }
  scene->LeftRelease(x, PixelWorldWindow::Y(60));
  // The square's corner moves up: the quadrilateral (0,0) (20,0) (20,y) (0,20).
  EXPECT_EQ(labels, (std::vector<std::string>{"A:500.00", "A:600.00", "A:700.00", "A:800.00"}));
  // A drag is an interaction of its own with a start and an end. The measure was completed earlier
  // and is not completed again, so listeners would not add it twice.
  EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{kStart, kEnd}));
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 0);
}

TEST_F(ContourWidgets, CurveWidgetAddsNodesNearTheFirstAndCompletesOnce) {
  vtkNew<vtkZeFinalPointActionContourWidget> curve;
  curve->SetInteractor(scene->Interactor);
  curve->EnabledOn();
  MeasureLog log(curve, nullptr);
  Click(0, 0);
  Click(40, 0);
  Click(40, 40);
  // The measure widget would close its loop here. The curve widget adds a fourth node on the same
  // spot and stays open, so a curve may return to its start.
  Click(0, 0);  // exactly on node 0
  auto* rep = curve->GetContourRepresentation();
  EXPECT_EQ(rep->GetNumberOfNodes(), 4);
  EXPECT_FALSE(rep->GetClosedLoop());
  EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{kStart}));

  log.Clear();
  RightClick(-40, 0);
  EXPECT_EQ(rep->GetNumberOfNodes(), 5);
  // The right click adds the fifth node, ends the interaction and reports the curve's own
  // completion event, which keeps curves apart from measures for a listener.
  EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{kEnd, CurveCompletedEvent}));
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 0);

  log.Clear();
  RightClick(100, 100);  // completed: nothing more
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(ContourWidgets, CurveWidgetFollowingTheCursorCompletesAClosedLoop) {
  vtkNew<vtkZeFinalPointActionContourWidget> curve;
  curve->SetInteractor(scene->Interactor);
  curve->FollowCursorOn();
  curve->EnabledOn();
  MeasureLog log(curve, nullptr);
  Click(0, 0);
  Click(40, 0);
  Click(40, 40);
  scene->Move(PixelWorldWindow::X(2), PixelWorldWindow::Y(2));  // near node 0: closes for now
  auto* rep = curve->GetContourRepresentation();
  ASSERT_TRUE(rep->GetClosedLoop());
  RightClick(2, 2);
  // The loop closed by the cursor becomes final. The right click adds no node at (2, 2), so the
  // three clicked nodes are the whole curve.
  EXPECT_TRUE(rep->GetClosedLoop());
  EXPECT_EQ(rep->GetNumberOfNodes(), 3);
  EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{kStart, kEnd, CurveCompletedEvent}));
}

TEST_F(ContourWidgets, CurveWidgetRightClickWithoutNodesReportsNothing) {
  vtkNew<vtkZeFinalPointActionContourWidget> curve;
  curve->SetInteractor(scene->Interactor);
  curve->EnabledOn();
  MeasureLog log(curve, nullptr);
  // As with the measure widget, a finish without nodes is ignored: no event, and no node at the
  // clicked spot.
  RightClick(0, 0);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(curve->GetContourRepresentation()->GetNumberOfNodes(), 0);
}

TEST_F(ContourWidgets, CurveWidgetInitializesSilentlyWhileDisabled) {
  vtkSmartPointer<vtkPolyData> saved = ThreeNodes();
  vtkNew<vtkZeFinalPointActionContourWidget> curve;
  curve->SetInteractor(scene->Interactor);
  MeasureLog log(curve, nullptr);
  curve->Initialize(saved);  // a representation without renderer cannot place nodes
  EXPECT_EQ(curve->GetContourRepresentation()->GetNumberOfNodes(), 0);
  // The error comes from the missing renderer. Being disabled is no error for this widget, unlike
  // for the measure widget: the calls below succeed while it stays disabled.
  EXPECT_EQ(log.Count(vtkCommand::ErrorEvent), 1);

  log.Clear();
  curve->GetContourRepresentation()->SetRenderer(scene->Renderer);  // the view's renderer
  curve->Initialize(saved);
  EXPECT_EQ(curve->GetContourRepresentation()->GetNumberOfNodes(), 3);
  // Without data the call clears the curve, which undoes the three nodes just placed.
  curve->Initialize();
  EXPECT_EQ(curve->GetContourRepresentation()->GetNumberOfNodes(), 0);
  EXPECT_EQ(log.Count(vtkCommand::ErrorEvent), 0);
  EXPECT_EQ(curve->GetEnabled(), 0);
}

TEST_F(ContourWidgets, ShiftingTheContourMovesTheLabelAtEveryStep) {
  auto widget = MeasureWidget(0, false);
  Click(0, 0);
  Click(30, 0);
  RightClick(30, 40);
  auto* rep = widget->GetZeContourRepresentation();
  ASSERT_STREQ(rep->GetLabelActor()->GetInput(), "D:70.00");

  scene->Move(PixelWorldWindow::X(30), PixelWorldWindow::Y(0));
  // The middle button, pressed on the contour, takes hold of all of it. The left button in the
  // drag test above moves a single node.
  scene->MiddlePress(PixelWorldWindow::X(30), PixelWorldWindow::Y(0));
  std::vector<double> labelX;
  for (int dx = 10; dx <= 30; dx += 10) {
    scene->Move(PixelWorldWindow::X(30 + dx), PixelWorldWindow::Y(0));
    labelX.push_back(rep->GetLabelActor()->GetPosition()[0]);
  }
  scene->MiddleRelease(PixelWorldWindow::X(60), PixelWorldWindow::Y(0));
  // The last node moves with the rest, the label with it.
  ASSERT_EQ(labelX.size(), 3u);
  // The label sits on the last node, which starts at x = 30, so steps of 10 put it at 40, 50 and
  // 60. The tolerance allows for the rounding between world and window coordinates.
  for (size_t i = 0; i < labelX.size(); ++i) EXPECT_NEAR(labelX[i], 40.0 + 10.0 * i, 1e-6);
  // A shift changes no distance, so the text must stay the same while the label moves.
  EXPECT_STREQ(rep->GetLabelActor()->GetInput(), "D:70.00");
}

TEST_F(ContourWidgets, CurveWidgetLeftClickOnAProvisionallyClosedLoopGoesOnDrawing) {
  vtkNew<vtkZeFinalPointActionContourWidget> curve;
  curve->SetInteractor(scene->Interactor);
  curve->FollowCursorOn();
  curve->EnabledOn();
  MeasureLog log(curve, nullptr);
  Click(0, 0);
  Click(40, 0);
  Click(40, 40);
  scene->Move(PixelWorldWindow::X(2), PixelWorldWindow::Y(2));
  auto* rep = curve->GetContourRepresentation();
  ASSERT_TRUE(rep->GetClosedLoop());
  // Counted while the loop is provisionally closed, so the difference after the click is the
  // click's own doing.
  const int before = rep->GetNumberOfNodes();
  // A left click at the same spot where a right click would complete the loop adds a node instead.
  // Neither an end nor a completion may be reported until the right click further on.
  Click(2, 2);
  EXPECT_EQ(rep->GetNumberOfNodes(), before + 1);
  EXPECT_EQ(log.Count(kEnd), 0);
  EXPECT_EQ(log.Count(CurveCompletedEvent), 0);
  RightClick(-30, 20);
  EXPECT_EQ(log.Milestones(), (std::vector<unsigned long>{kStart, kEnd, CurveCompletedEvent}));
}

// A project member or default curve without points reaches Initialize: VTK's placing would
// dereference the missing points (or keep the old nodes for an empty point list).
TEST_F(ContourWidgets, PolyDataWithoutPointsClearsBothWidgets) {
  vtkSmartPointer<vtkPolyData> saved = ThreeNodes();
  vtkNew<vtkPolyData> noPoints;
  vtkNew<vtkPolyData> emptyPoints;
  vtkNew<vtkPoints> none;
  emptyPoints->SetPoints(none);
  // The two inputs fail in different ways: the first has no points object at all, the second has
  // one that holds nothing. Both have to end in an empty contour.
  for (vtkPolyData* damaged : {noPoints.Get(), emptyPoints.Get()}) {
    const char* name = damaged == noPoints.Get() ? "no points" : "empty points";
    auto measure = MeasureWidget(0, false);
    // Nodes are placed first so that the clearing can be seen; on a new widget a call that did
    // nothing would pass as well.
    measure->InitializeFromPolyData(saved);
    ASSERT_EQ(measure->GetZeContourRepresentation()->GetNumberOfNodes(), 3) << name;
    measure->InitializeFromPolyData(damaged);
    EXPECT_EQ(measure->GetZeContourRepresentation()->GetNumberOfNodes(), 0) << name;
    EXPECT_EQ(measure->GetWidgetState(), vtkContourWidget::Start) << name;
    measure->EnabledOff();

    vtkNew<vtkZeFinalPointActionContourWidget> curve;
    curve->SetInteractor(scene->Interactor);
    // The curve widget stays disabled here, so its representation gets the renderer by hand;
    // otherwise the three saved nodes could not be placed.
    curve->GetContourRepresentation()->SetRenderer(scene->Renderer);
    MeasureLog log(curve, nullptr);
    curve->Initialize(saved);
    ASSERT_EQ(curve->GetContourRepresentation()->GetNumberOfNodes(), 3) << name;
    curve->Initialize(damaged, 1);
    EXPECT_EQ(curve->GetContourRepresentation()->GetNumberOfNodes(), 0) << name;
    // Data without points is treated as an empty curve, not as a failure, so it must not raise an
    // error.
    EXPECT_EQ(log.Count(vtkCommand::ErrorEvent), 0) << name;
  }
}
