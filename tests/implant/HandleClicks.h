#pragma once
// A double click on a world point of a handle scene, timed on the clock the crown and jaw
// widgets read, so that no processor load makes or breaks it.
#include <chrono>

#include "widgets/HandleTestScene.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"

namespace handletest {

/// Two clicks on world (x, y), 0.2 s apart on now; then now moves on 2 s and the scene renders.
inline void DoubleClick(Scene& scene, vtkZeImplant3DHandleWidget::Clock::time_point& now,
                        double x, double y) {
  for (int i = 0; i < 2; ++i) {
    now += std::chrono::milliseconds(200);
    scene.LeftPress(Scene::X(x), Scene::Y(y));
    scene.LeftRelease(Scene::X(x), Scene::Y(y));
  }
  now += std::chrono::seconds(2);
  scene.Render();
}

}  // namespace handletest
