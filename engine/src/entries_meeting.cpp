// Meeting start, details, join, leave and end.

#include <algorithm>
#include <cstdlib>

#include "engine.h"
#include "engine/quorvantis_entrypoints.h"
#include "recordtext.h"
#include "service.h"

using namespace qv;

namespace {

// Handles a meeting's life from start through joining and leaving to its end, mostly by passing
// calls to the service inside serve, with the arguments listed as text. Joins and removals go
// through one helper each, shared by the ordinary and the viewer entries, which differ in entry
// name and, for joins, in the role given. Removal and ending edit the Meeting directly and must
// keep its lists, role holders and session fields consistent. Refusals travel back in the response
// record.
void removeParticipant(Meeting &meeting, int participantId) {
  for (auto *list : {&meeting.web, &meeting.phone})
    list->erase(std::remove_if(list->begin(), list->end(),
                               [&](const MeetingParticipant &p) { return p.info.participantId == participantId; }),
                list->end());
  // A departing participant must not remain the holder of a role, so state and id are zeroed
  // together. If participant 7 holds the presenter role and 9 has remote control, removing 7
  // clears the first pair and leaves the second.
  if (meeting.presenterRoleParticipantId == participantId) meeting.presenterRoleState = meeting.presenterRoleParticipantId = 0;
  if (meeting.remoteControlParticipantId == participantId) meeting.remoteControlState = meeting.remoteControlParticipantId = 0;
}

// Returns the meeting to an idle state: nobody present, no sessions, no recording, no sharing and
// no role holders. Fields not named here keep their values, among them the topic, the two lock
// flags, lectureMode, customInfo and preference. A new field that describes a running meeting
// needs its reset here as well.
void endMeeting(Meeting &meeting) {
  meeting.started = false;
  meeting.web.clear();
  meeting.phone.clear();
  meeting.sessions.clear();
  meeting.properties.recordingStatus = 0;
  meeting.properties.screenShareActive = false;
  meeting.properties.sharingSessionToken.clear();
  meeting.conferenceState = false;
  meeting.conferenceMuted = false;
  meeting.presenterRoleState = meeting.presenterRoleParticipantId = 0;
  meeting.remoteControlState = meeting.remoteControlParticipantId = 0;
  meeting.remoteControlSession.clear();
}

// Removes one participant if the handle owns that participant or is the host. The id is parsed
// once, so the lookup, the ownership test and the removal all use the same number.
ServerResponse *removeUser(const char *entry, int handle, const std::string &meetingId,
                           const std::string &participantId) {
  return serve<ServerResponse>(entry, handle, {meetingId, participantId}, [&](ServerResponse &result, Handle &h) {
    const int id = std::atoi(participantId.c_str());
    engine().service().withMeeting(h, meetingId, Access::Anyone, result, [&](Meeting &meeting) {
      // Existence is tested before permission, so an unknown id is answered with code 5 even when
      // the caller is not the host. The two permission tests are joined by "and": owning the
      // participant is enough without being host, and being host is enough without owning.
      if (!Service::findParticipant(meeting, id)) {
        setResponse(result, 200, 5, "Invalid Meeting Participant");
      } else if (!Service::ownsParticipant(h, meeting, id) && !engine().service().isHost(h, meeting)) {
        setResponse(result, 200, 2, "Only the meeting host can do this");
      } else {
        removeParticipant(meeting, id);
      }
    });
  });
}

// Common join path. The role string is fixed by the entry point and not by the caller's data.
// Client type, system information, joinValue and flag appear only in the argument list, while
// user, audioId and role are what addParticipant works with.
ServerResponse *addUser(const char *entry, const char *role, int handle, const std::string &meetingId,
                        User &user, ClientType clientType, System_Info &systemInfo, std::string &audioId,
                        std::string &joinValue, int flag, int *participantIdOut) {
  return serve<ServerResponse>(
      entry, handle,
      {meetingId, recordText(user), argText(int(clientType)), recordText(systemInfo), audioId, joinValue,
       argText(flag)},
      [&](ServerResponse &result, Handle &h) {
        const int id = engine().service().addParticipant(h, meetingId, user, audioId, role, result);
        // Copies whatever addParticipant returned, whether or not the join succeeded, so callers
        // should read the response before using the id.
        if (participantIdOut) *participantIdOut = id;
      },
      [&](const ScriptedAnswer &answer) {
        // A scripted answer without a participant id leaves the caller's variable unchanged,
        // unlike the path above, which writes it whenever the pointer is set.
        if (participantIdOut && answer.participantId) *participantIdOut = *answer.participantId;
      });
}

}  // namespace

ServerResponse *StartConferenceMeeting(int handle, const std::string &meetingId, System_Info *systemInfo, void *,
                                       void *) {
  return serve<ServerResponse>("StartConferenceMeeting", handle, {meetingId, recordText(systemInfo)},
                               [&](ServerResponse &result, Handle &h) {
                                 engine().service().startMeeting(h, meetingId, result);
                               });
}

// The empty meeting callback means that only the lookup and the signed-in access check have a say
// in the response; the value appears only in the argument list and the meeting itself is not
// altered.
ServerResponse *NotifyMeetingStart(int handle, const std::string &meetingId, int value, void *, void *) {
  return serve<ServerResponse>("NotifyMeetingStart", handle, {meetingId, argText(value)},
                               [&](ServerResponse &result, Handle &h) {
                                 engine().service().withMeeting(h, meetingId, Access::SignedIn, result,
                                                                [](Meeting &) {});
                               });
}

// Works like NotifyMeetingStart. The participant id is listed but not looked up, and no
// participant is added here; joining goes through addUser.
ServerResponse *NotifyParticipantJoin(int handle, const std::string &meetingId, const std::string &participantId,
                                      int value, void *, void *) {
  return serve<ServerResponse>("NotifyParticipantJoin", handle, {meetingId, participantId, argText(value)},
                               [&](ServerResponse &result, Handle &h) {
                                 engine().service().withMeeting(h, meetingId, Access::SignedIn, result,
                                                                [](Meeting &) {});
                               });
}

// Asks without a participant, which the empty string stands for, and with the viewer flag false.
ConferenceInfo *GetMeetingDetails(int handle, const std::string &meetingId, void *, void *) {
  return serve<ConferenceInfo>("GetMeetingDetails", handle, {meetingId}, [&](ConferenceInfo &result, Handle &h) {
    engine().service().meetingDetails(h, meetingId, std::string(), false, result);
  });
}

ConferenceInfo *GetConferenceMeetingDetails(int handle, MeetingInfo *meeting, std::string &participantId,
                                            const std::string &conferenceCode, const std::string &detailsToken,
                                            bool started, void *, void *) {
  // The record is copied up front, so a null pointer becomes a default MeetingInfo, and both the
  // argument text and the lookup below read the same copy.
  const MeetingInfo info = meeting ? *meeting : MeetingInfo();
  return serve<ConferenceInfo>("GetConferenceMeetingDetails", handle,
                               {recordText(info), participantId, conferenceCode, detailsToken, argText(started)},
                               [&](ConferenceInfo &result, Handle &h) {
                                 // Only the meeting id and participant id reach the service. The
                                 // conference code, details token and started flag go no further
                                 // than the argument list.
                                 engine().service().meetingDetails(h, info.meetingId, participantId, false, result);
                               });
}

// The handler is empty, so the answer is whatever response serve supplies for this entry.
ServerResponse *GetServerDetails(int handle, void *, void *) {
  return serve<ServerResponse>("GetServerDetails", handle, {}, [](ServerResponse &, Handle &) {});
}

ServerResponse *RefreshJWTokens(int handle, void *, void *) {
  return serve<ServerResponse>("RefreshJWTokens", handle, {}, [](ServerResponse &, Handle &) {});
}

ServerResponse *AddUserToConference(int handle, const std::string &meetingId, User &user, ClientType clientType,
                                    System_Info &systemInfo, std::string &audioId, std::string &joinValue, int flag,
                                    int *participantIdOut, void *, void *) {
  return addUser("AddUserToConference", "Attendee", handle, meetingId, user, clientType, systemInfo, audioId,
                 joinValue, flag, participantIdOut);
}

ServerResponse *RemoveUserFromConference(int handle, const std::string &meetingId, const std::string &participantId,
                                         void *, void *) {
  return removeUser("RemoveUserFromConference", handle, meetingId, participantId);
}

ServerResponse *EndConferenceMeeting(int handle, const std::string &meetingId, void *, void *) {
  return serve<ServerResponse>("EndConferenceMeeting", handle, {meetingId}, [&](ServerResponse &result, Handle &h) {
    // endMeeting is passed directly as the meeting callback, so it runs only if the meeting is
    // found and the caller passes the host check.
    engine().service().withMeeting(h, meetingId, Access::Host, result, endMeeting);
  });
}

VOIPConfig *GetVOIPConfiguration(int handle, const std::string &meetingId, const std::string &osName,
                                 const std::string &sipStack, void *, void *) {
  return serve<VOIPConfig>("GetVOIPConfiguration", handle, {meetingId, osName, sipStack},
                           [&](VOIPConfig &result, Handle &h) {
                             // The operating system name and SIP stack are listed as arguments but
                             // do not influence the configuration request, which depends on the
                             // handle and the meeting.
                             engine().service().voipConfiguration(h, meetingId, result);
                           });
}

// Remote-presenter viewer: joins as "RemotePresenter" through its own handle,
// which needs no signed-in account.
ConferenceInfo *GetMeetingDetailsViewer(int handle, const std::string &sessionOrMeetingId,
                                        const std::string &participantId, void *, void *) {
  return serve<ConferenceInfo>("GetMeetingDetailsViewer", handle, {sessionOrMeetingId, participantId},
                               [&](ConferenceInfo &result, Handle &h) {
                                 // The true flag is what sets this call apart from the other two
                                 // detail requests, which pass false. The id is handed on
                                 // unchanged, whether it names a session or a meeting.
                                 engine().service().meetingDetails(h, sessionOrMeetingId, participantId, true,
                                                                   result);
                               });
}

ServerResponse *AddUserToConferenceViewer(int handle, const std::string &meetingId, User &user,
                                          ClientType clientType, System_Info &systemInfo, std::string &audioId,
                                          std::string &joinValue, int flag, int *participantIdOut, void *, void *) {
  // Same join path as AddUserToConference; only the entry name and the role differ, so a change in
  // addUser affects both kinds of participant.
  return addUser("AddUserToConferenceViewer", "RemotePresenter", handle, meetingId, user, clientType, systemInfo,
                 audioId, joinValue, flag, participantIdOut);
}

ServerResponse *RemoveUserFromConferenceViewer(int handle, const std::string &meetingId,
                                               const std::string &participantId, void *, void *) {
  // The viewer gets no special rights here: removeUser applies the same ownership-or-host rule as
  // for RemoveUserFromConference.
  return removeUser("RemoveUserFromConferenceViewer", handle, meetingId, participantId);
}
