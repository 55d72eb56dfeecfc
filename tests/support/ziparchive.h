#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace TestSupport {

// The entries of a zip archive, name to content, read with libzip after a
// consistency check; empty when the archive cannot be read.
QMap<QString, QByteArray> zipEntries(const QString &path);

}  // namespace TestSupport
