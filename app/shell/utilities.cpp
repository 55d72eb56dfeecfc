/*
 * Builds the shared object and settles the log folder. getLogFilePath() works the folder out anew
 * on each call and creates it when it is absent, so a call can touch the disk.
 */
#include "shell/utilities.h"

#include <QDir>
#include <QFileInfo>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/writelog.h"

Utilities::Utilities() : QObject(nullptr), m_mouseDrag(new MouseDragHook(this)) {
  connect(m_mouseDrag, &MouseDragHook::sig_mouseMoved, this, &Utilities::sig_mouseMoved);
}

Utilities *Utilities::getInstance() {
  static Utilities *instance = new Utilities();
  return instance;
}

QString Utilities::getLogFilePath() {
  const QString defaultPath = AppPaths::userDataFolder() + "/logs";
  QString result = defaultPath;

  QString configured =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "LogFilePath");
  if (!configured.isEmpty()) {
    // simplified() turns tabs and line breaks into spaces, and remove() then drops every space,
    // inner ones too: "/data/my logs" becomes "/data/mylogs". A value of blanks alone keeps the
    // default.
    configured = configured.simplified().remove(QLatin1Char(' '));
    if (!configured.isEmpty()) result = configured;
  } else {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "Log file Path is EMPTY hence using default path");
  }

  // When the default folder cannot be created either, its path is still returned, so the result
  // may name a folder that does not exist.
  auto fallBackToDefault = [&]() {
    result = defaultPath;
    TRACE_LOG(LOG_SEVERITY_INFO, "Log file Path creation failed");
    if (!QDir(defaultPath).exists() && !AppPaths::makePrivateFolder(defaultPath))
      TRACE_LOG(LOG_SEVERITY_INFO, "Default Log file Path creation failed");
  };

  const QFileInfo info(result);
  if (info.exists() && !info.isDir())
    fallBackToDefault();
  else if (!info.exists() && !AppPaths::makePrivateFolder(result))
    fallBackToDefault();
  return result;
}
