// The blit warm-up: its thread borrows a GLX context, blits once and gives the context back
// with its GL state as it was; contexts that are not GLX ones start nothing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QWindow>

#include <atomic>

#include "platform/ui/GlBlitWarmUp.h"

namespace {

TEST(GlBlitWarmUpTest, TheThreadBlitsAndLeavesTheContextAsItWas) {
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  QWindow window;
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.resize(96, 64);
  window.create();
  QOpenGLContext context;
  ASSERT_TRUE(context.create());
  ASSERT_TRUE(context.makeCurrent(&window));
  QOpenGLExtraFunctions* gl = context.extraFunctions();
  // State the borrower must leave alone.
  GLuint framebuffer = 0;
  gl->glGenFramebuffers(1, &framebuffer);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl->glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
  gl->glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  gl->glEnable(GL_SCISSOR_TEST);

  std::atomic<int> finished{0};
  plat::GlBlitWarmUp warmUp(context, 96, 64, [&finished] { ++finished; });
  EXPECT_EQ(warmUp.Started(), x11);
  EXPECT_EQ(warmUp.Wait(), x11);
  EXPECT_EQ(finished.load(), x11 ? 1 : 0);
  if (!x11) return;
  // Given back: current nowhere, then here again with the state it had.
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
  ASSERT_TRUE(context.makeCurrent(&window));
  GLint bound = 0;
  gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
  gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
  GLboolean mask[4];
  gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_EQ(mask[0], GL_TRUE);
  EXPECT_EQ(mask[1], GL_FALSE);
  EXPECT_EQ(mask[2], GL_TRUE);
  EXPECT_EQ(mask[3], GL_FALSE);
  GLfloat clear[4];
  gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 0.25f);
  EXPECT_FLOAT_EQ(clear[2], 0.75f);
  EXPECT_TRUE(gl->glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  gl->glDeleteFramebuffers(1, &framebuffer);
  context.doneCurrent();
}

TEST(GlBlitWarmUpTest, NothingStartsForAContextNotCurrentHereOrAnEmptySize) {
  QWindow window;
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.create();
  QOpenGLContext context;
  ASSERT_TRUE(context.create());
  int finished = 0;
  {
    plat::GlBlitWarmUp notCurrent(context, 32, 32, [&finished] { ++finished; });
    EXPECT_FALSE(notCurrent.Started());
  }
  ASSERT_TRUE(context.makeCurrent(&window));
  {
    plat::GlBlitWarmUp empty(context, 0, 32, [&finished] { ++finished; });
    EXPECT_FALSE(empty.Started());
  }
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(QOpenGLContext::currentContext(), &context);  // still this thread's
  context.doneCurrent();
}

}  // namespace
