/*
 * Turns configuration values into file paths below the program folder. isAvailable() builds on
 * modelPath(), whose empty result counts as no model.
 */
#include "shell/backgroundmodel.h"

#include <QFileInfo>

#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/writelog.h"

namespace BackgroundModel {

QString modelPath() {
  const QString width = ConfigFileParser::getInstance()->getConfigElementsValue(
      "QuorvantisSettings", "BackgroundReplacementModelWidth");
  // Compared as text, so "0161" is refused like any other unlisted value.
  if (width != "161" && width != "193" && width != "481") return QString();
  return AppPaths::programFolder() + "/resource/bgrp/models/deeplab_human_" + width + ".pb";
}

bool isAvailable() {
  const QString path = modelPath();
  if (!path.isEmpty() && QFileInfo(path).isFile()) return true;
  TRACE_LOG(LOG_SEVERITY_WARNING, "Background replacement is off: no segmentation model at '%s'",
            path.toUtf8().constData());
  return false;
}

QString imageFile(const QString &setting) {
  if (setting.isEmpty()) return QString();
  // Must precede the separator test, which would refuse absolute paths.
  if (QFileInfo(setting).isAbsolute()) return setting;
  // "beach.png" passes; "img/beach.png" and ".." give empty text.
  if (setting.contains('/') || setting.contains('\\') || setting == "." || setting == "..") return QString();
  return AppPaths::programFolder() + "/resource/bgrp/assets/" + setting;
}

}  // namespace BackgroundModel
