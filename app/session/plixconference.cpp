// The session controller's construction, ownership and wiring.

#include "session/plixconference.h"

#include <QCoreApplication>
#include <QDate>

#include "audio/pjsipwrapper.h"
#include "chat/chatoperations.h"
#include "session/computeraudioarea.h"
#include "session/downloadsarea.h"
#include "shell/engineloader.h"
#include "session/meetingpollarea.h"
#include "session/participantsarea.h"
#include "session/presenterarea.h"
#include "session/plixconferenceoperations.h"
#include "session/proxyarea.h"
#include "session/recordingarea.h"
#include "session/settingsarea.h"
#include "session/sharingsessionarea.h"
#include "session/signinarea.h"
#include "sharing/remotecontroloperations.h"
#include "sharing/screenshareoperations.h"
#include "shell/configfileparser.h"
#include "shell/messagehandler.h"
#include "shell/networkinterface.h"
#include "shell/stringcipher.h"
#include "shell/utilities.h"
#include "shell/writelog.h"
#include "video/cameracaptureoperations.h"
#include "video/screenvieweroperations.h"
#include "session/videoarea.h"

namespace {

// Set only after the constructor has returned. Code that runs during construction must therefore
// not call getInstance(): it would still find null and begin a second controller.
PlixConference *g_instance = nullptr;

// The conference-information header of the SIP call is enciphered with the
// program's string cipher.
std::string encipherConferenceInfo(std::string key, std::string text) { return encryptString(key, text); }

}  // namespace

// The first call builds the controller, and as a QObject it belongs to the thread that makes this
// call. Queued and blocking connections deliver their slots there, so the first call has to come
// from the GUI thread.
PlixConference *PlixConference::getInstance() {
  if (!g_instance) g_instance = new PlixConference();
  return g_instance;
}

// The order of the steps matters: first the types and hooks, then logging, then the operations
// objects, then the areas that are given pointers to them, and last the connections between them.
PlixConference::PlixConference() : QObject(nullptr) {
  // Queued connections copy their arguments and look the types up by name, so each type is
  // registered under the spelling used in the signals, and before any connection is made.
  qRegisterMetaType<qint64>("int64");
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<VOIPCALL::eAudioCallFailedErrorCode>("VOIPCALL::eAudioCallFailedErrorCode");
  qRegisterMetaType<AudioConferencing::eAudioConferencingIcon>("AudioConferencing::eAudioConferencingIcon");
  // The two enumerations share their last name but are separate types, so each needs its own
  // registration under its qualified name.
  qRegisterMetaType<AudioConferencing::eAudioCallFailedErrorCode>("AudioConferencing::eAudioCallFailedErrorCode");
  qRegisterMetaType<Conf_Meeting_Participant>("Conf_Meeting_Participant");

  // The bindings take the proxy from the network layer; the SIP wrapper
  // enciphers its header with the program's cipher.
  MeetingInterface::setProxySettingsSource(&PlixConferenceOperations::currentProxySetting);
  // Both hooks are static and are set before any operations object is created below, so no request
  // or call made by those objects can come ahead of them.
  PjsipWrapper::setConferenceInfoCipher(&encipherConferenceInfo);

  EngineLoader::startTraceLogFromConfiguration();
  m_screenShareOperations = new ScreenShareOperations(this);
  // Must stay ahead of the viewer's logging and of the camera connections: no other step of this
  // constructor sets up the main viewer or the two cameras.
  createVideoArea();
  // A missing or non-numeric setting gives severity 0, since toInt returns 0 when it can't
  // convert; "3" gives 3.
  const int severity =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "LogSeverity").toInt(nullptr, 10);
  // The date is read once, at construction, so the file name passed here keeps the day of the
  // program's start.
  m_mainViewer->ScreenViewerLoggingStart(
      severity, dailyLogFileName(Utilities::getInstance()->getLogFilePath(), QDate::currentDate()));
  TRACE_LOG(LOG_SEVERITY_INFO, "Version: %s",
            QCoreApplication::applicationVersion().toUtf8().constData());

  connectNetworkInterface();
  m_operations = new PlixConferenceOperations(this);
  m_chatOperations = new ChatOperations(this);
  m_remoteControlOperations = new RemoteControlOperations(this);
  // The areas receive the operations pointers by value. All four operations objects they use must
  // exist by now, or an area would keep a null pointer for good.
  createAreas();

  connectChatOperations();
  connectScreenShareOperations();
  connectCamera(m_cameraOperations, &PlixConference::sig_cameraCaptureStartComplete,
                &PlixConference::on_cameraCaptureStopComplete, &PlixConference::sig_displayLocalView,
                &PlixConference::sig_invalidCameraFormat);
  // Both cameras announce their start through the same signal, so its listeners can't tell them
  // apart by it. Stop, frames and an invalid format have separate targets; the preview's stop goes
  // directly to a signal, while the meeting camera's passes through a slot first.
  connectCamera(m_previewCameraOperations, &PlixConference::sig_cameraCaptureStartComplete,
                &PlixConference::sig_cameraPreviewCaptureStopComplete, &PlixConference::sig_displayPreviewLocalView,
                &PlixConference::sig_invalidPreviewCameraFormat);
  connectOperations();
  connectMainViewer();
  connectRemoteControlOperations();
  // The proxy area's change arrives as the controller's own signal and is handled here by the same
  // slot as a change from the network layer. That slot must not emit sig_ProxyChanged itself: the
  // direct connection would call it again without end.
  connect(this, &PlixConference::sig_ProxyChanged, this, &PlixConference::on_ProxyChanged);
  // A post routine is a plain function without arguments, which is why the handler is static and
  // finds the controller through the file's instance pointer.
  qAddPostRoutine(&PlixConference::stopPollAtApplicationEnd);
}

// The meeting poll's thread posts a step to the GUI thread every period. The
// application object deletes the GUI thread's event dispatcher as it ends, and
// a post just then wakes the deleted dispatcher, writing into freed memory:
// the thread ends first. A post routine runs at the application's end even
// when its event loop never quit.
void PlixConference::stopPollAtApplicationEnd() {
  // Harmless when the poll was not started: with no clock present the stop only logs and clears
  // the running flag.
  if (g_instance) g_instance->m_poll->stopMeetingTimerAndThread();
}

// Each area reaches the windows through the façade's signals of the same
// name.
void PlixConference::createAreas() {
  using C = PlixConference;
  // The step reads m_inMeeting at every tick, not once at creation, so entering or leaving a
  // meeting takes effect at the next tick without restarting the poll.
  m_poll = new MeetingPollArea([this] { m_operations->getConferenceMeetingDetailsTimer(m_inMeeting); }, this);

  m_downloads = new DownloadsArea(m_operations, m_chatOperations, this);
  // The end of a download releases the controller's request flag. This signal stays internal,
  // while the results below are passed on to the windows.
  connect(m_downloads, &DownloadsArea::sig_downloadEnded, this, [this] { m_requestInProgress = false; });
  connect(m_downloads, &DownloadsArea::sig_versionFileDownloaded, this, &C::sig_versionFileDownloaded);
  // The same result also goes to the notices object. Direct connections run in the order they were
  // made, so the controller's listeners hear of it first.
  connect(m_downloads, &DownloadsArea::sig_versionFileDownloaded, &m_downloadNotices,
          &DownloadNotices::sig_versionFileDownloaded);
  connect(m_downloads, &DownloadsArea::sig_latestSetupDownloaded, this, &C::sig_latestSetupDownloaded);
  connect(m_downloads, &DownloadsArea::sig_crashLogSent, this, &C::sig_crashLogSent);

  using Audio = ComputerAudioArea;
  // The audio area is given a question to ask, not a value, so it learns the state of the video at
  // the moment it needs it.
  m_audio = new Audio(m_operations, [this] { return isVideoActive(); }, this);
  connect(m_audio, &Audio::sig_updateAudioIcon, this, &C::sig_updateAudioIcon);
  connect(m_audio, &Audio::sig_audioCallNetworkError, this, &C::sig_audioCallNetworkError);
  connect(m_audio, &Audio::sig_audioCallReconnected, this, &C::sig_audioCallReconnected);
  connect(m_audio, &Audio::sig_audioCallFailedInVideoCall, this, &C::sig_audioCallFailedInVideoCall);
  connect(m_audio, &Audio::sig_callCleanup, this, &C::sig_callCleanup);
  connect(m_audio, &Audio::sig_playbackComplete, this, &C::sig_playbackComplete);
  connect(m_audio, &Audio::sig_quitMeeting, this, &C::sig_quitMeeting);

  m_proxy = new ProxyArea(this);
  connect(m_proxy, &ProxyArea::sig_ProxyChanged, this, &C::sig_ProxyChanged);

  using Part = ParticipantsArea;
  m_participants = new Part(m_operations, this);
  connect(m_participants, &Part::sig_muteUnmuteComplete, this, &C::sig_muteUnmuteComplete);
  connect(m_participants, &Part::sig_hangupConfParticipantComplete, this, &C::sig_hangupConfParticipantComplete);
  // The second source of this signal beside the audio area: hanging up the host's own phone line
  // changes the same icon as a computer call does.
  connect(m_participants, &Part::sig_updateAudioIcon, this, &C::sig_updateAudioIcon);

  using Rec = RecordingArea;
  m_recording = new Rec(m_operations, this);
  connect(m_recording, &Rec::sig_StartMeetingRecordingComplete, this, &C::sig_StartMeetingRecordingComplete);
  connect(m_recording, &Rec::sig_StopMeetingRecordingComplete, this, &C::sig_StopMeetingRecordingComplete);
  connect(m_recording, &Rec::sig_RecordingAPIFailed, this, &C::sig_RecordingAPIFailed);

  m_settings = new SettingsArea(m_operations, [this] { return m_inMeeting; }, this);

  // The tokens are handed over by address, so the sharing area and the controller work on one set
  // and neither has to tell the other of a change.
  m_sharing = new SharingSessionArea(m_operations, m_screenShareOperations, &m_channelTokens, this);
  connect(m_sharing, &SharingSessionArea::sig_sessionStarted, this, &C::sig_sessionStarted);

  m_signIn = new SignInArea(this);
  connect(m_signIn, &SignInArea::sig_getAccountsError, this, &C::sig_getAccountsError);
  connect(m_signIn, &SignInArea::sig_getAccountsErrorPref, this, &C::sig_getAccountsErrorPref);

  m_statistics = newStatisticsArea();
  // Comes after the sharing area because the presenter area is given its pointer.
  createPresenterArea();
}

void PlixConference::createPresenterArea() {
  using C = PlixConference;
  using P = PresenterArea;
  // The callback returns the tokens as they are when it is called. Tokens renewed after
  // construction therefore reach the presenter area, which a value passed here would not do.
  m_presenter = new P(m_operations, m_remoteControlOperations, m_screenShareOperations, m_sharing,
                      [this] { return m_channelTokens; }, this);
  connect(m_presenter, &P::sig_presenterRolePassed, this, &C::sig_presenterRolePassed);
  connect(m_presenter, &P::sig_updatePresenterRoleStateClosed, this, &C::sig_updatePresenterRoleStateClosed);
  connect(m_presenter, &P::sig_remoteControlState, this, &C::sig_remoteControlState);
  connect(m_presenter, &P::sig_remoteCtrlUninitDone, this, &C::sig_remoteCtrlUninitDone);
  connect(m_presenter, &P::sig_unhideAllWindows, this, &C::sig_unhideAllWindows);
  connect(m_presenter, &P::sig_displayScreenSharingText, this, &C::sig_displayScreenSharingText);
  connect(m_presenter, &P::sig_escapeKeyPressed, this, &C::sig_escapeKeyPressed);
  connect(m_presenter, &P::sig_hotKeyEvent, this, &C::sig_hotKeyEvent);
  connect(m_presenter, &P::sig_presenterRoleCommInit, this, &C::sig_presenterRoleCommInit);
  connect(m_presenter, &P::sig_displayRemoteControlProgress, this, &C::sig_displayRemoteControlProgress);
  connect(m_presenter, &P::sig_destroyRemoteControlProgress, this, &C::sig_destroyRemoteControlProgress);
  connect(m_presenter, &P::sig_shareStopFromBrowser, this, &C::sig_shareStopFromBrowser);
}

void PlixConference::connectNetworkInterface() {
  NetworkInterface *network = NetworkInterface::getInstance();
  connect(network, &NetworkInterface::sig_ProxyChanged, this, &PlixConference::on_ProxyChanged);
  // A network change is passed straight to the windows, whereas a proxy change is first handled by
  // the controller.
  connect(network, &NetworkInterface::sig_NetworkChanged, this, &PlixConference::sig_NetworkChanged);
}

void PlixConference::connectChatOperations() {
  using Chat = ChatOperations;
  Chat *chat = m_chatOperations;
  connect(chat, &Chat::sig_uploadMeetingStat, this, &PlixConference::on_MeetingStats);
  connect(chat, &Chat::sig_chatHTTPError, this, &PlixConference::sig_chatHTTPError);
  connect(chat, &Chat::sig_authHTTPError, this, &PlixConference::sig_tokenFailed);
  // The emitting thread sleeps until on_ProxyError has returned. The signal must therefore come
  // from a thread other than the controller's, where Qt would deadlock, and the GUI thread must
  // not wait for the emitting thread meanwhile. The same holds for the other proxy requests
  // connected this way.
  connect(chat, &Chat::ProxyRequired, this, &PlixConference::on_ProxyError, Qt::BlockingQueuedConnection);
  connect(chat, &Chat::sig_chatInitComplete, this, &PlixConference::sig_chatInitCompleted);
  connect(chat, &Chat::sig_chatInitFailed, this, &PlixConference::sig_chatInitFailed);
  connect(chat, &Chat::sig_chatUnInitComplete, this, &PlixConference::sig_chatUnInitCompleted);
  connect(chat, &Chat::sig_historyStatusListChange, this, &PlixConference::sig_historyStatusListChange);
  // History passes through a slot of the controller first, while newly received messages go
  // directly to the windows' signal.
  connect(chat, &Chat::sig_displayMessageHistory, this, &PlixConference::on_displayMessageHistory);
  connect(chat, &Chat::sig_displayReceivedMessages, this, &PlixConference::sig_displayReceivedChatMessages);
  connect(chat, &Chat::sig_statusChangeReceived, this, &PlixConference::sig_statusChangeReceived);
  connect(chat, &Chat::sig_fileUnShared, this, &PlixConference::sig_chatFileUnShared);
  connect(chat, &Chat::sig_fileStatusReceived, this, &PlixConference::sig_chatFileStatusReceived);
}

void PlixConference::connectScreenShareOperations() {
  ScreenShareOperations *share = m_screenShareOperations;
  // Start and end of a share go through slots, so the controller can act on them before the
  // windows hear of it; the configuration, monitor and border reports are passed on unchanged.
  connect(share, &ScreenShareOperations::sig_screenShareStarted, this, &PlixConference::on_screenShareStartComplete);
  connect(share, &ScreenShareOperations::sig_screenShareStopped, this, &PlixConference::on_screenShareEndComplete);
  connect(share, &ScreenShareOperations::sig_screenShareInvalidConfig, this,
          &PlixConference::sig_screenShareInvalidConfig);
  connect(share, &ScreenShareOperations::sig_monitorDisconnected, this, &PlixConference::sig_monitorDisconnected);
  connect(share, &ScreenShareOperations::sig_redrawBorder, this, &PlixConference::sig_RedrawBorder);
  connect(share, &ScreenShareOperations::sig_StatsReceived, this, &PlixConference::on_ScreenShareStats);
  connect(share, &ScreenShareOperations::sig_EventReceived, this, &PlixConference::on_screenShareEvents);
  connect(share, &ScreenShareOperations::sig_ProxyRequired, this, &PlixConference::on_ProxyError,
          Qt::BlockingQueuedConnection);
}

// The meeting camera and the preview camera report to targets of their own,
// but for their events, statistics and proxy requests.
void PlixConference::connectCamera(CameraCaptureOperations *camera, void (PlixConference::*started)(bool),
                                   void (PlixConference::*stopped)(), CameraFrameTarget frame,
                                   void (PlixConference::*invalidFormat)()) {
  // The targets are typed member pointers, so a slot and a signal serve equally well, and a target
  // with unsuitable arguments fails to compile.
  connect(camera, &CameraCaptureOperations::sig_cameraCaptureStarted, this, started);
  connect(camera, &CameraCaptureOperations::sig_cameraCaptureStopped, this, stopped);
  connect(camera, &CameraCaptureOperations::sig_displayLocalViewFrame, this, frame);
  connect(camera, &CameraCaptureOperations::sig_StatsReceived, this, &PlixConference::on_VideoTransmitStats);
  connect(camera, &CameraCaptureOperations::sig_ProxyRequired, this, &PlixConference::on_ProxyError,
          Qt::BlockingQueuedConnection);
  connect(camera, &CameraCaptureOperations::sig_handleInvalidCameraFormat, this, invalidFormat);
}

void PlixConference::connectOperations() {
  using Ops = PlixConferenceOperations;
  Ops *ops = m_operations;
  // Signals connected to a signal of the controller are only relayed; those connected to a slot
  // need work by the controller first. A new operation needs its line here, or its completion goes
  // unnoticed.
  connect(ops, &Ops::sig_returnRemoteControl, this, &PlixConference::on_returnRemoteControl);
  connect(ops, &Ops::sig_prevHostPresent, this, &PlixConference::sig_hostPresenceStatus);
  connect(ops, &Ops::sig_startScreenShareRemotePresenter, this, &PlixConference::on_startRemotePresenterScreenShare);
  connect(ops, &Ops::sig_viewerNotAvailable, this, &PlixConference::sig_viewerDisconnected);
  connect(ops, &Ops::sig_MessageReceivedFromViewer, this, &PlixConference::on_MessageReceivedFromViewer);
  connect(ops, &Ops::sig_AddUserToConferenceViewer, this, &PlixConference::on_AddRemotePresenterToConference);
  connect(ops, &Ops::sig_PresenterRoleInit, this, &PlixConference::on_PresenterRoleInit);
  connect(ops, &Ops::sig_returnPresenterRole, this, &PlixConference::on_returnPresenterRole);
  connect(ops, &Ops::sig_invalidMeeting, this, &PlixConference::sig_invalidMeeting);
  connect(ops, &Ops::sig_LockMeetingComplete, this, &PlixConference::on_LockMeetingComplete);
  connect(ops, &Ops::sig_LockConferenceComplete, this, &PlixConference::on_LockConferenceComplete);
  connect(ops, &Ops::sig_SetConferenceModeComplete, this, &PlixConference::on_SetConferenceModeComplete);
  // The answers come to the controller, not to the participants area, which makes no connection of
  // its own to the operations. Its log lines and outcome signals depend on being handed the
  // response.
  connect(ops, &Ops::sig_MuteUnmuteComplete, this, &PlixConference::OnComplete_MuteUnmute);
  connect(ops, &Ops::sig_LowerAllHandsComplete, this, &PlixConference::OnComplete_LowerAllHands);
  connect(ops, &Ops::sig_LowerParticipantHandComplete, this, &PlixConference::OnComplete_LowerParticipantHand);
  connect(ops, &Ops::sig_UnmuteParticipantWithLowerHandComplete, this,
          &PlixConference::OnComplete_UnmuteParticipantWithLowerHand);
  connect(ops, &Ops::sig_HangUpParticipantComplete, this, &PlixConference::OnComplete_HangUpParticipant);
  connect(ops, &Ops::sig_EndConferenceComplete, this, &PlixConference::OnComplete_EndConference);
  connect(ops, &Ops::sig_CallMeHostComplete, this, &PlixConference::OnComplete_CallMeHost);
  connect(ops, &Ops::sig_RemoveUserFromConferenceViewer, this, &PlixConference::on_RemoveUserFromConferenceViewer);
  // Unlike the removal of a viewer just above, the removal of a participant needs nothing from the
  // controller and goes straight to the windows.
  connect(ops, &Ops::sig_RemoveUserFromConferenceParticipant, this, &PlixConference::sig_ParticipantRemoved);
  connect(ops, &Ops::sig_ValidateIDPToken, this, &PlixConference::OnComplete_ValidateIDPToken);
  connect(ops, &Ops::sig_IDPInfoReceived, this, &PlixConference::OnComplete_IDPInfoReceived);
}

void PlixConference::connectMainViewer() {
  ScreenViewerOperations *viewer = m_mainViewer;
  connect(viewer, &ScreenViewerOperations::sig_mousePayload, this, &PlixConference::sig_displayMouse);
  connect(viewer, &ScreenViewerOperations::sig_uploadViewerStatistics, this,
          &PlixConference::on_uploadViewerStatistics);
  connect(viewer, &ScreenViewerOperations::sig_ProxyRequired, this, &PlixConference::on_ProxyError,
          Qt::BlockingQueuedConnection);
  // Viewer errors have a signal of their own, so listeners can tell them from the errors of chat
  // and remote control, which share one.
  connect(viewer, &ScreenViewerOperations::sig_HTTPError, this, &PlixConference::sig_serverConnectivityError);
}

void PlixConference::connectRemoteControlOperations() {
  RemoteControlOperations *remote = m_remoteControlOperations;
  // Goes to the slot and not to the controller's signal of the same name. That signal is fed by
  // the presenter area; connecting it here as well would report the end twice.
  connect(remote, &RemoteControlOperations::sig_remoteCtrlUninitDone, this, &PlixConference::on_remoteCtrlUninitDone);
  connect(remote, &RemoteControlOperations::ProxyRequired, this, &PlixConference::on_ProxyError,
          Qt::BlockingQueuedConnection);
  // Remote control shares the error and token signals with chat, so a listener of either can't
  // tell from the signal which of the two failed.
  connect(remote, &RemoteControlOperations::sig_remoteCtrlHTTPError, this, &PlixConference::sig_chatHTTPError);
  connect(remote, &RemoteControlOperations::sig_remoteCtrlAuthHTTPError, this, &PlixConference::sig_tokenFailed);
  connect(remote, &RemoteControlOperations::sig_uploadRemoteStat, this, &PlixConference::on_RemoteStats);
}

// Clears what the areas and the controller keep about sharing, recording, presenting and viewer
// statistics, so that nothing of one meeting shows in the next. It sets neither m_inMeeting nor
// the poll; the caller looks after those. The areas must already exist.
void PlixConference::initMeetingState() {
  m_screenShareActive = false;
  m_presenter->reset();
  m_recording->reset();
  m_sharing->reset();
  m_video->resetMainViewerStatistics();
}

pConferenceInfo PlixConference::getConferenceInfo() const { return m_operations->getPConferenceInfo(); }

quint64 PlixConference::meetingDetailsAsked() const { return m_operations->meetingDetailsAsked(); }

// Tells whether the record held is newer than a moment the caller marked with
// meetingDetailsAsked(). Marked at 5, a late answer to request 5 gives 5 > 5, false, since it may
// describe the meeting as it was before; the answer to request 6 gives true. The comparison must
// stay strict for that reason.
bool PlixConference::isConferenceInfoAskedAfter(quint64 asked) const {
  return m_operations->meetingRecordRequest() > asked;
}

bool PlixConference::getListenNodeStopped() const { return m_operations->isListenStopped(); }

// Asks the network layer at each call and keeps no copy that could go stale.
bool PlixConference::isNetworkAvailable() { return NetworkInterface::getInstance()->isNetworkAvailable(); }

// Only announces the wish: the key is registered or released by whoever listens to the signal, so
// without a listener nothing changes.
void PlixConference::registerHotKeyEscEvent(bool registerFlag) {
  TRACE_LOG(LOG_SEVERITY_INFO, "registerHotKeyEscEvent[%d]", registerFlag);
  emit sig_registerHotKey(registerFlag);
}
