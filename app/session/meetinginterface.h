/*
 * Gives session code a way to make the engine's blocking server calls without holding up the GUI
 * thread. A set-up loads the library, fills the table of entry points and stores the engine's
 * handle. After that, startWorker counts a piece of work, runs it on the shared pool and returns a
 * watcher, while a Completion ties the end of that watcher to a receiver. The worker count and the
 * dispose flag share one mutex, which keeps a binding alive while workers use it. The order for an
 * owner is set-up, start functions, releaseRestHandle, dispose.
 */
#pragma once

#include <QFutureWatcher>
#include <QLibrary>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>
#include <string>

#include "engine/quorvantis_entrypoints.h"

// Client-side part of the join request: the audio identifier, a flag and the
// join value ("30" for the meeting join, "50" for the remote presenter).
struct AddUserInfo {
  // A QString copy shares its text through an atomic count, so this record can be passed by value
  // to a pool thread.
  QString audioId;
  int flag = 1;
  QString joinValue;
};

// Result of the join workers: the engine's response and the participant id
// the service assigned (written by the engine through its out-pointer).
struct JoinResult {
  // Null until a worker fills it in, so test it before reading. Copying a JoinResult copies only
  // the pointer, not the record behind it.
  ServerResponse *response = nullptr;
  // Stays 0 when the engine writes no id.
  int participantId = 0;
};

// Result of StartSession and StartVideo: the response and the token the
// engine wrote.
struct SessionResult {
  ServerResponse *response = nullptr;
  // A string of its own, not a pointer into an engine record, so it stays valid for as long as the
  // SessionResult or a copy of it does.
  std::string token;
};

// What runs when a worker has ended: a member function of the receiver,
// called on the receiver's thread with the watcher as the sender. An empty
// completion (no receiver) runs nothing.
class Completion {
 public:
  // Leaves m_run empty as well. Calling an empty std::function throws, so the null receiver is
  // what attachTo must test first.
  Completion() = default;
  // Receiver is deduced from both arguments and must come out the same. For a member function
  // inherited from a base class, the pointer names the base and deduction fails; cast the receiver
  // to the base or use the std::function form. The receiver must be a QObject, because it is
  // stored as one. The watcher is dropped here, so a completion that needs the result takes the
  // other form.
  template <class Receiver>
  Completion(Receiver *receiver, void (Receiver::*completion)())
      : m_receiver(receiver), m_run([receiver, completion](QFutureWatcherBase *) { (receiver->*completion)(); }) {}
  // A completion that is given the finished watcher.
  Completion(QObject *receiver, std::function<void(QFutureWatcherBase *)> run)
      : m_receiver(receiver), m_run(std::move(run)) {}

  // Must run before the watcher gets its future, as startWorker does; a connection made later
  // could miss the finish of a short worker.
  void attachTo(QFutureWatcherBase *watcher) const {
    if (!m_receiver) return;
    // The receiver is the context of the connection: Qt runs the lambda on the receiver's thread
    // and drops the connection when the receiver is destroyed, so a late worker never calls into a
    // deleted object. The function is copied into the lambda because the Completion itself is
    // usually gone by the time the worker ends.
    QObject::connect(watcher, &QFutureWatcherBase::finished, m_receiver, [watcher, run = m_run] { run(watcher); });
  }

 private:
  // Not owned. It decides both the thread the completion runs on and whether there is a completion
  // at all.
  QObject *m_receiver = nullptr;
  // Given the finished watcher as its base type; a completion that wants the result must cast it
  // to the QFutureWatcher of the right result type.
  std::function<void(QFutureWatcherBase *)> m_run;
};

// The engine's session-core entry points, null until LibInit resolves them.
struct MeetingEntryPoints {
// For GetRestHandle this declares a pointer named GetRestHandle with the exact type of the
// engine's function. The leading :: is needed to name the global function and not the member being
// declared. decltype does not evaluate its operand, so the program needs no link-time reference to
// the engine.
#define QV_ENTRY_POINTER(name) decltype(&::name) name = nullptr;
  // The same list drives LibInit's resolving, so a name added to it gets both its pointer here and
  // its lookup there; the two cannot drift apart.
  QV_SESSION_ENTRY_POINTS(QV_ENTRY_POINTER)
#undef QV_ENTRY_POINTER
};

// The session core's binding to the engine library: one object per engine
// handle (main or viewer REST handle, interrupt, presenter-role or key-frame
// channel).
//
// Threads: the set-ups, releaseRestHandle, fileDownloadAbort,
// changeProxySettings and the start functions run on the GUI thread. Each
// start function runs its worker (named after the entry point) on the
// binding's own thread pool and returns a watcher whose finished() runs the
// given completion on its receiver's thread. Result records stay the engine's, except the copy that
// the GetConferenceMeetingDetails worker returns, which the completion
// deletes.
//
// A worker whose call is answered with HTTP 407 emits sig_ProxyRequired
// with two empty strings (the handler connects it blocking queued), hands
// the current proxy to the engine and calls again when the user was asked
// since that call went out (ProxyPromptLedger), else ends with the 407
// answer. An entry point
// the library lacks fails only its own operation: the worker returns a
// result with HTTP status 0.
//
// Lifetime: created without parent; owners call dispose() instead of delete,
// which deletes the object once none of its workers runs.
class MeetingInterface : public QObject {
  Q_OBJECT
 public:
  // The new binding has handle 0 and null entry points. One of the four init functions must run
  // before any call that passes the handle.
  MeetingInterface();

  // Deletes the object now when no worker runs, else as soon as the last one
  // has ended. GUI thread. The engine handle must have been released first.
  void dispose();

  // Loads the engine and resolves the entry points; always true.
  bool LibInit();
  // Calls LibInit itself, so no separate call is needed. The result is a constant true and says
  // nothing about the engine; look at handle() or entryPoints() for that.
  bool init(RestHandleConfig config);
  // The three channel set-ups share openChannelHandle and differ in the configuration they store
  // and in the entry point they ask for the handle. Each replaces m_handle, so one object serves
  // one channel.
  bool initInterruptChannel(RestHandleConfig config, InterruptChannelConfig channel);
  bool initPresenterRoleChannel(RestHandleConfig config, PresenterRoleChannelConfig channel);
  bool initKeyFrameRequestChannel(RestHandleConfig config, ChannelHandleConfig channel);
  // dispose() does not do this for the owner. Call it while the binding still exists, since it
  // needs both the resolved pointer and m_handle.
  void releaseRestHandle();
  // Runs directly on the calling thread, not as a worker, so it can reach the engine while a
  // download holds a pool thread. False when the engine answers 0 or has no such entry point.
  bool fileDownloadAbort();
  // Hands over the proxy given by the caller and does not consult the proxy source, unlike
  // answerProxyRequest. The parameter is by value because the engine receives a writable pointer
  // to it.
  void changeProxySettings(RestProxySetting proxy);
  void changeAuthToken(AuthTokenInfo token);
  // Runs the source on the calling thread. The source must therefore cope with calls from several
  // pool threads at once, as no lock is held while it runs.
  RestProxySetting getRestProxySetting();

  // The number is kept after releaseRestHandle, so a nonzero value does not show that the handle
  // is still open.
  int handle() const { return m_handle; }
  // Includes workers that are queued but have not begun. Pool threads lower the count at any
  // moment, so the value may be out of date as soon as it is returned.
  int runningWorkers() const;
  // Test a pointer before calling it: it is null before LibInit, and afterwards for each name the
  // library lacks.
  const MeetingEntryPoints &entryPoints() const { return m_entry; }

  // Where getRestProxySetting takes the proxy from (the network layer's proxy
  // settings); called on pool threads too. Without a source: no proxy.
  static void setProxySettingsSource(std::function<RestProxySetting()> source);
  // The pool the workers run on, separate from Qt's global pool so that
  // workers waiting for a proxy prompt never starve other engine calls.
  static QThreadPool *workerPool();

  // --- Statistics uploads ---------------------------------------------------
  QFutureWatcher<ServerResponse *> *startUploadAudioCallStatistics(AudioCallStatistics statistics,
                                                                   std::string meetingId, std::string meetingNumber,
                                                                   std::string participantId, CallbackInfo_s callback,
                                                                   Completion done);
  // The meeting id, meeting number and participant id are all std::string, so the compiler accepts
  // them in the wrong order; check the order at each call. The same holds for the other start
  // functions that take several texts.
  QFutureWatcher<ServerResponse *> *startUploadMeetingStatistics(MeetingStatistics statistics, std::string meetingId,
                                                                 std::string meetingNumber, std::string participantId,
                                                                 CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startUploadScreenShareStatistics(ScreenShareStatistics statistics,
                                                                     MeetingInfo meeting, std::string sessionId,
                                                                     std::string remotePresenter,
                                                                     CallbackInfo_s callback, Completion done);
  // The worker with these parameters is declared as UploadScreenShareStatisticsViewer, with the
  // last words in another order.
  QFutureWatcher<ServerResponse *> *startUploadScreenShareViewerStatistics(ScreenViewerStatistics statistics,
                                                                           MeetingInfo meeting, std::string sessionId,
                                                                           CallbackInfo_s callback, Completion done);
  // Takes the same record type as the screen-share viewer upload, so the type alone does not keep
  // the two kinds of statistics apart.
  QFutureWatcher<ServerResponse *> *startUploadVideoReceiveStatistics(ScreenViewerStatistics statistics,
                                                                      MeetingInfo meeting, std::string viewerNumber,
                                                                      CallbackInfo_s callback, Completion done);
  // Shares its record type with startUploadScreenShareStatistics, but takes a host text and no
  // session id.
  QFutureWatcher<ServerResponse *> *startUploadVideoTransmitStatistics(ScreenShareStatistics statistics,
                                                                       MeetingInfo meeting, std::string hostText,
                                                                       CallbackInfo_s callback, Completion done);
  // Fills *statistics on a pool thread; read it only in the completion.
  QFutureWatcher<void> *startGetCommChannelStatistics(CommChannelStatistics *statistics, CallbackInfo_s callback,
                                                      Completion done);

  // --- Files ----------------------------------------------------------------
  QFutureWatcher<int> *startFileDownload(std::string url, std::string localPath, CallbackInfo_s callback,
                                         Completion done);
  // The texts are taken by value so that the pool thread works on its own copies, whatever the
  // caller does with its strings meanwhile.
  QFutureWatcher<ServerResponse *> *startUploadCrashLog(std::string zipPath, std::string description,
                                                        CallbackInfo_s callback, Completion done);

  // --- Channels ---------------------------------------------------------------
  QFutureWatcher<int> *startSendCtrlIntrptMessage(std::string message, std::string kind, std::string target,
                                                  CallbackInfo_s callback, Completion done);
  // The future carries no value, so the completion learns only that the worker has ended, not how.
  // The other listen functions below are the same in this.
  QFutureWatcher<void> *startListenInterruptNodeStart(Completion done);
  QFutureWatcher<void> *startListenInterruptNodeStop(CallbackInfo_s callback, Completion done);
  QFutureWatcher<void> *startListenPresenterRoleNodeStart(Completion done);
  // Its worker is declared as ListenKeyFrameRequestNodeStart: the start functions say
  // KeyFrameEvents where the workers say KeyFrameRequest.
  QFutureWatcher<void> *startListenKeyFrameEventsNodeStart(Completion done);
  QFutureWatcher<void> *startListenKeyFrameEventsNodeStop(CallbackInfo_s callback, Completion done);
  // Has the shape of startSendCtrlIntrptMessage, with a recipient in place of the target; the int
  // result travels in the watcher.
  QFutureWatcher<int> *startSendPresenterRoleEvent(std::string message, std::string kind, std::string recipient,
                                                   CallbackInfo_s callback, Completion done);

  // --- Sign-in ------------------------------------------------------------------
  QFutureWatcher<ConferenceInfo *> *startGetAccountDetails(std::string userName, std::string passwordHash,
                                                           std::string token, CallbackInfo_s callback, Completion done);
  // The completion gets a pointer to a record that the engine keeps. Read or copy it there and do
  // not delete it; the same goes for the SSOUser of startValidateIDPToken.
  QFutureWatcher<IDPResponse *> *startGetIDPInfo(std::string email, CallbackInfo_s callback, Completion done);
  QFutureWatcher<SSOUser *> *startValidateIDPToken(std::string token, std::string identityProvider,
                                                   CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startRecoverPasswordfromUsername(std::string userName, CallbackInfo_s callback,
                                                                     Completion done);

  // --- Meeting start, join and end ----------------------------------------------
  QFutureWatcher<ServerResponse *> *startStartConferenceMeeting(std::string meetingId, System_Info systemInfo,
                                                                CallbackInfo_s callback, Completion done);
  // The result is a copy the completion must delete.
  QFutureWatcher<ConferenceInfo *> *startGetConferenceMeetingDetails(MeetingInfo meeting, std::string conferenceCode,
                                                                     std::string detailsToken, bool started,
                                                                     CallbackInfo_s callback, Completion done);
  // Takes the same parameters as startGetConferenceMeetingDetails. No worker with the Timer ending
  // is declared below; GetConferenceMeetingDetails is the one whose parameters and result fit.
  QFutureWatcher<ConferenceInfo *> *startGetConferenceMeetingDetailsTimer(MeetingInfo meeting,
                                                                          std::string conferenceCode,
                                                                          std::string detailsToken, bool started,
                                                                          CallbackInfo_s callback, Completion done);
  QFutureWatcher<VOIPConfig *> *startGetVOIPConfiguration(std::string meetingId, std::string osName,
                                                          std::string sipStack, CallbackInfo_s callback,
                                                          Completion done);
  // The result is a JoinResult held by value in the future, so the participant id can be read even
  // when the response pointer is null.
  QFutureWatcher<JoinResult> *startAddUserToConference(std::string meetingId, User user, ClientType clientType,
                                                       System_Info systemInfo, AddUserInfo join,
                                                       CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startNotifyMeetingStart(std::string meetingId, int value, CallbackInfo_s callback,
                                                            Completion done);
  QFutureWatcher<ServerResponse *> *startNotifyParticipantJoin(std::string meetingId, std::string participantId,
                                                               int value, CallbackInfo_s callback, Completion done);
  // Yields the token together with the response, which is why the result is a SessionResult and
  // not the bare pointer that startEndSession gives.
  QFutureWatcher<SessionResult> *startStartSession(std::string meetingId, std::string participantId,
                                                   std::string sessionId, CallbackInfo_s callback, Completion done);
  // The three end calls differ in what they name: this one a meeting and a session,
  // startEndConference a meeting and a conference code, startEndConferenceMeeting the meeting
  // alone.
  QFutureWatcher<ServerResponse *> *startEndSession(std::string meetingId, std::string sessionId,
                                                    CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startEndConference(std::string meetingId, std::string conferenceCode,
                                                       CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startEndConferenceMeeting(std::string meetingId, CallbackInfo_s callback,
                                                              Completion done);

  // --- Participants and meeting properties -------------------------------------
  QFutureWatcher<ServerResponse *> *startMuteAndUnmute(std::string meetingId, std::string conferenceCode,
                                                       MuteUnmuteInfo mute, CallbackInfo_s callback, Completion done);
  // Takes no participant id, unlike startLowerParticipantHand, which needs one after the
  // conference code.
  QFutureWatcher<ServerResponse *> *startLowerAllHands(std::string meetingId, std::string conferenceCode,
                                                       CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startLowerParticipantHand(std::string meetingId, std::string conferenceCode,
                                                              std::string participantId, CallbackInfo_s callback,
                                                              Completion done);
  QFutureWatcher<ServerResponse *> *startUnmuteParticipantWithLowerHand(std::string meetingId,
                                                                        std::string conferenceCode,
                                                                        std::string participantId,
                                                                        CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startHangUpParticipant(std::string meetingId, std::string conferenceCode,
                                                           std::string participantId, CallbackInfo_s callback,
                                                           Completion done);
  // Needs no conference code, while startHangUpParticipant does; the participant id is therefore
  // the second argument here and the third there.
  QFutureWatcher<ServerResponse *> *startRemoveUserFromConference(std::string meetingId, std::string participantId,
                                                                  CallbackInfo_s callback, Completion done);
  // Takes the meeting id alone, where startLockConference also needs the conference code. A text
  // literal passed by mistake for the bool would compile, as a pointer converts to bool.
  QFutureWatcher<ServerResponse *> *startLockMeeting(std::string meetingId, bool lock, CallbackInfo_s callback,
                                                     Completion done);
  QFutureWatcher<ServerResponse *> *startLockConference(std::string meetingId, std::string conferenceCode, bool lock,
                                                        CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startSetConferenceMode(std::string meetingId, std::string conferenceCode,
                                                           bool lectureMode, CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startSetMeetingTopic(std::string meetingId, std::string topic,
                                                         CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startUpdateBillingCode(std::string meetingId, std::string meetingNumber,
                                                           std::string billingCode, CallbackInfo_s callback,
                                                           Completion done);
  QFutureWatcher<ServerResponse *> *startCallMeHost(CallMEHost_s request, CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startRequestVideoAccess(std::string accountUserName, CallbackInfo_s callback,
                                                            Completion done);
  // Like startStartSession it yields a SessionResult with a token, but takes no session id.
  QFutureWatcher<SessionResult> *startStartVideo(std::string meetingId, std::string participantId,
                                                 CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startStopVideo(std::string meetingId, std::string participantId,
                                                   CallbackInfo_s callback, Completion done);
  // All four records are copied into the worker, so the caller may change its own settings while
  // the upload runs.
  QFutureWatcher<ServerResponse *> *startSendMeetingConferenceSettings(MeetingConference meeting,
                                                                       MeetingCustomInfo_s customInfo,
                                                                       ConferencePreference preference,
                                                                       AccountSetting accountSetting,
                                                                       CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startSendMeetingCustomInformation(std::string meetingId,
                                                                      MeetingCustomInfo_s customInfo,
                                                                      CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startStartMeetingRecording(std::string meetingId, std::string meetingNumber,
                                                               CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startStopMeetingRecording(std::string meetingId, std::string meetingNumber,
                                                              CallbackInfo_s callback, Completion done);

  // --- Presenter role and remote control (meeting id, meeting number, viewer id) ---
#define QV_DECLARE_ROLE_START(name)                                                                              \
  QFutureWatcher<ServerResponse *> *start##name(std::string meetingId, std::string meetingNumber,                \
                                                std::string viewerId, CallbackInfo_s callback, Completion done); \
  ServerResponse *name(std::string meetingId, std::string meetingNumber, std::string viewerId, CallbackInfo_s callback);
  // Each line declares two methods. PresenterRoleRequest gives startPresenterRoleRequest, which
  // returns a watcher, and PresenterRoleRequest, the worker that returns the response. The twelve
  // lines share one parameter list, so a change to the macro changes all twenty-four declarations,
  // and their definitions must follow.
  QV_DECLARE_ROLE_START(PresenterRoleRequest)
  QV_DECLARE_ROLE_START(PresenterRoleAccept)
  QV_DECLARE_ROLE_START(PresenterRoleReject)
  QV_DECLARE_ROLE_START(PresenterRoleStart)
  QV_DECLARE_ROLE_START(PresenterRoleStop)
  QV_DECLARE_ROLE_START(PresenterRoleReset)
  QV_DECLARE_ROLE_START(RemoteCtrlRequest)
  QV_DECLARE_ROLE_START(RemoteCtrlAccept)
  QV_DECLARE_ROLE_START(RemoteCtrlReject)
  QV_DECLARE_ROLE_START(RemoteCtrlStart)
  QV_DECLARE_ROLE_START(RemoteCtrlStop)
  QV_DECLARE_ROLE_START(RemoteCtrlReset)
#undef QV_DECLARE_ROLE_START

  // --- Remote-presenter viewer --------------------------------------------------
  QFutureWatcher<ConferenceInfo *> *startGetConferenceMeetingDetailsViewer(std::string sessionOrMeetingId,
                                                                           std::string participantId,
                                                                           CallbackInfo_s callback, Completion done);
  // Matches startGetConferenceMeetingDetailsViewer in parameters and result. As with the other
  // Timer variant, no worker of its own is declared; GetMeetingDetailsViewer is the one that fits.
  QFutureWatcher<ConferenceInfo *> *startGetConferenceMeetingDetailsViewerTimer(std::string sessionOrMeetingId,
                                                                                std::string participantId,
                                                                                CallbackInfo_s callback,
                                                                                Completion done);
  // Has the parameters and result of startAddUserToConference, so the two are easily mixed up;
  // which one is meant shows only in the name.
  QFutureWatcher<JoinResult> *startAddUserToConferenceViewer(std::string meetingId, User user, ClientType clientType,
                                                             System_Info systemInfo, AddUserInfo join,
                                                             CallbackInfo_s callback, Completion done);
  QFutureWatcher<ServerResponse *> *startRemoveUserFromConferenceViewer(std::string meetingId,
                                                                        std::string participantId,
                                                                        CallbackInfo_s callback, Completion done);

  // --- Workers (pool threads), named after the entry points ----------------------
  ServerResponse *UploadAudioCallStatistics(AudioCallStatistics statistics, std::string meetingId,
                                            std::string meetingNumber, std::string participantId,
                                            CallbackInfo_s callback);
  // Workers take their arguments by value. callServer accepts them as non-const references, which
  // these local copies can bind to and a const parameter of an entry point's writable type could
  // not replace.
  ServerResponse *UploadMeetingStatistics(MeetingStatistics statistics, std::string meetingId,
                                          std::string meetingNumber, std::string participantId,
                                          CallbackInfo_s callback);
  ServerResponse *UploadScreenShareStatistics(ScreenShareStatistics statistics, MeetingInfo meeting,
                                              std::string sessionId, std::string remotePresenter,
                                              CallbackInfo_s callback);
  // The counterpart of startUploadScreenShareViewerStatistics.
  ServerResponse *UploadScreenShareStatisticsViewer(ScreenViewerStatistics statistics, MeetingInfo meeting,
                                                    std::string sessionId, CallbackInfo_s callback);
  ServerResponse *UploadVideoReceiveStatistics(ScreenViewerStatistics statistics, MeetingInfo meeting,
                                               std::string viewerNumber, CallbackInfo_s callback);
  ServerResponse *UploadVideoTransmitStatistics(ScreenShareStatistics statistics, MeetingInfo meeting,
                                                std::string hostText, CallbackInfo_s callback);
  // Writes through the caller's pointer on a pool thread, so the record must outlive the worker.
  // With no return value, a missing entry point cannot be told from the result.
  void GetCommChannelStatistics(CommChannelStatistics *statistics, CallbackInfo_s callback);
  // The returned int is the HTTP status that FileTransfers passes on in its signal.
  int FileDownload(std::string url, std::string localPath, CallbackInfo_s callback);
  ServerResponse *UploadCrashLog(std::string zipPath, std::string description, CallbackInfo_s callback);
  // HostRequest, for example, sends "Request" with kind "MeetingHostRequest" and the user number
  // as target, and later "Ack" with the asking client's instance id as target. The int comes back
  // to it as an HTTP status.
  int SendCtrlIntrptMessage(std::string message, std::string kind, std::string target,
                            CallbackInfo_s callback);
  // Takes no callback words, while ListenInterruptNodeStop does; the key-frame pair below is split
  // in the same way.
  void ListenInterruptNodeStart();
  void ListenInterruptNodeStop(CallbackInfo_s callback);
  void ListenPresenterRoleNodeStart();
  void ListenKeyFrameRequestNodeStart();
  void ListenKeyFrameRequestNodeStop(CallbackInfo_s callback);
  int SendPresenterRoleEvent(std::string message, std::string kind, std::string recipient,
                             CallbackInfo_s callback);
  ConferenceInfo *GetAccountDetails(std::string userName, std::string passwordHash, std::string token,
                                    CallbackInfo_s callback);
  IDPResponse *GetIDPInfo(std::string email, CallbackInfo_s callback);
  SSOUser *ValidateIDPToken(std::string token, std::string identityProvider, CallbackInfo_s callback);
  ServerResponse *RecoverPasswordfromUsername(std::string userName, CallbackInfo_s callback);
  ServerResponse *StartConferenceMeeting(std::string meetingId, System_Info systemInfo,
                                         CallbackInfo_s callback);
  // The one worker whose result the completion must delete. Since the ConferenceInfo type is also
  // returned by GetAccountDetails and GetMeetingDetailsViewer, the type does not tell which
  // results to delete.
  ConferenceInfo *GetConferenceMeetingDetails(MeetingInfo meeting, std::string conferenceCode,
                                              std::string detailsToken, bool started, CallbackInfo_s callback);
  VOIPConfig *GetVOIPConfiguration(std::string meetingId, std::string osName, std::string sipStack,
                                   CallbackInfo_s callback);
  // Fills both fields of JoinResult. The parameters after the entry and its name in joinCall are
  // the same as these.
  JoinResult AddUserToConference(std::string meetingId, User user, ClientType clientType,
                                 System_Info systemInfo, AddUserInfo join, CallbackInfo_s callback);
  ServerResponse *NotifyMeetingStart(std::string meetingId, int value, CallbackInfo_s callback);
  ServerResponse *NotifyParticipantJoin(std::string meetingId, std::string participantId, int value,
                                        CallbackInfo_s callback);
  // Copies the token into the result, so the completion does not depend on a buffer of the worker.
  SessionResult StartSession(std::string meetingId, std::string participantId, std::string sessionId,
                             CallbackInfo_s callback);
  ServerResponse *EndSession(std::string meetingId, std::string sessionId, CallbackInfo_s callback);
  ServerResponse *EndConference(std::string meetingId, std::string conferenceCode, CallbackInfo_s callback);
  ServerResponse *EndConferenceMeeting(std::string meetingId, CallbackInfo_s callback);
  // The counterpart of startMuteAndUnmute; the two names are spelled differently, so a search for
  // one does not find the other.
  ServerResponse *MuteUnMute(std::string meetingId, std::string conferenceCode, MuteUnmuteInfo mute,
                             CallbackInfo_s callback);
  ServerResponse *LowerAllHands(std::string meetingId, std::string conferenceCode, CallbackInfo_s callback);
  ServerResponse *LowerParticipantHand(std::string meetingId, std::string conferenceCode,
                                       std::string participantId, CallbackInfo_s callback);
  ServerResponse *UnmuteParticipantWithLowerHand(std::string meetingId, std::string conferenceCode,
                                                 std::string participantId, CallbackInfo_s callback);
  ServerResponse *HangUpParticipant(std::string meetingId, std::string conferenceCode,
                                    std::string participantId, CallbackInfo_s callback);
  ServerResponse *RemoveUserFromConference(std::string meetingId, std::string participantId,
                                           CallbackInfo_s callback);
  ServerResponse *LockMeeting(std::string meetingId, bool lock, CallbackInfo_s callback);
  ServerResponse *LockConference(std::string meetingId, std::string conferenceCode, bool lock,
                                 CallbackInfo_s callback);
  ServerResponse *SetConferenceMode(std::string meetingId, std::string conferenceCode, bool lectureMode,
                                    CallbackInfo_s callback);
  ServerResponse *SetMeetingTopic(std::string meetingId, std::string topic, CallbackInfo_s callback);
  ServerResponse *UpdateBillingCode(std::string meetingId, std::string meetingNumber, std::string billingCode,
                                    CallbackInfo_s callback);
  ServerResponse *CallMeHost(CallMEHost_s request, CallbackInfo_s callback);
  ServerResponse *RequestVideoAccess(std::string accountUserName, CallbackInfo_s callback);
  // Returns its token in the same way as StartSession.
  SessionResult StartVideo(std::string meetingId, std::string participantId, CallbackInfo_s callback);
  ServerResponse *StopVideo(std::string meetingId, std::string participantId, CallbackInfo_s callback);
  ServerResponse *SendMeetingConferenceSettings(MeetingConference meeting, MeetingCustomInfo_s customInfo,
                                                ConferencePreference preference, AccountSetting accountSetting,
                                                CallbackInfo_s callback);
  ServerResponse *SendMeetingCustomInformation(std::string meetingId, MeetingCustomInfo_s customInfo,
                                               CallbackInfo_s callback);
  ServerResponse *StartMeetingRecording(std::string meetingId, std::string meetingNumber,
                                        CallbackInfo_s callback);
  ServerResponse *StopMeetingRecording(std::string meetingId, std::string meetingNumber, CallbackInfo_s callback);
  // The counterpart of startGetConferenceMeetingDetailsViewer, under a shorter name. The first
  // parameter may be a session id or a meeting id.
  ConferenceInfo *GetMeetingDetailsViewer(std::string sessionOrMeetingId, std::string participantId,
                                          CallbackInfo_s callback);
  JoinResult AddUserToConferenceViewer(std::string meetingId, User user, ClientType clientType,
                                       System_Info systemInfo, AddUserInfo join, CallbackInfo_s callback);
  ServerResponse *RemoveUserFromConferenceViewer(std::string meetingId, std::string participantId,
                                                 CallbackInfo_s callback);

 signals:
  // Emitted on the thread that runs answerProxyRequest, which is the worker's. A blocking queued
  // connection holds that thread until the handler returns, and it would deadlock if the receiver
  // lived on the same thread.
  void sig_ProxyRequired(QString userName, QString password);
  void sig_RestApiError(QString error);

 protected:
  // Use dispose(): a binding must outlive its workers.
  ~MeetingInterface() override;

 private:
  // Creates the watcher, connects its finished() to the completion, and runs
  // work on the binding's pool.
  template <class Result, class Work>
  QFutureWatcher<Result> *startWorker(Completion done, Work work);
  // Calls a server entry point with the handle first and the callback words
  // last, repeating it after a proxy prompt that asked the user.
  template <class Entry, class... Args>
  auto callServer(Entry entry, const char *name, const CallbackInfo_s &callback, Args &...args);
  // Gets the entry point and its name as arguments, so that one body can serve more than one join
  // call; a function pointer alone could not give logMissingEntryPoint a name to write.
  template <class Entry>
  JoinResult joinCall(Entry entry, const char *name, std::string &meetingId, User &user, ClientType clientType,
                      System_Info &systemInfo, const AddUserInfo &join, const CallbackInfo_s &callback);
  // Stores the configurations, loads the engine and obtains a channel handle.
  template <class Channel, class Entry>
  void openChannelHandle(const RestHandleConfig &config, const Channel &channel, Channel &stored,
                         Entry MeetingEntryPoints::*entry);
  // Emits the proxy prompt, hands the current proxy to the engine; true when
  // the user was asked since the refused call went out (promptsBeforeCall is
  // the prompt count read just before it), so that a prompt answered while
  // the call was under way counts too.
  bool answerProxyRequest(quint64 promptsBeforeCall);
  // Must run before the work is queued and on the thread that calls dispose(), so that a dispose()
  // right after a start function already sees the worker.
  void workerStarted();
  // The worker's last use of the binding: when it was disposed and this was the last worker, the
  // object may be deleted from then on.
  void workerEnded();
  void logMissingEntryPoint(const char *name) const;

  // Each binding has its own QLibrary object. Destroying one does not unload the library, so the
  // other bindings keep valid pointers.
  QLibrary m_library;
  // Written by the set-ups from the engine's return value and passed first in each engine call
  // that concerns this binding.
  int m_handle = 0;
  // The configuration as the owner gave it; the engine is handed a copy, so it cannot alter this
  // one.
  RestHandleConfig m_restConfig;
  // Of the three channel configurations, a set-up fills the one that belongs to its channel and
  // leaves the others at their defaults. After init all three stay at their defaults.
  InterruptChannelConfig m_interruptConfig;
  PresenterRoleChannelConfig m_presenterRoleConfig;
  ChannelHandleConfig m_keyFrameConfig;
  MeetingEntryPoints m_entry;
  // Guards m_runningWorkers and m_disposeRequested together, because the decision to delete
  // depends on both. It is mutable so that the const runningWorkers() can lock it.
  mutable QMutex m_workerMutex;
  // Changed by workerStarted and workerEnded in pairs. A missed end would keep a disposed binding
  // alive for good; an extra one could delete it under a running worker.
  int m_runningWorkers = 0;
  // Set when dispose() finds workers running and not cleared again; workerEnded tests it when the
  // count reaches 0.
  bool m_disposeRequested = false;
};

// Defined in the header so that a source file that includes it can instantiate it with its own
// lambda as Work.
template <class Result, class Work>
QFutureWatcher<Result> *MeetingInterface::startWorker(Completion done, Work work) {
  // Created without a parent, so the binding's deletion does not take the watcher with it.
  auto *watcher = new QFutureWatcher<Result>();
  done.attachTo(watcher);
  // Counted here and not inside the lambda: a worker still waiting in the pool's queue holds the
  // binding's pointer too, and dispose() must see it.
  workerStarted();
  // The work is copied into the lambda, which outlives this call. The lambda is mutable because
  // its copy would otherwise be const, and a work object that changes its captured arguments could
  // not be called.
  watcher->setFuture(QtConcurrent::run(workerPool(), [this, work]() mutable {
    struct EndOfWorker {
      MeetingInterface *binding;
      // A destructor runs after the return value has been made and also when the work throws, so
      // the count is lowered on each way out. That happens before the future reports its result: a
      // completion finds its own worker no longer counted.
      ~EndOfWorker() { binding->workerEnded(); }
    } end{this};
    // For a void worker this returns a void expression, which C++ allows, so void needs no version
    // of its own.
    return work();
  }));
  return watcher;
}
