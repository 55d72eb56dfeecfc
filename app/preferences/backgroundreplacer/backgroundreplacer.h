#pragma once

#include <string>

// Background replacement of camera frames through the segmentation library.
// It lives in a module of its own beside the program, so that the
// segmentation library and the image codecs it reads pictures with (and
// everything they pull in) are loaded only when a user first previews a
// background, never at start. One object is driven by one thread at a time.
class BackgroundReplacer {
 public:
  struct Settings {
    std::string model;    // the network's model file
    std::string picture;  // the background picture; empty for a blurred background
    int rows = 0;         // frame height and width, BGRA
    int cols = 0;
    bool useOpenCL = false;
    int skipRate = 0;     // the caller's frame skip rate
    int modelHeight = 0;  // the network's input size
    int modelWidth = 0;
  };

  virtual ~BackgroundReplacer() = default;
  // One frame of rows x cols BGRA pixels; returns the composite, owned by
  // the object and valid until the next frame. Errors leave as std::exception.
  virtual unsigned char *change(unsigned char *frame) = 0;
};

// The module's base name ("lib<name>.so") and its one entry point, of type
// BackgroundReplacerFactory: a new object, or null with the reason in
// *error when the network or the picture cannot be used.
inline constexpr char kBackgroundReplacerModule[] = "plix_backgroundreplacer";
inline constexpr char kBackgroundReplacerFactory[] = "plixCreateBackgroundReplacer";
using BackgroundReplacerFactory = BackgroundReplacer *(*)(const BackgroundReplacer::Settings &settings,
                                                          std::string *error);
