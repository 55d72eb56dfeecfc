// The meeting's settings and custom information, and the questions the
// windows ask about the meeting: each forwarded to the operations object.

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"

ConferenceCallDetails PlixConference::getMeetingCustomInfo() { return m_operations->getMeetingCustomInfo(); }

void PlixConference::setMeetingCustomInfo(MeetingCustomInfo_s info) { m_operations->setMeetingCustomInfo(info); }

ConferencePreference PlixConference::getConferenceSettings() { return m_operations->getConferenceSettings(); }

void PlixConference::setConferenceSettings(ConferencePreference settings) {
  m_operations->setConferenceSettings(settings);
}

AccountSetting PlixConference::getAccountSetting() { return m_operations->getAccountSetting(); }

void PlixConference::setAccountSetting(AccountSetting setting) { m_operations->setAccountSetting(setting); }

void PlixConference::updateConferenceSettings(ConferenceCallDetails details, ConferencePreference settings,
                                              AccountSetting setting) {
  m_operations->sendMeetingConferenceSettings(details, settings, setting);
}

void PlixConference::updateCustomInformation() {
  if (m_inMeeting) m_operations->sendMeetingCustomInformation();
}

QStringList PlixConference::getConferenceCallInfo() { return m_operations->getConferenceCallInfo(); }

QString PlixConference::getDefaultDialInNumber() { return m_operations->getDefaultDialInNumber(); }

QString PlixConference::getDialInNumbers(QString location) { return m_operations->getDialInNumbers(location); }

QString PlixConference::getDialInNumbersText(QString location) { return m_operations->getDialInNumbersText(location); }

QStringList PlixConference::getMeetingInvitation() { return m_operations->getMeetingInvitation(); }

QStringList PlixConference::getMeetingInvitationLinks() { return m_operations->getMeetingInvitationLinks(); }

QString PlixConference::getMeetingID() { return m_operations->getMeetingID(); }

void PlixConference::getMeetingJoinDetails(QString &tollNumber, QString &tollFreeNumber) {
  m_operations->getMeetingJoinDetails(tollNumber, tollFreeNumber);
}

void PlixConference::getConferenceCallDetails(QString &hostCode, QString &conferenceCode) {
  m_operations->getConferenceCallDetails(hostCode, conferenceCode);
}

QString PlixConference::getParticipantName(QString participantId) {
  return m_operations->getParticipantName(participantId);
}

QString PlixConference::getParticipantDisplayName(QString participantId) {
  return m_operations->getParticipantDisplayName(participantId);
}

int PlixConference::getHostParticipant() { return m_operations->getHostParticipant(); }

bool PlixConference::getConferenceHostPresent() { return m_operations->getConferenceHostPresent(); }

bool PlixConference::getMuteStatus(int participantId) { return m_operations->getMuteStatus(participantId); }

int PlixConference::getSelfParticipantId() { return m_operations->getSelfParticipantId(); }

void PlixConference::getConferenceCallMeetingDetails() { m_operations->getConferenceCallMeetingDetails(); }
