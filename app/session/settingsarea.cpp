/*
 * Forwards each question about the meeting, and each change to it, to the PlixConferenceOperations
 * object and returns its answer as it stands. The area keeps no meeting data of its own, so two
 * calls can give different answers when the operations' record changes between them.
 * updateCustomInformation() is the one method with a condition: it asks the inMeeting function
 * first.
 */
#include "session/settingsarea.h"

#include "session/plixconferenceoperations.h"

// operations is kept as a plain pointer and not deleted here, so it has to outlive the area.
// inMeeting must hold a function: calling an empty std::function throws std::bad_function_call.
SettingsArea::SettingsArea(PlixConferenceOperations *operations, std::function<bool()> inMeeting, QObject *parent)
    : QObject(parent), m_operations(operations), m_inMeeting(std::move(inMeeting)) {}

ConferenceCallDetails SettingsArea::getMeetingCustomInfo() { return m_operations->getMeetingCustomInfo(); }

void SettingsArea::setMeetingCustomInfo(MeetingCustomInfo_s info) { m_operations->setMeetingCustomInfo(info); }

ConferencePreference SettingsArea::getConferenceSettings() { return m_operations->getConferenceSettings(); }

void SettingsArea::setConferenceSettings(ConferencePreference settings) {
  m_operations->setConferenceSettings(settings);
}

AccountSetting SettingsArea::getAccountSetting() { return m_operations->getAccountSetting(); }

void SettingsArea::setAccountSetting(AccountSetting setting) { m_operations->setAccountSetting(setting); }

void SettingsArea::updateConferenceSettings(ConferenceCallDetails details, ConferencePreference settings,
                                              AccountSetting setting) {
  // Sends the three values the caller gives, without storing them through the setters above and
  // without asking inMeeting.
  m_operations->sendMeetingConferenceSettings(details, settings, setting);
}

void SettingsArea::updateCustomInformation() {
  // Asked anew at each call, so the state at this moment decides; outside a meeting nothing is
  // sent and the caller is not told.
  if (m_inMeeting()) m_operations->sendMeetingCustomInformation();
}

QStringList SettingsArea::getConferenceCallInfo() { return m_operations->getConferenceCallInfo(); }

QString SettingsArea::getDefaultDialInNumber() { return m_operations->getDefaultDialInNumber(); }

QString SettingsArea::getDialInNumbers(QString location) { return m_operations->getDialInNumbers(location); }

QString SettingsArea::getDialInNumbersText(QString location) { return m_operations->getDialInNumbersText(location); }

QStringList SettingsArea::getMeetingInvitation() { return m_operations->getMeetingInvitation(); }

QStringList SettingsArea::getMeetingInvitationLinks() { return m_operations->getMeetingInvitationLinks(); }

QString SettingsArea::getMeetingID() { return m_operations->getMeetingID(); }

void SettingsArea::getMeetingJoinDetails(QString &tollNumber, QString &tollFreeNumber) {
  // Both references are passed straight on and not cleared here, so what they hold afterwards is
  // up to the operations object.
  m_operations->getMeetingJoinDetails(tollNumber, tollFreeNumber);
}

void SettingsArea::getConferenceCallDetails(QString &hostCode, QString &conferenceCode) {
  m_operations->getConferenceCallDetails(hostCode, conferenceCode);
}

QString SettingsArea::getParticipantName(QString participantId) {
  return m_operations->getParticipantName(participantId);
}

QString SettingsArea::getParticipantDisplayName(QString participantId) {
  return m_operations->getParticipantDisplayName(participantId);
}

int SettingsArea::getHostParticipant() { return m_operations->getHostParticipant(); }

bool SettingsArea::getConferenceHostPresent() { return m_operations->getConferenceHostPresent(); }

bool SettingsArea::getMuteStatus(int participantId) { return m_operations->getMuteStatus(participantId); }

int SettingsArea::getSelfParticipantId() { return m_operations->getSelfParticipantId(); }

void SettingsArea::getConferenceCallMeetingDetails() { m_operations->getConferenceCallMeetingDetails(); }
