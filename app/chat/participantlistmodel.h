#pragma once

#include "chat/recordlistmodel.h"
#include "records/confmeetingparticipant.h"

// The rows of the participant list view, one Conf_Meeting_Participant per
// person. Only stores and announces rows; the panel decides what they hold.
// Roles start at Qt::UserRole + 1 in field order (261, 265 and 274 unnamed).
// GUI thread only.
class ParticipantListModel : public RecordListModel<Conf_Meeting_Participant> {
  Q_OBJECT
 public:
  enum Role {
    ParticipantTypeRole = Qt::UserRole + 1,
    MeetingParticipantIdRole,
    MeetingRoleRole,
    ParticipantNameRole,
    MeetingLeaveTimeRole = Qt::UserRole + 6,
    ConfParticipantIdRole,
    ConfRoleRole,
    ConfLeaveTimeRole = Qt::UserRole + 10,
    AttendeePinRole,
    IsMutedRole,
    IsLectureModeOnRole,
    IsHandRaisedRole,
    IsAudioDetectedRole,
    IsJoinedRole,
    ParticipantRoleIdRole,
    IsTypingRole = Qt::UserRole + 19,
    ShowMsgBubbleRole,
    VideoCapableRole,
  };

  ParticipantListModel() = default;

  QHash<int, QByteArray> roleNames() const override;

  // The row must exist.
  Conf_Meeting_Participant getParticipantAt(int row) const { return m_rows.at(row); }
  // The first row with this meeting participant id; a default record when none.
  Conf_Meeting_Participant getParticipantByMeetingId(int meetingParticipantId) const;
  // The first row with this meeting participant id (0: "All Participants"); -1 when none.
  int rowOfMeetingId(int meetingParticipantId) const;
  // The row that stands for the same person: the same attendee PIN (above
  // 0), a phone-only record's conference id, or the meeting id of a web
  // record or of a record present both ways (a merge need not have a PIN:
  // the host's web and phone parts merge whatever their PINs); -1 when none.
  int indexOfParticipant(const Conf_Meeting_Participant &participant) const;
  // Row -1 appends.
  void addParticipant(const Conf_Meeting_Participant &participant, int row = -1);
  void removeParticipant(int row);
  // Row -1 looks the person up first; nothing happens without a row.
  void updateParticipant(int row, const Conf_Meeting_Participant &participant);
  // The audio conference ended: phone-only rows go, rows present both ways
  // become web rows. True when the removed rows included the conference id
  // selectedId.
  bool removePhoneParticipants(int selectedId);

 protected:
  QVariant fieldOf(const Conf_Meeting_Participant &participant, int role) const override;
};
