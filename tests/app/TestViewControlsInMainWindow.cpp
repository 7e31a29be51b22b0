// What a view tool leaves to the widgets in the program's window: a 2D distance's value label
// is the distance's, so a zoom, pan or spin drag from it acts on the view; the view's own
// controls (the 3D view's mode label, the panorama's MPR label) answer a click under any
// tool; the cross line shows its move cursor only when it would take the press.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkHandleRepresentation.h>
#include <vtkHandleWidget.h>
#include <vtkInteractorObserver.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/MeasureToolsPort.h"
#include "panorama/PanCurveModel.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalAnswerer.h"
#include "tests/app/AxialViewInput.h"
#include "tests/app/ProgramWindowRig.h"
#include "tests/workspaces/ct/ArchVolume.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCursorShapes.h"
#include "widgets/vtkZeDistanceWidget.h"

namespace {

using namespace axialinput;

constexpr UINT kPan = 1022, kSpin = 1023, kZoom = 1024;
constexpr UINT kDistance = 1031, kAngle = 1032, kPolygon = 32795;

struct Scene {
  CTolvaneDlg& window;
  C3DDialog& page;
  MeasureToolsPort& measure;
};

/// A tool button clicked (its button shown pressed first when press is set).
void Command(Scene& s, UINT id, bool press) {
  if (press) s.window.GetToolPanel()->SetButtonPressed(id, true);
  plat::SendMessage(s.window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

/// A left click at the widget pixel of view, handled when it returns.
void ClickIn(vtkMFCWindowZE& view, QPoint at) {
  for (auto [type, changed, held] :
       {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
        std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
        std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}})
    QCoreApplication::postEvent(&view, new QMouseEvent(type, QPointF(at),
                                                       QPointF(view.mapToGlobal(at)), changed,
                                                       held, Qt::NoModifier));
  QCoreApplication::sendPostedEvents(&view);
}

/// The pointer comes to the pixel of the axial view; handled when it returns.
void Hover(C3DDialog& page, QPoint at) {
  axialinput::Post(page, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  QCoreApplication::sendPostedEvents(page.GetViewWindow(IDC_VIEW_AXIAL));
}

/// The widget pixel of a VTK display position of view.
QPoint PixelOfDisplay(vtkMFCWindowZE& view, double x, double y) {
  const double ratio = view.devicePixelRatioF();
  const int height = view.GetRenderWindow()->GetSize()[1];
  return QPoint(static_cast<int>(std::lround(x / ratio)),
                static_cast<int>(std::lround((height - 1 - y) / ratio)));
}

/// A widget pixel of view where handle would take a press: the first of its box, row by row.
std::optional<QPoint> PixelOnHandle(vtkMFCWindowZE& view, vtkHandleWidget* handle) {
  vtkHandleRepresentation* rep = handle->GetHandleRepresentation();
  const double* b = rep->GetBounds();
  double low[4], high[4];
  vtkInteractorObserver::ComputeWorldToDisplay(view.GetRenderer(), b[0], b[2], b[4], low);
  vtkInteractorObserver::ComputeWorldToDisplay(view.GetRenderer(), b[1], b[3], b[5], high);
  const int* size = view.GetRenderWindow()->GetSize();
  const auto within = [](double v, int end) { return std::clamp(std::lround(v), 0L, long(end - 1)); };
  const long xa = within(low[0], size[0]), xb = within(high[0], size[0]);
  const long ya = within(low[1], size[1]), yb = within(high[1], size[1]);
  const long x0 = std::min(xa, xb), x1 = std::max(xa, xb);
  const long y0 = std::min(ya, yb), y1 = std::max(ya, yb);
  for (long y = y0; y <= y1; ++y)
    for (long x = x0; x <= x1; ++x)
      if (rep->ComputeInteractionState(int(x), int(y)) != vtkHandleRepresentation::Outside)
        return PixelOfDisplay(view, double(x), double(y));
  return std::nullopt;
}

/// What a view tool changes of a camera: scale, focal point, view up.
std::vector<double> CameraOf(vtkMFCWindowZE& view) {
  vtkCamera* camera = view.GetActiveCamera();
  const double* focal = camera->GetFocalPoint();
  const double* up = camera->GetViewUp();
  return {camera->GetParallelScale(), focal[0], focal[1], focal[2], up[0], up[1], up[2]};
}

bool Moved(const std::vector<double>& before, const std::vector<double>& after) {
  for (size_t i = 0; i < before.size(); ++i)
    if (std::abs(after[i] - before[i]) > 1e-6) return true;
  return false;
}

/// Counts the drags a widget starts.
struct StartCounter {
  int starts = 0;
  vtkNew<vtkCallbackCommand> command;
  vtkObject* watched;
  explicit StartCounter(vtkObject* widget) : watched(widget) {
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
      ++static_cast<StartCounter*>(self)->starts;
    });
    widget->AddObserver(vtkCommand::StartInteractionEvent, command);
  }
  ~StartCounter() { watched->RemoveObserver(command); }
};

class ViewControlsInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  /// Runs script in a window of its own once its CT page shows volume; boxes that open
  /// meanwhile are answered.
  void Run(const std::function<void(Scene&)>& script,
           vtkSmartPointer<vtkImageData> volume = ctslicestest::MakeRampVolume()) {
    if (IsSkipped()) return;
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
    auto port = std::make_unique<MeasureToolsPort>(*window);
    MeasureToolsPort& measure = *port;
    window->SetMeasureTools(std::move(port));
    StudyInfo.Settings.SHOW_3D_MODEL = 1;  // the 3D view's mode label is on
    StudyInfo.Settings.MODEL_TYPE_3D = 0;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1;
    CurrentWindowLevel = {500, 2000};
    // A measurement's name is taken as offered; other boxes are closed.
    plat::test::ModalAnswerer answerer(programwindow::OkDialogsCloseOtherBoxes);
    programwindow::RunWithVolumeShown(*window, log, volume, [&](C3DDialog& page) {
      Scene scene{*window, page, measure};
      script(scene);
      CurrentTool.store(0);
    });
  }
};

// A distance drawn in the axial view, then a view tool: a drag that starts on the distance's
// value label acts on the view and leaves the label; with no tool the label is dragged.
TEST_F(ViewControlsInMainWindow, ADragFromADistanceLabelIsTheViewToolsDrag) {
  const struct Row {
    const char* name;
    UINT button;  // 0: no tool
  } rows[] = {{"no tool", 0}, {"zoom", kZoom}, {"pan", kPan}, {"spin", kSpin}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Run([&](Scene& s) {
      vtkMFCWindowZE& axial = *s.page.GetViewWindow(IDC_VIEW_AXIAL);
      MeasureToolManager& manager = s.measure.Manager();
      Command(s, kDistance, true);
      Click(s.page, PixelOf(s.page, -9, 6));
      ASSERT_TRUE(plat::test::WaitUntil([&] { return manager.Drawing(); }));
      Click(s.page, PixelOf(s.page, -3, 6));
      ASSERT_TRUE(plat::test::WaitUntil([&] { return manager.Count() == 1 && !manager.Drawing(); }));
      s.window.GetToolPanel()->SetButtonPressed(kDistance, false);
      CurrentTool.store(0);
      auto* distance = vtkZeDistanceWidget::SafeDownCast(manager.Widget(0));
      ASSERT_TRUE(distance);
      vtkHandleWidget* label = distance->GetLabelWidget();
      ASSERT_TRUE(label && label->GetEnabled());

      if (row.button) Command(s, row.button, true);
      const std::optional<QPoint> from = PixelOnHandle(axial, label);
      ASSERT_TRUE(from) << "no pixel of the label takes a press";
      const std::vector<double> camera = CameraOf(axial);
      StartCounter labelDrags(label);
      Drag(s.page, *from, *from + QPoint(40, 30));
      plat::test::PumpEventsFor(50);
      if (row.button) {
        EXPECT_EQ(labelDrags.starts, 0) << "the label took the view tool's drag";
        EXPECT_TRUE(Moved(camera, CameraOf(axial))) << "the view tool did not act";
      } else {
        EXPECT_GT(labelDrags.starts, 0) << "the label is not where it was looked for";
        EXPECT_FALSE(Moved(camera, CameraOf(axial)));
      }
    });
  }
}

// Under a view tool a click on the 3D view's mode label and on the panorama's steps them on,
// as it does with no tool.
TEST_F(ViewControlsInMainWindow, TheViewsModeLabelsAnswerAClickUnderAViewTool) {
  Run([&](Scene& s) {
    // The panorama layout, on the arch's curve.
    s.page.AutoDetectArchCurve();
    ASSERT_GE(s.page.GetPanCurveModel()->currentIndex, 0);
    if (!s.page.IsPanoramaLayoutShown()) ASSERT_TRUE(s.page.SwitchPanoramaLayout());
    Command(s, kZoom, true);
    const struct {
      const char* name;
      vtkMFCWindowZE* view;
      std::u16string before, after;
    } labels[] = {{"3D view", View3DWindow.data(), u"VR", u"MIP"},
                  {"panorama", s.page.GetViewWindow(IDC_VIEW_PANORAMA), u"MPR", u"MIP"}};
    for (const auto& l : labels) {
      SCOPED_TRACE(l.name);
      ASSERT_TRUE(l.view);
      vtkMFCWindowZE& view = *l.view;
      ASSERT_TRUE(plat::test::WaitUntil([&] { return view.IsSetupDone() && view.isVisible(); }));
      vtkZeTextWidget* label = view.GetModeLabel();
      ASSERT_TRUE(label && label->GetEnabled());
      vtkZeTextRepresentation* text = label->GetTextRepresentation();
      ASSERT_EQ(std::u16string(text->GetText()), l.before);
      // The middle of the label's box (normalized viewport of the view's one renderer).
      const double* corner = text->GetPosition();
      const double* size = text->GetPosition2();
      const int* pixels = view.GetRenderWindow()->GetSize();
      ClickIn(view, PixelOfDisplay(view, (corner[0] + size[0] / 2) * pixels[0],
                                 (corner[1] + size[1] / 2) * pixels[1]));
      EXPECT_TRUE(plat::test::WaitUntil([&] { return std::u16string(text->GetText()) == l.after; }))
          << "the label under the zoom tool shows the same mode";
    }
  }, ctpagetest::ArchVolume());
}

// The cross line's move cursor on hover only while it would take the press: not while Angle
// is armed, nor while a polygon is drawn.
TEST_F(ViewControlsInMainWindow, TheCrossShowsItsMoveCursorOnlyWhenItWouldTakeThePress) {
  const struct Row {
    const char* name;
    std::function<void(Scene&)> take;  // empty: no tool
  } rows[] = {
      {"no tool", nullptr},
      {"angle armed", [](Scene& s) { Command(s, kAngle, true); }},
      {"polygon being drawn",
       [](Scene& s) {
         Command(s, kPolygon, false);
         Click(s.page, PixelOf(s.page, -8, 2));
         ASSERT_TRUE(plat::test::WaitUntil([&] { return s.measure.Manager().Drawing(); }));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Run([&](Scene& s) {
      vtkMFCWindowZE& axial = *s.page.GetViewWindow(IDC_VIEW_AXIAL);
      vtkRenderWindow* window = axial.GetRenderWindow();
      const QPoint away = PixelOf(s.page, -5, 7);
      // A point of the cross's inner ring, where it shows the move cursor with no tool.
      const Point3 cross = s.page.GetCrossPoint();
      QPoint onCross;
      for (double dx = 1; dx <= 15 && onCross.isNull(); dx += 0.5) {
        Hover(s.page, away);
        const QPoint at = PixelOf(s.page, cross[0] + dx, cross[1]);
        Hover(s.page, at);
        if (window->GetCurrentCursor() == vtkZeCursorShapes::CrossMove) onCross = at;
      }
      ASSERT_FALSE(onCross.isNull()) << "no point of the cross shows the move cursor";
      if (row.take) row.take(s);
      Hover(s.page, away);
      Hover(s.page, onCross);
      if (row.take)
        EXPECT_NE(window->GetCurrentCursor(), vtkZeCursorShapes::CrossMove);
      else
        EXPECT_EQ(window->GetCurrentCursor(), vtkZeCursorShapes::CrossMove);
    });
  }
}

}  // namespace
