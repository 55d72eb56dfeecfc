/*
 * Replaces the secrets of a call in text with a fixed mask. setSecretsOf picks them from the
 * configuration, setSecrets adds their escaped spellings and sorts the list, and mask applies it
 * in that order. A mutex guards the list, and a new one replaces the former entirely.
 */
#include "audio/sipsecretmasker.h"

#include <QByteArray>
#include <QMutexLocker>
#include <QUrl>
#include <algorithm>

#include "audio/bridgeaddress.h"

namespace {

const QString kMask = QStringLiteral("******");
constexpr int kMaskAnywhereLength = 6;

bool isWordCharacter(const QString &text, int index) {
  return index >= 0 && index < text.size() && text.at(index).isLetterOrNumber();
}

// A secret shorter than six characters is masked only where no letter or digit adjoins it: "815"
// goes in "apin=815" but stays in "48150".
void maskOne(QString &text, const QString &secret) {
  const bool anywhere = secret.size() >= kMaskAnywhereLength;
  int from = 0;
  for (;;) {
    const int at = text.indexOf(secret, from);
    if (at < 0) return;
    const int end = at + secret.size();
    if (anywhere || (!isWordCharacter(text, at - 1) && !isWordCharacter(text, end))) {
      text.replace(at, secret.size(), kMask);
      // Searching on behind the mask keeps the loop from matching its own output.
      from = at + kMask.size();
    } else {
      from = at + 1;
    }
  }
}

// The same escaped text with lower-case hex digits after each "%".
QString withLowerCaseEscapes(QString text) {
  for (int i = 0; i + 2 < text.size(); ++i) {
    if (text.at(i) != QLatin1Char('%')) continue;
    text[i + 1] = text.at(i + 1).toLower();
    text[i + 2] = text.at(i + 2).toLower();
  }
  return text;
}

}  // namespace

SipSecretMasker &SipSecretMasker::instance() {
  static SipSecretMasker masker;
  return masker;
}

void SipSecretMasker::setSecrets(const QStringList &secrets) {
  QStringList all;
  for (const QString &secret : secrets) {
    // maskOne would find an empty secret at every position.
    if (secret.isEmpty()) continue;
    const std::string text = secret.toStdString();
    all << secret;
    for (const QString &escaped : {QString::fromLatin1(QUrl::toPercentEncoding(secret)),
                                   QString::fromStdString(BridgeAddress::escapedUserPart(text)),
                                   QString::fromStdString(BridgeAddress::escapedPasswordPart(text))})
      all << escaped << withLowerCaseEscapes(escaped);
  }
  all.removeDuplicates();
  // Longest first: masking "1234" before "1234-abcd" would leave "-abcd" readable.
  std::sort(all.begin(), all.end(),
            [](const QString &a, const QString &b) { return a.size() > b.size(); });
  // The list is built before the lock, so mask waits only for the assignment.
  QMutexLocker lock(&m_mutex);
  m_secrets = all;
}

void SipSecretMasker::setSecretsOf(const VOIPCallConfig &config) {
  QStringList secrets;
  for (const std::string *secret : {&config.sipUserPassword, &config.attendeePin, &config.turnPassword,
                                    &config.conferenceInfoKey})
    secrets << QString::fromStdString(*secret);
  // "apin=" carries the PIN as a plain number: "0815" leaves as "815".
  const long long pin = BridgeAddress::decimalValue(config.attendeePin);
  // A zero would mask each lone "0" in the text.
  if (pin != 0) secrets << QString::number(pin);
  setSecrets(secrets);
}

QString SipSecretMasker::mask(QString text) const {
  QMutexLocker lock(&m_mutex);
  for (const QString &secret : m_secrets) maskOne(text, secret);
  return text;
}
