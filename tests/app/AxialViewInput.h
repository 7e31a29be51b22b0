#pragma once
// A user's pointer on the CT page's axial view (or another view) in the program's window:
// world points of the shown plane to pixels, clicks and drags posted as Qt events, implants
// planted in the plane.
#include <QCoreApplication>
#include <QMouseEvent>

#include <vtkCollection.h>
#include <vtkInteractorObserver.h>
#include <vtkGenericOpenGLRenderWindow.h>

#include <cmath>
#include <utility>
#include <vector>

#include "implant/ImplantManager.h"
#include "implant/ImplantTestScene.h"
#include "platform/ui/GuiTestApp.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"

namespace axialinput {

/// The VTK display pixel of the axial view under the world point (x, y) of its plane.
inline void DisplayOf(C3DDialog& page, double x, double y, double display[2]) {
  vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
  const double world[3] = {x, y, page.GetCrossPoint()[2]};
  double shown[3], d[4];
  ctslices::WorldToDisplay(page.Slices().Frame(ctslices::kAxial), world, shown);
  vtkInteractorObserver::ComputeWorldToDisplay(axial->GetRenderer(), shown[0], shown[1], 0, d);
  display[0] = d[0];
  display[1] = d[1];
}

/// The widget pixel of view at its VTK display point d.
inline QPoint PixelOfDisplay(plat::VtkViewHost& view, const double d[2]) {
  const double ratio = view.devicePixelRatioF();
  const int height = view.GetRenderWindow()->GetSize()[1];
  return QPoint(static_cast<int>(std::lround(d[0] / ratio)),
                static_cast<int>(std::lround((height - 1 - d[1]) / ratio)));
}

/// The widget pixel of the axial view under the world point (x, y) of its plane.
inline QPoint PixelOf(C3DDialog& page, double x, double y) {
  double d[2];
  DisplayOf(page, x, y, d);
  return PixelOfDisplay(*page.GetViewWindow(IDC_VIEW_AXIAL), d);
}

/// Posts one mouse event at the widget pixel of view.
inline void Post(plat::VtkViewHost& view, QEvent::Type type, QPoint at, Qt::MouseButton changed,
                 Qt::MouseButtons held) {
  QCoreApplication::postEvent(&view, new QMouseEvent(type, QPointF(at),
                                                     QPointF(view.mapToGlobal(at)), changed,
                                                     held, Qt::NoModifier));
}

/// A left drag in view from one pixel to another in four steps; waits until the view has
/// handled it.
inline void Drag(plat::VtkViewHost& view, QPoint from, QPoint to) {
  Post(view, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  Post(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step)
    Post(view, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
  Post(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  QCoreApplication::sendPostedEvents(&view);
}

/// Posts one mouse event at the widget pixel of the axial view.
inline void Post(C3DDialog& page, QEvent::Type type, QPoint at, Qt::MouseButton changed,
                 Qt::MouseButtons held) {
  Post(*page.GetViewWindow(IDC_VIEW_AXIAL), type, at, changed, held);
}

/// A user's click with the button: the pointer comes there, presses and lets go; waits until
/// the view has handled all three.
inline void Click(C3DDialog& page, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  Post(page, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  Post(page, QEvent::MouseButtonPress, at, button, button);
  Post(page, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  QCoreApplication::sendPostedEvents(page.GetViewWindow(IDC_VIEW_AXIAL));
}

/// A left drag in the axial view from one pixel to another in four steps.
inline void Drag(C3DDialog& page, QPoint from, QPoint to) {
  Drag(*page.GetViewWindow(IDC_VIEW_AXIAL), from, to);
}

/// Implants of radius 2 and length 10 standing on (x, y, -5), their sections drawn in the
/// axial view; none selected.
inline bool Plant(ImplantManager& implants, C3DDialog& page,
                  const std::vector<std::pair<double, double>>& feet) {
  implants.ModelPolyData = CylinderModel(2, 10, 64);
  ImplantManager::AddAxisLine(implants.ModelPolyData);
  implants.CurrentImplant = LibraryRow(10);
  const int before = page.GetViewWindow(IDC_VIEW_AXIAL)->GetHandleWidgets()->GetNumberOfItems();
  for (const auto& [x, y] : feet) {
    const double foot[3] = {x, y, -5};
    implants.AddImplant(foot);
  }
  vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
  const bool shown = plat::test::WaitUntil([&] {
    return axial->GetHandleWidgets()->GetNumberOfItems() ==
           before + static_cast<int>(feet.size());
  });
  implants.SelectedIndex = -1;
  return shown;
}

/// True when a section of view would take a press at its display point d.
inline bool OnAnImplantSection(vtkMFCWindowZE& view, const double d[2]) {
  vtkCollection* handles = view.GetHandleWidgets();
  for (int i = 0; i < handles->GetNumberOfItems(); ++i) {
    auto* widget = vtkZeSectionHandleWidget::SafeDownCast(handles->GetItemAsObject(i));
    auto* rep = widget ? vtkZePolygonalHandleRepresentation3D::SafeDownCast(
                             widget->GetRepresentation())
                       : nullptr;
    if (rep && rep->ComputeInteractionState(static_cast<int>(std::lround(d[0])),
                                            static_cast<int>(std::lround(d[1]))) !=
                   vtkZeHandleRepresentation::Outside)
      return true;
  }
  return false;
}

/// True when a section of the axial view would take a press at the world point (x, y).
inline bool OnAnImplantSection(C3DDialog& page, double x, double y) {
  double d[2];
  DisplayOf(page, x, y, d);
  return OnAnImplantSection(*page.GetViewWindow(IDC_VIEW_AXIAL), d);
}

}  // namespace axialinput
