// The session controller's construction, ownership and wiring.

#include "session/plixconference.h"

#include <QCoreApplication>
#include <QDate>

#include "audio/pjsipwrapper.h"
#include "chat/chatoperations.h"
#include "session/engineloader.h"
#include "session/plixconferenceoperations.h"
#include "session/proxyprompt.h"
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

namespace {

PlixConference *g_instance = nullptr;

// The conference-information header of the SIP call is enciphered with the
// program's string cipher.
std::string encipherConferenceInfo(std::string key, std::string text) { return encryptString(key, text); }

}  // namespace

PlixConference *PlixConference::getInstance() {
  if (!g_instance) g_instance = new PlixConference();
  return g_instance;
}

PlixConference::PlixConference() : QObject(nullptr) {
  qRegisterMetaType<qint64>("int64");
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<VOIPCALL::eAudioCallFailedErrorCode>("VOIPCALL::eAudioCallFailedErrorCode");
  qRegisterMetaType<AudioConferencing::eAudioConferencingIcon>("AudioConferencing::eAudioConferencingIcon");
  qRegisterMetaType<AudioConferencing::eAudioCallFailedErrorCode>("AudioConferencing::eAudioCallFailedErrorCode");
  qRegisterMetaType<Conf_Meeting_Participant>("Conf_Meeting_Participant");

  // The bindings take the proxy from the network layer; the SIP wrapper
  // enciphers its header with the program's cipher.
  MeetingInterface::setProxySettingsSource(&PlixConferenceOperations::currentProxySetting);
  PjsipWrapper::setConferenceInfoCipher(&encipherConferenceInfo);

  EngineLoader::startTraceLogFromConfiguration();
  m_screenShareOperations = new ScreenShareOperations(this);
  m_cameraOperations = new CameraCaptureOperations(this);
  m_previewCameraOperations = new CameraCaptureOperations(this);
  m_mainViewer = new ScreenViewerOperations(this);
  const int severity =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "LogSeverity").toInt(nullptr, 10);
  m_mainViewer->ScreenViewerLoggingStart(
      severity, dailyLogFileName(Utilities::getInstance()->getLogFilePath(), QDate::currentDate()));
  TRACE_LOG(LOG_SEVERITY_INFO, "Version: %s",
            QCoreApplication::applicationVersion().toUtf8().constData());

  connectNetworkInterface();
  m_operations = new PlixConferenceOperations(this);
  m_chatOperations = new ChatOperations(this);
  m_remoteControlOperations = new RemoteControlOperations(this);

  connectChatOperations();
  connectScreenShareOperations();
  connectCamera(m_cameraOperations, SLOT(on_cameraCaptureStartComplete(bool)), SLOT(on_cameraCaptureStopComplete()),
                SLOT(on_displayLocalViewFrame(QSharedPointer<unsigned char>, QSharedPointer<unsigned char>, int, int)),
                SLOT(on_invalidCameraFormat()));
  connectCamera(
      m_previewCameraOperations, SLOT(on_cameraPreviewCaptureStartComplete(bool)),
      SLOT(on_cameraPreviewCaptureStopComplete()),
      SLOT(on_displayPreviewLocalViewFrame(QSharedPointer<unsigned char>, QSharedPointer<unsigned char>, int, int)),
      SLOT(on_invalidPreviewCameraFormat()));
  connectOperations();
  connectMainViewer();
  connectRemoteControlOperations();
  connect(this, SIGNAL(sig_ProxyChanged()), this, SLOT(on_ProxyChanged()));
}

void PlixConference::connectNetworkInterface() {
  NetworkInterface *network = NetworkInterface::getInstance();
  connect(network, SIGNAL(sig_ProxyChanged()), this, SLOT(on_ProxyChanged()));
  connect(network, SIGNAL(sig_NetworkChanged(bool, bool)), this, SLOT(on_NetworkChanged(bool, bool)));
}

void PlixConference::connectChatOperations() {
  QObject *chat = m_chatOperations;
  connect(chat, SIGNAL(sig_uploadMeetingStat(MeetingStatistics)), this, SLOT(on_MeetingStats(MeetingStatistics)));
  connect(chat, SIGNAL(sig_chatHTTPError(QString)), this, SLOT(on_ChatHTTPError(QString)));
  connect(chat, SIGNAL(sig_authHTTPError()), this, SLOT(on_AuthHTTPError()));
  connect(chat, SIGNAL(ProxyRequired(QString, QString)), this, SLOT(on_ProxyError(QString, QString)),
          Qt::BlockingQueuedConnection);
  connect(m_chatOperations, &ChatOperations::sig_chatInitComplete, this, &PlixConference::on_chatInitComplete);
  connect(m_chatOperations, &ChatOperations::sig_chatUnInitComplete, this, &PlixConference::on_chatUnInitComplete);
  connect(m_chatOperations, &ChatOperations::sig_historyStatusListChange, this,
          &PlixConference::on_historyStatusListChange);
  connect(m_chatOperations, &ChatOperations::sig_displayMessageHistory, this,
          &PlixConference::on_displayMessageHistory);
  connect(m_chatOperations, &ChatOperations::sig_displayReceivedMessages, this,
          &PlixConference::on_displayReceivedMessages);
  connect(m_chatOperations, &ChatOperations::sig_statusChangeReceived, this,
          &PlixConference::on_statusChangeReceived);
  connect(m_chatOperations, &ChatOperations::sig_fileUnShared, this, &PlixConference::on_chatFileUnShared);
  connect(m_chatOperations, &ChatOperations::sig_fileStatusReceived, this,
          &PlixConference::on_chatFileStatusReceived);
}

void PlixConference::connectScreenShareOperations() {
  QObject *share = m_screenShareOperations;
  connect(share, SIGNAL(sig_screenShareStarted()), this, SLOT(on_screenShareStartComplete()));
  connect(share, SIGNAL(sig_screenShareStopped()), this, SLOT(on_screenShareEndComplete()));
  connect(share, SIGNAL(sig_screenShareInvalidConfig(QString)), this, SLOT(on_screenShareInvalidConfig(QString)));
  connect(share, SIGNAL(sig_monitorDisconnected()), this, SLOT(on_monitorDisconnected()));
  connect(share, SIGNAL(sig_redrawBorder()), this, SLOT(on_redrawBorder()));
  connect(share, SIGNAL(sig_StatsReceived(ScreenShareStatistics)), this, SLOT(on_ScreenShareStats(ScreenShareStatistics)));
  connect(share, SIGNAL(sig_EventReceived(ScreenShareMessage)), this, SLOT(on_screenShareEvents(ScreenShareMessage)));
  connect(share, SIGNAL(sig_ProxyRequired(QString, QString)), this, SLOT(on_ProxyError(QString, QString)),
          Qt::BlockingQueuedConnection);
}

// The meeting camera and the preview camera report to slots of their own,
// but for their events, statistics and proxy requests.
void PlixConference::connectCamera(CameraCaptureOperations *camera, const char *startedSlot, const char *stoppedSlot,
                                   const char *frameSlot, const char *invalidFormatSlot) {
  connect(camera, SIGNAL(sig_cameraCaptureStarted(bool)), this, startedSlot);
  connect(camera, SIGNAL(sig_cameraCaptureStopped()), this, stoppedSlot);
  connect(camera,
          SIGNAL(sig_displayLocalViewFrame(QSharedPointer<unsigned char>, QSharedPointer<unsigned char>, int, int)),
          this, frameSlot);
  connect(camera, SIGNAL(sig_EventReceived(ScreenShareMessage)), this, SLOT(on_cameraCaptureEvents(ScreenShareMessage)));
  connect(camera, SIGNAL(sig_StatsReceived(ScreenShareStatistics)), this,
          SLOT(on_VideoTransmitStats(ScreenShareStatistics)));
  connect(camera, SIGNAL(sig_ProxyRequired(QString, QString)), this, SLOT(on_ProxyError(QString, QString)),
          Qt::BlockingQueuedConnection);
  connect(camera, SIGNAL(sig_handleInvalidCameraFormat()), this, invalidFormatSlot);
}

void PlixConference::connectOperations() {
  QObject *ops = m_operations;
  connect(ops, SIGNAL(sig_returnRemoteControl(RemoteControlState)), this,
          SLOT(on_returnRemoteControl(RemoteControlState)));
  connect(ops, SIGNAL(sig_prevHostPresent(bool)), this, SLOT(on_prevHostPresent(bool)));
  connect(ops, SIGNAL(sig_startScreenShareRemotePresenter()), this, SLOT(on_startRemotePresenterScreenShare()));
  connect(ops, SIGNAL(sig_viewerNotAvailable()), this, SLOT(on_viewerDisconnected()));
  connect(ops, SIGNAL(sig_MessageReceivedFromViewer(QString, QString)), this,
          SLOT(on_MessageReceivedFromViewer(QString, QString)));
  connect(ops, SIGNAL(sig_AddUserToConferenceViewer(QString)), this, SLOT(on_AddRemotePresenterToConference(QString)));
  connect(ops, SIGNAL(sig_PresenterRoleInit()), this, SLOT(on_PresenterRoleInit()));
  connect(ops, SIGNAL(sig_returnPresenterRole(PresenterRoleState)), this,
          SLOT(on_returnPresenterRole(PresenterRoleState)));
  connect(ops, SIGNAL(sig_invalidMeeting()), this, SLOT(on_invalidMeeting()));
  connect(ops, SIGNAL(sig_LockMeetingComplete()), this, SLOT(on_LockMeetingComplete()));
  connect(ops, SIGNAL(sig_LockConferenceComplete()), this, SLOT(on_LockConferenceComplete()));
  connect(ops, SIGNAL(sig_SetConferenceModeComplete()), this, SLOT(on_SetConferenceModeComplete()));
  connect(ops, SIGNAL(sig_MuteUnmuteComplete(ServerResponse)), this, SLOT(OnComplete_MuteUnmute(ServerResponse)));
  connect(ops, SIGNAL(sig_LowerAllHandsComplete(ServerResponse)), this, SLOT(OnComplete_LowerAllHands(ServerResponse)));
  connect(ops, SIGNAL(sig_LowerParticipantHandComplete(ServerResponse)), this,
          SLOT(OnComplete_LowerParticipantHand(ServerResponse)));
  connect(ops, SIGNAL(sig_UnmuteParticipantWithLowerHandComplete(ServerResponse)), this,
          SLOT(OnComplete_UnmuteParticipantWithLowerHand(ServerResponse)));
  connect(ops, SIGNAL(sig_HangUpParticipantComplete(ServerResponse)), this,
          SLOT(OnComplete_HangUpParticipant(ServerResponse)));
  connect(ops, SIGNAL(sig_EndConferenceComplete(ServerResponse)), this, SLOT(OnComplete_EndConference(ServerResponse)));
  connect(ops, SIGNAL(sig_CallMeHostComplete(ServerResponse)), this, SLOT(OnComplete_CallMeHost(ServerResponse)));
  connect(ops, SIGNAL(sig_RemoveUserFromConferenceViewer()), this, SLOT(on_RemoveUserFromConferenceViewer()));
  connect(ops, SIGNAL(sig_RemoveUserFromConferenceParticipant()), this, SLOT(on_RemoveUserFromConferenceParticipant()));
  connect(ops, SIGNAL(sig_ValidateIDPToken(SSOUser)), this, SLOT(OnComplete_ValidateIDPToken(SSOUser)));
  connect(ops, SIGNAL(sig_IDPInfoReceived(IDPResponse)), this, SLOT(OnComplete_IDPInfoReceived(IDPResponse)));
}

void PlixConference::connectMainViewer() {
  QObject *viewer = m_mainViewer;
  connect(viewer, SIGNAL(sig_viewerInitComplete()), this, SLOT(on_viewerInitComplete()));
  connect(viewer, SIGNAL(sig_displayFrame(QSharedPointer<unsigned char>, int, int)), this,
          SLOT(on_displayFrame(QSharedPointer<unsigned char>, int, int)));
  connect(viewer, SIGNAL(sig_screenShareViewerUninitComplete(int, bool)), this,
          SLOT(on_screenShareViewerUninitComplete(int, bool)));
  connect(viewer, SIGNAL(sig_mousePayload(MousePayload)), this, SLOT(on_mousePayload(MousePayload)));
  connect(viewer, SIGNAL(sig_uploadViewerStatistics(VPXPacketStatsData, MouseStatsData, VPXDecoderStatsData)), this,
          SLOT(on_uploadViewerStatistics(VPXPacketStatsData, MouseStatsData, VPXDecoderStatsData)));
  connect(viewer, SIGNAL(sig_ProxyRequired(QString, QString)), this, SLOT(on_ProxyError(QString, QString)),
          Qt::BlockingQueuedConnection);
  connect(viewer, SIGNAL(sig_HTTPError(int)), this, SLOT(on_HTTPErrorReceived(int)));
}

void PlixConference::connectRemoteControlOperations() {
  QObject *remote = m_remoteControlOperations;
  connect(remote, SIGNAL(sig_remoteCtrlUninitDone()), this, SLOT(on_remoteCtrlUninitDone()));
  connect(remote, SIGNAL(ProxyRequired(QString, QString)), this, SLOT(on_ProxyError(QString, QString)),
          Qt::BlockingQueuedConnection);
  connect(remote, SIGNAL(sig_remoteCtrlHTTPError(QString)), this, SLOT(on_ChatHTTPError(QString)));
  connect(remote, SIGNAL(sig_remoteCtrlAuthHTTPError()), this, SLOT(on_AuthHTTPError()));
}

void PlixConference::initMeetingState() {
  m_screenShareActive = false;
  m_remoteControlState = 0;
  m_remoteControlGranted = false;
  m_presenterRolePassed = false;
  m_recordingRequest = 0;
  m_recordingStatus = 0;
  m_remoteControlSending = false;
  m_remotePresenterSessionId.clear();
  m_stopCaptureOnSessionEnd = true;
  m_mainViewerFirstFrame = true;
  m_mainViewerFrameCount = 0;
  m_mainViewerLatencySum = 0;
}

pConferenceInfo PlixConference::getConferenceInfo() const { return m_operations->getPConferenceInfo(); }

bool PlixConference::getListenNodeStopped() const { return m_operations->isListenStopped(); }

bool PlixConference::isNetworkAvailable() { return NetworkInterface::getInstance()->isNetworkAvailable(); }

void PlixConference::registerHotKeyEscEvent(bool registerFlag) {
  TRACE_LOG(LOG_SEVERITY_INFO, "registerHotKeyEscEvent[%d]", registerFlag);
  emit sig_registerHotKey(registerFlag);
}
