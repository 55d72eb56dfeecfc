// The screen share's capture configuration as built from the configuration
// file, the user settings, the meeting record, the monitors and the proxy;
// the run-time changes; the monitor notices while a share runs. Runs without
// the engine: the records are read as the controller hands them over.

#include <QApplication>
#include <QDesktopWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "sharing/monitorwin.h"
#include "sharing/screenshareoperations.h"
#include "shell/settingsstores.h"
#include "shell/trustedcertificates.h"
#include "testsupport.h"

namespace {

using KeyMap = QMap<QString, QString>;

// Each call opens a QSettings of its own. Objects on the same store in one process see each
// other's changes at once, so a value set through this temporary is there when the share reads the
// store.
std::unique_ptr<QSettings> userStore() { return SettingsStores::open(SettingsStores::kUserStore); }

// Values go in unescaped, so a row must not use < or & in them. An empty value still writes its
// element, as in <ScreenShareCodec></ScreenShareCodec>. The two-argument arg() fills both places
// in one pass, so a % sign in a value is not expanded again.
QString configXml(const QMap<QString, QString> &keys) {
  QString xml = "<root><QuorvantisSettings>";
  for (auto it = keys.begin(); it != keys.end(); ++it) xml += QString("<%1>%2</%1>").arg(it.key(), it.value());
  return xml + "</QuorvantisSettings></root>";
}

// The screen-share keys of the built-in configuration.
QMap<QString, QString> defaultKeys() {
  // With these values no key is reported as invalid. ScreenShareCodec is left out on purpose of
  // the list, so a test that needs it adds it to its copy.
  return {{"ProfileID", "1"},           {"CursorCaptureRate", "20"},      {"KeyFrameIntervalLong", "30"},
          {"KeyFrameIntervalShort", "5"}, {"KeyFrameWindowDuration", "10"}, {"StreamMode", "1"},
          {"EnableWebMDump", "0"},       {"EnablePipeline", "0"},          {"PipelineLength", "5"},
          {"ClusterCurlHandles", "10"},  {"MouseCurlHandles", "5"},        {"JitterTime", "0"},
          {"PacketQueueSizeSec", "5"},   {"ScreenShareFramerate", "1"},    {"ScreenShareBitrate", "-1"}};
}

// Each text carries its own index, so an expected value shows which field it came from: for
// channel "b", text[3] is "b3" and text[8] is "b8".
MessagingChannelInfo channel(const std::string &name, const std::string &origin, int type) {
  MessagingChannelInfo info;
  for (int i = 0; i < 11; ++i) info.text[i] = name + std::to_string(i);
  // Must follow the loop, which would otherwise overwrite the origin with the numbered text.
  info.text[2] = origin;
  info.payloadSize = 32000;
  info.type = type;
  return info;
}

// The position in the array is what counts. The tests find index 0 and 1 as width and height, 2 as
// bit rate, 4 (15) as frame rate, 5 (40) as videoCpuUsed, 6 (90) as imageScalePercentage, and 8 to
// 11 (9 to 12) as meetingWords. Index 7 is matched against the user's quality setting.
VideoQualityProfile profile(const std::string &codec, int bitRate, int quality) {
  VideoQualityProfile entry;
  entry.codec = codec;
  const int values[12] = {1280, 720, bitRate, 1, 15, 40, 90, quality, 9, 10, 11, 12};
  std::copy(std::begin(values), std::end(values), entry.values);
  return entry;
}

// The monitor at x 0 is the primary one, so a list should hold just one such entry. The key serves
// as all three names, so a comparison with any of them gives the same text.
MonitorDetails monitor(const QString &key, int x) {
  MonitorDetails details;
  details.deviceId = details.friendlyName = details.screenName = key;
  details.x = x;
  details.width = 1024;
  details.height = 768;
  details.isPrimary = x == 0;
  return details;
}

}  // namespace

// Qt Test calls init() and cleanup() around every data row, not just every function, so each row
// gets a new share, an emptied user store and the default keys. A test changes the meeting, store,
// keys or monitors first and then calls start().
class TestScreenShareConfiguration : public QObject {
  Q_OBJECT

  ScreenShareOperations *m_share = nullptr;
  ConferenceInfo m_meeting;
  // What the share sees as the connected monitors. The screen source reads this list anew at each
  // call, so assigning to it is how a test unplugs a monitor.
  QList<MonitorDetails> m_monitors;

  // Tests call this after init() has already built the share and still expect their keys to count,
  // so it has to come before start(), not before the constructor.
  void useConfig(const QMap<QString, QString> &keys) { TestSupport::makeProgramFolder(configXml(keys)); }

  // The record is filled when ScreenShareInit returns, so tests read it without waiting. The
  // reference points into m_share and ends with it; a later stop also changes what it shows.
  const ScreenShareConfig &start(const QString &session = "321") {
    m_share->ScreenShareInit(&m_meeting, {}, session);
    return m_share->configuration();
  }

 private slots:
  void initTestCase() {
    MonitorWin::setScreenSource([this] { return m_monitors; });
  }

  void init() {
    userStore()->clear();
    useConfig(defaultKeys());
    m_meeting = ConferenceInfo();
    // The trailing letter checks that just the digits reach the configuration: "4455667x" becomes
    // meeting number 4455667.
    m_meeting.meetingId = "4455667x";
    m_meeting.self.participantId = 77;
    // Listed against the order of the device ids, so a test notices if sorting is lost. Once
    // sorted, DP-1 is index 0 and DP-2 is index 1, which is what a stored MonitorID refers to.
    m_monitors = {monitor("DP-2", 1024), monitor("DP-1", 0)};
    m_share = new ScreenShareOperations(nullptr);
  }

  // Qt Test runs this after a failed check too, so the share is deleted here and not at the end of
  // each test, which a failing QCOMPARE leaves early.
  void cleanup() {
    delete m_share;
    m_share = nullptr;
  }

  void defaultConfigurationWithoutProfiles() {
    // Set up before start(), because a notice given while the configuration is being built would
    // otherwise be missed.
    QSignalSpy invalid(m_share, &ScreenShareOperations::sig_screenShareInvalidConfig);
    m_meeting.channels = {channel("a", "a-origin", 1)};
    const ScreenShareConfig &config = start("321");
    QCOMPARE(config.meetingNumber, 4455667);
    QCOMPARE(config.memberID, 77);
    QCOMPARE(config.participantId, 0);
    QCOMPARE(config.streamId, 321);
    QCOMPARE(config.fixedTwo, 1);
    QCOMPARE(config.codec, 1);
    QCOMPARE(config.frameRate, 1);
    QCOMPARE(config.bitRate, -1);
    QCOMPARE(config.width, 1980);
    QCOMPARE(config.height, -1);
    QCOMPARE(config.videoOption, 1);
    QCOMPARE(config.videoCpuUsed, 25);
    QCOMPARE(config.imageScalePercentage, 100);
    QCOMPARE(config.cursorCaptureRate, 20);
    // Comes from the payload size of the channel record; the default keys hold no such value.
    QCOMPARE(config.jsonPayloadSize, 32000);
    QCOMPARE(QString(config.caFilePath), TrustedCertificates::bundlePath());
    QVERIFY(QString(config.dumpPath).endsWith("/Plix_Screen_Share.webm"));
    QCOMPARE(config.channelCount, 1);
    QCOMPARE(config.proxyCount, 1);
    QVERIFY(config.userData == m_share);
    QVERIFY(config.eventCallback && config.proxyCallback && config.statisticsCallback);
    QCOMPARE(m_share->invalidKeys(), QString());
    QCOMPARE(invalid.count(), 0);
  }

  void invalidKeysFallBackInCheckOrder_data() {
    QTest::addColumn<KeyMap>("changes");
    QTest::addColumn<QString>("invalid");
    // The expected text follows the order of the checks. The key map is sorted by name and would
    // put JitterTime first.
    QTest::newRow("interval and jitter") << KeyMap{{"KeyFrameIntervalLong", "0"}, {"JitterTime", "11"}}
                                        << "KeyFrameIntervalLong,JitterTime,";
    QTest::newRow("profile") << KeyMap{{"ProfileID", "2"}} << "ProfileID,";
    // An empty element stands for the absent key. It is reported because zero lies below this
    // key's lowest value.
    QTest::newRow("absent key starting at 1") << KeyMap{{"PacketQueueSizeSec", ""}}
                                              << "PacketQueueSizeSec,";
    // The length 7 is within its range, so only the switch is reported.
    QTest::newRow("pipeline flag") << KeyMap{{"EnablePipeline", "5"}, {"PipelineLength", "7"}}
                                   << "EnablePipeline,";
  }

  void invalidKeysFallBackInCheckOrder() {
    QFETCH(KeyMap, changes);
    QFETCH(QString, invalid);
    QMap<QString, QString> keys = defaultKeys();
    for (auto it = changes.begin(); it != changes.end(); ++it) keys[it.key()] = it.value();
    useConfig(keys);
    m_meeting.channels = {channel("a", "https://origin.example", 1)};
    const ScreenShareConfig &config = start();
    QCOMPARE(m_share->invalidKeys(), invalid);
    // These expectations hold for all rows: a key in error falls back to the same value that
    // defaultKeys() gives it.
    QCOMPARE(config.keyFrameIntervalLong, 30);
    QCOMPARE(config.jitterTime, 0);
    QCOMPARE(config.profileId, 1);
    QCOMPARE(config.packetQueueSizeSec, 5);
    QCOMPARE(config.enablePipeline, false);
    // A raw pipeline switch other than 0 takes both handle counts from the length.
    QCOMPARE(config.clusterCurlHandles, changes.contains("EnablePipeline") ? 7 : 10);
    QCOMPARE(config.mouseCurlHandles, changes.contains("EnablePipeline") ? 7 : 5);
  }

  // The share compares keys as written and has no log level among its keys;
  // only a known key out of its range is reported (the camera differs).
  void rangeCheckTakesKeysAsWritten_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("reported");
    QTest::newRow("lowest bound") << "KeyFrameWindowDuration" << 10 << true << "";
    QTest::newRow("highest bound") << "JsonPayLoadSize" << 256000 << true << "";
    QTest::newRow("above") << "CursorCaptureRate" << 61 << false << "CursorCaptureRate,";
    QTest::newRow("negative") << "VideoCPUUsed" << -1 << false << "VideoCPUUsed,";
    // Here and in the next row false means "not a known key", and the report stays empty. A known
    // key out of range gives false and is reported as well.
    QTest::newRow("other case") << "jittertime" << 5 << false << "";
    QTest::newRow("log level") << "LogSeverity" << 2 << false << "";
    QTest::newRow("frame rate above") << "ScreenShareFramerate" << 61 << false << "ScreenShareFramerate,";
    QTest::newRow("highest bit rate") << "ScreenShareBitrate" << 20000 << true << "";
  }

  void rangeCheckTakesKeysAsWritten() {
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(bool, valid);
    QFETCH(QString, reported);
    // The report grows by appending, so the test compares only the part added after the earlier
    // length.
    const QString before = m_share->invalidKeys();
    QCOMPARE(m_share->validateConfigValue(key, value), valid);
    QCOMPARE(m_share->invalidKeys().mid(before.size()), reported);
  }

  void profileCodecAndRates_data() {
    QTest::addColumn<QString>("codecKey");
    QTest::addColumn<QString>("bitRateKey");
    QTest::addColumn<bool>("withProfile");
    QTest::addColumn<int>("profileBitRate");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("bitRate");
    // The lower-case key is not recognised, so the profile's VP9 gives codec 2. Its rate is
    // divided by 1000: 1500000 becomes 1500.
    QTest::newRow("lower-case key, VP9 profile") << "vp9" << "" << true << 1500000 << 2 << 1500;
    QTest::newRow("lower-case key, no profile") << "vp9" << "" << false << 0 << 1 << -1;
    // VP8 from the key beats the profile's VP9. A profile rate of 500 is less than one thousand
    // and ends as -1, not 0.
    QTest::newRow("key wins") << "VP8" << "" << true << 500 << 1 << -1;
    QTest::newRow("bit rate key") << "" << "800" << true << 1500000 << 2 << 800;
    // A key of 30000 exceeds the highest rate of 20000 and gives -1; the profile's 1500 does not
    // step in.
    QTest::newRow("bit rate key above its range") << "" << "30000" << true << 1500000 << 2 << -1;
  }

  void profileCodecAndRates() {
    QFETCH(QString, codecKey);
    QFETCH(QString, bitRateKey);
    QFETCH(bool, withProfile);
    QFETCH(int, profileBitRate);
    QFETCH(int, codec);
    QFETCH(int, bitRate);
    QMap<QString, QString> keys = defaultKeys();
    keys["ScreenShareCodec"] = codecKey;
    keys["ScreenShareBitrate"] = bitRateKey;
    // Emptied so that the profile's 15 can show. With the default "1" in place the key would
    // decide.
    keys["ScreenShareFramerate"] = "";
    useConfig(keys);
    if (withProfile) m_meeting.videoQualityProfiles = {profile("VP9", profileBitRate, 0)};
    const ScreenShareConfig &config = start();
    QCOMPARE(config.codec, codec);
    QCOMPARE(config.bitRate, bitRate);
    QCOMPARE(config.frameRate, withProfile ? 15 : 1);
  }

  void qualitySettingChoosesProfile() {
    // Both profiles share the remaining values, so the codec is what tells which was chosen: the
    // setting true selects quality 1, the VP9 entry.
    m_meeting.videoQualityProfiles = {profile("VP8", 100000, 0), profile("VP9", 200000, 1)};
    userStore()->setValue("ScreenShareVideoQuality", true);
    const ScreenShareConfig &config = start();
    QCOMPARE(config.codec, 2);
    QCOMPARE(config.width, 1280);
    QCOMPARE(config.height, 720);
    QCOMPARE(config.videoOption, 2);
    QCOMPARE(config.videoCpuUsed, 40);
    QCOMPARE(config.imageScalePercentage, 90);
    QCOMPARE(config.meetingWords[0], 9);
    QCOMPARE(config.meetingWords[3], 12);
  }

  void channelAndPublishUrls_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // An origin containing "pubnub" is extended with texts 3 and 4 for the first address and 5 and
    // 6 for the second. The match is case-sensitive, so the next row's origin stays as it is.
    QTest::newRow("pubnub") << "o-pubnub-1" << "o-pubnub-1/publish/b3/b4/0" << "o-pubnub-1/publish/b5/b6/0";
    QTest::newRow("capitals") << "o-PubNub-1" << "o-PubNub-1" << "o-PubNub-1";
  }

  void channelAndPublishUrls() {
    QFETCH(QString, origin);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The last channel of kind 1 wins.
    m_meeting.channels = {channel("a", "a-origin", 1), channel("b", origin.toStdString(), 1),
                          channel("c", "c-origin", 0)};
    // Channel "c" comes last but is of type 0, so "b" supplies the values, at index 0 of each
    // list.
    const ScreenShareConfig &config = start();
    QCOMPARE(QString(config.publishUrls[0]), first);
    QCOMPARE(QString(config.secondaryPublishUrls[0]), second);
    QCOMPARE(QString(config.channelTexts8[0]), QString("b7"));
    QCOMPARE(QString(config.channelTexts9[0]), QString("b8"));
    QCOMPARE(QString(config.channelTexts9Copy[0]), QString("b8"));
    QCOMPARE(config.jsonPayloadSize, 32000);
  }

  void storedMonitorThatIsGone_data() {
    QTest::addColumn<qulonglong>("window");
    QTest::addColumn<int>("notices");
    QTest::newRow("monitor share") << 0ull << 1;
    QTest::newRow("application share") << 4242ull << 0;
  }

  void storedMonitorThatIsGone() {
    QFETCH(qulonglong, window);
    QFETCH(int, notices);
    // Only indexes 0 and 1 exist, so 3 names a monitor that is gone. The share falls back to index
    // 0 and writes that back to the store.
    userStore()->setValue("MonitorID", 3);
    userStore()->setValue("WindowID", window);
    QSignalSpy gone(m_share, &ScreenShareOperations::sig_monitorDisconnected);
    const ScreenShareConfig &config = start();
    QCOMPARE(gone.count(), notices);
    QCOMPARE(userStore()->value("MonitorID").toInt(), 0);
    // Ordered by device id: DP-1 first.
    QCOMPARE(QString(config.cameraIdentifier), QString("DP-1"));
    QCOMPARE(config.sharedWindow, quint64(window));
    QCOMPARE(m_share->sharedMonitorKey(), QString("DP-1"));
    QVERIFY(!m_share->invalidKeys().contains("MonitorID"));
  }

  // The two monitors differ here: the configuration names the stored choice, index 1 (DP-2), while
  // the share watches the primary one, DP-1 at x 0.
  void applicationShareWatchesPrimaryMonitor() {
    userStore()->setValue("MonitorID", 1);
    userStore()->setValue("WindowID", 99);
    const ScreenShareConfig &config = start();
    QCOMPARE(QString(config.cameraIdentifier), QString("DP-2"));
    QCOMPARE(m_share->sharedMonitorKey(), QString("DP-1"));
  }

  void monitorNoticesWhileSharing_data() {
    QTest::addColumn<qulonglong>("window");
    // Names the monitors that went away, not those that remain.
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("disconnected");
    QTest::addColumn<int>("redraw");
    QTest::newRow("shared monitor unplugged") << 0ull << QStringList{"DP-2"} << 1 << 0;
    QTest::newRow("other monitor unplugged") << 0ull << QStringList{"DP-1"} << 0 << 0;
    QTest::newRow("application share, one left") << 7ull << QStringList{"DP-1"} << 0 << 1;
    QTest::newRow("application share, none left") << 7ull << QStringList{"DP-1", "DP-2"} << 1 << 0;
  }

  void monitorNoticesWhileSharing() {
    QFETCH(qulonglong, window);
    QFETCH(QStringList, left);
    QFETCH(int, disconnected);
    QFETCH(int, redraw);
    userStore()->setValue("MonitorID", 1);  // DP-2
    userStore()->setValue("WindowID", window);
    // Started before the spies exist, so that they count only what the monitor changes cause.
    start();
    QSignalSpy gone(m_share, &ScreenShareOperations::sig_monitorDisconnected);
    QSignalSpy redrawn(m_share, &ScreenShareOperations::sig_redrawBorder);
    QList<MonitorDetails> remaining;
    for (const MonitorDetails &details : m_monitors)
      if (!left.contains(details.deviceId)) remaining << details;
    // The list must change before the notices, since the share looks up the monitors when it is
    // told.
    m_monitors = remaining;
    m_share->screenCountChanged(remaining.size());
    m_share->screenResized(0);
    QCOMPARE(gone.count(), disconnected);
    QCOMPARE(redrawn.count(), redraw);
    // The same change told again (the desktop and the window system both
    // report it): a lost monitor is still reported once.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    emit QApplication::desktop()->screenCountChanged(remaining.size());
    QT_WARNING_POP
    QCOMPARE(gone.count(), disconnected);
    // Redraws are not limited to one: the two direct calls add one together and the repeated
    // signal adds another, so the count goes from 1 to 2.
    QCOMPARE(redrawn.count(), 2 * redraw);
  }

  void sharedMonitorKnownOnlyAfterAShare() {
    QVERIFY(!m_share->isSharedMonitorConnected());
    start();
    QVERIFY(m_share->isSharedMonitorConnected());
  }

  // Each change, made once the one before it is done, fills its own parts.
  void runtimeChangeCarriesOnlyItsParts() {
    QSignalSpy configured(m_share, &ScreenShareOperations::sig_screenShareConfigured);
    m_meeting.channels = {channel("a", "a-origin", 1)};
    m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigTokens, &m_meeting, {{"other", "x"}});
    // A reference to the share's own record, so the checks below see each later change without
    // fetching it again.
    const ScreenShareRuntimeConfig &runtime = m_share->runtimeConfiguration();
    QCOMPARE(runtime.flags, 4);
    QCOMPARE(runtime.channelCount, 1);
    // The token's key "other" matches no text of the channel, which leaves empty texts in the
    // lists, not null pointers.
    for (char **list : {runtime.tokens1, runtime.tokens2, runtime.tokens3}) QCOMPARE(QString(list[0]), QString());
    QVERIFY(configured.wait(2000));
    m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigKeyFrame | ScreenShareOperations::eConfigTokens,
                                      &m_meeting, {{"a9", "token-9"}});
    // The flags combine by bit: 1 for the key frame and 4 for the tokens make 5. The key "a9"
    // equals the channel's text[9], which puts its token into tokens3.
    QCOMPARE(runtime.flags, 5);
    QVERIFY(runtime.keyFrameRequested);
    QCOMPARE(QString(runtime.tokens3[0]), QString("token-9"));
    QVERIFY(configured.wait(2000));
    // A proxy change needs no meeting record, so null is passed.
    m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigProxy, nullptr, {});
    QCOMPARE(runtime.flags, 2);
    QCOMPARE(runtime.proxyCount, 1);
  }

  void stopReleasesTexts() {
    QSignalSpy started(m_share, &ScreenShareOperations::sig_screenShareStarted);
    QSignalSpy stopped(m_share, &ScreenShareOperations::sig_screenShareStopped);
    start();
    // Waiting works because the signal arrives through the event loop after start() returns; the
    // stop then acts on a running share.
    QVERIFY(started.wait(2000));
    m_share->ScreenShareStop();
    QVERIFY(stopped.wait(2000));
    const ScreenShareConfig &config = m_share->configuration();
    // The pointers must be null after the stop, not merely freed, since the record stays readable
    // through configuration().
    QVERIFY(!config.cameraIdentifier && !config.publishUrls && !config.proxyHosts && !config.caFilePath);
  }
};

QTEST_MAIN(TestScreenShareConfiguration)
#include "tst_screenshareconfiguration.moc"
