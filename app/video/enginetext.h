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

// The lines a binding logs when it loads the engine: the success line, and
// the start of the failure line, which the loader's error text ends.
struct LoadLines {
  const char *loaded;
  const char *failedPrefix;
};
inline constexpr LoadLines kLibraryLoadLines{"Quorvantis library loaded successfully",
                                             "Quorvantis library failed to load - "};
// The screen-share binding's own words.
inline constexpr LoadLines kShareLoadLines{"Quorvantis loaded successfully", "Quorvantis failed to load - "};

// Loads the engine from the program's folder into library (GUI thread) and
// logs the outcome at level 2 under the calling binding's name; call it
// through ENGINE_TEXT_LOAD.
bool loadEngine(QLibrary &library, const LoadLines &lines, const char *sourceFile, const char *prettyFunction,
                int line);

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

// EngineText::loadEngine as the calling function: ENGINE_TEXT_LOAD(m_library, EngineText::kLibraryLoadLines).
#define ENGINE_TEXT_LOAD(library, lines) \
  EngineText::loadEngine((library), (lines), __FILE__, __PRETTY_FUNCTION__, __LINE__)
