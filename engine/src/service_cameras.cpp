// The cameras of the simulated attendees: about half of those who join on
// the web send video; now and then one of them pauses it for a few steps and
// sends it again, as people do who look away or step out for a moment.
// These draws come from a generator of their own, so the other acts of the
// simulation keep their course.

#include "service.h"

namespace qv {

namespace {

// Chances per step: one sender in so many steps pauses; a paused one
// resumes at each step with one chance in so many.
constexpr unsigned kPauseOneIn = 6;
constexpr unsigned kResumeOneIn = 3;

// Attendees that tests place keep the video state the tests give them.
bool sendsVideo(const MeetingParticipant &attendee) {
  return attendee.simulatedCamera && attendee.info.leaveTime.empty() && attendee.info.flags.videoCapable;
}

}  // namespace

void Service::simulatedCamera(MeetingParticipant &attendee) {
  attendee.simulatedCamera = attendee.info.flags.videoCapable = cameraRandom_() % 2 == 0;
  attendee.info.videoViewState = 0;
}

void Service::simulateCameras(Meeting &meeting) {
  std::vector<MeetingParticipant *> sending;
  for (MeetingParticipant &attendee : meeting.web) {
    if (!sendsVideo(attendee)) continue;
    if (attendee.info.videoViewState == 1) {
      if (cameraRandom_() % kResumeOneIn == 0) attendee.info.videoViewState = 0;
    } else {
      sending.push_back(&attendee);
    }
  }
  if (!sending.empty() && cameraRandom_() % kPauseOneIn == 0)
    sending[cameraRandom_() % sending.size()]->info.videoViewState = 1;
}

bool Service::setAttendeeVideoState(const std::string &meetingId, int participantId, int videoViewState) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  MeetingParticipant *attendee = meeting ? findParticipant(*meeting, participantId) : nullptr;
  if (!attendee) return false;
  attendee->info.videoViewState = videoViewState;
  return true;
}

bool Service::attendeeVideoPaused(const std::string &meetingId, int participantId) {
  std::lock_guard<std::mutex> lock(mutex_);
  Meeting *meeting = meetingByIdOrSession(meetingId);
  MeetingParticipant *attendee = meeting ? findParticipant(*meeting, participantId) : nullptr;
  return attendee && attendee->info.videoViewState == 1;
}

}  // namespace qv
