#pragma once

#include <QString>

// The chat's images of file types. Any thread.
class FileTypeIcons {
 public:
  // The image of a file's type, as a style-sheet url(...) value or as a
  // resource path; the generic file image for an unknown type.
  static QString getIconStyleFromExtension(QString fileName, bool asStyleSheet);
};
