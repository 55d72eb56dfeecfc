#pragma once

#include <cstdint>

// The file version a program carries in its ELF section "plix_fileversion"
// (see cmake/PlixFileVersion.cmake), laid out like the head of a Windows
// fixed file information block: major and minor in the high and low 16 bits
// of fileVersionMS, build and revision in those of fileVersionLS.
#define PLIX_FILE_VERSION_SECTION "plix_fileversion"

struct FixedFileInfo {
  uint32_t signature;
  uint32_t structVersion;
  uint32_t fileVersionMS;
  uint32_t fileVersionLS;
  uint32_t productVersionMS;
  uint32_t productVersionLS;
};

constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
