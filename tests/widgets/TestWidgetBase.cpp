// The measurement fields on every widget and the enabling rule of the abstract widget.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointHandleRepresentation2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSplineWidget.h>

#include <string>

#include "widgets/vtkZeAbstractWidget.h"
#include "widgets/vtkZeMeasuredWidget.h"

namespace {

// The least a concrete widget needs: it opens the representation setter to the tests and counts
// cursor requests instead of touching a real cursor.
class HandleTestWidget : public vtkZeAbstractWidget {
 public:
  // vtkNew and the smart pointers create objects through a static New. As this one calls new
  // directly, it must also run InitializeObjectBase, as VTK's own New macros do.
  static HandleTestWidget* New() {
    auto* w = new HandleTestWidget;
    w->InitializeObjectBase();
    return w;
  }
  void SetRepresentation(vtkWidgetRepresentation* rep) { SetWidgetRepresentation(rep); }
  void CreateDefaultRepresentation() override {
    // A representation that is already set is kept, so a test's own choice is never replaced by
    // the default.
    if (!WidgetRep) {
      vtkNew<vtkPointHandleRepresentation2D> rep;
      SetWidgetRepresentation(rep);
    }
  }
  int cursorCalls = 0;

 protected:
  void SetCursor(int) override { ++cursorCalls; }
};

// Counts the events it is attached to and keeps the last text. The callback holds a plain pointer
// to the counter, so the counter must stay at its address and outlive the last event it observes.
struct EventCounter {
  int count = 0;
  std::string lastText;
  vtkNew<vtkCallbackCommand> command;
  EventCounter() {
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long, void* self, void* callData) {
      auto* counter = static_cast<EventCounter*>(self);
      ++counter->count;
      // Event data has no type of its own. The cast holds for ErrorEvent, which carries its
      // message as a C string; events without data leave lastText alone, and events with other
      // data must not be observed with this.
      if (callData) counter->lastText = static_cast<const char*>(callData);
    });
  }
};

}  // namespace

TEST(MeasurementFields, DefaultsAndIndependentTexts) {
  vtkNew<HandleTestWidget> widget;
  EXPECT_EQ(widget->ViewId, 0);
  // The indices and the type code use -1 for unset, since 0 could be a real index; ViewId starts
  // at 0.
  EXPECT_EQ(widget->SectionIndex, -1);
  EXPECT_EQ(widget->PanIndex, -1);
  EXPECT_EQ(widget->ViewMatrix, nullptr);
  EXPECT_EQ(widget->MeasurementTypeCode, -1);
  EXPECT_EQ(widget->GetName(), "");
  EXPECT_EQ(widget->GetType(), "");
  EXPECT_EQ(widget->GetRemark(), "");

  widget->SetName("Distance 1");
  EXPECT_EQ(widget->GetName(), "Distance 1");
  EXPECT_EQ(widget->GetType(), "");
  EXPECT_EQ(widget->GetRemark(), "");
  widget->SetRemark("upper left");
  // An empty text is a valid value that clears the name and must leave the remark as it is.
  widget->SetName("");
  EXPECT_EQ(widget->GetName(), "");
  EXPECT_EQ(widget->GetRemark(), "upper left");
}

TEST(MeasurementFields, StockVtkWidgetCarriesThemAndTakesPlacement) {
  vtkNew<HandleTestWidget> cellWidget;
  vtkNew<vtkMatrix4x4> axes;
  // All five fields differ from their defaults, so the checks below show exactly which ones are
  // copied.
  cellWidget->ViewId = 3083;
  cellWidget->SectionIndex = 12;
  cellWidget->PanIndex = 2;
  cellWidget->ViewMatrix = axes;
  cellWidget->MeasurementTypeCode = 5;

  auto spline = vtkSmartPointer<vtkZeMeasuredWidget<vtkSplineWidget>>::New();
  // The wrapper keeps the class name of the widget it wraps, so the name cannot tell the two
  // apart; MeasurementFieldsOf can.
  EXPECT_STREQ(spline->GetClassName(), "vtkSplineWidget");
  vtkZeMeasurementFields* fields = MeasurementFieldsOf(spline);
  ASSERT_NE(fields, nullptr);
  fields->CopyViewPlacementFrom(*cellWidget);
  EXPECT_EQ(spline->ViewId, 3083);
  EXPECT_EQ(spline->SectionIndex, 12);
  EXPECT_EQ(spline->PanIndex, 2);
  EXPECT_EQ(spline->ViewMatrix, nullptr);  // the orientation is not part of the placement
  EXPECT_EQ(spline->MeasurementTypeCode, -1);

  vtkNew<vtkSplineWidget> plain;
  // Null is the answer both for a widget without the fields and for a null widget, so callers have
  // to test the result before using it.
  EXPECT_EQ(MeasurementFieldsOf(plain), nullptr);
  EXPECT_EQ(MeasurementFieldsOf(nullptr), nullptr);
}

TEST(AbstractWidget, DefaultsAndClamps) {
  vtkNew<HandleTestWidget> widget;
  EXPECT_FLOAT_EQ(widget->GetPriority(), 0.5f);
  EXPECT_EQ(widget->GetManagesCursor(), 1);
  EXPECT_EQ(widget->GetProcessEvents(), 1);
  EXPECT_EQ(widget->GetProcessEventsMinValue(), 0);
  EXPECT_EQ(widget->GetProcessEventsMaxValue(), 1);
  // Values outside 0 to 1 are clamped, not refused: 7 becomes 1 and -2 becomes 0.
  widget->SetProcessEvents(7);
  EXPECT_EQ(widget->GetProcessEvents(), 1);
  widget->SetProcessEvents(-2);
  EXPECT_EQ(widget->GetProcessEvents(), 0);
  // HandleTestWidget has no type macro, so it reports the name of its base class.
  EXPECT_STREQ(widget->GetClassName(), "vtkZeAbstractWidget");
}

TEST(AbstractWidget, EnablingWithoutInteractorReportsAndStaysOff) {
  vtkNew<HandleTestWidget> widget;
  EventCounter errors;
  // With an observer on ErrorEvent, VTK hands the message to it instead of the output window,
  // which lets the test read the text.
  widget->AddObserver(vtkCommand::ErrorEvent, errors.command);
  widget->SetEnabled(1);
  EXPECT_EQ(widget->GetEnabled(), 0);
  EXPECT_EQ(errors.count, 1);
  EXPECT_NE(errors.lastText.find("The interactor must be set prior to enabling the widget"),
            std::string::npos)
      << errors.lastText;
}

TEST(AbstractWidget, EnablingUsesTheRepresentationsRenderer) {
  vtkNew<vtkRenderWindow> window;
  window->SetSize(400, 200);
  vtkNew<vtkRenderer> left, right;
  left->SetViewport(0, 0, 0.5, 1);
  right->SetViewport(0.5, 0, 1, 1);
  left->GetActiveCamera();
  right->GetActiveCamera();
  window->AddRenderer(left);
  window->AddRenderer(right);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  // The window is 400 wide and the right view starts at 200, so choosing the renderer under the
  // pointer would give the right one. The representation names the left one, and that must win.
  interactor->SetEventPosition(350, 100);  // over the right view

  vtkNew<HandleTestWidget> widget;
  widget->SetInteractor(interactor);
  vtkNew<vtkPointHandleRepresentation2D> rep;
  rep->SetRenderer(left);
  widget->SetRepresentation(rep);
  EventCounter enabled, disabled, renders;
  widget->AddObserver(vtkCommand::EnableEvent, enabled.command);
  widget->AddObserver(vtkCommand::DisableEvent, disabled.command);
  // Renders are counted on the interactor, so a render requested through it by the widget would
  // show up here.
  interactor->AddObserver(vtkCommand::RenderEvent, renders.command);

  widget->SetEnabled(1);
  ASSERT_EQ(widget->GetEnabled(), 1);
  EXPECT_EQ(enabled.count, 1);
  EXPECT_TRUE(left->HasViewProp(rep));
  EXPECT_FALSE(right->HasViewProp(rep));
  EXPECT_EQ(widget->cursorCalls, 1);
  // Enabling and disabling never render: a page switching dozens of handles renders once.
  EXPECT_EQ(renders.count, 0);

  widget->SetEnabled(1);  // already on: nothing happens
  EXPECT_EQ(enabled.count, 1);

  widget->SetEnabled(0);
  EXPECT_EQ(widget->GetEnabled(), 0);
  EXPECT_EQ(disabled.count, 1);
  EXPECT_FALSE(left->HasViewProp(rep));
  EXPECT_EQ(renders.count, 0);
}

// A missing renderer is treated differently from a missing interactor: the widget stays off in
// both cases, but only the missing interactor raises an error.
TEST(AbstractWidget, EnablingWithoutAnyRendererStaysOffSilently) {
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  window->AddRenderer(renderer);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);

  // Covers a widget that was given no representation and one whose representation has no renderer.
  for (bool withRepresentation : {false, true}) {
    vtkNew<HandleTestWidget> widget;
    widget->SetInteractor(interactor);
    if (withRepresentation) {
      vtkNew<vtkPointHandleRepresentation2D> rep;  // no renderer given
      widget->SetRepresentation(rep);
    }
    EventCounter errors;
    widget->AddObserver(vtkCommand::ErrorEvent, errors.command);
    widget->SetEnabled(1);
    EXPECT_EQ(widget->GetEnabled(), 0) << withRepresentation;
    EXPECT_EQ(errors.count, 0) << withRepresentation;
    // The window does own a renderer, yet the widget must not fall back on it and leave a prop
    // behind.
    EXPECT_EQ(renderer->GetViewProps()->GetNumberOfItems(), 0);
  }
}
