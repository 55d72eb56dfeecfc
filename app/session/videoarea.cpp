/*
 * Runs the video side of a session: two camera engines, one lasting viewer for the shared screen,
 * and a map of further viewers by participant id. Commands go down to these objects; their signals
 * come back to the slots here, which count frames, sort camera events and signal the results
 * onward. A participant viewer ends in two steps: it is marked inactive and told to uninitialize,
 * and it is deleted only when its completion arrives. Its frame statistics live in a separate map
 * and stay there until takeParticipantStatistics removes them.
 */
#include "session/videoarea.h"

#include "shell/settingsstores.h"
#include "shell/writelog.h"
#include "video/cameracaptureoperations.h"
#include "video/screenvieweroperations.h"

namespace {

// The events the camera reports; others are ignored.
bool isCameraEvent(int code) {
  // on_cameraCaptureEvents asks this before it logs, so other codes leave no line in the log
  // either.
  return code == CAMERA_CAPTURE_FAILED || code == SERVER_PERMISSION_DENIED || code == SERVER_CONNECTION_ERROR ||
         code == PROXY_AUTH_INFO;
}

}  // namespace

// frameCount holds the frames after the first, which only starts the clock: three arrivals leave
// 2. Setting firstFramePending again makes the next arrival restart the count and sinceFirstFrame.
// sinceLastFrame restarts at every arrival and is the starting point for the latency that
// frameDisplayed adds up.
void ViewerFrameStatistics::frameArrived() {
  if (firstFramePending) {
    frameCount = 0;
    firstFramePending = false;
    sinceFirstFrame.start();
  } else {
    ++frameCount;
  }
  sinceLastFrame.start();
}

// The cameras and viewers are given this object's parent as their own, so they are its siblings
// and not its children. Qt would not delete them along with this object, which is why the
// destructor does.
VideoArea::VideoArea(VideoSessionContext session, QObject *parent)
    : QObject(parent),
      m_session(std::move(session)),
      m_camera(new CameraCaptureOperations(parent)),
      m_previewCamera(new CameraCaptureOperations(parent)),
      m_mainViewer(new ScreenViewerOperations(parent)) {
  connect(m_camera, &CameraCaptureOperations::sig_EventReceived, this, &VideoArea::on_cameraCaptureEvents);
  connect(m_previewCamera, &CameraCaptureOperations::sig_EventReceived, this,
          &VideoArea::on_cameraCaptureEvents);
  connect(m_mainViewer, &ScreenViewerOperations::sig_viewerInitComplete, this,
          &VideoArea::on_viewerInitComplete);
  connect(m_mainViewer, &ScreenViewerOperations::sig_displayFrame, this, &VideoArea::on_displayFrame);
  connect(m_mainViewer, &ScreenViewerOperations::sig_screenShareViewerUninitComplete, this,
          &VideoArea::on_screenShareViewerUninitComplete);
}

VideoArea::~VideoArea() {
  // Viewers that were stopped but have not completed are still in the map and go here too.
  // Deleting a QObject takes it out of its parent's list, so the parent does not delete any of
  // these a second time.
  qDeleteAll(m_participantViewers);
  delete m_mainViewer;
  delete m_previewCamera;
  delete m_camera;
}

// --- Camera -------------------------------------------------------------------------------

void VideoArea::cameraCaptureInit(int mode) {
  m_camera->CameraCaptureInit(m_session.currentConferenceInfo(), m_session.videoSessionId(),
                              m_session.channelTokens(), m_session.ownParticipantId(), CameraCaptureOperations::eMeetingCamera,
                              CameraCaptureOperations::SendMode(mode));
}

void VideoArea::cameraPreviewCaptureInit(int mode) {
  m_previewCamera->CameraCaptureInit(m_session.currentConferenceInfo(), m_session.videoSessionId(),
                                     m_session.channelTokens(), m_session.ownParticipantId(),
                                     CameraCaptureOperations::ePreviewCamera, CameraCaptureOperations::SendMode(mode));
}

void VideoArea::cameraCaptureStop(bool waitForStop) { m_camera->CameraCaptureStop(waitForStop); }

void VideoArea::cameraPreviewCaptureStop(bool waitForStop) {
  m_previewCamera->CameraCaptureStop(waitForStop);
}

void VideoArea::cameraDeviceChanged() { m_camera->updateCameraSelection(); }

void VideoArea::changeBackgroundReplacementSettings() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Background Replacement settings update");
  m_camera->CameraCaptureConfiguration(CameraCaptureOperations::eConfigBackground, m_session.currentConferenceInfo(),
                                       m_session.channelTokens());
}

QList<CameraInfo> VideoArea::getCameraList() {
  int count = 0;
  const CameraInfo *devices = m_camera->CameraCaptureAvailableDevices(&count);
  QList<CameraInfo> list;
  // A null array gives an empty list whatever the count says.
  for (int i = 0; devices && i < count; ++i) list.append(devices[i]);
  return list;
}

QString VideoArea::getCameraNameFromID(QString cameraId) {
  // The list is fetched anew for the lookup, so the answer follows the devices present now.
  for (const CameraInfo &camera : getCameraList())
    if (QString::fromUtf8(camera.id).compare(cameraId, Qt::CaseInsensitive) == 0) return QString::fromUtf8(camera.name);
  return "CAMERA_NOT_AVAILABLE";
}

// Returns the identifier of the first camera, not its display name; getCameraNameFromID turns it
// into one. Empty without a camera.
QString VideoArea::getDefaultCameraName() {
  const QList<CameraInfo> cameras = getCameraList();
  return cameras.isEmpty() ? QString() : QString::fromUtf8(cameras.first().id);
}

int VideoArea::getCameraCount() { return getCameraList().size(); }

void VideoArea::setStreamingCameraID(QString id) {
  SettingsStores::open(SettingsStores::kUserStore)->setValue("StreamingCameraID", id);
}

void VideoArea::on_cameraCaptureEvents(ScreenShareMessage message) {
  if (!isCameraEvent(message.eventCode)) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", screenShareEventName(message.eventCode));
  switch (message.eventCode) {
    case CAMERA_CAPTURE_FAILED:
      // QString::fromUtf8 gets an empty text in place of a null one, so the signal is sent even
      // when the engine gave no reason.
      emit sig_cameraCaptureError(QString::fromUtf8(message.errorText ? message.errorText : ""));
      break;
    case SERVER_PERMISSION_DENIED: emit sig_tokenFailed(); break;
    case SERVER_CONNECTION_ERROR: emit sig_displayAlertVideoError(); break;
    case PROXY_AUTH_INFO: {
      // The sending state is read before the video is stopped, because it decides further down
      // whether to start it again. A user who was not sending is not put on air by a proxy prompt.
      const bool sending = m_session.isOwnVideoSent();
      if (sending) m_session.stopOwnVideo();
      // The last byte of each field is overwritten so that fromUtf8 finds an end even in a
      // completely filled array. The message is this slot's own copy.
      message.proxyUser[sizeof message.proxyUser - 1] = '\0';
      message.proxyPassword[sizeof message.proxyPassword - 1] = '\0';
      // This returns only when the prompt has closed, so the camera's proxy configuration and the
      // restart below come after the user's answer.
      m_session.promptForProxy(QString::fromUtf8(message.proxyUser), QString::fromUtf8(message.proxyPassword));
      m_camera->CameraCaptureConfiguration(CameraCaptureOperations::eConfigProxy, nullptr, {});
      if (sending) {
        m_session.startOwnVideo();
        emit sig_displayAnimation();
      }
      break;
    }
    default: break;
  }
}

// --- Stream viewers -----------------------------------------------------------------------

void VideoArea::initializeViewer(pConferenceInfo info, int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "initializeViewer");
  m_mainViewer->isActive = true;
  m_mainViewer->ScreenViewerInit(info, m_session.channelTokens(), participantId, -1, false);
}

void VideoArea::on_viewerInitComplete() { TRACE_LOG(LOG_SEVERITY_INFO, "initializeViewer Complete"); }

void VideoArea::uninitViewer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Un-init Viewer");
  // A second call without a new initializeViewer does nothing. The viewer object itself is kept
  // and used again for the next share.
  if (!m_mainViewer->isActive) return;
  m_mainViewer->isActive = false;
  m_mainViewer->ScreenViewerUnInit();
}

bool VideoArea::initializeRemoteVideoViewer(int participantId, int streamParam) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Initialize Viewer : %d", participantId);
  // A viewer that is stopped but not yet completed still holds its entry, so a restart is refused
  // until on_screenShareViewerUninitComplete has removed it; the caller has to try again.
  if (m_participantViewers.contains(participantId)) return false;
  auto *viewer = new ScreenViewerOperations(parent());
  m_participantViewers.insert(participantId, viewer);
  connect(viewer, &ScreenViewerOperations::sig_displayVideoFrame, this,
          &VideoArea::on_displayRemoteViewFrame);
  // Queued, so the report is delivered from the event loop and not inside the viewer's emit.
  connect(viewer, &ScreenViewerOperations::sig_uploadVideoReceiveStatistics, this,
          &VideoArea::sig_uploadVideoReceiveStatistics, Qt::QueuedConnection);
  connect(viewer, &ScreenViewerOperations::sig_screenShareViewerUninitComplete, this,
          &VideoArea::on_screenShareViewerUninitComplete);
  // Inserting replaces what an earlier viewer of this participant left behind, so the new stream
  // counts from its own first frame. This comes before the init, since frames without an entry are
  // not counted.
  m_participantStatistics.insert(participantId, ViewerFrameStatistics());
  viewer->isActive = true;
  viewer->ScreenViewerInit(m_session.currentConferenceInfo(), m_session.channelTokens(), participantId,
                           streamParam, true);
  return true;
}

// Only the frame signal is cut, so the picture stops at once. The completion signal must stay
// connected, or the viewer would never be removed from the map, and the statistics signal stays
// for a last report. isActive is cleared before the uninit because the completion slot keeps a
// viewer that is still marked active.
void VideoArea::stopParticipantViewer(int participantId, ScreenViewerOperations *viewer) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Uninitialize Viewer : %d", participantId);
  disconnect(viewer, &ScreenViewerOperations::sig_displayVideoFrame, this,
             &VideoArea::on_displayRemoteViewFrame);
  viewer->isActive = false;
  viewer->ScreenViewerUnInit();
}

void VideoArea::uninitRemoteVideoViewer(int participantId) {
  ScreenViewerOperations *viewer = m_participantViewers.value(participantId);
  if (!viewer) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Uninitialize Viewer : %d", participantId);
    return;
  }
  stopParticipantViewer(participantId, viewer);
}

void VideoArea::uninitAllRemoteVideoViewer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Uninitialize All Viewers");
  // Viewers already closing are skipped, so they are not told to uninitialize twice. The entries
  // stay in the map here; each goes with its own completion.
  for (auto it = m_participantViewers.begin(); it != m_participantViewers.end(); ++it)
    if (it.value()->isActive) stopParticipantViewer(it.key(), it.value());
}

void VideoArea::on_screenShareViewerUninitComplete(int participantId, bool participantVideo) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_screenShareViewerUninitComplete");
  if (!participantVideo) {
    // The main viewer is not deleted. The next share's first frame restarts the count.
    m_mainViewerStatistics.firstFramePending = true;
    return;
  }
  ScreenViewerOperations *viewer = m_participantViewers.value(participantId);
  if (!viewer) return;
  if (viewer->isActive) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Instance of Viewer [%d] is in running state", participantId);
    return;
  }
  // deleteLater leaves the object alive until control is back in the event loop, since this slot
  // may be running on the viewer's own signal. Its connections are dropped first, so it signals
  // nothing more in between. The statistics entry is left for takeParticipantStatistics.
  viewer->disconnect();
  viewer->deleteLater();
  m_participantViewers.remove(participantId);
  TRACE_LOG(LOG_SEVERITY_INFO, "Deleting instance of Viewer : %d", participantId);
}

void VideoArea::screenViewerReconnect() {
  // Viewers marked inactive are left out here and below: subscribing one again would work against
  // its shutdown.
  if (m_mainViewer->isActive) m_mainViewer->ScreenViewerReSubscribe();
  for (auto it = m_participantViewers.begin(); it != m_participantViewers.end(); ++it) {
    if (!it.value()->isActive) continue;
    TRACE_LOG(LOG_SEVERITY_INFO, "Reconnect Viewer : %d", it.key());
    it.value()->ScreenViewerReSubscribe();
  }
}

// Serves callers that pull frames instead of waiting for sig_displayRemoteView; a frame taken here
// is counted as an arrival too. When false is returned, frame is left untouched.
bool VideoArea::fetchViewerFrame(int participantId, RGBFrame &frame) {
  ScreenViewerOperations *viewer = m_participantViewers.value(participantId);
  if (!viewer || !viewer->hasFrame()) return false;
  viewer->popFrame(frame);
  auto statistics = m_participantStatistics.find(participantId);
  if (statistics != m_participantStatistics.end()) statistics->frameArrived();
  return true;
}

// --- Frames and their statistics ----------------------------------------------------------

void VideoArea::on_displayFrame(QSharedPointer<unsigned char> frame, int width, int height) {
  m_mainViewerStatistics.frameArrived();
  emit sig_displayViewerFrames(frame, width, height);
}

void VideoArea::on_displayRemoteViewFrame(int participant, QSharedPointer<unsigned char> frame, int width,
                                                    int height, int64 timestamp) {
  auto statistics = m_participantStatistics.find(participant);
  // Once takeParticipantStatistics has removed the entry, late frames are still passed on for
  // display but no longer counted; find() does not create a new entry as operator[] would.
  if (statistics != m_participantStatistics.end()) statistics->frameArrived();
  emit sig_displayRemoteView(participant, frame, width, height, timestamp);
}

void VideoArea::detachStatisticsOfStoppedViewer(int participantId) {
  ScreenViewerOperations *viewer = m_participantViewers.value(participantId);
  // A running viewer keeps its connection, so calling this for one changes nothing.
  if (!viewer || viewer->isActive) return;
  disconnect(viewer, &ScreenViewerOperations::sig_uploadVideoReceiveStatistics, this,
             &VideoArea::sig_uploadVideoReceiveStatistics);
}

// Adds the milliseconds between a frame's arrival and its display: frames shown 12 and 20 ms after
// arriving bring the sum to 32. Participant 0 stands for the shared screen's viewer. Before the
// first arrival the timer is invalid and nothing is added.
void VideoArea::frameDisplayed(int participant) {
  if (participant == 0) {
    if (m_mainViewerStatistics.sinceLastFrame.isValid())
      m_mainViewerStatistics.displayLatencySum += int(m_mainViewerStatistics.sinceLastFrame.elapsed());
    return;
  }
  auto statistics = m_participantStatistics.find(participant);
  if (statistics != m_participantStatistics.end() && statistics->sinceLastFrame.isValid())
    statistics->displayLatencySum += int(statistics->sinceLastFrame.elapsed());
}
