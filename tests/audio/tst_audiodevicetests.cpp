// The speaker and microphone tests against a private PulseAudio daemon
// whose devices carry the names the SIP stack shows (the sound server's
// descriptions): the level of sample blocks, the microphone found by its
// whole name, and the test sound played once on the chosen speaker; a
// test's thread starts only once the test is whole.
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QVector>
#include <QtEndian>
#include <atomic>
#include <cmath>

#include "audio/audioinfo.h"
#include "audio/audioplayer.h"
#include "audio/audiorecorder.h"
#include "shell/apppaths.h"
#include "sippeers.h"
#include "testsupport.h"

using namespace SipPeers;

namespace {
constexpr int kWaitMs = 10000;
const QString kSpeakers = "Speakers (Realtek High Definition Audio)";
const QString kHeadphones = "Headphones (USB Audio Device)";
const QString kMicrophone = "Microphone (USB Audio Device)";
// A name the other microphone's name begins with: only the whole name counts.
const QString kShortMicrophone = "Microphone (USB Audio";

QAudioFormat pcm(int bits, QAudioFormat::SampleType type, int channels = 2,
                 QAudioFormat::Endian order = QAudioFormat::LittleEndian) {
  QAudioFormat format;
  format.setSampleRate(48000);
  format.setChannelCount(channels);
  format.setSampleSize(bits);
  format.setCodec("audio/pcm");
  format.setSampleType(type);
  format.setByteOrder(order);
  return format;
}

QByteArray samples16(std::initializer_list<qint16> values, bool bigEndian = false) {
  QByteArray bytes(int(values.size()) * 2, 0);
  int at = 0;
  for (qint16 value : values) {
    if (bigEndian) qToBigEndian(value, bytes.data() + at);
    else qToLittleEndian(value, bytes.data() + at);
    at += 2;
  }
  return bytes;
}

QByteArray floats(std::initializer_list<float> values) {
  return QByteArray(reinterpret_cast<const char *>(values.begin()), int(values.size() * sizeof(float)));
}

// The levels a recorder reports, gathered on the test's thread. The recorder
// reports on its own thread, where a QSignalSpy would append to its list
// while the test reads it.
class LevelLog : public QObject {
 public:
  explicit LevelLog(AudioRecorder *recorder) {
    connect(recorder, &AudioRecorder::sig_microphoneVoulme, this, [this](double level) { levels << level; },
            Qt::QueuedConnection);
  }
  QVector<double> levels;
};

// The largest level the recorder reports over its first blocks.
double peakOfFirstLevels(const LevelLog &log, int count) {
  if (!QTest::qWaitFor([&] { return log.levels.size() >= count; }, kWaitMs)) return -1;
  double peak = 0;
  for (double level : log.levels) peak = std::max(peak, level);
  return peak;
}

}  // namespace

// A test whose own part takes a while to build: its thread must not run
// before it is whole.
class SlowlyBuiltTest : public AudioTestThread {
 public:
  ~SlowlyBuiltTest() override { finish(); }
  std::atomic<bool> ranWhole{false};
  std::atomic<bool> ranUnfinished{false};

 private:
  friend class AudioTestThread;
  SlowlyBuiltTest() {
    QThread::msleep(200);
    m_whole = true;
  }
  void run() override {
    (m_whole ? ranWhole : ranUnfinished) = true;
    AudioTestThread::run();
  }
  void release() override {}

  std::atomic<bool> m_whole{false};
};

class TstAudioDeviceTests : public QObject {
  Q_OBJECT

 private:
  PulseAudioServer m_pulse;

 private slots:
  void initTestCase();
  void cleanupTestCase();

  void levelOfBlocks_data();
  void levelOfBlocks();
  void recorderMeasuresTheMicrophoneNamedWhole_data();
  void recorderMeasuresTheMicrophoneNamedWhole();
  void playerPlaysTheSoundOnceOnTheChosenSpeaker();
  void playerWithoutSoundFileStaysQuiet();
  void threadRunsOnlyOnceTheTestIsWhole();
};

void TstAudioDeviceTests::initTestCase() {
  QVERIFY(m_pulse.start(TestSupport::sandbox() + "/pulse"));
  QVERIFY(m_pulse.loadModule({"module-null-sink", "sink_name=speakers", pulseDeviceProperty("sink", kSpeakers)}) >= 0);
  QVERIFY(m_pulse.loadModule({"module-null-sink", "sink_name=headphones", pulseDeviceProperty("sink", kHeadphones)}) >=
          0);
  QVERIFY(m_pulse.loadModule({"module-null-source", "source_name=shortmic", "description='" + kShortMicrophone + "'"}) >=
          0);
  QVERIFY(m_pulse.loadModule({"module-sine-source", "source_name=usbmic", "frequency=440",
                              pulseDeviceProperty("source", kMicrophone)}) >= 0);
  // The sound made by the build, beside the program.
  AppPaths::setProgramFolder(TestSupport::binDir());
}

void TstAudioDeviceTests::cleanupTestCase() { m_pulse.stop(); }

void TstAudioDeviceTests::levelOfBlocks_data() {
  QTest::addColumn<QAudioFormat>("format");
  QTest::addColumn<QByteArray>("block");
  QTest::addColumn<double>("level");
  const auto s16 = pcm(16, QAudioFormat::SignedInt);
  QTest::newRow("silence") << s16 << samples16({0, 0, 0, 0}) << 0.0;
  QTest::newRow("peak of either channel") << s16 << samples16({100, -16384, 200, 0}) << 16384.0 / 32767;
  QTest::newRow("most negative is full scale") << s16 << samples16({-32768, 0}) << 1.0;
  QTest::newRow("big-endian") << pcm(16, QAudioFormat::SignedInt, 2, QAudioFormat::BigEndian)
                              << samples16({0, 32767}, true) << 1.0;
  QTest::newRow("a part frame is not read") << pcm(16, QAudioFormat::SignedInt, 2) << samples16({10, 20, 32767})
                                            << 20.0 / 32767;
  QTest::newRow("8-bit unsigned") << pcm(8, QAudioFormat::UnSignedInt, 1) << QByteArray("\x00\xff", 2) << 1.0;
  QTest::newRow("8-bit signed") << pcm(8, QAudioFormat::SignedInt, 1) << QByteArray("\xc0\x01", 2) << 64.0 / 127;
  QTest::newRow("32-bit float") << pcm(32, QAudioFormat::Float, 1) << floats({0.25f, -0.5f})
                                << 1073741824.0 / 2147483647;
  QTest::newRow("unknown size reads silent") << pcm(24, QAudioFormat::SignedInt, 1) << QByteArray("\xff\xff\x7f", 3)
                                             << 0.0;
}

void TstAudioDeviceTests::levelOfBlocks() {
  QFETCH(QAudioFormat, format);
  QFETCH(QByteArray, block);
  QFETCH(double, level);
  AudioInfo info(format);
  QSignalSpy updates(&info, &AudioInfo::update);
  QVERIFY(info.open(QIODevice::WriteOnly));
  QCOMPARE(info.write(block), qint64(block.size()));
  QCOMPARE(updates.size(), 1);
  QVERIFY2(std::fabs(info.level() - level) < 1e-9, qPrintable(QString::number(info.level(), 'g', 12)));
}

void TstAudioDeviceTests::recorderMeasuresTheMicrophoneNamedWhole_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("source");
  QTest::addColumn<bool>("sounding");
  QTest::newRow("the sine microphone") << kMicrophone << "usbmic" << true;
  QTest::newRow("the silent one its name begins with") << kShortMicrophone << "shortmic" << false;
}

void TstAudioDeviceTests::recorderMeasuresTheMicrophoneNamedWhole() {
  QFETCH(QString, name);
  QFETCH(QString, source);
  QFETCH(bool, sounding);
  auto recorder = AudioTestThread::create<AudioRecorder>(name);
  const LevelLog levels(recorder.get());
  QMetaObject::invokeMethod(recorder.get(), "record", Qt::QueuedConnection);
  const double peak = peakOfFirstLevels(levels, 20);
  QVERIFY(peak >= 0);
  if (sounding) QVERIFY2(peak > 0.2, qPrintable(QString::number(peak)));
  else QCOMPARE(peak, 0.0);
  QCOMPARE(PulseAudioServer::deviceOfStream("source"), source);
  // Deleting it ends its thread and the recording stream.
  recorder.reset();
  QTRY_COMPARE_WITH_TIMEOUT(PulseAudioServer::deviceOfStream("source"), QString(), kWaitMs);
}

void TstAudioDeviceTests::playerPlaysTheSoundOnceOnTheChosenSpeaker() {
  // The build's sound: 2 s of 48000 Hz stereo 16-bit samples, not silent.
  QFile sound(TestSupport::binDir() + "/resource/input.8.raw");
  QVERIFY(sound.open(QIODevice::ReadOnly));
  const QByteArray samples = sound.readAll();
  QCOMPARE(samples.size(), 2 * 48000 * 4);
  AudioInfo soundLevel(AudioTestThread::requestedFormat());
  soundLevel.open(QIODevice::WriteOnly);
  soundLevel.write(samples);
  QVERIFY(soundLevel.level() > 0.4 && soundLevel.level() < 0.6);

  auto player = AudioTestThread::create<AudioPlayer>(kHeadphones);
  QSignalSpy complete(player.get(), &AudioPlayer::sig_playbackComplete);
  const int streamsBefore = m_pulse.playbackSinks().size();
  QElapsedTimer clock;
  clock.start();
  QMetaObject::invokeMethod(player.get(), "play", Qt::QueuedConnection);
  QVERIFY(complete.wait(kWaitMs));
  // The whole sound was played, on one stream of the chosen speaker, and
  // only once.
  QVERIFY2(clock.elapsed() >= 1800, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(m_pulse.playbackSinks().mid(streamsBefore), QStringList{"headphones"});
  QTRY_COMPARE_WITH_TIMEOUT(PulseAudioServer::deviceOfStream("sink"), QString(), kWaitMs);
  QTest::qWait(500);
  QCOMPARE(complete.size(), 1);
}

void TstAudioDeviceTests::playerWithoutSoundFileStaysQuiet() {
  AppPaths::setProgramFolder(TestSupport::sandbox());
  auto player = AudioTestThread::create<AudioPlayer>(kSpeakers);
  QSignalSpy complete(player.get(), &AudioPlayer::sig_playbackComplete);
  QMetaObject::invokeMethod(player.get(), "play", Qt::QueuedConnection);
  QTest::qWait(1000);
  QCOMPARE(PulseAudioServer::deviceOfStream("sink"), QString());
  QCOMPARE(complete.size(), 0);
  AppPaths::setProgramFolder(TestSupport::binDir());
}

void TstAudioDeviceTests::threadRunsOnlyOnceTheTestIsWhole() {
  auto test = AudioTestThread::create<SlowlyBuiltTest>();
  QTRY_VERIFY_WITH_TIMEOUT(test->ranWhole, kWaitMs);
  QVERIFY(!test->ranUnfinished);
  QCOMPARE(test->thread(), static_cast<QThread *>(test.get()));
}

QTEST_GUILESS_MAIN(TstAudioDeviceTests)

#include "tst_audiodevicetests.moc"
