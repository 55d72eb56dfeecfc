/*
 * Turns a Qt log message into one prefixed line and appends it to the current day's file, opening
 * and closing that file for each message, so that nothing is held between calls.
 */
#include "shell/messagehandler.h"

#include <QFile>
#include <QTextStream>

#include <cstdlib>

#include "shell/utilities.h"

QString dailyLogFileName(const QString &folder, const QDate &date, const QString &program) {
  // For 5 March 2024 and the default program name this gives
  // "<folder>/PlixConference_3_5_2024.log".
  return QStringLiteral("%1/%2_%3_%4_%5.log")
      .arg(folder, program)
      .arg(date.month())
      .arg(date.day())
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
  // Text after an embedded zero character is lost, as on the way through UTF-8.
  const QString text = QString::fromUtf8(message.toUtf8().constData());
  QString line;
  switch (type) {
    case QtDebugMsg: line = QStringLiteral("Debug: %1").arg(text); break;
    case QtInfoMsg: line = QStringLiteral("Info: %1").arg(text); break;
    case QtWarningMsg: line = QStringLiteral("Warning: %1").arg(text); break;
    case QtCriticalMsg: line = QStringLiteral("Critical: %1").arg(text); break;
    // The process ends before the file is opened, so the text of a fatal message is not written to
    // it.
    case QtFatalMsg: std::abort();
  }

  const QString folder = Utilities::getInstance()->getLogFilePath();
  if (folder.isEmpty()) return;

  QFile file(dailyLogFileName(folder, QDate::currentDate()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  QTextStream stream(&file);
  stream << line << '\n';
  stream.flush();
  file.close();
}
