/*
 * Maps a file name to an image by its last extension: aliases fold related types together, and an
 * extension without an image of its own gets the generic one. "Plan.DOCX" becomes "docx", then
 * "word", and so "word.png".
 */
#include "shell/filetypeicons.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include "shell/writelog.h"

namespace {

QString fileTypeImageName(const QString &extension) {
  static const QHash<QString, QString> aliases = {
      {"jpg", "jpeg"}, {"doc", "word"}, {"docx", "word"}, {"csv", "excel"},
      {"xlsx", "excel"}, {"xls", "excel"}, {"pptx", "ppt"}, {"htm", "html"},
  };
  const QString lower = extension.toLower();
  return aliases.value(lower, lower);
}

}  // namespace

QString FileTypeIcons::getIconStyleFromExtension(QString fileName, bool asStyleSheet) {
  TRACE_LOG(LOG_SEVERITY_INFO, "File Name[%s]",
            fileName.toUtf8().constData());
  const QStringList parts = fileName.split('.');
  // A name without a dot has no extension, while "a.tar.gz" gives "gz".
  QString extension = parts.size() < 2 ? QString() : parts.last();
  extension = extension.simplified().remove(' ');

  const QString folder = QStringLiteral("/Images/images/fileImagesWin/");
  const QString prefix = asStyleSheet ? "url(:" + folder : folder;
  const QString suffix = asStyleSheet ? QStringLiteral(");") : QString();
  if (!extension.isEmpty()) {
    const QString image = fileTypeImageName(extension) + ".png";
    // The check needs the resource colon, which the plain path returned to the caller does not
    // carry.
    if (QFile::exists(":" + folder + image)) return prefix + image + suffix;
  }
  return prefix + "ic_chat_file.bmp" + suffix;
}
