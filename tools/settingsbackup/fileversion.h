#pragma once

#include <QString>

// The file version of a program as "major.minor.build.revision", read from
// its "plix_fileversion" section; empty when the file cannot be read, is not
// a 64-bit little-endian ELF file or carries no valid version block.
QString readFileVersion(const QString &path);
