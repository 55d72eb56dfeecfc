/*
 * Builds the strings that address and describe a call from configuration fields. Each field is
 * made fit for its place in its own way: user and password are percent-escaped, the host is
 * matched against a strict pattern, codes are reduced to integers, and the remaining header texts
 * are refused if they hold control characters. A refused value yields an empty string, which
 * callers must check for.
 */
#include "audio/bridgeaddress.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace {

// Characters RFC 3261 allows unescaped in the user and password parts
// besides letters and digits.
const char kUserExtra[] = "-_.!~*'()&=+$,;?/";
// Lacks the ";", "?" and "/" of the user set, so these are escaped in a password.
const char kPasswordExtra[] = "-_.!~*'()&=+$,";

std::string escaped(const std::string &text, const char *allowedExtra) {
  static const char hex[] = "0123456789ABCDEF";
  std::string result;
  for (unsigned char c : text) {
    // strchr also finds the terminating zero, so a zero byte is excluded first and becomes "%00".
    // A colon, 0x3A, becomes "%3A" and cannot pass for the separator between user and password.
    if (std::isalnum(c) || (c != 0 && std::strchr(allowedExtra, c))) {
      result += static_cast<char>(c);
    } else {
      result += '%';
      result += hex[c >> 4];
      result += hex[c & 0x0F];
    }
  }
  return result;
}

bool hasControlCharacter(const std::string &text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

namespace BridgeAddress {

std::string escapedUserPart(const std::string &text) { return escaped(text, kUserExtra); }

std::string escapedPasswordPart(const std::string &text) { return escaped(text, kPasswordExtra); }

bool isValidHostPort(const std::string &text) {
  static const std::regex pattern(
      R"(^(([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*\.?|\[[0-9A-Fa-f:.]+\])(:([0-9]{1,5}))?$)");
  std::smatch match;
  // The length is tested first, so the pattern is never run on a long text.
  if (text.size() > 255 || !std::regex_match(text, match, pattern)) return false;
  // Group 7 holds the port digits without the colon. Five digits reach 99999, so "host:70000"
  // passes the pattern and is refused by the range check.
  if (match[7].matched) {
    const long port = std::strtol(match[7].str().c_str(), nullptr, 10);
    if (port < 1 || port > 65535) return false;
  }
  return true;
}

std::string bridgeUri(const VOIPCallConfig &config) {
  // The host is inserted unescaped below, so this check alone keeps extra URI parts out of it.
  if (config.sipUser.empty() || !isValidHostPort(config.sipHost)) return std::string();
  return "sip:" + escapedUserPart(config.sipUser) + ":" + escapedPasswordPart(config.sipUserPassword) + "@" +
         config.sipHost + ";transport=tls";
}

long long decimalValue(const std::string &text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // A value that passes is at most 2^58, and ten times that plus 9 still fits a long long; the
    // remaining digits are ignored.
    if (value > (1LL << 58)) break;  // far beyond any code; stop before overflow
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string conferenceInfoPlainText(const VOIPCallConfig &config) {
  std::string text = "ccode=" + std::to_string(decimalValue(config.conferenceCode));
  const long long hostCode = decimalValue(config.hostCode);
  if (hostCode != 0) text += ";hcode=" + std::to_string(hostCode);
  if (config.billingCodeRequired) {
    const long long billingCode = decimalValue(config.billingCode);
    // Only -1 leaves the billing code out; an empty field reads as 0 and is written as ";bcode=0".
    // Conference code 123, host code 0 and a required billing code 45 give "ccode=123;bcode=45".
    if (billingCode != -1) text += ";bcode=" + std::to_string(billingCode);
  }
  return text;
}

std::string conferenceInfoHeader(const VOIPCallConfig &config, const std::string &cipherText) {
  // Both texts go in verbatim, whereas the pin passes through decimalValue and can only be a
  // number.
  if (hasControlCharacter(config.sessionId) || hasControlCharacter(cipherText)) return std::string();
  return "sid=" + config.sessionId + ";apin=" + std::to_string(decimalValue(config.attendeePin)) +
         ";info=" + cipherText;
}

}  // namespace BridgeAddress
