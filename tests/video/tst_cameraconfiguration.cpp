// The camera's capture configuration as built from the configuration file,
// the user settings, the meeting record and the proxy; the run-time changes;
// the prepared background image. Runs without the engine: the records are
// read as the controller hands them over.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/trustedcertificates.h"
#include "testsupport.h"
#include "video/cameracaptureoperations.h"
#include "video/videosettings.h"

namespace {

// The store is a temporary in each calling statement. QSettings writes pending changes when it is
// destroyed, so a value set here is stored before the next statement runs start().
std::unique_ptr<QSettings> userStore() { return SettingsStores::open(SettingsStores::kUserStore); }

// Each map entry becomes one element, so {"ProfileID", "1"} gives <ProfileID>1</ProfileID>. Values
// go in unescaped, so they must not hold XML markup characters. An empty map still gives a
// well-formed file whose settings element is empty, which is how the missing-key test gets its
// input.
QString configXml(const QMap<QString, QString> &keys) {
  QString xml = "<root><QuorvantisSettings>";
  for (auto it = keys.begin(); it != keys.end(); ++it) xml += QString("<%1>%2</%1>").arg(it.key(), it.value());
  return xml + "</QuorvantisSettings></root>";
}

// The keys every range check accepts.
QMap<QString, QString> validKeys() {
  // VideoFramerate, VideoBitrate and VideoCodec are left out on purpose of the fixture: without
  // them the frame rate, bit rate and codec come from the meeting record. A test that wants
  // configured values adds these keys itself.
  return {{"ProfileID", "1"},          {"CursorCaptureRate", "20"},     {"KeyFrameIntervalLong", "30"},
          {"KeyFrameIntervalShort", "5"}, {"KeyFrameWindowDuration", "10"}, {"StreamMode", "1"},
          {"EnableWebMDump", "0"},      {"EnablePipeline", "0"},         {"PipelineLength", "5"},
          {"ClusterCurlHandles", "10"}, {"MouseCurlHandles", "5"},       {"JitterTime", "0"},
          {"PacketQueueSizeSec", "5"}};
}

// The suffix counts from 1 while the array counts from 0, so text[3] of channel "a" is "a-t4" and
// text[9] is "a-t10". Expected values in the tests use the suffix. Slots 0 and 2 are overwritten
// afterwards with the provider and the origin.
MessagingChannelInfo channel(const std::string &name, const std::string &origin, int type) {
  MessagingChannelInfo info;
  for (int i = 0; i < 11; ++i) info.text[i] = name + "-t" + std::to_string(i + 1);
  info.text[0] = name == "fb" ? "FireBase" : "pubnub";
  info.text[2] = origin;
  info.payloadSize = 32000;
  info.type = type;
  return info;
}

// The values differ from the fallbacks the tests expect elsewhere (320 x 240, CPU 0, payload
// 16000), so a fallback taken by mistake shows up. The bit rate is in bits per second here, while
// the capture record holds thousands: 512000 becomes 512.
ConferenceInfo meeting() {
  ConferenceInfo info;
  info.meetingId = "4455667";
  info.self.participantId = 77;
  info.videoWidth = 640;
  info.videoHeight = 480;
  info.videoFrameRate = 15;
  info.videoBitrate = 512000;
  info.videoCpuUsed = 8;
  info.videoCodec = "VP9";
  info.videoOptions[0] = 11;
  info.videoOptions[3] = 44;
  info.channels = {channel("a", "https://ps.pubnub.example", 1), channel("b", "https://other.example", 0)};
  return info;
}

// A null array or a null entry is shown as "<null>", so the comparison fails with a readable list
// instead of crashing, and a null pointer stays distinct from an empty string.
QStringList texts(char **array, int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) list << (array && array[i] ? QString::fromUtf8(array[i]) : QString("<null>"));
  return list;
}

}  // namespace

// Each test first changes the user store, the program folder's configuration or m_meeting, and
// only then calls start(), which makes the controller read all three. Changes made after start()
// reach the controller only through a run-time change or its own recheck.
class TestCameraConfiguration : public QObject {
  Q_OBJECT

  CameraCaptureOperations *m_camera = nullptr;
  // Handed to the controller by address and rebuilt in init(), so a test may alter it freely
  // without affecting the next one.
  ConferenceInfo m_meeting;

  // May be called again within a test: the configuration written last replaces the one init()
  // wrote, and it must be in place before start().
  void useConfig(const QMap<QString, QString> &keys) { TestSupport::makeProgramFolder(configXml(keys)); }

  // The argument becomes the camera role: 1 is the meeting camera, 0 the preview. The record is
  // complete when CameraCaptureInit returns, so callers read it at once. The reference points into
  // m_camera and its strings are released when the engine's start ends, so copy a string before
  // letting the event loop run.
  const ScreenShareConfig &start(int isMeetingCamera = 1) {
    m_camera->CameraCaptureInit(&m_meeting, "321", {}, 77, CameraCaptureOperations::CameraRole(isMeetingCamera),
                                CameraCaptureOperations::eSendToMeeting);
    return m_camera->captureConfiguration();
  }

 private slots:
  void init() {
    userStore()->clear();
    useConfig(validKeys());
    m_meeting = meeting();
    m_camera = new CameraCaptureOperations(nullptr);
  }

  // Qt Test calls this after a failed test function too, so an early return from a failed check
  // still deletes the controller.
  void cleanup() {
    delete m_camera;
    m_camera = nullptr;
  }

  void recordTakesMeetingSettingsAndProxy() {
    // The two camera settings differ so that reading the wrong one is noticed; the preview test
    // uses the same pair the other way round.
    userStore()->setValue("StreamingCameraID", "/dev/video7");
    userStore()->setValue("PreviewCameraID", "pattern");
    const ScreenShareConfig &config = start();
    QCOMPARE(config.meetingNumber, 4455667);
    QCOMPARE(config.memberID, 77);
    QCOMPARE(config.participantId, 77);
    QCOMPARE(config.streamId, 321);
    QCOMPARE(config.meetingWords[0], 11);
    QCOMPARE(config.meetingWords[3], 44);
    QCOMPARE(QString(config.cameraIdentifier), QString("/dev/video7"));
    QCOMPARE(config.width, 640);
    QCOMPARE(config.height, 480);
    QCOMPARE(config.frameRate, 15);
    QCOMPARE(config.bitRate, 512);
    QCOMPARE(config.codec, int(kCodecVP9));
    QCOMPARE(config.videoCpuUsed, 8);
    QCOMPARE(config.jsonPayloadSize, 32000);
    QCOMPARE(config.imageScalePercentage, 100);
    QCOMPARE(QString(config.caFilePath), TrustedCertificates::bundlePath());
    QCOMPARE(config.proxyCount, 1);
    QVERIFY(config.proxyHosts && config.proxyHosts[0]);
    QVERIFY(config.eventCallback && config.frameCallback && config.statisticsCallback && config.proxyCallback);
    QCOMPARE(config.userData, static_cast<void *>(m_camera));
    QVERIFY(m_camera->rejectedConfigKeys().isEmpty());
    // The dump is off and never written where the logs are collected.
    QVERIFY(!config.enableWebMDump);
    QVERIFY(!QString(config.dumpPath).startsWith(AppPaths::userDataFolder() + "/logs"));
  }

  void previewCameraReadsItsOwnSetting() {
    userStore()->setValue("StreamingCameraID", "/dev/video7");
    userStore()->setValue("PreviewCameraID", "pattern");
    QCOMPARE(QString(start(0).cameraIdentifier), QString("pattern"));
  }

  void missingKeysFallBackAndAreReportedInOrder() {
    useConfig({});
    // 400 is outside the accepted range, so the CPU value falls back to 0 and its key is reported
    // although it comes from the meeting record, not from the configuration file.
    m_meeting.videoCpuUsed = 400;
    // A payload size of 50 on the first channel is enough for JsonPayLoadSize to be rejected and
    // replaced by 16000, even though the second channel still says 32000.
    m_meeting.channels.front().payloadSize = 50;
    QSignalSpy invalid(m_camera, &CameraCaptureOperations::sig_cameraCaptureInvalidConfig);
    const ScreenShareConfig &config = start();
    // The order is that of the checks, and each name is followed by a comma, the last one
    // included. StreamMode, EnableWebMDump, EnablePipeline and JitterTime are missing from the
    // file as well but are not reported.
    const QString expected =
        "ProfileID,VideoCPUUsed,CursorCaptureRate,KeyFrameIntervalLong,KeyFrameIntervalShort,"
        "KeyFrameWindowDuration,PipelineLength,ClusterCurlHandles,MouseCurlHandles,JsonPayLoadSize,"
        "PacketQueueSizeSec,";
    // All rejected keys travel in one signal, not one signal per key.
    QCOMPARE(invalid.count(), 1);
    QCOMPARE(invalid.first().first().toString(), expected);
    QCOMPARE(config.profileId, 1);
    QCOMPARE(config.videoCpuUsed, 0);
    QCOMPARE(config.cursorCaptureRate, 20);
    QCOMPARE(config.keyFrameIntervalLong, 30);
    QCOMPARE(config.keyFrameIntervalShort, 5);
    QCOMPARE(config.keyFrameWindowDuration, 10);
    QCOMPARE(config.pipelineLength, 5);
    QCOMPARE(config.clusterCurlHandles, 10);
    QCOMPARE(config.mouseCurlHandles, 5);
    QCOMPARE(config.jsonPayloadSize, 16000);
    QCOMPARE(config.packetQueueSizeSec, 5);
    QVERIFY(!config.streamMode);
  }

  void pipelineDecidesTheCurlHandles_data() {
    QTest::addColumn<QString>("pipelineLength");
    QTest::addColumn<int>("cluster");
    QTest::addColumn<int>("mouse");
    QTest::addColumn<QString>("rejected");
    // With the pipeline on, its length replaces both handle counts before they are checked. Length
    // 8 therefore gives 8 and 8, and the configured 150 is neither used nor reported. Length 0 is
    // out of range for all three keys, so all three are reported and the handle counts fall back
    // to 10 and 5, although the configured mouse value of 5 would have passed.
    QTest::newRow("length 8") << "8" << 8 << 8 << "";
    QTest::newRow("length 0") << "0" << 10 << 5 << "PipelineLength,ClusterCurlHandles,MouseCurlHandles,";
  }
  void pipelineDecidesTheCurlHandles() {
    QFETCH(QString, pipelineLength);
    auto keys = validKeys();
    keys["EnablePipeline"] = "1";
    keys["PipelineLength"] = pipelineLength;
    keys["ClusterCurlHandles"] = "150";
    useConfig(keys);
    const ScreenShareConfig &config = start();
    QTEST(config.clusterCurlHandles, "cluster");
    QTEST(config.mouseCurlHandles, "mouse");
    QTEST(m_camera->rejectedConfigKeys(), "rejected");
  }

  // An out-of-range switch is reported and becomes true, its default. A missing StreamMode behaves
  // differently: it is false and goes unreported, as the missing-key test checks.
  void booleanKeyOutOfRangeTakesItsDefault() {
    auto keys = validKeys();
    keys["StreamMode"] = "5";
    useConfig(keys);
    QVERIFY(start().streamMode);
    QCOMPARE(m_camera->rejectedConfigKeys(), QString("StreamMode,"));
  }

  void encoderValues_data() {
    QTest::addColumn<QString>("configFrameRate");
    QTest::addColumn<QString>("configBitRate");
    QTest::addColumn<QString>("configCodec");
    QTest::addColumn<int>("meetingFrameRate");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("codec");
    QTest::addColumn<QString>("rejected");
    // An empty cell means that the key is not written at all, so the meeting's value applies.
    QTest::newRow("meeting values") << "" << "" << "" << 15 << 15 << 512 << int(kCodecVP9) << "";
    // A configured bit rate is already in thousands and is taken as it is: 300 stays 300, whereas
    // the meeting's 512000 is divided down to 512.
    QTest::newRow("configured values") << "25" << "300" << "VP8" << 15 << 25 << 300 << int(kCodecVP8) << "";
    // A configured bit rate of -1 and a meeting frame rate of 0 both end as -1 without being
    // reported, unlike the out-of-range rows below. A codec name other than the known ones gives
    // VP9.
    QTest::newRow("no rate, odd codec") << "" << "-1" << "H264" << 0 << -1 << -1 << int(kCodecVP9) << "";
    QTest::newRow("highest rates") << "60" << "20000" << "" << 15 << 60 << 20000 << int(kCodecVP9) << "";
    // A rejected value becomes -1 and does not fall back to the meeting: 61 is refused and the
    // meeting's valid 15 is not used in its place.
    QTest::newRow("frame rate above its range")
        << "61" << "" << "" << 15 << -1 << 512 << int(kCodecVP9) << "VideoFramerate,";
    QTest::newRow("bit rate above its range")
        << "" << "2000000" << "" << 15 << 15 << -1 << int(kCodecVP9) << "VideoBitrate,";
    // The meeting's own value passes through the same check and is reported under the
    // configuration key's name.
    QTest::newRow("meeting frame rate above the range")
        << "" << "" << "" << 1000 << -1 << 512 << int(kCodecVP9) << "VideoFramerate,";
  }
  void encoderValues() {
    QFETCH(QString, configFrameRate);
    QFETCH(QString, configBitRate);
    QFETCH(QString, configCodec);
    QFETCH(int, meetingFrameRate);
    auto keys = validKeys();
    if (!configFrameRate.isEmpty()) keys["VideoFramerate"] = configFrameRate;
    if (!configBitRate.isEmpty()) keys["VideoBitrate"] = configBitRate;
    if (!configCodec.isEmpty()) keys["VideoCodec"] = configCodec;
    useConfig(keys);
    m_meeting.videoFrameRate = meetingFrameRate;
    const ScreenShareConfig &config = start();
    QTEST(config.frameRate, "frameRate");
    QTEST(config.bitRate, "bitRate");
    QTEST(config.codec, "codec");
    QTEST(m_camera->rejectedConfigKeys(), "rejected");
  }

  void emptyVideoSizeUsesTheDefault() {
    m_meeting.videoWidth = 0;
    m_meeting.videoHeight = 0;
    const ScreenShareConfig &config = start();
    QCOMPARE(config.width, 320);
    QCOMPARE(config.height, 240);
  }

  void meetingNumber_data() {
    QTest::addColumn<QString>("meetingId");
    QTest::addColumn<int>("number");
    // Only the leading digits count, so "123-456" gives 123. Text without leading digits gives 0,
    // and so does 99999999999, which does not fit a 32-bit int, instead of a wrapped number.
    QTest::newRow("digits") << "123456" << 123456;
    QTest::newRow("leading digits") << "123-456" << 123;
    QTest::newRow("none") << "abc" << 0;
    QTest::newRow("too large") << "99999999999" << 0;
  }
  void meetingNumber() {
    QFETCH(QString, meetingId);
    m_meeting.meetingId = meetingId.toStdString();
    QTEST(start().meetingNumber, "number");
  }

  // The channel arrays run from the last channel to the first; the token
  // arrays of a run-time change from the first to the last.
  void channelOrderAndPublishUrls() {
    const ScreenShareConfig &config = start();
    QCOMPARE(config.channelCount, 2);
    // Both channels name the same provider, but only "a", with the pubnub origin and type 1, gets
    // a publish path built from its fourth and fifth texts. The origin of "b" is passed on
    // unchanged. The secondary URLs use the sixth and seventh texts.
    QCOMPARE(texts(config.publishUrls, 2),
             QStringList({"https://other.example", "https://ps.pubnub.example/publish/a-t4/a-t5/0"}));
    QCOMPARE(texts(config.secondaryPublishUrls, 2),
             QStringList({"https://other.example", "https://ps.pubnub.example/publish/a-t6/a-t7/0"}));
    QCOMPARE(texts(config.channelTexts8, 2), QStringList({"b-t8", "a-t8"}));
    QCOMPARE(texts(config.channelTexts9Copy, 2), QStringList({"b-t9", "a-t9"}));

    // Tokens are looked up by a channel's tenth text. "b-t10" has no entry, so its slot holds an
    // empty string and not a null pointer.
    m_camera->CameraCaptureConfiguration(kRuntimeTokens, &m_meeting, {{"a-t10", "token-a"}});
    const ScreenShareRuntimeConfig &runtime = m_camera->runtimeConfiguration();
    QCOMPARE(runtime.flags, int(kRuntimeTokens));
    QCOMPARE(texts(runtime.tokens1, 2), QStringList({"token-a", ""}));
    QCOMPARE(texts(runtime.tokens3, 2), QStringList({"token-a", ""}));
  }

  void runtimeChangesCarryOnlyTheirParts() {
    userStore()->setValue("StreamingCameraID", "first");
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    start();
    QVERIFY(started.wait(2000));  // without the engine: refused, its records released
    QSignalSpy configured(m_camera, &CameraCaptureOperations::sig_cameraCaptureConfigured);
    // The meeting may be null here because the camera comes from the user store; the stream ID
    // checked below is the one given to start().
    m_camera->CameraCaptureConfiguration(kRuntimeCamera, nullptr, {});
    QVERIFY(configured.wait(2000));
    // Changed without naming kRuntimeCamera in the next call, so the record must still say
    // "first". Reading "second" would mean that an unrequested part had been refreshed.
    userStore()->setValue("StreamingCameraID", "second");
    m_camera->CameraCaptureConfiguration(kRuntimeKeyFrame | kRuntimeStreamId, nullptr, {});
    const ScreenShareRuntimeConfig &runtime = m_camera->runtimeConfiguration();
    QCOMPARE(runtime.flags, int(kRuntimeKeyFrame | kRuntimeStreamId));
    QVERIFY(runtime.keyFrameRequested);
    QCOMPARE(runtime.streamId, 321);
    // Parts not named keep what an earlier change put there.
    QCOMPARE(QString(runtime.cameraIdentifier), QString("first"));
  }

  void background_data() {
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("backgroundType");
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("drawing");  // the picture file holds an SVG drawing
    const QSize usual(64, 48);
    // "prepared" tells whether an image path is handed over, which is separate from the type: with
    // the feature on, Blur and None still get a picture, while a picture that can't be used gives
    // no path and the type None.
    QTest::newRow("off") << "0" << "Blur" << "beach.png" << int(kBackgroundNone) << false << usual << false;
    QTest::newRow("blur") << "1" << "Blur" << "beach.png" << int(kBackgroundBlur) << true << usual << false;
    QTest::newRow("lower-case blur is an image")
        << "1" << "blur" << "beach.png" << int(kBackgroundImage) << true << usual << false;
    QTest::newRow("none") << "1" << "None" << "beach.png" << int(kBackgroundNone) << true << usual << false;
    QTest::newRow("missing image") << "1" << "Image" << "gone.png" << int(kBackgroundNone) << false << usual << false;
    QTest::newRow("path outside the folder")
        << "1" << "Image" << "../beach.png" << int(kBackgroundNone) << false << usual << false;
    // Scaled whole to cover 640 x 480, this picture would be 640 x 655360, and the 8192 x 1 one
    // 3932160 x 480. Both must still come out as an ordinary 640 x 480 picture.
    QTest::newRow("8 x 8192 picture")
        << "1" << "Image" << "beach.png" << int(kBackgroundImage) << true << QSize(8, 8192) << false;
    QTest::newRow("8192 x 1 picture")
        << "1" << "Image" << "beach.png" << int(kBackgroundImage) << true << QSize(8192, 1) << false;
    QTest::newRow("SVG drawing") << "1" << "Image" << "beach.png" << int(kBackgroundNone) << false << usual << true;
  }
  // The picture is prepared for the engine by the task that starts it, off
  // the GUI thread.
  void background() {
    QFETCH(QString, enabled);
    QFETCH(QString, type);
    QFETCH(QString, image);
    QFETCH(bool, prepared);
    QFETCH(QSize, pictureSize);
    QFETCH(bool, drawing);
    auto keys = validKeys();
    keys["EnableBackgroundReplacement"] = enabled;
    keys["BackgroundReplacementModelWidth"] = "193";
    keys["BackgroundReplacementModelHeight"] = "111";
    useConfig(keys);
    const QString assets = AppPaths::programFolder() + "/resource/bgrp/assets";
    QDir().mkpath(assets);
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(assets + "/beach.png"));
    // Puts a real picture where "../beach.png" leads, so that row is refused for leaving the
    // assets folder and not because the file is absent.
    QVERIFY(picture.save(AppPaths::programFolder() + "/resource/bgrp/beach.png"));
    if (drawing) {
      QFile svg(assets + "/beach.png");
      QVERIFY(svg.open(QIODevice::WriteOnly | QIODevice::Truncate));
      svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\"/>");
    }
    // The prepared file has a fixed path shared by all rows. Without the removal, the size check
    // at the end could pass on the picture of an earlier row.
    QFile::remove(VideoSettings::preparedBackgroundFile());
    userStore()->setValue("BackgroundReplacementType", type);
    userStore()->setValue("BackgroundReplacementImage", image);
    const ScreenShareConfig &config = start();
    QTEST(config.backgroundType, "backgroundType");
    const QString path = QString(config.backgroundImagePath);  // released when the engine's start ends
    QCOMPARE(path.isEmpty(), !prepared);
    // The model file is chosen by the configured width alone (193), and its path is set whenever
    // the feature is on, even if the background type ends up as None.
    if (enabled == "1") QVERIFY(QString(config.backgroundModelPath).endsWith("/deeplab_human_193.pb"));
    // The path is known at once but the file is written later on another thread, so the size is
    // polled until it matches the meeting's 640 x 480.
    if (prepared) QTRY_COMPARE(QImage(path).size(), QSize(640, 480));
  }

  void gpuPathMissingIsFlaggedAndRechecked() {
    auto keys = validKeys();
    keys["EnableBackgroundReplacement"] = "1";
    useConfig(keys);
    Timings::instance().cameraGpuRecheckMs = 50;
    userStore()->setValue("BackgroundReplacementType", "Blur");
    // The missing cache folder is what makes the start set gpuDisabled.
    QDir(VideoSettings::gpuCacheFolder()).removeRecursively();
    QVERIFY(start().gpuDisabled);
    QSignalSpy configured(m_camera, &CameraCaptureOperations::sig_cameraCaptureConfigured);
    // 150 ms leaves room for about three rechecks at 50 ms each; as long as the folder is missing,
    // they must not send a change to the engine.
    QTest::qWait(150);
    QCOMPARE(configured.count(), 0);
    QVERIFY(QDir().mkpath(VideoSettings::gpuCacheFolder()));
    QTRY_COMPARE(configured.count(), 1);
    const ScreenShareRuntimeConfig &runtime = m_camera->runtimeConfiguration();
    QCOMPARE(runtime.flags, int(kRuntimeBackground));
    QVERIFY(!runtime.gpuDisabled);
    // Once the folder has been found and the single background change sent, further waiting must
    // not bring a second one.
    QTest::qWait(150);
    QCOMPARE(configured.count(), 1);
  }

  // A 1280 x 720 picture for 320 x 240: scaled to 426 x 240, the middle 320
  // columns from x 53 on.
  void backgroundIsCroppedCentred() {
    QImage source(1280, 720, QImage::Format_RGB32);
    // Red rises from 0 at the left edge to 255 at the right, so a pixel's colour tells which
    // source column it came from.
    for (int x = 0; x < source.width(); ++x)
      for (int y = 0; y < source.height(); ++y) source.setPixel(x, y, qRgb(x * 255 / 1279, 0, 0));
    const QString file = TestSupport::sandbox() + "/wide.png";
    QVERIFY(source.save(file));
    const QString path = m_camera->prepareBackgroundImage(file, 320, 240);
    QCOMPARE(path, VideoSettings::preparedBackgroundFile());
    const QImage prepared(path);
    QCOMPARE(prepared.size(), QSize(320, 240));
    // The scale is 240 / 720, one third, so output column 0 comes from source column 53 * 3 = 159,
    // whose red is 159 * 255 / 1279 = 31. A picture squeezed to fit instead of cropped would have
    // about 0 there. The tolerance of 2 allows for smoothing.
    const int expectedLeftRed = (53 * 3) * 255 / 1279;
    QVERIFY(qAbs(qRed(prepared.pixel(0, 120)) - expectedLeftRed) <= 2);
    // An unreadable source or an empty target size is answered with an empty path.
    QVERIFY(m_camera->prepareBackgroundImage(TestSupport::sandbox() + "/absent.png", 320, 240).isEmpty());
    QVERIFY(m_camera->prepareBackgroundImage(file, 0, 240).isEmpty());
  }

  // Works without start(), since the check needs only the key and the value. A rejected key is
  // recorded in its own spelling, "JitterTime" for "JITTERTIME", while an unknown key is refused
  // without being recorded.
  void rangeCheckIgnoresCaseAndUnknownKeys() {
    QVERIFY(m_camera->validateConfigValue("profileid", 1));
    QVERIFY(!m_camera->validateConfigValue("JITTERTIME", 11));
    QVERIFY(!m_camera->validateConfigValue("NoSuchKey", 1));
    // The camera also checks the engine's log level.
    QVERIFY(m_camera->validateConfigValue("logseverity", 5));
    QVERIFY(!m_camera->validateConfigValue("LogSeverity", 6));
    QCOMPARE(m_camera->rejectedConfigKeys(), QString("JitterTime,LogSeverity,"));
  }
};

// The test class is declared in this source file, so the moc output has to be included below it;
// without that, the meta-object code behind Q_OBJECT would be missing at link time.
QTEST_MAIN(TestCameraConfiguration)
#include "tst_cameraconfiguration.moc"
