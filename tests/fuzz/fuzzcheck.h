#pragma once

// What the fuzz targets share. FUZZ_CHECK: a property every input must
// keep; a broken one aborts, so that libFuzzer keeps the input as a finding.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

// The Qt application object (QCoreApplication or QApplication) a target
// needs, made once from LLVMFuzzerInitialize and kept for the run.
template <class Application>
void makeFuzzApplication(const char *name) {
  static int argc = 1;
  static char *argv[] = {const_cast<char *>(name), nullptr};
  new Application(argc, argv);
}
