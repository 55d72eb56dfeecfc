/*
 * Loads the simulated service's accounts and settings from a JSON data file and answers sign-in,
 * token, meeting-detail and join requests from that state in memory. A load replaces the accounts
 * and settings, then rebuilds the meetings from the accounts, so participants and validated tokens
 * are dropped with it. Requests about a meeting pass through withMeeting, which takes the lock,
 * checks the handle and the meeting, and runs the caller's lambda when the checks succeed; a
 * refusal is written into the response record. The mutex is not recursive, so code running under
 * it, those lambdas included, must not call a member that locks again.
 */
#include "service.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "datafile.h"
#include "engine.h"
#include "engine/recordjson.h"

namespace qv {

namespace {

const char kDataFileName[] = "resource/quorvantis_service.json";

// Compares without regard to case. The sizes are compared first because std::equal is given no end
// for b and would otherwise read past a shorter one.
bool sameText(const std::string &a, const std::string &b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a plain char can hold for bytes
           // above 127, such as those of UTF-8 names; hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// dladdr maps the address of this very function to the binary that contains it, so the result
// follows the library and not the working directory: "/opt/qv/lib/libx.so" gives "/opt/qv/lib". A
// failed lookup or a path without a slash gives ".".
std::string libraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void *>(&libraryFolder), &info) || !info.dli_fname) return ".";
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A missing key or a value that is not a string gives an empty string, so callers cannot tell
// these from an empty text.
std::string text(const QJsonObject &object, const char *key) {
  return object.value(QLatin1String(key)).toString().toStdString();
}

// The program signs in with a validated token as the standard Base64 of
// "0:" and the token; empty when the text is not of that form.
std::string tokenOfSignInCredential(const std::string &credential) {
  // Without the abort option Qt skips characters outside the Base64 alphabet, and a raw token
  // could decode to some bytes by accident.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(credential),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // "MDphYmM=" decodes to "0:abc" and yields "abc"; a decoded text without the "0:" prefix yields
  // the empty string.
  if (!decoded || !decoded.decoded.startsWith("0:")) return std::string();
  return decoded.decoded.mid(2).toStdString();
}

Account accountFrom(const QJsonObject &object) {
  Account account;
  account.userName = text(object, "userName");
  const QJsonObject credential = object.value("credential").toObject();
  account.credentialSalt = text(credential, "salt");
  account.credentialSha256 = text(credential, "sha256");
  account.email = text(object, "email");
  account.identityProvider = text(object, "identityProvider");
  account.user.firstName = text(object, "firstName");
  account.user.lastName = text(object, "lastName");
  // The sign-in name has no field of its own in the data: it repeats the account's user name.
  account.user.signInName = account.userName;
  account.user.mobile = text(object, "mobile");
  account.user.office = text(object, "office");
  account.user.userId = object.value("userId").toInt();
  account.accountId = object.value("accountId").toInt();
  // These three permissions default to true and the billing code to false, so an account that
  // leaves them out is fully enabled and is not asked for a code.
  account.productEnabled = object.value("productEnabled").toBool(true);
  account.videoAllowed = object.value("videoAllowed").toBool(true);
  account.backgroundReplacementAllowed = object.value("backgroundReplacementAllowed").toBool(true);
  account.billingCodeRequired = object.value("billingCodeRequired").toBool(false);
  account.meetingId = text(object, "meetingId");
  account.meetingNumericId = object.value("meetingNumericId").toInt();
  account.conferenceCode = text(object, "conferenceCode");
  account.hostCode = text(object, "hostCode");
  account.sipCode = text(object, "sipCode");
  return account;
}

// Repeats the digest that the data file stores: the salt decoded from hexadecimal to bytes, then
// the sign-in hash as the text it is, not decoded, all through SHA-256. Swapping the two parts or
// decoding the second would make every stored digest fail.
bool credentialMatches(const Account &account, const std::string &passwordHash) {
  // An account without a stored digest cannot sign in by password, and an empty hash is refused
  // before anything is computed.
  if (account.credentialSha256.empty() || passwordHash.empty()) return false;
  QByteArray input = QByteArray::fromHex(QByteArray::fromStdString(account.credentialSalt));
  input.append(QByteArray::fromStdString(passwordHash));
  const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex();
  // Hexadecimal digits may be in either case in the data file, while toHex writes lower case.
  return sameText(digest.toStdString(), account.credentialSha256);
}

}  // namespace

static void checkAccounts(DataFile &data, const QJsonObject &root) {
  if (!data.expect(root, "", "accounts", DataFile::Array, true)) return;
  const QJsonArray accounts = root.value("accounts").toArray();
  // The loop stops once a fault is recorded, so later accounts are not examined after a bad one.
  for (int i = 0; i < accounts.size() && data.ok(); ++i) {
    const std::string place = "accounts[" + std::to_string(i) + "]";
    // toObject turns a value of another type into an empty object, so a bad element has to be
    // caught here, before it looks like an account with no fields.
    if (!data.expectValue(accounts.at(i), place, DataFile::Object)) return;
    const QJsonObject account = accounts.at(i).toObject();
    for (const char *field : {"userName", "email", "identityProvider", "firstName", "lastName", "mobile", "office",
                              "meetingId", "conferenceCode", "hostCode", "sipCode"})
      data.expect(account, place, field, DataFile::Text);
    for (const char *field : {"userId", "accountId", "meetingNumericId"})
      data.expect(account, place, field, DataFile::Integer);
    for (const char *field : {"productEnabled", "videoAllowed", "backgroundReplacementAllowed", "billingCodeRequired"})
      data.expect(account, place, field, DataFile::Boolean);
    if (data.expect(account, place, "credential", DataFile::Object))
      for (const char *field : {"salt", "sha256"})
        data.expect(account.value("credential").toObject(), DataFile::join(place, "credential"), field,
                    DataFile::Text);
  }
}

// Every field the service reads, with the type it must have.
bool serviceDataFits(DataFile &data) {
  // The root is tested before it is converted, for the same reason as the account elements: a
  // top-level array would become an empty object.
  if (!data.expectValue(data.root(), "", DataFile::Object)) return false;
  const QJsonObject root = data.root().toObject();
  checkAccounts(data, root);
  data.expectRecordList<User>(root, "", "attendees");
  data.expectRecord<VOIPConfig>(root, "", "voip");
  if (data.expect(root, "", "dialIn", DataFile::Object)) {
    const QJsonObject dialIn = root.value("dialIn").toObject();
    data.expectRecordList<ConferenceNumberEntry>(dialIn, "dialIn", "conferenceNumbers");
    data.expectRecordList<DialInNumberEntry>(dialIn, "dialIn", "dialInNumbers");
    data.expectRecordList<DialInNumberEntry>(dialIn, "dialIn", "tollFreeNumbers");
    for (const char *field : {"defaultTollNumber", "usCanadaTollFreeNumber"})
      data.expect(dialIn, "dialIn", field, DataFile::Text);
  }
  for (const char *field : {"serverPublicKeyPem", "serverPrivateKeyPem", "latestVersion"})
    data.expect(root, "", field, DataFile::Text);
  for (const char *field : {"recorders", "ssoValidationPolls"}) data.expect(root, "", field, DataFile::Integer);
  if (data.expect(root, "", "simulation", DataFile::Object))
    for (const char *field : {"periodMs", "maxAttendees", "statisticsPeriodMs"})
      data.expect(root.value("simulation").toObject(), "simulation", field, DataFile::Integer);
  // Most results of the calls above are ignored because the faults are kept in data; this reads
  // the verdict on all of them.
  return data.ok();
}

Service::Service() {
  // A variable that is set but empty still counts as configured, since getenv then returns a
  // non-null pointer. The result of load is not used, so construction completes even when the file
  // is refused.
  const char *configured = std::getenv("QV_SERVICE_DATA");
  load(configured ? configured : libraryFolder() + "/" + kDataFileName);
}

std::string Service::dataPath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dataPath_;
}

// dataPath gives back a copy and releases the lock before load takes it. Reading dataPath_ under a
// lock held across load would deadlock.
bool Service::reload() { return load(dataPath()); }

std::string Service::utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder keeps just the part below one second: a count of 1718000000123 ms gives 123.
  const int millis = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc{};
  // gmtime_r fills the local struct, where gmtime would use a static one shared between threads.
  gmtime_r(&seconds, &utc);
  char buffer[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 5 print as 2024-06. The text carries no
  // zone suffix.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return buffer;
}

// Reading, checking and reporting happen before the lock is taken, so other calls do not wait for
// the disk. From the lock on, the whole state is swapped in one go and no caller sees a mixture of
// old and new data.
bool Service::load(const std::string &path) {
  DataFile data("service data file", path);
  const bool fits = data.read() && serviceDataFits(data);
  data.report();
  // A refused file leaves the service without accounts or meetings.
  const QJsonObject root = fits ? data.root().toObject() : QJsonObject();

  std::lock_guard<std::mutex> lock(mutex_);
  // The path is kept even when the file was refused, so that reload tries the same file again.
  dataPath_ = path;
  accounts_.clear();
  for (const QJsonValue &value : root.value("accounts").toArray()) accounts_.push_back(accountFrom(value.toObject()));
  attendeePool_.clear();
  for (const QJsonValue &value : root.value("attendees").toArray()) {
    // A fresh record for each attendee keeps values of the previous one from carrying over.
    User user;
    RecordJson::fromJson(value, user);
    attendeePool_.push_back(user);
  }
  // The record is reset first so that nothing from an earlier load remains when the new data has
  // no such field.
  voip_ = VOIPConfig();
  RecordJson::fromJson(root.value("voip"), voip_);
  // A bridge started for this run (scripts/run.sh) stands in for the one named by the data.
  if (const char *bridge = std::getenv("QV_SIP_HOST")) voip_.sipHost = bridge;
  const QJsonObject dialIn = root.value("dialIn").toObject();
  conferenceNumbers_.clear();
  dialInNumbers_.clear();
  tollFreeNumbers_.clear();
  RecordJson::fromJson(dialIn.value("conferenceNumbers"), conferenceNumbers_);
  RecordJson::fromJson(dialIn.value("dialInNumbers"), dialInNumbers_);
  RecordJson::fromJson(dialIn.value("tollFreeNumbers"), tollFreeNumbers_);
  defaultTollNumber_ = text(dialIn, "defaultTollNumber");
  usCanadaTollFreeNumber_ = text(dialIn, "usCanadaTollFreeNumber");
  serverPublicKeyPem_ = text(root, "serverPublicKeyPem");
  serverPrivateKeyPem_ = text(root, "serverPrivateKeyPem");
  recorders_ = root.value("recorders").toInt(1);
  latestVersion_ = text(root, "latestVersion");
  const QJsonObject simulation = root.value("simulation").toObject();
  simulationPeriodMs_ = simulation.value("periodMs").toInt(0);
  // A negative period is raised to 0, the value that stands for no reports.
  statisticsPeriodMs_ = std::max(0, simulation.value("statisticsPeriodMs").toInt(0));
  maxSimulatedAttendees_ = simulation.value("maxAttendees").toInt(4);
  ssoValidationPolls_ = root.value("ssoValidationPolls").toInt(2);
  // The environment wins over the data file. atoi gives 0 for a text that does not begin with a
  // number.
  if (const char *period = std::getenv("QV_SIMULATION_PERIOD_MS")) simulationPeriodMs_ = std::atoi(period);
  // Token state, counters and both random generators return to fixed starting values, so a reload
  // begins the same sequence of ids and random draws as a new service.
  tokenPolls_.clear();
  validTokens_.clear();
  nextParticipantId_ = 2001;
  nextToken_ = 1;
  random_.seed(20240611);
  cameraRandom_.seed(20240612);
  // Has to follow the filling of accounts_, from which the meetings are built.
  resetMeetings();
  // A file that fits but lists no accounts also gives false, though its other settings are in
  // force by then.
  return fits && !accounts_.empty();
}

// The caller holds the lock. Running meetings are discarded with their participants and sessions,
// and the new ones begin as not started.
void Service::resetMeetings() {
  meetings_.clear();
  for (const Account &account : accounts_) {
    Meeting meeting;
    meeting.id = account.meetingId;
    meeting.ownerUserName = account.userName;
    meeting.properties.meetingNumericId = account.meetingNumericId;
    meeting.properties.meetingTopic = account.user.firstName + " " + account.user.lastName + "'s meeting";
    meeting.properties.hostFirstName = account.user.firstName;
    meeting.properties.hostLastName = account.user.lastName;
    meeting.properties.meetingLink = "https://conference.plix.example/join/" + account.meetingId;
    meeting.customInfo.tollFree = 1;
    // The constant is lowered by 4 to index flags, so a constant of 4 would name the first
    // element.
    meeting.preference.flags[kConferencePreferenceTollFreeByte - 4] = 1;
    // Meetings are keyed by id: if two accounts carry the same meeting id, the later account's
    // meeting replaces the earlier one.
    meetings_[meeting.id] = meeting;
  }
}

// Call with the lock held. The pointer leads into accounts_ and is dead after the next load, so it
// must not be kept beyond the lock.
const Account *Service::accountByName(const std::string &userName) const {
  for (const Account &account : accounts_)
    if (sameText(account.userName, userName)) return &account;
  return nullptr;
}

const Account *Service::accountByHandle(const Handle &handle) const {
  // A handle that has not signed in has an empty name and is answered without a search, so it
  // cannot match an account whose name is empty.
  return handle.accountUserName.empty() ? nullptr : accountByName(handle.accountUserName);
}

// The meeting id is tried first through the map; the search for a session token then walks through
// the meetings. The caller must hold the lock for as long as it uses the pointer.
Meeting *Service::meetingByIdOrSession(const std::string &key) {
  auto it = meetings_.find(key);
  if (it != meetings_.end()) return &it->second;
  for (auto &entry : meetings_)
    if (entry.second.sessions.count(key)) return &entry.second;
  return nullptr;
}

bool Service::isHost(const Handle &handle, const Meeting &meeting) const {
  // Without the test for an empty name, a handle that has not signed in would count as host of a
  // meeting whose owner name is empty.
  return !handle.accountUserName.empty() && sameText(handle.accountUserName, meeting.ownerUserName);
}

// One counter serves all prefixes: after a load, newToken("a-") gives "a-1" and then
// newToken("b-") gives "b-2". It does not lock, so it belongs inside withMeeting.
std::string Service::newToken(const char *prefix) { return prefix + std::to_string(nextToken_++); }

bool Service::recorderAvailable(const Meeting &meeting) const {
  // A meeting that records already holds its recorder, so it must not be refused by its own entry
  // in the count below.
  if (meeting.properties.recordingStatus != 0) return true;
  int recording = 0;
  for (const auto &entry : meetings_)
    if (entry.second.properties.recordingStatus != 0) ++recording;
  // With one recorder and another meeting recording this is 1 < 1, so the answer is false; with
  // two recorders it is true.
  return recording < recorders_;
}

// Takes the lock itself, so it must not be called from an operation run by withMeeting.
bool Service::setMeetingHost(const std::string &meetingId, const std::string &userName) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = meetings_.find(meetingId);
  const Account *account = accountByName(userName);
  if (it == meetings_.end() || !account) return false;
  it->second.ownerUserName = account->userName;
  return true;
}

// The pointer leads into a vector: adding or removing participants can invalidate it, so look the
// participant up again afterwards.
MeetingParticipant *Service::findParticipant(Meeting &meeting, int participantId) {
  for (auto *list : {&meeting.web, &meeting.phone})
    for (MeetingParticipant &participant : *list)
      if (participant.info.participantId == participantId) return &participant;
  return nullptr;
}

// Looks at the web list alone; a telephone participant or an unknown id gives false.
bool Service::ownsParticipant(const Handle &handle, const Meeting &meeting, int participantId) {
  for (const MeetingParticipant &participant : meeting.web)
    if (participant.info.participantId == participantId) return participant.handleId == handle.id;
  return false;
}

void Service::fillAccount(const Account &account, ConferenceInfo &out) const {
  out.user = account.user;
  out.productEnabled = account.productEnabled;
  out.videoAllowed = account.videoAllowed;
  out.backgroundReplacementAllowed = account.backgroundReplacementAllowed;
  out.meetingId = account.meetingId;
  out.conferenceCode = account.conferenceCode;
  out.hostCode = account.hostCode;
  out.sipCode = account.sipCode;
  out.accountSetting.accountId = account.accountId;
  out.accountSetting.billingCodeRequired = account.billingCodeRequired ? 1 : 0;
  // Outside a meeting the account's user id stands in as the participant id; it is not one of the
  // ids that addParticipant hands out.
  out.self.participantId = account.user.userId;
  out.self.role = "Host";
  out.self.user = account.user;
  out.accountUserName = account.userName;
  out.serverPublicKeyPem = serverPublicKeyPem_;
  out.properties.meetingNumericId = account.meetingNumericId;
}

void Service::signIn(Handle &handle, const std::string &userName, const std::string &passwordHash,
                     const std::string &token, ConferenceInfo &out) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Account *account = nullptr;
  // A non-empty token decides alone: the user name and password are then not looked at, even when
  // the token turns out to be unknown.
  if (!token.empty()) {
    auto it = validTokens_.find(token);
    // The raw form is tried first, then the Base64 form. A text that does not decode gives the
    // empty string, which finds nothing because validateToken and acceptToken never store an empty
    // token.
    if (it == validTokens_.end()) it = validTokens_.find(tokenOfSignInCredential(token));
    if (it != validTokens_.end()) account = accountByName(it->second);
  } else {
    account = accountByName(userName);
    if (account && !credentialMatches(*account, passwordHash)) account = nullptr;
  }
  // An unknown user, a wrong password and an unknown token end in the same answer, as does a token
  // accepted for a name that has no account.
  if (!account) {
    setResponse(out.response, 401, 0, "Invalid Username and/or Password");
    return;
  }
  // This name marks the handle as signed in: withMeeting and isHost judge by it later. It is
  // stored as the account spells it, not as the user typed it.
  handle.accountUserName = account->userName;
  fillAccount(*account, out);
}

void Service::identityProvider(const std::string &email, IDPResponse &out) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Account &account : accounts_) {
    if (!account.identityProvider.empty() && sameText(account.email, email)) {
      out.identityProvider = account.identityProvider;
      return;
    }
  }
  // The HTTP status stays 200 and the failure is told by the service status, so callers have to
  // test both.
  setResponse(out.response, 200, 9, "Invalid Username");
}

// The identity provider's page is simulated: a token is accepted once the
// program has asked for it a few times, as if the user had signed in there.
void Service::validateToken(const std::string &token, const std::string &identityProvider, SSOUser &out) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Account *account = nullptr;
  // The search does not stop at a match, so of several accounts with this provider the last one
  // listed is used.
  for (const Account &candidate : accounts_)
    if (!candidate.identityProvider.empty() && candidate.identityProvider == identityProvider) account = &candidate;
  if (!account) {
    setResponse(out.response, 200, 0, "SSO User does not exists");
    return;
  }
  // The first mention of a token creates its count at 0. With 2 polls required, the first call
  // gives 1 < 2 and stays pending, and the second gives 2 < 2, which is false, and is accepted. An
  // empty token is pending for ever and is not counted.
  if (token.empty() || ++tokenPolls_[token] < ssoValidationPolls_) {
    setResponse(out.response, 200, 0, "SSO validation pending");
    return;
  }
  validTokens_[token] = account->userName;
  out.user = account->userName;
  out.accountText = account->email;
}

void Service::acceptToken(const std::string &token, const std::string &userName) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The name is not checked against the accounts here; signIn does that when the token is used.
  if (!token.empty()) validTokens_[token] = userName;
}

void Service::recoverPassword(const std::string &userName, ServerResponse &out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (accountByName(userName))
    out.message = "A link to reset the password has been sent.";
  else
    setResponse(out, 200, 9, "Invalid Username");
}

void Service::withMeeting(const Handle &handle, const std::string &meetingId, Access access,
                          ServerResponse &out, const std::function<void(Meeting &)> &op,
                          bool mustBeStarted) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Comes before the meeting is looked up, so a handle that has not signed in gets 401 whether or
  // not the meeting exists.
  if (access != Access::Anyone && handle.accountUserName.empty()) {
    setResponse(out, 401, 0, "Unauthorized");
    return;
  }
  Meeting *meeting = meetingByIdOrSession(meetingId);
  if (!meeting) {
    setResponse(out, 200, 7, "Invalid Meeting");
    return;
  }
  // Precedes the host test, so another account asking for a host action in a meeting that is not
  // started gets status 4 and not 2.
  if (mustBeStarted && !meeting->started) {
    setResponse(out, 200, 4, "Meeting Not Started");
    return;
  }
  if (access == Access::Host && !isHost(handle, *meeting)) {
    setResponse(out, 200, 2, "Only the meeting host can do this");
    return;
  }
  // The lock is still held here. The operation may change the meeting freely but must not keep the
  // reference after it returns.
  op(*meeting);
}

void Service::startMeeting(const Handle &handle, const std::string &meetingId, ServerResponse &out) {
  // The false at the end of this call lifts the default demand for a started meeting, which would
  // refuse the very meeting to be started. Access is SignedIn and not Host so that the lambda can
  // choose its own answer for other accounts.
  withMeeting(handle, meetingId, Access::SignedIn, out, [&](Meeting &meeting) {
    if (meeting.started) {
      setResponse(out, 200, 0, "Meeting Already Started");
      return;
    }
    // Someone other than the host is told that the meeting has not started, not that the action is
    // reserved for the host.
    if (!isHost(handle, meeting)) {
      setResponse(out, 200, 4, "Meeting Not Started");
      return;
    }
    meeting.started = true;
    meeting.startTime = utcNow();
  }, false);
}

void Service::fillChannels(const Meeting &meeting, ConferenceInfo &out) const {
  MessagingChannelInfo channel;
  channel.text[0] = "pubnub";
  channel.text[1] = "plix-demo";
  channel.text[2] = "https://pubnub.plix.example";
  channel.text[3] = "pub-demo-key";
  channel.text[4] = "sub-demo-key";
  channel.text[5] = "pub-demo-key-2";
  channel.text[6] = "sub-demo-key-2";
  // Positions 7 to 9 carry the meeting id so that meetings with different ids do not share these
  // names; the other entries are the same for all meetings.
  channel.text[7] = "meeting-" + meeting.id;
  channel.text[8] = "presenter-" + meeting.id;
  channel.text[9] = "keyframe-" + meeting.id;
  channel.text[10] = "channel-1";
  channel.payloadSize = 16000;
  channel.type = 1;
  out.defaultChannel = channel;
  out.channels = {channel};
}

// The participant lists are appended to, so out should arrive with empty ones. The meeting is not
// const because its details counter advances with each record. Call with the lock held.
void Service::fillMeeting(Meeting &meeting, int participantId, ConferenceInfo &out) {
  out.meetingId = meeting.id;
  out.properties = meeting.properties;
  out.meetingStarted = meeting.started;
  out.meetingText = meeting.properties.meetingTopic;
  out.meetingStartTime = meeting.startTime;
  out.conferenceState = meeting.conferenceState;
  out.conferenceLocked = meeting.conferenceLocked;
  out.lectureMode = meeting.lectureMode;
  out.customInfo = meeting.customInfo;
  out.conferenceSettings = meeting.preference;
  out.accountSetting.flags[kAccountSettingClientByte - 4] = meeting.accountSettingClientByte;
  out.presenterRoleState = meeting.presenterRoleState;
  out.presenterRoleParticipantId = meeting.presenterRoleParticipantId;
  // The presenter is named in state 4 alone; in other states the id is 0, while the two role
  // fields above still show the stored values.
  out.presenterId = meeting.presenterRoleState == 4 ? meeting.presenterRoleParticipantId : 0;
  out.remoteControlState = meeting.remoteControlState;
  out.remoteControlParticipantId = meeting.remoteControlParticipantId;
  out.remoteControlText[0] = meeting.remoteControlSession;
  out.defaultTollNumber = defaultTollNumber_;
  out.usCanadaTollFreeNumber = usCanadaTollFreeNumber_;
  out.conferenceNumbers = conferenceNumbers_;
  out.dialInNumbers = dialInNumbers_;
  out.tollFreeNumbers = tollFreeNumbers_;
  out.callMeEnabled = true;
  // The conference-wide mute is the fallback for a participant id that is not in the web list,
  // such as 0; a match in the loop replaces it with the participant's own state.
  bool selfMuted = meeting.conferenceMuted;
  for (const MeetingParticipant &participant : meeting.web) {
    out.webParticipants.push_back(participant.info);
    out.meetingParticipants.push_back(participant.info);
    if (participant.info.participantId == participantId) selfMuted = participant.info.muted;
    if (participant.info.role == "Host") out.hostParticipant = participant.info;
  }
  for (const MeetingParticipant &participant : meeting.phone) {
    out.changedConferenceParticipants.push_back(participant.info);
    out.conferenceParticipants.push_back(participant.info);
  }
  out.selfMuted = selfMuted;
  fillChannels(meeting, out);
  out.videoCodec = "VP8";
  out.videoWidth = 640;
  out.videoHeight = 360;
  out.videoBitrate = 256000;
  out.videoFrameRate = 15;
  out.videoCpuUsed = 8;
  // The screen-share quality profiles: width, height, bit rate, encoder mode,
  // frame rate, CPU use, image scale, quality class, four passed through.
  VideoQualityProfile normal, high;
  normal.codec = high.codec = "VP8";
  const int normalValues[12] = {1280, 720, 500000, 0, 5, 25, 100, 0, 1, 0, 0, 0};
  const int highValues[12] = {1920, 1080, 1500000, 1, 10, 40, 100, 1, 5, 0, 0, 0};
  std::copy(std::begin(normalValues), std::end(normalValues), normal.values);
  std::copy(std::begin(highValues), std::end(highValues), high.values);
  out.videoQualityProfiles = {normal, high};
  out.chatMessageLimit = 512;
  out.chatFileSizeLimit = 102400;  // KB: files up to 100 MB
  // The counter is raised before use, so a meeting's first record has "details-1" and each later
  // one a different token.
  out.detailsToken = "details-" + std::to_string(++meeting.detailsCounter);
}

void Service::meetingDetails(const Handle &handle, const std::string &meetingOrSession,
                             const std::string &participantId, bool viewer, ConferenceInfo &out) {
  withMeeting(handle, meetingOrSession, viewer ? Access::Anyone : Access::SignedIn, out.response,
              [&](Meeting &meeting) {
                // The order matters: both calls set the meeting id and the properties, and the
                // meeting must have the last word when a signed-in user asks about someone else's
                // meeting.
                if (const Account *account = accountByHandle(handle)) fillAccount(*account, out);
                // An empty or non-numeric participant id becomes 0.
                fillMeeting(meeting, std::atoi(participantId.c_str()), out);
              });
  // Viewers get -1 where other callers get 7 for an unknown meeting.
  if (viewer && out.response.status == 7) setResponse(out.response, 200, -1, "Invalid Meeting");
}

void Service::voipConfiguration(const Handle &handle, const std::string &meetingId, VOIPConfig &out) {
  withMeeting(handle, meetingId, Access::SignedIn, out.response, [&](Meeting &meeting) {
    // Assigning voip_ replaces the whole record, including the response that the caller passed in,
    // so that is set aside and put back.
    const ServerResponse response = out.response;
    out = voip_;
    out.response = response;
    out.attendeePin = std::to_string(unusedPin(meeting));
  });
}

int Service::addParticipant(const Handle &handle, const std::string &meetingId, const User &user,
                            const std::string &audioId, const std::string &role, ServerResponse &out) {
  // Stays 0 when withMeeting refuses or the meeting is locked, since the id is drawn after those
  // checks.
  int id = 0;
  // A remote presenter may join without having signed in; other roles need an account.
  const Access access = role == "RemotePresenter" ? Access::Anyone : Access::SignedIn;
  withMeeting(handle, meetingId, access, out, [&](Meeting &meeting) {
    if (meeting.properties.meetingLocked && !isHost(handle, meeting)) {
      setResponse(out, 200, 0, "Meeting is locked");
      return;
    }
    MeetingParticipant participant;
    // Ties the participant to the handle that added it, which is what ownsParticipant compares
    // later.
    participant.handleId = handle.id;
    participant.info.participantId = id = nextParticipantId_++;
    // The owner joining as "Attendee" is listed as "Host"; a different role is kept even for the
    // owner.
    participant.info.role = role == "Attendee" && isHost(handle, meeting) ? "Host" : role;
    // Done before the newcomer is put in the list, so the simulated host is dealt with while the
    // new host is not yet among the participants.
    if (participant.info.role == "Host") simulatedHostMakesWay(meeting);
    // "1234" becomes pin 1234, while an empty text, "0" or a text that is not a number becomes -1,
    // meaning no pin.
    participant.info.attendeePin = std::atoi(audioId.c_str()) > 0 ? std::atoi(audioId.c_str()) : -1;
    participant.info.user = user;
    participant.info.joinTime = utcNow();
    participant.info.networkAddress = "127.0.0.1";
    // A newcomer takes on the mute state that the conference has at this moment.
    participant.info.muted = meeting.conferenceMuted;
    participant.info.flags.joined = true;
    participant.info.flags.present = true;
    // Derived from the id by a fixed distance: participant 2001 gets 7001.
    participant.info.secondParticipantNumber = id + 5000;
    meeting.web.push_back(participant);
  });
  return id;
}

}  // namespace qv
