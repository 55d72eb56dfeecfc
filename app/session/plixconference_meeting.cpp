// The road into the meeting (start, details, VOIP configuration, join), the
// meeting-details poll, the interrupt channel's listener and host answer,
// and the end of the meeting and of the telephone conference.

#include "session/computeraudioarea.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/meetingpollarea.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"

namespace {

// Bits of the per-user setting "MeetingNotification".
constexpr int kMeetingStartNotified = 1;
constexpr int kParticipantJoinNotified = 2;

void addMeetingNotificationBit(int bit) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("MeetingNotification", store->value("MeetingNotification", 0).toInt() | bit);
}

}  // namespace

void PlixConference::getVOIPConfiguration() { m_operations->getVOIPConfiguration(); }

void PlixConference::notifyMeetingStart() { m_operations->notifyMeetingStart(); }

void PlixConference::notifyParticipantJoin() { m_operations->notifyParticipantJoin(); }

void PlixConference::OnComplete_NotifyMeetingStart() { addMeetingNotificationBit(kMeetingStartNotified); }

void PlixConference::OnComplete_NotifyParticipantJoin() { addMeetingNotificationBit(kParticipantJoinNotified); }

void PlixConference::OnComplete_GetVOIPConfiguration(VOIPConfig config) {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_GetVOIPConfiguration");
  m_audio->applyVoipConfiguration(config);
}

// A billing code is sent first; its completion lets the next poll answer
// complete the entry into the meeting. Else the first details after joining
// are asked at once. The poll asks again every period.
void PlixConference::OnComplete_AddUserToConference() {
  if (!m_billingCode.isEmpty()) {
    m_operations->updateBillingCode(m_billingCode);
  } else {
    m_awaitingFirstDetails = true;
    m_operations->getConferenceMeetingDetailsTimer(true);
  }
  startMeetingTimer(true);
  emit sig_addUserDone();
}

void PlixConference::startMeetingTimer(bool) { m_poll->startMeetingTimer(); }

void PlixConference::stopMeetingTimer() { m_poll->stopMeetingTimer(); }

void PlixConference::OnComplete_GetConferenceMeetingDetailsTimer(pConferenceInfo pInfo) {
  if (!m_poll->isRunning() || !pInfo) return;
  if (pInfo->response.httpStatus != 200 && pInfo->response.httpStatus != 204) return;
  if (m_awaitingFirstDetails) {
    m_operations->setMeetingCustomInfo(pInfo->customInfo);
    m_inMeeting = true;
    m_requestInProgress = false;
    m_awaitingFirstDetails = false;
    emit sig_loginComplete(QString::fromStdString(pInfo->user.signInName));
  }
  emit sig_updateMeetingDetails(pInfo);
}

bool PlixConference::endConferenceMeeting() {
  TRACE_LOG(LOG_SEVERITY_INFO, "endConferenceMeeting");
  return m_operations->endConferenceMeeting();
}

void PlixConference::OnComplete_EndConferenceMeeting(bool success) {
  TRACE_LOG(LOG_SEVERITY_INFO, "endConferenceMeeting complete - %d",
            success);
  if (m_signingOut) m_audio->setVoipEnabled(false);
  m_signingOut = false;
  m_inMeeting = false;
  m_requestInProgress = false;
  m_billingCode.clear();
  emit sig_meetingEnded();
}

bool PlixConference::endConference() { return m_operations->endConference(); }

void PlixConference::OnComplete_EndConference(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_EndConference");
  if (response.httpStatus != 200 && response.httpStatus != 204) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "endConference failed - %d", response.httpStatus);
    emit sig_endConferenceFailed();
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "endConference Success");
  emit sig_phoneAudioEndConferenceComplete();
}

void PlixConference::listenNodeStart() { m_operations->listenNodeStart(); }

void PlixConference::listenNodeStop() {
  m_inMeeting = false;
  m_requestInProgress = false;
  m_signingOut = false;
  m_operations->listenNodeStop();
}

void PlixConference::OnComplete_listenNodeStopped() { emit sig_listenNodeStopped(); }

void PlixConference::meetingRequestStatus(bool accept) { m_operations->meetingRequestStatus(accept); }
