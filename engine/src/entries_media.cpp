// Sharing and video sessions, recording, presenter role and remote control.

#include <cstdlib>
#include <cstring>

#include "engine/quorvantis_entrypoints.h"
#include "meetingaction.h"

using namespace qv;

namespace {

// Implements sharing and video sessions, recording and role changes as edits to a Meeting, each
// made inside a callback that runs under an access level. Session starts mint a token, add it to
// the meeting's sessions and let the mark callback record what is specific to sharing or video.
// Role and recording entries share one helper each and reach it with their own entry name, which
// for roles also decides the new state. The fields set here are the ones endMeeting resets when
// the meeting ends.
ServerResponse *sessionStart(const char *entry, const char *prefix, int handle, const std::string &meetingId,
                             const std::string &participantId, std::string *tokenOut,
                             const std::function<void(Meeting &, const std::string &)> &mark) {
  std::string token;
  ServerResponse *result = serve<ServerResponse>(
      entry, handle, {meetingId, participantId}, [&](ServerResponse &response, Handle &h) {
        engine().service().withMeeting(h, meetingId, Access::Anyone, response, [&](Meeting &meeting) {
          // The token is made only inside the meeting callback, so when that callback does not run
          // and no scripted answer supplies one, the token stays empty.
          token = engine().service().newToken(prefix);
          meeting.sessions.insert(token);
          // Runs after the token is in the session set, so the mark callback can store the same
          // token elsewhere, as StartSession does.
          mark(meeting, token);
        });
      },
      [&](const ScriptedAnswer &answer) { token = answer.token.value_or(std::string()); });
  // Written on failure too: the caller's string is then overwritten with an empty one rather than
  // keeping an earlier token.
  if (tokenOut) *tokenOut = token;
  return result;
}

// Presenter role and remote control: the request kinds the meeting reports.
int roleState(const char *entry) {
  const std::string name = entry;
  // Matches on the end of the entry name: "RemoteCtrlStart" ends in "Start" and gives 4,
  // "PresenterRoleReject" gives 3. No suffix in the list is the ending of another, so their order
  // does not matter. The length test comes first so that the subtraction in compare cannot wrap
  // below zero.
  for (const auto &kind : {std::make_pair("Request", 1), std::make_pair("Accept", 2), std::make_pair("Reject", 3),
                           std::make_pair("Start", 4), std::make_pair("Stop", 5), std::make_pair("Reset", 0)})
    if (name.size() > std::strlen(kind.first) &&
        name.compare(name.size() - std::strlen(kind.first), std::string::npos, kind.first) == 0)
      return kind.second;
  // An unmatched name gives the same 0 as Reset, so a new entry with another ending would clear
  // the role state.
  return 0;
}

// Shared body of the twelve role entries. The state comes from the entry name and is written to
// either the remote-control fields or the presenter fields, never both in one call. The new state
// is stored whatever the previous one was.
ServerResponse *roleRequest(const char *entry, bool remoteControl, int handle, const std::string &meetingId,
                            const std::string &meetingNumber, const std::string &viewerId) {
  return meetingAction(entry, handle, {meetingId, meetingNumber, viewerId}, meetingId, Access::Anyone,
                       [&](Meeting &meeting, ServerResponse &, Handle &) {
                         const int state = roleState(entry);
                         // Only state 0 drops the participant; Stop still records who it was
                         // about. With viewerId "12", RemoteCtrlStop stores state 5 and
                         // participant 12, while RemoteCtrlReset stores 0 and 0. Text that does
                         // not begin with a number also becomes 0.
                         const int participant = state == 0 ? 0 : std::atoi(viewerId.c_str());
                         if (remoteControl) {
                           meeting.remoteControlState = state;
                           meeting.remoteControlParticipantId = participant;
                           // Each Start replaces the remote-control session token. Request, Accept
                           // and Reject leave the existing one alone, and Stop and Reset clear it
                           // on the next line.
                           if (state == 4) meeting.remoteControlSession = engine().service().newToken("rc-");
                           if (state == 0 || state == 5) meeting.remoteControlSession.clear();
                         } else {
                           meeting.presenterRoleState = state;
                           meeting.presenterRoleParticipantId = participant;
                         }
                       });
}

// Checks first and changes recordingStatus last, so a refused request leaves the meeting as it
// was. The refusals are reported through result with their own code and text.
ServerResponse *recording(const char *entry, bool start, int handle, const std::string &meetingId,
                          const std::string &meetingNumber) {
  return meetingAction(entry, handle, {meetingId, meetingNumber}, meetingId, Access::Host,
                       [&](Meeting &meeting, ServerResponse &result, Handle &) {
                         // Stopping needs a recording in progress, that is a status other than 0.
                         // Starting has no matching test: a second start goes on to the recorder
                         // check and, if that passes, sets the status to 1 again.
                         if (!start && meeting.properties.recordingStatus == 0) {
                           setResponse(result, 200, 18, "Stop Recording Failed");
                           return;
                         }
                         if (start && !engine().service().recorderAvailable(meeting)) {
                           setResponse(result, 200, 17, "Recording server is busy");
                           return;
                         }
                         meeting.properties.recordingStatus = start ? 1 : 0;
                       });
}

}  // namespace

ServerResponse *StartSession(int handle, const std::string &meetingId, const std::string &participantId,
                             std::string &, std::string *sessionTokenOut, void *, void *) {
  return sessionStart("StartSession", "share-", handle, meetingId, participantId, sessionTokenOut,
                      [](Meeting &meeting, const std::string &token) {
                        // The flag and the token are set together here and cleared together in
                        // EndSession and endMeeting; keep them paired.
                        meeting.properties.screenShareActive = true;
                        meeting.properties.sharingSessionToken = token;
                      });
}

// The callback is empty, so pausing leaves the sharing flag and token as StartSession set them.
ServerResponse *PauseSession(int handle, const std::string &meetingId, std::string &sessionId, void *, void *) {
  return meetingAction("PauseSession", handle, {meetingId, sessionId}, meetingId, Access::Anyone,
                       [](Meeting &, ServerResponse &, Handle &) {});
}

ServerResponse *EndSession(int handle, const std::string &meetingId, std::string &sessionId, void *, void *) {
  return meetingAction("EndSession", handle, {meetingId, sessionId}, meetingId, Access::Anyone,
                       [](Meeting &meeting, ServerResponse &, Handle &) {
                         meeting.properties.screenShareActive = false;
                         meeting.properties.sharingSessionToken.clear();
                       });
}

ServerResponse *StartVideo(int handle, const std::string &meetingId, const std::string &participantId,
                           std::string *videoTokenOut, void *, void *) {
  return sessionStart("StartVideo", "video-", handle, meetingId, participantId, videoTokenOut,
                      [&](Meeting &meeting, const std::string &) {
    // An id that is not in the meeting yields null. The flag is then skipped, but the session
    // token has already been added and is still returned.
    if (MeetingParticipant *p = Service::findParticipant(meeting, std::atoi(participantId.c_str())))
      p->info.flags.videoCapable = true;
  });
}

ServerResponse *StopVideo(int handle, const std::string &meetingId, const std::string &participantId, void *, void *) {
  return meetingAction("StopVideo", handle, {meetingId, participantId}, meetingId, Access::Anyone,
                       [&](Meeting &meeting, ServerResponse &, Handle &) {
                         // An unknown participant is passed over without touching the response.
                         if (MeetingParticipant *p = Service::findParticipant(meeting, std::atoi(participantId.c_str())))
                           p->info.flags.videoCapable = false;
                       });
}

ServerResponse *StartRecording(int handle, const std::string &meetingId, void *, void *) {
  // This entry takes no meeting number, so an empty one fills that place in the argument list; the
  // helper does not use it otherwise.
  return recording("StartRecording", true, handle, meetingId, std::string());
}

ServerResponse *StopRecording(int handle, const std::string &meetingId, void *, void *) {
  return recording("StopRecording", false, handle, meetingId, std::string());
}

ServerResponse *StartMeetingRecording(int handle, const std::string &meetingId, const std::string &meetingNumber,
                                      void *, void *) {
  return recording("StartMeetingRecording", true, handle, meetingId, meetingNumber);
}

ServerResponse *StopMeetingRecording(int handle, const std::string &meetingId, const std::string &meetingNumber,
                                     void *, void *) {
  return recording("StopMeetingRecording", false, handle, meetingId, meetingNumber);
}

// The stringized name is both the name passed on for the call and the input to roleState, so
// renaming an entry can change the state it sets. Every name must end in one of the suffixes
// listed there.
#define QV_DEFINE_ROLE_ENTRY(name, remoteControl)                                                           \
  ServerResponse *name(int handle, const std::string &meetingId, const std::string &meetingNumber,         \
                       const std::string &viewerId, void *, void *) {                                      \
    return roleRequest(#name, remoteControl, handle, meetingId, meetingNumber, viewerId);                   \
  }
// The second argument picks the fields: true writes the remote-control ones and can touch the
// session token, false writes only the presenter role state and participant.
QV_DEFINE_ROLE_ENTRY(RemoteCtrlRequest, true)
QV_DEFINE_ROLE_ENTRY(RemoteCtrlAccept, true)
QV_DEFINE_ROLE_ENTRY(RemoteCtrlReject, true)
QV_DEFINE_ROLE_ENTRY(RemoteCtrlStart, true)
QV_DEFINE_ROLE_ENTRY(RemoteCtrlStop, true)
QV_DEFINE_ROLE_ENTRY(RemoteCtrlReset, true)
QV_DEFINE_ROLE_ENTRY(PresenterRoleRequest, false)
QV_DEFINE_ROLE_ENTRY(PresenterRoleAccept, false)
QV_DEFINE_ROLE_ENTRY(PresenterRoleReject, false)
QV_DEFINE_ROLE_ENTRY(PresenterRoleStart, false)
QV_DEFINE_ROLE_ENTRY(PresenterRoleStop, false)
QV_DEFINE_ROLE_ENTRY(PresenterRoleReset, false)
#undef QV_DEFINE_ROLE_ENTRY
