#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "audio/callstatisticssnapshot.h"
#include "records/enginemetatypes.h"
#include "records/videorecords.h"
#include "session/statisticsrecords.h"

class PjsipWrapper;
class PlixConferenceOperations;

// What the statistics take from the rest of the controller, asked at each
// report: the network state, the SIP wrapper (null when there is none), the
// host's participant id, the meeting text of the current record, the
// remote-presenter text, and the render counters of the participant
// viewers (taken and forgotten per viewer index) and of the shared screen;
// and it stops the reports of a participant viewer that no longer runs.
struct StatisticsSources {
  std::function<bool()> networkAvailable;
  std::function<PjsipWrapper *()> sipWrapper;
  std::function<int()> hostParticipant;
  std::function<std::string()> meetingText;
  std::function<QString()> remotePresenterText;
  std::function<RenderCounters(int viewer)> takeViewerCounters;
  std::function<RenderCounters()> sharedScreenCounters;
  std::function<void(int viewer)> detachStoppedViewer;
};

// The controller's side of the quality statistics: takes the reports of the
// chat engine, the screen share, the cameras, the stream viewers and the
// audio call, builds the records and hands them to the operations object's
// uploads. Without the network only the viewers' reports go out. Nothing is
// shown to the user. Owned by the controller; GUI thread.
class StatisticsArea : public QObject {
  Q_OBJECT
 public:
  StatisticsArea(PlixConferenceOperations *operations, StatisticsSources sources, QObject *parent);

  void on_MeetingStats(MeetingStatistics statistics);
  void on_ScreenShareStats(ScreenShareStatistics statistics);
  void on_VideoTransmitStats(ScreenShareStatistics statistics);
  // participantID: the viewer's index (0: the participants' video);
  // videoSharingID: the viewer's second number, sent with the upload.
  void on_uploadVideoReceiveStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                       VPXDecoderStatsData vpxDecStatData, int participantID, int videoSharingID);
  void on_uploadViewerStatistics(VPXPacketStatsData vpxStatData, MouseStatsData mouseStatData,
                                 VPXDecoderStatsData vpxDecStatData);

  // Refreshes the audio call's snapshot from the SIP wrapper, with the
  // host's id and the meeting text, and returns a copy. Without a wrapper
  // the loss counters, times and host id become 0 and the rest stays.
  CallStatisticsSnapshot getCallStatistics();
  // Uploads the last snapshot (the network permitting).
  void uploadVOIPCallStatistics();

 private:
  PlixConferenceOperations *m_operations;
  StatisticsSources m_sources;
  CallStatisticsSnapshot m_callStatistics;
};
