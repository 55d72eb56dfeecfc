/*
 * Finds a named section in an ELF file and formats the version block it holds. readFileVersion
 * opens the file, readHeader checks that the section table has the expected layout, and
 * findVersionBlock walks the table until a name matches. All reads go through readAt, so offsets
 * taken from the file are checked against its size first.
 */
#include "fileversion.h"

#include <elf.h>

#include <algorithm>
#include <cstring>

#include <QFile>

#include "tools/settingsbackup/fixedfileinfo.h"

namespace {

// Reads `size` bytes at `offset`, refusing anything outside the file.
bool readAt(QFile &file, quint64 offset, void *data, quint64 size) {
  const quint64 fileSize = static_cast<quint64>(file.size());
  // Subtracting, rather than adding offset and size, keeps a huge offset from wrapping around and
  // passing the check.
  if (offset > fileSize || size > fileSize - offset) return false;
  return file.seek(static_cast<qint64>(offset)) &&
         file.read(static_cast<char *>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

bool readHeader(QFile &file, Elf64_Ehdr &header) {
  if (!readAt(file, 0, &header, sizeof header)) return false;
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_shentsize == sizeof(Elf64_Shdr) &&
         header.e_shstrndx < header.e_shnum;
}

bool readSection(QFile &file, const Elf64_Ehdr &header, unsigned index, Elf64_Shdr &section) {
  return readAt(file, header.e_shoff + quint64(index) * sizeof(Elf64_Shdr), &section, sizeof section);
}

// The version block of the section named PLIX_FILE_VERSION_SECTION.
bool findVersionBlock(QFile &file, FixedFileInfo &info) {
  Elf64_Ehdr header;
  Elf64_Shdr names;
  if (!readHeader(file, header) || !readSection(file, header, header.e_shstrndx, names)) return false;
  static const char kName[] = PLIX_FILE_VERSION_SECTION;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    char name[sizeof kName] = {};
    if (!readSection(file, header, i, section) || section.sh_name >= names.sh_size) continue;
    // Near the end of the name table fewer bytes are read; the zeros already in name fill the
    // rest.
    const quint64 nameLength = std::min<quint64>(sizeof kName, names.sh_size - section.sh_name);
    if (!readAt(file, names.sh_offset + section.sh_name, name, nameLength)) continue;
    // The terminating zero is compared too, so a longer name that only starts the same does not
    // match.
    if (std::memcmp(name, kName, sizeof kName) != 0) continue;
    return section.sh_type != SHT_NOBITS && section.sh_size >= sizeof info &&
           readAt(file, section.sh_offset, &info, sizeof info);
  }
  return false;
}

}  // namespace

QString readFileVersion(const QString &path) {
  QFile file(path);
  FixedFileInfo info;
  if (!file.open(QIODevice::ReadOnly) || !findVersionBlock(file, info) ||
      info.signature != kFixedFileInfoSignature)
    return QString();
  return QString::asprintf("%d.%d.%d.%d", int(info.fileVersionMS >> 16), int(info.fileVersionMS & 0xffff),
                           int(info.fileVersionLS >> 16), int(info.fileVersionLS & 0xffff));
}
