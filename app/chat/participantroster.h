#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "chat/participantlistmodel.h"
#include "records/enginemetatypes.h"

// The participant list behind the panel's view: merges the meeting record's
// web and phone participants into one row per person (a web "Host" with the
// "ConferenceHost", others by attendee PIN), works out on every record who
// joined, who left and whose state changed, applies that to the model row
// by row, keeps the "All Participants" row with the panel-wide flags, and
// tells the panel and the video window through its signals. GUI thread.
class ParticipantRoster : public QObject {
  Q_OBJECT
 public:
  // What the session controller knows besides the record.
  struct Facts {
    int selfParticipantId = 0;
    bool ownScreenShareActive = false;
    bool presenterRolePassed = false;
    bool participantCountHidden = false;  // the meeting hides the count
    int selectedParticipantId = 0;        // the participant whose conversation is open
    bool panelHidden = false;             // join toasts only while hidden
  };

  explicit ParticipantRoster(ParticipantListModel *model);

  // Applies one meeting record.
  void update(ConferenceInfo *record, const Facts &facts);

  // Builds the merged rows and the rows to apply now (every row in the full
  // mode, the changed conference entries' rows otherwise).
  void createConsolidatedParticipantList(const ConferenceInfo &record);
  static bool isListedRole(const QString &role);
  static int computeParticipantRoleId(const Conf_Meeting_Participant &p, const ConferenceInfo &record,
                                      const Facts &facts);

  const QList<Conf_Meeting_Participant> &consolidatedParticipants() const { return m_consolidated; }
  const QList<Conf_Meeting_Participant> &changedParticipants() const { return m_changed; }
  bool isConferenceRunning() const { return m_isConferenceRunning; }
  bool displayParticipantCount() const { return m_displayParticipantCount; }
  // Listed participants (rows but "All Participants") after the last update.
  int participantCount() const { return m_participantCount; }
  // The name of the last "Host" row added.
  QString hostParticipantName() const { return m_hostParticipantName; }

 signals:
  void sig_newParticipantJoin(Conf_Meeting_Participant participant);
  void sig_participantLeave(Conf_Meeting_Participant participant);
  void sig_participantStateChange(Conf_Meeting_Participant participant);
  void sig_videoCapableParticipantFound(pConferenceInfo record, Conf_Meeting_Participant participant);
  void sig_videoCapableParticipantLeave(Conf_Meeting_Participant participant);
  void sig_remoteVideoInitlaunchVideoDialog();
  void sig_destroyVideoCallingScreen();
  void sig_removeAllConfereceParticipants();
  // The audio conference started or ended; emitted before the "All
  // Participants" row is written with it.
  void sig_conferenceRunningChanged(bool running);
  void joinToastRequested(QString name, int rowCount);
  void handRaiseToastRequested(QString name);
  // The conversation's participant is gone: back to "All Participants".
  void selectAllParticipantsRequested();

 private:
  void addNewRow(Conf_Meeting_Participant p, ConferenceInfo *record, const Facts &facts);
  bool hasLeft(const Conf_Meeting_Participant &p, const Conf_Meeting_Participant &q) const;
  void removeLeaver(int row, const Conf_Meeting_Participant &p, const Conf_Meeting_Participant &q, const Facts &facts);
  void updateRow(int row, Conf_Meeting_Participant p, const Conf_Meeting_Participant &q, ConferenceInfo *record,
                 const Facts &facts);
  void videoCapableFound(ConferenceInfo *record, const Conf_Meeting_Participant &p);
  void videoCapableLost(const Facts &facts);
  void updateAllParticipantsRow(const ConferenceInfo &record, const Facts &facts);
  // Puts the "All Participants" row at its place; its row.
  int placeAllParticipantsRow();
  // A conference entry merged into a row, or -1; modes as in the build.
  int mergeTarget(const ParticipantInfo &entry, const ConferenceInfo &record, bool changedMode) const;

  ParticipantListModel *m_model;
  QList<Conf_Meeting_Participant> m_consolidated;
  QList<Conf_Meeting_Participant> m_changed;
  bool m_wasConferenceRunning = false;
  int m_videoCapableCount = 0;
  bool m_isConferenceRunning = false;
  bool m_displayParticipantCount = false;
  int m_participantCount = 0;
  QString m_hostParticipantName;
};
