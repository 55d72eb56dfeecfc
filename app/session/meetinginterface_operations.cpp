// Start functions and workers of MeetingInterface's asynchronous operations.
// Each start function runs its worker through startWorker; each worker calls
// its entry point through callServer (407 loop, missing entry point).

#include "session/meetinginterface.h"
#include "session/proxyprompt.h"

namespace {

int httpStatusOf(int status) { return status; }
int httpStatusOf(const ServerResponse *result) { return result->httpStatus; }
int httpStatusOf(const ConferenceInfo *result) { return result->response.httpStatus; }
int httpStatusOf(const VOIPConfig *result) { return result->response.httpStatus; }
int httpStatusOf(const SSOUser *result) { return result->response.httpStatus; }
int httpStatusOf(const IDPResponse *result) { return result->response.httpStatus; }

// What a worker returns when the library lacks its entry point: no answer
// (HTTP 0). The records are never written after their construction.
ServerResponse &responseOf(ServerResponse &r) { return r; }
ServerResponse &responseOf(ConferenceInfo &r) { return r.response; }
ServerResponse &responseOf(VOIPConfig &r) { return r.response; }
ServerResponse &responseOf(SSOUser &r) { return r.response; }
ServerResponse &responseOf(IDPResponse &r) { return r.response; }

template <class Record>
Record *unavailableRecord() {
  static Record *record = [] {
    auto *r = new Record();
    responseOf(*r).message = "Quorvantis entry point is not available";
    return r;
  }();
  return record;
}

template <class Result>
struct Unavailable {
  static Result value() { return unavailableRecord<std::remove_pointer_t<Result>>(); }
};
template <>
struct Unavailable<int> {
  static int value() { return 0; }
};

}  // namespace

template <class Entry, class... Args>
auto MeetingInterface::callServer(Entry entry, const char *name, const CallbackInfo_s &callback, Args &...args) {
  using Result = decltype(entry(m_handle, args..., callback.callback, callback.context));
  if (!entry) {
    logMissingEntryPoint(name);
    return Unavailable<Result>::value();
  }
  for (;;) {
    const quint64 promptsBeforeCall = ProxyPromptLedger::promptsShown();
    Result result = entry(m_handle, args..., callback.callback, callback.context);
    if (httpStatusOf(result) != 407 || !answerProxyRequest(promptsBeforeCall)) return result;
  }
}

template <class Entry>
JoinResult MeetingInterface::joinCall(Entry entry, const char *name, std::string &meetingId, User &user,
                                      ClientType clientType, System_Info &systemInfo, const AddUserInfo &join,
                                      const CallbackInfo_s &callback) {
  std::string audioId = join.audioId.toStdString();
  std::string joinValue = join.joinValue.toStdString();
  int flag = join.flag;
  int participantId = 0;
  int *participantIdOut = &participantId;
  ServerResponse *response = callServer(entry, name, callback, meetingId, user, clientType, systemInfo, audioId,
                                        joinValue, flag, participantIdOut);
  return JoinResult{response, participantId};
}

// --- Statistics uploads ------------------------------------------------------

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadAudioCallStatistics(
    AudioCallStatistics statistics, std::string meetingId, std::string meetingNumber, std::string participantId,
    CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] {
    return UploadAudioCallStatistics(statistics, meetingId, meetingNumber, participantId, callback);
  });
}

ServerResponse *MeetingInterface::UploadAudioCallStatistics(AudioCallStatistics statistics, std::string meetingId,
                                                            std::string meetingNumber, std::string participantId,
                                                            CallbackInfo_s callback) {
  return callServer(m_entry.UploadAudioCallStatistics, "UploadAudioCallStatistics", callback, statistics,
                    meetingId, meetingNumber, participantId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadMeetingStatistics(
    MeetingStatistics statistics, std::string meetingId, std::string meetingNumber, std::string participantId,
    CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] {
    return UploadMeetingStatistics(statistics, meetingId, meetingNumber, participantId, callback);
  });
}

ServerResponse *MeetingInterface::UploadMeetingStatistics(MeetingStatistics statistics, std::string meetingId,
                                                          std::string meetingNumber, std::string participantId,
                                                          CallbackInfo_s callback) {
  return callServer(m_entry.UploadMeetingStatistics, "UploadMeetingStatistics", callback, statistics, meetingId,
                    meetingNumber, participantId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadScreenShareStatistics(
    ScreenShareStatistics statistics, MeetingInfo meeting, std::string sessionId, std::string remotePresenter,
    CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] {
    return UploadScreenShareStatistics(statistics, meeting, sessionId, remotePresenter, callback);
  });
}

ServerResponse *MeetingInterface::UploadScreenShareStatistics(ScreenShareStatistics statistics, MeetingInfo meeting,
                                                              std::string sessionId, std::string remotePresenter,
                                                              CallbackInfo_s callback) {
  return callServer(m_entry.UploadScreenShareStatistics, "UploadScreenShareStatistics", callback, statistics,
                    meeting, sessionId, remotePresenter);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadScreenShareViewerStatistics(
    ScreenViewerStatistics statistics, MeetingInfo meeting, std::string sessionId, CallbackInfo_s callback,
    Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return UploadScreenShareStatisticsViewer(statistics, meeting, sessionId, callback); });
}

ServerResponse *MeetingInterface::UploadScreenShareStatisticsViewer(ScreenViewerStatistics statistics,
                                                                    MeetingInfo meeting, std::string sessionId,
                                                                    CallbackInfo_s callback) {
  return callServer(m_entry.UploadScreenShareStatisticsViewer, "UploadScreenShareStatisticsViewer", callback,
                    statistics, meeting, sessionId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadVideoReceiveStatistics(ScreenViewerStatistics statistics,
                                                                                      MeetingInfo meeting,
                                                                                      std::string viewerNumber,
                                                                                      CallbackInfo_s callback,
                                                                                      Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return UploadVideoReceiveStatistics(statistics, meeting, viewerNumber, callback); });
}

ServerResponse *MeetingInterface::UploadVideoReceiveStatistics(ScreenViewerStatistics statistics, MeetingInfo meeting,
                                                               std::string viewerNumber, CallbackInfo_s callback) {
  return callServer(m_entry.UploadVideoReceiveStatistics, "UploadVideoReceiveStatistics", callback, statistics,
                    meeting, viewerNumber);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadVideoTransmitStatistics(ScreenShareStatistics statistics,
                                                                                       MeetingInfo meeting,
                                                                                       std::string hostText,
                                                                                       CallbackInfo_s callback,
                                                                                       Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return UploadVideoTransmitStatistics(statistics, meeting, hostText, callback); });
}

ServerResponse *MeetingInterface::UploadVideoTransmitStatistics(ScreenShareStatistics statistics,
                                                                MeetingInfo meeting, std::string hostText,
                                                                CallbackInfo_s callback) {
  return callServer(m_entry.UploadVideoTransmitStatistics, "UploadVideoTransmitStatistics", callback, statistics,
                    meeting, hostText);
}

QFutureWatcher<void> *MeetingInterface::startGetCommChannelStatistics(CommChannelStatistics *statistics,
                                                                      CallbackInfo_s callback, Completion done) {
  return startWorker<void>(std::move(done), [=] { GetCommChannelStatistics(statistics, callback); });
}

void MeetingInterface::GetCommChannelStatistics(CommChannelStatistics *statistics, CallbackInfo_s callback) {
  if (m_entry.GetCommChannelStatistics)
    m_entry.GetCommChannelStatistics(m_handle, statistics, callback.callback, callback.context);
  else
    logMissingEntryPoint("GetCommChannelStatistics");
}

// --- Files ---------------------------------------------------------------------

QFutureWatcher<int> *MeetingInterface::startFileDownload(std::string url, std::string localPath,
                                                         CallbackInfo_s callback, Completion done) {
  return startWorker<int>(std::move(done), [=] { return FileDownload(url, localPath, callback); });
}

int MeetingInterface::FileDownload(std::string url, std::string localPath, CallbackInfo_s callback) {
  return callServer(m_entry.FileDownload, "FileDownload", callback, url, localPath);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadCrashLog(std::string zipPath, std::string description,
                                                                        CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return UploadCrashLog(zipPath, description, callback); });
}

ServerResponse *MeetingInterface::UploadCrashLog(std::string zipPath, std::string description,
                                                 CallbackInfo_s callback) {
  return callServer(m_entry.UploadCrashLog, "UploadCrashLog", callback, zipPath, description);
}

// --- Channels --------------------------------------------------------------------

QFutureWatcher<int> *MeetingInterface::startSendCtrlIntrptMessage(std::string message, std::string kind,
                                                                  std::string target, CallbackInfo_s callback,
                                                                  Completion done) {
  return startWorker<int>(std::move(done), [=] { return SendCtrlIntrptMessage(message, kind, target, callback); });
}

int MeetingInterface::SendCtrlIntrptMessage(std::string message, std::string kind, std::string target,
                                            CallbackInfo_s callback) {
  return callServer(m_entry.SendCtrlIntrptMessage, "SendCtrlIntrptMessage", callback, message, kind, target);
}

QFutureWatcher<void> *MeetingInterface::startListenInterruptNodeStart(Completion done) {
  return startWorker<void>(std::move(done), [=] { ListenInterruptNodeStart(); });
}

void MeetingInterface::ListenInterruptNodeStart() {
  if (m_entry.ListenInterruptNodeStart)
    m_entry.ListenInterruptNodeStart(m_handle);
  else
    logMissingEntryPoint("ListenInterruptNodeStart");
}

QFutureWatcher<void> *MeetingInterface::startListenInterruptNodeStop(CallbackInfo_s callback, Completion done) {
  return startWorker<void>(std::move(done), [=] { ListenInterruptNodeStop(callback); });
}

void MeetingInterface::ListenInterruptNodeStop(CallbackInfo_s callback) {
  if (m_entry.ListenInterruptNodeStop)
    m_entry.ListenInterruptNodeStop(m_handle, callback.callback, callback.context);
  else
    logMissingEntryPoint("ListenInterruptNodeStop");
}

QFutureWatcher<void> *MeetingInterface::startListenPresenterRoleNodeStart(Completion done) {
  return startWorker<void>(std::move(done), [=] { ListenPresenterRoleNodeStart(); });
}

void MeetingInterface::ListenPresenterRoleNodeStart() {
  if (m_entry.ListenPresenterRoleNodeStart)
    m_entry.ListenPresenterRoleNodeStart(m_handle);
  else
    logMissingEntryPoint("ListenPresenterRoleNodeStart");
}

QFutureWatcher<void> *MeetingInterface::startListenKeyFrameEventsNodeStart(Completion done) {
  return startWorker<void>(std::move(done), [=] { ListenKeyFrameRequestNodeStart(); });
}

void MeetingInterface::ListenKeyFrameRequestNodeStart() {
  if (m_entry.ListenKeyFrameRequestNodeStart)
    m_entry.ListenKeyFrameRequestNodeStart(m_handle);
  else
    logMissingEntryPoint("ListenKeyFrameRequestNodeStart");
}

QFutureWatcher<void> *MeetingInterface::startListenKeyFrameEventsNodeStop(CallbackInfo_s callback, Completion done) {
  return startWorker<void>(std::move(done), [=] { ListenKeyFrameRequestNodeStop(callback); });
}

void MeetingInterface::ListenKeyFrameRequestNodeStop(CallbackInfo_s callback) {
  if (m_entry.ListenKeyFrameRequestNodeStop)
    m_entry.ListenKeyFrameRequestNodeStop(m_handle, callback.callback, callback.context);
  else
    logMissingEntryPoint("ListenKeyFrameRequestNodeStop");
}

QFutureWatcher<int> *MeetingInterface::startSendPresenterRoleEvent(std::string message, std::string kind,
                                                                   std::string recipient, CallbackInfo_s callback,
                                                                   Completion done) {
  return startWorker<int>(std::move(done), [=] { return SendPresenterRoleEvent(message, kind, recipient, callback); });
}

int MeetingInterface::SendPresenterRoleEvent(std::string message, std::string kind, std::string recipient,
                                             CallbackInfo_s callback) {
  return callServer(m_entry.SendPresenterRoleEvent, "SendPresenterRoleEvent", callback, message, kind, recipient);
}

// --- Sign-in -----------------------------------------------------------------------

QFutureWatcher<ConferenceInfo *> *MeetingInterface::startGetAccountDetails(std::string userName,
                                                                           std::string passwordHash, std::string token,
                                                                           CallbackInfo_s callback, Completion done) {
  return startWorker<ConferenceInfo *>(std::move(done),
                                       [=] { return GetAccountDetails(userName, passwordHash, token, callback); });
}

ConferenceInfo *MeetingInterface::GetAccountDetails(std::string userName, std::string passwordHash,
                                                    std::string token, CallbackInfo_s callback) {
  return callServer(m_entry.GetAccountDetails, "GetAccountDetails", callback, userName, passwordHash, token);
}

QFutureWatcher<IDPResponse *> *MeetingInterface::startGetIDPInfo(std::string email, CallbackInfo_s callback,
                                                                 Completion done) {
  return startWorker<IDPResponse *>(std::move(done), [=] { return GetIDPInfo(email, callback); });
}

IDPResponse *MeetingInterface::GetIDPInfo(std::string email, CallbackInfo_s callback) {
  return callServer(m_entry.GetIDPInfo, "GetIDPInfo", callback, email);
}

QFutureWatcher<SSOUser *> *MeetingInterface::startValidateIDPToken(std::string token, std::string identityProvider,
                                                                   CallbackInfo_s callback, Completion done) {
  return startWorker<SSOUser *>(std::move(done), [=] { return ValidateIDPToken(token, identityProvider, callback); });
}

SSOUser *MeetingInterface::ValidateIDPToken(std::string token, std::string identityProvider,
                                            CallbackInfo_s callback) {
  return callServer(m_entry.ValidateIDPToken, "ValidateIDPToken", callback, token, identityProvider);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startRecoverPasswordfromUsername(std::string userName,
                                                                                     CallbackInfo_s callback,
                                                                                     Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return RecoverPasswordfromUsername(userName, callback); });
}

ServerResponse *MeetingInterface::RecoverPasswordfromUsername(std::string userName, CallbackInfo_s callback) {
  return callServer(m_entry.RecoverPasswordfromUsername, "RecoverPasswordfromUsername", callback, userName);
}

// --- Meeting start, join and end ------------------------------------------------

QFutureWatcher<ServerResponse *> *MeetingInterface::startStartConferenceMeeting(std::string meetingId,
                                                                                System_Info systemInfo,
                                                                                CallbackInfo_s callback,
                                                                                Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return StartConferenceMeeting(meetingId, systemInfo, callback); });
}

ServerResponse *MeetingInterface::StartConferenceMeeting(std::string meetingId, System_Info systemInfo,
                                                         CallbackInfo_s callback) {
  System_Info *info = &systemInfo;
  return callServer(m_entry.StartConferenceMeeting, "StartConferenceMeeting", callback, meetingId, info);
}

QFutureWatcher<ConferenceInfo *> *MeetingInterface::startGetConferenceMeetingDetails(
    MeetingInfo meeting, std::string conferenceCode, std::string detailsToken, bool started, CallbackInfo_s callback,
    Completion done) {
  return startWorker<ConferenceInfo *>(std::move(done), [=] {
    return GetConferenceMeetingDetails(meeting, conferenceCode, detailsToken, started, callback);
  });
}

QFutureWatcher<ConferenceInfo *> *MeetingInterface::startGetConferenceMeetingDetailsTimer(
    MeetingInfo meeting, std::string conferenceCode, std::string detailsToken, bool started, CallbackInfo_s callback,
    Completion done) {
  return startWorker<ConferenceInfo *>(std::move(done), [=] {
    return GetConferenceMeetingDetails(meeting, conferenceCode, detailsToken, started, callback);
  });
}

// Returns a copy of the engine's record; the completion deletes it.
ConferenceInfo *MeetingInterface::GetConferenceMeetingDetails(MeetingInfo meeting, std::string conferenceCode,
                                                              std::string detailsToken, bool started,
                                                              CallbackInfo_s callback) {
  MeetingInfo *info = &meeting;
  const ConferenceInfo *result = callServer(m_entry.GetConferenceMeetingDetails, "GetConferenceMeetingDetails",
                                            callback, info, meeting.participantId, conferenceCode, detailsToken,
                                            started);
  return new ConferenceInfo(*result);
}

QFutureWatcher<VOIPConfig *> *MeetingInterface::startGetVOIPConfiguration(std::string meetingId, std::string osName,
                                                                          std::string sipStack, CallbackInfo_s callback,
                                                                          Completion done) {
  return startWorker<VOIPConfig *>(std::move(done),
                                   [=] { return GetVOIPConfiguration(meetingId, osName, sipStack, callback); });
}

VOIPConfig *MeetingInterface::GetVOIPConfiguration(std::string meetingId, std::string osName, std::string sipStack,
                                                   CallbackInfo_s callback) {
  return callServer(m_entry.GetVOIPConfiguration, "GetVOIPConfiguration", callback, meetingId, osName, sipStack);
}

QFutureWatcher<JoinResult> *MeetingInterface::startAddUserToConference(std::string meetingId, User user,
                                                                       ClientType clientType, System_Info systemInfo,
                                                                       AddUserInfo join, CallbackInfo_s callback,
                                                                       Completion done) {
  return startWorker<JoinResult>(
      std::move(done), [=] { return AddUserToConference(meetingId, user, clientType, systemInfo, join, callback); });
}

JoinResult MeetingInterface::AddUserToConference(std::string meetingId, User user, ClientType clientType,
                                                 System_Info systemInfo, AddUserInfo join, CallbackInfo_s callback) {
  return joinCall(m_entry.AddUserToConference, "AddUserToConference", meetingId, user, clientType, systemInfo, join,
                  callback);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startNotifyMeetingStart(std::string meetingId, int value,
                                                                            CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return NotifyMeetingStart(meetingId, value, callback); });
}

ServerResponse *MeetingInterface::NotifyMeetingStart(std::string meetingId, int value, CallbackInfo_s callback) {
  return callServer(m_entry.NotifyMeetingStart, "NotifyMeetingStart", callback, meetingId, value);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startNotifyParticipantJoin(std::string meetingId,
                                                                               std::string participantId, int value,
                                                                               CallbackInfo_s callback,
                                                                               Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return NotifyParticipantJoin(meetingId, participantId, value, callback); });
}

ServerResponse *MeetingInterface::NotifyParticipantJoin(std::string meetingId, std::string participantId, int value,
                                                        CallbackInfo_s callback) {
  return callServer(m_entry.NotifyParticipantJoin, "NotifyParticipantJoin", callback, meetingId, participantId,
                    value);
}

QFutureWatcher<SessionResult> *MeetingInterface::startStartSession(std::string meetingId, std::string participantId,
                                                                   std::string sessionId, CallbackInfo_s callback,
                                                                   Completion done) {
  return startWorker<SessionResult>(std::move(done),
                                    [=] { return StartSession(meetingId, participantId, sessionId, callback); });
}

SessionResult MeetingInterface::StartSession(std::string meetingId, std::string participantId, std::string sessionId,
                                             CallbackInfo_s callback) {
  SessionResult result;
  std::string *tokenOut = &result.token;
  result.response =
      callServer(m_entry.StartSession, "StartSession", callback, meetingId, participantId, sessionId, tokenOut);
  return result;
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startEndSession(std::string meetingId, std::string sessionId,
                                                                    CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return EndSession(meetingId, sessionId, callback); });
}

ServerResponse *MeetingInterface::EndSession(std::string meetingId, std::string sessionId, CallbackInfo_s callback) {
  return callServer(m_entry.EndSession, "EndSession", callback, meetingId, sessionId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startEndConference(std::string meetingId,
                                                                       std::string conferenceCode,
                                                                       CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return EndConference(meetingId, conferenceCode, callback); });
}

ServerResponse *MeetingInterface::EndConference(std::string meetingId, std::string conferenceCode,
                                                CallbackInfo_s callback) {
  return callServer(m_entry.EndConference, "EndConference", callback, meetingId, conferenceCode);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startEndConferenceMeeting(std::string meetingId,
                                                                              CallbackInfo_s callback,
                                                                              Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return EndConferenceMeeting(meetingId, callback); });
}

ServerResponse *MeetingInterface::EndConferenceMeeting(std::string meetingId, CallbackInfo_s callback) {
  return callServer(m_entry.EndConferenceMeeting, "EndConferenceMeeting", callback, meetingId);
}

// --- Participants and meeting properties ----------------------------------------

QFutureWatcher<ServerResponse *> *MeetingInterface::startMuteAndUnmute(std::string meetingId,
                                                                       std::string conferenceCode, MuteUnmuteInfo mute,
                                                                       CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return MuteUnMute(meetingId, conferenceCode, mute, callback); });
}

ServerResponse *MeetingInterface::MuteUnMute(std::string meetingId, std::string conferenceCode, MuteUnmuteInfo mute,
                                             CallbackInfo_s callback) {
  int32_t muteWord = mute.mute ? 1 : 0;
  return callServer(m_entry.MuteUnMute, "MuteUnMute", callback, meetingId, conferenceCode, mute.participantId,
                    muteWord, mute.kind);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startLowerAllHands(std::string meetingId,
                                                                       std::string conferenceCode,
                                                                       CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return LowerAllHands(meetingId, conferenceCode, callback); });
}

ServerResponse *MeetingInterface::LowerAllHands(std::string meetingId, std::string conferenceCode,
                                                CallbackInfo_s callback) {
  return callServer(m_entry.LowerAllHands, "LowerAllHands", callback, meetingId, conferenceCode);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startLowerParticipantHand(std::string meetingId,
                                                                              std::string conferenceCode,
                                                                              std::string participantId,
                                                                              CallbackInfo_s callback,
                                                                              Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return LowerParticipantHand(meetingId, conferenceCode, participantId, callback); });
}

ServerResponse *MeetingInterface::LowerParticipantHand(std::string meetingId, std::string conferenceCode,
                                                       std::string participantId, CallbackInfo_s callback) {
  return callServer(m_entry.LowerParticipantHand, "LowerParticipantHand", callback, meetingId, conferenceCode,
                    participantId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUnmuteParticipantWithLowerHand(std::string meetingId,
                                                                                        std::string conferenceCode,
                                                                                        std::string participantId,
                                                                                        CallbackInfo_s callback,
                                                                                        Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] {
    return UnmuteParticipantWithLowerHand(meetingId, conferenceCode, participantId, callback);
  });
}

ServerResponse *MeetingInterface::UnmuteParticipantWithLowerHand(std::string meetingId, std::string conferenceCode,
                                                                 std::string participantId,
                                                                 CallbackInfo_s callback) {
  return callServer(m_entry.UnmuteParticipantWithLowerHand, "UnmuteParticipantWithLowerHand", callback, meetingId,
                    conferenceCode, participantId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startHangUpParticipant(std::string meetingId,
                                                                           std::string conferenceCode,
                                                                           std::string participantId,
                                                                           CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return HangUpParticipant(meetingId, conferenceCode, participantId, callback); });
}

ServerResponse *MeetingInterface::HangUpParticipant(std::string meetingId, std::string conferenceCode,
                                                    std::string participantId, CallbackInfo_s callback) {
  return callServer(m_entry.HangUpParticipant, "HangUpParticipant", callback, meetingId, conferenceCode,
                    participantId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startRemoveUserFromConference(std::string meetingId,
                                                                                  std::string participantId,
                                                                                  CallbackInfo_s callback,
                                                                                  Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return RemoveUserFromConference(meetingId, participantId, callback); });
}

ServerResponse *MeetingInterface::RemoveUserFromConference(std::string meetingId, std::string participantId,
                                                           CallbackInfo_s callback) {
  return callServer(m_entry.RemoveUserFromConference, "RemoveUserFromConference", callback, meetingId,
                    participantId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startLockMeeting(std::string meetingId, bool lock,
                                                                     CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return LockMeeting(meetingId, lock, callback); });
}

ServerResponse *MeetingInterface::LockMeeting(std::string meetingId, bool lock, CallbackInfo_s callback) {
  return callServer(m_entry.LockMeeting, "LockMeeting", callback, meetingId, lock);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startLockConference(std::string meetingId,
                                                                        std::string conferenceCode, bool lock,
                                                                        CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return LockConference(meetingId, conferenceCode, lock, callback); });
}

ServerResponse *MeetingInterface::LockConference(std::string meetingId, std::string conferenceCode, bool lock,
                                                 CallbackInfo_s callback) {
  return callServer(m_entry.LockConference, "LockConference", callback, meetingId, conferenceCode, lock);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startSetConferenceMode(std::string meetingId,
                                                                           std::string conferenceCode, bool lectureMode,
                                                                           CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return SetConferenceMode(meetingId, conferenceCode, lectureMode, callback); });
}

ServerResponse *MeetingInterface::SetConferenceMode(std::string meetingId, std::string conferenceCode,
                                                    bool lectureMode, CallbackInfo_s callback) {
  return callServer(m_entry.SetConferenceMode, "SetConferenceMode", callback, meetingId, conferenceCode,
                    lectureMode);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startSetMeetingTopic(std::string meetingId, std::string topic,
                                                                         CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return SetMeetingTopic(meetingId, topic, callback); });
}

ServerResponse *MeetingInterface::SetMeetingTopic(std::string meetingId, std::string topic, CallbackInfo_s callback) {
  return callServer(m_entry.SetMeetingTopic, "SetMeetingTopic", callback, meetingId, topic);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUpdateBillingCode(std::string meetingId,
                                                                           std::string meetingNumber,
                                                                           std::string billingCode,
                                                                           CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return UpdateBillingCode(meetingId, meetingNumber, billingCode, callback); });
}

ServerResponse *MeetingInterface::UpdateBillingCode(std::string meetingId, std::string meetingNumber,
                                                    std::string billingCode, CallbackInfo_s callback) {
  return callServer(m_entry.UpdateBillingCode, "UpdateBillingCode", callback, meetingId, meetingNumber,
                    billingCode);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startCallMeHost(CallMEHost_s request, CallbackInfo_s callback,
                                                                    Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return CallMeHost(request, callback); });
}

ServerResponse *MeetingInterface::CallMeHost(CallMEHost_s request, CallbackInfo_s callback) {
  CallMEHost_s *pointer = &request;
  return callServer(m_entry.CallMeHost, "CallMeHost", callback, pointer);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startRequestVideoAccess(std::string accountUserName,
                                                                            CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return RequestVideoAccess(accountUserName, callback); });
}

ServerResponse *MeetingInterface::RequestVideoAccess(std::string accountUserName, CallbackInfo_s callback) {
  return callServer(m_entry.RequestVideoAccess, "RequestVideoAccess", callback, accountUserName);
}

QFutureWatcher<SessionResult> *MeetingInterface::startStartVideo(std::string meetingId, std::string participantId,
                                                                 CallbackInfo_s callback, Completion done) {
  return startWorker<SessionResult>(std::move(done), [=] { return StartVideo(meetingId, participantId, callback); });
}

SessionResult MeetingInterface::StartVideo(std::string meetingId, std::string participantId,
                                           CallbackInfo_s callback) {
  SessionResult result;
  std::string *tokenOut = &result.token;
  result.response = callServer(m_entry.StartVideo, "StartVideo", callback, meetingId, participantId, tokenOut);
  return result;
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startStopVideo(std::string meetingId, std::string participantId,
                                                                   CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] { return StopVideo(meetingId, participantId, callback); });
}

ServerResponse *MeetingInterface::StopVideo(std::string meetingId, std::string participantId,
                                            CallbackInfo_s callback) {
  return callServer(m_entry.StopVideo, "StopVideo", callback, meetingId, participantId);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startSendMeetingConferenceSettings(
    MeetingConference meeting, MeetingCustomInfo_s customInfo, ConferencePreference preference,
    AccountSetting accountSetting, CallbackInfo_s callback, Completion done) {
  return startWorker<ServerResponse *>(std::move(done), [=] {
    return SendMeetingConferenceSettings(meeting, customInfo, preference, accountSetting, callback);
  });
}

ServerResponse *MeetingInterface::SendMeetingConferenceSettings(MeetingConference meeting,
                                                                MeetingCustomInfo_s customInfo,
                                                                ConferencePreference preference,
                                                                AccountSetting accountSetting,
                                                                CallbackInfo_s callback) {
  MeetingCustomInfo_s *info = &customInfo;
  ConferencePreference *settings = &preference;
  AccountSetting *account = &accountSetting;
  return callServer(m_entry.SendMeetingConferenceSettings, "SendMeetingConferenceSettings", callback,
                    meeting.meetingId, meeting.conferenceCode, info, settings, account);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startSendMeetingCustomInformation(std::string meetingId,
                                                                                      MeetingCustomInfo_s customInfo,
                                                                                      CallbackInfo_s callback,
                                                                                      Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return SendMeetingCustomInformation(meetingId, customInfo, callback); });
}

ServerResponse *MeetingInterface::SendMeetingCustomInformation(std::string meetingId, MeetingCustomInfo_s customInfo,
                                                               CallbackInfo_s callback) {
  MeetingCustomInfo_s *info = &customInfo;
  return callServer(m_entry.SendMeetingCustomInformation, "SendMeetingCustomInformation", callback, meetingId, info);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startStartMeetingRecording(std::string meetingId,
                                                                               std::string meetingNumber,
                                                                               CallbackInfo_s callback,
                                                                               Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return StartMeetingRecording(meetingId, meetingNumber, callback); });
}

ServerResponse *MeetingInterface::StartMeetingRecording(std::string meetingId, std::string meetingNumber,
                                                        CallbackInfo_s callback) {
  return callServer(m_entry.StartMeetingRecording, "StartMeetingRecording", callback, meetingId, meetingNumber);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startStopMeetingRecording(std::string meetingId,
                                                                              std::string meetingNumber,
                                                                              CallbackInfo_s callback,
                                                                              Completion done) {
  return startWorker<ServerResponse *>(std::move(done),
                                       [=] { return StopMeetingRecording(meetingId, meetingNumber, callback); });
}

ServerResponse *MeetingInterface::StopMeetingRecording(std::string meetingId, std::string meetingNumber,
                                                       CallbackInfo_s callback) {
  return callServer(m_entry.StopMeetingRecording, "StopMeetingRecording", callback, meetingId, meetingNumber);
}

// --- Presenter role and remote control -------------------------------------------

#define QV_DEFINE_ROLE_OPERATION(name)                                                                              \
  QFutureWatcher<ServerResponse *> *MeetingInterface::start##name(std::string meetingId, std::string meetingNumber, \
                                                                  std::string viewerId, CallbackInfo_s callback,    \
                                                                  Completion done) {                                \
    return startWorker<ServerResponse *>(std::move(done),                                                           \
                                         [=] { return name(meetingId, meetingNumber, viewerId, callback); });       \
  }                                                                                                                 \
  ServerResponse *MeetingInterface::name(std::string meetingId, std::string meetingNumber, std::string viewerId,    \
                                         CallbackInfo_s callback) {                                                 \
    return callServer(m_entry.name, #name, callback, meetingId, meetingNumber, viewerId);                           \
  }
QV_DEFINE_ROLE_OPERATION(PresenterRoleRequest)
QV_DEFINE_ROLE_OPERATION(PresenterRoleAccept)
QV_DEFINE_ROLE_OPERATION(PresenterRoleReject)
QV_DEFINE_ROLE_OPERATION(PresenterRoleStart)
QV_DEFINE_ROLE_OPERATION(PresenterRoleStop)
QV_DEFINE_ROLE_OPERATION(PresenterRoleReset)
QV_DEFINE_ROLE_OPERATION(RemoteCtrlRequest)
QV_DEFINE_ROLE_OPERATION(RemoteCtrlAccept)
QV_DEFINE_ROLE_OPERATION(RemoteCtrlReject)
QV_DEFINE_ROLE_OPERATION(RemoteCtrlStart)
QV_DEFINE_ROLE_OPERATION(RemoteCtrlStop)
QV_DEFINE_ROLE_OPERATION(RemoteCtrlReset)
#undef QV_DEFINE_ROLE_OPERATION

// --- Remote-presenter viewer ------------------------------------------------------

QFutureWatcher<ConferenceInfo *> *MeetingInterface::startGetConferenceMeetingDetailsViewer(
    std::string sessionOrMeetingId, std::string participantId, CallbackInfo_s callback, Completion done) {
  return startWorker<ConferenceInfo *>(
      std::move(done), [=] { return GetMeetingDetailsViewer(sessionOrMeetingId, participantId, callback); });
}

QFutureWatcher<ConferenceInfo *> *MeetingInterface::startGetConferenceMeetingDetailsViewerTimer(
    std::string sessionOrMeetingId, std::string participantId, CallbackInfo_s callback, Completion done) {
  return startWorker<ConferenceInfo *>(
      std::move(done), [=] { return GetMeetingDetailsViewer(sessionOrMeetingId, participantId, callback); });
}

ConferenceInfo *MeetingInterface::GetMeetingDetailsViewer(std::string sessionOrMeetingId, std::string participantId,
                                                          CallbackInfo_s callback) {
  return callServer(m_entry.GetMeetingDetailsViewer, "GetMeetingDetailsViewer", callback, sessionOrMeetingId,
                    participantId);
}

QFutureWatcher<JoinResult> *MeetingInterface::startAddUserToConferenceViewer(std::string meetingId, User user,
                                                                             ClientType clientType,
                                                                             System_Info systemInfo, AddUserInfo join,
                                                                             CallbackInfo_s callback, Completion done) {
  return startWorker<JoinResult>(std::move(done), [=] {
    return AddUserToConferenceViewer(meetingId, user, clientType, systemInfo, join, callback);
  });
}

JoinResult MeetingInterface::AddUserToConferenceViewer(std::string meetingId, User user, ClientType clientType,
                                                       System_Info systemInfo, AddUserInfo join,
                                                       CallbackInfo_s callback) {
  return joinCall(m_entry.AddUserToConferenceViewer, "AddUserToConferenceViewer", meetingId, user, clientType,
                  systemInfo, join, callback);
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startRemoveUserFromConferenceViewer(std::string meetingId,
                                                                                        std::string participantId,
                                                                                        CallbackInfo_s callback,
                                                                                        Completion done) {
  return startWorker<ServerResponse *>(
      std::move(done), [=] { return RemoveUserFromConferenceViewer(meetingId, participantId, callback); });
}

ServerResponse *MeetingInterface::RemoveUserFromConferenceViewer(std::string meetingId, std::string participantId,
                                                                 CallbackInfo_s callback) {
  return callServer(m_entry.RemoveUserFromConferenceViewer, "RemoveUserFromConferenceViewer", callback, meetingId,
                    participantId);
}
