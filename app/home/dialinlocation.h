#pragma once

#include <QString>

// The phone side of joining: dial-in locations and the call-me number.
namespace DialInLocation {

// The country of a location text ("Canada, Toronto" gives "Canada").
QString country(const QString &location);

// Whether the call-me service may be offered for a location: it must be
// enabled for the meeting and, when a location is known, the location's
// country must be the United States or Canada (any letter case).
bool callMeAvailable(bool callMeEnabled, const QString &location);

}  // namespace DialInLocation

// A phone number typed for the call-me service (North American numbering).
namespace CallMeNumber {

// An optional "+1" or "1" directly followed by the area code (optionally in
// parentheses), then three and four digits, each group optionally separated
// by one "-", "." or space.
bool isValid(const QString &entry);
// The entry without "+", parentheses, "-", "." and spaces.
QString digits(const QString &entry);
// The ten digits the service is asked to call.
QString requested(const QString &digits);
// The digits as shown while calling: 1-555-123-4567.
QString display(const QString &digits);

}  // namespace CallMeNumber
