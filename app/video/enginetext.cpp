/*
 * Loads the engine library for the bindings and manages the C strings and string arrays that the
 * engine records point to. The allocating functions pair with release and releaseArray, which null
 * the pointer they free, so releasing a record a second time does nothing. An array does not store
 * its length: the count given at release must be the one it was created with.
 */
#include "video/enginetext.h"

#include <algorithm>
#include <cstring>

#include "engine/quorvantis_media.h"
#include "shell/apppaths.h"
#include "shell/writelog.h"

namespace EngineText {

QString engineLibraryPath() { return AppPaths::programFolder() + "/quorvantis"; }

bool loadEngine(QLibrary &library, const LoadLines &lines, const char *sourceFile, const char *prettyFunction,
                int line) {
  // A library that is already loaded skips the load, but the success line is still logged for the
  // calling binding.
  if (!library.isLoaded()) {
    library.setFileName(engineLibraryPath());
    // The engine's threads may still run callbacks into it after a binding is gone.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
      writeTrace(LOG_SEVERITY_INFO, sourceFile, prettyFunction, line, "%s%s", lines.failedPrefix,
                 library.errorString().toUtf8().constData());
      return false;
    }
  }
  writeTrace(LOG_SEVERITY_INFO, sourceFile, prettyFunction, line, "%s", lines.loaded);
  return true;
}

QByteArray bytes(const std::string &text) { return QByteArray::fromStdString(text); }

char *newBuffer(const QByteArray &text) {
  char *buffer = new char[kEngineTextBufferSize]();
  copyField(buffer, kEngineTextBufferSize, text);
  return buffer;
}

// The extra byte is zeroed by the value initialisation and ends the text: "abc" takes four bytes.
char *newExactBuffer(const QByteArray &text) {
  char *buffer = new char[size_t(text.size()) + 1]();
  std::memcpy(buffer, text.constData(), size_t(text.size()));
  return buffer;
}

// A negative count is treated as 0. Even then the result is a non-null array that releaseArray
// must free.
char **newArray(int count) { return new char *[size_t(std::max(0, count))](); }

void release(char *&buffer) {
  delete[] buffer;
  buffer = nullptr;
}

void releaseArray(char **&array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) release(array[i]);
  delete[] array;
  array = nullptr;
}

// The lists hold the addresses of the fields, so the record's own pointers become null. proxyCount
// and channelCount must still have their allocation values here.
void releaseCaptureTexts(ScreenShareConfig &config) {
  for (char **text : {&config.cameraIdentifier, &config.dumpPath, &config.caFilePath, &config.proxyUser,
                      &config.proxyPassword, &config.backgroundModelPath, &config.backgroundImagePath})
    release(*text);
  releaseArray(config.proxyHosts, config.proxyCount);
  for (char ***array : {&config.publishUrls, &config.secondaryPublishUrls, &config.channelTexts8,
                        &config.channelTexts9, &config.channelTexts9Copy})
    releaseArray(*array, config.channelCount);
}

void copyField(char *field, size_t size, const QByteArray &text) {
  if (!field || size == 0) return;
  // One byte is kept for the terminator: size 4 and "abcdef" give "abc" and a zero.
  const size_t length = std::min(size - 1, size_t(text.size()));
  std::memcpy(field, text.constData(), length);
  field[length] = '\0';
}

}  // namespace EngineText
