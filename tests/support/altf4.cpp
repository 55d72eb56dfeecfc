/*
 * Runs xdotool as a child process and judges the key press by its exit.
 */
#include "altf4.h"

#include <QDebug>
#include <QProcess>
#include <QTest>

namespace TestSupport {

bool pressAltF4(quintptr window) {
  QProcess tool;
  tool.start("xdotool", {"windowactivate", "--sync", QString::number(window), "key", "--clearmodifiers", "alt+F4"});
  if (!tool.waitForStarted(20000)) return false;
  // Keeps events running; a blocking wait would stop a window of this process from handling its
  // close request.
  QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 20000);
  const bool done = tool.state() == QProcess::NotRunning && tool.exitStatus() == QProcess::NormalExit &&
                    tool.exitCode() == 0;
  if (!done) qWarning() << "xdotool failed on window" << window << tool.readAllStandardError();
  return done;
}

}  // namespace TestSupport
