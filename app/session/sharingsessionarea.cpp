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
  if (m_operations) m_operations->startSession(m_remotePresenterSessionId, selfParticipantId());
}

void SharingSessionArea::screenShareStartAgain() {
  TRACE_LOG(LOG_SEVERITY_INFO, "isPresenterRemoteControlInProgress = %d",
            int(m_remotePresenterControlState));
  if (m_operations) m_operations->startSession(m_remotePresenterSessionId, selfParticipantId());
}

void SharingSessionArea::OnComplete_StartSession(bool success, QString token) {
  if (!success) {
    emit sig_sessionStarted(false);
  } else if (m_share && m_operations) {
    m_share->ScreenShareInit(m_operations->getPConferenceInfo(), *m_channelTokens, token);
  }
}

void SharingSessionArea::screenShareStop(bool stopCapture) {
  m_stopCaptureOnSessionEnd = stopCapture;
  if (m_operations) m_operations->endSession(m_remotePresenterSessionId);
}

void SharingSessionArea::OnComplete_EndSession(bool) {
  if (m_stopCaptureOnSessionEnd && m_share) m_share->ScreenShareStop();
}

void SharingSessionArea::reset() {
  m_presenterRolePassed = false;
  m_remotePresenterSessionId.clear();
  m_stopCaptureOnSessionEnd = true;
}
