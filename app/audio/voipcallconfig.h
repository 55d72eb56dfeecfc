#pragma once

#include <QMetaType>
#include <string>

namespace VOIPCALL {

// Why the computer-audio call failed or broke, carried by
// PjsipWrapper::sig_callFailed.
enum eAudioCallFailedErrorCode {
  eCallFailed = 1,         // the call could not be made, ended unasked or lost its media
  eCallNetworkFailed = 2,  // the network transport failed during the call
};

}  // namespace VOIPCALL

Q_DECLARE_METATYPE(VOIPCALL::eAudioCallFailedErrorCode)

// The account, bridge and conference values of the computer-audio call.
// Written field by field by the session controller on the GUI thread; the
// wrapper takes a copy when a start or a call is requested, so later writes
// never race with the protocol thread.
struct VOIPCallConfig {
  std::string attendeePin;        // "apin" of the conference header; From user part
  std::string spare;              // never used
  std::string sipHost;            // host (and port) of the bridge
  std::string sipUser;            // user part of the bridge address
  std::string sipAccountExtra;    // not read
  std::string sipUserPassword;    // password part of the bridge address
  std::string conferenceInfoKey;  // key of the enciphered "info" part
  std::string stunServer;
  std::string turnServer;
  std::string turnUser;
  std::string turnPassword;
  int voipFlag = 0;               // not read
  std::string conferenceCode;     // "ccode"
  std::string accountExtra;       // not read
  std::string hostCode;           // "hcode" when not 0
  std::string sessionId;          // "sid"
  int operationsValue = 0;        // participant id; not read
  bool billingCodeRequired = false;
  std::string billingCode;        // "bcode" when required and not -1
};
