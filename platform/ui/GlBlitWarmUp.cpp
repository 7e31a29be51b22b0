#include "platform/ui/GlBlitWarmUp.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_2_Compatibility>
#include <QVariant>
#include <QtPlatformHeaders/QGLXNativeContext>

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace plat {
namespace {

// The program's contexts are 3.2 compatibility ones (SurfaceFormat.h); the functions are
// resolved on the calling thread and called on the warm-up's.
using GlFunctions = QOpenGLFunctions_3_2_Compatibility;

// What showing a frame does (QVTKOpenGLWindow): a same-size linear blit of a colour texture to
// the back buffer, then the alpha channel cleared to 1. The bindings, masks and values it
// changes are put back.
void BlitOnce(GlFunctions& gl, int width, int height) {
  GLint drawFramebuffer = 0, readFramebuffer = 0, texture = 0, activeTexture = 0;
  gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
  gl.glActiveTexture(GL_TEXTURE0);
  gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  const GLboolean scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
  GLboolean colorMask[4];
  gl.glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  GLfloat clearColor[4];
  gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);

  GLuint source = 0, framebuffer = 0;
  gl.glGenTextures(1, &source);
  gl.glBindTexture(GL_TEXTURE_2D, source);
  gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.glGenFramebuffers(1, &framebuffer);
  gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
  gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  GLint drawBuffer = GL_BACK;
  gl.glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  gl.glDrawBuffer(GL_BACK);
  if (scissor) gl.glDisable(GL_SCISSOR_TEST);
  gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  gl.glClearColor(0, 0, 0, 1);
  gl.glClear(GL_COLOR_BUFFER_BIT);
  gl.glFinish();

  gl.glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  gl.glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  if (scissor) gl.glEnable(GL_SCISSOR_TEST);
  gl.glDrawBuffer(static_cast<GLenum>(drawBuffer));
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  gl.glDeleteFramebuffers(1, &framebuffer);
  gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  gl.glDeleteTextures(1, &source);
  gl.glActiveTexture(static_cast<GLenum>(activeTexture));
  gl.glFinish();
}

}  // namespace

GlBlitWarmUp::GlBlitWarmUp(QOpenGLContext& context, int width, int height,
                           std::function<void()> finished) {
  if (width <= 0 || height <= 0) return;
  const QVariant handle = context.nativeHandle();
  if (!handle.canConvert<QGLXNativeContext>()) return;
  const GLXContext glx = handle.value<QGLXNativeContext>().context();
  if (!glx || QOpenGLContext::currentContext() != &context || glXGetCurrentContext() != glx) return;
  auto* gl = context.versionFunctions<GlFunctions>();
  if (!gl || !gl->initializeOpenGLFunctions()) return;
  // The connection that made the context, current with it.
  Display* display = glXGetCurrentDisplay();
  if (!display) return;
  // The configuration, asked on the connection that made the context.
  int configId = 0, screen = 0;
  if (glXQueryContext(display, glx, GLX_FBCONFIG_ID, &configId) != Success ||
      glXQueryContext(display, glx, GLX_SCREEN, &screen) != Success)
    return;
  context.doneCurrent();
  // The connection that made the context (Qt made Xlib thread-safe): GLX keeps the driver's
  // screen per connection, and the context must meet only drawables of its own screen.
  thread_ = std::thread([this, gl, display, glx, configId, screen, width, height,
                         finished = std::move(finished)] {
    const int wanted[] = {GLX_FBCONFIG_ID, configId, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
    int drawables = 0;
    if (configs && count > 0 &&
        glXGetFBConfigAttrib(display, configs[0], GLX_DRAWABLE_TYPE, &drawables) == Success &&
        (drawables & GLX_PBUFFER_BIT)) {
      const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
      const GLXPbuffer buffer = glXCreatePbuffer(display, configs[0], size);
      if (buffer && glXMakeContextCurrent(display, buffer, buffer, glx)) {
        BlitOnce(*gl, width, height);
        glXMakeContextCurrent(display, None, None, nullptr);
        blitted_ = true;
      }
      if (buffer) glXDestroyPbuffer(display, buffer);
    }
    if (configs) XFree(configs);
    if (finished) finished();
  });
}

GlBlitWarmUp::~GlBlitWarmUp() { Wait(); }

bool GlBlitWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
  return blitted_;
}

}  // namespace plat
