#pragma once

// Codes the controller and its operations hand to the windows.

// Whom a mute or unmute request is for; the whole conference goes with
// participant id "0".
enum MuteUnmuteKind { eMuteWholeConference = 0, eMuteOneParticipant = 1 };

// The user's computer-audio call.
enum ComputerAudioState {
  eComputerAudioNoCall = 0,
  eComputerAudioConnecting = 1,
  eComputerAudioConnected = 2,
  eComputerAudioFailed = 3,
  eComputerAudioHangupFailed = 4,
};

// The call state kept for the windows.
enum CallState { eCallStateNone = 0, eCallStateCameraStopped = 7 };

// The meeting's sharing session on the server.
enum SharingSessionState { eSharingSessionNone = 0, eSharingSessionEnded = 1, eSharingSessionStarted = 2 };

// The meeting recording the user asked for, and the one the server
// confirmed (a confirmation takes over the request).
enum RecordingState { eRecordingStopped = 0, eRecordingRequested = 3 };

// The controller's own remote-control state for the event channel.
enum RemoteControlChannelState { eRemoteControlIdle = 0, eRemoteControlActive = 1, eRemoteControlEnding = 2 };

// The remote-control state of the remote-presenter launch.
enum RemotePresenterControlState {
  eRemotePresenterIdle = 0,
  eRemotePresenterStartAsked = 1,
  eRemotePresenterChannelOpened = 2,
  eRemotePresenterControlInProgress = 3,
  eRemotePresenterStopAsked = 4,
};
