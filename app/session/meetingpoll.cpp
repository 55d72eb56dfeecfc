#include "session/meetingpoll.h"

#include <QDateTime>

#include <memory>

#include "shell/writelog.h"

namespace {

// Consecutive poll answers without a server answer that are reported once.
constexpr int kUnansweredPollReport = 4;
// Answers further apart than this are logged.
constexpr qint64 kSlowPollMs = 5000;
// The average request interval is logged this often, and a statistics
// window lasts this long.
constexpr qint64 kPollAverageReportMs = 10000;
constexpr qint64 kPollStatisticsWindowMs = 300000;

}  // namespace

MeetingPoll::MeetingPoll(QObject *parent) : QObject(parent) {}

void MeetingPoll::request(const char *requester, MeetingInterface *binding, const DetailsRequest &details) {
  if (!m_ready) return;
  if (m_lastAnswerTime == 0) m_lastAnswerTime = QDateTime::currentMSecsSinceEpoch();
  m_ready = false;
  if (!requestOnce(requester, binding, details)) {
    // Refused while an answer is outstanding: that answer resumes the poll.
    // Refused for want of a binding: the next tick may ask again.
    m_ready = m_call.isIdle();
    return;
  }
  noteRequest();
}

bool MeetingPoll::requestOnce(const char *requester, MeetingInterface *binding, const DetailsRequest &details) {
  if (!m_call.start(requester, binding, details)) return false;
  ++m_requestsAsked;
  return true;
}

void MeetingPoll::abandon() {
  m_call.abandon();
  m_ready = true;
}

void MeetingPoll::noteRequest() {
  if (m_requestCount == 0) m_clock.start();
  ++m_requestCount;
  const qint64 elapsed = m_clock.elapsed();
  m_intervalAverage =
      ((m_requestCount - 1) * m_intervalAverage + double(elapsed - m_lastRequestElapsed)) / m_requestCount;
  m_lastRequestElapsed = elapsed;
  if (elapsed - m_lastAverageReport > kPollAverageReportMs) {
    m_lastAverageReport = elapsed;
    TRACE_LOG(LOG_SEVERITY_INFO, "Average MeetingInfo Timer Duration - %.2f ms", m_intervalAverage);
  }
  if (elapsed > kPollStatisticsWindowMs) {
    m_requestCount = 0;
    m_intervalAverage = 0;
    m_lastRequestElapsed = 0;
    m_lastAverageReport = 0;
  }
}

void MeetingPoll::noteAnswer() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (m_lastAnswerTime == 0) m_lastAnswerTime = now;
  if (now - m_lastAnswerTime > kSlowPollMs)
    TRACE_LOG(LOG_SEVERITY_ERROR, "GetConferenceMeetingDetails call time difference : %lld msec",
              now - m_lastAnswerTime);
  m_lastAnswerTime = now;
}

void MeetingPoll::OnComplete_GetConferenceMeetingDetailsTimer(ConferenceInfo *result) {
  noteAnswer();
  std::unique_ptr<ConferenceInfo> record(result);
  m_ready = true;
  m_answeredRequest = m_requestsAsked;  // one request at a time: the last one asked
  if (!record) return;
  // A failed answer carries no meeting: the windows keep the last good record.
  const ServerResponse response = record->response;
  if (OperationRequest::isDetailsSuccess(response)) {
    m_unansweredCount = 0;
    emit sig_Details(*record);
  } else if (response.httpStatus == 0) {
    countUnanswered(response);
  } else {
    m_unansweredCount = 0;
    emit sig_Failed(response);
  }
}

// The request was given up (logged); the next period asks again.
void MeetingPoll::detailsUnanswered() {
  m_ready = true;
  countUnanswered(ServerResponse());
}

void MeetingPoll::countUnanswered(const ServerResponse &response) {
  if (++m_unansweredCount < kUnansweredPollReport) return;
  m_unansweredCount = 0;
  emit sig_Failed(response);
}
