// The workers of MeetingInterface's asynchronous operations. Each worker
// calls its entry point through callServer (407 loop, missing entry point).

#include "session/meetinginterface.h"
#include "shell/proxyprompt.h"

namespace {

// These overloads give callServer one way to read an HTTP status from any result type it handles.
// An int result is taken to be the status itself. Each pointer overload dereferences its argument,
// so an entry point must return a non-null record. A worker with a new result type needs an
// overload here, or callServer does not compile for it.
int httpStatusOf(int status) { return status; }
int httpStatusOf(const ServerResponse *result) { return result->httpStatus; }
// The larger records hold their status in an embedded ServerResponse, so this overload and the
// ones below it go one level deeper than the ServerResponse one.
int httpStatusOf(const ConferenceInfo *result) { return result->response.httpStatus; }
int httpStatusOf(const VOIPConfig *result) { return result->response.httpStatus; }
int httpStatusOf(const SSOUser *result) { return result->response.httpStatus; }
int httpStatusOf(const IDPResponse *result) { return result->response.httpStatus; }

// What a worker returns when the library lacks its entry point: no answer
// (HTTP 0). The records are never written after their construction.
ServerResponse &responseOf(ServerResponse &r) { return r; }
// Returning a reference to the embedded member, not a copy, lets unavailableRecord write the
// message into the record itself with the same expression for every record type.
ServerResponse &responseOf(ConferenceInfo &r) { return r.response; }
ServerResponse &responseOf(VOIPConfig &r) { return r.response; }
ServerResponse &responseOf(SSOUser &r) { return r.response; }
ServerResponse &responseOf(IDPResponse &r) { return r.response; }

// Gives one shared record per Record type, built on the first request and kept until the process
// ends. Every call for the same type returns the same pointer, so a holder must neither change nor
// delete it. A worker whose result will be deleted has to hand out a copy instead, as
// GetConferenceMeetingDetails does.
template <class Record>
Record *unavailableRecord() {
  // The lambda runs once, inside the initialisation of the static. C++ makes that initialisation
  // thread-safe, so workers that arrive together on different threads all wait for the finished
  // record and never see it without its message.
  static Record *record = [] {
    auto *r = new Record();
    responseOf(*r).message = "Quorvantis entry point is not available";
    return r;
  }();
  return record;
}

// Picks the value callServer returns when the entry point is null. The general case serves pointer
// results: for Result = ConferenceInfo *, remove_pointer_t gives ConferenceInfo, and the shared
// ConferenceInfo record is returned. The caller therefore gets a record it can read, not a null
// pointer.
template <class Result>
struct Unavailable {
  static Result value() { return unavailableRecord<std::remove_pointer_t<Result>>(); }
};
// An int result has no record to carry a message, and the general case would look for a responseOf
// overload for int, which does not exist. This specialisation replaces it.
template <>
struct Unavailable<int> {
  // Zero is the same "no answer" status that the shared records stand for, and as it differs from
  // 407 it cannot be mistaken for a proxy request.
  static int value() { return 0; }
};

}  // namespace

// Runs one entry point for a worker, with the handle first, the worker's arguments in the middle
// and the callback pair last. The arguments are taken as non-const references and never moved
// from, so a repeated call uses the same variables. This is also why workers put addresses and
// converted values into named locals: a temporary such as &systemInfo would not bind to Args &.
// The definition is in this source file, so only code here can instantiate it for new argument
// types.
template <class Entry, class... Args>
auto MeetingInterface::callServer(Entry entry, const char *name, const CallbackInfo_s &callback, Args &...args) {
  using Result = decltype(entry(m_handle, args..., callback.callback, callback.context));
  // The test comes before the loop because calling a null function pointer is undefined. Result is
  // still known at this point, since decltype only inspects the call expression and does not
  // execute it.
  if (!entry) {
    logMissingEntryPoint(name);
    return Unavailable<Result>::value();
  }
  // Repeats for as long as the server answers 407 and answerProxyRequest returns true; there is no
  // fixed limit on attempts. For example, if the first call gives 407 and the request is answered,
  // the loop calls again; if that gives 200, the second result is returned. If the request is not
  // answered, the 407 result itself goes back to the worker.
  for (;;) {
    // The count is read before the call and again on each pass, so answerProxyRequest gets the
    // number of prompts as it stood when this particular attempt began. Reading it after the call,
    // or once outside the loop, would hide or mix in prompts shown in the meantime.
    const quint64 promptsBeforeCall = ProxyPromptLedger::promptsShown();
    Result result = entry(m_handle, args..., callback.callback, callback.context);
    // The order of the two conditions matters: with any status other than 407 the first is already
    // true, so answerProxyRequest is not called and an ordinary success or error returns at once.
    if (httpStatusOf(result) != 407 || !answerProxyRequest(promptsBeforeCall)) return result;
  }
}

// Shared body of the two join workers, which differ only in entry point and logged name. It
// unpacks AddUserInfo into plain values before the first attempt, so a retry after 407 sends the
// same ones, and it joins the returned response and the participant id from the out parameter into
// one JoinResult.
template <class Entry>
JoinResult MeetingInterface::joinCall(Entry entry, const char *name, std::string &meetingId, User &user,
                                      ClientType clientType, System_Info &systemInfo, const AddUserInfo &join,
                                      const CallbackInfo_s &callback) {
  std::string audioId = join.audioId.toStdString();
  std::string joinValue = join.joinValue.toStdString();
  int flag = join.flag;
  // Starts at zero so that the JoinResult holds a defined id when the entry point is missing or
  // does not write one.
  int participantId = 0;
  // The pointer needs a name of its own because callServer accepts only lvalues. It refers to a
  // local of this function, so it is valid only until joinCall returns; repeated attempts write to
  // the same variable.
  int *participantIdOut = &participantId;
  ServerResponse *response = callServer(entry, name, callback, meetingId, user, clientType, systemInfo, audioId,
                                        joinValue, flag, participantIdOut);
  // The id is read only after callServer has returned, so it reflects the last attempt and not an
  // earlier one that ended in 407.
  return JoinResult{response, participantId};
}

// --- Statistics uploads ------------------------------------------------------

ServerResponse *MeetingInterface::UploadAudioCallStatistics(AudioCallStatistics statistics, std::string meetingId,
                                                            std::string meetingNumber, std::string participantId,
                                                            CallbackInfo_s callback) {
  // The workers take their parameters by value, so each owns its data for the whole call,
  // including retries, whatever the caller does with the originals. The callback is given before
  // the other arguments here, but callServer passes it to the entry point last. The string is used
  // only to log a missing entry point and must be kept in step with the member by hand.
  return callServer(m_entry.UploadAudioCallStatistics, "UploadAudioCallStatistics", callback, statistics,
                    meetingId, meetingNumber, participantId);
}

ServerResponse *MeetingInterface::UploadMeetingStatistics(MeetingStatistics statistics, std::string meetingId,
                                                          std::string meetingNumber, std::string participantId,
                                                          CallbackInfo_s callback) {
  return callServer(m_entry.UploadMeetingStatistics, "UploadMeetingStatistics", callback, statistics, meetingId,
                    meetingNumber, participantId);
}

ServerResponse *MeetingInterface::UploadScreenShareStatistics(ScreenShareStatistics statistics, MeetingInfo meeting,
                                                              std::string sessionId, std::string remotePresenter,
                                                              CallbackInfo_s callback) {
  // The meeting goes over as a whole MeetingInfo record here, where the audio and meeting uploads
  // pass the id and number as separate strings.
  return callServer(m_entry.UploadScreenShareStatistics, "UploadScreenShareStatistics", callback, statistics,
                    meeting, sessionId, remotePresenter);
}

ServerResponse *MeetingInterface::UploadScreenShareStatisticsViewer(ScreenViewerStatistics statistics,
                                                                    MeetingInfo meeting, std::string sessionId,
                                                                    CallbackInfo_s callback) {
  return callServer(m_entry.UploadScreenShareStatisticsViewer, "UploadScreenShareStatisticsViewer", callback,
                    statistics, meeting, sessionId);
}

ServerResponse *MeetingInterface::UploadVideoReceiveStatistics(ScreenViewerStatistics statistics, MeetingInfo meeting,
                                                               std::string viewerNumber, CallbackInfo_s callback) {
  return callServer(m_entry.UploadVideoReceiveStatistics, "UploadVideoReceiveStatistics", callback, statistics,
                    meeting, viewerNumber);
}

ServerResponse *MeetingInterface::UploadVideoTransmitStatistics(ScreenShareStatistics statistics,
                                                                MeetingInfo meeting, std::string hostText,
                                                                CallbackInfo_s callback) {
  return callServer(m_entry.UploadVideoTransmitStatistics, "UploadVideoTransmitStatistics", callback, statistics,
                    meeting, hostText);
}

void MeetingInterface::GetCommChannelStatistics(CommChannelStatistics *statistics, CallbackInfo_s callback) {
  // This call returns nothing, so there is no status to test and callServer cannot be used: it
  // stores the result in a variable and reads its HTTP status. The null test and the logging are
  // therefore written out, and there is no 407 retry. The statistics pointer is passed on as
  // received and must stay valid during the call; if the entry point is missing, the target is
  // left untouched.
  if (m_entry.GetCommChannelStatistics)
    m_entry.GetCommChannelStatistics(m_handle, statistics, callback.callback, callback.context);
  else
    logMissingEntryPoint("GetCommChannelStatistics");
}

// --- Files ---------------------------------------------------------------------

int MeetingInterface::FileDownload(std::string url, std::string localPath, CallbackInfo_s callback) {
  // The int returned is treated as an HTTP status, so 407 leads to the proxy loop and 0 comes back
  // when the entry point is missing.
  return callServer(m_entry.FileDownload, "FileDownload", callback, url, localPath);
}

ServerResponse *MeetingInterface::UploadCrashLog(std::string zipPath, std::string description,
                                                 CallbackInfo_s callback) {
  return callServer(m_entry.UploadCrashLog, "UploadCrashLog", callback, zipPath, description);
}

// --- Channels --------------------------------------------------------------------

int MeetingInterface::SendCtrlIntrptMessage(std::string message, std::string kind, std::string target,
                                            CallbackInfo_s callback) {
  // Like FileDownload, this returns a bare status with no message, so a caller learns of a missing
  // entry point only through the value 0 and the log.
  return callServer(m_entry.SendCtrlIntrptMessage, "SendCtrlIntrptMessage", callback, message, kind, target);
}

void MeetingInterface::ListenInterruptNodeStart() {
  // The listener calls return void and so stay outside callServer, as GetCommChannelStatistics
  // does. With no result to return, a missing entry point leaves only a log entry, and the caller
  // cannot tell it from a start that worked.
  if (m_entry.ListenInterruptNodeStart)
    m_entry.ListenInterruptNodeStart(m_handle);
  else
    logMissingEntryPoint("ListenInterruptNodeStart");
}

void MeetingInterface::ListenInterruptNodeStop(CallbackInfo_s callback) {
  // Unlike the start call, the stop call takes a callback and passes on both the function and its
  // context.
  if (m_entry.ListenInterruptNodeStop)
    m_entry.ListenInterruptNodeStop(m_handle, callback.callback, callback.context);
  else
    logMissingEntryPoint("ListenInterruptNodeStop");
}

void MeetingInterface::ListenPresenterRoleNodeStart() {
  if (m_entry.ListenPresenterRoleNodeStart)
    m_entry.ListenPresenterRoleNodeStart(m_handle);
  else
    logMissingEntryPoint("ListenPresenterRoleNodeStart");
}

void MeetingInterface::ListenKeyFrameRequestNodeStart() {
  if (m_entry.ListenKeyFrameRequestNodeStart)
    m_entry.ListenKeyFrameRequestNodeStart(m_handle);
  else
    logMissingEntryPoint("ListenKeyFrameRequestNodeStart");
}

void MeetingInterface::ListenKeyFrameRequestNodeStop(CallbackInfo_s callback) {
  if (m_entry.ListenKeyFrameRequestNodeStop)
    m_entry.ListenKeyFrameRequestNodeStop(m_handle, callback.callback, callback.context);
  else
    logMissingEntryPoint("ListenKeyFrameRequestNodeStop");
}

int MeetingInterface::SendPresenterRoleEvent(std::string message, std::string kind, std::string recipient,
                                             CallbackInfo_s callback) {
  return callServer(m_entry.SendPresenterRoleEvent, "SendPresenterRoleEvent", callback, message, kind, recipient);
}

// --- Sign-in -----------------------------------------------------------------------

ConferenceInfo *MeetingInterface::GetAccountDetails(std::string userName, std::string passwordHash,
                                                    std::string token, CallbackInfo_s callback) {
  // The three credentials are passed on exactly as received. The passwordHash argument must
  // already be in the form the entry point expects, since no hashing happens here.
  return callServer(m_entry.GetAccountDetails, "GetAccountDetails", callback, userName, passwordHash, token);
}

IDPResponse *MeetingInterface::GetIDPInfo(std::string email, CallbackInfo_s callback) {
  // With a missing entry point, the caller gets the shared IDPResponse with status 0 and the
  // explanatory message, so checking the response inside it covers this case too.
  return callServer(m_entry.GetIDPInfo, "GetIDPInfo", callback, email);
}

SSOUser *MeetingInterface::ValidateIDPToken(std::string token, std::string identityProvider,
                                            CallbackInfo_s callback) {
  return callServer(m_entry.ValidateIDPToken, "ValidateIDPToken", callback, token, identityProvider);
}

ServerResponse *MeetingInterface::RecoverPasswordfromUsername(std::string userName, CallbackInfo_s callback) {
  return callServer(m_entry.RecoverPasswordfromUsername, "RecoverPasswordfromUsername", callback, userName);
}

// --- Meeting start, join and end ------------------------------------------------

ServerResponse *MeetingInterface::StartConferenceMeeting(std::string meetingId, System_Info systemInfo,
                                                         CallbackInfo_s callback) {
  // The entry point takes this structure by address. The pointer refers to the worker's own
  // parameter, which lives until the worker returns, and it is a named variable because callServer
  // needs an lvalue.
  System_Info *info = &systemInfo;
  return callServer(m_entry.StartConferenceMeeting, "StartConferenceMeeting", callback, meetingId, info);
}

// Returns a copy of the engine's record; the completion deletes it.
ConferenceInfo *MeetingInterface::GetConferenceMeetingDetails(MeetingInfo meeting, std::string conferenceCode,
                                                              std::string detailsToken, bool started,
                                                              CallbackInfo_s callback) {
  // The entry point receives the whole record by address and the participant id again as a
  // separate argument. Both come from the same by-value parameter, so they agree.
  MeetingInfo *info = &meeting;
  const ConferenceInfo *result = callServer(m_entry.GetConferenceMeetingDetails, "GetConferenceMeetingDetails",
                                            callback, info, meeting.participantId, conferenceCode, detailsToken,
                                            started);
  // The copy separates the caller's record from the one callServer returned, so deleting it
  // affects neither the engine's record nor the shared unavailable record. Returning result
  // directly would let the completion delete an object that later calls still use. The copy is
  // made even when the entry point is missing, so the caller may delete the result in every case.
  return new ConferenceInfo(*result);
}

VOIPConfig *MeetingInterface::GetVOIPConfiguration(std::string meetingId, std::string osName, std::string sipStack,
                                                   CallbackInfo_s callback) {
  return callServer(m_entry.GetVOIPConfiguration, "GetVOIPConfiguration", callback, meetingId, osName, sipStack);
}

JoinResult MeetingInterface::AddUserToConference(std::string meetingId, User user, ClientType clientType,
                                                 System_Info systemInfo, AddUserInfo join, CallbackInfo_s callback) {
  // The work is done by joinCall, which converts the join details and collects the participant id;
  // the viewer variant further down takes the same path.
  return joinCall(m_entry.AddUserToConference, "AddUserToConference", meetingId, user, clientType, systemInfo, join,
                  callback);
}

ServerResponse *MeetingInterface::NotifyMeetingStart(std::string meetingId, int value, CallbackInfo_s callback) {
  return callServer(m_entry.NotifyMeetingStart, "NotifyMeetingStart", callback, meetingId, value);
}

ServerResponse *MeetingInterface::NotifyParticipantJoin(std::string meetingId, std::string participantId, int value,
                                                        CallbackInfo_s callback) {
  return callServer(m_entry.NotifyParticipantJoin, "NotifyParticipantJoin", callback, meetingId, participantId,
                    value);
}

SessionResult MeetingInterface::StartSession(std::string meetingId, std::string participantId, std::string sessionId,
                                             CallbackInfo_s callback) {
  // The response and the token reach the caller together: the response is the return value of the
  // entry point, and the token is written through tokenOut straight into this object. If the entry
  // point is missing, the token keeps its initial value, so the response status must be checked
  // before the token is used.
  SessionResult result;
  std::string *tokenOut = &result.token;
  // The object must stay in place until this call ends, because tokenOut points inside it, and a
  // retry writes to the same string.
  result.response =
      callServer(m_entry.StartSession, "StartSession", callback, meetingId, participantId, sessionId, tokenOut);
  return result;
}

ServerResponse *MeetingInterface::EndSession(std::string meetingId, std::string sessionId, CallbackInfo_s callback) {
  return callServer(m_entry.EndSession, "EndSession", callback, meetingId, sessionId);
}

ServerResponse *MeetingInterface::EndConference(std::string meetingId, std::string conferenceCode,
                                                CallbackInfo_s callback) {
  return callServer(m_entry.EndConference, "EndConference", callback, meetingId, conferenceCode);
}

ServerResponse *MeetingInterface::EndConferenceMeeting(std::string meetingId, CallbackInfo_s callback) {
  return callServer(m_entry.EndConferenceMeeting, "EndConferenceMeeting", callback, meetingId);
}

// --- Participants and meeting properties ----------------------------------------

ServerResponse *MeetingInterface::MuteUnMute(std::string meetingId, std::string conferenceCode, MuteUnmuteInfo mute,
                                             CallbackInfo_s callback) {
  // The entry point takes the mute state as a 32-bit word, so the flag is reduced to exactly 1 or
  // 0 first. The other two values can be passed straight from the parameter because its members
  // are lvalues.
  int32_t muteWord = mute.mute ? 1 : 0;
  return callServer(m_entry.MuteUnMute, "MuteUnMute", callback, meetingId, conferenceCode, mute.participantId,
                    muteWord, mute.kind);
}

ServerResponse *MeetingInterface::LowerAllHands(std::string meetingId, std::string conferenceCode,
                                                CallbackInfo_s callback) {
  return callServer(m_entry.LowerAllHands, "LowerAllHands", callback, meetingId, conferenceCode);
}

ServerResponse *MeetingInterface::LowerParticipantHand(std::string meetingId, std::string conferenceCode,
                                                       std::string participantId, CallbackInfo_s callback) {
  return callServer(m_entry.LowerParticipantHand, "LowerParticipantHand", callback, meetingId, conferenceCode,
                    participantId);
}

ServerResponse *MeetingInterface::UnmuteParticipantWithLowerHand(std::string meetingId, std::string conferenceCode,
                                                                 std::string participantId,
                                                                 CallbackInfo_s callback) {
  return callServer(m_entry.UnmuteParticipantWithLowerHand, "UnmuteParticipantWithLowerHand", callback, meetingId,
                    conferenceCode, participantId);
}

ServerResponse *MeetingInterface::HangUpParticipant(std::string meetingId, std::string conferenceCode,
                                                    std::string participantId, CallbackInfo_s callback) {
  return callServer(m_entry.HangUpParticipant, "HangUpParticipant", callback, meetingId, conferenceCode,
                    participantId);
}

ServerResponse *MeetingInterface::RemoveUserFromConference(std::string meetingId, std::string participantId,
                                                           CallbackInfo_s callback) {
  return callServer(m_entry.RemoveUserFromConference, "RemoveUserFromConference", callback, meetingId,
                    participantId);
}

ServerResponse *MeetingInterface::LockMeeting(std::string meetingId, bool lock, CallbackInfo_s callback) {
  // The flag is passed on unchanged, so the same worker serves for both true and false, and
  // nothing here remembers the current lock state.
  return callServer(m_entry.LockMeeting, "LockMeeting", callback, meetingId, lock);
}

ServerResponse *MeetingInterface::LockConference(std::string meetingId, std::string conferenceCode, bool lock,
                                                 CallbackInfo_s callback) {
  return callServer(m_entry.LockConference, "LockConference", callback, meetingId, conferenceCode, lock);
}

ServerResponse *MeetingInterface::SetConferenceMode(std::string meetingId, std::string conferenceCode,
                                                    bool lectureMode, CallbackInfo_s callback) {
  return callServer(m_entry.SetConferenceMode, "SetConferenceMode", callback, meetingId, conferenceCode,
                    lectureMode);
}

ServerResponse *MeetingInterface::SetMeetingTopic(std::string meetingId, std::string topic, CallbackInfo_s callback) {
  return callServer(m_entry.SetMeetingTopic, "SetMeetingTopic", callback, meetingId, topic);
}

ServerResponse *MeetingInterface::UpdateBillingCode(std::string meetingId, std::string meetingNumber,
                                                    std::string billingCode, CallbackInfo_s callback) {
  return callServer(m_entry.UpdateBillingCode, "UpdateBillingCode", callback, meetingId, meetingNumber,
                    billingCode);
}

ServerResponse *MeetingInterface::CallMeHost(CallMEHost_s request, CallbackInfo_s callback) {
  // The address is that of the worker's own copy of the request, so it stays valid through every
  // retry but not after the worker returns.
  CallMEHost_s *pointer = &request;
  return callServer(m_entry.CallMeHost, "CallMeHost", callback, pointer);
}

ServerResponse *MeetingInterface::RequestVideoAccess(std::string accountUserName, CallbackInfo_s callback) {
  return callServer(m_entry.RequestVideoAccess, "RequestVideoAccess", callback, accountUserName);
}

SessionResult MeetingInterface::StartVideo(std::string meetingId, std::string participantId,
                                           CallbackInfo_s callback) {
  // Follows the same pattern as StartSession: the token is written into this object during the
  // call, and the response is added when the call returns.
  SessionResult result;
  std::string *tokenOut = &result.token;
  result.response = callServer(m_entry.StartVideo, "StartVideo", callback, meetingId, participantId, tokenOut);
  return result;
}

ServerResponse *MeetingInterface::StopVideo(std::string meetingId, std::string participantId,
                                            CallbackInfo_s callback) {
  return callServer(m_entry.StopVideo, "StopVideo", callback, meetingId, participantId);
}

ServerResponse *MeetingInterface::SendMeetingConferenceSettings(MeetingConference meeting,
                                                                MeetingCustomInfo_s customInfo,
                                                                ConferencePreference preference,
                                                                AccountSetting accountSetting,
                                                                CallbackInfo_s callback) {
  // These three structures are passed by address, while the meeting contributes only its id and
  // conference code as separate arguments. All the pointers refer to parameters of this worker and
  // end with it.
  MeetingCustomInfo_s *info = &customInfo;
  ConferencePreference *settings = &preference;
  AccountSetting *account = &accountSetting;
  return callServer(m_entry.SendMeetingConferenceSettings, "SendMeetingConferenceSettings", callback,
                    meeting.meetingId, meeting.conferenceCode, info, settings, account);
}

ServerResponse *MeetingInterface::SendMeetingCustomInformation(std::string meetingId, MeetingCustomInfo_s customInfo,
                                                               CallbackInfo_s callback) {
  MeetingCustomInfo_s *info = &customInfo;
  return callServer(m_entry.SendMeetingCustomInformation, "SendMeetingCustomInformation", callback, meetingId, info);
}

ServerResponse *MeetingInterface::StartMeetingRecording(std::string meetingId, std::string meetingNumber,
                                                        CallbackInfo_s callback) {
  return callServer(m_entry.StartMeetingRecording, "StartMeetingRecording", callback, meetingId, meetingNumber);
}

ServerResponse *MeetingInterface::StopMeetingRecording(std::string meetingId, std::string meetingNumber,
                                                       CallbackInfo_s callback) {
  return callServer(m_entry.StopMeetingRecording, "StopMeetingRecording", callback, meetingId, meetingNumber);
}

// --- Presenter role and remote control -------------------------------------------

#define QV_DEFINE_ROLE_OPERATION(name)                                                                           \
  ServerResponse *MeetingInterface::name(std::string meetingId, std::string meetingNumber, std::string viewerId, \
                                         CallbackInfo_s callback) {                                              \
    return callServer(m_entry.name, #name, callback, meetingId, meetingNumber, viewerId);                        \
  }
// Each line defines one complete member function. PresenterRoleRequest, for example, becomes a
// method that calls m_entry.PresenterRoleRequest and gives "PresenterRoleRequest" as the name to
// log, since #name turns the argument into a string. The method, the entry member and the logged
// text therefore cannot drift apart, but a new operation needs the same name in both the class and
// the entry table, and the same three string arguments.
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

ConferenceInfo *MeetingInterface::GetMeetingDetailsViewer(std::string sessionOrMeetingId, std::string participantId,
                                                          CallbackInfo_s callback) {
  // The first argument is passed on without any check of which kind of id it holds. The record
  // comes back as callServer gives it, without the copy made in GetConferenceMeetingDetails, so it
  // may be the shared unavailable record and must not be deleted on the same terms.
  return callServer(m_entry.GetMeetingDetailsViewer, "GetMeetingDetailsViewer", callback, sessionOrMeetingId,
                    participantId);
}

JoinResult MeetingInterface::AddUserToConferenceViewer(std::string meetingId, User user, ClientType clientType,
                                                       System_Info systemInfo, AddUserInfo join,
                                                       CallbackInfo_s callback) {
  // Only the entry point and the logged name differ from AddUserToConference, so a change in
  // joinCall affects both ways of joining.
  return joinCall(m_entry.AddUserToConferenceViewer, "AddUserToConferenceViewer", meetingId, user, clientType,
                  systemInfo, join, callback);
}

ServerResponse *MeetingInterface::RemoveUserFromConferenceViewer(std::string meetingId, std::string participantId,
                                                                 CallbackInfo_s callback) {
  return callServer(m_entry.RemoveUserFromConferenceViewer, "RemoveUserFromConferenceViewer", callback, meetingId,
                    participantId);
}
