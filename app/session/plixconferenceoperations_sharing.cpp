// Opening and closing the meeting's sharing session on the server, before
// and after the screen capture itself runs.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

bool PlixConferenceOperations::startSession(QString sessionId, QString participantId) {
  return m_startSession.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::StartSession, done, m_currentInfo->meetingId, participantId.toStdString(),
                      sessionId.toStdString(), CallbackInfo_s());
  });
}

// The token the engine returned is kept before the answer is judged.
void PlixConferenceOperations::OnComplete_StartSession(SessionResult result) {
  m_sharingSessionToken = result.token;
  const QString token = QString::fromStdString(m_sharingSessionToken);
  const bool started = acceptServerResponse(*result.response);
  if (started) m_sharingSessionState = eSharingSessionStarted;
  emit sig_StartSession(started, token);
}

// A late answer is dropped: the share has ended for the user by then.
void PlixConferenceOperations::sessionStartUnanswered() { emit sig_StartSession(false, QString()); }

bool PlixConferenceOperations::endSession(QString sessionId) {
  return m_endSession.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::EndSession, done, m_currentInfo->meetingId, sessionId.toStdString(),
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_EndSession(ServerResponse *result) {
  const bool ended = acceptServerResponse(*result);
  if (ended) m_sharingSessionState = eSharingSessionEnded;
  emit sig_EndSession(ended);
}

void PlixConferenceOperations::sessionEndUnanswered() { emit sig_EndSession(false); }
