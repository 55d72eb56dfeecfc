/*
 * Decides by country whether call-me can be offered and converts typed phone numbers, all by plain
 * string work without state. digits() strips an entry down to the form that requested() and
 * display() expect.
 */
#include "home/dialinlocation.h"

#include <QRegularExpression>

namespace DialInLocation {

QString country(const QString &location) { return location.section(", ", 0, 0); }

bool callMeAvailable(bool callMeEnabled, const QString &location) {
  // With no location known, the meeting's setting alone decides.
  if (!callMeEnabled || location.isEmpty()) return callMeEnabled;
  const QString upper = country(location).toUpper();
  return upper == "UNITED STATES" || upper == "CANADA";
}

}  // namespace DialInLocation

namespace CallMeNumber {

bool isValid(const QString &entry) {
  static const QRegularExpression pattern(
      R"(^(\+1|1)?\(?([0-9]{3})\)?[\-\. ]?([0-9]{3})[\-\. ]?([0-9]{4})$)");
  return pattern.match(entry).hasMatch();
}

QString digits(const QString &entry) {
  static const QRegularExpression separators(R"([+()\-\. ])");
  return QString(entry).remove(separators);
}

QString requested(const QString &digits) { return digits.right(10); }

QString display(const QString &digits) {
  QString shown = digits.size() == 10 ? "1" + digits : digits;
  // Inserting from the back keeps the earlier positions valid: 15551234567 becomes 1555123-4567,
  // then 1555-123-4567, then 1-555-123-4567.
  for (int position : {7, 4, 1})
    if (shown.size() > position) shown.insert(position, '-');
  return shown;
}

}  // namespace CallMeNumber
