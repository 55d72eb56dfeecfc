#pragma once

#include <QObject>
#include <QString>

#include <array>

#include "shell/configdocument.h"

// Reads and writes single values of the configuration XML
// "configuration/PlixConferenceConfig.xml" in the program's folder: root
// element "root", sections below it, keys below the sections. Every read opens
// and parses the file afresh, so an edited file takes effect at the next read.
//
// The program never writes into its own folder: a value written with
// setConfigElementsValue goes to a per-user overlay of the same format
// ("<user config folder>/configuration/PlixConferenceConfig.xml"), which
// holds only the written keys and is read before the shipped file.
// Reader and writer see a file alike (ConfigDocument): a write carries over
// every key a read would find in the overlay, and an overlay that does not
// parse to its end is moved aside ("<name>.broken-<time>", logged) before
// the new one is written. A broken file is named in the log with the place
// where it breaks.
//
// The overlay is read once and again only when the file changed (another
// inode, size or time). Only a regular file of at most 1 MB is read: anything
// else there (a FIFO, a link to a device, a file far larger than any the
// program writes) is not opened or not read, but moved aside as a broken
// overlay is, and the refusal is logged.
//
// Used on the GUI thread.
class ConfigFileParser : public QObject {
  Q_OBJECT
 public:
  static ConfigFileParser *getInstance();

  // The key's whole text unchanged (comments inside left out), or empty text
  // when the file, the section or the key is missing or the file breaks
  // before the key.
  QString getConfigElementsValue(QString section, QString key);

  // Replaces the value of a key that the shipped file has (with a non-empty
  // element); a missing key, an empty element or a shipped file that does not
  // parse leaves everything unchanged. The overlay is written atomically.
  void setConfigElementsValue(QString section, QString key, QString value);

  // The shipped file in the program folder and the per-user overlay.
  static QString configFilePath();
  static QString overlayFilePath();

 private:
  ConfigFileParser() = default;
  // The overlay as last read; empty when there is none.
  const ConfigDocument &overlay();

  ConfigDocument m_overlay;
  std::array<qint64, 5> m_overlayStamp{};
  bool m_overlayRead = false;
};
