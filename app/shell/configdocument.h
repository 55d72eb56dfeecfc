#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// What a configuration file holds, as the configuration reader sees it: the
// keys below the sections below the root element "root", direct children
// only. A key given twice (also in a section given twice) counts at its first
// place. Reading stops at the first fault (bad XML, a byte that is not UTF-8
// in a UTF-8 file, the end of a cut file); the keys complete before it are
// kept, and the fault says where it is.
//
// The writer of the per-user overlay builds the new file from this view, so
// that a write never drops a key a read would have found.
//
// Pure functions on bytes; any thread.
class ConfigDocument {
 public:
  struct Entry {
    QString section;
    QString key;
    QString value;
  };

  static ConfigDocument parse(const QByteArray &bytes);

  // Null when the key is not there.
  const Entry *find(const QString &section, const QString &key) const;
  // Replaces the key's value, or adds the key at the end of its section.
  void set(const QString &section, const QString &key, const QString &value);
  const QVector<Entry> &entries() const { return m_entries; }

  // The XML fault, "<what> at line L, column C"; empty when none.
  const QString &fault() const { return m_fault; }
  // The root element is "root" (or there is none yet).
  bool rootIsOurs() const { return m_rootIsOurs; }
  // Parsed to the end without fault, under the root element "root".
  bool isWhole() const { return m_fault.isEmpty() && m_rootIsOurs; }

  // The entries as a UTF-8 file of the same format, sections and keys in the
  // order first seen.
  QByteArray serialise() const;

 private:
  QVector<Entry> m_entries;
  QString m_fault;
  bool m_rootIsOurs = true;
};
