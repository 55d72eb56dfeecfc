/*
 * Sets up the gateway between the meeting server and the controller, and keeps the current meeting
 * record. Construction registers the engine types, prepares the retry of the meeting details and
 * then wires the signals, in that order. Results travel from a request's completion through a
 * signal of this object to a controller slot or signal; the connection type decides whether the
 * receiver runs inside the emit or later from its event loop. Records enter through takeRecord(),
 * and the sign-out flag silences a retry still pending.
 */
#include "session/plixconferenceoperations.h"

#include <QTimer>

#include "session/filetransfers.h"
#include "session/hostrequest.h"
#include "session/plixconference.h"
#include "shell/writelog.h"

// Without a parent, Qt's object tree does not delete this object, while the helpers created here
// are its children. newStatisticsUploads() runs before the ServerCall members are constructed, as
// they are declared after m_statistics, so it must not use them.
PlixConferenceOperations::PlixConferenceOperations(PlixConference *controller)
    : QObject(nullptr), m_controller(controller), m_hostRequest(new HostRequest(this)),
      m_detailsRetryTimer(new QTimer(this)), m_poll(new MeetingPoll(this)),
      m_fileTransfers(new FileTransfers(this)),
      m_statistics(newStatisticsUploads()) {
  // Has to precede the queued connections: Qt copies their arguments into an event and needs to
  // know types such as CtrlIntrptMessage for that.
  registerEngineMetaTypes();
  // Each start gives one further request; another retry needs a new start.
  m_detailsRetryTimer->setSingleShot(true);
  // Qt's default coarse timer may be off by 5 percent, for example 500 ms on a delay of 10000 ms.
  m_detailsRetryTimer->setTimerType(Qt::PreciseTimer);
  connect(m_detailsRetryTimer, &QTimer::timeout, this, [this] {
    // The state is tested when the timer fires, since a join or a sign-out may have happened
    // during the wait. In host approval mode the request goes out with started false, otherwise
    // with true.
    if (!m_joined && !m_signingOut) getConferenceMeetingDetails(!m_hostApprovalMode);
  });
  connectToController();
  connectHostRequest();
  connectPoll();
}

// The body runs while the ServerCall members and the child objects still exist; the members go
// next and the children last, in the QObject base.
PlixConferenceOperations::~PlixConferenceOperations() { releaseBindings(); }

void PlixConferenceOperations::connectToController() {
  using Ops = PlixConferenceOperations;
  using C = PlixConference;
  C *c = m_controller;
  // The emitting thread waits until the controller's slot has returned. Such a signal must come
  // from a thread other than the controller's, or that thread would wait for itself.
  const auto blocking = Qt::BlockingQueuedConnection;
  // The slot runs later in the receiver's thread, after the emitting code has moved on. For a
  // pConferenceInfo only the pointer is copied, so the slot reads what the record holds by then.
  const auto queued = Qt::QueuedConnection;
  // Errors
  connect(this, &Ops::sig_ProxyRequired, c, &C::on_ProxyError, blocking);
  // Connected back to this object to change threads: the channel callbacks run on engine threads,
  // the handling on this object's own.
  connect(this, &Ops::sig_HTTPErrorReceived, this, &Ops::on_HTTPErrorReceived, queued);
  connect(this, &Ops::sig_LoginApiError, c, &C::OnLoginFailed);
  connect(this, &Ops::sig_RestAPIError, c, &C::OnRestApiFailed, queued);
  connect(this, &Ops::sig_ServerConnectivityError, c, &C::OnServerConnectivityError, queued);
  // Interrupt channel
  connect(this, &Ops::sig_CtrlIntrptMessageReceived, this, &Ops::on_CtrlIntrptMessageReceived, queued);
  connect(this, &Ops::sig_MeetingAlreadyInProgress, c, &C::sig_meetingAlreadyInProgress, queued);
  connect(this, &Ops::sig_MeetingRequestReceived, c, &C::sig_meetingRequestReceived);
  connect(this, &Ops::sig_meetingRequestStatusNotified, c, &C::sig_meetingRequestStatusNotified);
  connect(this, &Ops::sig_listenNodeStopped, c, &C::OnComplete_listenNodeStopped, queued);
  connect(this, &Ops::sig_MeetingTimerStart, c, &C::startMeetingTimer);
  connect(this, &Ops::sig_MeetingTimerStop, c, &C::stopMeetingTimer);
  // Presenter-role channel
  connect(this, &Ops::sig_PresenterRoleEventReceived, this, &Ops::on_PresenterRoleEventReceived, queued);
  // Sign-in
  connect(this, &Ops::sig_AccountDetailReceived, c, &C::OnComplete_GetAccountDetails);
  connect(this, &Ops::sig_RecoverPasswordfromUsername, c, &C::OnComplete_RecoverPasswordfromUsername);
  // Meeting
  connect(this, &Ops::sig_StartMeeting, c, &C::OnComplete_StartConferenceMeeting);
  connect(this, &Ops::sig_NotifyMeetingStart, c, &C::OnComplete_NotifyMeetingStart);
  connect(this, &Ops::sig_AddUserToConference, c, &C::OnComplete_AddUserToConference);
  connect(this, &Ops::sig_NotifyParticipantJoin, c, &C::OnComplete_NotifyParticipantJoin);
  connect(this, &Ops::sig_VOIPConfigurationComplete, c, &C::OnComplete_GetVOIPConfiguration);
  connect(this, &Ops::sig_StartSession, c, &C::OnComplete_StartSession);
  connect(this, &Ops::sig_EndSession, c, &C::OnComplete_EndSession);
  connect(this, &Ops::sig_EndConferenceMeeting, c, &C::OnComplete_EndConferenceMeeting);
  // Meeting-details poll
  connect(this, &Ops::sig_GetMeetingDetails, c, &C::OnComplete_GetConferenceMeetingDetailsTimer, queued);
  // Queued like the details signal above, so if both are emitted from one thread the controller
  // gets them in the order of emission.
  connect(this, &Ops::sig_RemovedByServer, c, &C::sig_removedByServer, queued);
  // Participant actions
  connect(this, &Ops::sig_RemoveUserFromConference, c, &C::OnComplete_RemoveUserFromConference);
  connect(this, &Ops::sig_RemoveUserFromConferenceFailed, c, &C::sig_removeUserFailed);
  connect(this, &Ops::sig_MeetingTopicUpdated, c, &C::OnComplete_SetMeetingTopic);
  // Call-me, billing code and own video
  connect(this, &Ops::sig_BillingCodeUpdated, c, &C::OnComplete_UpdateBillingCode);
  connect(this, &Ops::sig_BillingCodeFailed, c, &C::OnBillingCodeFailed);
  connect(this, &Ops::sig_RequestVideoAccess, c, &C::OnComplete_RequestVideoAccess);
  connect(this, &Ops::sig_StartVideo, c, &C::OnComplete_StartVideo);
  connect(this, &Ops::sig_StopVideo, c, &C::OnComplete_StopVideo);
  // Meeting settings
  connect(this, &Ops::sig_SendMeetingCustomInfo, c, &C::OnComplete_SendMeetingCustomInformation);
  // Remote presenter
  connect(this, &Ops::sig_GetMeetingDetailsViewer, c, &C::OnComplete_GetConferenceMeetingDetailsViewerTimer, queued);
  // Recording
  connect(this, &Ops::sig_StartMeetingRecording, c, &C::OnComplete_StartMeetingRecording);
  connect(this, &Ops::sig_StopMeetingRecording, c, &C::OnComplete_StopMeetingRecording);
  // Start and stop have their own success signals but share this one for failures.
  connect(this, &Ops::sig_RecordingAPIFailed, c, &C::OnRecordingAPIFailed);
  // Statistics
  connect(this, &Ops::sig_UploadMeetingStatistics, c, &C::OnComplete_UploadMeetingStatistics);
  connect(this, &Ops::sig_UploadAudioCallStatistics, c, &C::OnComplete_UploadAudioCallStatistics);
  connect(this, &Ops::sig_UploadScreenShareStatistics, c, &C::OnComplete_UploadScreenShareStatistics);
  connect(this, &Ops::sig_UploadVideoTransmitStatistics, c, &C::OnComplete_UploadVideoTransmitStatistics);
  connect(this, &Ops::sig_UploadVideoReceiveStatistics, c, &C::OnComplete_UploadVideoReceiveStatistics);
  // Files and crash logs
  connect(m_fileTransfers, &FileTransfers::sig_UploadCrashLog, this, &Ops::sig_UploadCrashLog);
  // Relayed through this object's own signal, so receivers need not know FileTransfers; the
  // connections below carry it on to the controller.
  connect(m_fileTransfers, &FileTransfers::sig_FileDownloaded, this, &Ops::sig_FileDownloaded);
  connect(this, &Ops::sig_UploadCrashLog, c, &C::OnComplete_UploadCrashLog);
  connect(this, &Ops::sig_FileDownloaded, c, &C::OnComplete_FileDownload);
}

void PlixConferenceOperations::takeRecord(const ConferenceInfo *record) {
  // A null result leaves the previous record and its request number in place.
  if (!record) return;
  m_conferenceInfo = *record;
  // From here on meetingBinding() and viewerBinding() can return a binding; both give null while
  // this pointer is null.
  m_currentInfo = &m_conferenceInfo;
  // Zero marks a record that no details request fetched. A caller that has a number must store it
  // after this call: a 7 set before would be reset to 0.
  m_recordRequest = 0;
}

void PlixConferenceOperations::setSigningOut() { m_signingOut = true; }

