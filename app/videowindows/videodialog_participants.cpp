// The video window's participant list, its handlers and the routing of
// local and remote frames to the grid.

#include <QFrame>

#include <algorithm>

#include "chatwindows/chatdialog.h"
#include "session/plixconference.h"
#include "shell/writelog.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/framebuffermap.h"
#include "videowindows/videodialog.h"

namespace {

// Holds each frame buffer this window painted while an image over it lives.
FrameBufferMap &dialogFrameBufferMap() {
  // Made on first use and shared by every VideoDialog in the process, so it does not go away with
  // a window while images over its buffers may still be held.
  static FrameBufferMap map;
  return map;
}

// Entries are the same participant when their grid keys agree: many web
// participants share the attendee pin -1 and the conference id 0.
bool sameParticipant(const Conf_Meeting_Participant &a, const Conf_Meeting_Participant &b) {
  return VideoFrame::participantKey(a) == VideoFrame::participantKey(b);
}

}  // namespace

void VideoDialog::connectChatPanel() {
  using C = PlixConference;
  using V = VideoDialog;
  // The panel's signals are joined only while a panel is docked, the controller's in any case.
  // Unique connections make a repeated call harmless: without them a second docking would run each
  // slot twice, and on_NewParticipantJoin would append the same person twice. clearAllVideos
  // undoes both groups.
  if (ChatDialog *panel = embeddedChat.data()) {
    using P = ChatDialog;
    connect(panel, &P::sig_videoCapableParticipantFound, this, &V::on_VideoCapableParticipantFound,
            Qt::UniqueConnection);
    connect(panel, &P::sig_videoCapableParticipantLeave, this, &V::on_VideoCapableParticipantLeave,
            Qt::UniqueConnection);
    connect(panel, &P::sig_newParticipantJoin, this, &V::on_NewParticipantJoin, Qt::UniqueConnection);
    connect(panel, &P::sig_participantLeave, this, &V::on_ParticipantLeave, Qt::UniqueConnection);
    connect(panel, &P::sig_participantStateChange, this, &V::on_ParticipantStateChange, Qt::UniqueConnection);
    connect(panel, &P::sig_removeAllConfereceParticipants, this, &V::on_RemoveAllConferenceParticipants,
            Qt::UniqueConnection);
  }
  connect(controller, &C::sig_pinVideo, this, &V::on_pinVideo, Qt::UniqueConnection);
  connect(controller, &C::sig_unPinVideo, this, &V::on_unPinVideo, Qt::UniqueConnection);
  connect(controller, &C::sig_minimizeMaximizeYouVideo, this, &V::on_minimizeMaximizeYouVideo, Qt::UniqueConnection);
  connect(controller, &C::sig_subscribeVideo, this, &V::on_subscribeVideo, Qt::UniqueConnection);
  connect(controller, &C::sig_unsubscribeVideo, this, &V::on_unsubscribeVideo, Qt::UniqueConnection);
}

// Appends to the list without clearing it, so it is meant to run while videoParticipants is still
// empty. Rows whose meetingParticipantID is 0 are left out. With no panel docked, the box rule and
// the layout are still applied to the list as it stands.
void VideoDialog::loadParticipantsFromChat() {
  if (ChatDialog *panel = embeddedChat.data()) {
    const ParticipantListModel *model = panel->participants();
    for (int row = 0; row < model->rowCount(); ++row) {
      const Conf_Meeting_Participant participant = model->getParticipantAt(row);
      if (participant.meetingParticipantID != 0) videoParticipants.append(participant);
    }
  }
  applyMeetingBoxRule();
  layOut();
}

McuGridInfo VideoDialog::mcuInfoFrom(pConferenceInfo info) const {
  McuGridInfo grid;
  // Without conference information the caller gets a default McuGridInfo.
  if (!info) return grid;
  grid.gridEnabled = info->properties.mcuGridEnabled;
  grid.gridMode = info->properties.mcuGridMode;
  for (const McuPageEntry &entry : info->mcuPageList) {
    // Both flags have to be 1; an entry with 1 and 0 is left out, and routeRemoteFrame could then
    // find no page for its viewer.
    if (entry.flag1 != 1 || entry.flag2 != 1) continue;
    grid.pages.insert(entry.pageKey, McuPage{entry.viewerId, entry.pageKey, entry.flag1, entry.flag2});
  }
  return grid;
}

// Counted afresh from the list on each call, the host included. Handlers compare it with 5 or 6 to
// choose between a new layout and the carousel, so it matters whether they ask before or after
// changing the list.
int VideoDialog::countVideoCapable() const {
  return int(std::count_if(videoParticipants.begin(), videoParticipants.end(),
                           [](const Conf_Meeting_Participant &p) { return p.videoCapable; }));
}

void VideoDialog::applyMeetingBoxRule() {
  // One video leaves the meeting box visible, a second one hides it, and presenter mode hides it
  // whatever the count.
  ui->meetingInfoFrame->setVisible(!(countVideoCapable() > 1 || presenterMode));
  ui->meetingInfoFrame->raise();
}

// With the user's own video alone (the user's participant, or the host
// whose tile the grid shows as "You"), the own tile takes its small place in
// the corner, clear of the meeting information; one other participant's
// video is shown large.
void VideoDialog::layOut() {
  const int self = controller->getSelfParticipantId();
  // A single video from the host or from this user gives true; a single video from anyone else
  // gives false, and so does any count other than one.
  const bool onlyOwnVideo =
      countVideoCapable() == 1 && std::any_of(videoParticipants.begin(), videoParticipants.end(),
                                               [self](const Conf_Meeting_Participant &p) {
                                                 return p.videoCapable &&
                                                        (p.meetingParticipantID == self || ParticipantRole::isHost(p));
                                               });
  ui->videoViewFrame->setVideoFrameLayout(videoParticipants, mcuInfo, onlyOwnVideo);
  // The grid's pages are made anew: the meeting information stays above them.
  ui->meetingInfoFrame->raise();
}

// Replaces the first entry with the same grid key. A participant not in the list is ignored, not
// added.
void VideoDialog::updateParticipantEntry(Conf_Meeting_Participant participant) {
  for (Conf_Meeting_Participant &entry : videoParticipants) {
    if (!sameParticipant(entry, participant)) continue;
    // Runs before the entry is overwritten, so the count still reflects the old state: with six
    // videos, an update that switches one off still reaches the carousel.
    if (countVideoCapable() > 5 || presenterMode)
      ui->videoViewFrame->updateCarousel(participant, VideoFrame::StateChange);
    entry = participant;
    return;
  }
}

// The call's end: the closing window (deleted later) stops following the
// participant list and the controller first, or a change arriving meanwhile
// would start a stream again for a window that is gone.
void VideoDialog::clearAllVideos() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Clear Participant Videos");
  // Drops every connection from the panel to this window, whichever signal it was made for. Only
  // the receiver named here is affected; other listeners of the panel and the controller keep
  // theirs.
  if (embeddedChat) embeddedChat->disconnect(this);
  controller->disconnect(this);
  controller->uninitAllRemoteVideoViewer();
}

void VideoDialog::setLocalVideoResolution(int width, int height) {
  localVideoWidth = width;
  localVideoHeight = height;
  ui->videoViewFrame->setVideoResolution(width, height);
}

// --- Panel events -------------------------------------------------------------------------------

void VideoDialog::on_NewParticipantJoin(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_NewParticipantJoin");
  // Only the list grows here. The grid follows in on_VideoCapableParticipantFound, which can
  // replace an entry but not add one, so the join has to come first.
  videoParticipants.append(participant);
}

void VideoDialog::on_ParticipantLeave(Conf_Meeting_Participant left) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ParticipantLeave");
  for (int i = 0; i < videoParticipants.size(); ++i) {
    const Conf_Meeting_Participant &entry = videoParticipants.at(i);
    if (!sameParticipant(entry, left)) continue;
    // Asked while the leaver is still listed, so six counts that person too. The entry is a
    // reference into the list and must not be used after removeAt.
    if (entry.attendeePin != -1 && (countVideoCapable() >= 6 || presenterMode))
      ui->videoViewFrame->updateCarousel(entry, VideoFrame::Remove);
    videoParticipants.removeAt(i);
    break;
  }
  applyMeetingBoxRule();
  // Counted again without the leaver. Going from six videos to five makes a new layout; going from
  // seven to six leaves it to the carousel.
  if (countVideoCapable() < 6) layOut();
}

void VideoDialog::on_VideoCapableParticipantFound(pConferenceInfo, Conf_Meeting_Participant p) {
  for (Conf_Meeting_Participant &entry : videoParticipants) {
    // The list is brought up to date first, because the counts below must already include the new
    // video.
    if (entry.meetingParticipantID == p.meetingParticipantID) {
      entry = p;
      break;
    }
  }
  int nonHostVideo = 0;
  bool hostVideo = false;
  for (const Conf_Meeting_Participant &entry : videoParticipants) {
    if (!entry.videoCapable) continue;
    if (ParticipantRole::isHost(entry))
      hostVideo = true;
    else
      ++nonHostVideo;
  }
  // For example, the host and five others make six: the grid is laid out and the newcomer's feed
  // starts. A sixth other makes seven, and the newcomer goes into the carousel instead.
  if (countVideoCapable() > 6 || presenterMode) {
    ui->videoViewFrame->updateCarousel(p, VideoFrame::Insert);
  } else {
    layOut();
    // Comes after layOut, so the grid already knows the participant when the feed starts. A host's
    // video is laid out but gets no feed from here.
    if (nonHostVideo <= 6 && !presenterMode && !ParticipantRole::isHost(p) &&
        (nonHostVideo < 6 || (nonHostVideo == 6 && !hostVideo)))
      ui->videoViewFrame->startParticipantVideoFeed(p);
  }
  applyMeetingBoxRule();
}

void VideoDialog::on_VideoCapableParticipantLeave(Conf_Meeting_Participant p) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_VideoCapableParticipantLeave");
  for (Conf_Meeting_Participant &entry : videoParticipants) {
    if (!sameParticipant(entry, p)) continue;
    // Copied before the overwrite, so the carousel is told to remove the participant as it was
    // while it still had video.
    const Conf_Meeting_Participant previous = entry;
    entry = p;
    // The entry has already been replaced. If p arrives with its video off, seven videos count as
    // six here and the carousel drops one, while six count as five and the branch below lays the
    // grid out anew.
    if (countVideoCapable() > 5 || presenterMode) ui->videoViewFrame->updateCarousel(previous, VideoFrame::Remove);
    break;
  }
  if (countVideoCapable() < 6) {
    layOut();
    if (!ParticipantRole::isHost(p)) ui->videoViewFrame->stopParticipantVideoFeed(p);
  }
  applyMeetingBoxRule();
}

void VideoDialog::on_ParticipantStateChange(Conf_Meeting_Participant participant) {
  // The list is updated first, so a later layout starts from the new state. The grid is told even
  // if no entry matched.
  updateParticipantEntry(participant);
  ui->videoViewFrame->updateParticipantState(participant);
}

void VideoDialog::on_RemoveAllConferenceParticipants() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RemoveAllConferenceParticipants");
  // The index advances only past entries that stay, because removal moves the next one into the
  // same place. Types 1, 1, 2 lead to two removals at index 0; the third entry then stands there
  // and is kept with type 0, its conference id and audio state cleared, and its tile is refreshed.
  for (int i = 0; i < videoParticipants.size();) {
    Conf_Meeting_Participant &entry = videoParticipants[i];
    if (entry.participantType == 1) {
      videoParticipants.removeAt(i);
      continue;
    }
    if (entry.participantType == 2) {
      entry.confParticipantID = 0;
      entry.participantType = 0;
      entry.isAudioDetected = false;
      entry.isMuted = false;
      ui->videoViewFrame->updateParticipantState(entry);
    }
    ++i;
  }
}

// --- Controller requests ---------------------------------------------------------------------------

void VideoDialog::on_pinVideo(pConferenceInfo, int participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_pinVideo");
  // An id that is not listed, or that belongs to a host, changes nothing. The conference
  // information passed along is not used.
  for (const Conf_Meeting_Participant &entry : videoParticipants)
    if (entry.meetingParticipantID == participant && !ParticipantRole::isHost(entry)) ui->videoViewFrame->pinParticipant(entry);
}

void VideoDialog::on_unPinVideo(int participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_unPinVideo");
  for (const Conf_Meeting_Participant &entry : videoParticipants)
    if (entry.meetingParticipantID == participant && !ParticipantRole::isHost(entry)) ui->videoViewFrame->unPinParticipant(entry);
}

void VideoDialog::on_subscribeVideo(pConferenceInfo, int participant) {
  // Besides excluding hosts, this needs videoCapable: no feed is started for a listed participant
  // without video.
  for (const Conf_Meeting_Participant &entry : videoParticipants)
    if (entry.meetingParticipantID == participant && !ParticipantRole::isHost(entry) && entry.videoCapable)
      ui->videoViewFrame->startParticipantVideoFeed(entry);
  TRACE_LOG(LOG_SEVERITY_INFO, "on_subscribeVideo");
}

void VideoDialog::on_unsubscribeVideo(int participant) {
  for (const Conf_Meeting_Participant &entry : videoParticipants)
    if (entry.meetingParticipantID == participant && !ParticipantRole::isHost(entry) && entry.videoCapable)
      ui->videoViewFrame->stopParticipantVideoFeed(entry);
  TRACE_LOG(LOG_SEVERITY_INFO, "on_unsubscribeVideo");
}

void VideoDialog::on_minimizeMaximizeYouVideo(bool minimizeYou) {
  // Passes the requested value where layOut would work out its own, so the next layOut decides
  // about the own tile again.
  ui->videoViewFrame->setVideoFrameLayout(videoParticipants, mcuInfo, minimizeYou);
}

void VideoDialog::on_gridViewClicked(bool show) { ui->videoViewFrame->displayGridLayout(show, -1); }

void VideoDialog::on_showMaximizedParticipantView(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_showMaximizedParticipantView");
  ui->videoViewFrame->showMaximizedParticipantView(participant);
}

void VideoDialog::on_RestoreMaximizedParticipantView(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RestoreMaximizedParticipantView");
  ui->videoViewFrame->restoreMaximizedParticipantView(participant);
}

// --- Camera ------------------------------------------------------------------------------------------

void VideoDialog::on_displayAnimation() {
  // Does nothing while the grid has no tile for the local key.
  if (CustomGraphicsVideoView *tile = ui->videoViewFrame->tileFor(ui->videoViewFrame->getLocalKey())) tile->showLoader();
}

void VideoDialog::on_cameraConnectionConnected() {
  setVideoCallButtonState(2);
  // Capture is set up before the loader is shown on the own tile.
  controller->cameraCaptureInit(1);
  on_displayAnimation();
}

void VideoDialog::on_cameraConnectionFailed() {
  setVideoCallButtonState(3);
  // The controller's video is stopped first, then the local view is taken down.
  controller->videoStop();
  ui->videoViewFrame->stopLocalView();
}

// --- Frames --------------------------------------------------------------------------------------------

QSharedPointer<QImage> VideoDialog::wrapFrame(const QSharedPointer<unsigned char> &frame, int width, int height) {
  // The image shares the pixels of the frame instead of copying them. Both display slots test the
  // result, so a null image simply drops that frame.
  return dialogFrameBufferMap().wrap(frame, width, height);
}

void VideoDialog::on_displayFrame(QSharedPointer<unsigned char> rgbFrame, QSharedPointer<unsigned char>, int width,
                                  int height) {
  // Frames still arriving while the call state is 0 are discarded before an image is made. The
  // second buffer is not used.
  if (videoCallState == 0) return;
  const QSharedPointer<QImage> image = wrapFrame(rgbFrame, width, height);
  if (image) ui->videoViewFrame->displayLocalFrame(width, height, image);
}

void VideoDialog::on_displayRemoteVideoFrame(int viewer, QSharedPointer<unsigned char> frame, int width, int height,
                                             int64) {
  const QSharedPointer<QImage> image = wrapFrame(frame, width, height);
  if (image) routeRemoteFrame(viewer, image);
  // Reported for every remote frame, including one that gave no image or whose viewer matched
  // nothing, so this call must stay outside the test above.
  controller->frameDisplayed(viewer);
}

void VideoDialog::routeRemoteFrame(int viewer, QSharedPointer<QImage> image) {
  // The viewer id is looked up twice, independently: first as a participant, then as the viewer of
  // a grid page. An id found in both places is painted in both, one found in neither is dropped,
  // and each search stops at its first match.
  for (const Conf_Meeting_Participant &entry : videoParticipants) {
    if (entry.meetingParticipantID != viewer) continue;
    ui->videoViewFrame->displayRemoteVideoFrame(entry, image->width(), image->height(), image);
    break;
  }
  for (const McuPage &page : mcuInfo.pages) {
    if (page.mcuViewerId != viewer) continue;
    ui->videoViewFrame->showGridVideoFrame(page, image->width(), image->height(), image);
    break;
  }
}
