// The program: one application object whose start-up runs the whole session.
#include <QApplication>

#include <clocale>

#include "app/CTolvaneApp.h"
#include "app/crash/CrashHandler.h"
#include "app/crash/CrashScreenshot.h"
#include "app/launcher/LaunchEnvironment.h"
#include "platform/core/MainHeapPreparation.h"
#include "platform/core/ProcessIdCache.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtTranslation.h"
#include "platform/ui/SurfaceFormat.h"
#include "platform/ui/VtkThreadTable.h"
#include "views/volume/vtkZeFixedPointRayCastMapper.h"
#include "widgets/vtkZeRotationRepresentation.h"

namespace {

// The memory message's shower: the box alone, in a process of its own, its OK in the words'
// language.
void ShowBoxAlone(const MemoryShortWords& words) {
  int argc = 1;
  char name[] = "tolvane-message";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  plat::UseQtTranslation(QString::fromStdString(words.qtLocale));
  plat::MessageBox(0, QString::fromStdString(words.text), QString::fromStdString(words.caption),
                   MB_OK);
}

// What the main thread allocates before the first slices are shown (GL window buffers, frames,
// images), with room to spare.
constexpr std::size_t kStartHeapBytes = std::size_t{96} << 20;
}  // namespace

int main(int argc, char* argv[]) {
  // Before any other thread: getpid is answered from here on (see ProcessIdRoute.cpp).
  plat::process_id::Initialise();
  // Children (the crash helper, 7-Zip, ...) get the environment the user started us with.
  launch::RestoreUserTunables();
  // The crash helper and the memory message are this program run again: no session.
  if (CrashHandler::IsHelperInvocation(argc, argv))
    return CrashHandler::RunHelper(argc, argv, SaveCrashScreenshot, ShowBoxAlone);
  const plat::MainHeapPreparation startHeap(kStartHeapBytes);

  // The overlay text needs a compatibility-profile context: set before any widget exists.
  plat::SetDefaultSurfaceFormat();
  plat::SetImmediateWidgetUpdates();
  plat::SetVtkThreadTableSize();
  // The 3D view's mapper, made with the main window, finds its direction table filled, and the
  // implant handles their shared arrow made (each some 10 ms of the UI thread otherwise).
  vtkZeFixedPointRayCastMapper::PrepareDirectionTable();
  vtkZeRotationRepresentation::PrepareSharedArrow();
  // Widget windows are plain raster windows (no widget of ours draws with GL): only the views'
  // GL windows need the GL driver, and the main window shows without waiting for its load.
  QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
  QApplication application(argc, argv);
  // Qt took the user's locale for the C library too: with a decimal comma (German, French) every
  // "0.25" of a DICOM header, a settings file or a VTK file would read as 0 and write as "0,25".
  // Qt's own number texts follow QLocale and keep the user's.
  std::setlocale(LC_NUMERIC, "C");

  CTolvaneApp app;
  return app.InitInstance(CTolvaneApp::CommandLineOf(argc, argv));
}
