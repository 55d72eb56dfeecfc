// The statistics uploads, handed to the statistics uploads object.

#include "session/plixconferenceoperations.h"
#include "session/statisticsuploads.h"

// Builds the object that sends the meeting's statistics and hands the upload calls on to it. The
// object is given functions instead of values, so it sees the record, bindings and tokens as they
// are when it asks, not as they were when it was made. Its results come back as signals and leave
// again through the signals of the same names here. The upload methods use m_statistics untested,
// so it must be set before the first of them is called.
StatisticsUploads *PlixConferenceOperations::newStatisticsUploads() {
  StatisticsMeeting meeting;
  // The explicit return type makes the record read-only for the uploads.
  meeting.record = [this]() -> const ConferenceInfo * { return m_currentInfo; };
  meeting.selfParticipantId = [this] { return m_selfParticipantId; };
  meeting.restBinding = [this] { return m_restApi; };
  meeting.interruptBinding = [this] { return m_interruptApi; };
  meeting.listenStopped = [this] { return m_listenStopped; };
  // Follows the kept token, which each answer to a session start replaces.
  meeting.sharingSessionId = [this] { return m_sharingSessionToken; };
  // The functions above capture this, so the uploads object must not call them once this object is
  // gone.
  auto *uploads = new StatisticsUploads(meeting, this);
  using S = StatisticsUploads;
  using Ops = PlixConferenceOperations;
  connect(uploads, &S::sig_UploadMeetingStatistics, this, &Ops::sig_UploadMeetingStatistics);
  connect(uploads, &S::sig_UploadAudioCallStatistics, this, &Ops::sig_UploadAudioCallStatistics);
  connect(uploads, &S::sig_UploadScreenShareStatistics, this, &Ops::sig_UploadScreenShareStatistics);
  connect(uploads, &S::sig_UploadVideoTransmitStatistics, this, &Ops::sig_UploadVideoTransmitStatistics);
  connect(uploads, &S::sig_UploadVideoReceiveStatistics, this, &Ops::sig_UploadVideoReceiveStatistics);
  // Failures of the uploads share this one signal and take the same path as other failed requests.
  connect(uploads, &S::sig_UploadFailed, this, &Ops::checkServerResponseError);
  return uploads;
}

void PlixConferenceOperations::getCommonStatistics(MeetingStatistics statistics) {
  m_statistics->getCommonStatistics(statistics);
}

void PlixConferenceOperations::uploadMeetingStatistics(MeetingStatistics statistics) {
  m_statistics->uploadMeetingStatistics(statistics);
}

void PlixConferenceOperations::uploadAudioCallStatistics(AudioCallStatistics statistics) {
  m_statistics->uploadAudioCallStatistics(statistics);
}

void PlixConferenceOperations::uploadScreenShareStatistics(ScreenShareStatistics statistics,
                                                           QString remotePresenter) {
  m_statistics->uploadScreenShareStatistics(statistics, remotePresenter);
}

void PlixConferenceOperations::uploadVideoTransmitStatistics(ScreenShareStatistics statistics) {
  m_statistics->uploadVideoTransmitStatistics(statistics);
}

void PlixConferenceOperations::uploadVideoReceiveStatistics(ScreenViewerStatistics statistics, int viewerIndex,
                                                            int viewerNumber) {
  m_statistics->uploadVideoReceiveStatistics(statistics, viewerIndex, viewerNumber);
}

// Unlike uploadVideoReceiveStatistics, passes no viewer index or number.
void PlixConferenceOperations::uploadScreenShareViewerStats(ScreenViewerStatistics statistics) {
  m_statistics->uploadScreenShareViewerStats(statistics);
}
