/*
 * Reads a whole zip archive into memory with libzip, so that a test can compare entry names and
 * contents directly.
 */
#include "ziparchive.h"

#include <QFile>

#include <zip.h>

namespace TestSupport {

QMap<QString, QByteArray> zipEntries(const QString &path) {
  QMap<QString, QByteArray> entries;
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0) continue;
    QByteArray content(int(stat.size), '\0');
    if (zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
      zip_fread(file, content.data(), stat.size);
      zip_fclose(file);
    }
    // A name that occurs twice keeps the content of its later entry.
    entries.insert(QString::fromUtf8(stat.name), content);
  }
  // Frees the archive without writing anything back.
  zip_discard(archive);
  return entries;
}

}  // namespace TestSupport
