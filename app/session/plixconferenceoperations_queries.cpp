// Questions the windows ask about the current meeting record: dial-in
// numbers, invitation lines, participants and their states. Synchronous;
// nothing here changes the record.
//
// A location text is what the dial-in windows show and hand back: the
// country, then ", " and the entry's location when it has one.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

namespace {

// Used both to build location texts and to take them apart, so the two directions stay in step.
const QString kLocationSeparator = QStringLiteral(", ");

// Reads the record's strings as UTF-8, up to the first NUL character.
QString text(const std::string &value) { return QString::fromUtf8(value.c_str()); }

template <class Entry>
QString locationText(const Entry &entry) {
  QString location = text(entry.country);
  if (!entry.location.empty()) location += kLocationSeparator + text(entry.location);
  return location;
}

// The country and the location part of a location text; the location is a
// null text when there is none.
struct LocationParts {
  QString country;
  QString location;
};

LocationParts splitLocation(const QString &locationText) {
  // "Canada, Toronto" gives the country "Canada" and the location "Toronto"; "Canada" alone gives
  // the country and a null location.
  const QStringList parts = locationText.split(kLocationSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
  return LocationParts{parts.value(0), parts.size() > 1 ? parts.at(1) : QString()};
}

template <class Entry>
bool isAt(const Entry &entry, const LocationParts &parts) {
  // Qt treats a null and an empty text as equal, so a location text with only a country matches an
  // entry whose location is empty.
  return text(entry.country) == parts.country && text(entry.location) == parts.location;
}

// Invitation line: the country, then " (location): number" when the entry
// has a location.
template <class Entry>
QString invitationLine(const Entry &entry, const std::string &number) {
  QString line = text(entry.country);
  if (!entry.location.empty()) line += " (" + text(entry.location) + "): " + text(number);
  return line;
}

// The pointer leads into the given list, so it is good only until the record changes; null means
// that no entry has this id.
const ParticipantInfo *findById(const std::list<ParticipantInfo> &participants, int participantId) {
  for (const ParticipantInfo &participant : participants)
    if (participant.participantId == participantId) return &participant;
  return nullptr;
}

// The conference host: the first entry of role "ConferenceHost" that has not
// left.
const ParticipantInfo *conferenceHost(const std::list<ParticipantInfo> &participants) {
  for (const ParticipantInfo &participant : participants)
    if (participant.role == "ConferenceHost" && participant.leaveTime.empty()) return &participant;
  return nullptr;
}

}  // namespace

// Conference numbers come first, then dial-in numbers, each with its location. A toll-free entry
// adds its bare country, and only if no line so far names that country.
QStringList PlixConferenceOperations::getConferenceCallInfo() const {
  QStringList locations;
  if (!m_currentInfo) return locations;
  for (const ConferenceNumberEntry &entry : m_currentInfo->conferenceNumbers) locations << locationText(entry);
  for (const DialInNumberEntry &entry : m_currentInfo->dialInNumbers) locations << locationText(entry);
  for (const DialInNumberEntry &entry : m_currentInfo->tollFreeNumbers) {
    const QString country = text(entry.country);
    bool listed = false;
    // Compares the country part alone: with "Canada, Toronto" in the list, a toll-free entry for
    // Canada is left out. As the list grows, a second toll-free entry of one country is left out
    // too.
    for (const QString &location : locations) listed = listed || splitLocation(location).country == country;
    if (!listed) locations << country;
  }
  return locations;
}

// Returns a location text, not a number; getDialInNumbersText turns it into the number. A default
// among the conference numbers wins over one among the dial-in numbers.
QString PlixConferenceOperations::getDefaultDialInNumber() const {
  if (!m_currentInfo) return QString("");
  for (const ConferenceNumberEntry &entry : m_currentInfo->conferenceNumbers)
    if (entry.isDefault) return locationText(entry);
  for (const DialInNumberEntry &entry : m_currentInfo->dialInNumbers)
    if (entry.isDefault) return locationText(entry);
  return QString("");
}

// Looks up the toll-free number, for which only the country matters; any location in the text is
// ignored.
QString PlixConferenceOperations::getDialInNumbers(QString location) const {
  if (!m_currentInfo) return QString("");
  const QString country = splitLocation(location).country;
  // These two countries share one number, which has its own field in the record, so the toll-free
  // list is not searched for them.
  if (country == "United States" || country == "Canada") return text(m_currentInfo->usCanadaTollFreeNumber);
  for (const DialInNumberEntry &entry : m_currentInfo->tollFreeNumbers)
    if (text(entry.country) == country) return text(entry.number);
  return QString("");
}

QString PlixConferenceOperations::getDialInNumbersText(QString location) const {
  if (!m_currentInfo) return QString("");
  const LocationParts parts = splitLocation(location);
  for (const ConferenceNumberEntry &entry : m_currentInfo->conferenceNumbers)
    if (isAt(entry, parts)) {
      // A matching entry without a display number ends this search, and the dial-in numbers below
      // get their turn.
      if (!entry.displayNumber.empty()) return text(entry.displayNumber);
      break;
    }
  for (const DialInNumberEntry &entry : m_currentInfo->dialInNumbers)
    if (isAt(entry, parts)) return text(entry.number);
  return QString("");
}

// Walks the lists in the same order as getConferenceCallInfo; toll-free numbers are left to
// getMeetingInvitationLinks.
QStringList PlixConferenceOperations::getMeetingInvitation() const {
  QStringList lines;
  if (!m_currentInfo) return lines;
  for (const ConferenceNumberEntry &entry : m_currentInfo->conferenceNumbers)
    lines << invitationLine(entry, entry.displayNumber);
  for (const DialInNumberEntry &entry : m_currentInfo->dialInNumbers) lines << invitationLine(entry, entry.number);
  return lines;
}

QStringList PlixConferenceOperations::getMeetingInvitationLinks() const {
  QStringList lines;
  if (!m_currentInfo) return lines;
  // Each line is the country, a colon and the toll-free number.
  for (const DialInNumberEntry &entry : m_currentInfo->tollFreeNumbers)
    lines << text(entry.country) + ": " + text(entry.number);
  return lines;
}

QString PlixConferenceOperations::getMeetingID() const {
  return m_currentInfo ? text(m_currentInfo->meetingId) : QString("");
}

void PlixConferenceOperations::getMeetingJoinDetails(QString &tollNumber, QString &tollFreeNumber) const {
  // Without a record both arguments keep what the caller put in, so they need a sensible value
  // beforehand.
  if (!m_currentInfo) return;
  tollNumber = text(m_currentInfo->defaultTollNumber);
  tollFreeNumber = text(m_currentInfo->usCanadaTollFreeNumber);
}

void PlixConferenceOperations::getConferenceCallDetails(QString &hostCode, QString &conferenceCode) const {
  // As in getMeetingJoinDetails, the arguments stay untouched when there is no record.
  if (!m_currentInfo) return;
  hostCode = text(m_currentInfo->hostCode);
  conferenceCode = text(m_currentInfo->conferenceCode);
}

// Returns the entry's networkAddress; first and last name come from getParticipantDisplayName. An
// id that is not a number is converted to 0 and looked up as such.
QString PlixConferenceOperations::getParticipantName(QString participantId) const {
  const ParticipantInfo *participant =
      m_currentInfo ? findById(m_currentInfo->meetingParticipants, participantId.toInt(nullptr, 10)) : nullptr;
  return participant ? text(participant->networkAddress) : QString("");
}

QString PlixConferenceOperations::getParticipantDisplayName(QString participantId) const {
  const ParticipantInfo *participant =
      m_currentInfo ? findById(m_currentInfo->meetingParticipants, participantId.toInt(nullptr, 10)) : nullptr;
  if (!participant) return QString("");
  const QString firstName = text(participant->user.firstName);
  // The blank is added only with a last name, so a lone first name has none at its end.
  return participant->user.lastName.empty() ? firstName : firstName + " " + text(participant->user.lastName);
}

// Searches the conference participants, not the meeting participants. The result 0 means no host
// and must not be handed on to getMuteStatus, which takes 0 for the user.
int PlixConferenceOperations::getHostParticipant() const {
  const ParticipantInfo *host = m_currentInfo ? conferenceHost(m_currentInfo->conferenceParticipants) : nullptr;
  return host ? host->participantId : 0;
}

bool PlixConferenceOperations::getConferenceHostPresent() const {
  const ParticipantInfo *host = m_currentInfo ? conferenceHost(m_currentInfo->conferenceParticipants) : nullptr;
  // A host entry alone is not enough: its present flag has to be set as well.
  return host && host->flags.present;
}

bool PlixConferenceOperations::getMuteStatus(int participantId) const {
  if (!m_currentInfo) return false;
  // Id 0 stands for the user, whose state is kept in the record itself and not looked up in the
  // list.
  if (participantId == 0) return m_currentInfo->selfMuted;
  const ParticipantInfo *participant = findById(m_currentInfo->conferenceParticipants, participantId);
  // An unknown participant counts as not muted.
  return participant && participant->muted;
}

bool PlixConferenceOperations::isHandRaised(int participantId) const {
  // Id 0 has no special meaning here, unlike in getMuteStatus; an id that is not found counts as
  // no raised hand.
  const ParticipantInfo *participant =
      m_currentInfo ? findById(m_currentInfo->conferenceParticipants, participantId) : nullptr;
  return participant && participant->handRaised;
}
