#include "session/sharingsessionarea.h"

#include "session/plixconferenceoperations.h"
#include "sharing/screenshareoperations.h"
#include "shell/writelog.h"

SharingSessionArea::SharingSessionArea(PlixConferenceOperations *operations, ScreenShareOperations *share,
                                       const QMap<QString, QString> *channelTokens, QObject *parent)
    : QObject(parent), m_operations(operations), m_share(share), m_channelTokens(channelTokens) {}

QString SharingSessionArea::selfParticipantId() const {
  return QString::number(m_operations->getSelfParticipantId());
}

void SharingSessionArea::screenShareStart() {
  if (m_presenterRolePassed) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Presenter role passed. Can not start sharing.");
    return;
  }
  ask(Request::Start);
}

void SharingSessionArea::screenShareStartAgain() {
  TRACE_LOG(LOG_SEVERITY_INFO, "isPresenterRemoteControlInProgress = %d",
            int(m_remotePresenterControlState));
  ask(Request::StartAgain);
}

void SharingSessionArea::screenShareStop(bool stopCapture) {
  const bool closeKnown = m_running == Request::End || m_next == Request::End;
  m_stopCaptureOnSessionEnd = closeKnown ? m_stopCaptureOnSessionEnd || stopCapture : stopCapture;
  m_stopAsked = true;
  ask(Request::End);
}

void SharingSessionArea::ask(Request request) {
  if (m_running == Request::None) {
    send(request);
    return;
  }
  // A request like the running one takes back whatever was kept after it.
  if (opens(request) == opens(m_running)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Sharing session request [%d] runs already: the request kept after it is dropped",
              int(m_running));
    if (opens(request)) m_stopAsked = false;
    m_next = Request::None;
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Sharing session request [%d] runs: [%d] follows its answer", int(m_running),
            int(request));
  m_next = request;
}

// A request the operations refuse (no meeting binding, for instance after
// the meeting was left) is answered as a failed one once the caller has
// returned: a refused opening is a failed start, a refused closing still
// stops the capture when asked. Until then it counts as running, so that
// what is asked meanwhile follows it in order.
void SharingSessionArea::send(Request request) {
  m_next = Request::None;
  m_running = request;
  const quint64 number = ++m_sent;
  const bool sent = request == Request::End
                        ? m_operations && m_operations->endSession(m_remotePresenterSessionId)
                        : m_operations && m_operations->startSession(m_remotePresenterSessionId, selfParticipantId());
  if (opens(request)) m_stopAsked = false;
  if (sent) return;
  TRACE_LOG(LOG_SEVERITY_ERROR, "Sharing session request [%d] refused: it ends as a failed one", int(request));
  QMetaObject::invokeMethod(
      this,
      [this, request, number] {
        if (m_running != request || m_sent != number) return;
        if (request == Request::End)
          OnComplete_EndSession(false);
        else
          OnComplete_StartSession(false, QString());
      },
      Qt::QueuedConnection);
}

void SharingSessionArea::OnComplete_StartSession(bool success, QString token) {
  if (opens(m_running)) m_running = Request::None;
  if (m_next == Request::End) {
    // Stopped while the session opened: whatever the server answered, it
    // is closed again and nothing is captured.
    TRACE_LOG(LOG_SEVERITY_INFO, "The share was stopped while its session opened [%d]: the session is closed",
              int(success));
    send(Request::End);
    return;
  }
  if (!success) {
    emit sig_sessionStarted(false);
  } else if (m_share && m_operations) {
    m_share->ScreenShareInit(m_operations->getPConferenceInfo(), *m_channelTokens, token);
  }
}

void SharingSessionArea::OnComplete_EndSession(bool) {
  if (m_running == Request::End) m_running = Request::None;
  if (m_stopCaptureOnSessionEnd && m_share) m_share->ScreenShareStop();
  if (m_running == Request::None && m_next != Request::None) send(m_next);
}

void SharingSessionArea::reset() {
  m_presenterRolePassed = false;
  m_remotePresenterSessionId.clear();
  // A close still under way keeps its own choice.
  if (opens(m_next)) m_next = Request::None;
  if (m_running != Request::End && m_next != Request::End) m_stopCaptureOnSessionEnd = true;
}
