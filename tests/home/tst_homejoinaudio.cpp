// Joining a meeting with computer audio on a real X server, as a user would:
// sign in against the engine's simulated service, answer "Ready to join?"
// with computer audio, pick the devices of a private PulseAudio daemon in
// the settings dialog and connect to a SIP bridge behind a TLS front. The
// bridge refuses the first call (the retry alert, alone), takes the second;
// the audio button shows connecting, connected and, once the line is muted
// in the conference, muted; the hang-up options end the call. The computer
// is kept awake (at a stand-in for logind) while a call runs, and no longer
// once it has failed or ended. Computer audio and the own video started
// together and refused together offer both again; a call that the bridge
// ends while the own video runs fails like any other. The phone road opens
// the dial-in dialog. Screenshots of every window are kept.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "home/alertdialog.h"
#include "home/conferencecallinfodialog.h"
#include "audio/pjsipwrapper.h"
#include "controllertesting.h"
#include "fakenetworkmanager.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "sippeers.h"
#include "sipwrapperfixture.h"
#include "testsupport.h"
#include "videocontrol.h"

using namespace HomeTesting;
using namespace SipPeers;

namespace {

const int kWaitMs = 20000;
// The simulated service hands out the bridge address 127.0.0.1:5061.
constexpr int kTlsPort = 5061;
constexpr int kFrontTcpPort = 5070;
constexpr int kBridgePort = 5080;
constexpr int kSippPort = 5090;
const QString kMicrophone = "Microphone (USB Audio Device)";
const QString kSpeakers = "Speakers (Realtek High Definition Audio)";

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window ? window->findChild<Widget *>(name) : nullptr;
}

using Look = PlixConferenceHomeDialog::AudioLook;

void click(QWidget *window, const char *button) {
  auto *target = child<QPushButton>(window, button);
  QVERIFY2(target, button);
  QTest::mouseClick(target, Qt::LeftButton);
}

}  // namespace

class HomeJoinAudioTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  FakeLogind m_logind;
  VideoControl m_video;
  PulseAudioServer m_pulse;
  TestCertificates m_certificates;
  KamailioFront m_front;
  BridgeHelper m_bridge;
  std::unique_ptr<TestHomeBar> m_bar;

  // The keep-awake requests logind holds (its sleep delay locks are the
  // bar's own notice of sleep, not keep-awake).
  uint keptAwake() { return m_logind.heldAwake(); }

  void signIn() {
    QWidget *signInWindow = typeDemoAccount(kWaitMs);
    QVERIFY(signInWindow);
    QTest::keyClick(child<QLineEdit>(signInWindow, "passwordEdit"), Qt::Key_Return);
  }

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
    const QString sandbox = TestSupport::sandbox();
    QVERIFY(m_pulse.start(sandbox + "/pulse"));
    QVERIFY(m_pulse.loadModule({"module-null-sink", "sink_name=speakers",
                                pulseDeviceProperty("sink", kSpeakers)}) >= 0);
    QVERIFY(m_pulse.loadModule({"module-sine-source", "source_name=usbmic", "frequency=440",
                                pulseDeviceProperty("source", kMicrophone)}) >= 0);
    QVERIFY(m_certificates.make(sandbox + "/certificates"));
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    SipTest::makeProgramFolderWithCa(m_certificates.caFile);
    writeToneWav(sandbox + "/bridge-tone.wav", 4000, 660, 12000);
    QVERIFY(m_bridge.start(sandbox + "/bridge", kBridgePort, sandbox + "/bridge-tone.wav"));
    QVERIFY(m_front.start(sandbox + "/kamailio", m_certificates, kTlsPort, kFrontTcpPort, kBridgePort, kSippPort));
    Timings &timings = Timings::instance();
    timings.homeFirstScreenDelayMs = 0;
    timings.meetingDetailsPollMs = 300;
    timings.audioDeviceRelistMs = 0;
    m_control.qvstub_reset();
    SharedDialogServices::useProgramServices();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    // The quick tour would come first; this road goes straight to the choice of audio.
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    signIn();
  }

  void computerAudioConnectsAfterARetry() {
    QWidget *choice = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (choice = visibleWindow("VoiceConnection")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(choice));
    QCOMPARE(child<QLabel>(choice, "connectTitle")->text(), QString("Ready to join?"));
    QVERIFY(saveScreenshot(m_bar.get(), "joinaudio", "homebar-before-joining"));
    QVERIFY(saveScreenshot(choice, "joinaudio", "ready-to-join"));
    click(choice, "audioVideoButton");

    QWidget *settings = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (settings = visibleWindow("ComputerAudio")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    // The call selection named the first camera (the engine's test pattern
    // on this machine) for the dialog to show; this road joins without video.
    QVERIFY(!SettingsStores::open(SettingsStores::kUserStore)->value("CameraID").toString().isEmpty());
    QVERIFY(saveScreenshot(settings, "joinaudio", "computer-audio-settings-camera"));
    auto *videoSwitch = child<QSlider>(settings, "videoSelectionSwitch");
    videoSwitch->setFocus();
    QTest::keyClick(videoSwitch, Qt::Key_Home);
    QVERIFY(child<QFrame>(settings, "videoFrame")->isHidden());
    pickAudioDevices(settings, kMicrophone, kSpeakers);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(settings, "connectButton")->isEnabled(), kWaitMs);
    QVERIFY(saveScreenshot(settings, "joinaudio", "computer-audio-settings"));

    // The first call is refused by the bridge.
    m_bridge.send("busy");
    QVERIFY(!m_bridge.waitForLine("DONE busy").isEmpty());
    click(settings, "connectButton");
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ComputerAudio"), kWaitMs);
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    QCOMPARE(store->value("MicDevName").toString(), kMicrophone);
    QCOMPARE(store->value("SpkDevName").toString(), kSpeakers);

    QWidget *retry = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (retry = visibleWindow("AlertDialog")) != nullptr; }, kWaitMs));
    QCOMPARE(child<QLabel>(retry, "alertTitle")->text(), QString("Your connection has failed"));
    QCOMPARE(m_bar->audioButtonLook(), Look::ComputerDisconnected);
    // The user has no conference line of the bar's own to hang up: nothing
    // is hung up, and after two more meeting records the retry alert is
    // still the only one.
    for (int record = 0; record < 2; ++record) {
      QSignalSpy details(PlixConference::getInstance(), &PlixConference::sig_updateMeetingDetails);
      QVERIFY(details.wait(kWaitMs));
    }
    QStringList alerts;
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->isVisible() && window->inherits("AlertDialog"))
        alerts << child<QLabel>(window, "alertTitle")->text() + ": " + child<QLabel>(window, "description")->text();
    QVERIFY2(alerts.size() == 1, qPrintable(alerts.join(" | ")));
    QCOMPARE(ControllerTesting::callArguments(m_control, "HangUpParticipant"), QStringList());
    // The failed call keeps the computer awake no longer.
    QTRY_COMPARE(keptAwake(), 0u);
    QVERIFY(saveScreenshot(retry, "joinaudio", "retry-alert"));
    QVERIFY(saveScreenshot(m_bar.get(), "joinaudio", "homebar-call-failed"));

    // The retry is answered; the bridge's leg then joins the conference.
    m_bridge.send("answer");
    QVERIFY(!m_bridge.waitForLine("DONE answer").isEmpty());
    m_bridge.clearLines();
    click(retry, "centerButton");
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->audioButtonLook(), Look::ComputerAudio, kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "joinaudio", "homebar-connecting"));
    QVERIFY(!m_bridge.waitForLine("INVITE", kWaitMs).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(int(PlixConference::getInstance()->getComputerAudioState()),
                              int(eComputerAudioConnected), kWaitMs);
    QTRY_COMPARE(keptAwake(), 1u);
    ControllerTesting::ServiceClient bridgeLeg(m_control);
    QVERIFY(bridgeLeg.signIn(ControllerTesting::kDemoUser, ControllerTesting::kDemoPassword));
    QVERIFY(bridgeLeg.dialIn(ControllerTesting::kDemoMeetingId, "sip:bridge"));
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->audioButtonLook(), Look::ComputerConnected, kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "joinaudio", "homebar-connected"));

    // The audio button opens the connected drop-down; muting oneself there
    // mutes the line in the conference and the button follows.
    click(m_bar.get(), "ConferenceServiceInfoButton");
    QWidget *dropDown = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dropDown = visibleWindow("ComputerAudioConnected")) != nullptr; },
                            kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(dropDown));
    QVERIFY(saveScreenshot(dropDown, "joinaudio", "connected-drop-down"));
    click(dropDown, "muteMeButton");
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ComputerAudioConnected"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->audioButtonLook(), Look::ComputerMuted, kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "joinaudio", "homebar-muted"));
  }

  // The hang-up options of the connected drop-down end the user's own call
  // (the simulated service does not count the computer-audio leg as the
  // user's phone call, so the bar asks first).
  void hangUpOptionsEndTheOwnCall() {
    click(m_bar.get(), "ConferenceServiceInfoButton");
    QWidget *dropDown = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dropDown = visibleWindow("ComputerAudioConnected")) != nullptr; },
                            kWaitMs));
    click(dropDown, "hangUpComputerAudioButton");
    QWidget *options = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (options = visibleWindow("HangupCall")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(options));
    QVERIFY(saveScreenshot(options, "joinaudio", "hang-up-options"));
    click(options, "hangupMyCallButton");
    // Picked by its text: a slow machine may show another alert beside it,
    // which the failure message then names.
    const QString endText = "You are about to end this conference \nfor all attendees.";
    QWidget *question = nullptr;
    if (!QTest::qWaitFor([&] { return (question = visibleAlert(endText)) != nullptr; }, kWaitMs)) {
      QWidget *other = visibleWindow("AlertDialog");
      QFAIL(qPrintable("no end-conference question; shown: " +
                       (other ? child<QLabel>(other, "description")->text() : QString("nothing"))));
    }
    QCOMPARE(child<QLabel>(question, "alertTitle")->text(), QString("End this conference?"));
    click(question, "okButton");
    QTRY_VERIFY_WITH_TIMEOUT(PlixConference::getInstance()->getComputerAudioState() != eComputerAudioConnected,
                             kWaitMs);
    QVERIFY(!m_bridge.waitForLine("STATE 14", kWaitMs).isEmpty());  // the bridge's call ended
    QVERIFY(PlixConference::getInstance()->isLoggedIn());
    // The call has ended, the meeting has not: the computer may sleep again.
    QTRY_COMPARE(keptAwake(), 0u);
  }

  void phoneRoadShowsTheDialInNumbers() {
    QTRY_VERIFY_WITH_TIMEOUT(!PlixConference::getInstance()->isMeetingStarted(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->audioButtonLook(), Look::PhoneAudio, kWaitMs);
    click(m_bar.get(), "ConferenceServiceInfoButton");
    QWidget *menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (menu = visibleWindow("AudioSettingsMenu")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(saveScreenshot(menu, "joinaudio", "audio-drop-down"));
    click(menu, "dialInByPhone");
    QWidget *phone = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (phone = visibleWindow("ConferenceCallInfoDialog")) != nullptr; },
                            kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(phone));
    QCOMPARE(child<QLabel>(phone, "countryName")->text(), QString("United States"));
    QCOMPARE(child<QLabel>(phone, "tollFree")->text(), QString("+1 800 555 0199 (Toll Free) "));
    QCOMPARE(child<QLabel>(phone, "toll")->text(), QString("+1 212 555 0150 (Toll) "));
    QCOMPARE(child<QLabel>(phone, "conferenceCodeValue")->text(), QString("8675309"));
    QVERIFY(saveScreenshot(phone, "joinaudio", "dial-in"));
    click(phone, "callMeButton");
    QVERIFY(saveScreenshot(phone, "joinaudio", "call-me"));
    click(phone, "closeButton");
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ConferenceCallInfoDialog"), kWaitMs);
  }

  // Another location redoes the number lines: from the United States (toll
  // free and toll) to Germany (toll alone, moved up to the first line) and
  // back, each time with the pane laid out again, every line in its place
  // while the location row is open and again after Save.
  void dialInLocationChangeKeepsTheLines() {
    struct Place {
      const char *location;
      QString first;
      bool second;
      int codeTop;
    };
    const Place places[] = {{"Germany, Berlin", "+49 30 555 0150 (Toll) ", false, 64},
                            {"United States, New York", "+1 800 555 0199 (Toll Free) ", true, 88}};
    ConferenceCallInfoDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *first = child<QLabel>(&dialog, "tollFree");
    auto *second = child<QLabel>(&dialog, "toll");
    auto *code = child<QLabel>(&dialog, "conferenceCode");
    auto *list = child<QListWidget>(&dialog, "countryListWidget");
    const int row = 18;
    for (const Place &place : places) {
      click(&dialog, "selectCountry");
      click(&dialog, "downArrow");
      QVERIFY(list->isVisible());
      const QList<QListWidgetItem *> items = list->findItems(place.location, Qt::MatchExactly);
      QCOMPARE(items.size(), 1);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items[0]).center());
      QVERIFY(list->isHidden());
      QCOMPARE(first->text(), place.first);
      QCOMPARE(second->isVisible(), place.second);
      QCOMPARE(first->y(), 32 + row);
      if (place.second) QCOMPARE(second->y(), 56 + row);
      QCOMPARE(code->y(), place.codeTop + row);
      click(&dialog, "saveButton");
      QCOMPARE(first->y(), 32);
      if (place.second) QCOMPARE(second->y(), 56);
      QCOMPARE(code->y(), place.codeTop);
      QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("ConferenceCountry").toString(),
               QString(place.location));
      QVERIFY(saveScreenshot(&dialog, "joinaudio", QString("dial-in-%1").arg(&place - places)));
    }
    SettingsStores::open(SettingsStores::kUserStore)->remove("ConferenceCountry");
  }

  // Computer audio and the own video start together; the bridge never
  // answers and then refuses the call: the own video stops with it, and one
  // alert offers audio and video again.
  void audioAndVideoRefusedTogether() {
    PlixConference *conference = PlixConference::getInstance();
    CameraInfo camera;
    qstrncpy(camera.name, "Desk Camera", sizeof camera.name);
    qstrncpy(camera.id, "cam-desk", sizeof camera.id);
    m_video.qvstub_setCameraDevices(&camera, 1);
    m_bridge.send("silent");
    QVERIFY(!m_bridge.waitForLine("DONE silent").isEmpty());
    m_bridge.clearLines();
    m_bar->startVOIPAudioCall(true, true);
    QVERIFY(!m_bridge.waitForLine("INVITE", kWaitMs).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(conference->isVideoActive(), kWaitMs);
    m_bridge.send("hangup");
    const QString offer = "We attempted to connect you to integrated audio-video.\n1 failed attempt.";
    QWidget *alert = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (alert = visibleAlert(offer)) != nullptr; }, kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isVideoActive(), kWaitMs);
    QCOMPARE(m_bar->audioButtonLook(), Look::ComputerDisconnected);
    QVERIFY(saveScreenshot(alert, "joinaudio", "audio-and-video-retry"));
    click(alert, "closeButton");
    QTRY_VERIFY(!visibleAlert(offer));
    QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall");
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    m_bridge.send("answer");
    QVERIFY(!m_bridge.waitForLine("DONE answer").isEmpty());
  }

  // A computer call hung up by the controller rather than by the bar: the
  // stack's report of the end lets the computer sleep again.
  void callEndReportedByTheStackLetsTheComputerSleep() {
    PlixConference *conference = PlixConference::getInstance();
    m_bridge.clearLines();
    m_bar->startVOIPAudioCall(true, false);
    QTRY_COMPARE_WITH_TIMEOUT(int(conference->getComputerAudioState()), int(eComputerAudioConnected), kWaitMs);
    QCOMPARE(keptAwake(), 1u);
    conference->hangupAudioCall();
    QVERIFY(!m_bridge.waitForLine("STATE 14", kWaitMs).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(int(conference->getComputerAudioState()), int(eComputerAudioNoCall), kWaitMs);
    QTRY_COMPARE(keptAwake(), 0u);
  }

  // The bridge ends a connected computer call while the own video runs,
  // started after the call: the call has failed all the same. The button
  // shows it, the retry alert offers computer audio again, the controller
  // counts no call, and once the video has stopped too nothing keeps the
  // computer awake. The own video goes on meanwhile.
  void bridgeEndsTheCallDuringOwnVideo() {
    PlixConference *conference = PlixConference::getInstance();
    // The video sends the camera the earlier test gave the machine, as the
    // settings name it (a camera they name that is missing counts as lost).
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("CameraID", "cam-desk");
    store->setValue("CameraName", "Desk Camera");
    store.reset();
    m_bridge.clearLines();
    m_bar->startVOIPAudioCall(true, false);
    QTRY_COMPARE_WITH_TIMEOUT(int(conference->getComputerAudioState()), int(eComputerAudioConnected), kWaitMs);
    m_bar->startVOIPAudioCall(false, true);  // as the video button starts it
    QTRY_VERIFY_WITH_TIMEOUT(conference->isVideoActive(), kWaitMs);
    m_bridge.send("hangup");
    const QString offer = "We attempted to connect you to integrated computer audio.";
    AlertDialog *alert = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<AlertDialog *>(window);
            if (shown && shown->isVisible() && child<QLabel>(shown, "description")->text().startsWith(offer))
              alert = shown;
          }
          return alert != nullptr;
        },
        kWaitMs));
    QCOMPARE(m_bar->audioButtonLook(), Look::ComputerDisconnected);
    QTRY_COMPARE_WITH_TIMEOUT(int(conference->getComputerAudioState()), int(eComputerAudioNoCall), kWaitMs);
    QVERIFY(conference->isVideoActive());
    click(alert, "closeButton");
    conference->videoStop();
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isVideoActive(), kWaitMs);
    QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall");
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    QTRY_COMPARE(keptAwake(), 0u);
  }
};

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QApplication app(argc, argv);
  HomeJoinAudioTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_homejoinaudio.moc"
