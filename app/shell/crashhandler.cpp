#include "shell/crashhandler.h"

#include <QDebug>

CrashHandler &CrashHandler::getInstance() {
  static CrashHandler handler;
  return handler;
}

void CrashHandler::installCrashHandler(const QString &dumpFolder) {
  if (installed) return;
  installed = true;
  folder = dumpFolder;
  qInfo() << "Crash dumps are not written yet; dump folder:" << dumpFolder;
}
