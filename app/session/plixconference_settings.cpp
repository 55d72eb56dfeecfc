// The meeting's settings and custom information, and the questions the
// windows ask about the meeting: each forwarded to SettingsArea.

#include "session/plixconference.h"
#include "session/settingsarea.h"

// Gives the windows one place to read and change the meeting's settings and to ask about dial-in
// numbers, invitations and participants. Calls go straight to SettingsArea with their arguments
// unchanged, and its answers come back as they are. The controller keeps no copy and checks
// nothing on the way, so rules for unknown ids or missing details belong in SettingsArea.
ConferenceCallDetails PlixConference::getMeetingCustomInfo() { return m_settings->getMeetingCustomInfo(); }

void PlixConference::setMeetingCustomInfo(MeetingCustomInfo_s info) { m_settings->setMeetingCustomInfo(info); }

// The settings come back by value: editing the returned object changes nothing until it is handed
// to setConferenceSettings or updateConferenceSettings.
ConferencePreference PlixConference::getConferenceSettings() { return m_settings->getConferenceSettings(); }

void PlixConference::setConferenceSettings(ConferencePreference settings) {
  m_settings->setConferenceSettings(settings);
}

AccountSetting PlixConference::getAccountSetting() { return m_settings->getAccountSetting(); }

void PlixConference::setAccountSetting(AccountSetting setting) { m_settings->setAccountSetting(setting); }

// The parameters have the types that getMeetingCustomInfo, getConferenceSettings and
// getAccountSetting return, so values read there can be edited and handed back together in one
// call.
void PlixConference::updateConferenceSettings(ConferenceCallDetails details, ConferencePreference settings,
                                              AccountSetting setting) {
  m_settings->updateConferenceSettings(details, settings, setting);
}

void PlixConference::updateCustomInformation() { m_settings->updateCustomInformation(); }

QStringList PlixConference::getConferenceCallInfo() { return m_settings->getConferenceCallInfo(); }

QString PlixConference::getDefaultDialInNumber() { return m_settings->getDefaultDialInNumber(); }

QString PlixConference::getDialInNumbers(QString location) { return m_settings->getDialInNumbers(location); }

QString PlixConference::getDialInNumbersText(QString location) { return m_settings->getDialInNumbersText(location); }

QStringList PlixConference::getMeetingInvitation() { return m_settings->getMeetingInvitation(); }

QStringList PlixConference::getMeetingInvitationLinks() { return m_settings->getMeetingInvitationLinks(); }

QString PlixConference::getMeetingID() { return m_settings->getMeetingID(); }

// The answers come back through the two references, toll number first. Both are QString, so
// swapped arguments compile without complaint.
void PlixConference::getMeetingJoinDetails(QString &tollNumber, QString &tollFreeNumber) {
  m_settings->getMeetingJoinDetails(tollNumber, tollFreeNumber);
}

void PlixConference::getConferenceCallDetails(QString &hostCode, QString &conferenceCode) {
  m_settings->getConferenceCallDetails(hostCode, conferenceCode);
}

// The id is text here, while getMuteStatus takes a number: for participant 12 this needs "12", as
// QString::number gives it.
QString PlixConference::getParticipantName(QString participantId) {
  return m_settings->getParticipantName(participantId);
}

QString PlixConference::getParticipantDisplayName(QString participantId) {
  return m_settings->getParticipantDisplayName(participantId);
}

int PlixConference::getHostParticipant() { return m_settings->getHostParticipant(); }

bool PlixConference::getConferenceHostPresent() { return m_settings->getConferenceHostPresent(); }

bool PlixConference::getMuteStatus(int participantId) { return m_settings->getMuteStatus(participantId); }

int PlixConference::getSelfParticipantId() { return m_settings->getSelfParticipantId(); }

// Despite its name it returns nothing, so a caller cannot use the details straight from this call.
void PlixConference::getConferenceCallMeetingDetails() { m_settings->getConferenceCallMeetingDetails(); }
