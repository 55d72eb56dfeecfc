#pragma once

#include <string>

#include "audio/voipcallconfig.h"

// The request URI of the audio bridge and the "X-Conference-Info" header of
// the call, made from the values the meeting server sent. Those values are
// checked or escaped so that they can never change the target host or the
// transport, nor add headers or URI parameters.
namespace BridgeAddress {

// "sip:<user>:<password>@<host>;transport=tls" with user and password
// percent-escaped where SIP does not allow the character. Empty when the
// host is not a plain host name, IPv4 or bracketed IPv6 address with an
// optional port, or the user is empty.
std::string bridgeUri(const VOIPCallConfig &config);

// The text percent-escaped (upper-case hex digits) where SIP does not allow
// the character in the user or the password part of a URI.
std::string escapedUserPart(const std::string &text);
std::string escapedPasswordPart(const std::string &text);

// True when text is a host name, IPv4 or bracketed IPv6 address, optionally
// followed by ":port" (1 to 65535).
bool isValidHostPort(const std::string &text);

// A field read as a decimal integer: leading white space, an optional sign
// and the digits that follow; anything else gives 0. Written back in plain
// decimal.
long long decimalValue(const std::string &text);

// The plain text of the enciphered part: "ccode=C[;hcode=H][;bcode=B]".
std::string conferenceInfoPlainText(const VOIPCallConfig &config);

// "sid=<session id>;apin=<pin>;info=<cipher text>". Empty when the session
// id holds a control character (a header must stay one line).
std::string conferenceInfoHeader(const VOIPCallConfig &config, const std::string &cipherText);

}  // namespace BridgeAddress
