// Opening and closing the meeting's sharing session on the server, before
// and after the screen capture itself runs.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

namespace {

constexpr int kSessionStarted = 2;
constexpr int kSessionEnded = 1;

}  // namespace

void PlixConferenceOperations::startSession(QString sessionId, QString participantId) {
  startOperation("PlixConferenceOperations::startSession", meetingBinding(), m_watcherStartSession,
                 [&](MeetingInterface *api) {
                   return api->startStartSession(m_currentInfo->meetingId, participantId.toStdString(),
                                                 sessionId.toStdString(), CallbackInfo_s(),
                                                 Completion(this, &PlixConferenceOperations::OnComplete_StartSession));
                 });
}

// The token the engine returned is kept before the answer is judged.
void PlixConferenceOperations::OnComplete_StartSession() {
  const SessionResult result = takeResult(m_watcherStartSession);
  m_sharingSessionToken = result.token;
  const QString token = QString::fromStdString(m_sharingSessionToken);
  const bool started = acceptServerResponse(*result.response, "OnComplete_StartSession", nullptr);
  if (started) m_sharingSessionState = kSessionStarted;
  emit sig_StartSession(started, token);
}

void PlixConferenceOperations::endSession(QString sessionId) {
  startOperation("PlixConferenceOperations::endSession", meetingBinding(), m_watcherEndSession,
                 [&](MeetingInterface *api) {
                   return api->startEndSession(m_currentInfo->meetingId, sessionId.toStdString(), CallbackInfo_s(),
                                               Completion(this, &PlixConferenceOperations::OnComplete_EndSession));
                 });
}

void PlixConferenceOperations::OnComplete_EndSession() {
  const bool ended = acceptServerResponse(*takeResult(m_watcherEndSession), "OnComplete_EndSession", nullptr);
  if (ended) m_sharingSessionState = kSessionEnded;
  emit sig_EndSession(ended);
}
