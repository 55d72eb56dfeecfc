// The operations object on its own, before any binding exists: every
// request is logged under its name at level 2, also when it is refused;
// the remote presenter's details poll started twice keeps its pace, and a
// stop drops it.

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/networkinterface.h"
#include "shell/timings.h"
#include "testsupport.h"

namespace {

using Request = std::function<void(PlixConferenceOperations &)>;

// The requests by their method names.
const std::map<QString, Request> &requests() {
  // Each key serves three times: as the name of the test row, as the way to find the request, and
  // as part of the expected trace lines. A new entry must therefore be spelt exactly like its
  // method. The arguments are placeholders, since no request gets as far as an engine.
  static const std::map<QString, Request> all = {
      {"getAccountDetails", [](PlixConferenceOperations &o) { o.getAccountDetails("user", "hash", QString()); }},
      {"startConferenceMeeting", [](PlixConferenceOperations &o) { o.startConferenceMeeting(); }},
      {"getVOIPConfiguration", [](PlixConferenceOperations &o) { o.getVOIPConfiguration(); }},
      {"addUserToConference", [](PlixConferenceOperations &o) { o.addUserToConference(); }},
      {"endConference", [](PlixConferenceOperations &o) { o.endConference(); }},
      {"callMeHost", [](PlixConferenceOperations &o) { o.callMeHost("5550100"); }},
      {"startVideo", [](PlixConferenceOperations &o) { o.startVideo("7"); }},
      {"stopVideo", [](PlixConferenceOperations &o) { o.stopVideo("7"); }},
      {"startSession", [](PlixConferenceOperations &o) { o.startSession("s", "7"); }},
      {"startMeetingRecording", [](PlixConferenceOperations &o) { o.startMeetingRecording(); }},
      {"stopMeetingRecording", [](PlixConferenceOperations &o) { o.stopMeetingRecording(); }},
      {"setMeetingTopic", [](PlixConferenceOperations &o) { o.setMeetingTopic("topic"); }},
      {"muteUnmute", [](PlixConferenceOperations &o) { o.muteUnmute("0", true, eMuteWholeConference); }},
      {"lockMeeting", [](PlixConferenceOperations &o) { o.lockMeeting(true); }},
      {"updateBillingCode", [](PlixConferenceOperations &o) { o.updateBillingCode("42"); }},
      {"presenterRoleReset", [](PlixConferenceOperations &o) { o.presenterRoleReset("7"); }},
      {"presenterRoleRequest", [](PlixConferenceOperations &o) { o.presenterRoleRequest("7"); }},
      {"presenterRoleAccept", [](PlixConferenceOperations &o) { o.presenterRoleAccept("7"); }},
      {"presenterRoleReject", [](PlixConferenceOperations &o) { o.presenterRoleReject("7"); }},
      {"presenterRoleStart", [](PlixConferenceOperations &o) { o.presenterRoleStart("7"); }},
      {"presenterRoleStop", [](PlixConferenceOperations &o) { o.presenterRoleStop("7"); }},
      {"remoteControlReset", [](PlixConferenceOperations &o) { o.remoteControlReset("7"); }},
      {"remoteControlRequest", [](PlixConferenceOperations &o) { o.remoteControlRequest("7"); }},
      {"remoteControlAccept", [](PlixConferenceOperations &o) { o.remoteControlAccept("7"); }},
      {"remoteControlReject", [](PlixConferenceOperations &o) { o.remoteControlReject("7"); }},
      {"remoteControlStart", [](PlixConferenceOperations &o) { o.remoteControlStart("7"); }},
      {"remoteControlStop", [](PlixConferenceOperations &o) { o.remoteControlStop("7"); }},
  };
  return all;
}

}  // namespace

// One operations object serves all the tests, so whatever a test leaves running in it is still
// there for the next one. That is why the poll test ends with a stop.
class OperationsObjectTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PlixConferenceOperations> m_operations;

 private slots:
  void initTestCase() {
    TestSupport::makeProgramFolder(QString(), "program-without-engine");
    NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", 9);
    // The probe is pointed at the local machine, so finding the local address needs no outside
    // network. This is set before the operations object is built.
    m_operations = std::make_unique<PlixConferenceOperations>(PlixConference::getInstance());
  }

  void cleanupTestCase() { m_operations.reset(); }

  void everyRequestLogsItsEntry_data() {
    QTest::addColumn<QString>("method");
    // Makes one row for each entry of the map, so a failure names the request it belongs to and
    // the others still run.
    for (const auto &request : requests()) QTest::newRow(qPrintable(request.first)) << request.first;
  }

  // No binding exists: each request is refused, after its entry line.
  void everyRequestLogsItsEntry() {
    QFETCH(QString, method);
    // Capturing must begin before the request is made, because the entry line is written during
    // that call.
    TestSupport::TraceCapture trace;
    requests().at(method)(*m_operations);
    const QString name = "PlixConferenceOperations::" + method;
    const QStringList lines = trace.lines();
    // For lockMeeting the two lines are "2 PlixConferenceOperations::lockMeeting lockMeeting" and,
    // at level 4, the refusal under the same name. Whole lines are compared, so a changed level or
    // prefix fails the test.
    const int entry = lines.indexOf("2 " + name + " " + method);
    const int refusal = lines.indexOf("4 " + name + " Function already in progress or MeetingInterface is nullptr");
    // indexOf gives -1 for a line that is not there. A missing refusal fails as well, since -1 is
    // never greater than a valid entry index. On failure the whole trace is printed.
    QVERIFY2(entry >= 0 && refusal > entry, qPrintable(lines.join('\n')));
  }

  // A second start leaves the running poll's pace alone; a stop drops it
  // and the next start makes a new one.
  void remotePresenterPollStartsOnce() {
    // Long enough never to tick while the test runs.
    Timings::instance().remotePresenterDetailsPollMs = 60000;
    // Looks the timer up again at each use instead of keeping a pointer, so it returns null once
    // the timer is deleted and finds the new one after a restart.
    auto poll = [this] {
      return m_operations->findChild<QTimer *>("remotePresenterDetailsTimer", Qt::FindDirectChildrenOnly);
    };
    QVERIFY(!poll());
    m_operations->startRemotePresenterMeetingTimer();
    // The guarded pointer turns null when the timer is destroyed, which the check after the stop
    // relies on.
    QPointer<QTimer> first = poll();
    QVERIFY(first && first->isActive());
    QCOMPARE(first->interval(), 60000);
    QTest::qWait(300);
    m_operations->startRemotePresenterMeetingTimer();
    QCOMPARE(poll(), first.data());
    // The same timer being found does not exclude a second one beside it, so the timers of that
    // name are counted too.
    QCOMPARE(m_operations->findChildren<QTimer *>("remotePresenterDetailsTimer").size(), 1);
    // Not started again: at least the 300 ms waited are gone from its period.
    QVERIFY2(first->remainingTime() <= 59700, qPrintable(QString::number(first->remainingTime())));

    m_operations->stopRemotePresenterMeetingTimer();
    QVERIFY(!first->isActive());
    // The stop takes effect at once, but the timer object may be deleted only when events are next
    // processed, hence a wait here and not a direct check.
    QTRY_VERIFY(!first);
    QVERIFY(!poll());
    m_operations->startRemotePresenterMeetingTimer();
    QVERIFY(poll() && poll()->isActive());
    m_operations->stopRemotePresenterMeetingTimer();
  }
};

QTEST_MAIN(OperationsObjectTest)
#include "tst_operationsobject.moc"
