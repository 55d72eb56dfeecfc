#include "session/plixconferenceoperations.h"

#include <QTimer>

#include "session/plixconference.h"
#include "shell/pendingfeature.h"
#include "shell/writelog.h"

PlixConferenceOperations::PlixConferenceOperations(PlixConference *controller)
    : QObject(nullptr), m_controller(controller), m_detailsRetryTimer(new QTimer(this)) {
  registerEngineMetaTypes();
  m_detailsRetryTimer->setSingleShot(true);
  m_detailsRetryTimer->setTimerType(Qt::PreciseTimer);
  connect(m_detailsRetryTimer, &QTimer::timeout, this, [this] {
    if (!m_joined && !m_signingOut) getConferenceMeetingDetails(!m_hostApprovalMode);
  });
  connectToController();
}

PlixConferenceOperations::~PlixConferenceOperations() { releaseBindings(); }

void PlixConferenceOperations::connectToController() {
  QObject *c = m_controller;
  const auto blocking = Qt::BlockingQueuedConnection;
  const auto queued = Qt::QueuedConnection;
  // Errors
  connect(this, SIGNAL(sig_ProxyRequired(QString, QString)), c, SLOT(on_ProxyError(QString, QString)), blocking);
  connect(this, SIGNAL(sig_HTTPErrorReceived(int)), this, SLOT(on_HTTPErrorReceived(int)), queued);
  connect(this, SIGNAL(sig_LoginApiError(QString)), c, SLOT(OnLoginFailed(QString)));
  connect(this, SIGNAL(sig_RestAPIError(QString)), c, SLOT(OnRestApiFailed(QString)), queued);
  connect(this, SIGNAL(sig_ServerConnectivityError(int)), c, SLOT(OnServerConnectivityError(int)), queued);
  // Interrupt channel
  connect(this, SIGNAL(sig_CtrlIntrptMessageReceived(CtrlIntrptMessage)), this,
          SLOT(on_CtrlIntrptMessageReceived(CtrlIntrptMessage)), queued);
  connect(this, SIGNAL(sig_MeetingAlreadyInProgress(bool, bool)), c, SLOT(on_MeetingAlreadyInProgress(bool, bool)),
          queued);
  connect(this, SIGNAL(sig_MeetingRequestReceived()), c, SLOT(on_MeetingRequestReceived()));
  connect(this, SIGNAL(sig_meetingRequestStatusNotified(bool)), c, SLOT(on_meetingRequestStatusNotified(bool)));
  connect(this, SIGNAL(sig_listenNodeStopped()), c, SLOT(OnComplete_listenNodeStopped()), queued);
  connect(this, SIGNAL(sig_MeetingTimerStart(bool)), c, SLOT(startMeetingTimer(bool)));
  connect(this, SIGNAL(sig_MeetingTimerStop()), c, SLOT(stopMeetingTimer()));
  // Presenter-role channel
  connect(this, SIGNAL(sig_PresenterRoleEventReceived(PresenterRoleEvent)), this,
          SLOT(on_PresenterRoleEventReceived(PresenterRoleEvent)), queued);
  // Sign-in
  connect(this, SIGNAL(sig_AccountDetailReceived(pConferenceInfo)), c,
          SLOT(OnComplete_GetAccountDetails(pConferenceInfo)));
  connect(this, SIGNAL(sig_RecoverPasswordfromUsername(ServerResponse)), c,
          SLOT(OnComplete_RecoverPasswordfromUsername(ServerResponse)));
  // Meeting
  connect(this, SIGNAL(sig_StartMeeting()), c, SLOT(OnComplete_StartConferenceMeeting()));
  connect(this, SIGNAL(sig_NotifyMeetingStart()), c, SLOT(OnComplete_NotifyMeetingStart()));
  connect(this, SIGNAL(sig_AddUserToConference()), c, SLOT(OnComplete_AddUserToConference()));
  connect(this, SIGNAL(sig_NotifyParticipantJoin()), c, SLOT(OnComplete_NotifyParticipantJoin()));
  connect(this, SIGNAL(sig_VOIPConfigurationComplete(VOIPConfig)), c, SLOT(OnComplete_GetVOIPConfiguration(VOIPConfig)));
  connect(this, SIGNAL(sig_StartSession(bool, QString)), c, SLOT(OnComplete_StartSession(bool, QString)));
  connect(this, SIGNAL(sig_EndSession(bool)), c, SLOT(OnComplete_EndSession(bool)));
  connect(this, SIGNAL(sig_EndConferenceMeeting(bool)), c, SLOT(OnComplete_EndConferenceMeeting(bool)));
  // Meeting-details poll
  connect(this, SIGNAL(sig_GetMeetingDetails(pConferenceInfo)), c,
          SLOT(OnComplete_GetConferenceMeetingDetailsTimer(pConferenceInfo)), queued);
  connect(this, SIGNAL(sig_RemovedByServer()), c, SLOT(OnRemovedByServer()), queued);
  // Participant actions
  connect(this, SIGNAL(sig_RemoveUserFromConference()), c, SLOT(OnComplete_RemoveUserFromConference()));
  connect(this, SIGNAL(sig_MeetingTopicUpdated()), c, SLOT(OnComplete_SetMeetingTopic()));
  // Call-me, billing code and own video
  connect(this, SIGNAL(sig_BillingCodeUpdated()), c, SLOT(OnComplete_UpdateBillingCode()));
  connect(this, SIGNAL(sig_RequestVideoAccess(ServerResponse)), c, SLOT(OnComplete_RequestVideoAccess(ServerResponse)));
  connect(this, SIGNAL(sig_StartVideo(bool, QString)), c, SLOT(OnComplete_StartVideo(bool, QString)));
  connect(this, SIGNAL(sig_StopVideo(bool)), c, SLOT(OnComplete_StopVideo(bool)));
  // Meeting settings
  connect(this, SIGNAL(sig_SendMeetingCustomInfo()), c, SLOT(OnComplete_SendMeetingCustomInformation()));
  // Remote presenter
  connect(this, SIGNAL(sig_GetMeetingDetailsViewer(pConferenceInfo)), c,
          SLOT(OnComplete_GetConferenceMeetingDetailsViewerTimer(pConferenceInfo)), queued);
  // Recording
  connect(this, SIGNAL(sig_StartMeetingRecording(ServerResponse)), c,
          SLOT(OnComplete_StartMeetingRecording(ServerResponse)));
  connect(this, SIGNAL(sig_StopMeetingRecording(ServerResponse)), c,
          SLOT(OnComplete_StopMeetingRecording(ServerResponse)));
  connect(this, SIGNAL(sig_RecordingAPIFailed(ServerResponse)), c, SLOT(OnRecordingAPIFailed(ServerResponse)));
  // Statistics
  connect(this, SIGNAL(sig_UploadMeetingStatistics()), c, SLOT(OnComplete_UploadMeetingStatistics()));
  connect(this, SIGNAL(sig_UploadAudioCallStatistics()), c, SLOT(OnComplete_UploadAudioCallStatistics()));
  connect(this, SIGNAL(sig_UploadScreenShareStatistics()), c, SLOT(OnComplete_UploadScreenShareStatistics()));
  connect(this, SIGNAL(sig_UploadVideoTransmitStatistics()), c, SLOT(OnComplete_UploadVideoTransmitStatistics()));
  connect(this, SIGNAL(sig_UploadVideoReceiveStatistics()), c, SLOT(OnComplete_UploadVideoReceiveStatistics()));
  // Files and crash logs
  connect(this, SIGNAL(sig_UploadCrashLog(ServerResponse)), c, SLOT(OnComplete_UploadCrashLog(ServerResponse)));
  connect(this, SIGNAL(sig_FileDownloaded(int)), c, SLOT(OnComplete_FileDownload(int)));
}

void PlixConferenceOperations::takeRecord(const ConferenceInfo *record) {
  if (!record) return;
  m_conferenceInfo = *record;
  m_currentInfo = &m_conferenceInfo;
}

void PlixConferenceOperations::setSigningOut() { m_signingOut = true; }

void PlixConferenceOperations::uploadAudioCallStatistics() {
  logPendingFeature("PlixConferenceOperations::uploadAudioCallStatistics");
}
