#pragma once

#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include "enginecontrol.h"

// Shared by the session controller's test programs (one program per group,
// since the controller is a singleton of its process).
namespace ControllerTesting {

// The demo accounts of the engine's simulated service (see the README).
extern const char kDemoUser[];
extern const char kDemoPassword[];
extern const char kGuestUser[];
extern const char kGuestPassword[];
// The demo user's meeting.
extern const char kDemoMeetingId[];

// What the sign-in dialog sends as the password hash.
QString signInHash(const QString &user, const QString &password);

// Makes the sandbox program folder with the engine, loads the engine's test
// controls, shortens the periods, keeps the network probe on loopback and
// starts collecting the warnings of connections made by signature. Call in
// initTestCase, before the controller exists.
bool prepare(EngineControl &control);

// Warnings about connections whose signal or slot does not exist, or whose
// arguments cannot be queued, since prepare() (or the last clear).
QStringList connectionWarnings();
void clearConnectionWarnings();

// Starts the sign-in of the user.
void signIn(const QString &user, const QString &password);

// Signs the demo user in and stops the road into the meeting at its first
// step, which the server refuses; the SIP wrapper exists then.
void signInWithoutMeeting(EngineControl &control);

// Stops the poll and the interrupt listener as the home bar does when it
// leaves: every binding is released and the current record is gone; the
// meeting goes on at the server.
void stopListening();
// Between two tests: no bindings, the shipped service data with every
// meeting ended, nothing scripted.
void startOver(EngineControl &control);
// Every later fetch of the meeting's details brings this record, until the
// next startOver(): a check that waits for it sees it however many fetches
// the meeting's poll makes first.
bool scriptLastingMeetingDetails(EngineControl &control, const ConferenceInfo &record);
// Signs the demo user in and waits until the first details completed the
// entry into the meeting.
void enterMeeting();
// True when the controller's current record fulfils the condition.
bool recordShows(const std::function<bool(const ConferenceInfo &)> &condition);
// The people present in a meeting record, by whole name: the web
// participants a participant list shows and the phone lines, one person
// however many lines they have.
QSet<QString> peoplePresent(const ConferenceInfo &record);

// The arguments of the engine journal's calls of an entry point, decoded.
QStringList callArguments(const EngineControl &control, const QString &entry, int index = 0);

// The shipped service data of the simulated service (the file beside the
// engine library).
QJsonObject shippedServiceData();
// Makes the simulated service use a changed copy of its shipped data; every
// meeting starts over. qvstub_reset keeps the copy; loadServiceData(control,
// {}) goes back to the shipped data.
bool loadServiceData(EngineControl &control, const std::function<void(QJsonObject &)> &change);

// Another client of the simulated service on an engine handle of its own,
// doing what an attendee's program would do in a meeting.
class ServiceClient {
 public:
  explicit ServiceClient(EngineControl &control);
  ~ServiceClient();
  bool signIn(const QString &user, const QString &password);
  // The participant id the service gave; 0 when it refused.
  int join(const std::string &meetingId, const std::string &firstName = "Gale",
           const std::string &lastName = "Guest");
  // Starts the meeting as its host; true when it runs.
  bool startMeeting(const std::string &meetingId);
  // Asks the service to dial a phone into the meeting; true when it did.
  bool dialIn(const std::string &meetingId, const std::string &phoneNumber);
  // Sends a presenter-role or remote-control request (entry: its entry
  // point, e.g. "RemoteCtrlStart") for the viewer; true when accepted.
  bool roleRequest(const char *entry, const std::string &meetingId, const std::string &viewerId);
  // Starts the participant's own screen share in the meeting, then ends it;
  // true when the service agreed.
  bool startShare(const std::string &meetingId, int participantId);
  bool endShare(const std::string &meetingId);

 private:
  EngineControl &m_control;
  int m_handle = 0;
  std::string m_shareToken;
};

// Longest wait of the helpers for the controller's signals.
constexpr int kMeetingWaitMs = 15000;

// Ends the meeting, then stops listening.
void leaveMeeting();

// Waits, serving events, until count calls of the entry wait at its
// closed gate (calls the GUI thread has still to make can happen).
bool waitBlocked(EngineControl &control, const char *entry, int count = 1);

// How many meeting-details poll threads this process has.
int pollThreadCount();

}  // namespace ControllerTesting

// Fails the running test when a connection warning was seen.
#define VERIFY_NO_CONNECTION_WARNINGS()                                                                    \
  do {                                                                                                     \
    const QStringList warnings = ControllerTesting::connectionWarnings();                                  \
    ControllerTesting::clearConnectionWarnings();                                                          \
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));                                         \
  } while (false)
