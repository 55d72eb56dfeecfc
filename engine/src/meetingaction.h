#pragma once

// The common form of a REST entry point that changes one meeting of the
// simulated service: journal, script and proxy handling of serve(), then the
// service's meeting checks, then op.

#include <functional>
#include <string>

#include "engine.h"
#include "service.h"

namespace qv {

using MeetingOp = std::function<void(Meeting &, ServerResponse &, Handle &)>;

inline ServerResponse *meetingAction(const char *entry, int handle, Args args, const std::string &meetingId,
                                     Access access, const MeetingOp &op) {
  return serve<ServerResponse>(entry, handle, std::move(args), [&](ServerResponse &result, Handle &h) {
    engine().service().withMeeting(h, meetingId, access, result,
                                   [&](Meeting &meeting) { op(meeting, result, h); });
  });
}

// True when the handle may act on this participant: its own join, or the host.
inline bool mayActOn(Meeting &meeting, Handle &handle, int participantId, ServerResponse &result) {
  if (!Service::findParticipant(meeting, participantId)) {
    setResponse(result, 200, 5, "Invalid Meeting Participant");
    return false;
  }
  if (Service::ownsParticipant(handle, meeting, participantId) || engine().service().isHost(handle, meeting))
    return true;
  setResponse(result, 200, 2, "Only the meeting host can do this");
  return false;
}

}  // namespace qv
