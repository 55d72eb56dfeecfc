#pragma once

#include <QDateTime>
#include <QString>

// The zipped log package that the log sending dialog and the crash report
// support program upload. Runs on pool threads; blocks while it packs.

// "PlixConference_Log_<month>_<day>_<year>_<hour>_<minute>_<second>.zip",
// zero-padded to 2, 2, 4, 2, 2 and 2 digits.
QString logArchiveName(const QDateTime &localTime);

// Packs the report folder of the log folder ("<logFolder>/PlixConferenceLog/")
// into "<logFolder>/<logArchiveName(now)>" and stores that path in
// archivePath, whether or not an archive could be made.
void createLogZip(QString &archivePath, QString logFolder);

// Packs every plain file directly in folder (no subfolders) into a fresh
// archive at archivePath, replacing a file already there. An empty folder
// makes no archive. False, with no archive left behind, when the folder
// cannot be read or the archive cannot be written; a file that cannot be
// read is left out (and logged).
bool zipFolder(QString folder, QString archivePath);
