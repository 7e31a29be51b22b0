// Who takes a press on the CT page in the program's window. The tool in use (a measurement
// from its first click to its end, the curve or nerve being drawn, a view tool) takes every
// press of every button, whatever lies under the pointer: an implant's section, two
// overlapping implants, the cross line or a nerve's handle. With no tool in use the widget
// under the pointer takes it. A tool ends with every path that ends it, and nerve editing
// owns its handles before the implants under them. Each case runs in a window of its own;
// the table of tools runs as one test per tool (tests/app/CMakeLists.txt runs them side by
// side).
#include <QAbstractButton>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkContourRepresentation.h>
#include <vtkContourWidget.h>
#include <vtkHandleWidget.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkSplineWidget.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CaptureCommands.h"
#include "app/MeasureToolsPort.h"
#include "app/mainwindow/ToolPanel.h"
#include "basics/AppPaths.h"
#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalAnswerer.h"
#include "ports/SurfacePorts.h"
#include "ports/View3DPort.h"
#include "tests/app/AxialViewInput.h"
#include "tests/app/ProgramWindowRig.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "widgets/PressRouter.h"
#include "widgets/ToolTable.h"
#include "views/ViewMouseMode.h"
#include "views/ViewSnapshot.h"
#include "views/text/vtkZeBorderRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/ViewInput.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "widgets/vtkZeCrossWidget.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZePanAcrossLineRepresentation.h"
#include "workspaces/ui/ViewTools.h"

namespace {

using namespace axialinput;

enum class Target { Empty, Implant, TwoImplants, CrossLine, NerveHandle };
enum class Action { LeftClick, RightClick, Drag };
enum class Taker { Nobody, Implant, CrossLine, NerveHandle };

const char* NameOf(Target t) {
  const char* names[] = {"empty", "implant", "two implants", "cross line", "nerve handle"};
  return names[static_cast<int>(t)];
}
const char* NameOf(Action a) {
  const char* names[] = {"left click", "right click", "drag"};
  return names[static_cast<int>(a)];
}
const char* NameOf(Taker t) {
  const char* names[] = {"nobody", "an implant", "the cross line", "a nerve handle"};
  return names[static_cast<int>(t)];
}

// Where the targets lie in the axial plane of the ramp (world mm); the cross line's point
// is read when it is pressed.
constexpr double kEmpty[2] = {-5, 7};
constexpr double kImplantFoot[2] = {6, -6};
constexpr double kImplantRing[2] = {8, -6};  // on the single implant's ring
constexpr double kPairFeet[2][2] = {{-7.5, -6}, {-6.5, -6}};
constexpr double kPairRing[2] = {-5.5, -6};  // on one ring, inside the other implant
constexpr double kNerve[2][2] = {{-2, 5}, {3, 7}};  // the nerve's points; a handle on each
constexpr double kStart[2] = {-8, 2};  // a drawing tool's first click

struct Scene {
  CTolvaneDlg& window;
  C3DDialog& page;
  MeasureToolsPort& measure;
};

/// A tool as the user takes it, and what it holds (a count that grows with each press it
/// takes, or a value its drag changes).
struct ToolRow {
  const char* name;
  std::function<void(Scene&)> take;  ///< empty: no tool
  bool drawing;                      ///< starts with a first click at kStart
  std::function<double(Scene&)> holds;
  /// What holds() must say after the action, given what it said before.
  std::function<bool(Action, double before, double after, Scene&)> expect;
};

void Command(Scene& s, UINT id, bool press) {
  if (press) s.window.GetToolPanel()->SetButtonPressed(id, true);
  plat::SendMessage(s.window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

/// A click on a check-style tool button or a menu item: the button flips, its command runs.
void Toggle(Scene& s, UINT id) {
  IToolPanel& panel = *s.window.GetToolPanel();
  panel.SetButtonPressed(static_cast<int>(id), !panel.IsButtonPressed(static_cast<int>(id)));
  plat::SendMessage(s.window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

int MeasureNodes(Scene& s) {
  vtkAbstractWidget* drawing = s.measure.Manager().Drawing();
  if (!drawing) return -1;
  auto* rep = vtkContourRepresentation::SafeDownCast(drawing->GetRepresentation());
  return rep ? rep->GetNumberOfNodes() : 0;
}

int CurveNodes(Scene& s) {
  vtkZeFinalPointActionContourWidget* curve = s.page.GetCurveWidget(0);
  auto* rep = curve ? curve->GetContourRepresentation() : nullptr;
  return rep && s.page.IsDrawingCurve() ? rep->GetNumberOfNodes() : -1;
}

const ToolRow kRows[] = {
    {"no tool", nullptr, false, [](Scene&) { return 0.0; },
     [](Action, double, double, Scene&) { return true; }},
    {"polyline length", [](Scene& s) { Command(s, 32797, false); }, true,
     [](Scene& s) { return double(MeasureNodes(s)); },
     [](Action a, double before, double after, Scene&) {
       // A click or the press of a drag is the next node; the right click ends the line.
       return a == Action::RightClick ? after == -1 : after == before + 1;
     }},
    {"line distance", [](Scene& s) { Command(s, 1031, true); }, false,
     [](Scene& s) { return s.measure.Manager().Drawing() ? 1.0 : 0.0; },
     [](Action a, double, double after, Scene&) {
       // The left press starts the distance; a right click starts nothing.
       return a == Action::RightClick ? after == 0 && CurrentTool.load() == 1031 : after == 1;
     }},
    {"draw curve",
     [](Scene& s) {
       Command(s, 1048, true);
       ASSERT_TRUE(plat::test::WaitUntil([&] { return s.page.GetCurveWidget(0)->GetEnabled() != 0; }));
     },
     true,
     [](Scene& s) { return double(CurveNodes(s)); },
     [](Action a, double before, double after, Scene& s) {
       return a == Action::RightClick ? !s.page.IsDrawingCurve() : after == before + 1;
     }},
    {"draw nerve", [](Scene& s) { Command(s, 1068, true); }, true,
     [](Scene& s) { return double(s.window.GetNerveManager()->GetDrawingPointCount()); },
     [](Action a, double before, double after, Scene&) {
       return a == Action::RightClick ? after == 0 : after == before + 1;
     }},
    {"zoom", [](Scene& s) { Command(s, 1024, true); }, false,
     [](Scene& s) {
       return s.page.GetViewWindow(IDC_VIEW_AXIAL)->GetActiveCamera()->GetParallelScale();
     },
     [](Action a, double before, double after, Scene&) {
       return a == Action::Drag ? std::abs(after - before) > 1e-6 : after == before;
     }},
    {"pan", [](Scene& s) { Command(s, 1022, true); }, false,
     [](Scene& s) {
       const double* focal = s.page.GetViewWindow(IDC_VIEW_AXIAL)->GetActiveCamera()->GetFocalPoint();
       return focal[0] + 1000 * focal[1];
     },
     [](Action a, double before, double after, Scene&) {
       return a == Action::Drag ? std::abs(after - before) > 1e-6 : after == before;
     }},
};

/// Who takes the action on the target with no tool in use: the widget under the pointer
/// (only an implant's section turns at a right press).
Taker UntooledTaker(Target target, Action action) {
  const bool right = action == Action::RightClick;
  switch (target) {
    case Target::Empty: return Taker::Nobody;
    case Target::Implant:
    case Target::TwoImplants: return Taker::Implant;
    case Target::CrossLine: return right ? Taker::Nobody : Taker::CrossLine;
    case Target::NerveHandle: return right ? Taker::Nobody : Taker::NerveHandle;
  }
  return Taker::Nobody;
}

/// The 3D view the airway tool grows its region into: what it shows.
class Airway3DView final : public I3DViewControl {
 public:
  void Init3DActor() override {}
  void SetupVoiBox() override {}
  vtkRenderer* Renderer() override { return nullptr; }
  void Render() override {}
  void SetVolumeInput(vtkImageData* volume) override { shown = volume; }
  vtkImageData* shown = nullptr;  ///< the airway's region; null: the render volume
};

Airway3DView& AirwayView() {
  static Airway3DView view;
  return view;
}

class PressRoutingInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  /// Runs script in a window of its own once its CT page shows the ramp with the targets;
  /// boxes that open meanwhile are closed.
  void RunWithTargets(const std::function<void(Scene&)>& script) {
    AirwayView().shown = nullptr;
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
    auto port = std::make_unique<MeasureToolsPort>(*window);
    MeasureToolsPort& measure = *port;
    window->SetMeasureTools(std::move(port));
    StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
    StudyInfo.Settings.SLICE_LENGTH = 30;
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1;
    CurrentWindowLevel = {500, 2000};
    plat::test::ModalAnswerer closer([this](QWidget* modal) {
      if (!answerModal_ || !answerModal_(modal)) modal->close();
      return false;
    });
    vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
    programwindow::RunWithVolumeShown(*window, log, ramp, [&](C3DDialog& page) {
      Scene scene{*window, page, measure};
      ImplantManager& implants = *window->GetImplantManager();
      ASSERT_TRUE(Plant(implants, page,
                        {{kImplantFoot[0], kImplantFoot[1]},
                         {kPairFeet[0][0], kPairFeet[0][1]},
                         {kPairFeet[1][0], kPairFeet[1][1]}}));
      ASSERT_TRUE(OnAnImplantSection(page, kImplantRing[0], kImplantRing[1]));
      ASSERT_TRUE(OnAnImplantSection(page, kPairRing[0], kPairRing[1]));
      ShowNerveHandles(scene);
      script(scene);
    });
  }

  /// Answers a box or dialog that opens during the script (true when it did); the others are
  /// closed unanswered.
  std::function<bool(QWidget*)> answerModal_;

  /// A nerve through kNerve in the axial plane, its handles shown in the axial view as the
  /// nerve editing tool shows them.
  static void ShowNerveHandles(Scene& s) {
    NerveManager& nerves = *s.window.GetNerveManager();
    NerveNode* nerve = nerves.AddNerve();
    nerves.nerveCount = nerves.ListLength();
    const double z = s.page.GetCrossPoint()[2];
    for (const auto& p : kNerve) nerve->points->InsertNextPoint(p[0], p[1], z);
    OverlayView view;
    double axes[16];
    ASSERT_TRUE(s.page.OverlayViewOf(IDC_VIEW_AXIAL, view) && s.page.ViewAxes(IDC_VIEW_AXIAL, axes));
    nerves.ShowHandlesOnSlice(nerves.ListLength() - 1, view, axes);
    ASSERT_EQ(NerveHandles(s).size(), 2u);
  }

  static std::set<vtkObject*> NerveHandles(Scene& s) {
    std::set<vtkObject*> handles;
    vtkCollection* widgets = s.page.GetViewWindow(IDC_VIEW_AXIAL)->GetWidgets();
    for (int i = 0; i < widgets->GetNumberOfItems(); ++i)
      if (auto* handle = vtkZeSectionHandleWidget::SafeDownCast(widgets->GetItemAsObject(i)))
        handles.insert(handle);
    return handles;
  }

  /// The world point of the target in the axial plane.
  static void PointOf(Scene& s, Target target, double p[2]) {
    const Point3 cross = s.page.GetCrossPoint();
    switch (target) {
      case Target::Empty: p[0] = kEmpty[0], p[1] = kEmpty[1]; break;
      case Target::Implant: p[0] = kImplantRing[0], p[1] = kImplantRing[1]; break;
      case Target::TwoImplants: p[0] = kPairRing[0], p[1] = kPairRing[1]; break;
      case Target::CrossLine: p[0] = cross[0] + 5, p[1] = cross[1]; break;
      case Target::NerveHandle: p[0] = kNerve[0][0], p[1] = kNerve[0][1]; break;
    }
  }

  /// Runs the action on the target and tells which widget took its press.
  static Taker Act(Scene& s, Target target, Action action) {
    double p[2];
    PointOf(s, target, p);
    return Act(s, p, action);
  }

  /// Runs the action at the world point p of the axial plane; tells which widget took it.
  static Taker Act(Scene& s, const double p[2], Action action) {
    struct Watch {
      std::set<vtkObject*> implants, crosses, nerves;
      Taker taker = Taker::Nobody;
    } watch;
    vtkCollection* sections = s.page.GetViewWindow(IDC_VIEW_AXIAL)->GetHandleWidgets();
    for (int i = 0; i < sections->GetNumberOfItems(); ++i)
      watch.implants.insert(sections->GetItemAsObject(i));
    watch.crosses.insert(s.page.GetCrossWidget(ctslices::kAxial));
    watch.nerves = NerveHandles(s);
    vtkNew<vtkCallbackCommand> started;
    started->SetClientData(&watch);
    started->SetCallback([](vtkObject* caller, unsigned long, void* client, void*) {
      auto* w = static_cast<Watch*>(client);
      if (w->implants.count(caller)) w->taker = Taker::Implant;
      if (w->crosses.count(caller)) w->taker = Taker::CrossLine;
      if (w->nerves.count(caller)) w->taker = Taker::NerveHandle;
    });
    // Sections may be made anew meanwhile: the observers go from the widgets still there.
    std::vector<vtkWeakPointer<vtkObject>> watched;
    for (auto* set : {&watch.implants, &watch.crosses, &watch.nerves})
      for (vtkObject* widget : *set) {
        widget->AddObserver(vtkCommand::StartInteractionEvent, started);
        watched.push_back(widget);
      }
    const QPoint at = PixelOf(s.page, p[0], p[1]);
    switch (action) {
      case Action::LeftClick: Click(s.page, at); break;
      case Action::RightClick: Click(s.page, at, Qt::RightButton); break;
      case Action::Drag: Drag(s.page, at, at + QPoint(25, 30)); break;
    }
    plat::test::PumpEventsFor(50);
    for (vtkObject* widget : watched)
      if (widget) widget->RemoveObserver(started);
    return watch.taker;
  }
};

/// One tool of the table: its cases run in a test of their own.
class ToolTable : public PressRoutingInMainWindow, public ::testing::WithParamInterface<ToolRow> {};

/// The row's name as a test name: letters, digits and underscores.
std::string TestNameOf(const char* name) {
  std::string id = name;
  for (char& c : id)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return id;
}

TEST_P(ToolTable, TheToolInUseTakesEveryPressAndWidgetsOnlyWithoutOne) {
  const ToolRow& row = GetParam();
  const Target targets[] = {Target::Empty, Target::Implant, Target::TwoImplants,
                            Target::CrossLine, Target::NerveHandle};
  const Action actions[] = {Action::LeftClick, Action::RightClick, Action::Drag};
  for (Target target : targets) {
    for (Action action : actions) {
      SCOPED_TRACE(std::string(row.name) + ", " + NameOf(action) + " on " + NameOf(target));
      RunWithTargets([&](Scene& s) {
        if (row.take) row.take(s);
        if (row.drawing) Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
        plat::test::PumpEventsFor(50);
        const double before = row.holds(s);
        const Taker taker = Act(s, target, action);
        const Taker expected = row.take ? Taker::Nobody : UntooledTaker(target, action);
        EXPECT_EQ(taker, expected) << NameOf(taker) << " took the press, not " << NameOf(expected);
        const double after = row.holds(s);
        EXPECT_TRUE(row.expect(action, before, after, s))
            << "the tool holds " << before << " before and " << after << " after";
        // The right click of a finished line asks its name; the box is closed unanswered.
        CurrentTool.store(0);
      });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ToolRow>& info) {
                           return TestNameOf(info.param.name);
                         });

/// A tool taken and then ended on one of the paths that end it; afterwards no tool is in use.
struct ToolEnd {
  const char* name;
  std::function<void(Scene&)> begin;
  std::function<void(Scene&)> end;
  bool implantsShown = true;  ///< false: the end takes the implants' sections away (a load)
};

void TakeDrawCurve(Scene& s) {
  Toggle(s, 1048);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return s.page.IsDrawingCurve(); }));
}

/// Takes the tool and lets it go again by its own button or menu item.
std::function<void(Scene&)> TakeAndLetGo(UINT id) {
  return [id](Scene& s) {
    Toggle(s, id);
    plat::test::PumpEventsFor(50);
    Toggle(s, id);
  };
}

/// Takes the measurement tool and makes its first click.
std::function<void(Scene&)> HalfDraw(UINT id) {
  return [id](Scene& s) {
    Toggle(s, id);
    Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return s.measure.Manager().Drawing(); }));
  };
}

const ToolEnd kToolEnds[] = {
    // The curve being drawn, left for another tool that is then let go.
    {"curve_then_distance", TakeDrawCurve, TakeAndLetGo(1031)},
    {"curve_then_polyline_menu", TakeDrawCurve, TakeAndLetGo(32797)},
    {"curve_then_area_menu", TakeDrawCurve, TakeAndLetGo(32795)},
    {"curve_then_arrow_note_menu", TakeDrawCurve, TakeAndLetGo(32900)},
    {"curve_then_magnifier", TakeDrawCurve, TakeAndLetGo(1335)},
    {"curve_then_oblique_tool", TakeDrawCurve, TakeAndLetGo(1178)},
    {"curve_then_implant_tool", TakeDrawCurve, TakeAndLetGo(1052)},
    {"curve_then_nerve_drawing", TakeDrawCurve, TakeAndLetGo(1068)},
    {"curve_then_nerve_editing", TakeDrawCurve, TakeAndLetGo(1070)},
    {"curve_then_tooth_outline", TakeDrawCurve, TakeAndLetGo(1056)},
    // The curve tool's own button, a layout, a page and a load end it.
    {"curve_own_button", TakeDrawCurve, [](Scene& s) { Toggle(s, 1048); }},
    {"curve_ended_by_aligned_views", TakeDrawCurve, TakeAndLetGo(1179)},
    {"curve_ended_by_another_page",
     TakeDrawCurve,
     [](Scene& s) {
       s.window.ShowTabPage(1);
       plat::test::PumpEventsFor(50);
       s.window.ShowTabPage(0);
     }},
    {"curve_ended_by_a_load",
     TakeDrawCurve,
     [](Scene& s) {
       vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
       plat::SendMessage(s.page.GetSafeHwnd(), UM_DATA_LOADED,
                         zect::zd::VolumeToMessageParam(ramp), 0);
       ASSERT_TRUE(plat::test::WaitUntil([&] { return s.page.Slices().FirstSlicesShown(); }));
     },
     false},
    // A data set loaded through the main window, as the reader hands it over, ends a mode: the
    // drags of the new data are the widgets' again.
    {"zoom_ended_by_a_load",
     [](Scene& s) { Toggle(s, 1024); },
     [](Scene& s) {
       vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
       plat::SendMessage(s.window.GetSafeHwnd(), UM_DATA_LOADED,
                         zect::zd::VolumeToMessageParam(ramp), 0);
       ASSERT_TRUE(plat::test::WaitUntil([&] { return s.page.Slices().FirstSlicesShown(); }));
       EXPECT_FALSE(s.window.GetToolPanel()->IsButtonPressed(1024))
           << "zoom stayed pressed across the load";
     },
     false},
    // Another tool chosen at once, before events ran: the drawing must not begin after it.
    {"curve_then_distance_at_once",
     [](Scene& s) {
       Toggle(s, 1048);
       Toggle(s, 1031);
     },
     [](Scene& s) { Toggle(s, 1031); }},
    // The 3D measurements let the other tools go as the 2D ones do.
    {"curve_then_3d_distance", TakeDrawCurve, TakeAndLetGo(32859)},
    {"zoom_then_3d_angle", [](Scene& s) { Toggle(s, 1024); }, TakeAndLetGo(32860)},
    // A measurement half drawn when its own button or menu item is let go.
    {"distance_half_drawn_let_go", HalfDraw(1031), [](Scene& s) { Toggle(s, 1031); }},
    {"polyline_half_drawn_let_go", HalfDraw(32797), [](Scene& s) { Toggle(s, 32797); }},
};

class ToolEnds : public PressRoutingInMainWindow, public ::testing::WithParamInterface<ToolEnd> {};

// After a tool ended, whichever way, no tool is in use: its button is up and the widgets under
// the pointer take the presses again (the cross line, an implant's section).
TEST_P(ToolEnds, AnEndedToolLeavesThePressesToTheWidgets) {
  const ToolEnd& path = GetParam();
  RunWithTargets([&](Scene& s) {
    path.begin(s);
    plat::test::PumpEventsFor(50);
    path.end(s);
    IToolPanel& panel = *s.window.GetToolPanel();
    EXPECT_TRUE(plat::test::WaitUntil([&] { return !panel.IsButtonPressed(1048); }))
        << "the curve tool's button stayed pressed";
    plat::test::PumpEventsFor(50);
    EXPECT_FALSE(s.page.IsDrawingCurve());
    EXPECT_EQ(s.measure.Manager().Drawing(), nullptr) << "a measurement is still drawn";
    ASSERT_EQ(CurrentTool.load(), 0);

    const Point3 crossBefore = s.page.GetCrossPoint();
    EXPECT_EQ(Act(s, Target::CrossLine, Action::Drag), Taker::CrossLine);
    const Point3 crossAfter = s.page.GetCrossPoint();
    EXPECT_GT(std::hypot(crossAfter[0] - crossBefore[0], crossAfter[1] - crossBefore[1]), 1)
        << "the cross line did not move";
    if (path.implantsShown) EXPECT_EQ(Act(s, Target::Implant, Action::Drag), Taker::Implant);
    // No view is held (the curve's claim covered every one, the 3D view's too), and the other
    // views' widgets take presses: the panorama's across line, the other slices' cross lines.
    EXPECT_FALSE(pressrouter::Claimed()) << "a claim outlived its tool";
    EXPECT_TRUE(pressrouter::MayTakePress(s.page.GetPanAcrossWidget())) << "in the panorama";
    for (int slice : {ctslices::kSagittal, ctslices::kCoronal})
      EXPECT_TRUE(pressrouter::MayTakePress(s.page.GetCrossWidget(slice))) << "slice " << slice;
  });
}

INSTANTIATE_TEST_SUITE_P(Paths, ToolEnds, ::testing::ValuesIn(kToolEnds),
                         [](const ::testing::TestParamInfo<ToolEnd>& info) {
                           return std::string(info.param.name);
                         });

/// A tool in use, and then a path that ends, suspends or passes it: afterwards the buttons
/// shown pressed are exactly the tools in use, and the presses go where those tools say.
struct ToolPath {
  const char* name;
  std::function<void(Scene&)> begin;
  std::function<void(Scene&)> path;
  std::function<void(Scene&)> check;
};

ToolPanel& PanelOf(Scene& s) { return *dynamic_cast<ToolPanel*>(s.window.GetToolPanel()); }

/// A segmenter whose region is one voxel: its shape is not what these tests look at.
class OneVoxelAirway final : public IAirwaySegmenter {
 public:
  OneVoxelAirway() {
    region_->SetDimensions(1, 1, 1);
    region_->AllocateScalars(VTK_SHORT, 1);
  }
  vtkImageData* ExtractFromSeed(const double[3], int, int, int, int) override { return region_; }

 private:
  vtkNew<vtkImageData> region_;
};

/// Advanced > Airway Extraction, the tool linked as the program links it but growing in the
/// page's volume (the scene's volume went to the page, not through the window) into
/// AirwayView().
void TakeAirway(Scene& s) {
  AirwayView().shown = nullptr;
  ViewTools::Links links;
  links.mainWindow = &s.window;
  links.seedFrame = [&page = s.page](int slice, double centre[3], double axes[16]) {
    return page.GetSliceSeedFrame(slice, centre, axes);
  };
  links.renderVolume = [&page = s.page] { return page.Slices().Snapshot().volume.Get(); };
  links.makeSegmenter = [](vtkImageData*) -> std::unique_ptr<IAirwaySegmenter> {
    return std::make_unique<OneVoxelAirway>();
  };
  links.view3D = []() -> I3DViewControl* { return &AirwayView(); };
  links.menu = [&window = s.window] { return window.GetMenu(); };
  links.airThreshold = [] { return 0.0; };
  s.window.Plugins().viewTools = std::make_unique<ViewTools>(std::move(links));
  Command(s, kToolAirwaySeed, false);
  ASSERT_EQ(CurrentTool.load(), kToolAirwaySeed) << "the airway tool was not armed";
}

/// The tools the table shows in use (a button pressed, an item ticked).
std::set<std::string> ShownTools(Scene& s) {
  std::set<std::string> shown;
  for (const tooltable::Tool& tool : tooltable::Tools())
    if (PanelOf(s).ShownInUse(tool)) shown.insert(tool.name);
  return shown;
}

/// The tools the program has in use, read from what each holds, not from the panel.
std::set<std::string> LiveTools(Scene& s) {
  std::set<std::string> live;
  switch (PanelOf(s).ViewMode()) {
    case VIEW_MODE_PAN: live.insert("pan"); break;
    case VIEW_MODE_SPIN: live.insert("spin"); break;
    case VIEW_MODE_ZOOM: live.insert("zoom"); break;
    default: break;
  }
  if (s.page.IsDrawingCurve()) live.insert("draw curve");
  const tooltable::Tool* armed = tooltable::ToolArming(CurrentTool.load());
  if (armed && armed->kind != tooltable::ToolKind::HandleTool) live.insert(armed->name);
  // The airway tool after its seed: the region it grew in the 3D view.
  if (AirwayView().shown) live.insert("airway seed");
  return live;
}

/// Every tool shown is in use and every tool in use is shown (nerve adjusting is held by its
/// button, and a measurement once started has no CurrentTool: they are told by their presses).
void ExpectShownAreInUse(Scene& s) {
  std::set<std::string> shown = ShownTools(s);
  std::set<std::string> live = LiveTools(s);
  shown.erase("adjust nerve");
  const HistogramTool& histogram = s.measure.Manager().Histogram();
  const bool histogramDrawn =
      histogram.Spline() || (histogram.Contour() && histogram.Contour()->GetEnabled());
  for (const char* measure :
       {"line distance", "angle", "histogram", "polyline length", "curve length", "polygon area",
        "curved area", "curve note", "3D distance", "3D angle"}) {
    const bool drawn = std::string(measure) == "histogram"
                           ? histogramDrawn
                           : s.measure.Manager().Drawing() != nullptr;
    if (shown.count(measure) && drawn) live.insert(measure);
  }
  auto list = [](const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "[" + name + "]";
    return text;
  };
  EXPECT_EQ(list(shown), list(live)) << "shown pressed, and in use";
}

double AxialScale(Scene& s) {
  return s.page.GetViewWindow(IDC_VIEW_AXIAL)->GetActiveCamera()->GetParallelScale();
}

std::vector<Point3> ImplantCentres(Scene& s) {
  ImplantManager& implants = *s.window.GetImplantManager();
  std::vector<Point3> centres;
  for (int i = 0; i < implants.ListLength(); ++i) {
    const SImplantData record = implants.ImplantRecord(i);
    centres.push_back({record.Center[0], record.Center[1], record.Center[2]});
  }
  return centres;
}

void ExpectImplantsStay(Scene& s, const std::vector<Point3>& before) {
  const std::vector<Point3> after = ImplantCentres(s);
  ASSERT_EQ(after.size(), before.size()) << "an implant was planted or removed";
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_LT(std::hypot(after[i][0] - before[i][0], after[i][1] - before[i][1]), 1e-9)
        << "implant " << i << " moved";
}

/// Puts the first point of the fixture's nerve on the single implant's ring and switches
/// Adjust nerve on for it, as the user does.
void AdjustNerveOverImplant(Scene& s) {
  NerveManager& nerves = *s.window.GetNerveManager();
  const int index = nerves.ListLength() - 1;
  nerves.GetNerve(index)->points->SetPoint(0, kImplantRing[0], kImplantRing[1],
                                           s.page.GetCrossPoint()[2]);
  nerves.currentIndex = index;
  Toggle(s, 1070);
  plat::test::PumpEventsFor(50);
}

/// A drag on the nerve handle that lies on the implant's ring: true when the nerve's point
/// moved.
bool DragNerveHandleOverImplant(Scene& s) {
  NerveManager& nerves = *s.window.GetNerveManager();
  vtkPoints* points = nerves.GetNerve(nerves.ListLength() - 1)->points;
  double before[3], after[3];
  points->GetPoint(0, before);
  Drag(s.page, PixelOf(s.page, kImplantRing[0], kImplantRing[1]),
       PixelOf(s.page, kImplantRing[0], kImplantRing[1]) + QPoint(25, 30));
  plat::test::PumpEventsFor(50);
  points->GetPoint(0, after);
  return std::hypot(after[0] - before[0], after[1] - before[1]) > 1;
}

/// A drag across the cross line: true when the cross moved.
bool DragCrossLine(Scene& s) {
  const Point3 before = s.page.GetCrossPoint();
  Drag(s.page, PixelOf(s.page, before[0] + 5, before[1]),
       PixelOf(s.page, before[0] + 5, before[1]) + QPoint(25, 30));
  plat::test::PumpEventsFor(50);
  const Point3 after = s.page.GetCrossPoint();
  return std::hypot(after[0] - before[0], after[1] - before[1]) > 1;
}

/// A view mode pressed over a tool holds the whole tool: the mode's drag moves the camera, the
/// tool takes nothing, and it goes on where it was when the mode is released.
std::function<void(Scene&)> ModeHoldsTool(UINT mode, std::function<double(Scene&)> holds) {
  return [mode, holds](Scene& s) {
    ExpectShownAreInUse(s);
    const double held = holds(s);
    const double scale = AxialScale(s);
    const std::vector<Point3> implants = ImplantCentres(s);
    Drag(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]), PixelOf(s.page, kImplantRing[0], kImplantRing[1]));
    Drag(s.page, PixelOf(s.page, kImplantRing[0], kImplantRing[1]), PixelOf(s.page, kEmpty[0], kEmpty[1]));
    plat::test::PumpEventsFor(50);
    EXPECT_EQ(holds(s), held) << "the held tool took a press of the mode";
    if (mode == 1024) EXPECT_GT(std::abs(AxialScale(s) - scale), 1e-6) << "the zoom did not zoom";
    ExpectImplantsStay(s, implants);
    Toggle(s, mode);
    plat::test::PumpEventsFor(50);
    ExpectShownAreInUse(s);
    Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]));
    plat::test::PumpEventsFor(50);
    EXPECT_EQ(holds(s), held + 1) << "the tool did not go on after the mode";
  };
}

double NervePoints(Scene& s) { return s.window.GetNerveManager()->GetDrawingPointCount(); }

const ToolPath kToolPaths[] = {
    {"zoom_holds_draw_curve",
     [](Scene& s) {
       TakeDrawCurve(s);
       Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
     },
     [](Scene& s) { Toggle(s, 1024); }, ModeHoldsTool(1024, [](Scene& s) { return double(CurveNodes(s)); })},
    {"pan_holds_draw_nerve",
     [](Scene& s) {
       Toggle(s, 1068);
       Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
     },
     [](Scene& s) { Toggle(s, 1022); }, ModeHoldsTool(1022, NervePoints)},
    {"zoom_holds_adjust_nerve", AdjustNerveOverImplant, [](Scene& s) { Toggle(s, 1024); },
     [](Scene& s) {
       ExpectShownAreInUse(s);
       const double scale = AxialScale(s);
       EXPECT_FALSE(DragNerveHandleOverImplant(s)) << "a handle took the zoom's drag";
       EXPECT_GT(std::abs(AxialScale(s) - scale), 1e-6) << "the zoom did not zoom";
       Toggle(s, 1024);
       plat::test::PumpEventsFor(50);
       EXPECT_TRUE(DragNerveHandleOverImplant(s)) << "adjusting did not go on after the zoom";
     }},
    {"adjust_nerve_under_distance_on_and_off", AdjustNerveOverImplant,
     [](Scene& s) {
       Toggle(s, 1031);
       plat::test::PumpEventsFor(50);
       Toggle(s, 1031);
     },
     [](Scene& s) {
       ExpectShownAreInUse(s);
       ASSERT_TRUE(PanelOf(s).IsPressed(1070));
       const std::vector<Point3> implants = ImplantCentres(s);
       EXPECT_TRUE(DragNerveHandleOverImplant(s)) << "the handle over the implant did not move";
       ExpectImplantsStay(s, implants);
       EXPECT_TRUE(DragCrossLine(s)) << "beside the handles the cross line takes the drag";
     }},
    {"adjust_nerve_held_by_distance", AdjustNerveOverImplant, [](Scene& s) { Toggle(s, 1031); },
     [](Scene& s) {
       ExpectShownAreInUse(s);
       const std::vector<Point3> implants = ImplantCentres(s);
       const int measured = s.measure.Manager().Count();
       EXPECT_FALSE(DragNerveHandleOverImplant(s)) << "a handle took the distance's press";
       ExpectImplantsStay(s, implants);
       EXPECT_TRUE(s.measure.Manager().Drawing() || s.measure.Manager().Count() > measured)
           << "the distance did not take the press";
     }},
    {"implant_placing_ended_by_right_click",
     [](Scene& s) { Toggle(s, 1052); },
     [](Scene& s) {
       Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]), Qt::RightButton);
       plat::test::PumpEventsFor(50);
     },
     [](Scene& s) {
       ExpectShownAreInUse(s);
       EXPECT_FALSE(PanelOf(s).IsPressed(1052));
       const std::vector<Point3> implants = ImplantCentres(s);
       EXPECT_TRUE(DragCrossLine(s)) << "the cross line did not take its drag";
       ExpectImplantsStay(s, implants);
     }},
    {"window_capture_ends_draw_curve", TakeDrawCurve,
     [](Scene& s) { Command(s, tooltable::kWindowCaptureCommand, false); },
     [](Scene& s) {
       ExpectShownAreInUse(s);
       EXPECT_FALSE(s.page.IsDrawingCurve()) << "the curve kept its presses beside the capture";
       EXPECT_EQ(CurrentTool.load(), kToolCaptureView);
     }},
    {"implant_placing_ends_draw_curve", TakeDrawCurve, [](Scene& s) { Toggle(s, 1052); },
     [](Scene& s) {
       ExpectShownAreInUse(s);
       EXPECT_FALSE(s.page.IsDrawingCurve());
     }},
};

class ToolPaths : public PressRoutingInMainWindow, public ::testing::WithParamInterface<ToolPath> {};

TEST_P(ToolPaths, ButtonsShowTheToolsInUseAndPressesGoWhereTheySay) {
  const ToolPath& row = GetParam();
  RunWithTargets([&](Scene& s) {
    MapCaptureCommands(s.window, [] {});
    row.begin(s);
    plat::test::PumpEventsFor(50);
    row.path(s);
    plat::test::PumpEventsFor(50);
    row.check(s);
    CurrentTool.store(0);
  });
}

INSTANTIATE_TEST_SUITE_P(Paths, ToolPaths, ::testing::ValuesIn(kToolPaths),
                         [](const ::testing::TestParamInfo<ToolPath>& info) {
                           return std::string(info.param.name);
                         });

// The 3D distance chosen while a curve is half drawn: the curve leaves the axial view in a
// frame of its own, not at whatever redraws the view next.
TEST_F(PressRoutingInMainWindow, AToolEndingTheCurveRedrawsItsViewAtOnce) {
  RunWithTargets([&](Scene& s) {
    TakeDrawCurve(s);
    Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
    Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]));
    plat::test::PumpEventsFor(50);
    vtkRenderWindow* axial = s.page.GetViewWindow(IDC_VIEW_AXIAL)->GetRenderWindow();
    int frames = 0;
    vtkNew<vtkCallbackCommand> counter;
    counter->SetClientData(&frames);
    counter->SetCallback(
        [](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    const unsigned long tag = axial->AddObserver(vtkCommand::EndEvent, counter);
    Toggle(s, 32859);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return frames > 0; }))
        << "the half-drawn curve stayed drawn in the axial view";
    axial->RemoveObserver(tag);
    EXPECT_FALSE(s.page.IsDrawingCurve());
    ExpectShownAreInUse(s);
  });
}

/// A user's click in view at its widget pixel; waits until the view has handled it.
void ClickIn(plat::VtkViewHost& view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  Post(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  Post(view, QEvent::MouseButtonPress, at, button, button);
  Post(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  QCoreApplication::sendPostedEvents(&view);
}

/// Draws a curve through the fixture and waits for the panorama layout it makes.
void ShowPanoramaLayout(Scene& s) {
  TakeDrawCurve(s);
  for (const double* p : {kStart, kImplantRing, kEmpty}) Click(s.page, PixelOf(s.page, p[0], p[1]));
  Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]), Qt::RightButton);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return s.page.IsPanoramaLayoutShown(); }));
  plat::test::PumpEventsFor(50);
}

// On the panorama a click seeks the cross-sections, but not a click that a measurement takes:
// neither its first, nor the last, after which the name box was answered.
TEST_F(PressRoutingInMainWindow, AMeasurementOnThePanoramaLeavesTheCrossSectionsWhereTheyAre) {
  for (UINT tool : {1031u, 1032u}) {
    SCOPED_TRACE(tool);
    RunWithTargets([&](Scene& s) {
      ShowPanoramaLayout(s);
      vtkMFCWindowZE& panorama = *s.page.GetViewWindow(IDC_VIEW_PANORAMA);
      const QPoint centre(panorama.width() / 2, panorama.height() / 2);
      ClickIn(panorama, centre);
      plat::test::PumpEventsFor(100);
      const int position = s.page.CrossScrollPosition();
      const int measured = s.measure.Manager().Count();
      Toggle(s, tool);
      const QPoint clicks[] = {centre + QPoint(-70, 10), centre + QPoint(60, -20),
                               centre + QPoint(90, 20)};
      for (int i = 0; i < (tool == 1031u ? 2 : 3); ++i) {
        ClickIn(panorama, clicks[i]);
        plat::test::PumpEventsFor(50);
      }
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !s.measure.Manager().Drawing(); }))
          << "the measurement was not finished";
      plat::test::PumpEventsFor(100);
      EXPECT_EQ(s.page.CrossScrollPosition(), position) << "the measurement's click also sought";
      EXPECT_LE(s.measure.Manager().Count(), measured + 1);
    });
  }
}

// The panorama's MPR/MIP label is the view's own control: under a measurement tool each click
// on it switches the mode and places no point.
TEST_F(PressRoutingInMainWindow, ThePanoramaModeLabelAnswersEveryClickUnderAMeasurementTool) {
  RunWithTargets([&](Scene& s) {
    ShowPanoramaLayout(s);
    vtkMFCWindowZE& panorama = *s.page.GetViewWindow(IDC_VIEW_PANORAMA);
    vtkZeTextWidget* label = panorama.GetModeLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->GetEnabled());
    auto* rep = vtkZeBorderRepresentation::SafeDownCast(label->GetRepresentation());
    ASSERT_NE(rep, nullptr);
    panorama.Render();
    const double* corner = rep->GetPosition();
    const double* size = rep->GetPosition2();
    const QPoint on(static_cast<int>((corner[0] + size[0] / 2) * panorama.width()),
                    static_cast<int>((1 - corner[1] - size[1] / 2) * panorama.height()));
    const int measured = s.measure.Manager().Count();
    Toggle(s, 1031);
    for (int click = 1; click <= 8; ++click) {
      // The label's counter steps through MPR and MIP, one step a click.
      const int mode = label->ClickCount;
      ClickIn(panorama, on);
      plat::test::PumpEventsFor(50);
      EXPECT_NE(label->ClickCount, mode) << "click " << click << " was not the label's";
      EXPECT_EQ(s.measure.Manager().Drawing(), nullptr) << "click " << click << " began a distance";
    }
    EXPECT_EQ(s.measure.Manager().Count(), measured);
  });
}

/// The representation of item when it is a nerve handle shown (enabled, with its glyph).
vtkZePolygonalHandleRepresentation3D* ShownNerveHandle(vtkObject* item) {
  auto* handle = vtkZeSectionHandleWidget::SafeDownCast(item);
  auto* rep = handle
                  ? vtkZePolygonalHandleRepresentation3D::SafeDownCast(handle->GetRepresentation())
                  : nullptr;
  return rep && rep->GetHandle() && handle->GetEnabled() ? rep : nullptr;
}

/// Display points of view where a nerve handle shown there lies on an implant's section.
std::vector<std::array<double, 2>> NerveHandlesOnImplants(vtkMFCWindowZE& view) {
  std::vector<std::array<double, 2>> spots;
  vtkCollection* widgets = view.GetWidgets();
  for (int i = 0; i < widgets->GetNumberOfItems(); ++i) {
    vtkZePolygonalHandleRepresentation3D* rep = ShownNerveHandle(widgets->GetItemAsObject(i));
    if (!rep) continue;
    // Over the handle's glyph, the places where an implant's outline crosses it.
    double bounds[6];
    rep->GetHandle()->GetBounds(bounds);
    for (int u = 0; u <= 8; ++u) {
      for (int v = 0; v <= 8; ++v) {
        double display[4];
        vtkInteractorObserver::ComputeWorldToDisplay(
            view.GetRenderer(), bounds[0] + (bounds[1] - bounds[0]) * u / 8,
            bounds[2] + (bounds[3] - bounds[2]) * v / 8, (bounds[4] + bounds[5]) / 2, display);
        const std::array<double, 2> d{display[0], display[1]};
        const int x = static_cast<int>(std::lround(d[0])), y = static_cast<int>(std::lround(d[1]));
        if (rep->ComputeInteractionState(x, y) != vtkZeHandleRepresentation::Outside &&
            OnAnImplantSection(view, d.data()))
          spots.push_back(d);
      }
    }
  }
  return spots;
}

/// The points of every nerve, in one list.
std::vector<Point3> AllNervePoints(Scene& s) {
  NerveManager& nerves = *s.window.GetNerveManager();
  std::vector<Point3> all;
  for (int n = 0; n < nerves.ListLength(); ++n) {
    vtkPoints* points = nerves.GetNerve(n)->points;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
      double p[3];
      points->GetPoint(i, p);
      all.push_back({p[0], p[1], p[2]});
    }
  }
  return all;
}

/// Lays the fixture's nerve from a to b and makes it the current nerve.
void LayNerve(Scene& s, const Point3& a, const Point3& b) {
  NerveManager& nerves = *s.window.GetNerveManager();
  const int index = nerves.ListLength() - 1;
  vtkPoints* points = nerves.GetNerve(index)->points;
  points->SetPoint(0, a[0], a[1], a[2]);
  points->SetPoint(1, b[0], b[1], b[2]);
  nerves.currentIndex = index;
}

/// The same from a to b in the axial plane of the cross point (in the panorama's height).
void LayNerve(Scene& s, const double a[2], const double b[2]) {
  const double z = s.page.GetCrossPoint()[2];
  LayNerve(s, Point3{a[0], a[1], z}, Point3{b[0], b[1], z});
}

/// The point of the panoramic curve where the cross-section of the cell lies, in the axial
/// plane of the cross point (the panorama's height).
Point3 CellSectionPoint(Scene& s, int cell) {
  PanCurveModel* model = s.page.GetPanCurveModel();
  vtkPoints* curve = model ? model->WorldCurve() : nullptr;
  if (!curve || curve->GetNumberOfPoints() < 2) return {0, 0, 0};
  const vtkIdType at = std::clamp<vtkIdType>(
      vtkIdType(std::max(1, model->crossSectionSpacing)) * (s.page.CrossScrollPosition() + cell), 0,
      curve->GetNumberOfPoints() - 2);
  double a[3], b[3];
  curve->GetPoint(at, a);
  curve->GetPoint(at + 1, b);
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, s.page.GetCrossPoint()[2]};
}

/// True when a point of any nerve moved by more than half a millimetre.
bool NervePointsMoved(const std::vector<Point3>& before, const std::vector<Point3>& after) {
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (std::abs(after[i][2] - before[i][2]) > 0.5 ||
        std::hypot(after[i][0] - before[i][0], after[i][1] - before[i][1]) > 0.5)
      return true;
  return false;
}

// Adjust nerve, another tool on and off, then a drag on a nerve handle lying on an implant's
// section in the panorama: the handle moves its point, the implant stays.
TEST_F(PressRoutingInMainWindow, AdjustNerveMovesItsHandleOverAnImplantInThePanorama) {
  RunWithTargets([&](Scene& s) {
    ShowPanoramaLayout(s);
    // The nerve runs through the implant on the curve.
    const double a[2] = {kImplantRing[0] - 1, kImplantRing[1]};
    const double b[2] = {kImplantRing[0] + 1, kImplantRing[1]};
    LayNerve(s, a, b);
    Toggle(s, 1070);
    Toggle(s, 1032);
    plat::test::PumpEventsFor(50);
    Toggle(s, 1032);
    plat::test::PumpEventsFor(100);
    ExpectShownAreInUse(s);
    ASSERT_TRUE(PanelOf(s).IsPressed(1070));

    vtkMFCWindowZE& view = *s.page.GetViewWindow(IDC_VIEW_PANORAMA);
    std::vector<std::array<double, 2>> spots;
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      view.Render();
      spots = NerveHandlesOnImplants(view);
      return !spots.empty();
    })) << "no nerve handle on an implant's section in the panorama";
    const std::vector<Point3> implants = ImplantCentres(s);
    const std::vector<Point3> before = AllNervePoints(s);
    const QPoint at = PixelOfDisplay(view, spots.front().data());
    Drag(view, at, at + QPoint(0, 25));
    plat::test::PumpEventsFor(50);
    EXPECT_TRUE(NervePointsMoved(before, AllNervePoints(s)))
        << "the handle in the panorama did not move its point";
    ExpectImplantsStay(s, implants);
  });
}

// The nerve tool switched off with a nerve half drawn: the nerve goes with its point markers.
TEST_F(PressRoutingInMainWindow, ANerveToolSwitchedOffTakesItsUnfinishedNerveAndMarkersAway) {
  RunWithTargets([&](Scene& s) {
    NerveManager& nerves = *s.window.GetNerveManager();
    const int listed = nerves.ListLength();
    const size_t handlesBefore = NerveHandles(s).size();
    Command(s, 1068, true);
    Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
    Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return nerves.GetDrawingPointCount() == 2; }));
    ASSERT_GT(NerveHandles(s).size(), 0u);

    s.window.GetToolPanel()->SetButtonPressed(1068, false);
    Command(s, 1068, false);
    plat::test::PumpEventsFor(50);
    EXPECT_EQ(CurrentTool.load(), 0);
    EXPECT_EQ(nerves.GetDrawingPointCount(), 0);
    EXPECT_EQ(nerves.DrawingNerve(), nullptr);
    EXPECT_EQ(nerves.ListLength(), listed) << "an unfinished nerve was listed";
    EXPECT_LE(NerveHandles(s).size(), handlesBefore) << "the drawn points' markers stayed";
  });
}

// Nerve editing is a tool in use that works through its handles: a handle lying on an
// implant's section is the handle's to move, and the implant stays; beside its handles the
// implants and the cross line take presses as without a tool.
TEST_F(PressRoutingInMainWindow, NerveEditingMovesItsHandleOverAnImplantNotTheImplant) {
  const struct {
    const char* where;
    double x, y;
  } spots[] = {{"on an implant's ring", kImplantRing[0], kImplantRing[1]},
               {"on an implant's axis", kImplantFoot[0], kImplantFoot[1]},
               {"on two overlapping implants", kPairRing[0], kPairRing[1]}};
  for (const auto& spot : spots) {
    SCOPED_TRACE(spot.where);
    RunWithTargets([&](Scene& s) {
      NerveManager& nerves = *s.window.GetNerveManager();
      ImplantManager& implants = *s.window.GetImplantManager();
      const int index = nerves.ListLength() - 1;
      NerveNode* nerve = nerves.GetNerve(index);
      nerve->points->SetPoint(0, spot.x, spot.y, s.page.GetCrossPoint()[2]);
      nerves.currentIndex = index;
      // Nerve > Adjust: the current nerve's handles are shown anew.
      Toggle(s, 1070);
      ASSERT_EQ(CurrentTool.load(), kToolNerveEditing);
      plat::test::PumpEventsFor(50);
      ASSERT_EQ(NerveHandles(s).size(), 2u);
      const std::vector<Point3> centres = ImplantCentres(s);
      double before[3];
      nerve->points->GetPoint(0, before);

      const double at[2] = {spot.x, spot.y};
      EXPECT_EQ(Act(s, at, Action::Drag), Taker::NerveHandle);
      double after[3];
      nerve->points->GetPoint(0, after);
      EXPECT_GT(std::hypot(after[0] - before[0], after[1] - before[1]), 1)
          << "the nerve's point did not move";
      for (int i = 0; i < implants.ListLength(); ++i) {
        const SImplantData record = implants.ImplantRecord(i);
        EXPECT_NEAR(record.Center[0], centres[i][0], 1e-9) << "implant " << i << " moved";
        EXPECT_NEAR(record.Center[1], centres[i][1], 1e-9) << "implant " << i << " moved";
      }
      // Beside its handles the tool leaves the presses to the widgets.
      EXPECT_EQ(Act(s, Target::CrossLine, Action::Drag), Taker::CrossLine);
      const Target other = spot.x == kPairRing[0] ? Target::Implant : Target::TwoImplants;
      EXPECT_EQ(Act(s, other, Action::Drag), Taker::Implant);
    });
  }
}

// The panorama layout adjusts the curve in the pan slice view: a press on a node of the curve
// lying on an implant's section moves the node, and the implant stays.
TEST_F(PressRoutingInMainWindow, CurveAdjustingMovesItsNodeOverAnImplantNotTheImplant) {
  RunWithTargets([&](Scene& s) {
    // A curve with its middle node on the single implant's ring, drawn in the axial view.
    TakeDrawCurve(s);
    for (const double* p : {kStart, kImplantRing, kEmpty})
      Click(s.page, PixelOf(s.page, p[0], p[1]));
    Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]), Qt::RightButton);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return s.page.IsPanoramaLayoutShown(); }));
    vtkMFCWindowZE& panSlice = *s.page.GetViewWindow(IDC_VIEW_PAN_SLICE);
    vtkZeFinalPointActionContourWidget* curve = s.page.GetCurveWidget(3);
    vtkContourRepresentation* rep = curve->GetContourRepresentation();
    ASSERT_GE(rep->GetNumberOfNodes(), 3);
    double node[2] = {0, 0};
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      panSlice.Render();
      return rep->GetNthNodeDisplayPosition(1, node) && OnAnImplantSection(panSlice, node);
    })) << "no implant's section under the curve's node in the pan slice view";

    ImplantManager& implants = *s.window.GetImplantManager();
    const std::vector<Point3> centres = ImplantCentres(s);
    bool curveTook = false;
    vtkNew<vtkCallbackCommand> started;
    started->SetClientData(&curveTook);
    started->SetCallback(
        [](vtkObject*, unsigned long, void* took, void*) { *static_cast<bool*>(took) = true; });
    const unsigned long tag = curve->AddObserver(vtkCommand::StartInteractionEvent, started);
    const QPoint at = PixelOfDisplay(panSlice, node);
    Drag(panSlice, at, at + QPoint(25, 30));
    plat::test::PumpEventsFor(50);
    curve->RemoveObserver(tag);

    EXPECT_TRUE(curveTook) << "the curve's node did not take the press";
    for (int i = 0; i < implants.ListLength(); ++i) {
      const SImplantData record = implants.ImplantRecord(i);
      EXPECT_NEAR(record.Center[0], centres[i][0], 1e-9) << "implant " << i << " moved";
      EXPECT_NEAR(record.Center[1], centres[i][1], 1e-9) << "implant " << i << " moved";
    }
  });
}

/// The widget pixel of view under the centre of shape, drawn through renderer.
QPoint PixelOfCentre(plat::VtkViewHost& view, vtkRenderer* renderer, vtkPolyData* shape) {
  double bounds[6], display[4];
  shape->GetBounds(bounds);
  vtkInteractorObserver::ComputeWorldToDisplay(renderer, (bounds[0] + bounds[1]) / 2,
                                               (bounds[2] + bounds[3]) / 2,
                                               (bounds[4] + bounds[5]) / 2, display);
  return PixelOfDisplay(view, display);
}

/// The widget pixel of a nerve handle shown in view (the panorama or a cross-section cell)
/// through renderer; false when none is shown inside it.
bool NerveHandleIn(plat::VtkViewHost& view, vtkRenderer* renderer, vtkCollection* widgets,
                   QPoint& at) {
  for (int i = 0; i < widgets->GetNumberOfItems(); ++i) {
    vtkZePolygonalHandleRepresentation3D* rep = ShownNerveHandle(widgets->GetItemAsObject(i));
    if (!rep) continue;
    at = PixelOfCentre(view, renderer, rep->GetHandle());
    if (view.rect().contains(at)) return true;
  }
  return false;
}

/// A pixel of the panorama that no widget takes: across from the nerve handle at handle, a
/// quarter of the height off the across line (a handle of its own that spans the image).
QPoint PanoramaPixelBeside(C3DDialog& page, vtkMFCWindowZE& panorama, QPoint handle) {
  const int line = PixelOfCentre(panorama, panorama.GetRenderer(),
                                 page.GetPanAcrossRepresentation()->GetTransformedHandle())
                       .y();
  const int x = handle.x() < panorama.width() / 2 ? panorama.width() * 7 / 8 : panorama.width() / 8;
  const int y =
      line < panorama.height() / 2 ? line + panorama.height() / 4 : line - panorama.height() / 4;
  return QPoint(x, y);
}

/// The cross-section cell showing a nerve handle, and the handle's pixel there; null when none.
vtkMFCWindowCW* CellWithNerveHandle(Scene& s, QPoint& at) {
  for (int i = 0; i < s.page.CrossCellCount(); ++i) {
    vtkMFCWindowCW* cell = s.page.GetCrossSectionWindow(i);
    if (cell && cell->isVisible() &&
        NerveHandleIn(*cell, cell->GetRenderer(), cell->GetWidgets(), at))
      return cell;
  }
  return nullptr;
}

/// A tool taken and let go while Adjust nerve stays pressed.
struct ToolBetween {
  const char* name;
  std::function<void(Scene&)> onAndOff;
};

const ToolBetween kToolsBetween[] = {
    {"fresh", [](Scene&) {}},
    {"distance", TakeAndLetGo(1031)},
    {"angle", TakeAndLetGo(1032)},
    {"histogram", TakeAndLetGo(1033)},
    {"polyline_menu", TakeAndLetGo(32797)},
    {"draw_nerve", TakeAndLetGo(1068)},
    {"magnifier", TakeAndLetGo(1335)},
    {"place_implant", TakeAndLetGo(1052)},
    {"zoom", TakeAndLetGo(1024)},
    // The implant tool ends with the implant it placed (here in a corner of the pan slice view,
    // away from the curve), not by its button.
    {"after_an_implant_is_placed",
     [](Scene& s) {
       Toggle(s, 1052);
       const int planted = s.window.GetImplantManager()->ListLength();
       vtkMFCWindowZE& panSlice = *s.page.GetViewWindow(IDC_VIEW_PAN_SLICE);
       ClickIn(panSlice, QPoint(panSlice.width() / 10, panSlice.height() / 10));
       ASSERT_TRUE(plat::test::WaitUntil([&] {
         return s.window.GetImplantManager()->ListLength() > planted && !PanelOf(s).IsPressed(1052);
       })) << "no implant was placed";
     }},
};

/// CurrentTool and the buttons agree: a value armed is a tool shown in use, and Adjust nerve
/// shown pressed while no other tool is in use is armed (held, negative, under a mode).
void ExpectArmedAgrees(Scene& s) {
  const int armed = CurrentTool.load();
  const tooltable::Tool* tool = tooltable::ToolArming(armed);
  if (armed != 0) {
    ASSERT_NE(tool, nullptr) << "CurrentTool " << armed << " is no tool's";
    EXPECT_TRUE(PanelOf(s).ShownInUse(*tool)) << tool->name << " is armed but not shown in use";
  }
  const bool otherInUse = !LiveTools(s).empty() || s.measure.Manager().Drawing() != nullptr;
  if (PanelOf(s).IsPressed(tooltable::kNerveAdjustButton) && !otherInUse)
    EXPECT_EQ(std::abs(armed), kToolNerveEditing) << "Adjust nerve is shown pressed, not armed";
}

class HandleDragsAfterATool : public PressRoutingInMainWindow,
                              public ::testing::WithParamInterface<ToolBetween> {};

// Adjust nerve in the panorama layout, another tool on and off meanwhile: the nerve's handles
// are shown and drawn in the panorama and in the cells, a drag on one moves its point, and a
// handle's drag in the panorama leaves the cross-sections where they are.
TEST_P(HandleDragsAfterATool, TheHandleMovesItsPointAndNothingElse) {
  RunWithTargets([&](Scene& s) {
    ShowPanoramaLayout(s);
    // A grid of six cells, as the layout chooser makes it.
    ChildWnd& grid = *s.page.GetPane(2);
    ASSERT_TRUE(grid.CreateGrid(grid.GetClientRect(), 3, 2));
    plat::SendMessage(s.page.GetSafeHwnd(), UM_CROSS_GRID_LAYOUT, 3, 2);
    s.page.UpdateCrossSections(&grid, true, true);
    ASSERT_GT(s.page.CrossCellCount(), 1);
    vtkMFCWindowZE& panorama = *s.page.GetViewWindow(IDC_VIEW_PANORAMA);
    // A nerve along the curve with a point in each of the last two cells' sections (the
    // middle of the panorama).
    const int cells = s.page.CrossCellCount();
    LayNerve(s, CellSectionPoint(s, cells - 2), CellSectionPoint(s, cells - 1));
    // The frames the cells draw from now on with a nerve handle among their widgets.
    struct FrameWatch {
      std::function<bool()> handleShown;
      int frames = 0;
    } watch{[&s] {
      QPoint unused;
      return CellWithNerveHandle(s, unused) != nullptr;
    }};
    vtkNew<vtkCallbackCommand> counter;
    counter->SetClientData(&watch);
    counter->SetCallback([](vtkObject*, unsigned long, void* client, void*) {
      auto* frames = static_cast<FrameWatch*>(client);
      if (frames->handleShown()) ++frames->frames;
    });
    std::vector<std::pair<vtkWeakPointer<vtkRenderWindow>, unsigned long>> observed;
    for (int i = 0; i < s.page.CrossCellCount(); ++i)
      if (vtkMFCWindowCW* cell = s.page.GetCrossSectionWindow(i))
        observed.emplace_back(cell->GetRenderWindow(),
                              cell->GetRenderWindow()->AddObserver(vtkCommand::EndEvent, counter));
    Toggle(s, 1070);
    plat::test::PumpEventsFor(50);
    GetParam().onAndOff(s);
    plat::test::PumpEventsFor(50);
    ASSERT_TRUE(PanelOf(s).IsPressed(1070));
    ExpectShownAreInUse(s);
    ExpectArmedAgrees(s);

    QPoint at;
    vtkMFCWindowCW* cell = nullptr;
    ASSERT_TRUE(plat::test::WaitUntil([&] { return (cell = CellWithNerveHandle(s, at)); }))
        << "no nerve handle in the cells";
    EXPECT_TRUE(plat::test::WaitUntil([&] { return watch.frames > 0; }))
        << "the cells' handles were not drawn";
    for (auto& [window, tag] : observed)
      if (window) window->RemoveObserver(tag);
    std::vector<Point3> before = AllNervePoints(s);
    Drag(*cell, at, at + QPoint(0, 15));
    plat::test::PumpEventsFor(50);
    EXPECT_TRUE(NervePointsMoved(before, AllNervePoints(s))) << "the handle in a cell did not move";

    ASSERT_TRUE(plat::test::WaitUntil([&] {
      panorama.Render();
      return NerveHandleIn(panorama, panorama.GetRenderer(), panorama.GetWidgets(), at);
    })) << "no nerve handle in the panorama";
    // The seeks the panorama asks of the page from now on.
    int seeks = 0;
    s.page.MapMessage(UM_CROSS_SECTION_SEEK, [&seeks](WPARAM, LPARAM) {
      ++seeks;
      return LRESULT(0);
    });
    // A click beside the handles seeks: the count sees the panorama's seeks.
    ClickIn(panorama, PanoramaPixelBeside(s.page, panorama, at));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return seeks > 0; }))
        << "a click beside the handles did not seek";
    plat::test::PumpEventsFor(100);
    const int clickSeeks = seeks;
    before = AllNervePoints(s);
    Drag(panorama, at, at + QPoint(0, 25));
    plat::test::PumpEventsFor(100);
    EXPECT_TRUE(NervePointsMoved(before, AllNervePoints(s)))
        << "the handle in the panorama did not move";
    EXPECT_EQ(seeks, clickSeeks) << "the handle's drag sought the cross-sections";
  });
}

INSTANTIATE_TEST_SUITE_P(Handles, HandleDragsAfterATool, ::testing::ValuesIn(kToolsBetween),
                         [](const ::testing::TestParamInfo<ToolBetween>& info) {
                           return std::string(info.param.name);
                         });

/// Answers the note's text box and the name box with "note" and OK.
bool NameIt(QWidget* modal) {
  auto* dialog = dynamic_cast<plat::Dialog*>(modal);
  auto* edit = dialog ? qobject_cast<QLineEdit*>(dialog->GetDlgItem(1365)) : nullptr;
  auto* ok = dialog ? qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK)) : nullptr;
  if (!edit || !ok) return false;
  edit->setText(QStringLiteral("note"));
  ok->click();
  return true;
}

/// Adjust nerve in use, another tool taken and then ended by itself or by the page rather than
/// by the panel's buttons.
struct EndUnderAdjust {
  const char* name;
  std::function<void(Scene&)> begin;
  std::function<void(Scene&)> end;
  bool panoramaLayout = false;  ///< the end leaves the panorama layout shown
};

const EndUnderAdjust kEndsUnderAdjust[] = {
    {"draw_curve_by_its_own_button",
     [](Scene& s) {
       TakeDrawCurve(s);
       Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
     },
     [](Scene& s) { Toggle(s, 1048); }},
    // Adjust curve shows the panorama layout, whose switch ends the drawing.
    {"draw_curve_by_the_layout", TakeDrawCurve, [](Scene& s) { Command(s, 1050, false); }, true},
    {"magnifier_by_a_right_click",
     [](Scene& s) {
       s.window.Plugins().viewTools = MakeViewTools(s.window);
       Toggle(s, 1335);
     },
     [](Scene& s) {
       Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]), Qt::RightButton);
       ASSERT_TRUE(plat::test::WaitUntil([&] { return !PanelOf(s).IsPressed(1335); }));
     }},
    {"implant_tool_by_the_implant_placed", [](Scene& s) { Toggle(s, 1052); },
     [](Scene& s) {
       Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]));
       ASSERT_TRUE(plat::test::WaitUntil([&] { return !PanelOf(s).IsPressed(1052); }));
     }},
    {"text_note_by_its_name", [](Scene& s) { Toggle(s, 32902); },
     [](Scene& s) {
       const int measured = s.measure.Manager().Count();
       Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]));
       ASSERT_TRUE(plat::test::WaitUntil([&] { return s.measure.Manager().Count() > measured; }))
           << "no note was made";
     }},
    {"window_capture_by_its_picture",
     [](Scene& s) { Command(s, tooltable::kWindowCaptureCommand, false); },
     [](Scene& s) { Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1])); }},
    // The seed hands the presses on to the region it grew, which the 3D view shows (its item
    // stays ticked with it) until the item is unticked.
    {"airway_by_its_seed", TakeAirway,
     [](Scene& s) {
       Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]));
       ASSERT_TRUE(plat::test::WaitUntil([] { return AirwayView().shown != nullptr; }))
           << "no airway was grown";
     }},
    {"airway_by_its_untick", TakeAirway, [](Scene& s) { Command(s, kToolAirwaySeed, false); }},
};

class EndsUnderAdjustNerve : public PressRoutingInMainWindow,
                             public ::testing::WithParamInterface<EndUnderAdjust> {};

// A tool taken while Adjust nerve is in use ends however it ends: afterwards its button is up,
// Adjust nerve is armed again, shown pressed, and its handles are shown and take their drags.
TEST_P(EndsUnderAdjustNerve, AdjustNerveGoesOnAfterTheOtherToolEnds) {
  const EndUnderAdjust& row = GetParam();
  // The capture's picture goes to a data folder of the test's own, and is not opened.
  const bool capture = std::string(row.name) == "window_capture_by_its_picture";
  std::vector<std::wstring> pictures;
  viewinput::SetSnapshotOpener([&pictures](const std::wstring& path) { pictures.push_back(path); });
  const std::wstring savedRoot = AppPaths::GetInstallRoot();
  if (capture) {
    std::filesystem::create_directories(scratch_.Path() / "CT-DATA");
    AppPaths::SetInstallRoot(scratch_.Path().wstring());
  }
  answerModal_ = NameIt;
  RunWithTargets([&](Scene& s) {
    MapCaptureCommands(s.window, [] {});
    if (row.panoramaLayout) ShowPanoramaLayout(s);
    AdjustNerveOverImplant(s);
    ASSERT_EQ(CurrentTool.load(), kToolNerveEditing);
    row.begin(s);
    plat::test::PumpEventsFor(50);
    row.end(s);
    plat::test::PumpEventsFor(100);
    ExpectShownAreInUse(s);
    ExpectArmedAgrees(s);
    EXPECT_TRUE(PanelOf(s).IsPressed(1070));
    EXPECT_EQ(CurrentTool.load(), kToolNerveEditing) << "Adjust nerve was not armed again";
    if (row.panoramaLayout) {
      vtkMFCWindowZE& panorama = *s.page.GetViewWindow(IDC_VIEW_PANORAMA);
      QPoint at;
      EXPECT_TRUE(plat::test::WaitUntil([&] {
        panorama.Render();
        return NerveHandleIn(panorama, panorama.GetRenderer(), panorama.GetWidgets(), at);
      })) << "no nerve handle in the panorama";
    } else {
      EXPECT_TRUE(DragNerveHandleOverImplant(s)) << "the handle over the implant did not move";
    }
    CurrentTool.store(0);
  });
  answerModal_ = nullptr;
  AppPaths::SetInstallRoot(savedRoot);
  viewinput::SetSnapshotOpener(OpenWithDesktop);
  if (capture) EXPECT_EQ(pictures.size(), 1u) << "the capture took no picture, or more";
}

INSTANTIATE_TEST_SUITE_P(Ends, EndsUnderAdjustNerve, ::testing::ValuesIn(kEndsUnderAdjust),
                         [](const ::testing::TestParamInfo<EndUnderAdjust>& info) {
                           return std::string(info.param.name);
                         });

/// A measurement tool with its first click made, and the clicks that finish it.
struct HalfDrawnTool {
  const char* name;
  UINT command;
  int clicksToFinish;  ///< left clicks after the first
  bool rightClickEnds;
};

const HalfDrawnTool kHalfDrawn[] = {
    {"distance", 1031, 1, false},     {"angle", 1032, 2, false},
    {"histogram", 1033, 2, true},     {"polyline", 32797, 1, true},
    {"polygon_area", 32795, 2, true}, {"curved_area", 32796, 2, true},
    {"curve_note", 32923, 1, true},
};

const UINT kModes[] = {1022, 1023, 1024};

/// The points the clicks after the first go to.
constexpr double kNextClicks[2][2] = {{-5, 7}, {2, -2}};

bool Finished(Scene& s, const HalfDrawnTool& tool, int measured) {
  if (tool.command == 1033) return s.measure.Manager().Histogram().Spline() != nullptr;
  return s.measure.Manager().Count() == measured + 1 && !s.measure.Manager().Drawing();
}

/// What the user sees of the axial view's camera: the shown middle, the way up, the zoom.
struct AxialCamera {
  std::array<double, 3> focal, up;
  double scale;
  explicit AxialCamera(Scene& s) {
    vtkCamera* camera = s.page.GetViewWindow(IDC_VIEW_AXIAL)->GetActiveCamera();
    camera->GetFocalPoint(focal.data());
    camera->GetViewUp(up.data());
    scale = camera->GetParallelScale();
  }
};

/// Empty when the mode's drag did what the mode does to the view (pan moves the middle, spin
/// turns the way up, zoom scales), else what it left unchanged.
std::string ModeDidItsDrag(UINT mode, const AxialCamera& before, const AxialCamera& after) {
  const auto moved = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) > 1e-6;
  };
  if (mode == 1022 && !moved(before.focal, after.focal)) return "the pan did not pan";
  if (mode == 1023 && !moved(before.up, after.up)) return "the spin did not turn";
  if (mode == 1024 && std::abs(before.scale - after.scale) <= 1e-6) return "the zoom did not zoom";
  return {};
}

class ModeOverHalfDrawn : public PressRoutingInMainWindow,
                          public ::testing::WithParamInterface<HalfDrawnTool> {};

// Zoom, pan or spin pressed while a measurement is half drawn holds it: the mode's drags zoom,
// pan or turn the view and take nothing of it, its button stays pressed, and once the mode is
// released the next clicks finish it.
TEST_P(ModeOverHalfDrawn, TheMeasurementGoesOnAfterTheMode) {
  const HalfDrawnTool& tool = GetParam();
  for (UINT mode : kModes) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    RunWithTargets([&](Scene& s) {
      const int measured = s.measure.Manager().Count();
      Toggle(s, tool.command);
      Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
      ASSERT_TRUE(plat::test::WaitUntil([&] {
        return s.measure.Manager().Drawing() || s.measure.Manager().Histogram().Contour();
      }));
      plat::test::PumpEventsFor(50);
      const std::set<std::string> drawing = ShownTools(s);
      Toggle(s, mode);
      plat::test::PumpEventsFor(50);
      ExpectShownAreInUse(s);
      const std::vector<Point3> implants = ImplantCentres(s);
      const AxialCamera before(s);
      Drag(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]), PixelOf(s.page, 0, 0));
      plat::test::PumpEventsFor(50);
      EXPECT_EQ(ModeDidItsDrag(mode, before, AxialCamera(s)), "");
      ExpectImplantsStay(s, implants);
      Toggle(s, mode);
      plat::test::PumpEventsFor(50);
      EXPECT_EQ(ShownTools(s), drawing) << "the mode ended the measurement's tool";
      for (int i = 0; i < tool.clicksToFinish; ++i)
        Click(s.page, PixelOf(s.page, kNextClicks[i][0], kNextClicks[i][1]));
      if (tool.rightClickEnds) {
        plat::test::PumpEventsFor(50);
        Click(s.page, PixelOf(s.page, kNextClicks[1][0], kNextClicks[1][1]), Qt::RightButton);
      }
      EXPECT_TRUE(plat::test::WaitUntil([&] { return Finished(s, tool, measured); }))
          << "the measurement was not finished after the mode";
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeOverHalfDrawn, ::testing::ValuesIn(kHalfDrawn),
                         [](const ::testing::TestParamInfo<HalfDrawnTool>& info) {
                           return std::string(info.param.name);
                         });

/// The histogram tool used: a contour of two clicks finished by a right click.
void UseHistogram(Scene& s) {
  const HistogramTool& histogram = s.measure.Manager().Histogram();
  const auto nodes = [&] {
    auto* rep =
        histogram.Contour()
            ? vtkContourRepresentation::SafeDownCast(histogram.Contour()->GetRepresentation())
            : nullptr;
    return rep ? rep->GetNumberOfNodes() : 0;
  };
  Toggle(s, 1033);
  Click(s.page, PixelOf(s.page, kStart[0], kStart[1]));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return nodes() >= 1; }));
  Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return nodes() >= 2; }));
  Click(s.page, PixelOf(s.page, kEmpty[0], kEmpty[1]), Qt::RightButton);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return s.measure.Manager().Histogram().Spline(); }));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return s.measure.HistogramWindow(); }));
}

// The histogram tool used, then Distance: its two clicks make the distance, however close
// together they reach the view (here both before the window handles anything else).
TEST_F(PressRoutingInMainWindow, DistanceAfterTheHistogramTakesItsTwoClicks) {
  RunWithTargets([&](Scene& s) {
    UseHistogram(s);
    ASSERT_FALSE(HasFatalFailure());
    const int measured = s.measure.Manager().Count();
    Toggle(s, 1031);
    plat::test::PumpEventsFor(50);
    for (const double* p : {kStart, kEmpty}) {
      const QPoint at = PixelOf(s.page, p[0], p[1]);
      Post(s.page, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
      Post(s.page, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
      Post(s.page, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    QCoreApplication::sendPostedEvents(s.page.GetViewWindow(IDC_VIEW_AXIAL));
    EXPECT_TRUE(plat::test::WaitUntil([&] { return s.measure.Manager().Count() == measured + 1; }))
        << "the distance was not made of its two clicks";
  });
}

// The histogram's window closed: its tool is done, its button up, and the presses go to the
// widgets again.
TEST_F(PressRoutingInMainWindow, ClosingTheHistogramWindowEndsItsTool) {
  RunWithTargets([&](Scene& s) {
    UseHistogram(s);
    ASSERT_FALSE(HasFatalFailure());
    ExpectShownAreInUse(s);
    s.measure.HistogramWindow()->close();
    EXPECT_TRUE(plat::test::WaitUntil([&] { return !PanelOf(s).IsPressed(1033); }))
        << "the histogram's button stayed pressed";
    ExpectShownAreInUse(s);
    EXPECT_EQ(s.measure.Manager().Histogram().Spline(), nullptr);
    EXPECT_TRUE(DragCrossLine(s));
  });
}

}  // namespace
