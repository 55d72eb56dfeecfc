#pragma once

#include <QString>

// The desktop background as the support program puts it back after a crash
// of the main program, which may have replaced it by a plain picture while
// it shared the screen. The desktop's background lives in the GSettings
// schema "org.gnome.desktop.background" (keys "picture-uri" and, where the
// schema has it, "picture-uri-dark"). GUI thread.
class WallPaper {
 public:
  // Makes the picture at location (a file path or a "file:" URI, as the main
  // program stored it in "WallpaperLocation") the desktop background again.
  // An empty location, a picture that no longer exists, or a desktop
  // without the schema, changes nothing. Returns whether the background was
  // set.
  bool setPreviousBackground(const QString &location);

  // The URI the settings take for a stored location; empty for empty text.
  static QString backgroundUri(const QString &location);
};
