// The controller's camera and stream viewing: the video area does the work;
// the façade forwards to it and re-emits its signals.

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/videoarea.h"

// The area reads the meeting, tokens and own video from the controller and
// asks it for the own video's stop and start and for the proxy prompt.
void PlixConference::createVideoArea() {
  // The area gets callbacks instead of values. Each lambda captures this and reads its source only
  // when called, so tokens, a session id or a record that change later are seen without building
  // the area again.
  VideoSessionContext context;
  // The operations overwrite their record in place. This gives null before the first record is
  // taken, and a pointer kept from an earlier call shows the new contents after the next
  // takeRecord().
  context.currentConferenceInfo = [this] { return m_operations->getPConferenceInfo(); };
  context.channelTokens = [this] { return m_channelTokens; };
  context.ownParticipantId = [this] { return m_operations->getSelfParticipantId(); };
  context.videoSessionId = [this] { return m_videoSessionId; };
  context.isOwnVideoSent = [this] { return m_ownVideoActive; };
  // The request takes the participant id as decimal text, so 42 goes out as "42". It is looked up
  // at the moment of the call, not when the area is created.
  context.startOwnVideo = [this] { m_operations->startVideo(QString::number(m_operations->getSelfParticipantId())); };
  context.stopOwnVideo = [this] { m_operations->stopVideo(QString::number(m_operations->getSelfParticipantId())); };
  context.promptForProxy = [this](QString userName, QString password) { on_ProxyError(userName, password); };
  // The forwarding methods below use m_video directly, so this method has to run before any of
  // them. The controller is the area's parent and deletes it; context is moved from and must not
  // be read after this line.
  m_video = new VideoArea(std::move(context), this);
  // These three are fetched once from the area. Code that ever replaced m_video would have to
  // fetch them again.
  m_cameraOperations = m_video->camera();
  m_previewCameraOperations = m_video->previewCamera();
  m_mainViewer = m_video->mainViewer();

  using V = VideoArea;
  using C = PlixConference;
  connect(m_video, &V::sig_displayViewerFrames, this, &C::sig_displayViewerFrames);
  connect(m_video, &V::sig_displayRemoteView, this, &C::sig_displayRemoteView);
  // The only connection here that ends in a controller slot; the other six pass straight on to a
  // signal of the controller.
  connect(m_video, &V::sig_uploadVideoReceiveStatistics, this, &C::on_uploadVideoReceiveStatistics);
  connect(m_video, &V::sig_cameraCaptureError, this, &C::sig_cameraCaptureError);
  connect(m_video, &V::sig_tokenFailed, this, &C::sig_tokenFailed);
  connect(m_video, &V::sig_displayAlertVideoError, this, &C::sig_displayAlertVideoError);
  connect(m_video, &V::sig_displayAnimation, this, &C::sig_displayAnimation);
}

void PlixConference::cameraCaptureInit(int mode) { m_video->cameraCaptureInit(mode); }

void PlixConference::cameraPreviewCaptureInit(int mode) { m_video->cameraPreviewCaptureInit(mode); }

void PlixConference::cameraCaptureStop(bool waitForStop) { m_video->cameraCaptureStop(waitForStop); }

void PlixConference::cameraPreviewCaptureStop(bool waitForStop) { m_video->cameraPreviewCaptureStop(waitForStop); }

void PlixConference::cameraDeviceChanged() { m_video->cameraDeviceChanged(); }

void PlixConference::changeBackgroundReplacementSettings() { m_video->changeBackgroundReplacementSettings(); }

QList<CameraInfo> PlixConference::getCameraList() { return m_video->getCameraList(); }

QString PlixConference::getCameraNameFromID(QString cameraId) { return m_video->getCameraNameFromID(cameraId); }

QString PlixConference::getDefaultCameraName() { return m_video->getDefaultCameraName(); }

int PlixConference::getCameraCount() { return m_video->getCameraCount(); }

void PlixConference::setStreamingCameraID(QString id) { m_video->setStreamingCameraID(id); }

void PlixConference::initializeViewer(pConferenceInfo info, int participantId) {
  m_video->initializeViewer(info, participantId);
}

void PlixConference::uninitViewer() { m_video->uninitViewer(); }

bool PlixConference::initializeRemoteVideoViewer(int participantId, int streamParam) {
  return m_video->initializeRemoteVideoViewer(participantId, streamParam);
}

void PlixConference::uninitRemoteVideoViewer(int participantId) { m_video->uninitRemoteVideoViewer(participantId); }

void PlixConference::uninitAllRemoteVideoViewer() { m_video->uninitAllRemoteVideoViewer(); }

void PlixConference::screenViewerReconnect() { m_video->screenViewerReconnect(); }

// The caller's frame goes through by reference, so the area works on that very object with no copy
// in between.
bool PlixConference::fetchViewerFrame(int participantId, RGBFrame &frame) {
  return m_video->fetchViewerFrame(participantId, frame);
}

void PlixConference::frameDisplayed(int participant) { m_video->frameDisplayed(participant); }

// Pinning and subscribing do not touch the area: they only emit a signal with the conference info
// of that moment, so they do not depend on createVideoArea().
void PlixConference::pinVideo(int participant) { emit sig_pinVideo(getConferenceInfo(), participant); }

void PlixConference::subscribeVideo(int participant) { emit sig_subscribeVideo(getConferenceInfo(), participant); }
