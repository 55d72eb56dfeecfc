#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The evidence of a crash of the main program, as the support program
// gathers, packs and clears it. The main program's crash hook leaves its
// dumps ("*.dmp") in the log folder, beside the daily logs.
//
// A dump stays in the log folder until a package holding it has been
// uploaded; the caller removes the dumps collect() reported only then.
namespace CrashEvidence {

// "<logFolder>/PlixConferenceCrashLog/", the folder the package is made of.
QString crashFolder(const QString &logFolder);

// Refills the crash folder (created when missing, emptied first) with the
// main program's log of today ("PlixConference_M_D_YYYY.log"), the newest
// dump of the log folder (by modification time; of dumps of the same time
// the first by name, case ignored) as
// "PlixConferenceCrash.dmp" and the configuration file as
// "PlixConferenceConfig.xml". A missing file is left out. Returns the dumps
// found in the log folder, the newest first. GUI thread.
QStringList collect(const QString &logFolder, const QString &configFile, const QDate &today);

// Packs the crash folder into "<logFolder>/<logArchiveName(now)>" and puts
// that path into archivePath. False, with no archive left, when nothing could
// be packed. Any thread; blocks while it packs.
bool pack(const QString &logFolder, QString &archivePath);

// Removes the crash folder with its content.
void removeCrashFolder(const QString &logFolder);

// Removes the given files (the dumps an uploaded package holds).
void removeFiles(const QStringList &files);

}  // namespace CrashEvidence
