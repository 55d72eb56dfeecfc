// The qvstub_ exports of the chat and the attendees (see
// engine/quorvantis_chat_testcontrol.h).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "callertext.h"
#include "chat.h"
#include "engine.h"
#include "engine/quorvantis_chat_testcontrol.h"
#include "service.h"

using namespace qv;

// A null message gives 0 without reaching the chat; the file, presence and statistics functions
// below treat null the same way.
int qvstub_chatPost(const ChatMessageEntry *message) { return message && Chat::instance().post(*message) ? 1 : 0; }

int qvstub_chatOfferFile(const ChatMessageEntry *message, const char *contentPath) {
  return message && Chat::instance().offer(*message, textOf(contentPath)) ? 1 : 0;
}

int qvstub_chatPresence(const PresenceStatusEntry *entry) {
  return entry && Chat::instance().presence(*entry) ? 1 : 0;
}

// Only the code and the result type are filled in, and the chat's return value is passed on
// unchanged.
int qvstub_chatFireHttpError(int responseCode, int resultType, const char *user, const char *password) {
  ChatAPIResponse response;
  response.responseCode = responseCode;
  response.resultType = resultType;
  return Chat::instance().fireHttpError(response, textOf(user), textOf(password));
}

int qvstub_chatFireStatistics(const MeetingStatistics *statistics) {
  return statistics && Chat::instance().fireStatistics(*statistics) ? 1 : 0;
}

void qvstub_chatSetStatisticsPeriod(int milliseconds) { Chat::instance().setStatisticsPeriod(milliseconds); }

// Returns the new participant's id, or 0 when the meeting is unknown or has not started. The PIN
// is stored unchecked: a phone attendee given the PIN of a web attendee counts as that person's
// phone line in later simulation steps.
int qvstub_attendeeJoin(const char *meetingId, const char *firstName, const char *lastName, int byPhone,
                        int attendeePin) {
  User user;
  user.firstName = textOf(firstName);
  user.lastName = textOf(lastName);
  if (byPhone) user.mobile = "+1 555 0100";
  return engine().service().addAttendee(textOf(meetingId), user, byPhone != 0, attendeePin);
}

// Gives 0 for an unknown participant and also for one who has already left, so a second call for
// the same id fails.
int qvstub_attendeeLeave(const char *meetingId, int participantId) {
  return engine().service().attendeeLeaves(textOf(meetingId), participantId) ? 1 : 0;
}

// The service reads only these two flags, and muting wins over speaking: talking 1 with muted 1 is
// stored as not talking.
int qvstub_attendeeState(const char *meetingId, int participantId, int talking, int muted, int handRaised,
                         int videoCapable) {
  ParticipantFlags flags;
  flags.talking = talking != 0;
  flags.videoCapable = videoCapable != 0;
  return engine().service().setAttendeeState(textOf(meetingId), participantId, flags, muted != 0, handRaised != 0)
             ? 1
             : 0;
}

// The state is stored without a range check; 1 is the value that attendeeVideoPaused reports as
// paused.
int qvstub_attendeeVideoState(const char *meetingId, int participantId, int videoViewState) {
  return engine().service().setAttendeeVideoState(textOf(meetingId), participantId, videoViewState) ? 1 : 0;
}

// Lists web participants first, then phone lines. An unknown or unstarted meeting leaves both
// lists empty and so gives an empty JSON array, not an error.
int qvstub_presentParticipants(const char *meetingId, char *buffer, int size) {
  std::vector<ParticipantInfo> web, phone;
  engine().service().presentParticipants(textOf(meetingId), &web, &phone);
  QJsonArray present;
  for (const auto *list : {&web, &phone})
    for (const ParticipantInfo &participant : *list) {
      // The space belongs to the last name, so a first name alone gets no trailing blank.
      const std::string name = participant.user.firstName +
                               (participant.user.lastName.empty() ? "" : " " + participant.user.lastName);
      // Both lists hold the same type, so the address of the list being walked tells a phone line
      // from a web participant.
      present.append(QJsonObject{{"participantId", participant.participantId},
                                 {"name", QString::fromStdString(name)},
                                 {"attendeePin", participant.attendeePin},
                                 {"byPhone", list == &phone}});
    }
  return copyToCaller(QJsonDocument(present).toJson(QJsonDocument::Compact).toStdString(), buffer, size);
}
