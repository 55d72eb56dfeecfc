#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// The Qt message handler: appends "Debug: ", "Info: ", "Warning: " or
// "Critical: " lines to the daily log file in the log folder; a fatal message
// aborts. Runs on whatever thread emitted the message.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// "<folder>/<program>_M_D_YYYY.log", month and day without leading zeros; the
// support program writes its own file under its name.
QString dailyLogFileName(const QString &folder, const QDate &date, const QString &program = "PlixConference");
