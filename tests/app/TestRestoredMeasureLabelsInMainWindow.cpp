// Measurements of a saved project in the program's window: two distances, an angle and a
// polyline drawn in the panorama layout's pan slice view, saved, and loaded by a new window
// while that view is off screen (the page starts in its slice layout). Once the measurement
// list's OK shows the view, each distance's label stands at its own line's middle with its own
// length, apart from the other's; the angle's arc (where its label is drawn) lies on its rays
// and the polyline's label at its last node; saving again writes the same bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <vtkCoordinate.h>
#include <vtkHandleRepresentation.h>
#include <vtkInteractorObserver.h>
#include <vtkLeaderActor2D.h>
#include <vtkRenderer.h>
#include <vtkTextActor3D.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/MeasureToolsPort.h"
#include "app/mainwindow/ProjectSolution.h"
#include "data/archive/SevenZipArchiver.h"
#include "data/archive/SolutionMembers.h"
#include "data/archive/SolutionPlace.h"
#include "measure/ui/CMeasureListDlg.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/Paths.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalAnswerer.h"
#include "support/ScratchFolder.h"
#include "tests/app/ProgramWindowRig.h"
#include "tests/workspaces/ct/ArchVolume.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeAngleRepresentation2D.h"
#include "widgets/vtkZeAngleWidget.h"
#include "widgets/vtkZeContourRepresentation.h"
#include "widgets/vtkZeContourWidget.h"
#include "widgets/vtkZeDistanceRepresentation2D.h"
#include "widgets/vtkZeDistanceWidget.h"

namespace {

constexpr UINT kDistance = 1031, kAngle = 1032, kPolyline = 32797;
/// How far from its place a label may stand, in pixels (rounding of handle positions).
constexpr double kReach = 3;

/// A click with the button at the widget pixel of view, handled when it returns.
void ClickIn(vtkMFCWindowZE& view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  for (auto [type, changed, held] :
       {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
        std::tuple{QEvent::MouseButtonPress, button, Qt::MouseButtons(button)},
        std::tuple{QEvent::MouseButtonRelease, button, Qt::MouseButtons(Qt::NoButton)}})
    QCoreApplication::postEvent(
        &view, new QMouseEvent(type, QPointF(at), QPointF(view.mapToGlobal(at)), changed, held,
                               Qt::NoModifier));
  QCoreApplication::sendPostedEvents(&view);
}

/// The display point of view's renderer under a world point.
std::array<double, 2> DisplayOf(vtkMFCWindowZE& view, const double world[3]) {
  double d[4];
  vtkInteractorObserver::ComputeWorldToDisplay(view.GetRenderer(), world[0], world[1], world[2], d);
  return {d[0], d[1]};
}

double Apart(const std::array<double, 2>& a, const std::array<double, 2>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

/// The screen box (x0, x1, y0, y1) of world bounds drawn by view.
std::array<double, 4> ScreenBox(vtkMFCWindowZE& view, const double* b) {
  std::array<double, 4> box{1e300, -1e300, 1e300, -1e300};
  for (int corner = 0; corner < 8; ++corner) {
    const double p[3] = {b[corner & 1], b[2 + ((corner >> 1) & 1)], b[4 + ((corner >> 2) & 1)]};
    const std::array<double, 2> d = DisplayOf(view, p);
    box = {std::min(box[0], d[0]), std::max(box[1], d[0]), std::min(box[2], d[1]),
           std::max(box[3], d[1])};
  }
  return box;
}

bool Overlap(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  return a[0] < b[1] && b[0] < a[1] && a[2] < b[3] && b[2] < a[3];
}

/// The archive's members by name, read through 7-Zip.
std::map<std::string, std::string> Members(const std::filesystem::path& archive,
                                           const std::filesystem::path& into) {
  std::map<std::string, std::string> members;
  std::filesystem::remove_all(into);
  std::filesystem::create_directories(into);
  SevenZipArchiver zip(SevenZipArchiver::FindProgram({}));
  if (zip.Unpack(archive, into, SolutionMembers::IsMemberName) != SevenZipResult::Ok)
    return members;
  for (const auto& entry : std::filesystem::directory_iterator(into)) {
    std::ifstream file(entry.path(), std::ios::binary);
    members[entry.path().filename().string()] = {std::istreambuf_iterator<char>(file), {}};
  }
  return members;
}

class RestoredMeasureLabels : public programwindow::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped()) return;
    if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
    series_ = L"1.2.826.0.1.80." + std::to_wstring(::getpid());
    place_.installRoot = std::filesystem::path(plat::InstallRoot());
    place_.seriesInstanceUid = series_;
    place_.patientName = kPatient;
    std::filesystem::remove(place_.ArchivePath());
  }
  void TearDown() override {
    std::filesystem::remove(place_.ArchivePath());
    ProgramWindowTest::TearDown();
  }

  struct Scene {
    CTolvaneDlg& window;
    C3DDialog& page;
    MeasureToolsPort& measure;
  };

  /// Runs script in a program window of its own once its CT page shows the arch and the
  /// project is loaded as the program loads it; atLoad runs just before the load.
  void Run(const std::function<void(Scene&)>& script,
           const std::function<void(C3DDialog&)>& atLoad = {}) {
    StudyInfo.SeriesInstanceUID = series_;
    StudyInfo.PatientName = kPatient;
    StudyInfo.Settings.SAVE_SOLUTION_IN_SERVER = 0;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = ctpagetest::kSpacing;
    CurrentWindowLevel = {500, 2000};
    programwindow::UsePanoramaSettings();
    ServiceLog log;
    MainWindowServices services =
        programwindow::ProgramPageServices(log, scratch_.Path() / "Tolvane.cfg");
    // As the program wires them: the CT page shows and re-projects the window's measurements.
    MeasureToolsPort* port = nullptr;
    CTolvaneDlg* shown = nullptr;
    services.makePage = [pages = services.makePage, &port](UINT idd, plat::WindowBase* tab) {
      std::unique_ptr<TabPageDialog> page = pages(idd, tab);
      if (auto* ct = dynamic_cast<C3DDialog*>(page.get()); ct && port) {
        ct->SetToolPorts(&port->Manager(), nullptr, nullptr);
        ct->SetMeasurementList(&port->Manager());
      }
      return page;
    };
    bool loaded = false;
    services.loadSolution = [&shown, &atLoad, &loaded] {
      if (!shown) return;
      if (atLoad) atLoad(*dynamic_cast<C3DDialog*>(shown->GetCtPage()));
      LoadProjectSolution(*shown);
      loaded = true;
    };
    CTolvaneDlg window(std::move(services));
    shown = &window;
    window.SetRole(plat::WindowRole::Main);
    auto made = std::make_unique<MeasureToolsPort>(window);
    port = made.get();
    window.SetMeasureTools(std::move(made));
    // A measurement's name is taken as offered; other boxes are closed.
    plat::test::ModalAnswerer answerer(programwindow::OkDialogsCloseOtherBoxes);
    programwindow::RunWithVolumeLoaded(window, log, ctpagetest::ArchVolume(), [&](C3DDialog& page) {
      // The load would take what the script made.
      ASSERT_TRUE(plat::test::WaitUntil([&] { return loaded; }));
      Scene scene{window, page, *port};
      script(scene);
      CurrentTool.store(0);
    });
  }

  /// The pan slice view's widget pixel at fractions of its width and height.
  static QPoint At(vtkMFCWindowZE& view, double x, double y) {
    return QPoint(static_cast<int>(view.width() * x), static_cast<int>(view.height() * y));
  }

  /// Draws the tool's measurement with clicks at the points (fractions of the view), the last
  /// one a right click for a contour, and waits until it is listed.
  static void Draw(Scene& s, UINT tool, const std::vector<std::array<double, 2>>& points) {
    vtkMFCWindowZE& view = *s.page.GetViewWindow(IDC_VIEW_PAN_SLICE);
    MeasureToolManager& manager = s.measure.Manager();
    const int before = manager.Count();
    const bool contour = tool == kPolyline;
    if (!contour) s.window.GetToolPanel()->SetButtonPressed(tool, true);  // a menu item else
    plat::SendMessage(s.window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(tool, BN_CLICKED), 0);
    ClickIn(view, At(view, points[0][0], points[0][1]));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return manager.Drawing(); }));
    for (size_t i = 1; i < points.size(); ++i)
      ClickIn(view, At(view, points[i][0], points[i][1]),
              contour && i + 1 == points.size() ? Qt::RightButton : Qt::LeftButton);
    ASSERT_TRUE(
        plat::test::WaitUntil([&] { return manager.Count() == before + 1 && !manager.Drawing(); }));
    if (!contour) s.window.GetToolPanel()->SetButtonPressed(tool, false);
    CurrentTool.store(0);
  }

  /// Why the view does not show the list's labels where they belong with their texts: each
  /// distance's label at its line's middle, the two apart; the angle's arc on its rays at its
  /// vertex; the polyline's label at its last node. Empty when it does.
  static std::string Misplaced(Scene& s, const std::vector<std::string>& expected) {
    vtkMFCWindowZE& view = *s.page.GetViewWindow(IDC_VIEW_PAN_SLICE);
    MeasureToolManager& manager = s.measure.Manager();
    if (manager.Count() != static_cast<int>(expected.size())) return "not every measurement";
    std::string why;
    const auto add = [&why](const std::string& what) { why += (why.empty() ? "" : "; ") + what; };
    std::vector<std::array<double, 4>> boxes;
    for (int i = 0; i < manager.Count(); ++i) {
      const std::string which = "measurement " + std::to_string(i) + ": ";
      if (auto* distance = vtkZeDistanceWidget::SafeDownCast(manager.Widget(i))) {
        auto* rep = vtkZeDistanceRepresentation2D::SafeDownCast(distance->GetRepresentation());
        if (!rep || !distance->GetEnabled()) {
          add(which + "no distance shown");
          continue;
        }
        std::array<double, 2> ends[2] = {DisplayOf(view, rep->GetPoint1WorldPosition()),
                                         DisplayOf(view, rep->GetPoint2WorldPosition())};
        const std::array<double, 2> middle{(ends[0][0] + ends[1][0]) / 2,
                                           (ends[0][1] + ends[1][1]) / 2};
        vtkHandleRepresentation* label = rep->GetTextRepresentation();
        const std::array<double, 2> at = DisplayOf(view, label->GetWorldPosition());
        if (Apart(at, middle) > kReach)
          add(which + "the label stands " + std::to_string(Apart(at, middle)) +
              " px from its line's middle");
        if (rep->GetLabelText() != expected[i])
          add(which + "the label reads " + rep->GetLabelText() + ", not " + expected[i]);
        boxes.push_back(ScreenBox(view, label->GetBounds()));
      } else if (auto* contour = vtkZeContourWidget::SafeDownCast(manager.Widget(i))) {
        auto* rep = vtkZeContourRepresentation::SafeDownCast(contour->GetRepresentation());
        const int nodes = rep ? rep->GetNumberOfNodes() : 0;
        if (nodes < 2 || !contour->GetEnabled()) {
          add(which + "no polyline shown");
          continue;
        }
        // Its label stands at its last node.
        double last[3];
        rep->GetNthNodeWorldPosition(nodes - 1, last);
        const std::array<double, 2> node = DisplayOf(view, last);
        const std::array<double, 2> at = DisplayOf(view, rep->GetLabelActor()->GetPosition());
        if (Apart(at, node) > kReach)
          add(which + "the label stands " + std::to_string(Apart(at, node)) +
              " px from its last node");
        if (rep->GetLabelActor()->GetInput() != expected[i])
          add(which + "the label reads " + rep->GetLabelActor()->GetInput() + ", not " +
              expected[i]);
      } else if (auto* angle = vtkZeAngleWidget::SafeDownCast(manager.Widget(i))) {
        auto* rep = vtkZeAngleRepresentation2D::SafeDownCast(angle->GetRepresentation());
        if (!rep || !angle->GetEnabled()) {
          add(which + "no angle shown");
          continue;
        }
        double p1[3], c[3], p2[3];
        rep->GetPoint1WorldPosition(p1);
        rep->GetCenterWorldPosition(c);
        rep->GetPoint2WorldPosition(p2);
        const std::array<double, 2> d1 = DisplayOf(view, p1), dc = DisplayOf(view, c),
                                    d2 = DisplayOf(view, p2);
        // The arc runs from ray to ray at 0.382 of the shorter ray from the vertex.
        const double shorter = std::min(Apart(d1, dc), Apart(d2, dc));
        vtkLeaderActor2D* arc = rep->GetArc();
        const std::array<double, 2> ends[2] = {
            DisplayOf(view, arc->GetPositionCoordinate()->GetValue()),
            DisplayOf(view, arc->GetPosition2Coordinate()->GetValue())};
        for (int k = 0; k < 2; ++k) {
          const std::array<double, 2>& ray = k == 0 ? d1 : d2;
          const double along = Apart(ray, dc);
          const std::array<double, 2> want{dc[0] + (ray[0] - dc[0]) * 0.382 * shorter / along,
                                           dc[1] + (ray[1] - dc[1]) * 0.382 * shorter / along};
          if (Apart(ends[k], want) > kReach)
            add(which + "the arc's end " + std::to_string(k) + " stands " +
                std::to_string(Apart(ends[k], want)) + " px off its ray");
        }
        if (!arc->GetLabel() || arc->GetLabel() != expected[i])
          add(which + "the arc reads " + (arc->GetLabel() ? arc->GetLabel() : "nothing") +
              ", not " + expected[i]);
      }
    }
    for (size_t a = 0; a < boxes.size(); ++a)
      for (size_t b = a + 1; b < boxes.size(); ++b)
        if (Overlap(boxes[a], boxes[b])) add("two distances' labels overlap");
    return why;
  }

  /// The texts the list's labels show now.
  static std::vector<std::string> Texts(MeasureToolManager& manager) {
    std::vector<std::string> texts;
    for (int i = 0; i < manager.Count(); ++i) {
      if (auto* distance = vtkZeDistanceWidget::SafeDownCast(manager.Widget(i))) {
        auto* rep = vtkZeDistanceRepresentation2D::SafeDownCast(distance->GetRepresentation());
        texts.push_back(rep->GetLabelText());
      } else if (auto* contour = vtkZeContourWidget::SafeDownCast(manager.Widget(i))) {
        auto* rep = vtkZeContourRepresentation::SafeDownCast(contour->GetRepresentation());
        texts.push_back(rep->GetLabelActor()->GetInput());
      } else if (auto* angle = vtkZeAngleWidget::SafeDownCast(manager.Widget(i))) {
        auto* rep = vtkZeAngleRepresentation2D::SafeDownCast(angle->GetRepresentation());
        texts.push_back(rep->GetArc()->GetLabel() ? rep->GetArc()->GetLabel() : "");
      }
    }
    return texts;
  }

  static constexpr const wchar_t* kPatient = L"Labels^Reload";
  std::wstring series_;
  SolutionPlace place_;
};

TEST_F(RestoredMeasureLabels, ALoadedProjectShowsEachLabelAtItsOwnMeasurement) {
  std::vector<std::string> drawn;
  std::map<std::string, std::string> saved;
  Run([&](Scene& s) {
    s.page.AutoDetectArchCurve();
    ASSERT_GE(s.page.GetPanCurveModel()->currentIndex, 0);
    if (!s.page.IsPanoramaLayoutShown()) ASSERT_TRUE(s.page.SwitchPanoramaLayout());
    vtkMFCWindowZE& view = *s.page.GetViewWindow(IDC_VIEW_PAN_SLICE);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return view.IsSetupDone() && view.isVisible(); }));
    Draw(s, kDistance, {{0.15, 0.2}, {0.6, 0.25}});
    Draw(s, kDistance, {{0.2, 0.75}, {0.45, 0.6}});
    Draw(s, kAngle, {{0.7, 0.5}, {0.8, 0.8}, {0.9, 0.45}});
    Draw(s, kPolyline, {{0.55, 0.9}, {0.7, 0.95}, {0.85, 0.88}});
    drawn = Texts(s.measure.Manager());
    ASSERT_EQ(drawn.size(), 4u);
    const bool placed = plat::test::WaitUntil([&] { return Misplaced(s, drawn).empty(); }, 8000);
    ASSERT_TRUE(placed) << "as drawn: " << Misplaced(s, drawn);
    SaveProjectSolution(s.window);
  });
  ASSERT_TRUE(std::filesystem::exists(place_.ArchivePath()));
  saved = Members(place_.ArchivePath(), scratch_.Path() / "first");
  ASSERT_TRUE(saved.count(SolutionMembers::kMeaData));

  bool shownAtLoad = true;
  Run(
      [&](Scene& s) {
        MeasureToolManager& manager = s.measure.Manager();
        ASSERT_TRUE(plat::test::WaitUntil([&] { return manager.Count() == 4; }));
        EXPECT_FALSE(shownAtLoad) << "the pan slice view was on screen at the load";
        ASSERT_FALSE(s.page.IsPanoramaLayoutShown());
        // Measure list > OK on the first measurement: the page turns to its view.
        s.measure.ShowMeasureList(&s.window);
        CMeasureListDlg* list = s.measure.MeasureList();
        ASSERT_TRUE(list);
        list->List()->selectRow(0);
        vtkMFCWindowZE& view = *s.page.GetViewWindow(IDC_VIEW_PAN_SLICE);
        const int frames = view.FramesRendered();
        auto* ok = qobject_cast<QAbstractButton*>(list->GetDlgItem(IDOK));
        ASSERT_TRUE(ok);
        ok->click();
        ASSERT_TRUE(plat::test::WaitUntil([&] {
          return s.page.IsPanoramaLayoutShown() && view.isVisible() && view.IsSetupDone();
        }));
        // Read once the view has drawn a frame on screen.
        const bool placed = plat::test::WaitUntil(
            [&] { return view.FramesRendered() > frames && Misplaced(s, drawn).empty(); }, 8000);
        EXPECT_TRUE(placed) << "loaded: " << Misplaced(s, drawn);
        SaveProjectSolution(s.window);
      },
      [&](C3DDialog& page) {
        vtkMFCWindowZE* view = page.GetViewWindow(IDC_VIEW_PAN_SLICE);
        shownAtLoad = view && view->isVisible();
      });
  const std::map<std::string, std::string> again =
      Members(place_.ArchivePath(), scratch_.Path() / "again");
  EXPECT_EQ(again.size(), saved.size());
  for (const auto& [name, bytes] : saved) {
    auto found = again.find(name);
    ASSERT_NE(found, again.end()) << name << " is not saved again";
    EXPECT_TRUE(found->second == bytes) << name << " is saved with other bytes";
  }
}

}  // namespace
