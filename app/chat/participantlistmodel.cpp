/*
 * Holds the participant rows for a Qt view and finds, adds, replaces and removes them through the
 * RecordListModel base. fieldOf supplies the value behind each role that roleNames publishes.
 * Throughout, participantType 0 is a web row, 1 a phone-only row and 2 a person present both ways,
 * and this type decides which id identifies a person.
 */
#include "chat/participantlistmodel.h"

// A role needs both an entry here, which gives the name QML uses, and a case in fieldOf; without
// the case it reads as an invalid QVariant.
QHash<int, QByteArray> ParticipantListModel::roleNames() const {
  return {
      {ParticipantTypeRole, "participantType"},   {MeetingParticipantIdRole, "meetingParticipantID"},
      {MeetingRoleRole, "meetingRole"},           {ParticipantNameRole, "participantName"},
      {MeetingLeaveTimeRole, "meetingLeaveTime"}, {ConfParticipantIdRole, "confParticipantID"},
      {ConfRoleRole, "confRole"},                 {ConfLeaveTimeRole, "confLeaveTime"},
      {AttendeePinRole, "attendeePin"},           {IsMutedRole, "isMuted"},
      {IsLectureModeOnRole, "isLectureModeOn"},   {IsHandRaisedRole, "isHandRaised"},
      {IsAudioDetectedRole, "isAudioDetected"},   {IsJoinedRole, "isJoined"},
      {ParticipantRoleIdRole, "participantRoleId"}, {IsTypingRole, "isTyping"},
      {ShowMsgBubbleRole, "showMsgBubble"},       {VideoCapableRole, "videoCapable"},
  };
}

QVariant ParticipantListModel::fieldOf(const Conf_Meeting_Participant &p, int role) const {
  switch (role) {
    case ParticipantTypeRole: return p.participantType;
    case MeetingParticipantIdRole: return p.meetingParticipantID;
    case MeetingRoleRole: return p.meetingRole;
    case ParticipantNameRole: return p.participantName;
    case MeetingLeaveTimeRole: return p.meetingLeaveTime;
    case ConfParticipantIdRole: return p.confParticipantID;
    case ConfRoleRole: return p.confRole;
    case ConfLeaveTimeRole: return p.confLeaveTime;
    case AttendeePinRole: return p.attendeePin;
    case IsMutedRole: return p.isMuted;
    case IsLectureModeOnRole: return p.isLectureModeOn;
    case IsHandRaisedRole: return p.isHandRaised;
    case IsAudioDetectedRole: return p.isAudioDetected;
    case IsJoinedRole: return p.isJoined;
    case ParticipantRoleIdRole: return p.participantRoleId;
    case IsTypingRole: return p.isTyping;
    case ShowMsgBubbleRole: return p.showMsgBubble;
    case VideoCapableRole: return p.videoCapable;
    default: return QVariant();
  }
}

Conf_Meeting_Participant ParticipantListModel::getParticipantByMeetingId(int meetingParticipantId) const {
  const int row = rowOfMeetingId(meetingParticipantId);
  return row < 0 ? Conf_Meeting_Participant() : m_rows.at(row);
}

int ParticipantListModel::rowOfMeetingId(int meetingParticipantId) const {
  for (int row = 0; row < m_rows.size(); ++row)
    if (m_rows.at(row).meetingParticipantID == meetingParticipantId) return row;
  return -1;
}

// Rows are tried from the top and a row wins on its first matching test, so an id match in row 1
// beats a PIN match in row 3.
int ParticipantListModel::indexOfParticipant(const Conf_Meeting_Participant &p) const {
  for (int row = 0; row < m_rows.size(); ++row) {
    const Conf_Meeting_Participant &r = m_rows.at(row);
    if (p.attendeePin > 0 && p.attendeePin == r.attendeePin) return row;
    if (p.participantType == 1 && r.confParticipantID == p.confParticipantID) return row;
    if (p.participantType == 0 && r.meetingParticipantID == p.meetingParticipantID) return row;
    // ParticipantRoster gives phone-only rows the shared meeting id 1, so they are passed over:
    // that id says nothing about the person.
    if (p.participantType == 2 && r.participantType != 1 && r.meetingParticipantID == p.meetingParticipantID)
      return row;
  }
  return -1;
}

void ParticipantListModel::addParticipant(const Conf_Meeting_Participant &participant, int row) {
  insertRecord(row == -1 ? m_rows.size() : row, participant);
}

void ParticipantListModel::removeParticipant(int row) {
  if (holdsRow(row)) removeRecord(row);
}

void ParticipantListModel::updateParticipant(int row, const Conf_Meeting_Participant &participant) {
  // The lookup can itself return -1, so the row is tested after it.
  if (row == -1) row = indexOfParticipant(participant);
  if (holdsRow(row)) replaceRecord(row, participant);
}

// Rows of types 1, 2 and 0 end as two web rows: the first is removed, the second rewritten without
// its phone part, the third left alone.
bool ParticipantListModel::removePhoneParticipants(int selectedId) {
  bool selectedRemoved = false;
  for (int row = 0; row < m_rows.size();) {
    Conf_Meeting_Participant p = m_rows.at(row);
    if (p.participantType == 1) {
      selectedRemoved = selectedRemoved || p.confParticipantID == selectedId;
      removeRecord(row);
      // The next record has moved into this row, so row must not advance; advancing would skip it.
      continue;
    }
    if (p.participantType == 2) {
      // p is a copy, so these changes reach the model only through replaceRecord.
      p.participantType = 0;
      p.confParticipantID = 0;
      p.isAudioDetected = false;
      p.isMuted = false;
      replaceRecord(row, p);
    }
    ++row;
  }
  return selectedRemoved;
}
