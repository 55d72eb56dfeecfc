#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "records/conferencecalldetails.h"
#include "records/enginemetatypes.h"

class PlixConferenceOperations;

// The meeting's settings and custom information, and the questions the
// windows ask about the meeting: each answered by the operations object,
// which keeps the meeting record. GUI thread.
class SettingsArea : public QObject {
  Q_OBJECT
 public:
  // operations: never null; inMeeting: whether the user is in a meeting.
  SettingsArea(PlixConferenceOperations *operations, std::function<bool()> inMeeting, QObject *parent);

  ConferenceCallDetails getMeetingCustomInfo();
  void setMeetingCustomInfo(MeetingCustomInfo_s info);
  ConferencePreference getConferenceSettings();
  void setConferenceSettings(ConferencePreference settings);
  AccountSetting getAccountSetting();
  void setAccountSetting(AccountSetting setting);
  void updateConferenceSettings(ConferenceCallDetails details, ConferencePreference settings, AccountSetting setting);
  // Sends the kept custom information while in a meeting.
  void updateCustomInformation();
  // The location texts of the dial-in numbers, each country once.
  QStringList getConferenceCallInfo();
  QString getDefaultDialInNumber();
  QString getDialInNumbers(QString location);
  QString getDialInNumbersText(QString location);
  QStringList getMeetingInvitation();
  QStringList getMeetingInvitationLinks();
  QString getMeetingID();
  void getMeetingJoinDetails(QString &tollNumber, QString &tollFreeNumber);
  void getConferenceCallDetails(QString &hostCode, QString &conferenceCode);
  // The participant's network address text; empty for an unknown id.
  QString getParticipantName(QString participantId);
  QString getParticipantDisplayName(QString participantId);
  // The id of the conference host still in the meeting, 0 when none is.
  int getHostParticipant();
  // The host's presence flag; false without a host.
  bool getConferenceHostPresent();
  // Whether the participant is muted; id 0 gives the user's own state.
  bool getMuteStatus(int participantId);
  int getSelfParticipantId();
  // Asks for the meeting details at once; sig_hostPresenceStatus follows.
  void getConferenceCallMeetingDetails();

 private:
  PlixConferenceOperations *m_operations;
  std::function<bool()> m_inMeeting;
};
