// PjsipWrapper's sound devices against a private PulseAudio daemon whose
// null sinks and virtual sources are named like real devices: the device
// list and its rules, plugging and unplugging, the microphone level, the
// speaker test, and a call with real devices that is muted and unmuted.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "session/statisticsrecords.h"
#include "shell/apppaths.h"
#include "sippeers.h"
#include "sipwrapperfixture.h"
#include "testsupport.h"

using namespace SipPeers;
using namespace SipTest;

namespace {
constexpr int kTlsPort = 5061;
constexpr int kFrontTcpPort = 5070;
constexpr int kBridgePort = 5080;
const QString kFront = QString("127.0.0.1:%1").arg(kTlsPort);

const QString kSpeakers = "Speakers (Realtek High Definition Audio)";
const QString kHeadphones = "Headphones (USB Audio Device)";
const QString kMicrophone = "Microphone (USB Audio Device)";
const QString kShortMicrophone = "Microphone (USB Audio";
const QString kQuietMicrophone = "Line In (Quiet Capture)";

QStringList names(const QList<AudioDeviceEntry> &devices) {
  QStringList result;
  for (const AudioDeviceEntry &device : devices) result << device.name;
  return result;
}

}  // namespace

class TstSipDevices : public QObject {
  Q_OBJECT

 private:
  PulseAudioServer m_pulse;
  TestCertificates m_certificates;
  KamailioFront m_front;
  BridgeHelper m_bridge;
  PjsipWrapper *m_wrapper = nullptr;
  std::unique_ptr<WrapperSpies> m_spies;
  int m_microphoneModule = -1;
  int m_shortMicrophoneModule = -1;
  int m_quietModule = -1;
  int m_speakersModule = -1;
  int m_headphonesModule = -1;
  TestSupport::TraceCapture m_trace;

  int idOf(const QString &name, bool isInput);
  void loadMicrophone();
  void loadOtherSources(bool shortOnly = false);
  void loadSinks();
  bool startBridge();
  bool connectCallWithDevices();
  int bridgeLevel();
  void askEverything(PjsipWrapper *wrapper);

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void listsDevicesAndFollowsPlugging();
  void countTellsWhatIsMissing();
  void lookupAndSelectionRules();
  void microphoneLevelFollowsTheSelectedDevice();
  void speakerTestPlaysOnTheSelectedDevice();
  void callWithDevicesIsMutedAndMeasured();
  void questionsAnsweredWhileTheBridgeNameResolves();
  // Last: once the sound server has restarted, the stacks made afterwards
  // no longer reach it (mediastreamer2's connection to it stays failed).
  void soundServerGoneDuringACall();
};

void TstSipDevices::initTestCase() {
  const QString sandbox = TestSupport::sandbox();
  QVERIFY(m_pulse.start(sandbox + "/pulse"));
  loadSinks();
  loadMicrophone();
  loadOtherSources();
  QVERIFY(m_certificates.make(sandbox + "/certificates"));
  makeProgramFolderWithCa(m_certificates.caFile);
  writeToneWav(sandbox + "/bridge-tone.wav", 2000, 660, 12000);
  PjsipWrapper::setConferenceInfoCipher(testCipher);
}

void TstSipDevices::init() {
  m_wrapper = startedWrapper(bridgeConfig(kFront), m_spies);
  QVERIFY(m_wrapper);
}

void TstSipDevices::cleanup() {
  destroyWrapper(m_wrapper);
  m_wrapper = nullptr;
  m_spies.reset();
}

void TstSipDevices::cleanupTestCase() {
  m_front.stop();
  m_bridge.stop();
  m_pulse.stop();
}

int TstSipDevices::idOf(const QString &name, bool isInput) {
  return m_wrapper->getDevIDOfDevice(name, isInput);
}

void TstSipDevices::listsDevicesAndFollowsPlugging() {
  QCOMPARE(m_wrapper->refreshAudioDevices(), 0);
  QCOMPARE(names(m_wrapper->getAudioDevicesList(true)), QStringList({kMicrophone, kShortMicrophone, kQuietMicrophone}));
  QCOMPARE(names(m_wrapper->getAudioDevicesList(false)), QStringList({kSpeakers, kHeadphones}));
  QCOMPARE(m_wrapper->getAudioDevCount(), 5);
  for (const AudioDeviceEntry &entry : m_wrapper->getAudioDevicesList(true)) {
    QCOMPARE(entry.inputChannels, 1);
    QCOMPARE(entry.outputChannels, 0);
  }

  // Unplugged, the microphone leaves the list at the next refresh; plugged
  // in again, it comes back.
  QVERIFY(m_pulse.unloadModule(m_microphoneModule));
  QCOMPARE(m_wrapper->refreshAudioDevices(), 0);
  QVERIFY(!names(m_wrapper->getAudioDevicesList(true)).contains(kMicrophone));
  QCOMPARE(m_wrapper->getAudioDevCount(), 4);
  loadMicrophone();
  QCOMPARE(m_wrapper->refreshAudioDevices(), 0);
  QVERIFY(names(m_wrapper->getAudioDevicesList(true)).contains(kMicrophone));
}

void TstSipDevices::countTellsWhatIsMissing() {
  QVERIFY(m_pulse.unloadModule(m_microphoneModule));
  QVERIFY(m_pulse.unloadModule(m_shortMicrophoneModule));
  QVERIFY(m_pulse.unloadModule(m_quietModule));
  m_wrapper->refreshAudioDevices();
  QCOMPARE(m_wrapper->getAudioDevCount(), -1);  // speakers only
  loadMicrophone();
  loadOtherSources();
  QVERIFY(m_pulse.unloadModule(m_speakersModule));
  QVERIFY(m_pulse.unloadModule(m_headphonesModule));
  m_wrapper->refreshAudioDevices();
  QCOMPARE(m_wrapper->getAudioDevCount(), -2);  // microphones only
  loadSinks();
  m_wrapper->refreshAudioDevices();
  QCOMPARE(m_wrapper->getAudioDevCount(), 5);
}

void TstSipDevices::lookupAndSelectionRules() {
  m_wrapper->refreshAudioDevices();
  const int microphone = idOf(kMicrophone, true);
  const int shortMicrophone = idOf(kShortMicrophone, true);
  QVERIFY(microphone >= 0);
  QVERIFY(shortMicrophone >= 0);
  QVERIFY(microphone != shortMicrophone);
  // A whole name the sound system shortened still finds its device; a
  // shorter name never finds a longer device; speakers are no inputs.
  QCOMPARE(idOf(kShortMicrophone + ") Headset", true), shortMicrophone);
  QCOMPARE(idOf("Microphone", true), -3);
  QCOMPARE(idOf(kSpeakers, true), -3);
  QCOMPARE(idOf(kSpeakers, false), m_wrapper->getDevIDOfDevice(kSpeakers, false));

  QCOMPARE(m_wrapper->getDeviceNameFromID(-1, true), m_wrapper->getAudioDevicesList(true).first().name);
  const int headphones = idOf(kHeadphones, false);
  const int speakers = idOf(kSpeakers, false);
  QCOMPARE(m_wrapper->getDeviceNameFromID(headphones, false), kHeadphones);
  QCOMPARE(m_wrapper->getDeviceNameFromID(headphones, true), m_wrapper->getAudioDevicesList(true).first().name);

  int capture = 0, playback = 0;
  QCOMPARE(m_wrapper->getDefaultAudioDevice(capture, playback), 0);
  QCOMPARE(capture, -1);
  QCOMPARE(playback, -2);
  QCOMPARE(m_wrapper->setDefaultAudioDevice(microphone, headphones, true), 0);
  m_wrapper->getDefaultAudioDevice(capture, playback);
  QCOMPARE(capture, microphone);
  QCOMPARE(playback, headphones);
  QCOMPARE(m_wrapper->setDefaultAudioDevice(-3, speakers, false), 0);
  m_wrapper->getDefaultAudioDevice(capture, playback);
  QCOMPARE(capture, microphone);
  QCOMPARE(playback, speakers);

  // The selection stays with the device when the table is rebuilt.
  QVERIFY(m_pulse.unloadModule(m_shortMicrophoneModule));
  m_wrapper->refreshAudioDevices();
  m_wrapper->getDefaultAudioDevice(capture, playback);
  QCOMPARE(m_wrapper->getDeviceNameFromID(capture, true), kMicrophone);
  QCOMPARE(m_wrapper->getDeviceNameFromID(playback, false), kSpeakers);
  loadOtherSources(true);
}

void TstSipDevices::microphoneLevelFollowsTheSelectedDevice() {
  m_wrapper->refreshAudioDevices();
  m_wrapper->setDefaultAudioDevice(idOf(kMicrophone, true), -3, false);
  QTRY_VERIFY_WITH_TIMEOUT(m_wrapper->getAudioInputLevel() > 150, 5000);
  m_wrapper->stopRecord();
  m_wrapper->setDefaultAudioDevice(idOf(kQuietMicrophone, true), -3, false);
  m_wrapper->getAudioInputLevel();
  QTest::qWait(300);
  QVERIFY(m_wrapper->getAudioInputLevel() < 10);
  m_wrapper->stopRecord();
  // The level comes from the stream: nothing is recorded to a file.
  QVERIFY(!QFile::exists(AppPaths::programFolder() + "/resource/record.wav"));
}

void TstSipDevices::speakerTestPlaysOnTheSelectedDevice() {
  const QString wav = TestSupport::sandbox() + "/sound-test.wav";
  writeToneWav(wav, 400, 440, 16000, 8000);
  m_wrapper->refreshAudioDevices();
  m_wrapper->setDefaultAudioDevice(-3, idOf(kHeadphones, false), false);
  QCOMPARE(m_wrapper->getAudioOutputLevel(), 0u);
  QCOMPARE(m_wrapper->playWaveFile(wav.toUtf8().constData()), 0);
  QTRY_COMPARE_WITH_TIMEOUT(PulseAudioServer::deviceOfStream("sink"), QString("headphones"), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(m_wrapper->getAudioOutputLevel() > 100, 5000);
  QVERIFY(m_spies->playbackComplete.wait(5000));
  // It plays again from the start until it is stopped.
  QVERIFY(m_spies->playbackComplete.wait(5000));
  QCOMPARE(m_wrapper->stopWavFilePlayback(), 0);
  QCOMPARE(m_wrapper->getAudioOutputLevel(), 0u);
  QTRY_COMPARE_WITH_TIMEOUT(PulseAudioServer::deviceOfStream("sink"), QString(), 5000);
  QCOMPARE(m_wrapper->playWaveFile((TestSupport::sandbox() + "/missing.wav").toUtf8().constData()) != 0, true);
}

int TstSipDevices::bridgeLevel() {
  m_bridge.send("level");
  return m_bridge.waitForLine("LEVEL").mid(6).toInt();
}

void TstSipDevices::callWithDevicesIsMutedAndMeasured() {
  QVERIFY(connectCallWithDevices());
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
  QCOMPARE(m_wrapper->muteMicrophone(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() < -40, 10000);  // the stream's noise floor
  QCOMPARE(m_wrapper->unmuteMicrophone(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);

  // The round trip is known after the first RTCP reports.
  QTRY_VERIFY_WITH_TIMEOUT(m_wrapper->callStatistics().roundTripMaxMs > 0, 15000);
  const CallStatisticsSnapshot stats = m_wrapper->callStatistics();
  QVERIFY(stats.receivedPackets != "0");
  QVERIFY(stats.receivedBytes != "0");
  QVERIFY(stats.sentPackets != "0");
  QVERIFY(stats.roundTripMeanMs > 0 && stats.roundTripMeanMs <= stats.roundTripMaxMs);
  // The record the meeting service takes of the live call.
  const AudioCallStatistics record = audioCallStatistics(stats);
  QVERIFY(record.receivedPackets > 0 && record.receivedBytes > 0 && record.sentPackets > 0);
  QCOMPARE(record.receivedPackets, statisticsCount(stats.receivedPackets));
  QCOMPARE(record.roundTripMax, double(stats.roundTripMaxMs));
  QCOMPARE(record.roundTripAverage, double(stats.roundTripMeanMs));

  m_bridge.send("hangup");
  QTRY_VERIFY_WITH_TIMEOUT(!m_spies->callFailed.isEmpty(), 10000);
  QCOMPARE(m_spies->lastFailure(), int(VOIPCALL::eCallFailed));

  // The speakers' sink takes little while nothing reads its monitor, so the
  // playback buffer fills: the real filter's buffer is checked, and its
  // excess dropped, over the short interval.
  const QRegularExpression check("owned by \\[MSPulseWrite\\] .* (in the last|at the end of the) ([0-9]+) ms");
  QStringList intervals;
  for (const QString &line : m_trace.lines()) {
    const QRegularExpressionMatch match = check.match(line);
    if (match.hasMatch()) intervals << match.captured(2);
  }
  QVERIFY(!intervals.isEmpty());
  QCOMPARE(intervals.filter(QRegularExpression("^500$")), intervals);
}

// The sound server ends during a call (it crashed, or the desktop restarted
// it): the user can still hang up, and the program goes on.
void TstSipDevices::soundServerGoneDuringACall() {
  QVERIFY(connectCallWithDevices());
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
  m_pulse.stop();
  QTRY_VERIFY_WITH_TIMEOUT(m_trace.contains("PA_CONTEXT_FAILED"), 10000);
  m_wrapper->endAudioCall();
  QTRY_COMPARE_WITH_TIMEOUT(m_spies->callHangup.count(), 1, 10000);
  QCOMPARE(m_wrapper->pjsipState(), int(PjsipWrapper::eCallEnded));

  // The server is back with the same devices: the next call has sound.
  QVERIFY(m_pulse.start(TestSupport::sandbox() + "/pulse"));
  loadSinks();
  loadMicrophone();
  loadOtherSources();
  m_spies->callConnected.clear();
  QVERIFY(connectCallWithDevices());
  QTRY_VERIFY_WITH_TIMEOUT(bridgeLevel() > -30, 10000);
  QCOMPARE(PulseAudioServer::deviceOfStream("sink"), QString("speakers"));
}

bool TstSipDevices::startBridge() {
  const QString sandbox = TestSupport::sandbox();
  return m_bridge.isRunning() ||
         (m_bridge.start(sandbox + "/bridge", kBridgePort, sandbox + "/bridge-tone.wav") &&
          m_front.start(sandbox + "/kamailio", m_certificates, kTlsPort, kFrontTcpPort, kBridgePort, kBridgePort));
}

bool TstSipDevices::connectCallWithDevices() {
  if (!startBridge()) return false;
  m_wrapper->refreshAudioDevices();
  m_wrapper->setDefaultAudioDevice(idOf(kMicrophone, true), idOf(kSpeakers, false), true);
  m_wrapper->audioCallStart();
  return m_spies->callConnected.wait(15000) || !m_spies->callConnected.isEmpty();
}

void TstSipDevices::loadMicrophone() {
  m_microphoneModule = m_pulse.loadModule(
      {"module-sine-source", "source_name=usbmic", "frequency=440", pulseDeviceProperty("source", kMicrophone)});
  QVERIFY(m_microphoneModule >= 0);
}

void TstSipDevices::loadOtherSources(bool shortOnly) {
  m_shortMicrophoneModule =
      m_pulse.loadModule({"module-null-source", "source_name=shortmic", "description='" + kShortMicrophone + "'"});
  QVERIFY(m_shortMicrophoneModule >= 0);
  if (shortOnly) return;
  m_quietModule =
      m_pulse.loadModule({"module-null-source", "source_name=linein", "description='" + kQuietMicrophone + "'"});
  QVERIFY(m_quietModule >= 0);
}

void TstSipDevices::loadSinks() {
  m_speakersModule = m_pulse.loadModule({"module-null-sink", "sink_name=speakers", pulseDeviceProperty("sink", kSpeakers)});
  m_headphonesModule =
      m_pulse.loadModule({"module-null-sink", "sink_name=headphones", pulseDeviceProperty("sink", kHeadphones)});
  QVERIFY(m_speakersModule >= 0 && m_headphonesModule >= 0);
}

// Every question and setting of the windows, each answered from the
// devices of the sound server.
void TstSipDevices::askEverything(PjsipWrapper *wrapper) {
  QCOMPARE(wrapper->refreshAudioDevices(), 0);
  QCOMPARE(wrapper->getAudioDevCount(), 5);
  QCOMPARE(names(wrapper->getAudioDevicesList(true)).size(), 3);
  QCOMPARE(names(wrapper->getAudioDevicesList(false)), QStringList({kSpeakers, kHeadphones}));
  const int microphone = wrapper->getDevIDOfDevice(kMicrophone, true);
  const int speakers = wrapper->getDevIDOfDevice(kSpeakers, false);
  QVERIFY(microphone >= 0);
  QCOMPARE(wrapper->getDeviceNameFromID(speakers, false), kSpeakers);
  QCOMPARE(wrapper->setDefaultAudioDevice(microphone, speakers, true), 0);
  int capture = -100, playback = -100;
  QCOMPARE(wrapper->getDefaultAudioDevice(capture, playback), 0);
  QCOMPARE(capture, microphone);
  QCOMPARE(playback, speakers);
  wrapper->displayDeviceInformation(microphone);
  wrapper->getAudioInputLevel();
  QCOMPARE(wrapper->getAudioOutputLevel(), 0u);
  QCOMPARE(wrapper->muteMicrophone(), 0);
  QCOMPARE(wrapper->unmuteMicrophone(), 0);
  QCOMPARE(wrapper->callStatistics().receivedPackets, std::string("0"));
  wrapper->stopRecord();
}

// The bridge's name takes the resolver three seconds, at the start and at
// the call. Meanwhile the windows keep asking for the devices, the level
// and the statistics and keep setting the devices and the mute: each
// question comes back, with the devices, while the name is still resolving. The call then goes
// to the address of the family the system prefers for the name (IPv6 here,
// beside IPv4).
void TstSipDevices::questionsAnsweredWhileTheBridgeNameResolves() {
  if (!hasSecondInterface()) QSKIP("needs the private network namespace");
  destroyWrapper(m_wrapper);
  m_wrapper = nullptr;
  QVERIFY(startBridge());
  SlowDnsServer dns;
  QVERIFY(dns.start(kSlowBridgeName, kSecondAddress, kSecondAddress6, 3000));

  PjsipWrapper *wrapper = PjsipWrapper::getInstance();
  m_spies.reset(new WrapperSpies(wrapper));
  m_wrapper = wrapper;
  wrapper->voipCallConfig = bridgeConfig(QString("%1:%2").arg(kSlowBridgeName).arg(kTlsPort));
  wrapper->voipEnabled = true;
  wrapper->audioApplicationInit();
  QTRY_VERIFY_WITH_TIMEOUT(dns.questions() > 0, 5000);
  askEverything(wrapper);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(dns.answers(), 0);
  QVERIFY(m_spies->initStatus.wait(15000));
  QCOMPARE(m_spies->initStatus.last().at(0).toBool(), true);

  dns.forgetAnswers();
  const int questionsBefore = dns.questions();
  const int answersBefore = dns.answers();
  wrapper->refreshAudioDevices();
  wrapper->audioCallStart();
  QTRY_VERIFY_WITH_TIMEOUT(dns.questions() > questionsBefore, 5000);
  askEverything(wrapper);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(dns.answers(), answersBefore);

  QVERIFY(m_spies->callConnected.wait(20000) || !m_spies->callConnected.isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(
      QString::fromStdString(wrapper->callStatistics().rtpLocalAddress).startsWith(QString("[%1]:").arg(kSecondAddress6)),
      10000);
  QVERIFY(m_spies->callFailed.isEmpty());
}

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QCoreApplication app(argc, argv);
  TstSipDevices test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sipdevices.moc"
