// The presenter role handed over from the chat panel, through the real
// program under Xvfb against the engine's simulated service: the user
// offers the role from a participant's row menu; the participant declines
// once; the user withdraws a second offer; the third is accepted, the
// participant shares and the user watches the share in the video window;
// the user then takes the role back from the video window's share button,
// and the picker for the user's own share comes up once the participant's
// share has ended. Screenshots of every prompt go to the artifacts.

#include <QPointer>
#include <QPushButton>
#include <QQuickWidget>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

#include "chatwindows/chatdialog.h"
#include "controllertesting.h"
#include "enginecontrol.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/launchmodes.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "videocontrol.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;
const int kRowHeight = 28;
// The row menu's presenter-role button, once the menu has slid open.
const int kMenuButtonX = 243;
const int kPresenterRoleButtonX = 165 + 14;

const char *kPassing = "Passing Presenter Role.\nPlease wait... ";
const char *kDeclined = "Your invitation to present was declined.\nYou are still the presenter in this meeting.";
const char *kReturned = "Presenter rights for this meeting have been passed back to you.";
const char *kPassedOn = "Presenter Role passed on.";
const char *kRevoking = "Revoking Presenter Role.\nPlease wait... ";
const char *kAlreadyPassed = "Presenter Role is already passed on...";
const char *kRevokeWarning = "Presenter is sharing screen. Starting screen share will revoke the presenter role.";

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

// Waits for the alert, keeps its screenshot and gives it back.
AlertDialog *awaitAlert(const char *description, const QString &shot) {
  QPointer<AlertDialog> alert;
  if (!QTest::qWaitFor([&] { return (alert = visibleAlert(description)) != nullptr; }, kWaitMs)) return nullptr;
  if (!QTest::qWaitForWindowExposed(alert)) return nullptr;
  QTest::qWait(100);
  if (!alert) qWarning("the alert \"%s\" closed before its screenshot", description);
  return alert && saveScreenshot(alert, "handover", shot) ? alert.data() : nullptr;
}

}  // namespace

class TestHomeHandover : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<ControllerTesting::ServiceClient> m_participant;
  std::unique_ptr<ControllerTesting::ServiceClient> m_second;
  ChatDialog *m_panel = nullptr;
  int m_participantId = 0;

  bool participantAnswers(const char *entry) {
    return m_participant->roleRequest(entry, ControllerTesting::kDemoMeetingId, std::to_string(m_participantId));
  }

  int calls(const char *entry) { return m_control.calls(entry).size(); }

  // The user opens the participant's row menu and picks the presenter role.
  // Picks "Make Presenter" in the row menu of the named participant until
  // the program answers: the menu opens at its own pace under load, and a
  // click that reaches no menu item does nothing.
  void passFromTheRowMenu(const std::function<bool()> &answered, const QString &name = "Paula Participant") {
    ParticipantListModel *model = m_panel->participants();
    int row = -1;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
      for (int r = 0; r < model->rowCount(); ++r)
        if (model->getParticipantAt(r).participantName == name) row = r;
      return row >= 0;
    }(), kWaitMs);
    QWidget *view = m_panel->participantListView();
    const int y = row * kRowHeight + kRowHeight / 2;
    for (int attempt = 0; attempt < 3; ++attempt) {
      QTest::mouseMove(view, QPoint(100, y));
      QTest::mouseMove(view, QPoint(120, y));
      QTest::qWait(100);
      QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(kMenuButtonX, y));
      QTest::qWait(500);
      QTest::mouseMove(view, QPoint(kPresenterRoleButtonX, y));
      QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(kPresenterRoleButtonX, y));
      if (QTest::qWaitFor(answered, 5000)) return;
    }
  }

  // The record shows the hand-over back at rest.
  static bool roleAtRest() {
    return ControllerTesting::recordShows([](const ConferenceInfo &info) { return info.presenterRoleState == 0; });
  }

 private slots:
  void initTestCase() {
    qputenv("GSETTINGS_BACKEND", "memory");  // the share switches the wallpaper
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    m_control.qvstub_reset();  // the meeting's attendees are the test's own
    m_video.qvstub_setVideoFramePeriod(66);
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
    LaunchState::instance().windows.createAlert = [] { return new AlertDialog(nullptr); };
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);

    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QVERIFY(signInToTheMeeting(m_bar.get()));
    QVERIFY(joinWithoutAudio());

    m_participant = std::make_unique<ControllerTesting::ServiceClient>(m_control);
    QVERIFY(m_participant->signIn(ControllerTesting::kGuestUser, ControllerTesting::kGuestPassword));
    m_participantId = m_participant->join(ControllerTesting::kDemoMeetingId, "Paula", "Participant");
    QVERIFY(m_participantId > 0);
    m_second = std::make_unique<ControllerTesting::ServiceClient>(m_control);
    QVERIFY(m_second->signIn(ControllerTesting::kGuestUser, ControllerTesting::kGuestPassword));
    QVERIFY(m_second->join(ControllerTesting::kDemoMeetingId, "Quinn", "Second") > 0);

    QTRY_VERIFY_WITH_TIMEOUT((m_panel = m_bar->findChild<ChatDialog *>()) != nullptr, kWaitMs);
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "ChatButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isVisible(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->participantListView()->status(), QQuickWidget::Ready, kWaitMs);
  }

  void cleanupTestCase() {
    m_second.reset();
    m_participant.reset();
    m_bar.reset();
  }

  // The participant declines: the waiting prompt gives way to the refusal,
  // which the user closes; the hand-over is reset.
  void declinedOffer() {
    passFromTheRowMenu([] { return visibleAlert(kPassing) != nullptr; });
    QVERIFY(awaitAlert(kPassing, "passing"));
    QCOMPARE(calls("PresenterRoleRequest"), 1);
    QVERIFY(participantAnswers("PresenterRoleReject"));
    AlertDialog *declined = awaitAlert(kDeclined, "declined");
    QVERIFY(declined);
    QVERIFY(!visibleAlert(kPassing));
    QTRY_COMPARE_WITH_TIMEOUT(calls("PresenterRoleReset"), 1, kWaitMs);
    QTest::mouseClick(child<QPushButton>(declined, "centerButton"), Qt::LeftButton);
    QTRY_VERIFY(!visibleAlert(kDeclined));
    QTRY_VERIFY_WITH_TIMEOUT(roleAtRest(), kWaitMs);
    QTest::qWait(500);
    QVERIFY(!visibleAlert(kReturned));  // a refusal returns nothing
  }

  // The user withdraws the offer with the waiting prompt's close button.
  void cancelledOffer() {
    passFromTheRowMenu([] { return visibleAlert(kPassing) != nullptr; });
    AlertDialog *passing = awaitAlert(kPassing, "passing-again");
    QVERIFY(passing);
    QCOMPARE(calls("PresenterRoleRequest"), 2);
    QTest::mouseClick(child<QPushButton>(passing, "closeButton"), Qt::LeftButton);
    QTRY_VERIFY(!visibleAlert(kPassing));
    QTRY_COMPARE_WITH_TIMEOUT(calls("PresenterRoleReset"), 2, kWaitMs);
    AlertDialog *returned = awaitAlert(kReturned, "returned-after-cancel");
    QVERIFY(returned);
    QTest::mouseClick(child<QPushButton>(returned, "centerButton"), Qt::LeftButton);
    QTRY_VERIFY(!visibleAlert(kReturned));
    QTRY_VERIFY_WITH_TIMEOUT(roleAtRest(), kWaitMs);
  }

  // Accepted: the notice shows, START goes out, and the participant's share
  // plays in the video window.
  void acceptedAndWatched() {
    PlixConference *conference = PlixConference::getInstance();
    passFromTheRowMenu([] { return visibleAlert(kPassing) != nullptr; });
    QVERIFY(awaitAlert(kPassing, "passing-accepted"));
    QVERIFY(participantAnswers("PresenterRoleAccept"));
    QVERIFY(awaitAlert(kPassedOn, "passed-on"));
    QVERIFY(!visibleAlert(kPassing));
    QTRY_COMPARE_WITH_TIMEOUT(calls("PresenterRoleStart"), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(conference->isPresenterRolePassed(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleAlert(kPassedOn), kWaitMs);  // the accept check closes it

    QVERIFY(m_participant->startShare(ControllerTesting::kDemoMeetingId, m_participantId));
    QTRY_COMPARE_WITH_TIMEOUT(calls("ScreenViewerInit"), 1, kWaitMs);
    QWidget *video = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (video = visibleWindow("VideoDialog")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(video));
    QTest::qWait(1000);  // a few frames of the share
    QVERIFY(saveScreenshot(video, "handover", "watching-the-share"));

    // The role is with Paula: it cannot go to Quinn meanwhile.
    passFromTheRowMenu([] { return visibleAlert(kAlreadyPassed) != nullptr; }, "Quinn Second");
    AlertDialog *engaged = awaitAlert(kAlreadyPassed, "already-passed-on");
    QVERIFY(engaged);
    QTest::mouseClick(child<QPushButton>(engaged, "centerButton"), Qt::LeftButton);
    QTRY_VERIFY(!visibleAlert(kAlreadyPassed));
    QCOMPARE(calls("PresenterRoleRequest"), 3);
  }

  // The user starts sharing from the video window, which takes the role
  // back; the participant ends the share and answers; the picker comes up.
  void takenBackAndOwnShareStarts() {
    PlixConference *conference = PlixConference::getInstance();
    QWidget *video = visibleWindow("VideoDialog");
    QVERIFY(video);
    QTest::mouseClick(child<QPushButton>(video, "screenSharingButton"), Qt::LeftButton);
    AlertDialog *warning = awaitAlert(kRevokeWarning, "revoke-warning");
    QVERIFY(warning);
    QTest::mouseClick(child<QPushButton>(warning, "okButton"), Qt::LeftButton);
    // The notice may already be gone again when a meeting update arrives
    // right away; it must have been shown.
    QVERIFY(QTest::qWaitFor([] { return visibleAlert(kRevoking) != nullptr; }, kWaitMs));
    if (AlertDialog *revoking = visibleAlert(kRevoking)) saveScreenshot(revoking, "handover", "revoking");
    QTRY_COMPARE_WITH_TIMEOUT(calls("PresenterRoleStop"), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isPresenterRolePassed(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_streamViewers(), 0, kWaitMs);

    QVERIFY(m_participant->endShare(ControllerTesting::kDemoMeetingId));
    QVERIFY(participantAnswers("PresenterRoleReset"));
    // The answer ends the wait, well before the stopping wait would.
    QTRY_VERIFY_WITH_TIMEOUT(!visibleAlert(kRevoking), kWaitMs);
    QWidget *picker = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (picker = visibleWindow("SharingOptionsDialog")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QVERIFY(saveScreenshot(picker, "handover", "own-share-picker"));
    auto *table = child<QTableWidget>(picker, "tableWidget");
    QWidget *tile = table->cellWidget(0, 0);
    QVERIFY(tile);
    QTest::mouseClick(child<QPushButton>(tile, "shareOptionButton"), Qt::LeftButton);
    QSignalSpy started(conference, &PlixConference::sig_sessionStarted);
    QTest::mouseClick(child<QPushButton>(picker, "shareButton"), Qt::LeftButton);
    QVERIFY(started.wait(kWaitMs));
    QVERIFY(started.first().first().toBool());
    QVERIFY(conference->isScreenShareActive());

    // While this user shares, the role goes nowhere: a toast says so.
    if (!m_panel->isVisible()) QTest::mouseClick(child<QPushButton>(m_bar.get(), "ChatButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isVisible(), kWaitMs);
    passFromTheRowMenu([] { return visibleWindow("GenericToastDialog") != nullptr; });
    QWidget *toast = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (toast = visibleWindow("GenericToastDialog")) != nullptr; }, kWaitMs));
    QVERIFY(saveScreenshot(toast, "handover", "sharing-toast"));
    QCOMPARE(calls("PresenterRoleRequest"), 3);
    conference->screenShareStop(true);
  }

  // The role is passed on once more and the user leaves: on the way out the
  // role comes back, so the participant does not go on presenting a
  // meeting its host has left.
  void leavingTakesTheRoleBack() {
    PlixConference *conference = PlixConference::getInstance();
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isScreenShareActive(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(roleAtRest(), kWaitMs);
    if (!m_panel->isVisible()) QTest::mouseClick(child<QPushButton>(m_bar.get(), "ChatButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isVisible(), kWaitMs);
    passFromTheRowMenu([] { return visibleAlert(kPassing) != nullptr; });
    QVERIFY(awaitAlert(kPassing, "passing-before-leaving"));
    QVERIFY(participantAnswers("PresenterRoleAccept"));
    QTRY_VERIFY_WITH_TIMEOUT(conference->isPresenterRolePassed(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleAlert(kPassedOn), kWaitMs);
    QWidget *window = visibleWindow("VideoDialog") ? visibleWindow("VideoDialog") : m_bar.get();
    QVERIFY(saveScreenshot(window, "handover", "role-passed-before-leaving"));

    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowEndMeetingDialog", false);
    const int stops = calls("PresenterRoleStop");
    // Closing the video window leaves the meeting as closing the bar does.
    QTest::mouseClick(child<QPushButton>(window, window == m_bar.get() ? "CloseButton" : "closeButton"),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(calls("PresenterRoleStop"), stops + 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kWaitMs);
  }
};

QTEST_MAIN(TestHomeHandover)
#include "tst_homehandover.moc"
