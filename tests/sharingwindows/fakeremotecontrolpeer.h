/*
 * Answers the remote-control state machines from plain fields that a test sets and writes down
 * what they ask for in return. Questions read the public members at the moment of the call, while
 * posts, channel changes and hides each append one text to the same list, so a test can check
 * their order across kinds. The list belongs to the caller and is used without a null check, so it
 * must outlive this object.
 */
#pragma once

#include <QStringList>

#include <algorithm>

#include "sharingwindows/remotecontrolpeer.h"

// A session for the remote-control state machines: a meeting record the
// test edits, and a journal of what the machine asked for ("post 1 42",
// "open controlled", "close controlling", "hide 1").
class FakeRemoteControlPeer : public RemoteControlPeer {
 public:
  FakeRemoteControlPeer(QStringList *journal, int self, std::initializer_list<int> participants)
      : m_journal(journal), m_self(self) {
    for (int id : participants) {
      ParticipantInfo participant;
      participant.participantId = id;
      record.meetingParticipants.push_back(participant);
    }
  }

  // Changes the record only. No one is notified, so a machine sees the new message when it next
  // reads the record.
  void setMessage(int kind, int peer) {
    record.remoteControlState = kind;
    record.remoteControlParticipantId = peer;
  }
  void removeParticipant(int id) {
    // An id that is not in the meeting leaves the list as it was.
    record.meetingParticipants.remove_if([id](const ParticipantInfo &p) { return p.participantId == id; });
  }

  const ConferenceInfo *meetingRecord() override { return &record; }
  int selfParticipantId() override { return m_self; }
  bool isScreenShareActive() override { return shareActive; }
  bool isPresenterRolePassed() override { return rolePassed; }
  void post(RemoteControlState message, const QString &id) override {
    *m_journal << QString("post %1 %2").arg(int(message)).arg(id);
  }
  void openChannel(bool controlled) override {
    *m_journal << (controlled ? "open controlled" : "open controlling");
  }
  void closeChannel(bool controlled) override {
    *m_journal << (controlled ? "close controlled" : "close controlling");
  }
  void setAppHideState(bool hidden) override { *m_journal << QString("hide %1").arg(int(hidden)); }
  QString participantDisplayName(const QString &id) override { return "Viewer " + id; }
  QString participantAddress(const QString &id) override { return "10.0.0." + id; }

  ConferenceInfo record;
  bool shareActive = true;
  bool rolePassed = false;

 private:
  QStringList *m_journal;
  int m_self;
};
