// The meeting-details poll request and its answers.

#include <QDateTime>

#include <memory>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

using OperationRequest::isDetailsSuccess;
using OperationRequest::isHttpSuccess;

// Consecutive poll answers without a server answer that are reported once.
constexpr int kUnansweredPollReport = 4;
// Answers further apart than this are logged.
constexpr qint64 kSlowPollMs = 5000;
// The average request interval is logged this often, and a statistics
// window lasts this long.
constexpr qint64 kPollAverageReportMs = 10000;
constexpr qint64 kPollStatisticsWindowMs = 300000;

}  // namespace

void PlixConferenceOperations::getConferenceMeetingDetailsTimer(bool inMeeting) {
  if (!m_pollReady) return;
  if (m_lastPollTime == 0) m_lastPollTime = QDateTime::currentMSecsSinceEpoch();
  m_pollReady = false;
  if (!startOperation("PlixConferenceOperations::getConferenceMeetingDetailsTimer", meetingBinding(),
                      m_watcherGetConferenceMeetingDetailsTimer, [&](MeetingInterface *api) {
                        return api->startGetConferenceMeetingDetailsTimer(
                            meetingInfo(), m_currentInfo->conferenceCode, m_currentInfo->detailsToken, inMeeting,
                            CallbackInfo_s(),
                            Completion(this, &PlixConferenceOperations::OnComplete_GetConferenceMeetingDetailsTimer));
                      })) {
    // Refused while an answer is outstanding: that answer resumes the poll.
    // Refused for want of a binding: the next tick may ask again.
    m_pollReady = OperationRequest::isIdle(m_watcherGetConferenceMeetingDetailsTimer);
    return;
  }
  notePollRequest();
}

void PlixConferenceOperations::notePollRequest() {
  if (m_pollCount == 0) m_pollClock.start();
  ++m_pollCount;
  const qint64 elapsed = m_pollClock.elapsed();
  m_pollIntervalAverage = ((m_pollCount - 1) * m_pollIntervalAverage + double(elapsed - m_lastRequestElapsed)) /
                          m_pollCount;
  m_lastRequestElapsed = elapsed;
  if (elapsed - m_lastAverageReport > kPollAverageReportMs) {
    m_lastAverageReport = elapsed;
    TRACE_LOG(LOG_SEVERITY_INFO, "Average MeetingInfo Timer Duration - %.2f ms", m_pollIntervalAverage);
  }
  if (elapsed > kPollStatisticsWindowMs) {
    m_pollCount = 0;
    m_pollIntervalAverage = 0;
    m_lastRequestElapsed = 0;
    m_lastAverageReport = 0;
  }
}

void PlixConferenceOperations::OnComplete_GetConferenceMeetingDetailsTimer() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (m_lastPollTime == 0) m_lastPollTime = now;
  if (now - m_lastPollTime > kSlowPollMs)
    TRACE_LOG(LOG_SEVERITY_ERROR, "GetConferenceMeetingDetails call time difference : %lld msec", now - m_lastPollTime);
  m_lastPollTime = now;

  std::unique_ptr<ConferenceInfo> record(takeResult(m_watcherGetConferenceMeetingDetailsTimer));
  m_pollReady = true;
  // An answer that arrives after the bindings were released belongs to no meeting.
  if (!record || !m_restApi) return;
  // A failed answer carries no meeting: the windows keep the last good record.
  const ServerResponse response = record->response;
  if (isDetailsSuccess(response)) {
    takeRecord(record.get());
    m_detailsRetryCount = 0;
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
    const bool removed = m_joined && m_presenceCheck && !m_presenceGrace && !isSelfAmongMeetingParticipants();
    m_presenceGrace = false;
    if (removed) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Server removed the participant from Meeting [%d]", m_selfParticipantId);
      m_presenceCheck = false;
      emit sig_RemovedByServer();
    } else {
      emit sig_GetMeetingDetails(m_currentInfo);
    }
  } else if (isHttpSuccess(response.httpStatus)) {
    m_detailsRetryCount = 0;
    checkServerResponseError(response);
  } else if (response.httpStatus != 0 || ++m_detailsRetryCount >= kUnansweredPollReport) {
    m_detailsRetryCount = 0;
    checkServerResponseError(response);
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
