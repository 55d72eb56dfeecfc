#pragma once

// The simulated meeting service behind the engine's REST entry points:
// accounts from the data file shipped beside the program, one meeting per
// account, participants (the program's own joins and simulated attendees who
// join, leave, speak and raise hands), dial-in numbers and one messaging
// channel. All state is guarded by one mutex; nothing here calls the
// program.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/quorvantis_abi.h"

namespace qv {

struct Handle;

struct Account {
  std::string userName;
  std::string credentialSalt;    // hexadecimal
  std::string credentialSha256;  // SHA-256 of salt bytes + the sign-in hash text
  std::string email;
  std::string identityProvider;
  User user;
  int accountId = 0;
  bool productEnabled = true;
  bool videoAllowed = true;
  bool backgroundReplacementAllowed = true;
  bool billingCodeRequired = false;
  std::string meetingId;
  int meetingNumericId = 0;
  std::string conferenceCode;
  std::string hostCode;
  std::string sipCode;
};

struct MeetingParticipant {
  ParticipantInfo info;
  int handleId = 0;  // the handle that added it; 0 for simulated attendees
  std::chrono::steady_clock::time_point leftAt;  // when it left (with a leave time)
  bool simulatedCamera = false;  // a simulated attendee's video, paused and resumed by the simulation
};

struct Meeting {
  std::string id;
  std::string ownerUserName;
  bool started = false;
  std::string startTime;
  MeetingProperties properties;
  bool conferenceState = false;
  bool conferenceLocked = false;
  bool lectureMode = false;
  bool conferenceMuted = false;
  MeetingCustomInfo_s customInfo;
  ConferencePreference preference;
  uint8_t accountSettingClientByte = 0;
  int presenterRoleState = 0;
  int presenterRoleParticipantId = 0;
  int remoteControlState = 0;
  int remoteControlParticipantId = 0;
  std::string remoteControlSession;
  std::vector<MeetingParticipant> web;    // joined through the program or the web
  std::vector<MeetingParticipant> phone;  // joined by telephone
  std::set<std::string> sessions;         // sharing and video session tokens
  int detailsCounter = 0;
};

enum class Access {
  SignedIn,  // any handle whose account signed in
  Anyone,    // also viewer and channel handles
  Host,      // only the account that owns the meeting
};

class DataFile;

// Whether the parsed service data file gives every field the service reads
// with the right type; when not, the file's fault names the first one.
bool serviceDataFits(DataFile &data);

class Service {
 public:
  Service();

  // Loads the data file (QV_SERVICE_DATA or "resource/quorvantis_service.json"
  // beside the library); returns false when it cannot be read.
  bool load(const std::string &path);
  bool reload();
  std::string dataPath() const;

  // Sign-in and single sign-on. A token sign-in takes a validated token as
  // it is or as the program sends it: Base64 of "0:" and the token.
  void signIn(Handle &handle, const std::string &userName, const std::string &passwordHash,
              const std::string &token, ConferenceInfo &out);
  void identityProvider(const std::string &email, IDPResponse &out);
  void validateToken(const std::string &token, const std::string &identityProvider, SSOUser &out);
  // The token counts as signed in for the user, as if the provider's page
  // had accepted it (a scripted validation that names a user).
  void acceptToken(const std::string &token, const std::string &userName);
  void recoverPassword(const std::string &userName, ServerResponse &out);

  void startMeeting(const Handle &handle, const std::string &meetingId, ServerResponse &out);
  // The whole record for a meeting (found by meeting id or sharing session).
  void meetingDetails(const Handle &handle, const std::string &meetingOrSession,
                      const std::string &participantId, bool viewer, ConferenceInfo &out);
  void voipConfiguration(const Handle &handle, const std::string &meetingId, VOIPConfig &out);
  // Adds a participant; returns its id (0 when refused).
  int addParticipant(const Handle &handle, const std::string &meetingId, const User &user,
                     const std::string &audioId, const std::string &role, ServerResponse &out);

  // Runs op on the meeting under the service lock after the common checks:
  // unknown meeting -> status 7, not started -> status 4, handle not signed
  // in -> HTTP 401, host-only action of another account -> status 2.
  void withMeeting(const Handle &handle, const std::string &meetingId, Access access,
                   ServerResponse &out, const std::function<void(Meeting &)> &op,
                   bool mustBeStarted = true);

  // Meeting helpers for operations (call inside withMeeting).
  static MeetingParticipant *findParticipant(Meeting &meeting, int participantId);
  static bool ownsParticipant(const Handle &handle, const Meeting &meeting, int participantId);
  bool isHost(const Handle &handle, const Meeting &meeting) const;
  std::string newToken(const char *prefix);
  // The service's RSA private key (PEM), matching the public key handed out
  // in every meeting record.
  std::string serverPrivateKeyPem() const { return serverPrivateKeyPem_; }
  // True when a recorder is free for this meeting: it records already, or
  // fewer meetings record than the service has recorders (call inside
  // withMeeting).
  bool recorderAvailable(const Meeting &meeting) const;
  // Hands a meeting's host role to another account; false when the meeting
  // or the account is unknown (tests of host-only actions).
  bool setMeetingHost(const std::string &meetingId, const std::string &userName);
  int newParticipantId() { return nextParticipantId_++; }

  // One step of the simulated attendees of every started meeting.
  void simulationStep();

  // Attendees placed by tests and the chat (service_attendees.cpp). A
  // departed attendee stays listed with its leave time.
  int addAttendee(const std::string &meetingId, const User &user, bool byPhone, int attendeePin);
  bool attendeeLeaves(const std::string &meetingId, int participantId);
  bool setAttendeeState(const std::string &meetingId, int participantId, const ParticipantFlags &flags, bool muted,
                        bool handRaised);
  // An attendee pauses the video they send (videoViewState 1) or sends it
  // again (0); false when the meeting or the attendee is unknown.
  bool setAttendeeVideoState(const std::string &meetingId, int participantId, int videoViewState);
  // The participant's video is paused (videoViewState 1): a sender sends
  // nothing meanwhile. False when the meeting or the participant is unknown.
  bool attendeeVideoPaused(const std::string &meetingId, int participantId);
  // A computer-audio call of a meeting's participant (found by the attendee
  // pin its join carried) joined or left the conference through the
  // meeting's bridge: its line is listed beside the phone lines, as the
  // conference host's for the meeting's host. False when no participant of
  // a started meeting has that pin.
  bool bridgeCallJoined(const std::string &meetingId, int attendeePin);
  bool bridgeCallLeft(const std::string &meetingId, int attendeePin);
  // The web participants present in a started meeting (none when unknown).
  std::vector<ParticipantInfo> presentWebParticipants(const std::string &meetingId);
  // The web and the phone participants present in a started meeting.
  void presentParticipants(const std::string &meetingId, std::vector<ParticipantInfo> *web,
                           std::vector<ParticipantInfo> *phone);
  int simulationPeriodMs() const { return simulationPeriodMs_; }
  // How often a running meeting chat reports its statistics to the program
  // ("simulation.statisticsPeriodMs"; 0 or absent: never).
  int statisticsPeriodMs() const { return statisticsPeriodMs_; }

  std::string latestVersion() const { return latestVersion_; }
  static std::string utcNow();

 private:
  const Account *accountByName(const std::string &userName) const;
  const Account *accountByHandle(const Handle &handle) const;
  Meeting *meetingByIdOrSession(const std::string &key);
  void fillAccount(const Account &account, ConferenceInfo &out) const;
  void fillMeeting(Meeting &meeting, int participantId, ConferenceInfo &out);
  void fillChannels(const Meeting &meeting, ConferenceInfo &out) const;
  void resetMeetings();
  void simulateIn(Meeting &meeting);
  void simulatedJoin(Meeting &meeting, const User &person, bool byPhone);
  // The host of a meeting without the host's program joins as a simulated
  // participant now and then; true when it did (the step's one event).
  bool simulatedHostReturns(Meeting &meeting);
  // A simulated host leaves as the host's own program joins.
  void simulatedHostMakesWay(Meeting &meeting);
  // The simulated attendees' cameras (service_cameras.cpp): whether one who
  // joins on the web sends video, and pausing and resuming it.
  void simulatedCamera(MeetingParticipant &attendee);
  void simulateCameras(Meeting &meeting);
  int unusedPin(const Meeting &meeting);
  // Forgets departed attendees beyond a few, once they left a minute ago.
  static void pruneDeparted(Meeting &meeting);

  mutable std::mutex mutex_;
  std::string dataPath_;
  std::vector<Account> accounts_;
  std::map<std::string, Meeting> meetings_;
  std::map<std::string, int> tokenPolls_;          // SSO token -> validations asked
  std::map<std::string, std::string> validTokens_;  // SSO token -> account user name
  std::vector<User> attendeePool_;
  VOIPConfig voip_;
  std::list<ConferenceNumberEntry> conferenceNumbers_;
  std::list<DialInNumberEntry> dialInNumbers_;
  std::list<DialInNumberEntry> tollFreeNumbers_;
  std::string defaultTollNumber_;
  std::string usCanadaTollFreeNumber_;
  std::string serverPublicKeyPem_;
  std::string serverPrivateKeyPem_;
  int recorders_ = 1;
  std::string latestVersion_;
  int ssoValidationPolls_ = 2;
  int simulationPeriodMs_ = 0;
  int statisticsPeriodMs_ = 0;
  int maxSimulatedAttendees_ = 4;
  int nextParticipantId_ = 2001;
  int nextToken_ = 1;
  std::mt19937 random_{20240611};
  std::mt19937 cameraRandom_{20240612};  // the cameras' own, so the other acts keep their course
};

}  // namespace qv
