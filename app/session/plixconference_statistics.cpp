// Quality statistics of the meeting, handed to the statistics area.

#include "session/computeraudioarea.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/sharingsessionarea.h"
#include "session/statisticsarea.h"
#include "session/videoarea.h"

namespace {

// A viewer's frame counts as the statistics records carry them.
RenderCounters renderCounters(const ViewerFrameStatistics &statistics) {
  RenderCounters counters;
  counters.frames = statistics.frameCount;
  // A sum, not an average: three frames shown after 10, 20 and 30 ms give frames 3 and delaySumMs
  // 60, from which a reader can work out the mean of 20.
  counters.delaySumMs = statistics.displayLatencySum;
  // Until the timer is valid there is no start to measure from, so 0 is reported instead of
  // calling elapsed().
  counters.elapsedMs = statistics.sinceFirstFrame.isValid() ? statistics.sinceFirstFrame.elapsed() : 0;
  return counters;
}

}  // namespace

// Gives the statistics area functions instead of pointers to the other areas. Each one looks up
// m_audio, m_video, m_sharing or m_operations when it is called, so the area sees the current
// values and not those of its construction. The functions capture this and must not be called
// after the controller is gone.
StatisticsArea *PlixConference::newStatisticsArea() {
  StatisticsSources sources;
  sources.networkAvailable = [this] { return isNetworkAvailable(); };
  sources.sipWrapper = [this] { return m_audio->wrapper(); };
  sources.hostParticipant = [this] { return m_operations->getHostParticipant(); };
  sources.meetingText = [this] {
    const pConferenceInfo info = getConferenceInfo();
    // Without conference information the text is empty, so the null pointer is not followed.
    return info ? info->meetingText : std::string();
  };
  sources.remotePresenterText = [this] { return m_sharing->remotePresenterSessionId(); };
  sources.takeViewerCounters = [this](int participant) {
    return renderCounters(m_video->takeParticipantStatistics(participant));
  };
  sources.sharedScreenCounters = [this] { return renderCounters(m_video->mainViewerStatistics()); };
  sources.detachStoppedViewer = [this](int participant) { m_video->detachStatisticsOfStoppedViewer(participant); };
  return new StatisticsArea(m_operations, sources, this);
}

void PlixConference::on_MeetingStats(MeetingStatistics statistics) { m_statistics->on_MeetingStats(statistics); }

void PlixConference::on_ScreenShareStats(ScreenShareStatistics statistics) {
  m_statistics->on_ScreenShareStats(statistics);
}

// The record has the same type as that of a screen share, so the choice of slot alone tells the
// statistics area that it describes the sent video.
void PlixConference::on_VideoTransmitStats(ScreenShareStatistics statistics) {
  m_statistics->on_VideoTransmitStats(statistics);
}

void PlixConference::on_uploadVideoReceiveStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                                     VPXDecoderStatsData vpxDecStatData, int participantID,
                                                     int videoSharingID) {
  m_statistics->on_uploadVideoReceiveStatistics(vpxStatData, mouseStatData, vpxDecStatData, participantID,
                                                videoSharingID);
}

// Takes the same three records as on_uploadVideoReceiveStatistics but no participant or sharing
// id, so the two reports cannot stand in for each other.
void PlixConference::on_uploadViewerStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                               VPXDecoderStatsData vpxDecStatData) {
  m_statistics->on_uploadViewerStatistics(vpxStatData, mouseStatData, vpxDecStatData);
}

CallStatisticsSnapshot PlixConference::getCallStatistics() { return m_statistics->getCallStatistics(); }

void PlixConference::uploadVOIPCallStatistics() { m_statistics->uploadVOIPCallStatistics(); }
