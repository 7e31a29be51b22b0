// Runs the main window, posts it one message and answers its message box; the window
// then ends the process itself. Arguments: message number, configuration file, language
// file. Prints the box's caption and text; exits with 0 when the window closed normally.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "basics/AppGlobals.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/ui/CCQuitDlg.h"
#include "platform/core/MessageBus.h"
#include "platform/core/TextCodec.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/ui/QtMessageBus.h"
#include "platform/ui/SurfaceFormat.h"

int main(int argc, char* argv[]) {
  if (argc != 4) return 2;
  const UINT message = static_cast<UINT>(std::atoi(argv[1]));
  const std::wstring configFile = plat::Utf8ToWide(argv[2]);
  LanguageFilePath = plat::Utf8ToWide(argv[3]);

  plat::SetDefaultSurfaceFormat();
  QApplication application(argc, argv);
  plat::ThreadMessageBus workerBus;
  plat::QtMessageBus bus(&workerBus);
  plat::InstallMessageBus(&bus);

  plat::test::ModalAnswerer answerer([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    std::printf("caption=%s\ntext=%s\n", box->windowTitle().toStdString().c_str(),
                box->text().toStdString().c_str());
    std::fflush(stdout);
    box->button(QMessageBox::Ok)->click();
    return true;
  });

  MainWindowServices services;
  services.askQuit = [](plat::WindowBase*) { return kQuitDiscard; };
  services.configFilePath = [configFile] { return configFile; };
  CTolvaneDlg window(services);
  QTimer poster;
  poster.setInterval(10);
  QObject::connect(&poster, &QTimer::timeout, [&window, &poster, message] {
    if (!window.IsModalRunning()) return;
    poster.stop();
    plat::PostMessage(window.GetSafeHwnd(), message, 0, 0);
  });
  poster.start();
  window.DoModal();
  plat::InstallMessageBus(nullptr);
  return 0;
}
