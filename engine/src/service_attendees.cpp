// Attendees that tests and the chat place in a meeting of the simulated
// service, the lines of computer-audio calls the meeting's bridge reports,
// and the participants the chat sees.

#include <algorithm>

#include "service.h"

namespace qv {

namespace {

constexpr size_t kKeptDeparted = 8;

MeetingParticipant *findIn(Meeting &meeting, int participantId) {
  for (auto *list : {&meeting.web, &meeting.phone})
    for (MeetingParticipant &participant : *list)
      if (participant.info.participantId == participantId) return &participant;
  return nullptr;
}

}  // namespace

void Service::pruneDeparted(Meeting &meeting) {
  for (auto *list : {&meeting.web, &meeting.phone}) {
    size_t departed = size_t(std::count_if(list->begin(), list->end(),
                                           [](const MeetingParticipant &p) { return !p.info.leaveTime.empty(); }));
    for (auto it = list->begin(); it != list->end() && departed > kKeptDeparted;) {
      if (it->info.leaveTime.empty()) {
        ++it;
        continue;
      }
      it = list->erase(it);
      --departed;
    }
  }
}

int Service::addAttendee(const std::string &meetingId, const User &user, bool byPhone, int attendeePin) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  if (!meeting || !meeting->started) return 0;
  MeetingParticipant attendee;
  attendee.info.participantId = nextParticipantId_++;
  attendee.info.user = user;
  attendee.info.attendeePin = attendeePin;
  attendee.info.kind = 2;
  attendee.info.joinTime = utcNow();
  attendee.info.flags.joined = attendee.info.flags.present = true;
  attendee.info.role = byPhone ? "ConferenceAttendee" : "Attendee";
  attendee.info.muted = meeting->conferenceMuted;
  (byPhone ? meeting->phone : meeting->web).push_back(attendee);
  if (byPhone) meeting->conferenceState = true;
  return attendee.info.participantId;
}

bool Service::bridgeCallJoined(const std::string &meetingId, int attendeePin) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  if (!meeting || !meeting->started) return false;
  const auto caller = std::find_if(meeting->web.begin(), meeting->web.end(), [&](const MeetingParticipant &p) {
    return p.info.attendeePin == attendeePin && p.info.leaveTime.empty();
  });
  if (caller == meeting->web.end()) return false;
  for (const MeetingParticipant &line : meeting->phone)
    if (line.info.attendeePin == attendeePin && line.info.leaveTime.empty()) return true;
  MeetingParticipant line;
  line.handleId = caller->handleId;
  line.info.participantId = nextParticipantId_++;
  line.info.role = caller->info.role == "Host" ? "ConferenceHost" : "ConferenceAttendee";
  line.info.user = caller->info.user;
  line.info.attendeePin = attendeePin;
  line.info.joinTime = utcNow();
  line.info.muted = meeting->conferenceMuted;
  line.info.flags.joined = line.info.flags.present = line.info.flags.linkedAudio = true;
  meeting->phone.push_back(line);
  meeting->conferenceState = true;
  return true;
}

bool Service::bridgeCallLeft(const std::string &meetingId, int attendeePin) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  if (!meeting) return false;
  const auto before = meeting->phone.size();
  meeting->phone.erase(std::remove_if(meeting->phone.begin(), meeting->phone.end(),
                                      [&](const MeetingParticipant &p) { return p.info.attendeePin == attendeePin; }),
                       meeting->phone.end());
  meeting->conferenceState = !meeting->phone.empty();
  return meeting->phone.size() != before;
}

bool Service::attendeeLeaves(const std::string &meetingId, int participantId) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  MeetingParticipant *attendee = meeting ? findIn(*meeting, participantId) : nullptr;
  if (!attendee || !attendee->info.leaveTime.empty()) return false;
  attendee->info.leaveTime = utcNow();
  attendee->info.flags.present = false;
  attendee->info.flags.talking = false;
  pruneDeparted(*meeting);
  return true;
}

bool Service::setAttendeeState(const std::string &meetingId, int participantId, const ParticipantFlags &flags,
                               bool muted, bool handRaised) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  MeetingParticipant *attendee = meeting ? findIn(*meeting, participantId) : nullptr;
  if (!attendee) return false;
  attendee->info.flags.talking = flags.talking && !muted;
  attendee->info.flags.videoCapable = flags.videoCapable;
  attendee->info.muted = muted;
  attendee->info.handRaised = handRaised;
  return true;
}

std::vector<ParticipantInfo> Service::presentWebParticipants(const std::string &meetingId) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ParticipantInfo> present;
  Meeting *meeting = meetingByIdOrSession(meetingId);
  if (!meeting || !meeting->started) return present;
  for (const MeetingParticipant &participant : meeting->web)
    if (participant.info.leaveTime.empty()) present.push_back(participant.info);
  return present;
}

}  // namespace qv
