// The statistics records as the meeting service takes them: counter texts
// read back as numbers, the audio call's record with its cut texts and the
// media addresses it carries, and the received stream's record rearranged
// from the viewer's block.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <QtTest>

#include <cstring>
#include <limits>

#include "audio/mediaendpoints.h"
#include "session/statisticsrecords.h"

namespace {

// Bytes of a record, for comparing by offset.
template <class Record>
QByteArray bytesOf(const Record &record) {
  // Takes the object's raw memory, compiler padding included, so an index into the array equals
  // the offset in the record. This is meaningful only for plain records without pointers or owned
  // data.
  return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

}  // namespace

class StatisticsRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  void counts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << "37" << 37;
    QTest::newRow("thousands") << "1.5K" << 1500;
    QTest::newRow("millions") << "2M" << 2000000;
    // 4.35 has no exact binary form and its nearest double lies slightly below it. The expected
    // number demands that this tiny shortfall does not turn into 4349999.
    QTest::newRow("fraction below a whole in binary") << "4.35M" << 4350000;
    QTest::newRow("tenths") << "0.7K" << 700;
    QTest::newRow("as the wrapper writes millions") << "1.23M" << 1230000;
    // 1.2345 thousands is 1234.5, and the half is dropped, since the field holds whole counts.
    QTest::newRow("fraction of one dropped") << "1.2345K" << 1234;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    // A long call passes 2^31 bytes.
    QTest::newRow("millions beyond 32 bits") << "5000.00M" << std::numeric_limits<int32_t>::max();
    // One past the largest int32_t, which is 2147483647. With the next row it pins the edge: the
    // largest value passes unchanged and the one above it is held there instead of wrapping to a
    // negative count.
    QTest::newRow("plain count beyond 32 bits") << "2147483648" << std::numeric_limits<int32_t>::max();
    QTest::newRow("largest 32-bit count") << "2147483647" << std::numeric_limits<int32_t>::max();
    // The number before the suffix can parse as infinity or as NaN, and converting either to an
    // integer is undefined in C++. The expected results are the upper limit for infinity and 0 for
    // NaN.
    QTest::newRow("endless thousands") << "infK" << std::numeric_limits<int32_t>::max();
    QTest::newRow("not a number of thousands") << "nanK" << 0;
    QTest::newRow("far below zero") << "-3000M" << std::numeric_limits<int32_t>::min();
  }
  void counts() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(statisticsCount(text.toStdString()), number);
  }

  // What the SIP wrapper writes reads back to the figure within its rounding.
  void wrapperTextsReadBack() {
    // The texts keep few digits, so reading back may lose up to 99 below a million and up to 9999
    // from there on, but may never exceed the value. For 123456789 a text of 123.45M reads as
    // 123450000, which is 6789 short and passes; 123.46M would read too high and fail.
    for (uint64_t value : {0ULL, 999ULL, 1000ULL, 4350ULL, 999999ULL, 4350000ULL, 123456789ULL, 2147483000ULL}) {
      const int32_t read = statisticsCount(shortCountText(value));
      QVERIFY2(read <= int64_t(value) && int64_t(value) - read < (value < 1000000 ? 100 : 10000),
               qPrintable(QString::number(value)));
    }
    // Five gigabytes in a long call: the 32-bit field is full.
    QCOMPARE(statisticsCount(shortCountText(5000000000ULL)), std::numeric_limits<int32_t>::max());
  }

  void audioCallRecord() {
    CallStatisticsSnapshot snapshot;
    snapshot.receivedPackets = "1.5K";
    snapshot.receivedBytes = "2M";
    snapshot.sentPackets = "37";
    snapshot.sentBytes = "4.35M";
    snapshot.receivedLost = 3;
    snapshot.sentLost = 4;
    // No expected value below is 99, so a record that took the discarded count for the lost count
    // would fail at sentPacketsLost, which must be 4.
    snapshot.sentDiscarded = 99;
    snapshot.roundTripMaxMs = 80.5f;
    snapshot.roundTripMeanMs = 40.25f;
    // The four jitter figures differ from each other, so a swap of send with receive or of maximum
    // with mean shows up in the comparisons.
    snapshot.sendJitterMaxMs = 7;
    snapshot.sendJitterMeanMs = 3;
    snapshot.receiveJitterMaxMs = 9;
    snapshot.receiveJitterMeanMs = 5;
    snapshot.rtpLocalAddress = "10.0.0.1:4000";
    snapshot.rtpRemoteAddress = "10.0.0.2:5000";
    snapshot.rtcpLocalAddress = std::string(100, 'l');
    snapshot.rtcpRemoteAddress = std::string(100, 'r');
    snapshot.hostParticipantId = 77;
    snapshot.meetingText = std::string(200, 'm');

    const AudioCallStatistics record = audioCallStatistics(snapshot);
    QCOMPARE(record.hostParticipantId, 77);
    QCOMPARE(record.receivedPackets, 1500);
    QCOMPARE(record.receivedBytes, 2000000);
    QCOMPARE(record.sentPackets, 37);
    QCOMPARE(record.sentBytes, 4350000);
    QCOMPARE(record.receivedPacketsLost, 3);
    QCOMPARE(record.sentPacketsLost, 4);
    QCOMPARE(record.receiveJitterMax, 9.0);
    QCOMPARE(record.receiveJitterAverage, 5.0);
    QCOMPARE(record.sendJitterMax, 7.0);
    QCOMPARE(record.sendJitterAverage, 3.0);
    QCOMPARE(record.roundTripMax, 80.5);
    QCOMPARE(record.roundTripAverage, 40.25);
    // QByteArray built from a char array reads up to the first zero byte, so this checks the
    // terminator's place as well as the text.
    QCOMPARE(QByteArray(record.rtpAddresses), QByteArray("10.0.0.1:4000->10.0.0.2:5000"));
    // Cut to 127 characters and terminated.
    QCOMPARE(QByteArray(record.rtcpAddresses), QByteArray(100, 'l') + "->" + QByteArray(25, 'r'));
    QCOMPARE(QByteArray(record.meetingText), QByteArray(127, 'm'));
    // The gap is a named member and must be zero, so that no leftover memory travels in a record
    // handled as raw bytes.
    QCOMPARE(record.padding, 0);
  }

  // The media addresses as the record shows them: IPv6 in brackets, IPv4
  // mapped into IPv6 as IPv4, nothing for an address not yet known.
  void mediaAddressTexts_data() {
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shown");
    QTest::newRow("IPv4") << AF_INET << "10.0.0.7" << 7078 << "10.0.0.7:7078";
    QTest::newRow("IPv6") << AF_INET6 << "fd00::12" << 7079 << "[fd00::12]:7079";
    // The family is IPv6, yet the expected text has no brackets: the mapped form is recognised by
    // the address itself and not by the family.
    QTest::newRow("IPv4 in IPv6") << AF_INET6 << "::ffff:127.0.0.1" << 9000 << "127.0.0.1:9000";
    QTest::newRow("unknown") << AF_UNSPEC << "" << 0 << "";
  }
  void mediaAddressTexts() {
    QFETCH(int, family);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, shown);
    sockaddr_storage address{};
    // For the unknown family neither branch below runs, so the function gets a zeroed address with
    // length 0 and must answer with an empty text.
    socklen_t length = 0;
    if (family == AF_INET) {
      auto &v4 = reinterpret_cast<sockaddr_in &>(address);
      v4.sin_family = AF_INET;
      v4.sin_port = htons(port);
      // inet_pton returns 1 only when it could parse the text. Checking that keeps a mistyped row
      // from silently testing a zero address.
      QCOMPARE(inet_pton(AF_INET, qPrintable(host), &v4.sin_addr), 1);
      length = sizeof v4;
    } else if (family == AF_INET6) {
      auto &v6 = reinterpret_cast<sockaddr_in6 &>(address);
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(port);
      QCOMPARE(inet_pton(AF_INET6, qPrintable(host), &v6.sin6_addr), 1);
      length = sizeof v6;
    }
    QCOMPARE(QString::fromStdString(MediaEndpoints::text(address, length)), shown);
  }

  void viewerRecord() {
    // Every byte of the block carries its offset.
    VPXPacketStatsData packets;
    MouseStatsData mouse;
    VPXDecoderStatsData decoder;
    // The three blocks are numbered as one run: packets 0 to 127, mouse 128 to 159, decoder 160 to
    // 183. The highest number fits one byte, so each value names exactly one source byte.
    for (int i = 0; i < 128; ++i) packets.bytes[i] = uchar(i);
    for (int i = 0; i < 32; ++i) mouse.bytes[i] = uchar(128 + i);
    for (int i = 0; i < 24; ++i) decoder.bytes[i] = uchar(160 + i);
    RenderCounters render;
    render.frames = 50;
    render.delaySumMs = 1000;
    render.elapsedMs = 2000;
    const QByteArray record = bytesOf(screenViewerStatistics(packets, mouse, decoder, render));

    struct Move {
      int target, source, length;
    };
    // Each entry is the offset in the record, the offset in the numbered run, and a length. {56,
    // 16, 8} says record bytes 56 to 63 hold packet bytes 16 to 23; {96, 160, 4} takes the
    // decoder's first four bytes. With the zero gaps and the three computed figures checked below,
    // the entries cover record bytes 0 to 183 once each.
    const Move moves[] = {{0, 0, 16},    {16, 48, 4},   {20, 52, 4},   {24, 56, 4},   {28, 64, 4},  {32, 72, 8},
                          {40, 88, 4},   {48, 80, 8},   {56, 16, 8},   {64, 24, 4},   {68, 28, 4},  {72, 32, 16},
                          {88, 168, 8},  {96, 160, 4},  {100, 120, 4}, {104, 176, 8}, {136, 128, 4}, {140, 152, 4},
                          {144, 136, 4}, {152, 144, 8}, {160, 104, 16}, {176, 96, 8}};
    for (const Move &move : moves)
      for (int i = 0; i < move.length; ++i)
        QVERIFY2(uchar(record[move.target + i]) == move.source + i, qPrintable(QString::number(move.target + i)));
    // These four-byte gaps stand before eight-byte fields at 48, 120 and 152, and must be zero
    // rather than leftover memory.
    for (int zero : {44, 116, 148}) QCOMPARE(record.mid(zero, 4), QByteArray(4, '\0'));
    int32_t frames;
    double rate, delay;
    // The figures at 112, 120 and 128 come from the render counters: 50 frames in 2000 ms make 25
    // per second, and 1000 ms of delay over 50 frames make 20 ms each.
    std::memcpy(&frames, record.constData() + 112, 4);
    std::memcpy(&rate, record.constData() + 120, 8);
    std::memcpy(&delay, record.constData() + 128, 8);
    QCOMPARE(frames, 50);
    QCOMPARE(rate, 25.0);
    QCOMPARE(delay, 20.0);
  }

  void viewerWithoutFramesOrTime_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("delay");
    // Both figures are quotients, so either divisor may be zero. Without frames the delay would be
    // 30 / 0 and must be 0.
    QTest::newRow("no frame shown") << 0 << qint64(1500) << 0.0 << 0.0;
    // Only the rate divides by the elapsed time; the delay still comes out as 30 / 3 = 10.
    QTest::newRow("no time elapsed") << 3 << qint64(0) << 0.0 << 10.0;
  }
  void viewerWithoutFramesOrTime() {
    QFETCH(int, frames);
    QFETCH(qint64, elapsed);
    QFETCH(double, rate);
    QFETCH(double, delay);
    RenderCounters render;
    render.frames = frames;
    render.delaySumMs = 30;
    render.elapsedMs = elapsed;
    const ScreenViewerStatistics record = screenViewerStatistics({}, {}, {}, render);
    QCOMPARE(record.frameRate, rate);
    QCOMPARE(record.renderDelay, delay);
  }
};

QTEST_GUILESS_MAIN(StatisticsRecordsTest)
#include "tst_statisticsrecords.moc"
