// The home bar's audio button and the audio dialogs without a meeting:
// the button's looks, the retry alerts of failed computer-audio calls up to
// the dial-in, the "Ready to join?" device banner, and the call-me states of
// the phone dialog.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

#include "home/alertdialog.h"
#include "controllertesting.h"
#include "fakenetworkmanager.h"
#include "home/conferencecallinfodialog.h"
#include "home/voiceconnection.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "videowindows/videodialog.h"

using namespace AudioConferencing;
using namespace HomeTesting;

namespace {

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window ? window->findChild<Widget *>(name) : nullptr;
}

QWidget *shownAlert() { return visibleWindow("AlertDialog"); }

}  // namespace

class HomeAudioTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  FakeLogind m_logind;
  std::unique_ptr<TestHomeBar> m_bar;
  PlixConference *m_controller = nullptr;

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
    QVERIFY(ControllerTesting::prepare(m_control));
    Timings::instance().homeFirstScreenDelayMs = 60000;
    Timings::instance().voiceConnectionDeviceCheckMs = 20;
    Timings::instance().callMeAnswerWaitMs = 200;
    m_controller = PlixConference::getInstance();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
  }

  void audioButtonLooks_data() {
    using L = PlixConferenceHomeDialog::AudioLook;
    QTest::addColumn<QList<int>>("icons");
    QTest::addColumn<L>("look");
    QTest::addColumn<bool>("animated");
    QTest::newRow("no audio") << QList<int>{6, 1} << L::PhoneAudio << false;
    QTest::newRow("computer connecting") << QList<int>{5} << L::ComputerAudio << true;
    QTest::newRow("computer connected") << QList<int>{5, 6} << L::ComputerConnected << false;
    QTest::newRow("a failure stays visible") << QList<int>{5, 7, 1} << L::ComputerDisconnected << false;
    QTest::newRow("phone connecting keeps the image") << QList<int>{3, 2} << L::PhoneConnected << true;
    QTest::newRow("phone muted") << QList<int>{3, 4} << L::PhoneMuted << false;
    QTest::newRow("computer muted") << QList<int>{6, 8} << L::ComputerMuted << false;
  }

  void audioButtonLooks() {
    QFETCH(QList<int>, icons);
    m_bar->on_updateAudioIcon(eIconComputerConnected);
    m_bar->on_updateAudioIcon(eIconNoAudio);
    for (int icon : icons) m_bar->on_updateAudioIcon(eAudioConferencingIcon(icon));
    QTEST(m_bar->audioButtonLook(), "look");
    QTEST(m_bar->audioAnimationShown(), "animated");
    QTEST(!child<QLabel>(m_bar.get(), "AudioConferencingLabel")->isHidden(), "animated");
  }

  // While the video window is open, every look of the bar's audio button
  // reaches the window's audio button, a kept failure look included.
  void videoWindowFollowsTheAudioButton() {
    QVERIFY(QMetaObject::invokeMethod(m_bar.get(), "on_videoCallStarted"));
    auto *window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"));
    QVERIFY(window);
    for (int icon : {5, 6, 8, 6, 7, 1, 3, 4, 2}) {
      m_bar->on_updateAudioIcon(eAudioConferencingIcon(icon));
      QCOMPARE(window->getAudioCallState(), icon);
    }
    QVERIFY(QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall"));
    QTRY_VERIFY(!visibleWindow("VideoDialog"));
    m_bar->show();
  }

  // Each failed attempt shows the retry alert with its count; answering the
  // third leads to the dial-in numbers, and the count starts again.
  void failedCallsLeadToTheDialInAfterThree() {
    for (int attempt = 1; attempt <= 4; ++attempt) {
      m_bar->startVOIPAudioCall(true, false);
      m_bar->on_AudioCallNetworkError(eCallConnectionFailed);
      m_bar->on_AudioCallNetworkError(eCallConnectionFailed);  // the same failure again while the alert is up
      QWidget *alert = shownAlert();
      QVERIFY(alert);
      const int count = attempt == 4 ? 1 : attempt;
      QVERIFY2(child<QLabel>(alert, "description")->text().endsWith(QString("%1 failed attempt.").arg(count)),
               qPrintable(child<QLabel>(alert, "description")->text()));
      QCOMPARE(m_bar->audioButtonLook(), PlixConferenceHomeDialog::AudioLook::ComputerDisconnected);
      QTest::mouseClick(child<QPushButton>(alert, "closeButton"), Qt::LeftButton);
      QTRY_VERIFY(!shownAlert());
      QCOMPARE(visibleWindow("ConferenceCallInfoDialog") != nullptr, count == 3);
      if (QWidget *phone = visibleWindow("ConferenceCallInfoDialog"))
        QTest::mouseClick(child<QPushButton>(phone, "closeButton"), Qt::LeftButton);
    }
  }

  // Without a SIP stack a call start starts no call, and keeps the computer
  // awake for none.
  void callStartWithoutSipStackKeepsNothingAwake() {
    m_bar->startVOIPAudioCall(true, false);
    QCOMPARE(m_logind.heldAwake(), 0u);
  }

  void audioEndsCloseTheDropDowns_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("no audio any more") << "icon";
    QTest::newRow("the own audio ended") << "end";
    QTest::newRow("a device failed") << "device";
  }

  // The hang-up options and the connected drop-down belong to the audio
  // that was connected: they close when it ends, or when a device fails.
  void audioEndsCloseTheDropDowns() {
    QFETCH(QString, end);
    m_bar->on_updateAudioIcon(eIconComputerConnected);
    m_bar->on_displayHangUpCallOptions();
    QTRY_VERIFY(visibleWindow("HangupCall"));
    if (end == "icon")
      m_bar->on_updateAudioIcon(eIconNoAudio);
    else if (end == "end")
      m_bar->endAudioCall();
    else
      m_bar->on_AudioCallNetworkError(eAudioDeviceFailed);
    QTRY_VERIFY(!visibleWindow("HangupCall"));
    if (QWidget *alert = shownAlert()) QTest::mouseClick(child<QPushButton>(alert, "closeButton"), Qt::LeftButton);
    QTRY_VERIFY(!shownAlert());
  }

  void deviceAlertGoesWithTheChange_data() {
    QTest::addColumn<int>("failure");
    QTest::newRow("audio device") << int(eAudioDeviceFailed);
    QTest::newRow("camera") << int(eVideoDeviceFailed);
    QTest::newRow("audio device and camera") << int(eAudioVideoDeviceFailed);
  }

  // Choosing to change devices in the device alert opens the settings, and
  // the alert is gone for good.
  void deviceAlertGoesWithTheChange() {
    QFETCH(int, failure);
    m_bar->on_AudioCallNetworkError(eAudioCallFailedErrorCode(failure));
    QWidget *alert = nullptr;
    QTRY_VERIFY((alert = shownAlert()) != nullptr);
    QCOMPARE(child<QLabel>(alert, "description")->text(), QString("We detect an issue with the device you have selected."));
    QTest::mouseClick(child<QPushButton>(alert, "centerButton"), Qt::LeftButton);
    QTRY_VERIFY(visibleWindow("ComputerAudio"));
    QTRY_VERIFY(m_bar->findChildren<AlertDialog *>().isEmpty());
    SettingsStores::open(SettingsStores::kUserStore)->setValue("MeetingNotification", 3);  // joined: no new choice
    QTest::mouseClick(child<QPushButton>(visibleWindow("ComputerAudio"), "cancelButton"), Qt::LeftButton);
    QTRY_VERIFY(!visibleWindow("ComputerAudio"));
  }

  void voiceConnectionWarnsOfMissingDevices_data() {
    QTest::addColumn<bool>("computerAudio");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("banner");
    // Without a SIP stack there are no devices.
    QTest::newRow("computer audio") << true << 320 << "Microphone and Speaker are not connected.";
    QTest::newRow("no computer audio") << false << 290 << "";
  }

  void voiceConnectionWarnsOfMissingDevices() {
    QFETCH(bool, computerAudio);
    m_controller->setVoipEnabled(computerAudio);
    VoiceConnection dialog(nullptr);
    QSignalSpy leftWithoutAudio(&dialog, &VoiceConnection::sig_closeCallConnectionDialog);
    QSignalSpy choseComputerAudio(m_controller, &PlixConference::sig_displayComputerAudioSettingsDialog);
    dialog.show();
    QTest::qWait(100);
    QTEST(dialog.height(), "height");
    QTEST(child<QLabel>(&dialog, "errorText")->isVisible() ? child<QLabel>(&dialog, "errorText")->text() : QString(),
          "banner");
    QVERIFY(child<QPushButton>(&dialog, "audioVideoButton")->isEnabled());
    // The banner's parts by their names: the empty picture place, the icon, the text.
    auto *banner = child<QFrame>(&dialog, "errorFrame");
    auto *place = banner->findChild<QPushButton *>("ImageOfError", Qt::FindDirectChildrenOnly);
    QVERIFY(place);
    QCOMPARE(place->geometry(), QRect(10, 10, 10, 10));
    QVERIFY(place->text().isEmpty() && place->isFlat());
    QCOMPARE(place->focusPolicy(), Qt::NoFocus);
    QVERIFY(banner->findChild<QPushButton *>("pushButton", Qt::FindDirectChildrenOnly));
    QVERIFY(banner->findChild<QLabel *>("errorText", Qt::FindDirectChildrenOnly));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(leftWithoutAudio.count(), 1);
    QVERIFY(dialog.isHidden());
    QVERIFY(dialog.findChildren<QTimer *>().isEmpty());
    QCOMPARE(choseComputerAudio.count(), 0);
  }

  // One meeting-details update on a fresh bar.
  void meetingDetailsShowTheMeeting_data() {
    QTest::addColumn<bool>("meetingLocked");
    QTest::addColumn<bool>("hideCount");
    QTest::addColumn<int>("minutesAgo");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("limitTimerMinutes");  // 0: no timer
    QTest::newRow("open meeting, 30 minutes of 10 passed") << false << false << 10 << "3" << false << 19;
    QTest::newRow("locked meeting") << true << false << 10 << "3" << true << 19;
    QTest::newRow("hidden count") << false << true << 10 << "" << false << 19;
    QTest::newRow("past its end less a minute") << false << false << 29 << "3" << false << 0;
  }

  void meetingDetailsShowTheMeeting() {
    QFETCH(bool, meetingLocked);
    QFETCH(bool, hideCount);
    QFETCH(int, minutesAgo);
    ConferenceInfo info;
    info.meetingId = "5550100001";
    info.properties.meetingLocked = meetingLocked;
    info.properties.meetingDurationMinutes = 30;
    info.meetingStartTime =
        QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString("yyyy-MM-ddTHH:mm:ss.z").toStdString();
    info.customInfo.setting2 = hideCount ? 1 : 0;
    info.meetingParticipants.resize(2);
    info.conferenceParticipants.resize(2);
    info.conferenceParticipants.front().flags.linkedAudio = true;  // the phone of a web participant
    TestHomeBar bar;
    bar.on_UpdateMeetingDetails(&info);
    QCOMPARE(child<QLabel>(&bar, "MeetingID")->text(), QString("555-0100-001"));
    QTEST(child<QLabel>(&bar, "ParticipantCount")->text(), "count");
    auto *presence = child<QPushButton>(&bar, "PresenceStatus");
    QTEST(presence->styleSheet().contains("ic_status_lock.png"), "locked");
    if (meetingLocked) QCOMPARE(presence->toolTip(), QString("Lock/UnLock"));
    QFETCH(int, limitTimerMinutes);
    int found = 0;
    for (QTimer *timer : bar.findChildren<QTimer *>())
      if (timer->isSingleShot() && timer->interval() > 60000) found = qRound(timer->interval() / 60000.0);
    QCOMPARE(found, limitTimerMinutes);
  }

  // The service asks for a key frame of the shared screen through the
  // meeting details; the bar asks the screen share for one.
  void keyFrameAskedForTheSharedScreen_data() {
    QTest::addColumn<bool>("asked");
    QTest::newRow("asked") << true;
    QTest::newRow("not asked") << false;
  }

  void keyFrameAskedForTheSharedScreen() {
    QFETCH(bool, asked);
    ConferenceInfo info;
    info.meetingId = "5550100001";
    info.properties.keyFrameRequested = asked;
    m_control.qvstub_clearJournal();
    TestHomeBar bar;
    bar.on_UpdateMeetingDetails(&info);
    if (asked) {
      QTRY_COMPARE(m_control.calls("ScreenShareConfigure").size(), 1);
      QVERIFY(m_control.calls("ScreenShareConfigure").at(0).toObject().value("args").toArray().contains(
          QJsonValue("keyFrame=true")));
    } else {
      QTest::qWait(100);
      QCOMPARE(m_control.calls("ScreenShareConfigure").size(), 0);
    }
  }

  // Every update refreshes the bar's copies of the meeting details, whether
  // they are set or cleared.
  void meetingDetailsKeepCopies() {
    struct CopiesBar : TestHomeBar {
      QString copies() const {
        return QString("share=%1 running=%2 autoRecord=%3 locked=%4 link=%5")
            .arg(sharingFlagFromMeeting)
            .arg(conferenceRunning)
            .arg(autoRecordFlag)
            .arg(conferenceLockFlag)
            .arg(meetingInviteText);
      }
    } bar;
    const struct {
      bool share, running, autoRecord, locked;
      const char *link;
    } updates[] = {{true, false, true, false, "https://meet.plix.example/j/5550100001"},
                   {false, true, false, true, "https://meet.plix.example/j/5550100002"},
                   {false, false, false, false, ""}};
    for (const auto &update : updates) {
      ConferenceInfo info;
      info.meetingId = "5550100001";
      info.properties.screenShareActive = update.share;
      info.conferenceState = update.running;
      info.autoRecord = update.autoRecord;
      info.conferenceLocked = update.locked;
      info.properties.meetingLink = update.link;
      bar.on_UpdateMeetingDetails(&info);
      QCOMPARE(bar.copies(), QString("share=%1 running=%2 autoRecord=%3 locked=%4 link=%5")
                                 .arg(update.share)
                                 .arg(update.running)
                                 .arg(update.autoRecord)
                                 .arg(update.locked)
                                 .arg(update.link));
    }
  }

  // The server's recording status drives the bar's recording state; once the
  // meeting has neither sound nor a share, the next update asks whether to go
  // on recording, and "Yes" keeps the recording without asking again.
  void recordingFollowsTheMeetingDetails() {
    struct RecordingBar : TestHomeBar {
      using TestHomeBar::recordingContinueAlert;
      using TestHomeBar::recordingPromptState;
      using TestHomeBar::recordingState;
    } bar;
    auto update = [&bar](int recordingStatus, bool running) {
      ConferenceInfo info;
      info.meetingId = "5550100001";
      info.properties.recordingStatus = recordingStatus;
      info.conferenceState = running;
      bar.on_UpdateMeetingDetails(&info);
    };
    update(1, true);  // recording started on the server while the meeting runs
    QCOMPARE(bar.recordingState, 2);
    QCOMPARE(child<QPushButton>(&bar, "RecordMeetingButton")->toolTip(), QString("Stop Recording"));
    QCOMPARE(bar.recordingPromptState, 1);
    update(1, false);  // the audio conference ended: ask on the next update
    QCOMPARE(bar.recordingPromptState, 3);
    QVERIFY(!bar.recordingContinueAlert);
    update(1, false);
    QVERIFY(bar.recordingContinueAlert);
    QCOMPARE(child<QLabel>(bar.recordingContinueAlert.data(), "alertTitle")->text(), QString("Meeting Recording"));
    QVERIFY(saveScreenshot(bar.recordingContinueAlert.data(), "audio", "continue-recording"));
    bar.recordingContinueAlert->accept();
    QCOMPARE(bar.recordingPromptState, 2);
    QTRY_VERIFY(!bar.recordingContinueAlert);
    update(1, false);
    QVERIFY(!bar.recordingContinueAlert);
    update(0, false);  // the server stopped recording
    QCOMPARE(child<QPushButton>(&bar, "RecordMeetingButton")->toolTip(), QString("Start Recording"));
  }

  // Out of a meeting the chat button leads to the sign-in window.
  void chatButtonOutsideAMeetingOffersTheSignIn() {
    QVERIFY(!visibleWindow("Loginscreen"));
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "ChatButton"), Qt::LeftButton);
    QWidget *signIn = nullptr;
    QTRY_VERIFY((signIn = visibleWindow("Loginscreen")) != nullptr);
    signIn->hide();
  }

  void callMeStates() {
    ConferenceCallInfoDialog dialog(nullptr);
    QSignalSpy quit(&dialog, &ConferenceCallInfoDialog::sig_conferenceCallInfoQuit);
    QSignalSpy icons(m_controller, &PlixConference::sig_updateAudioIcon);
    dialog.show();
    dialog.showCallMeTab();
    auto *entry = child<QLineEdit>(&dialog, "callPhoneNumber");
    QTest::keyClicks(entry, "+1 555 123 4567");
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY(child<QFrame>(&dialog, "errorFrame")->isVisible());
    QCOMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeIdle));
    QTest::keyClick(entry, Qt::Key_Backspace);
    QVERIFY(!child<QFrame>(&dialog, "errorFrame")->isVisible());
    entry->clear();
    QTest::keyClicks(entry, "(555) 123-4567");
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeCalling));
    QCOMPARE(child<QLabel>(&dialog, "connectingPhoneNumber")->text(), QString("1-555-123-4567"));
    QCOMPARE(m_controller->callMePhoneNumber, QString("(555) 123-4567"));
    // Nobody answers: back to the entry, the button without audio, nobody called again.
    QTRY_COMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeIdle));
    QVERIFY(child<QLineEdit>(&dialog, "callPhoneNumber")->isVisible());
    QVERIFY(!icons.isEmpty());
    QCOMPARE(icons.last().at(0).value<eAudioConferencingIcon>(), eIconNoAudio);
    QTest::qWait(300);
    QCOMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeIdle));

    // The phone joins while the Call Me tab is shown: the dialog closes itself.
    dialog.updateConferenceCallInfoDialog(true);
    QCOMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeConnected));
    QCOMPARE(quit.count(), 1);
    QVERIFY(dialog.isHidden());
    dialog.updateConferenceCallInfoDialog(true);
    QCOMPARE(quit.count(), 1);
    dialog.updateConferenceCallInfoDialog(false);
    QCOMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeIdle));
    QCOMPARE(quit.count(), 2);

    // A second dialog starts with the number typed into the first.
    ConferenceCallInfoDialog second(nullptr);
    QCOMPARE(child<QLineEdit>(&second, "callPhoneNumber")->text(), QString("(555) 123-4567"));
  }

  // The location list's scroll bar: 16 px of white with a light grey handle
  // of at least 24 px and rounded corners, and no arrows.
  void locationListScrollBar() {
    ConferenceCallInfoDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = child<QListWidget>(&dialog, "countryListWidget");
    for (int i = 0; i < 200; ++i) list->addItem(QString("Location %1").arg(i));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_selectCountry_clicked"));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_downArrow_clicked"));
    QVERIFY(list->isVisible());
    QScrollBar *bar = list->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->width(), 16);
    const QImage shown = bar->grab().toImage();
    const QColor handle(216, 216, 216);
    int handleRows = 0;
    for (int y = 0; y < shown.height(); ++y) {
      if (shown.pixelColor(shown.width() / 2, y) == handle) ++handleRows;
      for (int x = 0; x < shown.width(); ++x) {
        const QColor pixel = shown.pixelColor(x, y);
        QVERIFY2(qMin(pixel.red(), qMin(pixel.green(), pixel.blue())) >= handle.red() - 2,
                 qPrintable(QString("a darker pixel at %1, %2: %3").arg(x).arg(y).arg(pixel.name())));
      }
    }
    QVERIFY(handleRows >= 24);
    // Rounded: the handle's corner pixel is lighter than its middle.
    QVERIFY(shown.pixelColor(0, 0) != handle);
    QVERIFY(saveScreenshot(&dialog, "dialogs", "conference-call-locations"));
  }

  // Every way out while the phone is being called cancels the call (back
  // to the entry, no wait left running) and tells the owner once.
  void leavingWhileCalling_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("join");
    QTest::newRow("close button") << "on_closeButton_clicked" << false;
    QTest::newRow("Cancel of the Dial-In pane") << "on_dialInCancelButton_clicked" << false;
    QTest::newRow("Join Meeting") << "on_joinMeetingButton_clicked" << true;
    QTest::newRow("the connect timer's slot") << "on_callConnectTimer" << false;
    QTest::newRow("Esc") << "" << false;
  }

  void leavingWhileCalling() {
    QFETCH(QString, way);
    QFETCH(bool, join);
    Timings::instance().callMeAnswerWaitMs = 60000;
    ConferenceCallInfoDialog dialog(nullptr);
    QSignalSpy quit(&dialog, &ConferenceCallInfoDialog::sig_conferenceCallInfoQuit);
    QSignalSpy joined(&dialog, &ConferenceCallInfoDialog::sig_conferenceCallInfoJoin);
    dialog.show();
    dialog.showCallMeTab();
    auto *entry = child<QLineEdit>(&dialog, "callPhoneNumber");
    entry->clear();
    QTest::keyClicks(entry, "555.123.4567");
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeCalling));
    if (way.isEmpty())
      QTest::keyClick(&dialog, Qt::Key_Escape);
    else
      QVERIFY(QMetaObject::invokeMethod(&dialog, qPrintable(way)));
    Timings::instance().callMeAnswerWaitMs = 200;
    QCOMPARE(dialog.callMeState(), int(ConferenceCallInfoDialog::CallMeIdle));
    QVERIFY(dialog.isHidden());
    QCOMPARE(quit.count(), join ? 0 : 1);
    QCOMPARE(joined.count(), join ? 1 : 0);
    QVERIFY(child<QFrame>(&dialog, "weAreCallingFrame")->isHidden());
    QVERIFY(dialog.findChildren<QTimer *>().isEmpty());
  }
};

QTEST_MAIN(HomeAudioTest)
#include "tst_homeaudio.moc"
