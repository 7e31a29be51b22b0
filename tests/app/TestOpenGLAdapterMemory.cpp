/*
 * Checks the adapter memory query on whatever renderer the machine has: a software rasteriser must
 * count as 0 MB, and two threaded queries must agree with a direct call.
 */
#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <string>

#include "app/DisplayCardInfo.h"
#include "platform/ui/GuiTestApp.h"

namespace {

// Empty when no context can be made current, which the caller turns into a skip, not a failure.
std::string CurrentRenderer() {
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  // glGetString may return null, from which a std::string must not be built.
  std::string renderer = name ? name : "";
  context.doneCurrent();
  return renderer;
}

TEST(OpenGLAdapterMemory, SoftwareRendererIsNoAdapter) {
  const std::string renderer = CurrentRenderer();
  if (renderer.empty()) GTEST_SKIP() << "no OpenGL context";
  // A hardware card's figure varies by machine, so 0 is expected of these rasterisers only.
  if (renderer.find("llvmpipe") == std::string::npos &&
      renderer.find("softpipe") == std::string::npos &&
      renderer.find("swrast") == std::string::npos)
    GTEST_SKIP() << "hardware renderer: " << renderer;
  // llvmpipe answers the memory queries with the machine's RAM.
  EXPECT_EQ(QueryOpenGLAdapterMemoryMB(), 0) << renderer;
}

TEST(OpenGLAdapterMemory, QueryOnItsOwnThreadAnswersAsTheDirectOne) {
  // Two at once, the UI thread free meanwhile: each context lives on its query's thread.
  AdapterMemoryQuery first;
  AdapterMemoryQuery second;
  // Asked before either Wait, so the queries may overlap it.
  const std::int64_t direct = QueryAdapterMemoryMB();
  EXPECT_EQ(first.Wait(), direct);
  EXPECT_EQ(second.Wait(), direct);
}

}  // namespace
