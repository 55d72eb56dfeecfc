/*
 * Drives the singleton session controller and the simulated service on behalf of the tests.
 * prepare loads the engine and starts collecting warnings, so it comes before the other helpers.
 * The helpers that wait for the controller create their signal spy first, then trigger the
 * controller, so that a signal emitted at once is not missed. ServiceClient goes around the
 * controller: it resolves the engine's entry points by name and calls them on its own handle.
 */
#include "controllertesting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPasswordDigestor>
#include <QTest>

#include "engine/recordjson.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/networkinterface.h"
#include "shell/timings.h"
#include "testsupport.h"

namespace ControllerTesting {

const char kDemoUser[] = "demo@plix.example";
const char kDemoPassword[] = "PlixDemo-2024";  // the demo account documented in the README
const char kGuestUser[] = "guest@plix.example";
const char kGuestPassword[] = "PlixGuest-2024";
const char kDemoMeetingId[] = "5550100001";

namespace {

// Guards g_warnings, because Qt calls a message handler on whichever thread logs.
QMutex g_warningMutex;
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// Keeps a copy of the messages that begin with one of the three connection prefixes. Every
// message, kept or not, goes on to the earlier handler, after the lock has been released.
void recordConnectionWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (message.startsWith("QObject::connect") || message.startsWith("QObject::disconnect") ||
      message.startsWith("QMetaObject::")) {
    QMutexLocker lock(&g_warningMutex);
    g_warnings << message;
  }
  if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

// PBKDF2 with SHA-1, 1000 rounds and the user name as salt. The 16 derived bytes become 32
// upper-case hexadecimal digits. Since the name is the salt, even a different letter case in it
// gives another hash.
QString signInHash(const QString &user, const QString &password) {
  return QString::fromLatin1(
      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, password.toUtf8(), user.toUtf8(), 1000, 16)
          .toHex()
          .toUpper());
}

// Call it once in a process: a second call would record this handler as its own predecessor, and
// forwarding a message would then recurse without end. The engine is loaded only after it was
// installed; if either step fails, the timings and the probe target keep their values.
bool prepare(EngineControl &control) {
  g_previousHandler = qInstallMessageHandler(recordConnectionWarnings);
  const QString folder = TestSupport::makeProgramFolder();
  if (!TestSupport::installEngine(folder) || !control.load()) return false;
  Timings &timings = Timings::instance();
  timings.meetingDetailsPollMs = 100;
  timings.meetingDetailsRetryFirstMs = 50;
  timings.proxyPromptWaitSliceMs = 10;
  // Nothing listens there: the local-address probe stays on this machine.
  NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", 9);
  return true;
}

QStringList connectionWarnings() {
  QMutexLocker lock(&g_warningMutex);
  return g_warnings;
}

void clearConnectionWarnings() {
  QMutexLocker lock(&g_warningMutex);
  g_warnings.clear();
}

void signIn(const QString &user, const QString &password) {
  PlixConference::getInstance()->login(user, signInHash(user, password), QString(), false);
}

void signInWithoutMeeting(EngineControl &control) {
  QSignalSpy refused(PlixConference::getInstance(), &PlixConference::sig_restApiError);
  // Scripted before the sign-in so that the refusal is ready when the controller asks. HTTP 200
  // with status 4 is a refusal by the service, not a transport failure.
  control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
  signIn(kDemoUser, kDemoPassword);
  // In a helper a failed QVERIFY marks the test as failed but returns only from the helper; the
  // calling test goes on with its next line.
  QVERIFY(refused.wait(10000));
}

void stopListening() {
  PlixConference *controller = PlixConference::getInstance();
  QSignalSpy stopped(controller, &PlixConference::sig_listenNodeStopped);
  controller->stopMeetingTimer();
  controller->listenNodeStop();
  QVERIFY(stopped.wait(kMeetingWaitMs));
}

// The controller's bindings are released first, so its poll does not run into the change of data.
// The empty function selects the shipped data.
void startOver(EngineControl &control) {
  stopListening();
  QVERIFY(loadServiceData(control, {}));
  control.qvstub_reset();
}

// The script is an array with one entry; its repeat of -1 keeps the answer in force instead of
// using it up on one fetch.
bool scriptLastingMeetingDetails(EngineControl &control, const ConferenceInfo &record) {
  const QJsonObject lasting{{"entry", "GetConferenceMeetingDetails"},
                            {"conferenceInfo", RecordJson::toJson(record)},
                            {"repeat", -1}};
  return control.qvstub_loadScript(QJsonDocument(QJsonArray{lasting}).toJson().constData()) != 0;
}

void enterMeeting() {
  QSignalSpy entered(PlixConference::getInstance(), &PlixConference::sig_loginComplete);
  signIn(kDemoUser, kDemoPassword);
  QVERIFY(entered.wait(kMeetingWaitMs));
}

// False while there is no current record, so the condition can rely on a valid one and the call
// can be polled during entry or after leaving.
bool recordShows(const std::function<bool(const ConferenceInfo &)> &condition) {
  const ConferenceInfo *record = PlixConference::getInstance()->getConferenceInfo();
  return record && condition(*record);
}

// A web participant counts with an empty leave time, the joined flag and one of the four roles in
// any letter case; a phone line counts with an empty leave time and no linkedAudio flag. Names are
// the keys: "Gale Guest" on the web and on two phone lines gives one entry, and so would two
// people of the same name.
QSet<QString> peoplePresent(const ConferenceInfo &record) {
  auto person = [](const ParticipantInfo &entry) {
    // Trimming removes the blank left when one of the names is empty, so "Gale" without a last
    // name does not become "Gale ".
    return QString::fromStdString(entry.user.firstName + " " + entry.user.lastName).trimmed();
  };
  QSet<QString> people;
  for (const ParticipantInfo &entry : record.webParticipants)
    if (entry.leaveTime.empty() && entry.flags.joined &&
        QStringList({"Host", "Attendee", "MobileAttendee", "WebcastAttendee"})
            .contains(QString::fromStdString(entry.role), Qt::CaseInsensitive))
      people << person(entry);
  for (const ParticipantInfo &entry : record.conferenceParticipants)
    if (entry.leaveTime.empty() && !entry.flags.linkedAudio) people << person(entry);
  return people;
}

void leaveMeeting() {
  QSignalSpy ended(PlixConference::getInstance(), &PlixConference::sig_meetingEnded);
  PlixConference::getInstance()->endConferenceMeeting();
  QVERIFY(ended.wait(kMeetingWaitMs));
  stopListening();
}

bool waitBlocked(EngineControl &control, const char *entry, int count) {
  // Each probe passes 0 as its last argument and leaves the waiting to qWaitFor, which serves
  // events between probes.
  return QTest::qWaitFor([&] { return control.qvstub_waitBlocked(entry, count, 0) == 1; }, kMeetingWaitMs);
}

// Threads carry their Qt object name as their system name.
int pollThreadCount() {
  int count = 0;
  for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name("/proc/self/task/" + task + "/comm");
    // A thread may end between the listing and the open; its file then fails to open and is not
    // counted. The content ends with a newline, hence the trimming. Linux keeps at most 15
    // characters of a thread name, and "MeetingPoll" has 11.
    if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "MeetingPoll") ++count;
  }
  return count;
}

// An index past the last call gives an empty list, so a comparison fails instead of reading out of
// range. An argument that is not a JSON string appears as an empty string.
QStringList callArguments(const EngineControl &control, const QString &entry, int index) {
  QStringList arguments;
  const QJsonArray calls = control.calls(entry);
  if (index < calls.size())
    for (const QJsonValue &argument : calls.at(index).toObject().value("args").toArray())
      arguments << argument.toString();
  return arguments;
}

QJsonObject shippedServiceData() {
  QFile file(TestSupport::binDir() + "/resource/quorvantis_service.json");
  if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Each change starts from the shipped data, so the changes of two calls do not add up; the variant
// file is overwritten each time.
bool loadServiceData(EngineControl &control, const std::function<void(QJsonObject &)> &change) {
  if (!change)
    return control.qvstub_loadServiceData(qPrintable(AppPaths::programFolder() + "/resource/quorvantis_service.json"));
  QJsonObject data = shippedServiceData();
  change(data);
  const QString path = TestSupport::sandbox() + "/service-variant.json";
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(QJsonDocument(data).toJson());
  // Closing flushes the buffered text, so the engine reads the whole file.
  file.close();
  return control.qvstub_loadServiceData(qPrintable(path)) == 1;
}

// The header's declarations serve only as types for the resolved pointers. If the entry point is
// not found the handle stays 0, and the destructor then releases nothing.
ServiceClient::ServiceClient(EngineControl &control) : m_control(control) {
  auto getRestHandle = reinterpret_cast<decltype(&::GetRestHandle)>(control.library().resolve("GetRestHandle"));
  RestHandleConfig config;
  config.serverUrl = "https://conference.plix.example/webconference/v3";
  if (getRestHandle) m_handle = getRestHandle(&config);
}

ServiceClient::~ServiceClient() {
  auto release = reinterpret_cast<decltype(&::ReleaseRestHandle)>(m_control.library().resolve("ReleaseRestHandle"));
  if (release && m_handle) release(m_handle);
}

bool ServiceClient::signIn(const QString &user, const QString &password) {
  auto getAccountDetails =
      reinterpret_cast<decltype(&::GetAccountDetails)>(m_control.library().resolve("GetAccountDetails"));
  if (!getAccountDetails) return false;
  const ConferenceInfo *account = getAccountDetails(m_handle, user.toStdString(),
                                                    signInHash(user, password).toStdString(), "", nullptr, nullptr);
  // Both levels must agree: an answer with HTTP 200 can still carry a refusing status.
  return account->response.httpStatus == 200 && account->response.status == 1;
}

int ServiceClient::join(const std::string &meetingId, const std::string &firstName, const std::string &lastName) {
  auto addUser = reinterpret_cast<decltype(&::AddUserToConference)>(m_control.library().resolve("AddUserToConference"));
  if (!addUser) return 0;
  User user;
  user.firstName = firstName;
  user.lastName = lastName;
  System_Info system;
  std::string audioId = "-1", joinValue = "30";
  int participantId = 0;
  const ServerResponse *response = addUser(m_handle, meetingId, user, ClientType_Desktop, system, audioId, joinValue,
                                           1, &participantId, nullptr, nullptr);
  return response->status == 1 ? participantId : 0;
}

// Every entry is called with the signature of RemoteCtrlStart, so only entry points with exactly
// these parameters and this result may be named here.
bool ServiceClient::roleRequest(const char *entry, const std::string &meetingId, const std::string &viewerId) {
  auto request = reinterpret_cast<decltype(&::RemoteCtrlStart)>(m_control.library().resolve(entry));
  if (!request) return false;
  const ServerResponse *response = request(m_handle, meetingId, "0", viewerId, nullptr, nullptr);
  return response && response->status == 1;
}

// The service writes the session's token into m_shareToken, and endShare sends it back. Both calls
// therefore have to be made on the same object, and a second start replaces the token of the
// first.
bool ServiceClient::startShare(const std::string &meetingId, int participantId) {
  auto start = reinterpret_cast<decltype(&::StartSession)>(m_control.library().resolve("StartSession"));
  if (!start) return false;
  std::string unused;
  const ServerResponse *response =
      start(m_handle, meetingId, std::to_string(participantId), unused, &m_shareToken, nullptr, nullptr);
  return response && response->status == 1;
}

bool ServiceClient::endShare(const std::string &meetingId) {
  auto end = reinterpret_cast<decltype(&::EndSession)>(m_control.library().resolve("EndSession"));
  if (!end) return false;
  const ServerResponse *response = end(m_handle, meetingId, m_shareToken, nullptr, nullptr);
  return response && response->status == 1;
}

bool ServiceClient::startMeeting(const std::string &meetingId) {
  auto start =
      reinterpret_cast<decltype(&::StartConferenceMeeting)>(m_control.library().resolve("StartConferenceMeeting"));
  if (!start) return false;
  System_Info system;
  const ServerResponse *response = start(m_handle, meetingId, &system, nullptr, nullptr);
  // Status 0 counts as running as well as 1, unlike in the other requests of this class.
  return response && response->httpStatus == 200 && (response->status == 1 || response->status == 0);
}

bool ServiceClient::dialIn(const std::string &meetingId, const std::string &phoneNumber) {
  auto callMe = reinterpret_cast<decltype(&::CallMeHost)>(m_control.library().resolve("CallMeHost"));
  if (!callMe) return false;
  CallMEHost_s request;
  request.meetingId = meetingId;
  request.phoneNumber = phoneNumber;
  return callMe(m_handle, &request, nullptr, nullptr)->status == 1;
}

}  // namespace ControllerTesting
