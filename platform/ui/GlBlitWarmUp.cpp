#include "platform/ui/GlBlitWarmUp.h"

#include <QOpenGLContext>
#include <QVariant>
#include <QtPlatformHeaders/QGLXNativeContext>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <string>
#include <type_traits>

namespace plat {
namespace {

// GL entry points, from the driver (the process links no GL library of its own).
struct GlFunctions {
  decltype(&::glGetIntegerv) GetIntegerv = nullptr;
  decltype(&::glGetBooleanv) GetBooleanv = nullptr;
  decltype(&::glGetFloatv) GetFloatv = nullptr;
  decltype(&::glIsEnabled) IsEnabled = nullptr;
  decltype(&::glEnable) Enable = nullptr;
  decltype(&::glDisable) Disable = nullptr;
  decltype(&::glGenTextures) GenTextures = nullptr;
  decltype(&::glDeleteTextures) DeleteTextures = nullptr;
  decltype(&::glBindTexture) BindTexture = nullptr;
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  decltype(&::glTexImage2D) TexImage2D = nullptr;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  decltype(&::glDrawBuffer) DrawBuffer = nullptr;
  decltype(&::glColorMask) ColorMask = nullptr;
  decltype(&::glClearColor) ClearColor = nullptr;
  decltype(&::glClear) Clear = nullptr;
  decltype(&::glFinish) Finish = nullptr;

  bool Load() {
    bool all = true;
    const auto load = [&all](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
      all = all && function;
    };
    load(GetIntegerv, "glGetIntegerv");
    load(GetBooleanv, "glGetBooleanv");
    load(GetFloatv, "glGetFloatv");
    load(IsEnabled, "glIsEnabled");
    load(Enable, "glEnable");
    load(Disable, "glDisable");
    load(GenTextures, "glGenTextures");
    load(DeleteTextures, "glDeleteTextures");
    load(BindTexture, "glBindTexture");
    load(ActiveTexture, "glActiveTexture");
    load(TexImage2D, "glTexImage2D");
    load(GenFramebuffers, "glGenFramebuffers");
    load(DeleteFramebuffers, "glDeleteFramebuffers");
    load(BindFramebuffer, "glBindFramebuffer");
    load(FramebufferTexture2D, "glFramebufferTexture2D");
    load(BlitFramebuffer, "glBlitFramebuffer");
    load(DrawBuffer, "glDrawBuffer");
    load(ColorMask, "glColorMask");
    load(ClearColor, "glClearColor");
    load(Clear, "glClear");
    load(Finish, "glFinish");
    return all;
  }
};

// What showing a frame does (QVTKOpenGLWindow): a same-size linear blit of a colour texture to
// the back buffer, then the alpha channel cleared to 1. The bindings, masks and values it
// changes are put back.
void BlitOnce(const GlFunctions& gl, int width, int height) {
  GLint drawFramebuffer = 0, readFramebuffer = 0, texture = 0, activeTexture = 0;
  gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  gl.GetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  const GLboolean scissor = gl.IsEnabled(GL_SCISSOR_TEST);
  GLboolean colorMask[4];
  gl.GetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  GLfloat clearColor[4];
  gl.GetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);

  GLuint source = 0, framebuffer = 0;
  gl.GenTextures(1, &source);
  gl.BindTexture(GL_TEXTURE_2D, source);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.GenFramebuffers(1, &framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  GLint drawBuffer = GL_BACK;
  gl.GetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  gl.DrawBuffer(GL_BACK);
  if (scissor) gl.Disable(GL_SCISSOR_TEST);
  gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Finish();

  gl.ClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  gl.ColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  if (scissor) gl.Enable(GL_SCISSOR_TEST);
  gl.DrawBuffer(static_cast<GLenum>(drawBuffer));
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  gl.DeleteFramebuffers(1, &framebuffer);
  gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  gl.DeleteTextures(1, &source);
  gl.ActiveTexture(static_cast<GLenum>(activeTexture));
  gl.Finish();
}

}  // namespace

GlBlitWarmUp::GlBlitWarmUp(QOpenGLContext& context, int width, int height,
                           std::function<void()> finished) {
  if (width <= 0 || height <= 0) return;
  const QVariant handle = context.nativeHandle();
  if (!handle.canConvert<QGLXNativeContext>()) return;
  const GLXContext glx = handle.value<QGLXNativeContext>().context();
  if (!glx || QOpenGLContext::currentContext() != &context || glXGetCurrentContext() != glx) return;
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
  thread_ = std::thread([this, display, glx, configId, screen, width, height,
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
      GlFunctions gl;
      if (buffer && gl.Load() && glXMakeContextCurrent(display, buffer, buffer, glx)) {
        BlitOnce(gl, width, height);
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
