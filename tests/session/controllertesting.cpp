#include "controllertesting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QPasswordDigestor>
#include <QTest>

#include "session/plixconference.h"
#include "shell/networkinterface.h"
#include "shell/timings.h"
#include "testsupport.h"

namespace ControllerTesting {

const char kDemoUser[] = "demo@plix.example";
const char kDemoPassword[] = "PlixDemo-2024";  // the demo account documented in the README

namespace {

QMutex g_warningMutex;
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void recordConnectionWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (message.startsWith("QObject::connect") || message.startsWith("QObject::disconnect") ||
      message.startsWith("QMetaObject::")) {
    QMutexLocker lock(&g_warningMutex);
    g_warnings << message;
  }
  if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

QString signInHash(const QString &user, const QString &password) {
  return QString::fromLatin1(
      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, password.toUtf8(), user.toUtf8(), 1000, 16)
          .toHex()
          .toUpper());
}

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
  QSignalSpy refused(PlixConference::getInstance(), SIGNAL(sig_restApiError(QString)));
  control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
  signIn(kDemoUser, kDemoPassword);
  QVERIFY(refused.wait(10000));
}

void enterMeeting() {
  QSignalSpy entered(PlixConference::getInstance(), SIGNAL(sig_loginComplete(QString)));
  signIn(kDemoUser, kDemoPassword);
  QVERIFY(entered.wait(kMeetingWaitMs));
}

void stopListening() {
  PlixConference *controller = PlixConference::getInstance();
  QSignalSpy stopped(controller, SIGNAL(sig_listenNodeStopped()));
  controller->stopMeetingTimer();
  controller->listenNodeStop();
  QVERIFY(stopped.wait(kMeetingWaitMs));
}

void leaveMeeting() {
  QSignalSpy ended(PlixConference::getInstance(), SIGNAL(sig_meetingEnded()));
  PlixConference::getInstance()->endConferenceMeeting();
  QVERIFY(ended.wait(kMeetingWaitMs));
  stopListening();
}

bool waitBlocked(EngineControl &control, const char *entry, int count) {
  return QTest::qWaitFor([&] { return control.qvstub_waitBlocked(entry, count, 0) == 1; }, kMeetingWaitMs);
}

// Threads carry their Qt object name as their system name.
int pollThreadCount() {
  int count = 0;
  for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name("/proc/self/task/" + task + "/comm");
    if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "MeetingPoll") ++count;
  }
  return count;
}

QStringList callArguments(const EngineControl &control, const QString &entry, int index) {
  QStringList arguments;
  const QJsonArray calls = control.calls(entry);
  if (index < calls.size())
    for (const QJsonValue &argument : calls.at(index).toObject().value("args").toArray())
      arguments << argument.toString();
  return arguments;
}

}  // namespace ControllerTesting
