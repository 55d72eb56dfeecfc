/*
 * Keeps the set of people typing and splits it between the open conversation and the row markers.
 * handleNotice fills m_typing, keyed by participant; visibleTypists and markedTypists both walk it
 * and ask visible, so for the same arguments no typist lands in both results. Ids are compared as
 * text.
 */
#include "chat/chattypists.h"

bool ChatTypists::handleNotice(const QString &key, const PresenceStatusEntry &entry, const QString &ownId) {
  const QString status = QString::fromStdString(entry.statusText);
  if (key.compare(ownId, Qt::CaseInsensitive) == 0) return false;
  if (status.compare("typing", Qt::CaseInsensitive) == 0) {
    m_typing[key] = entry;
    return true;
  }
  // An idle notice for someone not in the map still returns true.
  if (status.compare("idle", Qt::CaseInsensitive) == 0) {
    m_typing.erase(key);
    return true;
  }
  return false;
}

QString ChatTypists::noticeName(const QString &key) const {
  const auto typist = m_typing.find(key);
  return typist == m_typing.end() ? QString() : QString::fromStdString(typist->second.displayName);
}

// With ownId "7", a typist "12" writing to "7" is visible only while selectedId is 12; one writing
// to "0" only while it is 0.
bool ChatTypists::visible(const QString &key, const QString &recipient, int selectedId, const QString &ownId) {
  if (recipient.compare("0", Qt::CaseInsensitive) == 0) return selectedId == 0;
  return recipient.compare(ownId, Qt::CaseInsensitive) == 0 &&
         key.compare(QString::number(selectedId), Qt::CaseInsensitive) == 0;
}

QStringList ChatTypists::visibleTypists(int selectedId, const QString &ownId) const {
  QStringList keys;
  for (const auto &typist : m_typing)
    if (visible(typist.first, QString::fromStdString(typist.second.recipientID), selectedId, ownId))
      keys << typist.first;
  return keys;
}

std::map<QString, int> ChatTypists::markedTypists(int selectedId, const QString &ownId) const {
  std::map<QString, int> marks;
  for (const auto &typist : m_typing) {
    const QString recipient = QString::fromStdString(typist.second.recipientID);
    if (visible(typist.first, recipient, selectedId, ownId)) continue;
    // A typist writing privately to a third person matches neither branch and gets no marker.
    if (recipient == "0")
      marks[typist.first] = 0;
    else if (recipient.compare(ownId, Qt::CaseInsensitive) == 0)
      marks[typist.first] = typist.first.toInt();
  }
  return marks;
}
