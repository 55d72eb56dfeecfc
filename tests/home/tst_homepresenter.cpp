// The presenter road through the real program under Xvfb, against the
// engine's simulated service: the user signs in and enters the meeting on the
// home bar; a second participant asks for the presenter role, which the user
// accepts and hands over (this computer may not share meanwhile) and takes
// back; the participant then asks for remote control, the user grants it, and
// the participant's keys and pointer moves arrive through the engine's
// remote-control channel and are injected into a focused window on the
// display; ending control lets go of every key the participant held.
// Screenshots of every window reached go to the artifacts.

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

#include "controllertesting.h"
#include "enginecontrol.h"
#include "engine/quorvantis_remotecontrol.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/inputinjection.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

RemoteCtrlEvents keyEvent(const char *name, RemoteCtrlEventType type) {
  RemoteCtrlEvents event;
  std::strncpy(event.key, name, sizeof event.key - 1);
  event.type = type;
  return event;
}

RemoteCtrlEvents mouseEvent(int x, int y, RemoteCtrlEventType type) {
  RemoteCtrlEvents event;
  event.x = x;
  event.y = y;
  event.source = 1;
  event.type = type;
  return event;
}

}  // namespace

class TestHomePresenter : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<ControllerTesting::ServiceClient> m_participant;
  QString m_participantId;
  decltype(&qvstub_fireRemoteCtrlEvent) m_fireRemoteEvent = nullptr;

  // The participant's request, as its program sends it to the service.
  bool participantAsks(const char *entry) {
    return m_participant->roleRequest(entry, ControllerTesting::kDemoMeetingId, m_participantId.toStdString());
  }

  // The participant's input, delivered by the channel on an engine thread.
  bool participantTypes(const RemoteCtrlEvents &event) { return m_fireRemoteEvent(&event) == 1; }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    m_fireRemoteEvent =
        reinterpret_cast<decltype(m_fireRemoteEvent)>(m_control.library().resolve("qvstub_fireRemoteCtrlEvent"));
    QVERIFY(m_fireRemoteEvent);
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
  }

  void cleanupTestCase() {
    m_participant.reset();
    m_bar.reset();
  }

  void signInEntersTheMeeting() {
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QWidget *signIn = typeDemoAccount(kWaitMs);
    QVERIFY(signIn);
    QSignalSpy entered(PlixConference::getInstance(), &PlixConference::sig_loginComplete);
    QVERIFY(saveScreenshot(signIn, "presenter", "signin"));
    QTest::mouseClick(child<QPushButton>(signIn, "loginButton"), Qt::LeftButton);
    QVERIFY(entered.wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("Loginscreen"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(m_bar.get(), "MeetingID")->text().isEmpty(), kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "presenter", "homebar-in-meeting"));
    // The user joins without audio.
    QWidget *choice = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (choice = visibleWindow("VoiceConnection")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(choice));
    QVERIFY(saveScreenshot(choice, "presenter", "ready-to-join"));
    QTest::mouseClick(child<QPushButton>(choice, "joinWithoutAudio"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("VoiceConnection"), kWaitMs);

    m_participant = std::make_unique<ControllerTesting::ServiceClient>(m_control);
    QVERIFY(m_participant->signIn(ControllerTesting::kGuestUser, ControllerTesting::kGuestPassword));
    const int id = m_participant->join(ControllerTesting::kDemoMeetingId, "Paula", "Participant");
    QVERIFY(id > 0);
    m_participantId = QString::number(id);
  }

  // The participant's request shows in the meeting details; the user's
  // answers are confirmed one by one, and while the role is passed on this
  // computer does not open a sharing session.
  void presenterRoleHandedOverAndBack() {
    PlixConference *conference = PlixConference::getInstance();
    QVERIFY(participantAsks("PresenterRoleRequest"));
    QTRY_VERIFY_WITH_TIMEOUT(ControllerTesting::recordShows([&](const ConferenceInfo &info) {
                               return info.presenterRoleState == 1 &&
                                      QString::number(info.presenterRoleParticipantId) == m_participantId;
                             }),
                             kWaitMs);
    QSignalSpy passed(conference, &PlixConference::sig_presenterRolePassed);
    conference->changePresenterRoleState(PresenterRoleState_Accept, m_participantId);
    QVERIFY(passed.wait(kWaitMs));
    conference->changePresenterRoleState(PresenterRoleState_Start, m_participantId);
    QVERIFY(passed.wait(kWaitMs));
    QCOMPARE(passed.at(1).at(0).value<PresenterRoleState>(), PresenterRoleState_Start);
    QVERIFY(conference->isPresenterRolePassed());
    QTRY_VERIFY_WITH_TIMEOUT(ControllerTesting::recordShows([&](const ConferenceInfo &info) {
                               return QString::number(info.presenterId) == m_participantId;
                             }),
                             kWaitMs);
    conference->screenShareStart();
    QTest::qWait(300);
    QCOMPARE(m_control.calls("StartSession").size(), 0);
    QVERIFY(saveScreenshot(m_bar.get(), "presenter", "homebar-role-passed"));

    conference->changePresenterRoleState(PresenterRoleState_Stop, m_participantId);
    QVERIFY(passed.wait(kWaitMs));
    QVERIFY(!conference->isPresenterRolePassed());
  }

  // Granted remote control opens the channel as the controlled side; the
  // participant's keys land in the focused window and its pointer moves at
  // the shared monitor's origin; its Esc does not stop control; the end
  // lets go of the held Shift.
  void remoteControlInjectsTheParticipantsInput() {
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy states(conference, &PlixConference::sig_remoteControlState);
    QVERIFY(participantAsks("RemoteCtrlRequest"));
    conference->remoteControlAccept(m_participantId);
    QVERIFY(states.wait(kWaitMs));
    conference->remoteControlStart(m_participantId);
    QVERIFY(states.wait(kWaitMs));
    QCOMPARE(states.at(1).at(0).value<RemoteControlState>(), RemoteControlState_Start);
    conference->RemoteControlInitRecv();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlInit").size(), 1, kWaitMs);
    QCOMPARE(ControllerTesting::callArguments(m_control, "RemoteCtrlInit").value(6), QString("true"));
    QTest::qWait(200);

    QPlainTextEdit notes;
    notes.setWindowTitle("Notes");
    notes.setGeometry(200, 150, 420, 200);
    notes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notes));
    // The participant clicks into the window, which takes the focus.
    const QPoint inside = notes.mapToGlobal(QPoint(40, 40));
    QVERIFY(participantTypes(mouseEvent(inside.x(), inside.y(), MOUSEMOVE)));
    QVERIFY(participantTypes(mouseEvent(0, 0, MOUSEDOWN)));
    QVERIFY(participantTypes(mouseEvent(0, 0, MOUSEUP)));
    QVERIFY(QTest::qWaitForWindowActive(&notes));
    for (const char *name : {"h", "i", "space", "shift", "1"}) QVERIFY(participantTypes(keyEvent(name, KEYDOWN)));
    QVERIFY(participantTypes(keyEvent("1", KEYUP)));
    QVERIFY(participantTypes(keyEvent("2", KEYDOWN)));
    QTRY_COMPARE(notes.toPlainText(), QString("hi !@"));
    QVERIFY(participantTypes(mouseEvent(321, 204, MOUSEMOVE)));
    QTRY_COMPARE(QCursor::pos(), QPoint(321, 204));
    QVERIFY(saveScreenshot(&notes, "presenter", "notes-typed-by-participant"));

    QSignalSpy stopControl(conference, &PlixConference::sig_hotKeyEvent);
    QVERIFY(participantTypes(keyEvent("escape", KEYDOWN)));
    QVERIFY(participantTypes(keyEvent("z", KEYDOWN)));
    QTRY_COMPARE(notes.toPlainText(), QString("hi !@Z"));
    conference->on_hotKeyPressed();
    QCOMPARE(stopControl.count(), 0);
    conference->on_hotKeyPressed();
    QCOMPARE(stopControl.count(), 1);

    QSignalSpy ended(conference, &PlixConference::sig_remoteCtrlUninitDone);
    conference->RemoteUnInitRecv();
    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(conference->getRemoteControlState(), 0);
    // The local user clicks back into the window and types on: Shift is no
    // longer down.
    // A key typed while the window manager is still handing the focus
    // back can go astray: type again until one arrives.
    InputInjection local;
    local.mouseMoveTo(inside.x(), inside.y());
    for (int attempt = 0; attempt < 3 && notes.toPlainText() == QString("hi !@Z"); ++attempt) {
      local.mouseLeftClick();
      QVERIFY(QTest::qWaitForWindowActive(&notes));
      local.GenerateKey("x", 1);
      (void)QTest::qWaitFor([&] { return notes.toPlainText() != QString("hi !@Z"); }, 3000);
    }
    QCOMPARE(notes.toPlainText(), QString("hi !@Zx"));
    QVERIFY(!participantTypes(keyEvent("y", KEYDOWN)));
    QTest::qWait(200);
    QCOMPARE(notes.toPlainText(), QString("hi !@Zx"));
    QVERIFY(saveScreenshot(m_bar.get(), "presenter", "homebar-after-remote-control"));
  }
};

QTEST_MAIN(TestHomePresenter)
#include "tst_homepresenter.moc"
