/*
 * Binds QLibrary objects to the engine and connects its log function to the program's trace log.
 * Starting the log goes through load first, then installs the sink, then calls the engine's start
 * function with a severity and a file path. The proxy setting is a plain copy of what
 * NetworkInterface reports at the time of the call.
 */
#include "shell/engineloader.h"

#include <QDate>

#include "engine/quorvantis_entrypoints.h"
#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/messagehandler.h"
#include "shell/networkinterface.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

TraceLogSink resolveSink(QLibrary &library) {
  return reinterpret_cast<TraceLogSink>(library.resolve("ScreenShareLog"));
}

}  // namespace

namespace EngineLoader {

QString libraryPath() { return AppPaths::programFolder() + "/quorvantis"; }

bool load(QLibrary &library) {
  if (!library.isLoaded()) {
    // Setting the name again makes a failed earlier attempt count for nothing.
    library.setFileName(libraryPath());
    // The engine's threads and the trace-log sink must outlive every binding.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) return false;
  }
  // Fills the sink only while none is set, so loading through a further binding leaves an
  // installed one alone.
  if (!traceLogSink()) setTraceLogSink(resolveSink(library));
  return true;
}

bool startTraceLog(int severity, const QString &logFilePath) {
  // Static, so later calls reuse the library once it has loaded and try again if it has not.
  static QLibrary library;
  if (!load(library)) return false;
  if (TraceLogSink sink = resolveSink(library)) setTraceLogSink(sink);
  auto start = reinterpret_cast<decltype(&::ScreenShareLoggingStart)>(library.resolve("ScreenShareLoggingStart"));
  // The sink may already have been replaced when this returns false.
  if (!start) return false;
  start(severity, logFilePath.toUtf8().constData());
  return true;
}

bool startTraceLogFromConfiguration() {
  const int severity = ConfigFileParser::getInstance()
                           ->getConfigElementsValue("QuorvantisSettings", "LogSeverity")
                           .toInt(nullptr, 10);
  const QString path = dailyLogFileName(Utilities::getInstance()->getLogFilePath(), QDate::currentDate());
  return startTraceLog(severity, path);
}

RestProxySetting currentProxySetting() {
  const ProxyInfo info = NetworkInterface::getInstance()->getProxySettings();
  RestProxySetting proxy;
  proxy.hostPort = info.hostPort;
  proxy.user = info.userName;
  proxy.password = info.password;
  proxy.useProxy = info.hasProxy;
  return proxy;
}

}  // namespace EngineLoader
