#pragma once

// Periods and timeouts of the whole program, kept in one place so tests can
// shorten them. Read where the wait starts; written only by start-up code and
// tests (before the objects that use a value exist).
struct Timings {
  // Wait for a URL-open event before the home window is shown without one.
  int launchWaitMs = 1000;

  // Longest wait for the desktop keyring to answer one request (it may be
  // asking the user to unlock it).
  int keyringWaitMs = 15000;

  // Period of NetworkInterface's connectivity, local-address and system-proxy
  // check.
  int networkCheckPeriodMs = 5000;
  // Longest wait of the local-address probe for its connection.
  int localAddressProbeTimeoutMs = 30000;
  // Longest wait for NetworkManager's connectivity answer.
  int connectivityQueryTimeoutMs = 2000;

  // Session controller: period of the meeting-details poll.
  int meetingDetailsPollMs = 2000;
  // Session controller: wait before meeting details that got no answer from
  // the server are asked again; it doubles with each further failure up to
  // the poll period.
  int meetingDetailsRetryFirstMs = 500;
  // Session controller: a client that asked the running client of its user
  // to admit it into the meeting joins by itself when no acknowledgement
  // has come this long after the request went out.
  int hostRequestAckTimeoutMs = 15000;
  // Session controller: how long an acknowledged host request waits for the
  // running client's answer; no answer counts as a refusal.
  int hostRequestAnswerTimeoutMs = 120000;
  // Session controller: a call of the user's road from the sign-in into the
  // meeting (account details, single sign-on, password recovery, the
  // meeting's start, details, VOIP configuration and join) that the server
  // has not answered this long after the request went out is given up, as
  // long as the program waits for the server's other answers (the host
  // request's acknowledgement, the answers to a presenter or remote-control
  // request).
  int signInAnswerTimeoutMs = 15000;
  // Session controller: a proxy request that finds a proxy prompt open
  // serves events in slices of this length until the prompt has ended.
  int proxyPromptWaitSliceMs = 100;

  // SIP audio: period of the SIP stack's iteration on its protocol thread
  // while a call or a command is under way, and while the stack is idle.
  int sipIterateMs = 20;
  int sipIdleIterateMs = 1000;
  // SIP audio: how long a running call may wait for its DTLS-SRTP keys.
  int sipSrtpKeyWaitMs = 10000;
  // SIP audio: seconds without media after which a call counts as lost.
  int sipNoRtpTimeoutS = 30;
  // SIP audio: how long a device re-scan is waited for; a stack busy longer
  // finishes it later, the answers coming from the last scan until then.
  int sipDeviceRescanWaitMs = 250;

  // Monitors: longest wait before a monitor that a client of the X server
  // defined, deleted or moved (the server announces none of that) is seen.
  int monitorPollMs = 1000;

  // How long the program may go without keyboard or mouse input before the
  // text cursor stops blinking.
  int cursorBlinkIdleMs = 10000;

  // Home bar: wait after construction before the first screen (update
  // result, checks, sign-in) starts.
  int homeFirstScreenDelayMs = 100;
  // Home bar: period of the check that keeps the bar above other windows.
  int homeZOrderPeriodMs = 5000;
  // Home bar: period at which a running call, share or video renews the
  // request that keeps the computer awake.
  int homeKeepAwakePeriodMs = 60000;

  // Camera: step of a start that waits for a running stop, and period of
  // the check whether the GPU path of background replacement has appeared.
  int cameraStopWaitMs = 100;
  int cameraGpuRecheckMs = 15000;
  // Toasts: how long a meeting notice of the chat panel, a copy
  // confirmation and a two-line notice of the home bar stay.
  int chatToastMs = 5000;
  // Chat panel: quiet time in the input after which "idle" follows the
  // user's "typing" notice.
  int chatTypingIdleMs = 2000;
  int toastMessageMs = 3000;
  int genericToastMs = 3000;
  // Home bar: period of the single sign-on token poll, of the re-check of an
  // unfinished sleep handling after a wake-up, and of the network check after
  // a wake-up without network.
  int ssoLoginCheckMs = 5000;
  int wakeupCheckMs = 5000;
  int networkRecheckMs = 5000;
  // Home bar: server-error alerts come at most once in this period.
  int serverErrorThrottleMs = 60000;
  // Home bar: how long the question whether to give the meeting up to
  // another location waits for an answer before giving it up.
  int activeMeetingAnswerMs = 15000;
  // Home bar: how long each step of leaving a meeting waits for its answer
  // (the server's, the chat's, the listener's) before the leave goes on
  // without it.
  int leaveStepAnswerMs = 15000;
  // Joining with audio: period of the "Ready to join?" dialog's device
  // check, of the computer-audio settings dialog's device poll and level
  // meters, of the connected drop-down's mute check, and how long a call-me
  // request waits for the phone to answer.
  int voiceConnectionDeviceCheckMs = 500;
  int computerAudioDeviceCheckMs = 1000;
  int computerAudioLevelMs = 50;
  int audioConnectedMuteCheckMs = 1000;
  int callMeAnswerWaitMs = 60000;
  // The sound devices are listed again at most this often.
  int audioDeviceRelistMs = 1000;
  // Period of the preferences' device check while its audio and video page
  // is shown.
  int preferencesDeviceCheckMs = 1000;
  // Remote presenter: period of the viewer's meeting-details poll.
  int remotePresenterDetailsPollMs = 2000;
  // Remote presenter: how long the session waits for each server answer on
  // its way to the first share (the viewer's details, the join, the share's
  // start) before it gives up.
  int remotePresenterAnswerTimeoutMs = 15000;
  // Remote control: how long the presenter shows the viewer's acceptance
  // before control starts, how long the stopping notice waits for the
  // viewer's reset, how long a posted message waits for the service's
  // confirmation before the wait is given up, and the period of the
  // viewer's start-notice tick.
  int remoteControlRequestMs = 5000;
  int remoteControlStoppingMs = 30000;
  int remoteControlConfirmWaitMs = 15000;
  int remoteControlStartNoticeMs = 5000;
  // Presenter role hand-over, passing side: the check while the other
  // participant has accepted, the wait for the answer to taking the role
  // back, the tick that waits for the other share to end before this
  // user's own may start, and the longest wait for the service to confirm
  // a posted message.
  int presenterRoleAcceptCheckMs = 2000;
  int presenterRoleStoppingWaitMs = 30000;
  int presenterRoleShareTickMs = 1000;
  int presenterRoleConfirmWaitMs = 15000;

  // Video window: period of the composite grid stream's frame pull, how
  // long the grid page waits for a composite frame before it returns to the
  // carousel, and period of the home bar's camera list refresh during a
  // video call.
  int mcuFramePeriodMs = 30;
  int mcuFrameWaitMs = 50000;
  int videoCameraCheckMs = 5000;

  static Timings &instance();
};
