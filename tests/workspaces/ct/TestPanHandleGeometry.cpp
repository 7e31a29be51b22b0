// The height of the panoramic view's across line after a drawing and after a project load.
#include <gtest/gtest.h>

#include "workspaces/ct/PanHandleGeometry.h"

TEST(PanHandleHeight, SignBySideOfTheOrigin) {
  struct {
    double origin[3], n[3], first[3];
    double drawn, loaded;
  } cases[] = {
      // Plane z = 3 seen along +z: the origin lies on the positive side.
      {{0, 0, 3}, {0, 0, 1}, {5, 2, 3}, 3, 3},
      // The same plane with the normal turned: the origin is on the negative side.
      {{0, 0, 3}, {0, 0, -1}, {5, 2, 3}, -3, -3},
      // A plane through the world origin: both rules give -|d| (here 0).
      {{0, 0, 0}, {0, 1, 0}, {4, 0, 1}, 0, 0},
      // An oblique normal: d = first . n.
      {{0.6, 0.8, 0}, {0.6, 0.8, 0}, {0.6 + 0.8 * 4, 0.8 - 0.6 * 4, 7}, 1, 1},
      {{-0.6, -0.8, 0}, {0.6, 0.8, 0}, {-0.6, -0.8, 2}, -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(PanHandleHeight(c.origin, c.n, c.first), c.drawn, 1e-12);
    EXPECT_NEAR(LoadedPanHandleHeight(c.origin, c.n, c.first), c.loaded, 1e-12);
  }
}
