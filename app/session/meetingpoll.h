#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

#include "session/operationrequest.h"

// The meeting-details poll: one request at a time, its pacing in the log,
// and the sorting of its answers. Owned by the operations object; GUI thread.
//
// Answers with status 1 or 16 are the meeting's details; an answer without
// the server (HTTP 0) is reported only as the fourth in a row; other
// failures at once. A request the server leaves unanswered for
// Timings::signInAnswerTimeoutMs is given up and counts as an answer
// without the server, so that the next period asks again. The answer
// records are deleted after their signal.
class MeetingPoll : public QObject {
  Q_OBJECT
 public:
  // Starts the details worker on the binding with the given completion.
  using DetailsRequest = std::function<QFutureWatcher<ConferenceInfo *> *(MeetingInterface *, Completion)>;

  explicit MeetingPoll(QObject *parent = nullptr);

  // The poll's request. A request made while an answer is outstanding asks
  // nothing and logs nothing; one refused for want of a binding logs the
  // refusal under the requester (its __PRETTY_FUNCTION__), and the next may
  // ask again.
  void request(const char *requester, MeetingInterface *binding, const DetailsRequest &details);
  // A single request outside the pace; its answer is sorted like the poll's.
  // False when refused.
  bool requestOnce(const char *requester, MeetingInterface *binding, const DetailsRequest &details);
  // Forgets the outstanding request: its answer will not come.
  void abandon();
  // Requests are numbered from 1 in the order they are asked. The count
  // asked so far, and the number of the request whose answer sig_Details
  // reports (0 before the first).
  quint64 requestsAsked() const { return m_requestsAsked; }
  quint64 answeredRequest() const { return m_answeredRequest; }

 signals:
  // The meeting's details (status 1 or 16).
  void sig_Details(const ConferenceInfo &record);
  // A failure to report.
  void sig_Failed(ServerResponse response);

 private:
  void OnComplete_GetConferenceMeetingDetailsTimer(ConferenceInfo *result);
  void detailsUnanswered();
  // An answer without the server: reported as the fourth in a row.
  void countUnanswered(const ServerResponse &response);
  void noteRequest();
  void noteAnswer();

  bool m_ready = true;
  quint64 m_requestsAsked = 0;
  quint64 m_answeredRequest = 0;
  int m_unansweredCount = 0;
  // Pacing: the time of the last answer, and the average request interval
  // over a statistics window.
  qint64 m_lastAnswerTime = 0;
  int m_requestCount = 0;
  double m_intervalAverage = 0;
  QElapsedTimer m_clock;
  qint64 m_lastRequestElapsed = 0;
  qint64 m_lastAverageReport = 0;
  ServerCall<ConferenceInfo *> m_call{this, &MeetingPoll::OnComplete_GetConferenceMeetingDetailsTimer,
                                      &MeetingPoll::detailsUnanswered};
};
