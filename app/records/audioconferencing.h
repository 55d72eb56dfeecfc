#pragma once

#include <QMetaType>

// Values of the home bar's audio button and of its audio failure dispatch,
// which the session controller carries in its signals without reading them.
namespace AudioConferencing {

// The look of the audio button.
enum eAudioConferencingIcon {
  eIconNoAudio = 1,
  eIconPhoneConnecting = 2,
  eIconPhoneConnected = 3,
  eIconPhoneMuted = 4,
  eIconComputerConnecting = 5,
  eIconComputerConnected = 6,
  eIconComputerDisconnected = 7,
  eIconComputerMuted = 8,
};

// Why a computer-audio or video start failed or a running call broke; 1 and
// 2 are the SIP wrapper's own codes passed through.
enum eAudioCallFailedErrorCode {
  eCallConnectionFailed = 1,
  eCallNetworkIssue = 2,
  eAudioDeviceFailed = 3,
  eVideoDeviceFailed = 4,
  eAudioVideoDeviceFailed = 5,
  eVideoCallFailed = 6,
};

}  // namespace AudioConferencing

Q_DECLARE_METATYPE(AudioConferencing::eAudioConferencingIcon)
Q_DECLARE_METATYPE(AudioConferencing::eAudioCallFailedErrorCode)
