// Computer audio as a person trying the program on one machine gets it: the
// meeting's own SIP bridge is started the way scripts/run.sh starts it, the
// program signs in through its real windows on an X server, joins with
// computer audio on the devices of a private PulseAudio daemon, and what it
// plays is recorded from the speakers' monitor: the simulated attendees'
// voices, and the microphone's tone coming back from the bridge. Screenshots
// of every window are kept.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <cmath>
#include <memory>

#include "controllertesting.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "runbridge.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "sippeers.h"
#include "testsupport.h"

using namespace HomeTesting;
using namespace SipPeers;

namespace {

const int kWaitMs = 20000;
const QString kMicrophone = "Microphone (USB Audio Device)";
const QString kSpeakers = "Speakers (Realtek High Definition Audio)";
// The microphone's tone: above every pitch of the attendees' voices.
constexpr int kMicrophoneHz = 1000;
constexpr int kRecordRate = 8000;

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window ? window->findChild<Widget *>(name) : nullptr;
}

void click(QWidget *window, const char *button) {
  auto *target = child<QPushButton>(window, button);
  QVERIFY2(target, button);
  QTest::mouseClick(target, Qt::LeftButton);
}

// Seconds of what the speakers play, as 16-bit mono samples.
QVector<double> recordSpeakers(int seconds) {
  QProcess parec;
  parec.start("parec", {"--device=speakers.monitor", "--raw", "--format=s16le", "--rate=" + QString::number(kRecordRate),
                        "--channels=1"});
  QByteArray bytes;
  QDeadlineTimer deadline(seconds * 1000);
  while (!deadline.hasExpired() && parec.state() != QProcess::NotRunning) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    parec.waitForReadyRead(20);
    bytes += parec.readAllStandardOutput();
  }
  parec.kill();
  parec.waitForFinished(3000);
  QVector<double> samples(bytes.size() / 2);
  for (int i = 0; i < samples.size(); ++i) samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
  return samples;
}

// The RMS of the part of samples between two frequencies (Hann window,
// one Goertzel filter per DFT bin).
double bandLevel(const QVector<double> &samples, double lowHz, double highHz) {
  const int n = samples.size();
  if (n == 0) return 0;
  QVector<double> windowed(n);
  for (int i = 0; i < n; ++i) windowed[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
  double energy = 0;
  for (int k = int(std::ceil(lowHz * n / kRecordRate)); k <= int(highHz * n / kRecordRate); ++k) {
    const double coefficient = 2 * std::cos(2 * M_PI * k / n);
    double s1 = 0, s2 = 0;
    for (double x : windowed) {
      const double s = x + coefficient * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    energy += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  }
  // Both halves of the spectrum; the Hann window keeps 3/8 of the power.
  return std::sqrt(2 * energy / (double(n) * n) / 0.375);
}

}  // namespace

class HomeRunBridgeTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  PulseAudioServer m_pulse;
  RunBridge m_bridge;
  std::unique_ptr<TestHomeBar> m_bar;

 private slots:
  void initTestCase() {
    const QString sandbox = TestSupport::sandbox();
    QVERIFY(m_pulse.start(sandbox + "/pulse"));
    QVERIFY(m_pulse.loadModule({"module-null-sink", "sink_name=speakers", pulseDeviceProperty("sink", kSpeakers)}) >=
            0);
    QVERIFY(m_pulse.loadModule({"module-sine-source", "source_name=usbmic",
                                "frequency=" + QString::number(kMicrophoneHz),
                                pulseDeviceProperty("source", kMicrophone)}) >= 0);
    // The address and the authority reach the simulated service and the
    // program only through the environment, before either starts.
    QVERIFY(m_bridge.start());
    QVERIFY(ControllerTesting::prepare(m_control));
    Timings &timings = Timings::instance();
    timings.homeFirstScreenDelayMs = 0;
    timings.meetingDetailsPollMs = 300;
    timings.audioDeviceRelistMs = 0;
    m_control.qvstub_reset();
    SharedDialogServices::useProgramServices();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    QWidget *signInWindow = typeDemoAccount(kWaitMs);
    QVERIFY(signInWindow);
    QVERIFY(saveScreenshot(signInWindow, "runbridge", "sign-in"));
    QTest::keyClick(child<QLineEdit>(signInWindow, "passwordEdit"), Qt::Key_Return);
  }

  void cleanupTestCase() { m_bar.reset(); }

  void computerAudioHearsTheMeetingAndTheEcho() {
    QWidget *choice = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (choice = visibleWindow("VoiceConnection")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(choice));
    QVERIFY(saveScreenshot(choice, "runbridge", "ready-to-join"));
    click(choice, "audioVideoButton");

    QWidget *settings = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (settings = visibleWindow("ComputerAudio")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    auto *videoSwitch = child<QSlider>(settings, "videoSelectionSwitch");
    videoSwitch->setFocus();
    QTest::keyClick(videoSwitch, Qt::Key_Home);
    pickAudioDevices(settings, kMicrophone, kSpeakers);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(settings, "connectButton")->isEnabled(), kWaitMs);
    QVERIFY(saveScreenshot(settings, "runbridge", "computer-audio-settings"));
    click(settings, "connectButton");

    QTRY_COMPARE_WITH_TIMEOUT(int(PlixConference::getInstance()->getComputerAudioState()),
                              int(eComputerAudioConnected), kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "runbridge", "homebar-computer-audio"));

    // The whole cycle of the attendees' voices, with the echo settled.
    QTest::qWait(1000);
    const QVector<double> heard = recordSpeakers(5);
    QVERIFY2(heard.size() >= 4 * kRecordRate, "the speakers' monitor could not be recorded");
    const double voices = bandLevel(heard, 100, 800);
    const double echo = bandLevel(heard, kMicrophoneHz - 20, kMicrophoneHz + 20);
    qInfo("speakers: attendees' voices %.0f RMS, microphone tone back %.0f RMS", voices, echo);
    QVERIFY2(voices > 300, "the meeting's sound does not reach the speakers");
    QVERIFY2(echo > 300, "what the microphone sends does not come back");
  }

  void stoppingTheBridgeEndsItsProcesses() {
    m_bar->endAudioCall();
    const QString folder = m_bridge.folder();
    QVERIFY(m_bridge.stop(kWaitMs));
    QVERIFY(!folder.isEmpty());
    QVERIFY(!QFileInfo::exists(folder));
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", folder});
    pgrep.waitForFinished(5000);
    QCOMPARE(QString::fromUtf8(pgrep.readAllStandardOutput()).trimmed(), QString());
  }
};

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QApplication app(argc, argv);
  HomeRunBridgeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_homerunbridge.moc"
