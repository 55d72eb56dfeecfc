/*
 * Uploads statistics records to the meeting service and reports the outcome by signals. Each
 * upload method gives upload() its own ServerCall and a lambda that names the service method;
 * upload() adds the trace and the meeting's ids. The answers arrive at the OnComplete methods,
 * which, except for the shared screen viewer's, pass complete() the signal to emit on success.
 * Meeting statistics take a step before that: getCommonStatistics() keeps them while the comm
 * channel figures are fetched, and its completion merges the two and uploads them.
 */
#include "session/statisticsuploads.h"

#include <cstring>

#include "shell/writelog.h"

StatisticsUploads::StatisticsUploads(StatisticsMeeting meeting, QObject *parent)
    : QObject(parent), m_meeting(std::move(meeting)) {}

void StatisticsUploads::getCommonStatistics(MeetingStatistics statistics) {
  m_meetingStatistics = statistics;
  // The service gets a pointer to m_commChannelStatistics, and the report waits in
  // m_meetingStatistics. Both are members because they must still exist when the completion runs.
  // This call goes through interruptBinding(), the uploads through restBinding().
  m_getCommChannelStatistics.start(
      __PRETTY_FUNCTION__, m_meeting.interruptBinding(), [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::GetCommChannelStatistics, done, &m_commChannelStatistics,
                          CallbackInfo_s());
      });
}

void StatisticsUploads::OnComplete_GetCommChannelStatistics() {
  // A raw byte copy: commChannel must be at least as large as m_commChannelStatistics, and both
  // must stay trivially copyable.
  std::memcpy(&m_meetingStatistics.commChannel, &m_commChannelStatistics, sizeof m_commChannelStatistics);
  uploadMeetingStatistics(m_meetingStatistics);
}

// prettyFunction comes from the caller so that the trace names the upload method and not this
// template. Without a meeting record nothing is started and no signal follows, only a trace line.
template <class Request>
void StatisticsUploads::upload(ServerCall<ServerResponse *> &call, const char *prettyFunction, Request request) {
  char name[256];
  const char *qualified = traceFunctionName(prettyFunction, name, sizeof name);
  // Cuts the class name off: "StatisticsUploads::uploadMeetingStatistics" is traced as
  // "uploadMeetingStatistics", and a name without a colon is traced whole.
  const char *method = std::strrchr(qualified, ':');
  writeTrace(LOG_SEVERITY_INFO, __FILE__, prettyFunction, __LINE__, "%s", method ? method + 1 : qualified);
  const ConferenceInfo *record = m_meeting.record();
  if (!record) {
    writeTrace(LOG_SEVERITY_INFO, __FILE__, prettyFunction, __LINE__, "pInfo is nullptr");
    return;
  }
  // The ids go out as text: a numeric meeting id of 1234 becomes "1234".
  const MeetingInfo meeting{record->meetingId, QString::asprintf("%d", record->properties.meetingNumericId).toStdString(),
                            std::to_string(m_meeting.selfParticipantId())};
  // When listenStopped() is true, start() is still called, but with a null binding.
  MeetingInterface *binding = m_meeting.listenStopped() ? nullptr : m_meeting.restBinding();
  // The lambda refers to locals of this method and of its caller, so it may only run before
  // start() returns and must not be stored.
  call.start(prettyFunction, binding,
             [&](MeetingInterface *api, Completion done) { return request(api, done, meeting, *record); });
}

void StatisticsUploads::uploadMeetingStatistics(MeetingStatistics statistics) {
  upload(m_uploadMeeting, __PRETTY_FUNCTION__, [&](MeetingInterface *api, Completion done, const MeetingInfo &m, auto &) {
    return api->start(&MeetingInterface::UploadMeetingStatistics, done, statistics, m.meetingId, m.meetingNumber,
                      m.participantId, CallbackInfo_s());
  });
}

void StatisticsUploads::uploadAudioCallStatistics(AudioCallStatistics statistics) {
  upload(m_uploadAudioCall, __PRETTY_FUNCTION__, [&](MeetingInterface *api, Completion done, const MeetingInfo &m, auto &) {
    return api->start(&MeetingInterface::UploadAudioCallStatistics, done, statistics, m.meetingId, m.meetingNumber,
                      m.participantId, CallbackInfo_s());
  });
}

void StatisticsUploads::uploadScreenShareStatistics(ScreenShareStatistics statistics, QString remotePresenter) {
  upload(m_uploadScreenShare, __PRETTY_FUNCTION__, [&](MeetingInterface *api, Completion done, const MeetingInfo &m, auto &) {
    // The sharing session's id is asked for while the request is built; the caller passes only the
    // presenter text.
    return api->start(&MeetingInterface::UploadScreenShareStatistics, done, statistics, m,
                      m_meeting.sharingSessionId(), remotePresenter.toStdString(), CallbackInfo_s());
  });
}

void StatisticsUploads::uploadVideoTransmitStatistics(ScreenShareStatistics statistics) {
  upload(m_uploadVideoTransmit, __PRETTY_FUNCTION__,
         [&](MeetingInterface *api, Completion done, const MeetingInfo &m, const ConferenceInfo &record) {
           // "-1" goes out when no participant has the role "Host". The loop does not stop at a
           // match, so the last one counts: hosts numbered 4 and 9 give "9".
           std::string host = "-1";
           for (const ParticipantInfo &participant : record.meetingParticipants)
             if (participant.role == "Host") host = std::to_string(participant.secondParticipantNumber);
           return api->start(&MeetingInterface::UploadVideoTransmitStatistics, done, statistics, m, host,
                             CallbackInfo_s());
         });
}

void StatisticsUploads::uploadVideoReceiveStatistics(ScreenViewerStatistics statistics, int viewerIndex,
                                                     int viewerNumber) {
  upload(m_uploadVideoReceive, __PRETTY_FUNCTION__, [&](MeetingInterface *api, Completion done, const MeetingInfo &m, auto &) {
    return api->start(&MeetingInterface::UploadVideoReceiveStatistics, done, statistics, m,
                      std::to_string(viewerNumber), CallbackInfo_s());
  });
}

void StatisticsUploads::uploadScreenShareViewerStats(ScreenViewerStatistics statistics) {
  upload(m_uploadScreenShareViewer, __PRETTY_FUNCTION__,
         [&](MeetingInterface *api, Completion done, const MeetingInfo &m, auto &) {
           return api->start(&MeetingInterface::UploadScreenShareStatisticsViewer, done, statistics, m,
                             m_meeting.sharingSessionId(), CallbackInfo_s());
         });
}

// accepted points to one of this class's signals, and calling it through the pointer emits it.
void StatisticsUploads::complete(ServerResponse *response, void (StatisticsUploads::*accepted)()) {
  // The meeting's bindings were released meanwhile: nothing to report.
  if (!m_meeting.restBinding()) return;
  // A null response is judged as a default ServerResponse, so isSuccess() and sig_UploadFailed
  // have a value to work with in either case.
  const ServerResponse answer = response ? *response : ServerResponse();
  if (OperationRequest::isSuccess(answer))
    (this->*accepted)();
  else
    emit sig_UploadFailed(answer);
}

void StatisticsUploads::OnComplete_UploadMeetingStatistics(ServerResponse *response) {
  complete(response, &StatisticsUploads::sig_UploadMeetingStatistics);
}

void StatisticsUploads::OnComplete_UploadAudioCallStatistics(ServerResponse *response) {
  complete(response, &StatisticsUploads::sig_UploadAudioCallStatistics);
}

void StatisticsUploads::OnComplete_UploadScreenShareStatistics(ServerResponse *response) {
  complete(response, &StatisticsUploads::sig_UploadScreenShareStatistics);
}

void StatisticsUploads::OnComplete_UploadVideoTransmitStatistics(ServerResponse *response) {
  complete(response, &StatisticsUploads::sig_UploadVideoTransmitStatistics);
}

void StatisticsUploads::OnComplete_UploadVideoReceiveStatistics(ServerResponse *response) {
  complete(response, &StatisticsUploads::sig_UploadVideoReceiveStatistics);
}

// The shared screen's upload only ends its request.
void StatisticsUploads::OnComplete_UploadScreenShareViewerStats(ServerResponse *) {}
