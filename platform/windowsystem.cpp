/*
 * Picks the process's window system once, trying X11 unless the Qt platform or an empty DISPLAY
 * rules it out.
 */
#include "platform/windowsystem.h"

#include <QGuiApplication>
#include <memory>

#include "platform/none/nonewindowsystem_p.h"
#include "platform/platformlog.h"
#include "platform/x11/x11windowsystem_p.h"

namespace Platform {

namespace {

std::unique_ptr<WindowSystem> chooseWindowSystem() {
  QByteArray reason;
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    const QString qtPlatform = QGuiApplication::platformName();
    if (qtPlatform != QLatin1String("xcb"))
      reason = "the program runs on the Qt platform \"" + qtPlatform.toUtf8() + "\", not X11";
  } else if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    reason = "no X11 display";
  }
  // An empty reason means nothing has ruled X11 out; open() receives the same variable to explain
  // its own failure.
  if (reason.isEmpty()) {
    std::unique_ptr<X11WindowSystem> x11 = X11WindowSystem::open(&reason);
    if (x11) {
      PLATFORM_LOG(2, "Window services: X11 on display %s",
                   qgetenv("DISPLAY").constData());
      return x11;
    }
  }
  PLATFORM_LOG(2, "Window services: none (%s)", reason.constData());
  return std::unique_ptr<WindowSystem>(new NoneWindowSystem(reason));
}

}  // namespace

WindowSystem *windowSystem() {
  // Initialised once even when threads race. The choice is final, so a call made before the
  // QGuiApplication exists decides by DISPLAY alone.
  static const std::unique_ptr<WindowSystem> chosen = chooseWindowSystem();
  return chosen.get();
}

}  // namespace Platform
