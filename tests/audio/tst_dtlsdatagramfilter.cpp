// The DTLS datagram filter: each record of a flight leaves as a datagram of
// its own, in order and with its exact size.
#include <QTest>
#include <vector>

#include "audio/dtlsdatagramfilter.h"

namespace {

struct Wire {
  std::vector<size_t> datagrams;
  int failEvery = 0;  // every n-th send fails
  int sends = 0;
};

int sendToWire(void *data, const unsigned char *, size_t length) {
  auto *wire = static_cast<Wire *>(data);
  ++wire->sends;
  if (wire->failEvery && wire->sends % wire->failEvery == 0) return -1;
  wire->datagrams.push_back(length);
  return static_cast<int>(length);
}

// A DTLS record header (type 22, DTLS 1.2) with the given body length.
void appendRecord(std::vector<unsigned char> &flight, size_t body) {
  const unsigned char header[13] = {22, 0xFE, 0xFD, 0, 0, 0, 0, 0, 0, 0, 1,
                                    static_cast<unsigned char>(body >> 8), static_cast<unsigned char>(body & 0xFF)};
  flight.insert(flight.end(), header, header + 13);
  flight.insert(flight.end(), body, 0xAB);
}

}  // namespace

class TstDtlsDatagramFilter : public QObject {
  Q_OBJECT

 private slots:
  void eachRecordIsOneDatagram_data();
  void eachRecordIsOneDatagram();
  void failedDatagramDoesNotStopTheOthers();
  void nothingToSendSendsNothing();
};

void TstDtlsDatagramFilter::eachRecordIsOneDatagram_data() {
  QTest::addColumn<QList<int>>("bodies");
  QTest::addColumn<QList<int>>("expected");
  QTest::addColumn<int>("truncateBy");
  QTest::newRow("flight of three records") << QList<int>{997, 146, 57} << QList<int>{1010, 159, 70} << 0;
  QTest::newRow("one record of 1200 bytes") << QList<int>{1187} << QList<int>{1200} << 0;
  QTest::newRow("not whole records: one datagram") << QList<int>{100, 50} << QList<int>{166} << 10;
}

void TstDtlsDatagramFilter::eachRecordIsOneDatagram() {
  QFETCH(QList<int>, bodies);
  QFETCH(QList<int>, expected);
  QFETCH(int, truncateBy);
  std::vector<unsigned char> flight;
  for (int body : bodies) appendRecord(flight, static_cast<size_t>(body));
  flight.resize(flight.size() - static_cast<size_t>(truncateBy));
  Wire wire;
  QCOMPARE(DtlsDatagramFilter::sendRecordsAsDatagrams(sendToWire, &wire, flight.data(), flight.size()),
           static_cast<int>(flight.size()));
  QList<int> sent;
  for (size_t length : wire.datagrams) sent << static_cast<int>(length);
  QCOMPARE(sent, expected);
}

void TstDtlsDatagramFilter::failedDatagramDoesNotStopTheOthers() {
  std::vector<unsigned char> flight;
  for (size_t body : {10, 20, 30}) appendRecord(flight, body);
  Wire wire;
  wire.failEvery = 2;
  QCOMPARE(DtlsDatagramFilter::sendRecordsAsDatagrams(sendToWire, &wire, flight.data(), flight.size()),
           static_cast<int>(flight.size()));
  QCOMPARE(wire.sends, 3);
  QCOMPARE(wire.datagrams, (std::vector<size_t>{23, 43}));
}

void TstDtlsDatagramFilter::nothingToSendSendsNothing() {
  Wire wire;
  QCOMPARE(DtlsDatagramFilter::sendRecordsAsDatagrams(sendToWire, &wire, nullptr, 0), 0);
  QCOMPARE(wire.sends, 0);
}

QTEST_GUILESS_MAIN(TstDtlsDatagramFilter)
#include "tst_dtlsdatagramfilter.moc"
