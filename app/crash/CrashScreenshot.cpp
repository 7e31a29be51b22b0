/*
 * Grabs the primary screen of the X display through a short-lived Qt application and saves it as a
 * BMP, by the data shell's capture where that is built in.
 */
#include "app/crash/CrashScreenshot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

#ifdef TOLVANE_CRASH_USES_DATA_SHELL
#include "data/shell/ScreenCapture.h"
#include "platform/core/Paths.h"
#endif

bool SaveCrashScreenshot(const std::string& bmpPath) {
  const char* display = std::getenv("DISPLAY");
  // Checked before Qt starts, because QGuiApplication ends the process when it finds no display to
  // open.
  if (!display || !*display) return false;
  // QGuiApplication keeps references to argc and argv, so they are locals declared before it and
  // outlive it.
  int argc = 1;
  char name[] = "tolvane-crash-helper";
  char* argv[] = {name, nullptr};
  // Only the helper process runs this; the crashed process keeps its windows on screen.
  QGuiApplication app(argc, argv);
#ifdef TOLVANE_CRASH_USES_DATA_SHELL
  return SaveScreenToBmp(plat::WidePath(bmpPath));
#else
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  return screen->grabWindow(0)
      .toImage()
      .convertToFormat(QImage::Format_RGB32)
      .save(QString::fromStdString(bmpPath), "BMP");
#endif
}
