#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <cstddef>
#include <string>

struct ScreenShareConfig;

// The video bindings' side of the engine: loading the library, and the
// 8-bit text buffers and arrays that the camera and viewer records point to.
// Buffers are allocated here and released here only (new[] / delete[]).
namespace EngineText {

// "<program folder>/quorvantis"; QLibrary adds the platform's prefix and suffix.
QString engineLibraryPath();

// Loads the engine from the program's folder into library (GUI thread);
// logs "Quorvantis library loaded successfully" or the loader's failure.
bool loadEngine(QLibrary &library);

// The bytes of a text the program holds as a std::string.
QByteArray bytes(const std::string &text);

// A zero-filled buffer of kEngineTextBufferSize bytes holding at most 1023
// bytes of text.
char *newBuffer(const QByteArray &text);
// A buffer of exactly the text's length plus the terminating zero.
char *newExactBuffer(const QByteArray &text);
// An array of count null entries.
char **newArray(int count);
void release(char *&buffer);
// Releases every entry, then the array.
void releaseArray(char **&array, int count);

// Releases every text and text array a capture record points to.
void releaseCaptureTexts(ScreenShareConfig &config);

// Copies at most size - 1 bytes of text into field and terminates it.
void copyField(char *field, size_t size, const QByteArray &text);

}  // namespace EngineText
