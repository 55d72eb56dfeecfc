// The attendees of a meeting of the simulated service: the ones the
// simulation brings in and moves, the ones tests and the chat place, the
// lines of computer-audio calls the meeting's bridge reports, and the
// participants the chat sees.

#include <algorithm>
#include <chrono>
#include <set>

#include "service.h"

namespace qv {

namespace {

constexpr size_t kKeptDeparted = 8;
constexpr std::chrono::seconds kDepartureShownFor(60);

MeetingParticipant *findIn(Meeting &meeting, int participantId) {
  for (auto *list : {&meeting.web, &meeting.phone})
    for (MeetingParticipant &participant : *list)
      if (participant.info.participantId == participantId) return &participant;
  return nullptr;
}

// A person of the attendee list is known by the whole name.
std::string personOf(const User &user) { return user.firstName + " " + user.lastName; }

bool isPresent(const MeetingParticipant &participant) { return participant.info.leaveTime.empty(); }

void leave(MeetingParticipant &participant) {
  ParticipantInfo &info = participant.info;
  info.leaveTime = Service::utcNow();
  info.flags.present = false;
  info.flags.talking = false;
  info.handRaised = false;
  participant.leftAt = std::chrono::steady_clock::now();
}

// The present phone line that dialled in with the web attendee's PIN.
MeetingParticipant *phoneLineOf(Meeting &meeting, const MeetingParticipant &web) {
  if (web.info.attendeePin <= 0) return nullptr;
  for (MeetingParticipant &line : meeting.phone)
    if (isPresent(line) && line.info.attendeePin == web.info.attendeePin) return &line;
  return nullptr;
}

}  // namespace

// Each step one thing happens, as in a meeting people can believe: someone
// of the attendee list who is not in the meeting joins (on the web with a
// PIN of their own for the phone, or by phone alone, without a PIN), someone
// leaves with all their lines, a web attendee dials in with their PIN or
// hangs that phone up again, someone starts or stops speaking, raises or
// lowers a hand. Nobody is in the meeting twice at once; who left may come
// back later as a new participant.
void Service::simulationStep() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto &entry : meetings_)
    if (entry.second.started && !entry.second.web.empty()) {
      simulateIn(entry.second);
      simulateCameras(entry.second);
    }
}

void Service::simulateIn(Meeting &meeting) {
  pruneDeparted(meeting);
  if (simulatedHostReturns(meeting)) return;
  std::vector<MeetingParticipant *> present;
  std::set<std::string> presentPeople;
  for (auto *list : {&meeting.web, &meeting.phone})
    for (MeetingParticipant &participant : *list)
      if (participant.handleId == 0 && isPresent(participant)) {
        present.push_back(&participant);
        presentPeople.insert(personOf(participant.info.user));
      }
  std::vector<const User *> absent;
  for (const User &user : attendeePool_)
    if (!presentPeople.count(personOf(user))) absent.push_back(&user);

  const int action = int(random_() % 7);
  if ((present.empty() || action == 0) && int(presentPeople.size()) < maxSimulatedAttendees_ && !absent.empty()) {
    const User &person = *absent[random_() % absent.size()];
    simulatedJoin(meeting, person, random_() % 3 == 0);
    return;
  }
  if (present.empty()) return;
  MeetingParticipant *target = present[random_() % present.size()];
  ParticipantInfo &info = target->info;
  switch (action) {
    case 1:  // leaves with every line; the entries stay listed with the leave time
      for (MeetingParticipant *participant : present)
        if (personOf(participant->info.user) == personOf(info.user)) leave(*participant);
      return;
    case 2:
    case 3:
      info.flags.talking = !info.flags.talking && !info.muted;
      return;
    case 4:
      info.handRaised = true;
      return;
    case 5:
      info.handRaised = false;
      return;
    default: {  // the phone part of a web attendee comes or goes
      const bool onTheWeb = std::any_of(meeting.web.begin(), meeting.web.end(),
                                        [&](const MeetingParticipant &p) { return &p == target; });
      if (!onTheWeb) {
        if (info.attendeePin > 0) leave(*target);
        return;
      }
      if (MeetingParticipant *line = phoneLineOf(meeting, *target)) {
        leave(*line);
        return;
      }
      MeetingParticipant line;
      line.info.participantId = nextParticipantId_++;
      line.info.user = info.user;
      line.info.user.mobile = "+1 555 01" + std::to_string(line.info.participantId % 100);
      line.info.role = "ConferenceAttendee";
      line.info.attendeePin = info.attendeePin;
      line.info.kind = 2;
      line.info.joinTime = utcNow();
      line.info.flags.joined = line.info.flags.present = true;
      line.info.muted = meeting.conferenceMuted;
      meeting.phone.push_back(line);
      meeting.conferenceState = true;
      return;
    }
  }
}

// While no program of the host's account is in the meeting, the host is
// one of the simulated people: joins (after others, as often as not), leaves
// with everyone's steps and comes back later as a new participant.
bool Service::simulatedHostReturns(Meeting &meeting) {
  const Account *owner = accountByName(meeting.ownerUserName);
  if (!owner) return false;
  for (const MeetingParticipant &participant : meeting.web) {
    const bool ownersProgram = participant.handleId != 0 && participant.info.user.userId == owner->user.userId;
    const bool simulatedHost = participant.handleId == 0 && participant.info.role == "Host";
    if (isPresent(participant) && (ownersProgram || simulatedHost)) return false;
  }
  if (random_() % 4 != 0) return false;
  MeetingParticipant host;
  host.info.participantId = nextParticipantId_++;
  host.info.user = owner->user;
  host.info.role = "Host";
  host.info.kind = 2;
  host.info.attendeePin = unusedPin(meeting);
  host.info.networkAddress = "10.20.30." + std::to_string(host.info.participantId % 250);
  host.info.joinTime = utcNow();
  host.info.flags.joined = host.info.flags.present = true;
  host.info.muted = meeting.conferenceMuted;
  meeting.web.push_back(host);
  return true;
}

// The host's own program takes the host's place: a simulated host still in
// the meeting leaves with every line, so the meeting never lists two hosts.
void Service::simulatedHostMakesWay(Meeting &meeting) {
  for (MeetingParticipant &participant : meeting.web) {
    if (participant.handleId != 0 || participant.info.role != "Host" || !isPresent(participant)) continue;
    const std::string person = personOf(participant.info.user);
    for (auto *list : {&meeting.web, &meeting.phone})
      for (MeetingParticipant &line : *list)
        if (line.handleId == 0 && isPresent(line) && personOf(line.info.user) == person) leave(line);
  }
}

void Service::simulatedJoin(Meeting &meeting, const User &person, bool byPhone) {
  MeetingParticipant attendee;
  attendee.info.participantId = nextParticipantId_++;
  attendee.info.user = person;
  attendee.info.kind = 2;
  attendee.info.joinTime = utcNow();
  attendee.info.flags.joined = attendee.info.flags.present = true;
  attendee.info.muted = meeting.conferenceMuted;
  if (byPhone) {
    attendee.info.role = "ConferenceAttendee";
    attendee.info.attendeePin = -1;
    attendee.info.user.mobile = "+1 555 01" + std::to_string(attendee.info.participantId % 100);
    meeting.phone.push_back(attendee);
    meeting.conferenceState = true;
    return;
  }
  attendee.info.role = "Attendee";
  attendee.info.attendeePin = unusedPin(meeting);
  attendee.info.networkAddress = "10.20.30." + std::to_string(attendee.info.participantId % 250);
  simulatedCamera(attendee);
  meeting.web.push_back(attendee);
}

// A six-digit attendee PIN that no participant of the meeting has.
int Service::unusedPin(const Meeting &meeting) {
  for (;;) {
    const int pin = 100000 + int(random_() % 900000);
    bool taken = false;
    for (const auto *list : {&meeting.web, &meeting.phone})
      for (const MeetingParticipant &participant : *list) taken = taken || participant.info.attendeePin == pin;
    if (!taken) return pin;
  }
}

// A departure stays in the records long enough for every program polling
// the meeting to see it; of those that left earlier, the last few stay.
void Service::pruneDeparted(Meeting &meeting) {
  const auto seenByAll = std::chrono::steady_clock::now() - kDepartureShownFor;
  for (auto *list : {&meeting.web, &meeting.phone}) {
    size_t departed = size_t(std::count_if(list->begin(), list->end(),
                                           [](const MeetingParticipant &p) { return !p.info.leaveTime.empty(); }));
    for (auto it = list->begin(); it != list->end() && departed > kKeptDeparted;) {
      if (it->info.leaveTime.empty() || it->leftAt > seenByAll) {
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
  leave(*attendee);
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
  std::vector<ParticipantInfo> web, phone;
  presentParticipants(meetingId, &web, &phone);
  return web;
}

void Service::presentParticipants(const std::string &meetingId, std::vector<ParticipantInfo> *web,
                                  std::vector<ParticipantInfo> *phone) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  if (!meeting || !meeting->started) return;
  for (const MeetingParticipant &participant : meeting->web)
    if (participant.info.leaveTime.empty()) web->push_back(participant.info);
  for (const MeetingParticipant &participant : meeting->phone)
    if (participant.info.leaveTime.empty()) phone->push_back(participant.info);
}

}  // namespace qv
