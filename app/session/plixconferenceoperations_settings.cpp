// The host's conference settings and the meeting's custom information: kept,
// refreshed from the meeting records and sent back to the server. The
// meeting password travels RSA-enciphered under the server's public key
// together with a key derived from the account's user name; the server
// returns it enciphered with that key.

#include <QByteArray>

#include <cstring>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

// Size in bytes of the key buffer, and also the result deriveKey must return for the key to be
// used.
constexpr int kDerivedKeyLength = 16;
// The byte of ConferencePreference that the settings window does not carry.
constexpr size_t kUncarriedPreferenceByte = 13;

// Latin-1 with "?" for other characters, ending at the first zero character:
// the form of the custom texts on the wire.
std::string toWireText(const QString &text) {
  QByteArray bytes = text.toLatin1();
  const int zero = bytes.indexOf('\0');
  // A text of "abc", a zero character and "de" goes out as "abc". Without a zero, indexOf gives -1
  // and nothing is cut.
  if (zero >= 0) bytes.truncate(zero);
  return bytes.toStdString();
}

// Going through c_str() ends the text at the first zero byte, the same place where toWireText cuts
// it.
QString fromWireText(const std::string &text) { return QString::fromLatin1(text.c_str()); }

// The key derived from the account's user name; empty when none can be made.
std::string derivedKey(const std::string &userName) {
  unsigned char key[kDerivedKeyLength] = {};
  // Any other length counts as failure. Callers recognise it by the empty string, which a
  // successful derivation cannot return.
  if (Utilities::getInstance()->deriveKey(key, userName) != kDerivedKeyLength) return std::string();
  std::string derived(reinterpret_cast<const char *>(key), kDerivedKeyLength);
  std::memset(key, 0, sizeof key);
  return derived;
}

}  // namespace

// Takes over the meeting's custom information in readable form. The kept password is cleared
// first, so an old one does not survive when the new information has none or when no key can be
// made; the other fields are taken over in either case.
void PlixConferenceOperations::setMeetingCustomInfo(MeetingCustomInfo_s info) {
  m_meetingCustomInfo.firstSetting = info.setting1;
  m_meetingCustomInfo.secondSetting = info.setting2;
  m_meetingCustomInfo.tollFreeDisplay = info.tollFree;
  m_meetingCustomInfo.password.clear();
  if (!info.encryptedPassword.empty()) {
    // Built from the user name in the same way as the key toEngineCustomInfo sends, since both
    // sides must use the same key. Without a current record the key stays empty and the error is
    // logged.
    const std::string key = m_currentInfo ? derivedKey(toWireText(QString::fromStdString(m_currentInfo->accountUserName)))
                                          : std::string();
    if (key.empty())
      TRACE_LOG(LOG_SEVERITY_ERROR, "The meeting password cannot be deciphered without the account's key");
    else
      m_meetingCustomInfo.password =
          fromWireText(Utilities::getInstance()->decryptWithKey(key, info.encryptedPassword));
  }
  m_meetingCustomInfo.customInfo = fromWireText(info.info);
  m_meetingCustomInfo.thirdText = fromWireText(info.thirdText);
}

// Replaces the kept preferences except for byte 13: bytes 0 to 12 and those from 14 on are taken
// from the argument. The position is a fixed offset, so a changed layout of ConferencePreference
// has to be matched in the constant.
void PlixConferenceOperations::setConferenceSettings(ConferencePreference settings) {
  auto *kept = reinterpret_cast<unsigned char *>(&m_conferenceSettings);
  const auto *given = reinterpret_cast<const unsigned char *>(&settings);
  for (size_t byte = 0; byte < sizeof settings; ++byte)
    if (byte != kUncarriedPreferenceByte) kept[byte] = given[byte];
}

// The reverse of setConferenceSettings: one byte is taken from the argument and the rest of the
// kept setting stays as it was.
void PlixConferenceOperations::setAccountSetting(AccountSetting setting) {
  reinterpret_cast<unsigned char *>(&m_accountSetting)[kAccountSettingClientByte] =
      reinterpret_cast<const unsigned char *>(&setting)[kAccountSettingClientByte];
}

// Fills info from scratch for sending. Without a password it returns true and leaves both
// enciphered fields empty; it returns false only when a password is present but it or the key
// could not be enciphered. The password path reads m_currentInfo, so callers test the record
// first.
bool PlixConferenceOperations::toEngineCustomInfo(const ConferenceCallDetails &details, MeetingCustomInfo_s &info) {
  info = MeetingCustomInfo_s();
  // Any nonzero setting is sent as 1, so a 2 also becomes 1.
  info.setting1 = details.firstSetting != 0 ? 1 : 0;
  info.setting2 = details.secondSetting != 0 ? 1 : 0;
  info.passwordFlag = details.passwordFlag != 0;
  info.infoFlag = details.customInfoFlag != 0;
  info.info = toWireText(details.customInfo);
  info.thirdText = toWireText(details.thirdText);
  info.tollFree = details.tollFreeDisplay;
  if (details.password.isEmpty()) return true;

  Utilities *utilities = Utilities::getInstance();
  const QString publicKey = QString::fromStdString(m_currentInfo->serverPublicKeyPem);
  const std::string password = toWireText(details.password);
  const std::string key = derivedKey(toWireText(QString::fromStdString(m_currentInfo->accountUserName)));
  const QString encryptedPassword =
      utilities->rsaEncryptBytesWithPublicKey(publicKey, password.data(), int(password.size()));
  const QString encryptedKey =
      key.empty() ? QString() : utilities->rsaEncryptBytesWithPublicKey(publicKey, key.data(), int(key.size()));
  // An empty key was not enciphered at all and is caught here too, so a password does not go out
  // without the key that belongs to it.
  if (encryptedPassword.isEmpty() || encryptedKey.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "The meeting password could not be enciphered; nothing is sent");
    emit sig_RestAPIError(QStringLiteral("The meeting password could not be sent securely."));
    return false;
  }
  info.encryptedPassword = encryptedPassword.toStdString();
  info.encryptedKey = encryptedKey.toStdString();
  return true;
}

void PlixConferenceOperations::sendMeetingConferenceSettings(ConferenceCallDetails details,
                                                             ConferencePreference settings, AccountSetting setting) {
  MeetingCustomInfo_s info;
  // A failed conversion has already told the user, so the method ends before any request starts.
  // Without a record there is nothing to convert with, and info keeps its initial values.
  if (m_currentInfo && !toEngineCustomInfo(details, info)) return;
  m_sendMeetingSettings.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    const MeetingConference meeting{m_currentInfo->meetingId, m_currentInfo->conferenceCode};
    return api->start(&MeetingInterface::SendMeetingConferenceSettings, done, meeting, info, settings, setting,
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::sendMeetingCustomInformation() {
  MeetingCustomInfo_s info;
  if (m_currentInfo && !toEngineCustomInfo(m_meetingCustomInfo, info)) return;
  // Shares its request object with sendMeetingConferenceSettings, which passes no completion; this
  // one therefore names its own as the last argument.
  m_sendMeetingSettings.start(
      __PRETTY_FUNCTION__, meetingBinding(),
      [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::SendMeetingCustomInformation, done, m_currentInfo->meetingId, info,
                          CallbackInfo_s());
      },
      &PlixConferenceOperations::OnComplete_SendMeetingCustomInformation);
}

// Both sends end in the same signal without arguments, so a listener cannot tell which of them was
// confirmed.
void PlixConferenceOperations::completeSettingsSend(const ServerResponse &response) {
  if (acceptServerResponse(response)) emit sig_SendMeetingCustomInfo();
}

void PlixConferenceOperations::OnComplete_SendMeetingConferenceSettings(ServerResponse *result) {
  completeSettingsSend(*result);
}

void PlixConferenceOperations::OnComplete_SendMeetingCustomInformation(ServerResponse *result) {
  completeSettingsSend(*result);
}
