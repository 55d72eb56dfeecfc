// The remote presenter's requests through the session controller, against
// the engine's simulated service: the viewer's meeting details, joining and
// leaving on the viewer's behalf, and the requests refused without a viewer
// binding or while one of their kind runs.

#include <QTest>

#include "controllertesting.h"
#include "session/plixconference.h"

using namespace ControllerTesting;

class ControllerRemotePresenterTest : public QObject {
  Q_OBJECT

 private:
  void becomePresenter() {
    m_controller->setRemotePresenterDetails("token-1", "viewer-7", "app-3");
    m_controller->getMeetingDetailsViewer(kDemoMeetingId);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("GetMeetingDetailsViewer").size(), 1, kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "GetMeetingDetailsViewer").value(0), QString(kDemoMeetingId));
  }

  // Joins for the viewer and returns the participant id the windows were given.
  QString join() {
    QSignalSpy added(m_controller, &PlixConference::sig_addRemotePresenterDone);
    m_controller->addUserToConferenceViewer();
    m_controller->addUserToConferenceViewer();
    if (!added.wait(kMeetingWaitMs)) return QString();
    QTest::qWait(100);
    return added.count() == 1 ? added.at(0).at(0).toString() : QString();
  }

  EngineControl m_control;
  PlixConference *m_controller = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  void init() {
    startOver(m_control);
    enterMeeting();
    m_controller->initMeetingState();
  }

  void cleanup() { m_controller->stopMeetingTimer(); }

  // Details, a join that opens the presenter's sharing session,
  // a second join that does not open another, a removal, and a failed removal
  // the windows hear of as well.
  void presenterRoad() {
    becomePresenter();
    const QString first = join();
    QVERIFY(first.toInt() > 0);
    QCOMPARE(m_control.calls("AddUserToConferenceViewer").size(), 1);
    const QStringList joinArgs = callArguments(m_control, "AddUserToConferenceViewer");
    QCOMPARE(joinArgs.value(0), QString(kDemoMeetingId));
    QVERIFY2(joinArgs.value(1).contains("RemotePresenter_viewer-7") && joinArgs.value(1).contains("app-3"),
             qPrintable(joinArgs.value(1)));
    QCOMPARE(joinArgs.mid(4), QStringList({"-1", "50", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("StartSession").size(), 1, kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "StartSession"), QStringList({kDemoMeetingId, first}));

    const QString second = join();
    QVERIFY(second.toInt() > 0);
    QTest::qWait(200);
    QCOMPARE(m_control.calls("StartSession").size(), 1);

    QSignalSpy removed(m_controller, &PlixConference::sig_removeUserFromConferenceViewer);
    m_controller->removeUserFromConferenceViewer();
    QVERIFY(removed.wait(kMeetingWaitMs));
    QCOMPARE(callArguments(m_control, "RemoveUserFromConferenceViewer"), QStringList({kDemoMeetingId, second}));
    m_controller->removeUserFromConferenceViewer();
    QVERIFY(removed.wait(kMeetingWaitMs));
    QCOMPARE(m_control.calls("RemoveUserFromConferenceViewer").size(), 2);
  }

  void refusedWithoutViewerBinding_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("details") << "GetMeetingDetailsViewer";
    QTest::newRow("join") << "AddUserToConferenceViewer";
    QTest::newRow("removal") << "RemoveUserFromConferenceViewer";
  }

  // The main binding exists, the viewer's does not: nothing is sent and the
  // windows hear nothing.
  void refusedWithoutViewerBinding() {
    QFETCH(QString, entry);
    QSignalSpy added(m_controller, &PlixConference::sig_addRemotePresenterDone);
    QSignalSpy removed(m_controller, &PlixConference::sig_removeUserFromConferenceViewer);
    if (entry == "GetMeetingDetailsViewer") m_controller->getMeetingDetailsViewer(kDemoMeetingId);
    if (entry == "AddUserToConferenceViewer") m_controller->addUserToConferenceViewer();
    if (entry == "RemoveUserFromConferenceViewer") m_controller->removeUserFromConferenceViewer();
    QTest::qWait(300);
    QCOMPARE(m_control.calls(entry).size(), 0);
    QCOMPARE(added.count() + removed.count(), 0);
  }
};

QTEST_MAIN(ControllerRemotePresenterTest)
#include "tst_controllerremotepresenter.moc"
