#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "records/enginemetatypes.h"
#include "session/operationrequest.h"

// What the statistics uploads read of the meeting at each request: the
// current record (null when there is none), the own participant id, the
// main REST and interrupt-channel bindings (null when absent), whether the
// interrupt listener was told to stop, and the sharing session's id.
struct StatisticsMeeting {
  std::function<const ConferenceInfo *()> record;
  std::function<int()> selfParticipantId;
  std::function<MeetingInterface *()> restBinding;
  std::function<MeetingInterface *()> interruptBinding;
  std::function<bool()> listenStopped;
  std::function<std::string()> sharingSessionId;
};

// The uploads of the meeting's quality statistics, each with the meeting's
// identifiers: meeting id, meeting number ("%d") and own participant id.
// One upload of a kind runs at a time; another of that kind is refused
// (logged) and lost, and nothing is retried. A request without a current
// record, without a main binding or after the interrupt listener was told
// to stop sends nothing. Owned by the operations object. GUI thread.
class StatisticsUploads : public QObject {
  Q_OBJECT
 public:
  StatisticsUploads(StatisticsMeeting meeting, QObject *parent);

  // Keeps the chat engine's record and asks the interrupt channel for its
  // counters, which replace the record's last 40 bytes before the upload.
  // While a query runs, a newer record replaces the kept one and is the one
  // uploaded.
  void getCommonStatistics(MeetingStatistics statistics);
  void uploadMeetingStatistics(MeetingStatistics statistics);
  void uploadAudioCallStatistics(AudioCallStatistics statistics);
  // remotePresenter: the controller's remote-presenter text (empty outside
  // that mode).
  void uploadScreenShareStatistics(ScreenShareStatistics statistics, QString remotePresenter);
  // Sent with the host's second participant number, "-1" without a host.
  void uploadVideoTransmitStatistics(ScreenShareStatistics statistics);
  // viewerNumber: the viewer's second number, sent as decimal text.
  void uploadVideoReceiveStatistics(ScreenViewerStatistics statistics, int viewerIndex, int viewerNumber);
  void uploadScreenShareViewerStats(ScreenViewerStatistics statistics);

 signals:
  // Accepted uploads (HTTP 200 or 204, status 1).
  void sig_UploadMeetingStatistics();
  void sig_UploadAudioCallStatistics();
  void sig_UploadScreenShareStatistics();
  void sig_UploadVideoTransmitStatistics();
  void sig_UploadVideoReceiveStatistics();
  // Any other answer, for the server-error handling.
  void sig_UploadFailed(ServerResponse response);

 private:
  void OnComplete_GetCommChannelStatistics();
  void OnComplete_UploadMeetingStatistics(ServerResponse *response);
  void OnComplete_UploadAudioCallStatistics(ServerResponse *response);
  void OnComplete_UploadScreenShareStatistics(ServerResponse *response);
  void OnComplete_UploadVideoTransmitStatistics(ServerResponse *response);
  void OnComplete_UploadVideoReceiveStatistics(ServerResponse *response);
  void OnComplete_UploadScreenShareViewerStats(ServerResponse *response);

  // The common steps of an upload: logs the request's name, needs a
  // current record, adds the meeting's identifiers and starts
  // request(binding, completion, identifiers, record) unless refused.
  template <class Request>
  void upload(ServerCall<ServerResponse *> &call, const char *prettyFunction, Request request);
  // Reports an answer unless the meeting's bindings are gone.
  void complete(ServerResponse *response, void (StatisticsUploads::*accepted)());

  StatisticsMeeting m_meeting;
  MeetingStatistics m_meetingStatistics;
  CommChannelStatistics m_commChannelStatistics;

  ServerCall<void> m_getCommChannelStatistics{this, &StatisticsUploads::OnComplete_GetCommChannelStatistics};
  ServerCall<ServerResponse *> m_uploadMeeting{this, &StatisticsUploads::OnComplete_UploadMeetingStatistics};
  ServerCall<ServerResponse *> m_uploadAudioCall{this, &StatisticsUploads::OnComplete_UploadAudioCallStatistics};
  ServerCall<ServerResponse *> m_uploadScreenShare{this, &StatisticsUploads::OnComplete_UploadScreenShareStatistics};
  ServerCall<ServerResponse *> m_uploadVideoTransmit{this,
                                                     &StatisticsUploads::OnComplete_UploadVideoTransmitStatistics};
  ServerCall<ServerResponse *> m_uploadVideoReceive{this, &StatisticsUploads::OnComplete_UploadVideoReceiveStatistics};
  ServerCall<ServerResponse *> m_uploadScreenShareViewer{this,
                                                         &StatisticsUploads::OnComplete_UploadScreenShareViewerStats};
};
