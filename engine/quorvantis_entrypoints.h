/*
 * Fixes the contract between program and engine twice over: as prototypes that give the pointer
 * types, and as a list macro that names the functions to resolve. A user of
 * QV_SESSION_ENTRY_POINTS passes its own macro as X and gets one expansion per name, so declaring,
 * storing and resolving pointers can all be generated from the one list. Control starts with a
 * handle from one of the Get...RestHandle functions, goes through calls that carry that handle,
 * and ends with its release. A new entry point needs a prototype here and a place in the list.
 */
#pragma once

// The session core's entry points of the engine library "quorvantis".
//
// The engine defines these functions; the program never links against them.
// It loads the library at run time, resolves each name with QLibrary and
// takes the pointer type from the prototype here (decltype(&Name)), so both
// sides agree on every argument list. Nothing throws across the boundary.
//
// Conventions: REST entry points take the engine handle first and the two
// words of CallbackInfo_s last. Result records are never null and stay the
// engine's (valid at least until the same entry point has been called eight
// more times on the same handle). Callbacks never run on the caller's thread.

#include "engine/quorvantis_abi.h"

#if defined(QUORVANTIS_BUILDING_ENGINE)
// Keeps the functions in the library's dynamic symbol table even when the engine is built with
// hidden visibility as its default. Without it such a build would still link, but QLibrary would
// find no symbol under the name. The chat header includes this one and uses the same macro for its
// own functions.
#define QV_API __attribute__((visibility("default")))
#else
#define QV_API
#endif

extern "C" {

// Handles and settings (synchronous).
QV_API int GetRestHandle(RestHandleConfig *config);
// Like the two functions after it, takes a second configuration for its channel besides the common
// RestHandleConfig. All four kinds of handle come back as a plain int, so the compiler cannot tell
// them apart: an interrupt handle passed to ListenPresenterRoleNodeStart compiles. Keep them in
// clearly separate variables.
QV_API int GetCtrlIntrpRestHandle(RestHandleConfig *config, InterruptChannelConfig *channel);
QV_API int GetPresenterRoleRestHandle(RestHandleConfig *config, PresenterRoleChannelConfig *channel);
QV_API int GetKeyFrameRequestRestHandle(RestHandleConfig *config, ChannelHandleConfig *channel);
// The one release function for the handles of all four creating functions above. It takes the
// number by value, so the caller's variable still holds the old handle afterwards and has to be
// cleared or left unused.
QV_API void ReleaseRestHandle(int handle);
// Addressed to one handle and returning nothing, so the caller learns of no failure here. The chat
// has no handle and takes its proxy through ChatChangeProxySettings, which makes a proxy change
// during a meeting with chat two separate calls.
QV_API void ChangeProxySettings(int handle, RestProxySetting *proxy);
// Works on an existing handle, so a new token does not require creating the handle again and
// changing the number the rest of the program holds.
QV_API void ChangeAuthToken(int handle, AuthTokenInfo *token);

// Account.
QV_API ConferenceInfo *GetAccountDetails(int handle, const std::string &userName,
                                         const std::string &passwordHash, const std::string &token,
                                         void *callback, void *context);

// Meeting.
QV_API ServerResponse *StartConferenceMeeting(int handle, const std::string &meetingId,
                                              System_Info *systemInfo, void *callback, void *context);
// C linkage leaves the parameter types out of the symbol name. If a parameter is changed on one
// side only, the name still resolves and the call then passes wrong arguments without any error,
// so program and engine have to be rebuilt together after a change to a prototype.
QV_API ServerResponse *NotifyMeetingStart(int handle, const std::string &meetingId, int value,
                                          void *callback, void *context);
// Callback and context are both void pointers, here and in the other calls that take them.
// Swapping the two, or passing a function with the wrong signature, compiles without a warning;
// the caller has to match the signature the engine expects.
QV_API ConferenceInfo *GetMeetingDetails(int handle, const std::string &meetingId, void *callback,
                                         void *context);
// participantId is a non-const reference, unlike the strings around it. It needs a named
// std::string, because a temporary or a literal does not bind to it, and the engine is free to
// change its content.
QV_API ConferenceInfo *GetConferenceMeetingDetails(int handle, MeetingInfo *meeting,
                                                   std::string &participantId,
                                                   const std::string &conferenceCode,
                                                   const std::string &detailsToken, bool started,
                                                   void *callback, void *context);
QV_API ServerResponse *GetServerDetails(int handle, void *callback, void *context);
// Example of how long a result lasts: the record of a first call on handle 3 holds until eight
// more RefreshJWTokens calls on handle 3. Calls on another handle or to another entry point do not
// count towards the eight. Code that keeps a result longer has to copy the fields, not the
// pointer.
QV_API ServerResponse *RefreshJWTokens(int handle, void *callback, void *context);
// The new participant's number comes back through participantIdOut, not through the returned
// record's type, so the caller supplies an int for it. user, systemInfo, audioId and joinValue are
// non-const references and may differ after the call; pass copies where the original values are
// still needed.
QV_API ServerResponse *AddUserToConference(int handle, const std::string &meetingId, User &user,
                                           ClientType clientType, System_Info &systemInfo,
                                           std::string &audioId, std::string &joinValue, int flag,
                                           int *participantIdOut, void *callback, void *context);
QV_API ServerResponse *NotifyParticipantJoin(int handle, const std::string &meetingId,
                                             const std::string &participantId, int value,
                                             void *callback, void *context);

// Media sessions.
QV_API ServerResponse *StartSession(int handle, const std::string &meetingId,
                                    const std::string &participantId, std::string &sessionId,
                                    std::string *sessionTokenOut, void *callback, void *context);
// Takes the sessionId that StartSession has in its parameter list, again as a non-const reference.
// The caller therefore keeps that string as a variable from the start of the session to its end.
QV_API ServerResponse *PauseSession(int handle, const std::string &meetingId, std::string &sessionId,
                                    void *callback, void *context);
QV_API ServerResponse *EndSession(int handle, const std::string &meetingId, std::string &sessionId,
                                  void *callback, void *context);
// Video is addressed by meeting and participant and has no session id, so StopVideo needs the same
// two ids and not the string used for StartSession.
QV_API ServerResponse *StartVideo(int handle, const std::string &meetingId,
                                  const std::string &participantId, std::string *videoTokenOut,
                                  void *callback, void *context);
QV_API ServerResponse *StopVideo(int handle, const std::string &meetingId,
                                 const std::string &participantId, void *callback, void *context);

// Leaving and account mail.
QV_API ServerResponse *RemoveUserFromConference(int handle, const std::string &meetingId,
                                                const std::string &participantId, void *callback,
                                                void *context);
// Names the meeting alone, while RemoveUserFromConference also names a participant. The shorter
// argument list is the visible difference between ending the meeting and taking one person out of
// it.
QV_API ServerResponse *EndConferenceMeeting(int handle, const std::string &meetingId, void *callback,
                                            void *context);
// The lower-case "from" is part of the exported symbol. Names are looked up letter by letter, so
// correcting the spelling on one side would make the lookup fail.
QV_API ServerResponse *RecoverPasswordfromUsername(int handle, const std::string &userName,
                                                   void *callback, void *context);
QV_API ServerResponse *RequestVideoAccess(int handle, const std::string &accountUserName,
                                          void *callback, void *context);

// Meeting settings.
QV_API ServerResponse *SendMeetingCustomInformation(int handle, const std::string &meetingId,
                                                    MeetingCustomInfo_s *customInfo, void *callback,
                                                    void *context);
// Carries the same MeetingCustomInfo_s as SendMeetingCustomInformation and adds two further
// records, so a change to that structure affects both calls.
QV_API ServerResponse *SendMeetingConferenceSettings(int handle, const std::string &meetingId,
                                                     const std::string &conferenceCode,
                                                     MeetingCustomInfo_s *customInfo,
                                                     ConferencePreference *preference,
                                                     AccountSetting *accountSetting, void *callback,
                                                     void *context);

// Statistics, logs, files.
QV_API ServerResponse *UploadScreenShareStatistics(int handle, ScreenShareStatistics statistics,
                                                   MeetingInfo meeting, const std::string &sessionId,
                                                   const std::string &remotePresenter, void *callback,
                                                   void *context);
// The statistics and the meeting are passed by value. The call works on copies, and the caller may
// go on counting in its own record; in return both sides must agree exactly on the size and layout
// of the structures.
QV_API ServerResponse *UploadScreenShareStatisticsViewer(int handle, ScreenViewerStatistics statistics,
                                                         MeetingInfo meeting,
                                                         const std::string &sessionId, void *callback,
                                                         void *context);
// Reuses ScreenShareStatistics for sent video, so a field added for screen sharing also becomes
// part of this upload's argument.
QV_API ServerResponse *UploadVideoTransmitStatistics(int handle, ScreenShareStatistics statistics,
                                                     MeetingInfo meeting, const std::string &hostText,
                                                     void *callback, void *context);
// Has exactly the same parameter types as UploadScreenShareStatisticsViewer, although the string
// means a viewer number here and a session id there. A mix-up of the two compiles.
QV_API ServerResponse *UploadVideoReceiveStatistics(int handle, ScreenViewerStatistics statistics,
                                                    MeetingInfo meeting,
                                                    const std::string &viewerNumber, void *callback,
                                                    void *context);
// MeetingStatistics is also what the chat hands to ChatAppStatsCallback, again by value, so a
// change to its layout reaches the chat boundary too. The three ids are all strings, and their
// order, meeting id, meeting number, participant id, is not checked by the compiler.
QV_API ServerResponse *UploadMeetingStatistics(int handle, MeetingStatistics statistics,
                                               const std::string &meetingId,
                                               const std::string &meetingNumber,
                                               const std::string &participantId, void *callback,
                                               void *context);
QV_API ServerResponse *UploadAudioCallStatistics(int handle, AudioCallStatistics statistics,
                                                 const std::string &meetingId,
                                                 const std::string &meetingNumber,
                                                 const std::string &participantId, void *callback,
                                                 void *context);
QV_API ServerResponse *UploadCrashLog(int handle, const std::string &zipPath,
                                      const std::string &description, void *callback, void *context);
// Returns a plain number instead of a ServerResponse, so there is no record to read a message
// from.
QV_API int FileDownload(int handle, const std::string &url, const std::string &localPath,
                        void *callback, void *context);
// Identifies the download by its handle alone. With two downloads on one handle the call could not
// say which is meant, unlike ChatFileDownloadAbort, which takes a file id.
QV_API int FileDownloadAbort(int handle);
// Returns nothing; the figures go into the record the caller supplies. That record has to outlive
// the engine's use of it.
QV_API void GetCommChannelStatistics(int handle, CommChannelStatistics *statistics, void *callback,
                                     void *context);

// Meeting properties.
QV_API ServerResponse *UpdateBillingCode(int handle, const std::string &meetingId,
                                         const std::string &meetingNumber,
                                         const std::string &billingCode, void *callback,
                                         void *context);
QV_API ServerResponse *SetMeetingTopic(int handle, const std::string &meetingId,
                                       const std::string &topic, void *callback, void *context);
// One function for both directions: true locks and false unlocks.
QV_API ServerResponse *LockMeeting(int handle, const std::string &meetingId, bool lock,
                                   void *callback, void *context);
QV_API ServerResponse *LockConference(int handle, const std::string &meetingId,
                                      const std::string &conferenceCode, bool lock, void *callback,
                                      void *context);
// Shares its pointer type with LockConference, where the bool means locked rather than lecture
// mode, so the compiler does not notice if one is stored or called in place of the other.
QV_API ServerResponse *SetConferenceMode(int handle, const std::string &meetingId,
                                         const std::string &conferenceCode, bool lectureMode,
                                         void *callback, void *context);

// Recording.
QV_API ServerResponse *StartRecording(int handle, const std::string &meetingId, void *callback,
                                      void *context);
// Names the meeting and no particular recording, so the caller has no recording id to keep between
// start and stop.
QV_API ServerResponse *StopRecording(int handle, const std::string &meetingId, void *callback,
                                     void *context);
QV_API ServerResponse *StartMeetingRecording(int handle, const std::string &meetingId,
                                             const std::string &meetingNumber, void *callback,
                                             void *context);
QV_API ServerResponse *StopMeetingRecording(int handle, const std::string &meetingId,
                                            const std::string &meetingNumber, void *callback,
                                            void *context);

// Remote control and presenter role: meeting id, meeting number, viewer id.
#define QV_DECLARE_ROLE_ENTRY(name)                                                            \
  QV_API ServerResponse *name(int handle, const std::string &meetingId,                       \
                              const std::string &meetingNumber, const std::string &viewerId,   \
                              void *callback, void *context);
// The macro already ends in a semicolon, which is why these lines have none. For example, this one
// becomes a full prototype of RemoteCtrlRequest with three string ids in a row. One shared shape
// lets the program handle the twelve functions through a single pointer type, but swapped ids
// compile.
QV_DECLARE_ROLE_ENTRY(RemoteCtrlRequest)
QV_DECLARE_ROLE_ENTRY(RemoteCtrlAccept)
QV_DECLARE_ROLE_ENTRY(RemoteCtrlReject)
QV_DECLARE_ROLE_ENTRY(RemoteCtrlStart)
QV_DECLARE_ROLE_ENTRY(RemoteCtrlStop)
QV_DECLARE_ROLE_ENTRY(RemoteCtrlReset)
QV_DECLARE_ROLE_ENTRY(PresenterRoleRequest)
QV_DECLARE_ROLE_ENTRY(PresenterRoleAccept)
QV_DECLARE_ROLE_ENTRY(PresenterRoleReject)
QV_DECLARE_ROLE_ENTRY(PresenterRoleStart)
QV_DECLARE_ROLE_ENTRY(PresenterRoleStop)
QV_DECLARE_ROLE_ENTRY(PresenterRoleReset)
#undef QV_DECLARE_ROLE_ENTRY

// Interrupt channel (interrupt handle).
QV_API int SendCtrlIntrptMessage(int handle, const std::string &message, const std::string &kind,
                                 const std::string &target, void *callback, void *context);
// Takes no callback pair, whereas the stop does, so the start itself has no place to report a
// result to.
QV_API void ListenInterruptNodeStart(int handle);
QV_API void ListenInterruptNodeStop(int handle, void *callback, void *context);

// Presenter-role channel (presenter-role handle).
QV_API int SendPresenterRoleEvent(int handle, const std::string &message, const std::string &kind,
                                  const std::string &recipient, void *callback, void *context);
QV_API int SendPresenterRoleHeartbeat(int handle, void *callback, void *context);
QV_API void ListenPresenterRoleNodeStart(int handle);
QV_API void ListenPresenterRoleNodeStop(int handle, void *callback, void *context);

// Key-frame request channel (key-frame handle).
QV_API void ListenKeyFrameRequestNodeStart(int handle);
// This channel has a start and a stop but no sending function here, unlike the interrupt and
// presenter-role channels.
QV_API void ListenKeyFrameRequestNodeStop(int handle, void *callback, void *context);

// Remote-presenter viewer (viewer REST handle).
QV_API ConferenceInfo *GetMeetingDetailsViewer(int handle, const std::string &sessionOrMeetingId,
                                               const std::string &participantId, void *callback,
                                               void *context);
// Has the same parameter list as AddUserToConference. It needs a name of its own, since two
// functions with C linkage cannot share a name as overloads; which of the two is called depends on
// the name, and the handle has to fit it.
QV_API ServerResponse *AddUserToConferenceViewer(int handle, const std::string &meetingId,
                                                 User &user, ClientType clientType,
                                                 System_Info &systemInfo, std::string &audioId,
                                                 std::string &joinValue, int flag,
                                                 int *participantIdOut, void *callback,
                                                 void *context);
QV_API ServerResponse *RemoveUserFromConferenceViewer(int handle, const std::string &meetingId,
                                                      const std::string &participantId,
                                                      void *callback, void *context);

// Audio and participants.
QV_API VOIPConfig *GetVOIPConfiguration(int handle, const std::string &meetingId,
                                        const std::string &osName, const std::string &sipStack,
                                        void *callback, void *context);
// mute and kind are neighbouring integers, so exchanging them compiles. participantId is a
// non-const reference and needs a named string.
QV_API ServerResponse *MuteUnMute(int handle, const std::string &meetingId,
                                  const std::string &conferenceCode, std::string &participantId,
                                  int32_t mute, int kind, void *callback, void *context);
QV_API ServerResponse *LowerAllHands(int handle, const std::string &meetingId,
                                     const std::string &conferenceCode, void *callback,
                                     void *context);
QV_API ServerResponse *LowerParticipantHand(int handle, const std::string &meetingId,
                                            const std::string &conferenceCode,
                                            const std::string &participantId, void *callback,
                                            void *context);
// Covers unmuting and lowering the hand in one call, where MuteUnMute and LowerParticipantHand
// would take two. Its parameter types equal those of LowerParticipantHand and HangUpParticipant,
// so a wrong name in this group is not caught at compile time.
QV_API ServerResponse *UnmuteParticipantWithLowerHand(int handle, const std::string &meetingId,
                                                      const std::string &conferenceCode,
                                                      const std::string &participantId,
                                                      void *callback, void *context);
QV_API ServerResponse *HangUpParticipant(int handle, const std::string &meetingId,
                                         const std::string &conferenceCode,
                                         const std::string &participantId, void *callback,
                                         void *context);
QV_API ServerResponse *CallMeHost(int handle, CallMEHost_s *request, void *callback, void *context);
// Needs the conference code besides the meeting id, which EndConferenceMeeting does not take; the
// two are separate requests with different pointer types.
QV_API ServerResponse *EndConference(int handle, const std::string &meetingId,
                                     const std::string &conferenceCode, void *callback,
                                     void *context);

// Single sign-on.
QV_API SSOUser *ValidateIDPToken(int handle, const std::string &token,
                                 const std::string &identityProvider, void *callback, void *context);
QV_API IDPResponse *GetIDPInfo(int handle, const std::string &email, void *callback, void *context);

// Video pages.
QV_API ServerResponse *SubscribeMCUPage(int handle, const std::string &meetingId, int pageKey,
                                        void *callback, void *context);
// Takes the same meeting id and page key as SubscribeMCUPage, so the caller has to remember the
// key of a page for as long as it is subscribed.
QV_API ServerResponse *UnSubscribeMCUPage(int handle, const std::string &meetingId, int pageKey,
                                          void *callback, void *context);

// Trace log: the sink every own trace line goes through, and its start.
QV_API void ScreenShareLog(int severity, const char *sourceFile, const char *function, int line,
                           const char *text);
// The three log functions take no handle and are not in QV_SESSION_ENTRY_POINTS. Expanding that
// list therefore yields no pointers for them, and code that needs them has to name them itself.
QV_API void ScreenShareLoggingStart(int severity, const char *logFilePath);
QV_API void ScreenShareLoggingStop();

}  // extern "C"

// The 82 session-core entry points, in the order the binding resolves them.
#define QV_SESSION_ENTRY_POINTS(X)                                                              \
  X(GetRestHandle) X(GetCtrlIntrpRestHandle) X(GetPresenterRoleRestHandle)                      \
  X(GetKeyFrameRequestRestHandle) X(ReleaseRestHandle)                                          \
  X(GetAccountDetails) X(ChangeProxySettings) X(ChangeAuthToken)                                \
  X(StartConferenceMeeting) X(NotifyMeetingStart) X(GetMeetingDetails)                          \
  X(GetConferenceMeetingDetails) X(GetServerDetails) X(RefreshJWTokens)                         \
  X(AddUserToConference) X(NotifyParticipantJoin)                                               \
  X(StartSession) X(PauseSession) X(EndSession) X(StartVideo) X(StopVideo)                      \
  X(RemoveUserFromConference) X(EndConferenceMeeting) X(RecoverPasswordfromUsername)            \
  X(RequestVideoAccess)                                                                         \
  X(SendMeetingCustomInformation) X(SendMeetingConferenceSettings)                              \
  X(UploadScreenShareStatistics) X(UploadScreenShareStatisticsViewer)                           \
  X(UploadVideoTransmitStatistics) X(UploadVideoReceiveStatistics) X(UploadMeetingStatistics)   \
  X(UploadAudioCallStatistics) X(UploadCrashLog) X(FileDownload) X(FileDownloadAbort)           \
  X(GetCommChannelStatistics)                                                                   \
  X(UpdateBillingCode) X(SetMeetingTopic) X(LockMeeting) X(LockConference)                      \
  X(SetConferenceMode)                                                                          \
  X(StartRecording) X(StopRecording) X(StartMeetingRecording) X(StopMeetingRecording)           \
  X(RemoteCtrlRequest) X(RemoteCtrlAccept) X(RemoteCtrlReject) X(RemoteCtrlStart)               \
  X(RemoteCtrlStop) X(RemoteCtrlReset)                                                          \
  X(SendCtrlIntrptMessage) X(ListenInterruptNodeStart) X(ListenInterruptNodeStop)               \
  X(PresenterRoleRequest) X(PresenterRoleAccept) X(PresenterRoleReject) X(PresenterRoleStart)   \
  X(PresenterRoleStop) X(PresenterRoleReset) X(SendPresenterRoleEvent)                          \
  X(SendPresenterRoleHeartbeat) X(ListenPresenterRoleNodeStart) X(ListenPresenterRoleNodeStop)  \
  X(ListenKeyFrameRequestNodeStart) X(ListenKeyFrameRequestNodeStop)                            \
  X(GetMeetingDetailsViewer) X(AddUserToConferenceViewer) X(RemoveUserFromConferenceViewer)     \
  X(GetVOIPConfiguration) X(MuteUnMute) X(LowerAllHands) X(LowerParticipantHand)                \
  X(UnmuteParticipantWithLowerHand) X(HangUpParticipant) X(CallMeHost) X(EndConference)         \
  X(ValidateIDPToken) X(GetIDPInfo)                                                             \
  X(SubscribeMCUPage) X(UnSubscribeMCUPage)
