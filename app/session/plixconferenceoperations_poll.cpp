// What the meeting-details poll's answers (session/meetingpoll.h) mean for
// the meeting.

#include "session/meetingpoll.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

// Meant to run once: a second call would double the connections, and an answer would then be
// handled twice.
void PlixConferenceOperations::connectPoll() {
  connect(m_poll, &MeetingPoll::sig_Details, this, &PlixConferenceOperations::onPollDetails);
  connect(m_poll, &MeetingPoll::sig_Failed, this, &PlixConferenceOperations::checkServerResponseError);
}

MeetingPoll::DetailsRequest PlixConferenceOperations::detailsRequest(bool started) {
  // The callable runs after this function has returned, so started is captured by value. The
  // record is read when the request is made, not when the callable is built.
  return [this, started](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::GetConferenceMeetingDetails, done, meetingInfo(),
                      m_currentInfo->conferenceCode, m_currentInfo->detailsToken, started, CallbackInfo_s());
  };
}

void PlixConferenceOperations::getConferenceMeetingDetailsTimer(bool inMeeting) {
  m_poll->request(__PRETTY_FUNCTION__, meetingBinding(), detailsRequest(inMeeting));
}

// The answer comes through the poll, which reports the previous host's
// presence because the query flag is set.
void PlixConferenceOperations::getConferenceCallMeetingDetails() {
  // Set before asking, so that the answer finds it. The first record to arrive answers the query,
  // whichever request it belongs to.
  m_previousHostQuery = true;
  m_poll->requestOnce(__PRETTY_FUNCTION__, meetingBinding(), detailsRequest(true));
}

quint64 PlixConferenceOperations::meetingDetailsAsked() const { return m_poll->requestsAsked(); }

void PlixConferenceOperations::onPollDetails(const ConferenceInfo &record) {
  // Comes first because the checks below read m_currentInfo, not the argument.
  takeRecord(&record);
  m_recordRequest = m_poll->answeredRequest();
  // When nothing is shared, the token of the last sharing stays.
  if (m_currentInfo->properties.screenShareActive)
    m_sharingSessionToken = m_currentInfo->properties.sharingSessionToken;
  if (m_hostPresenceCheck && !hasMeetingParticipantInRole("Host")) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Host is not present in Meeting");
    m_hostPresenceCheck = false;
  }
  if (m_previousHostQuery) {
    m_previousHostQuery = false;
    emit sig_prevHostPresent(hasMeetingParticipantInRole("Host"));
  }
  // Being absent from the list counts as removal only after a completed join. Leaving sets the
  // grace flag, so if the user joins again before the next record, that one may still lack the new
  // participant id without raising an alarm. The flag covers a single record and is therefore
  // cleared only after this line has read it.
  const bool removed = m_joined && m_presenceCheck && !m_presenceGrace && !isSelfAmongMeetingParticipants();
  m_presenceGrace = false;
  if (removed) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Server removed the participant from Meeting [%d]", m_selfParticipantId);
    // Keeps later records from reporting the same removal again; the next successful join switches
    // the check back on.
    m_presenceCheck = false;
    emit sig_RemovedByServer();
  } else {
    emit sig_GetMeetingDetails(m_currentInfo);
  }
}

bool PlixConferenceOperations::hasMeetingParticipantInRole(const char *role) const {
  for (const ParticipantInfo &participant : m_currentInfo->meetingParticipants)
    if (participant.role == role) return true;
  return false;
}

bool PlixConferenceOperations::isSelfAmongMeetingParticipants() const {
  for (const ParticipantInfo &participant : m_currentInfo->meetingParticipants)
    if (participant.participantId == m_selfParticipantId) return true;
  return false;
}
