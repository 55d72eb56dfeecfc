/*
 * Turns each meeting record into changes of the participant list model and into signals. update
 * first clears out an ended audio conference, then createConsolidatedParticipantList merges web
 * and phone entries into m_consolidated and puts the rows to apply into m_changed. Each of those
 * is looked up in the model and added, removed or updated, and last the "All Participants" row is
 * placed and refreshed. The merged rows, the running flags and the video count persist between
 * calls, so records must be applied in the order they arrive.
 */
#include "chat/participantroster.h"

#include "shell/peertext.h"

namespace {

constexpr int kAllParticipantsId = 0;
// Phone-only rows all carry this meeting id, so it marks the kind of row, not the person.
constexpr int kPhoneOnlyMeetingId = 1;

QString text(const std::string &value) { return QString::fromStdString(value); }

bool isPresent(const QString &leaveTime) { return leaveTime.isEmpty(); }
bool holdsRole(int state) { return state == 2 || state == 4; }

Conf_Meeting_Participant webRow(const ParticipantInfo &entry) {
  Conf_Meeting_Participant p;
  p.participantType = 0;
  p.meetingParticipantID = entry.participantId;
  p.meetingRole = text(entry.role);
  QString name = text(entry.user.firstName);
  if (!entry.user.lastName.empty()) name += " " + text(entry.user.lastName);
  p.participantName = PeerText::name(name);
  p.meetingLeaveTime = text(entry.leaveTime);
  p.attendeePin = entry.attendeePin;
  p.isMuted = entry.muted;
  p.isHandRaised = entry.handRaised;
  p.isAudioDetected = entry.flags.talking;
  p.isJoined = entry.flags.joined;
  p.isLinkedAudio = entry.flags.linkedAudio;
  p.videoCapable = entry.flags.videoCapable;
  p.videoViewState = entry.videoViewState;
  p.videoStreamParam = entry.videoStreamParam;
  return p;
}

// The phone part of an entry, as the merges copy it into a row.
void takePhonePart(Conf_Meeting_Participant &p, const ParticipantInfo &entry) {
  p.confParticipantID = entry.participantId;
  p.confLeaveTime = text(entry.leaveTime);
  p.isHandRaised = entry.handRaised;
  p.isMuted = entry.muted;
  p.isAudioDetected = entry.flags.talking && !entry.muted;
  p.confRole = text(entry.role);
  p.isLinkedAudio = entry.flags.linkedAudio;
  p.isLectureModeOn = false;
}

Conf_Meeting_Participant phoneRow(const ParticipantInfo &entry) {
  Conf_Meeting_Participant p;
  p.participantType = 1;
  p.meetingParticipantID = kPhoneOnlyMeetingId;
  p.participantName = PeerText::name(entry.user.firstName.empty() ? text(entry.user.mobile) : text(entry.user.firstName));
  p.attendeePin = entry.attendeePin;
  takePhonePart(p, entry);
  p.isJoined = true;
  p.videoViewState = -1;
  p.videoStreamParam = -1;
  return p;
}

// participantType stays at the record's default, which has to be 0 for isAllParticipantsRow to
// find the row again; otherwise each update would add another one.
Conf_Meeting_Participant allParticipantsRow() {
  Conf_Meeting_Participant p;
  p.meetingParticipantID = kAllParticipantsId;
  p.participantName = "All Participants";
  p.confParticipantID = -1;
  p.attendeePin = -1;
  p.isJoined = true;
  p.videoStreamParam = -1;
  return p;
}

bool isAllParticipantsRow(const Conf_Meeting_Participant &p) {
  return p.participantType == 0 && p.meetingParticipantID == kAllParticipantsId;
}

bool kindCounts(const ParticipantInfo &entry, const ConferenceInfo &record) {
  return entry.kind == 2 || !record.properties.conferenceKindRestricted;
}

// The conference as a whole is muted when every present phone part is.
bool conferenceMuted(const ConferenceInfo &record) {
  bool any = false;
  for (const ParticipantInfo &entry : record.conferenceParticipants) {
    if (!entry.leaveTime.empty()) continue;
    if (!entry.muted) return false;
    any = true;
  }
  return any;
}

}  // namespace

ParticipantRoster::ParticipantRoster(ParticipantListModel *model) : QObject(nullptr), m_model(model) {}

// Filters the web entries. ScreenRecorder, RemotePresenter and MCU have codes in
// computeParticipantRoleId but are not listed here, so they get no web row.
bool ParticipantRoster::isListedRole(const QString &role) {
  for (const char *listed :
       {"Host", "Attendee", "MobileAttendee", "WebcastAttendee", "ConferenceHost", "ConferenceAttendee"})
    if (role.compare(listed, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The first row that passes a test wins. A full build pairs by PIN the parts that are both present
// or both gone; changed mode also finds a row by its conference id, which is how a leaving phone
// part reaches the row it belongs to.
int ParticipantRoster::mergeTarget(const ParticipantInfo &entry, const ConferenceInfo &record, bool changedMode) const {
  const QString entryLeave = text(entry.leaveTime);
  for (int row = 0; row < m_consolidated.size(); ++row) {
    const Conf_Meeting_Participant &r = m_consolidated.at(row);
    const bool bothPresent = isPresent(r.meetingLeaveTime) && isPresent(entryLeave);
    if (ParticipantRole::isHost(r) && entry.role == "ConferenceHost" && bothPresent) return row;
    // Only a PIN above 0 names a phone line; 0 and -1 mean none.
    const bool samePin = entry.attendeePin > 0 && r.attendeePin == entry.attendeePin && kindCounts(entry, record);
    if (samePin && bothPresent && (!changedMode || r.participantType != 1)) return row;
    if (!changedMode && samePin && !isPresent(r.meetingLeaveTime) && !isPresent(entryLeave)) return row;
    if (changedMode && r.confParticipantID == entry.participantId &&
        ((r.participantType == 2 && !isPresent(entryLeave)) || r.participantType == 1))
      return row;
  }
  return -1;
}

void ParticipantRoster::createConsolidatedParticipantList(const ConferenceInfo &record) {
  // Only a status 16 record with an unchanged conference state is applied on top of the existing
  // rows; a conference starting or ending forces a full build.
  const bool changedMode = !m_consolidated.isEmpty() && record.response.status == 16 &&
                           record.conferenceState == m_wasConferenceRunning;
  if (!changedMode) {
    m_consolidated.clear();
    for (const ParticipantInfo &entry : record.webParticipants)
      if (isListedRole(text(entry.role)) && (entry.flags.joined || entry.role == "Host"))
        m_consolidated.append(webRow(entry));
  }
  m_changed.clear();
  const std::list<ParticipantInfo> &entries =
      changedMode ? record.changedConferenceParticipants : record.conferenceParticipants;
  for (const ParticipantInfo &entry : entries) {
    const int row = mergeTarget(entry, record, changedMode);
    if (row >= 0) {
      Conf_Meeting_Participant &r = m_consolidated[row];
      // Example: a row of type 2 with conference id 9 meets an entry 9 that has a leave time. It
      // goes back to type 0 with id 0, and the cleared confLeaveTime lets update treat the person
      // as present and write the row instead of skipping it.
      const bool phoneGone = changedMode && r.participantType == 2 && r.confParticipantID == entry.participantId &&
                             !entry.leaveTime.empty();
      if (phoneGone) {
        r.participantType = 0;
        r.confParticipantID = 0;
        r.confLeaveTime.clear();
        r.isHandRaised = r.isMuted = r.isAudioDetected = r.isLectureModeOn = false;
        r.confRole = text(entry.role);
        r.isLinkedAudio = entry.flags.linkedAudio;
      } else if (changedMode && r.participantType == 1) {
        // A phone-only row keeps type 1 and takes over the entry's leave time, which hasLeft later
        // needs to see it as gone.
        takePhonePart(r, entry);
        r.isJoined = true;
      } else {
        r.participantType = 2;
        takePhonePart(r, entry);
      }
      if (changedMode) m_changed.append(r);
      continue;
    }
    if (kindCounts(entry, record) && !entry.flags.linkedAudio) {
      m_consolidated.append(phoneRow(entry));
      if (changedMode) m_changed.append(m_consolidated.last());
    }
  }
  if (!changedMode) m_changed = m_consolidated;
  // Stored last, since changedMode above compares with the state of the previous record.
  m_wasConferenceRunning = record.conferenceState;
}

// Later checks override earlier ones: a "Host" starts at 30, becomes kPresenter when holding the
// presenter role and ends as kRemoteController when also holding remote control. A person matching
// nothing stays at -1.
int ParticipantRoster::computeParticipantRoleId(const Conf_Meeting_Participant &p, const ConferenceInfo &record,
                                                const Facts &facts) {
  static const QList<QPair<QString, int>> byRole = {
      {"Host", 30}, {"Attendee", 10}, {"ScreenRecorder", 40}, {"RemotePresenter", 50},
      {"MobileAttendee", 80}, {"MCU", 90}, {"WebcastAttendee", 100}};
  int code = -1;
  for (const auto &role : byRole)
    if (p.meetingRole.compare(role.first, Qt::CaseInsensitive) == 0) code = role.second;
  // Conference roles count only without a meeting role, so a merged web attendee stays at 10 and
  // does not become 70.
  if (p.meetingRole.isEmpty() && p.confRole.compare("ConferenceHost", Qt::CaseInsensitive) == 0) code = 60;
  if (p.meetingRole.isEmpty() && p.confRole.compare("ConferenceAttendee", Qt::CaseInsensitive) == 0) code = 70;
  if (p.meetingParticipantID == record.presenterRoleParticipantId && holdsRole(record.presenterRoleState))
    code = ParticipantRole::kPresenter;
  if (facts.ownScreenShareActive && p.meetingParticipantID == facts.selfParticipantId) code = ParticipantRole::kPresenter;
  if (p.meetingParticipantID == record.remoteControlParticipantId && holdsRole(record.remoteControlState))
    code = ParticipantRole::kRemoteController;
  return code;
}

void ParticipantRoster::update(ConferenceInfo *record, const Facts &facts) {
  if (!record) return;
  // Has to run before the build, which overwrites m_wasConferenceRunning. The phone-only rows must
  // go here: the new build no longer contains them, and the loop below touches only people it does
  // contain.
  if (m_wasConferenceRunning && !record->conferenceState && record->conferenceParticipants.empty()) {
    emit sig_removeAllConfereceParticipants();
    if (m_model->removePhoneParticipants(facts.selectedParticipantId)) emit selectAllParticipantsRequested();
  }
  createConsolidatedParticipantList(*record);
  for (Conf_Meeting_Participant p : m_changed) {
    // Looked up afresh for each person, because earlier rounds may have inserted or removed rows.
    const int row = m_model->indexOfParticipant(p);
    if (p.meetingLeaveTime.isEmpty()) p.participantRoleId = computeParticipantRoleId(p, *record, facts);
    if (row == -1) {
      if (isPresent(p.meetingLeaveTime) && isPresent(p.confLeaveTime)) addNewRow(p, record, facts);
      continue;
    }
    const Conf_Meeting_Participant q = m_model->getParticipantAt(row);
    if (hasLeft(p, q))
      removeLeaver(row, p, q, facts);
    else if (isPresent(p.meetingLeaveTime) && isPresent(p.confLeaveTime))
      updateRow(row, p, q, record, facts);
  }
  // Runs after the loop, as the host's row and the row count must be final by then.
  updateAllParticipantsRow(*record, facts);
}

void ParticipantRoster::addNewRow(Conf_Meeting_Participant p, ConferenceInfo *record, const Facts &facts) {
  // The host goes to row 0 and pushes "All Participants" down to row 1, where
  // placeAllParticipantsRow expects it.
  if (ParticipantRole::isHost(p)) {
    m_model->addParticipant(p, 0);
    m_hostParticipantName = p.participantName;
  } else {
    m_model->addParticipant(p);
    if (facts.panelHidden) emit joinToastRequested(p.participantName, m_model->rowCount());
  }
  emit sig_newParticipantJoin(p);
  if (p.videoCapable) videoCapableFound(record, p);
}

// In order: a web-only person left, a phone-only person left, the web part left and its linked
// audio goes with it, or both parts left. Someone who closes the web part but stays on an unlinked
// phone is no leaver; in a full build their separate phone row then finds the model row by PIN or
// conference id and rewrites it.
bool ParticipantRoster::hasLeft(const Conf_Meeting_Participant &p, const Conf_Meeting_Participant &q) const {
  const bool meetingLeft = !isPresent(p.meetingLeaveTime);
  const bool phoneLeft = !isPresent(p.confLeaveTime);
  return (meetingLeft && p.confParticipantID == 0 && q.confParticipantID == 0) ||
         (phoneLeft && p.meetingParticipantID == kPhoneOnlyMeetingId && q.meetingParticipantID == kPhoneOnlyMeetingId) ||
         (q.participantType == 2 && meetingLeft && q.isLinkedAudio) || (meetingLeft && phoneLeft);
}

void ParticipantRoster::removeLeaver(int row, const Conf_Meeting_Participant &p, const Conf_Meeting_Participant &q,
                                     const Facts &facts) {
  // The stored row q decides, since its flag is the one that was counted; p may arrive without it.
  if (q.videoCapable) emit sig_videoCapableParticipantLeave(p);
  emit sig_participantLeave(p);
  m_model->removeParticipant(row);
  // A row without a phone part has conference id 0, the id of "All
  // Participants": only a private conversation falls back.
  const int selected = facts.selectedParticipantId;
  if (selected != 0 && (selected == q.confParticipantID || selected == q.meetingParticipantID))
    emit selectAllParticipantsRequested();
  if (q.videoCapable) videoCapableLost(facts);
}

void ParticipantRoster::updateRow(int row, Conf_Meeting_Participant p, const Conf_Meeting_Participant &q,
                                  ConferenceInfo *record, const Facts &facts) {
  if (q.videoCapable == p.videoCapable) {
    const bool sameType = q.participantType == p.participantType && q.participantRoleId == p.participantRoleId;
    // Fields outside this comparison, such as the name, reach the model only together with a
    // change in one of these or in videoCapable.
    if (sameType && q.isMuted == p.isMuted && q.isHandRaised == p.isHandRaised &&
        q.isAudioDetected == p.isAudioDetected && q.videoViewState == p.videoViewState)
      return;
    if (sameType && q.isMuted == p.isMuted && !q.isHandRaised && p.isHandRaised)
      emit handRaiseToastRequested(p.participantName);
    emit sig_participantStateChange(p);
  } else if (p.videoCapable) {
    videoCapableFound(record, p);
  } else {
    emit sig_videoCapableParticipantLeave(p);
    videoCapableLost(facts);
  }
  // The merged rows do not get these two flags from the roster, so they are carried over from the
  // model row; otherwise each rewrite would wipe the typing marker and the message bubble.
  p.showMsgBubble = q.showMsgBubble;
  p.isTyping = q.isTyping;
  m_model->updateParticipant(row, p);
}

void ParticipantRoster::videoCapableFound(ConferenceInfo *record, const Conf_Meeting_Participant &p) {
  if (++m_videoCapableCount == 1) emit sig_remoteVideoInitlaunchVideoDialog();
  emit sig_videoCapableParticipantFound(record, p);
}

void ParticipantRoster::videoCapableLost(const Facts &facts) {
  // The count drops before the flag is read, so it stays right even when a passed presenter role
  // keeps the screen open.
  if (--m_videoCapableCount == 0 && !facts.presenterRolePassed) emit sig_destroyVideoCallingScreen();
}

// The list has one "All Participants" row, right below the host's row, or at
// the top while the host is not in the meeting: the host comes and goes, and
// may join after others.
int ParticipantRoster::placeAllParticipantsRow() {
  int row = -1;
  for (int i = 0; i < m_model->rowCount() && row == -1; ++i)
    if (isAllParticipantsRow(m_model->getParticipantAt(i))) row = i;
  const int place = m_model->rowCount() > 0 && ParticipantRole::isHost(m_model->getParticipantAt(0)) ? 1 : 0;
  if (row == place) return row;
  Conf_Meeting_Participant all = allParticipantsRow();
  // An existing row is moved with its flags. place stays valid after the removal: it is 0, or 1
  // with the host still above it at row 0.
  if (row != -1) {
    all = m_model->getParticipantAt(row);
    m_model->removeParticipant(row);
  }
  m_model->addParticipant(all, place);
  return place;
}

void ParticipantRoster::updateAllParticipantsRow(const ConferenceInfo &record, const Facts &facts) {
  const int row = placeAllParticipantsRow();
  Conf_Meeting_Participant all = m_model->getParticipantAt(row);
  bool changed = false;
  const bool muted = conferenceMuted(record);
  if (m_isConferenceRunning != record.conferenceState || all.isMuted != muted ||
      all.isLectureModeOn != record.lectureMode) {
    // The panel stores the state before the row is written: the rewritten
    // row is what makes the view read it again.
    if (m_isConferenceRunning != record.conferenceState) emit sig_conferenceRunningChanged(record.conferenceState);
    m_isConferenceRunning = record.conferenceState;
    all.isMuted = muted;
    all.isLectureModeOn = record.lectureMode;
    changed = true;
  }
  bool handRaised = false;
  // A phone row that has left can stay in m_consolidated in changed mode, so its leave time is
  // tested to keep an old raised hand from counting.
  for (const Conf_Meeting_Participant &p : m_consolidated)
    handRaised = handRaised || (p.participantType != 0 && p.isHandRaised && p.confLeaveTime.isEmpty());
  changed = changed || all.isHandRaised != handRaised;
  all.isHandRaised = handRaised;
  // The hidden-count flag and the number listed are not fields of the row, but a change in either
  // still rewrites it so that the view reads them again.
  changed = changed || m_displayParticipantCount != facts.participantCountHidden;
  m_displayParticipantCount = facts.participantCountHidden;
  // "All Participants" is not a person: 5 rows mean 4 listed.
  const int listed = m_model->rowCount() - 1;
  changed = changed || listed != m_participantCount;
  m_participantCount = listed;
  if (changed) m_model->updateParticipant(row, all);
}
