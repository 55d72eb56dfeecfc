#pragma once

#include <QLibrary>
#include <QString>

#include "engine/quorvantis_abi.h"

// Finding and loading the engine library "quorvantis" from the program's
// folder, and starting its trace log.
//
// Every binding keeps its own QLibrary; EngineLoader::load gives it the
// library's absolute path, loads it and, while no trace-log sink is set yet,
// hands the engine's "ScreenShareLog" to writeLog. The engine is never
// unloaded: its threads and the trace-log sink point into it.
//
// The session controller starts the trace log once, while it is being
// constructed (GUI thread):
//   EngineLoader::startTraceLogFromConfiguration();
// which reads "LogSeverity" of "QuorvantisSettings" and writes to today's
// daily file in the log folder (dailyLogFileName). Without the engine the
// call only logs nothing and returns false.
namespace EngineLoader {

// "<program folder>/quorvantis"; QLibrary adds the platform's prefix and suffix.
QString libraryPath();

// Loads the engine into the given library object (GUI thread). Returns
// whether it is loaded; on failure library.errorString() tells why.
bool load(QLibrary &library);

// Loads the engine, installs its trace-log sink (replacing any other) and
// starts its trace log in logFilePath, filtered by severity.
bool startTraceLog(int severity, const QString &logFilePath);

// startTraceLog with the configured "LogSeverity" (0 when missing or not a
// number) and the daily file "PlixConference_M_D_YYYY.log" in the log folder.
bool startTraceLogFromConfiguration();

// The proxy to hand to the engine: NetworkInterface's proxy settings now,
// with the stored credentials. Any thread.
RestProxySetting currentProxySetting();

}  // namespace EngineLoader
