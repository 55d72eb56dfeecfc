/*
 * Takes incoming quality reports, adds what the StatisticsSources functions answer at that moment,
 * and hands the result to the operations object. Without a network the meeting, screen-share,
 * camera and audio-call figures are dropped, not queued, while the two viewer reports are handed
 * on regardless. The audio call works in two steps that share m_callStatistics:
 * getCallStatistics() refreshes it and uploadVOIPCallStatistics() sends whatever it last held, so
 * the refresh has to come first.
 */
#include "session/statisticsarea.h"

#include "audio/pjsipwrapper.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

// The pointer and the functions are used later without a check: operations must not be null and
// every source must be set, as calling an empty std::function throws std::bad_function_call.
StatisticsArea::StatisticsArea(PlixConferenceOperations *operations, StatisticsSources sources, QObject *parent)
    : QObject(parent), m_operations(operations), m_sources(std::move(sources)) {}

void StatisticsArea::on_MeetingStats(MeetingStatistics statistics) {
  if (!m_sources.networkAvailable()) return;
  m_operations->getCommonStatistics(statistics);
}

void StatisticsArea::on_ScreenShareStats(ScreenShareStatistics statistics) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ScreenShareStats");
  if (!m_sources.networkAvailable()) return;
  m_operations->uploadScreenShareStatistics(statistics, m_sources.remotePresenterText());
}

void StatisticsArea::on_VideoTransmitStats(ScreenShareStatistics statistics) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_VideoTransmitStats");
  if (!m_sources.networkAvailable()) return;
  m_operations->uploadVideoTransmitStatistics(statistics);
}

void StatisticsArea::on_uploadVideoReceiveStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                                     VPXDecoderStatsData vpxDecStatData, int participantID,
                                                     int videoSharingID) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_uploadVideoReceiveStatistics");
  m_sources.detachStoppedViewer(participantID);
  // Taken once into a local because taking forgets the viewer's counters: the trace and the upload
  // below must both read this copy.
  const RenderCounters render = m_sources.takeViewerCounters(participantID);
  if (participantID == 0)
    TRACE_LOG(LOG_SEVERITY_INFO, "======== [Video Display  - %d]  ========", participantID);
  else
    TRACE_LOG(LOG_SEVERITY_INFO, "======== [Screen Display - %d]  ========", participantID);
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen_Render_Total_Frames             : %d", render.frames);
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen_Render_Frame_Rate               : %.2f fps", render.frameRate());
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen_Render_Delay_MilliSec           : %.2f ms", render.renderDelay());
  m_operations->uploadVideoReceiveStatistics(screenViewerStatistics(vpxStatData, mouseStatData, vpxDecStatData, render),
                                             participantID, videoSharingID);
}

void StatisticsArea::on_uploadViewerStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                               VPXDecoderStatsData vpxDecStatData) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_uploadViewerStatistics");
  m_operations->uploadScreenShareViewerStats(
      screenViewerStatistics(vpxStatData, mouseStatData, vpxDecStatData, m_sources.sharedScreenCounters()));
}

CallStatisticsSnapshot StatisticsArea::getCallStatistics() {
  if (PjsipWrapper *wrapper = m_sources.sipWrapper()) {
    // Replaces the whole snapshot, so the host id and the meeting text have to be set after it.
    m_callStatistics = wrapper->callStatistics();
    m_callStatistics.hostParticipantId = m_sources.hostParticipant();
    m_callStatistics.meetingText = m_sources.meetingText();
  } else {
    TRACE_LOG(LOG_SEVERITY_INFO, "PJSIP is not initialized");
    // Only these figures are cleared; the packet and byte counts and the addresses keep their last
    // values.
    m_callStatistics.sentLost = 0;
    m_callStatistics.receivedLost = 0;
    m_callStatistics.roundTripMaxMs = m_callStatistics.roundTripMeanMs = 0;
    m_callStatistics.sendJitterMaxMs = m_callStatistics.sendJitterMeanMs = 0;
    m_callStatistics.receiveJitterMaxMs = m_callStatistics.receiveJitterMeanMs = 0;
    m_callStatistics.hostParticipantId = 0;
  }
  return m_callStatistics;
}

void StatisticsArea::uploadVOIPCallStatistics() {
  if (!m_sources.networkAvailable()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Network is not available hence call statistics cannot be uploaded");
    return;
  }
  // Sends the kept snapshot without asking the wrapper again.
  m_operations->uploadAudioCallStatistics(audioCallStatistics(m_callStatistics));
}
