// The window width and centre of UM_2D_WINDOW_LEVEL, including the -1 of an image without
// window tags and values that have no integer.
#include <gtest/gtest.h>

#include <limits>

#include "app/mainwindow/WindowLevelParams.h"

namespace {

TEST(WindowLevelParams, Table) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    WPARAM width;
    LPARAM centre;
  } cases[] = {
      {-1, 0xFFFFFFFFu, -1},
      {4000, 4000, 4000},
      {1500.9, 1500, 1500},
      {-1024.5, 0xFFFFFC00u, -1024},
      {0, 0, 0},
      {inf, 0, 0},
      {-inf, 0, 0},
      {std::nan(""), 0, 0},
      {1e300, 0, 0},
      {4294967296.0 + 7, 7, 4294967303LL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mainwindow::WindowWidthParam(c.value), c.width) << c.value;
    EXPECT_EQ(mainwindow::WindowCentreParam(c.value), c.centre) << c.value;
  }
}

}  // namespace
