/*
 * Brings the main program up, runs its event loop and takes it down again. Environment, scaling
 * and render choices come before the application object, then the instance lock decides whether
 * this copy goes on. Only a copy that holds the lock installs the crash handler, dispatches the
 * launch mode and sets up hot keys. After the loop ends, hot keys, lock and application go in that
 * order.
 */
#include "shell/startup.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>

#include <memory>

#include <unistd.h>

#include "shell/applauncheventfilter.h"
#include "shell/applaunchtimer.h"
#include "shell/apphotkeyhandler.h"
#include "shell/apppaths.h"
#include "shell/crashhandler.h"
#include "shell/cursorblinkpause.h"
#include "shell/launchmodes.h"
#include "shell/messagehandler.h"
#include "shell/qhotkey.h"
#include "shell/qplixconferenceapplication.h"
#include "shell/renderpaths.h"
#include "shell/settingsstores.h"
#include "shell/singleinstanceguard.h"
#include "shell/terminationsignalwatcher.h"
#include "shell/timings.h"
#include "shell/utilities.h"

void setupHighDpi() {
  // The desktop decides the process's DPI awareness here; only Qt's own
  // scaling is chosen.
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  const bool overrideScale = store->value("OverrideHighDPIScale", false).toBool();
  // Exactly one of the two attributes is set. With no stored preference overrideScale is false, so
  // scaling is enabled and "EnableHighDpiScaling" is recorded as true.
  QCoreApplication::setAttribute(overrideScale ? Qt::AA_DisableHighDpiScaling : Qt::AA_EnableHighDpiScaling);
  store->setValue("EnableHighDpiScaling", !overrideScale);
  store->sync();
}

namespace {

// Without a session bus the D-Bus library launches a bus of its own for the
// first desktop service asked (keyring, accessibility), and that bus outlives
// the program. The program names the bus's usual place instead: where no bus
// runs, nothing is launched and those services report that no bus answers.
void avoidSessionBusLaunch() {
  // An address that is already set is kept.
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
  QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  // For user id 1000 without a runtime folder the address becomes unix:path=/run/user/1000/bus.
  if (runtime.isEmpty()) runtime = "/run/user/" + QByteArray::number(::getuid());
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/bus");
}

}  // namespace

int plixConferenceMain(int argc, char **argv, const LaunchWindows &windows) {
  avoidSessionBusLaunch();
  auto *hotKeyHandler = new AppHotKeyHandler();
  // Qt reads the scaling attributes when the application object is constructed, so setting them
  // later would have no effect.
  setupHighDpi();
  RenderPaths::chooseBeforeApplication();

  auto app = std::make_unique<QPlixConferenceApplication>(argc, argv);
  qInstallMessageHandler(messageHandler);
  new TerminationSignalWatcher(app.get());
  new CursorBlinkPause(Timings::instance().cursorBlinkIdleMs, app.get());
  QDir::setCurrent(AppPaths::programFolder());
  LaunchState::instance().windows = windows;

  SingleInstanceGuard guard("PlixConference");
  // A second copy shows its alert and leaves here. The application object must already exist for
  // that, since widgets cannot be created without one.
  if (!guard.tryAcquire()) {
    showSecondInstanceAlert();
    return 0;
  }

  // Closing the last window must not end the event loop; the program runs on until something quits
  // it explicitly.
  QApplication::setQuitOnLastWindowClosed(false);
  QCoreApplication::setOrganizationName("Plix Communications");
  QCoreApplication::setOrganizationDomain("plix.example");
  QCoreApplication::setApplicationName("PlixConference");
  QCoreApplication::setApplicationVersion(PLIX_APP_VERSION);
  QGuiApplication::setApplicationDisplayName("PlixConference");

  CrashHandler::getInstance().installCrashHandler(
      QFileInfo(Utilities::getInstance()->getLogFilePath()).absoluteFilePath());

  const QStringList args = QCoreApplication::arguments();
  app->installEventFilter(new AppLaunchEventFilter());
  qDebug() << "PlixConference Application Input Arguments Count: " << args.size();

  // The timer is started only when no launch mode took the arguments.
  if (!dispatchLaunchMode(args)) (new AppLaunchTimer())->start();

  if (windows.bindHotKeyRequests) windows.bindHotKeyRequests();
  auto escapeHotKey = std::make_unique<QHotkey>(QKeySequence("esc"), false);
  QObject::connect(escapeHotKey.get(), &QHotkey::activated, hotKeyHandler, &AppHotKeyHandler::onESCKeyPressed);
  auto hideHotKey = std::make_unique<QHotkey>(QKeySequence("Ctrl+Shift+S"), true);
  QObject::connect(hideHotKey.get(), &QHotkey::activated, hotKeyHandler, &AppHotKeyHandler::onCtrlShiftSKeyPressed);

  const int exitCode = app->exec();
  qDebug() << "PlixConference exits with code" << exitCode;

  // The hot keys are destroyed while the application object still exists. The lock is given up
  // before the application is torn down, so a new copy can take the slot from then on. Keep this
  // order when adding objects here.
  hideHotKey.reset();
  escapeHotKey.reset();
  guard.release();
  app.reset();
  return exitCode;
}
