// The road into the meeting (start, details, VOIP configuration, join), the
// meeting-details poll, the interrupt channel's listener and host answer,
// and the end of the meeting and of the telephone conference.

#include <QThread>

#include "audio/pjsipwrapper.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/qthreadtimer.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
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
  m_voipConfig = config;
  m_audioEnabled = config.voipEnabled;
  if (m_sipWrapper) handVoipConfigurationToWrapper(config);
  m_voipEnabled = config.voipEnabled;
  if (!m_sipWrapper) return;
  if (config.voipEnabled) {
    m_sipWrapper->audioApplicationInit();
  } else {
    TRACE_LOG(LOG_SEVERITY_INFO, "VOIP not enabled");
    m_sipWrapper->audioApplicationDestroy();
  }
}

// Every text but the second goes to the same position of the call
// configuration.
void PlixConference::handVoipConfigurationToWrapper(const VOIPConfig &config) {
  VOIPCallConfig &call = m_sipWrapper->voipCallConfig;
  call.attendeePin = config.attendeePin;
  call.sipHost = config.sipHost;
  call.sipUser = config.sipUser;
  call.sipAccountExtra = config.sipAccountExtra;
  call.sipUserPassword = config.sipUserPassword;
  call.conferenceInfoKey = config.conferenceInfoKey;
  call.stunServer = config.stunServer;
  call.turnServer = config.turnServer;
  call.turnUser = config.turnUser;
  call.turnPassword = config.turnPassword;
  call.voipFlag = config.sipFlag;
  m_sipWrapper->voipEnabled = config.voipEnabled;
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

void PlixConference::startMeetingTimer(bool) {
  m_pollRunning = true;
  TRACE_LOG(LOG_SEVERITY_INFO, "Meeting Timer started");
  createPollThread();
}

void PlixConference::createPollThread() {
  if (m_pollTimer) return;
  m_pollThread = new QThread();
  m_pollThread->setObjectName("MeetingPoll");
  m_pollTimer = new QThreadTimer();
  m_pollTimer->moveToThread(m_pollThread);
  m_pollThread->start(QThread::InheritPriority);
}

// Waits at most one period in all: the poll thread acknowledges the stop at
// once and then ends its event loop. The timer object and the thread are
// deleted when the thread has ended, even when that takes longer.
void PlixConference::stopMeetingTimer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Meeting Timer stopped");
  m_pollRunning = false;
  if (!m_pollTimer) return;
  QElapsedTimer waited;
  waited.start();
  const int period = Timings::instance().meetingDetailsPollMs;
  QThreadTimer *timer = m_pollTimer;
  QThread *thread = m_pollThread;
  m_pollTimer = nullptr;
  m_pollThread = nullptr;
  if (!timer->stop(period))
    TRACE_LOG(LOG_SEVERITY_WARNING, "The poll thread did not acknowledge the stop");
  connect(thread, &QThread::finished, timer, &QObject::deleteLater);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->quit();
  if (!thread->wait(qMax<qint64>(period - waited.elapsed(), 0)))
    TRACE_LOG(LOG_SEVERITY_WARNING, "The poll thread ends later");
}

void PlixConference::runPollStep() {
  if (m_pollRunning) m_operations->getConferenceMeetingDetailsTimer(m_inMeeting);
}

void PlixConference::OnComplete_GetConferenceMeetingDetailsTimer(pConferenceInfo pInfo) {
  if (!m_pollRunning || !pInfo) return;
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

void PlixConference::endConferenceMeeting() {
  TRACE_LOG(LOG_SEVERITY_INFO, "endConferenceMeeting");
  m_operations->endConferenceMeeting();
}

void PlixConference::OnComplete_EndConferenceMeeting(bool success) {
  TRACE_LOG(LOG_SEVERITY_INFO, "endConferenceMeeting complete - %d",
            success);
  if (m_signingOut) m_voipEnabled = false;
  m_signingOut = false;
  m_inMeeting = false;
  m_requestInProgress = false;
  m_billingCode.clear();
  emit sig_meetingEnded();
}

void PlixConference::endConference() { m_operations->endConference(); }

void PlixConference::OnComplete_EndConference(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_EndConference");
  if (response.httpStatus != 200 && response.httpStatus != 204) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "endConference Success");
  emit sig_phoneAudioEndConferenceComplete();
}

void PlixConference::listenNodeStart() { m_operations->listenNodeStart(); }

void PlixConference::listenNodeStop() {
  m_inMeeting = false;
  m_requestInProgress = false;
  m_operations->listenNodeStop();
}

void PlixConference::OnComplete_listenNodeStopped() { emit sig_listenNodeStopped(); }

void PlixConference::meetingRequestStatus(bool accept) { m_operations->meetingRequestStatus(accept); }
