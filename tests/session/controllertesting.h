#pragma once

#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include "enginecontrol.h"

// Shared by the session controller's test programs (one program per group,
// since the controller is a singleton of its process).
namespace ControllerTesting {

// The demo accounts of the engine's simulated service (see the README).
extern const char kDemoUser[];
extern const char kDemoPassword[];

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

// The arguments of the engine journal's calls of an entry point, decoded.
QStringList callArguments(const EngineControl &control, const QString &entry, int index = 0);

// Longest wait of the helpers below for the controller's signals.
constexpr int kMeetingWaitMs = 15000;

// Signs the demo user in and waits until the first details of the poll
// have completed the entry into the meeting.
void enterMeeting();
// Stops the poll and the listener as the home bar does when it leaves;
// every binding is released. The meeting goes on at the server.
void stopListening();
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
