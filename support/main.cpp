// The crash report support program, started by the main program's crash
// hook without arguments from the main program's folder.

#include <QApplication>

#include "shell/launchmodes.h"
#include "shell/singleinstanceguard.h"
#include "support/alertdialog.h"
#include "support/mainwindow.h"

int main(int argc, char *argv[]) {
  QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Plix Communications");
  QCoreApplication::setOrganizationDomain("plix.example");
  QCoreApplication::setApplicationName("PlixConferenceSupport");
  QCoreApplication::setApplicationVersion("10.0.409");
  QGuiApplication::setApplicationDisplayName("PlixConferenceSupport");

  // The program ends through the window, also while only an alert shows.
  QApplication::setQuitOnLastWindowClosed(false);

  // One report at a time: a second copy leaves the evidence to the first.
  SingleInstanceGuard guard("PlixConferenceSupport");
  if (!guard.tryAcquire()) return 0;

  // The proxy dialog's warning box.
  LaunchState::instance().windows.createAlert = [] { return new AlertDialog(nullptr); };

  MainWindow window;
  // Queued: a run may end while the window is still being built.
  QObject::connect(&window, &MainWindow::sig_finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  return app.exec();
}
