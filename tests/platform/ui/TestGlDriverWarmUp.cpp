// The GL driver warm-up: on an X display its thread gets GLX's answer, and GL made on the UI
// thread at the same time works; elsewhere it does nothing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QDir>
#include <QLibraryInfo>
#include <QOpenGLFunctions>

#include <dlfcn.h>

#include "platform/ui/GlDriverWarmUp.h"

namespace {

TEST(GlDriverWarmUpTest, TheDriverAnswersWhileTheUiThreadMakesItsOwnContext) {
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  plat::GlDriverWarmUp warmUp;
  // Both threads bring the driver up at once: the UI thread's context must not suffer.
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (context.create() && context.makeCurrent(&surface)) {
    const auto* renderer = context.functions()->glGetString(GL_RENDERER);
    EXPECT_NE(renderer, nullptr);
    context.doneCurrent();
  } else {
    EXPECT_FALSE(x11) << "no GL context on an X display";
  }
  EXPECT_EQ(warmUp.Wait(), x11);
  EXPECT_EQ(warmUp.Wait(), x11) << "a second wait gives the same answer";
}

TEST(GlDriverWarmUpTest, QtsImagePluginsAreLoadedBeforeTheUiThreadAsksForThem) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on X";
  plat::GlDriverWarmUp warmUp;
  warmUp.Wait();
  const QDir plugins(QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/imageformats");
  const QStringList files = plugins.entryList({"*.so"}, QDir::Files);
  for (const QString& file : files) {
    // Already in the process: RTLD_NOLOAD answers without loading.
    void* loaded = dlopen(plugins.filePath(file).toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr) << file.toStdString() << " is not loaded";
    if (loaded) dlclose(loaded);
  }
}

}  // namespace
