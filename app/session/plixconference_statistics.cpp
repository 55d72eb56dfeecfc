// Quality statistics of the meeting, handed to the statistics area.

#include "session/computeraudioarea.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/statisticsarea.h"

StatisticsArea *PlixConference::newStatisticsArea() {
  StatisticsSources sources;
  sources.networkAvailable = [this] { return isNetworkAvailable(); };
  sources.sipWrapper = [this] { return m_audio->wrapper(); };
  sources.hostParticipant = [this] { return m_operations->getHostParticipant(); };
  sources.meetingText = [this] {
    const pConferenceInfo info = getConferenceInfo();
    return info ? info->meetingText : std::string();
  };
  sources.remotePresenterText = [this] { return m_remotePresenterSessionId; };
  // No participant viewer counts its frames yet.
  sources.takeViewerCounters = [](int) { return RenderCounters(); };
  sources.sharedScreenCounters = [this] {
    RenderCounters counters;
    counters.frames = m_mainViewerFrameCount;
    counters.delaySumMs = m_mainViewerLatencySum;
    return counters;
  };
  return new StatisticsArea(m_operations, sources, this);
}

void PlixConference::on_MeetingStats(MeetingStatistics statistics) { m_statistics->on_MeetingStats(statistics); }

void PlixConference::on_ScreenShareStats(ScreenShareStatistics statistics) {
  m_statistics->on_ScreenShareStats(statistics);
}

void PlixConference::on_VideoTransmitStats(ScreenShareStatistics statistics) {
  m_statistics->on_VideoTransmitStats(statistics);
}

void PlixConference::on_uploadVideoReceiveStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                                     VPXDecoderStatsData vpxDecStatData, int participantID,
                                                     int videoSharingID) {
  m_statistics->on_uploadVideoReceiveStatistics(vpxStatData, mouseStatData, vpxDecStatData, participantID,
                                                videoSharingID);
}

void PlixConference::on_uploadViewerStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                               VPXDecoderStatsData vpxDecStatData) {
  m_statistics->on_uploadViewerStatistics(vpxStatData, mouseStatData, vpxDecStatData);
}

CallStatisticsSnapshot PlixConference::getCallStatistics() { return m_statistics->getCallStatistics(); }

void PlixConference::uploadVOIPCallStatistics() { m_statistics->uploadVOIPCallStatistics(); }
