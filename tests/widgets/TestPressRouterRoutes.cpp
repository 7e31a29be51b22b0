// The press router's table of widgets: a route lives exactly as long as its widget, whatever
// became of the widget's observers, and the widgets outside the plan (the view's controls) or
// inside another widget (the distance's label) are routed as theirs.
#include <gtest/gtest.h>

#include <vtkHandleWidget.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <cstddef>
#include <new>
#include <optional>

#include "basics/AppGlobals.h"
#include "basics/ViewToolIds.h"
#include "widgets/PressRouter.h"
#include "widgets/ToolTable.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeRoutedWidget.h"

namespace {

// A routed widget always made in the same storage: the next one has the address of the one
// before, as the allocator gives a freed block to the next object of its size.
class ReusedAddressWidget : public vtkZeRoutedWidget<vtkHandleWidget> {
 public:
  static ReusedAddressWidget* New() {
    auto* widget = new ReusedAddressWidget;
    widget->InitializeObjectBase();
    return widget;
  }
  static void* operator new(std::size_t size) {
    if (size > sizeof(storage_)) throw std::bad_alloc();
    return storage_;
  }
  static void operator delete(void*) {}

 private:
  alignas(std::max_align_t) static inline unsigned char storage_[4096];
};

// Their addresses stand for two tools.
const char kToolA = 'a';
const char kToolB = 'b';

class PressRouterRoutes : public ::testing::Test {
 protected:
  void SetUp() override { CurrentTool = 0; }
  void TearDown() override { CurrentTool = 0; }
};

}  // namespace

// A widget of tool A, its observers removed and deleted; a new widget at its address is its
// own: it takes its presses while it is being drawn (its own claim), not while A is in use.
TEST_F(PressRouterRoutes, ANewWidgetAtTheAddressOfOneGoneIsRoutedAfresh) {
  ReusedAddressWidget* gone = ReusedAddressWidget::New();
  const void* address = gone;
  pressrouter::SetPressOwner(gone, &kToolA);
  {
    pressrouter::PressClaim toolA(&kToolA);
    EXPECT_TRUE(pressrouter::MayTakePress(gone));
  }
  gone->RemoveAllObservers();
  gone->Delete();

  vtkSmartPointer<ReusedAddressWidget> fresh = vtkSmartPointer<ReusedAddressWidget>::Take(
      ReusedAddressWidget::New());
  ASSERT_EQ(static_cast<const void*>(fresh.Get()), address);
  {
    pressrouter::PressClaim drawn(fresh.Get());
    EXPECT_TRUE(pressrouter::MayTakePress(fresh)) << "the new widget took the old one's owner";
  }
  {
    pressrouter::PressClaim toolA(&kToolA);
    EXPECT_FALSE(pressrouter::MayTakePress(fresh)) << "tool A's route outlived its widget";
  }
  // Given an owner, it is that owner's.
  pressrouter::SetPressOwner(fresh, &kToolB);
  pressrouter::PressClaim toolB(&kToolB);
  EXPECT_TRUE(pressrouter::MayTakePress(fresh));
}

// Who may take a press while a tool is in use: the tool's own widgets, the view's controls
// always, and the label of a distance as the distance itself.
TEST_F(PressRouterRoutes, UnderAToolOnlyItsWidgetsAndTheViewsControlsTakePresses) {
  vtkNew<vtkZeRoutedWidget<vtkHandleWidget>> plain;
  vtkNew<vtkZeRoutedWidget<vtkHandleWidget>> control;
  pressrouter::SetViewControl(control);
  vtkNew<vtkZeDistanceWidget> distance;
  vtkHandleWidget* label = distance->GetLabelWidget();
  ASSERT_TRUE(label);

  struct Case {
    const char* name;
    const void* claimant;  // null: no claim
    int tool;
    bool plain, control, label;
  } cases[] = {
      {"no tool", nullptr, 0, true, true, true},
      {"a view tool's claim", &kToolA, 0, false, true, false},
      {"angle armed", nullptr, 1032, false, true, false},
      {"the distance being drawn", static_cast<vtkAbstractWidget*>(distance), 1031, false, true,
       true},
      {"a tool that acts through its handles", nullptr, 2247, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<pressrouter::PressClaim> claim;
    if (c.claimant) claim.emplace(c.claimant);
    CurrentTool = c.tool;
    EXPECT_EQ(pressrouter::ToolInUse(nullptr), c.claimant || tooltable::TakesViewPress(c.tool));
    EXPECT_EQ(pressrouter::MayTakePress(plain), c.plain);
    EXPECT_EQ(pressrouter::MayTakePress(control), c.control);
    EXPECT_EQ(pressrouter::MayTakePress(label), c.label);
    CurrentTool = 0;
  }
}
