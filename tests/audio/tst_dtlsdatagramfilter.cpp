// The DTLS datagram filter: each record of a flight leaves as a datagram of
// its own, in order and with its exact size; only DTLS contexts get it.
#include <bctoolbox/crypto.h>

#include <QTest>
#include <cstring>
#include <vector>

#include "audio/dtlsdatagramfilter.h"

namespace {

struct Wire {
  std::vector<size_t> datagrams;
  int failAt = 0;     // this send (counted from 1) fails
  int shortAt = 0;    // this send takes only shortBy bytes less
  size_t shortBy = 0;
  int sends = 0;
  std::vector<unsigned char> bytes;  // everything that left, in order
};

int sendToWire(void *data, const unsigned char *buffer, size_t length) {
  auto *wire = static_cast<Wire *>(data);
  ++wire->sends;
  if (wire->sends == wire->failAt) return -1;
  if (wire->sends == wire->shortAt) length -= wire->shortBy;
  wire->datagrams.push_back(length);
  wire->bytes.insert(wire->bytes.end(), buffer, buffer + length);
  return static_cast<int>(length);
}

int receiveNothing(void *, unsigned char *, size_t) { return BCTBX_ERROR_NET_WANT_READ; }

int fillRandom(void *, unsigned char *buffer, size_t length) {
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(i * 7 + 1);
  return 0;
}

// A DTLS record header (type 22, DTLS 1.2) with the given body length.
void appendRecord(std::vector<unsigned char> &flight, size_t body) {
  const unsigned char header[13] = {22, 0xFE, 0xFD, 0, 0, 0, 0, 0, 0, 0, 1,
                                    static_cast<unsigned char>(body >> 8), static_cast<unsigned char>(body & 0xFF)};
  flight.insert(flight.end(), header, header + 13);
  flight.insert(flight.end(), body, 0xAB);
}

// A client context set up through the layer's public functions.
struct ClientContext {
  explicit ClientContext(int transport) {
    bctbx_ssl_config_defaults(config, BCTBX_SSL_IS_CLIENT, transport);
    bctbx_ssl_config_set_authmode(config, BCTBX_SSL_VERIFY_NONE);
    bctbx_ssl_config_set_rng(config, fillRandom, nullptr);
    bctbx_ssl_context_setup(ssl, config);
  }
  ~ClientContext() { free(); }
  void free() {
    if (ssl) bctbx_ssl_context_free(ssl);
    if (config) bctbx_ssl_config_free(config);
    ssl = nullptr;
    config = nullptr;
  }
  bctbx_ssl_config_t *config = bctbx_ssl_config_new();
  bctbx_ssl_context_t *ssl = bctbx_ssl_context_new();
};

}  // namespace

class TstDtlsDatagramFilter : public QObject {
  Q_OBJECT

 private slots:
  void eachRecordIsOneDatagram_data();
  void eachRecordIsOneDatagram();
  void failedOrShortSendReturnsWhatLeft_data();
  void failedOrShortSendReturnsWhatLeft();
  void nothingToSendSendsNothing();
  void onlyDatagramContextsAreFiltered_data();
  void onlyDatagramContextsAreFiltered();
  void flightWithoutPathIsSentAgainLater();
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

// The layer sends again what did not leave, so the filter reports exactly
// the bytes of the records that left before the first failed or cut one.
void TstDtlsDatagramFilter::failedOrShortSendReturnsWhatLeft_data() {
  QTest::addColumn<int>("failAt");
  QTest::addColumn<int>("shortAt");
  QTest::addColumn<int>("expectedResult");
  QTest::addColumn<QList<int>>("expectedDatagrams");
  QTest::newRow("second record fails") << 2 << 0 << 23 << QList<int>{23};
  QTest::newRow("first record fails") << 1 << 0 << -1 << QList<int>{};
  QTest::newRow("second record leaves in part") << 0 << 2 << 23 + 23 << QList<int>{23, 23};
  QTest::newRow("all leave") << 0 << 0 << 23 + 33 + 43 << QList<int>{23, 33, 43};
}

void TstDtlsDatagramFilter::failedOrShortSendReturnsWhatLeft() {
  QFETCH(int, failAt);
  QFETCH(int, shortAt);
  QFETCH(int, expectedResult);
  QFETCH(QList<int>, expectedDatagrams);
  std::vector<unsigned char> flight;
  for (size_t body : {10, 20, 30}) appendRecord(flight, body);
  Wire wire;
  wire.failAt = failAt;
  wire.shortAt = shortAt;
  wire.shortBy = 10;
  QCOMPARE(DtlsDatagramFilter::sendRecordsAsDatagrams(sendToWire, &wire, flight.data(), flight.size()),
           expectedResult);
  QList<int> sent;
  for (size_t length : wire.datagrams) sent << static_cast<int>(length);
  QCOMPARE(sent, expectedDatagrams);
}

void TstDtlsDatagramFilter::nothingToSendSendsNothing() {
  Wire wire;
  QCOMPARE(DtlsDatagramFilter::sendRecordsAsDatagrams(sendToWire, &wire, nullptr, 0), 0);
  QCOMPARE(wire.sends, 0);
}

// Contexts set up through the layer's functions: a DTLS context sends
// through the filter, a TLS stream context keeps its own callback: its
// records leave as the layer wrote them, whatever they would read as in
// DTLS, and a short write is completed by the layer itself.
void TstDtlsDatagramFilter::onlyDatagramContextsAreFiltered_data() {
  QTest::addColumn<int>("transport");
  QTest::newRow("TLS stream") << BCTBX_SSL_TRANSPORT_STREAM;
  QTest::newRow("DTLS") << BCTBX_SSL_TRANSPORT_DATAGRAM;
}

void TstDtlsDatagramFilter::onlyDatagramContextsAreFiltered() {
  QFETCH(int, transport);
  const bool datagram = transport == BCTBX_SSL_TRANSPORT_DATAGRAM;
  ClientContext client(transport);
  bctbx_ssl_context_t *ssl = client.ssl;
  const int before = DtlsDatagramFilter::activeContexts();
  Wire wire;
  wire.shortAt = datagram ? 0 : 1;
  wire.shortBy = 5;
  bctbx_ssl_set_io_callbacks(ssl, &wire, sendToWire, receiveNothing);
  QCOMPARE(DtlsDatagramFilter::activeContexts(), before + (datagram ? 1 : 0));

  QVERIFY(bctbx_ssl_handshake(ssl) != 0);  // waits for the server's answer
  QVERIFY(!wire.bytes.empty());
  if (!datagram) {
    // The whole ClientHello left: the short first write was completed.
    QCOMPARE(wire.datagrams.size(), size_t(2));
    const size_t recordLength = 5 + ((size_t(wire.bytes[3]) << 8) | wire.bytes[4]);
    QCOMPARE(wire.bytes.size(), recordLength);
  }
  client.free();
  QCOMPARE(DtlsDatagramFilter::activeContexts(), before);
}

// A DTLS context whose peer cannot be reached yet: its first flight is
// kept, the layer goes on as after a lost datagram, and the flight leaves
// whole, record by record, once the path exists.
void TstDtlsDatagramFilter::flightWithoutPathIsSentAgainLater() {
  ClientContext client(BCTBX_SSL_TRANSPORT_DATAGRAM);
  bctbx_ssl_context_t *ssl = client.ssl;
  Wire wire;
  wire.failAt = 1;  // no path for the first flight
  bctbx_ssl_set_io_callbacks(ssl, &wire, sendToWire, receiveNothing);
  QCOMPARE(bctbx_ssl_handshake(ssl), BCTBX_ERROR_NET_WANT_READ);  // waits for the answer, no error
  QVERIFY(wire.bytes.empty());

  QCOMPARE(DtlsDatagramFilter::sendHeldDatagrams(), 1);
  QCOMPARE(wire.sends, 2);
  QVERIFY(!wire.bytes.empty());
  QCOMPARE(wire.bytes.at(0), static_cast<unsigned char>(22));  // a handshake record
  QCOMPARE(DtlsDatagramFilter::sendHeldDatagrams(), 0);  // nothing kept twice
}

QTEST_GUILESS_MAIN(TstDtlsDatagramFilter)
#include "tst_dtlsdatagramfilter.moc"
