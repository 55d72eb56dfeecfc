#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include "audio/voipcallconfig.h"

// Masks the call's secrets (SIP password, attendee PIN, TURN password,
// cipher key) in log text, also in every percent-escaped form a SIP message
// can carry them in (upper- or lower-case hex digits). A secret of
// six characters or more is masked wherever it occurs; a shorter one only
// where it stands as a token of its own (not touching a letter or digit), so
// that a short PIN does not blank out every number of a log line.
// Callable from any thread (the stack logs from its media threads too).
class SipSecretMasker {
 public:
  static SipSecretMasker &instance();

  void setSecrets(const QStringList &secrets);
  // The secrets of a call; the PIN also as the conference header writes it.
  void setSecretsOf(const VOIPCallConfig &config);
  QString mask(QString text) const;

 private:
  mutable QMutex m_mutex;
  QStringList m_secrets;  // longest first
};
