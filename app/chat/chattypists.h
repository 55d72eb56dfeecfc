#pragma once

#include <QString>
#include <QStringList>

#include <map>

#include "records/chatrecords.h"

// The other participants typing right now, as their presence notices tell,
// and which of them the conversation shown should name. The set of visible
// typists is recomputed from the whole set on every question. GUI thread.
class ChatTypists {
 public:
  // A "typing" (true) or "idle" (false) notice of participant key; returns
  // false for the user's own notices and other statuses.
  bool handleNotice(const QString &key, const PresenceStatusEntry &entry, const QString &ownId);
  void clear() { m_typing.clear(); }

  // Keys of the typists shown in the typing line of the conversation
  // selectedId (0 the public one): public typists in the public
  // conversation, and a typist addressing the user privately in its own
  // conversation.
  QStringList visibleTypists(int selectedId, const QString &ownId) const;
  // Keys of the typists not shown there, with the participant row that
  // should carry their typing marker (0 the all-participants row).
  std::map<QString, int> markedTypists(int selectedId, const QString &ownId) const;

  bool isTyping(const QString &key) const { return m_typing.count(key) != 0; }
  // The name typist key's notice gives; empty for one not typing.
  QString noticeName(const QString &key) const;
  int count() const { return int(m_typing.size()); }

 private:
  static bool visible(const QString &key, const QString &recipient, int selectedId, const QString &ownId);

  std::map<QString, PresenceStatusEntry> m_typing;
};
