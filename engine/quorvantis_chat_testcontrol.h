#pragma once

// Test-only exports of the engine's chat and of the attendees of its
// simulated meetings (names start with "qvstub_"), resolved by tests from
// the loaded library like the controls of quorvantis_testcontrol.h.
// Callbacks run on the chat's engine thread.

#include "engine/quorvantis_chat_abi.h"

#if defined(QUORVANTIS_BUILDING_ENGINE)
#define QV_CHAT_TEST_API __attribute__((visibility("default")))
#else
#define QV_CHAT_TEST_API
#endif

extern "C" {

// An attendee's message reaches the program (a public one is kept in the
// history); its time stamp and display time are filled in when 0 or empty.
// 1 when the chat runs.
QV_CHAT_TEST_API int qvstub_chatPost(const ChatMessageEntry *message);
// An attendee shares a file (a "File" message): its content is read from
// contentPath when the program downloads it, whatever sharedFileSize says;
// delivered like qvstub_chatPost. 1 when the chat runs.
QV_CHAT_TEST_API int qvstub_chatOfferFile(const ChatMessageEntry *message, const char *contentPath);
// An attendee's presence reaches the program; 1 when the chat runs.
QV_CHAT_TEST_API int qvstub_chatPresence(const PresenceStatusEntry *entry);
// Calls the chat's HTTP-error callback on a new engine thread with the
// credentials in its buffer; a ticket for qvstub_channelHttpErrorResult
// (0 when the chat does not run).
QV_CHAT_TEST_API int qvstub_chatFireHttpError(int responseCode, int resultType, const char *user,
                                              const char *password);
QV_CHAT_TEST_API int qvstub_chatFireStatistics(const MeetingStatistics *statistics);
// How often the running chat reports its statistics by itself, from now on
// (0: never, which is what qvstub_reset sets; the service data's
// "simulation.statisticsPeriodMs" holds otherwise).
QV_CHAT_TEST_API void qvstub_chatSetStatisticsPeriod(int milliseconds);

// Attendees of a started meeting of the simulated service: a join (returns
// the participant id, 0 when the meeting is not running), a leave (the
// attendee stays listed with its leave time) and a change of state.
QV_CHAT_TEST_API int qvstub_attendeeJoin(const char *meetingId, const char *firstName, const char *lastName,
                                         int byPhone, int attendeePin);
QV_CHAT_TEST_API int qvstub_attendeeLeave(const char *meetingId, int participantId);
QV_CHAT_TEST_API int qvstub_attendeeState(const char *meetingId, int participantId, int talking, int muted,
                                          int handRaised, int videoCapable);
// An attendee pauses the video they send (videoViewState 1) or sends it
// again (0); 1 when the attendee is in a known meeting.
QV_CHAT_TEST_API int qvstub_attendeeVideoState(const char *meetingId, int participantId, int videoViewState);
// The participants present in a started meeting, the program's own user
// included, as a JSON array of {"participantId", "name", "attendeePin",
// "byPhone"}. Copies at most size bytes (NUL included) and returns the size
// the whole text needs.
QV_CHAT_TEST_API int qvstub_presentParticipants(const char *meetingId, char *buffer, int size);

}  // extern "C"

#define QV_CHAT_TEST_CONTROL_EXPORTS(X)                                                              \
  X(qvstub_chatPost) X(qvstub_chatOfferFile) X(qvstub_chatPresence) X(qvstub_chatFireHttpError)      \
  X(qvstub_chatFireStatistics) X(qvstub_chatSetStatisticsPeriod) X(qvstub_attendeeJoin)              \
  X(qvstub_attendeeLeave) X(qvstub_attendeeState) X(qvstub_attendeeVideoState) X(qvstub_presentParticipants)
