#pragma once
// A double click on a world point of a handle scene, as the window system gives it: the
// second press comes with a repeat count, whenever it is handled.
#include "widgets/HandleTestScene.h"

namespace handletest {

/// Two clicks on world (x, y), the second a double click's; then the scene renders.
inline void DoubleClick(Scene& scene, double x, double y) {
  for (int repeat = 0; repeat < 2; ++repeat) {
    scene.LeftPress(Scene::X(x), Scene::Y(y), {}, repeat);
    scene.LeftRelease(Scene::X(x), Scene::Y(y));
  }
  scene.Render();
}

}  // namespace handletest
