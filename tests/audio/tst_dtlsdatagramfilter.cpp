// The DTLS datagram filter: each record of a flight leaves as a datagram of
// its own, in order and with its exact size; only DTLS contexts get it.
#include <bctoolbox/crypto.h>

#include <QTest>
#include <algorithm>
#include <cstring>
#include <deque>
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

// One direction of an in-memory datagram path: a send lands in the other
// side's inbox, a receive takes the oldest datagram of this side's.
struct Link {
  std::deque<std::vector<unsigned char>> inbox;
  std::deque<std::vector<unsigned char>> *peerInbox = nullptr;
};

int sendOnLink(void *data, const unsigned char *buffer, size_t length) {
  static_cast<Link *>(data)->peerInbox->emplace_back(buffer, buffer + length);
  return static_cast<int>(length);
}

int receiveFromLink(void *data, unsigned char *buffer, size_t length) {
  auto &inbox = static_cast<Link *>(data)->inbox;
  if (inbox.empty()) return BCTBX_ERROR_NET_WANT_READ;
  const size_t taken = std::min(length, inbox.front().size());
  std::memcpy(buffer, inbox.front().data(), taken);
  inbox.pop_front();
  return static_cast<int>(taken);
}

int rngBytes(void *rng, unsigned char *buffer, size_t length) {
  return bctbx_rng_get(static_cast<bctbx_rng_context_t *>(rng), buffer, length);
}

// A DTLS server context with a self-signed certificate.
struct ServerContext {
  ServerContext() {
    char pem[8192];
    ready = bctbx_x509_certificate_generate_selfsigned("CN=test", certificate, key, pem, sizeof pem) == 0;
    bctbx_ssl_config_defaults(config, BCTBX_SSL_IS_SERVER, BCTBX_SSL_TRANSPORT_DATAGRAM);
    bctbx_ssl_config_set_authmode(config, BCTBX_SSL_VERIFY_NONE);
    bctbx_ssl_config_set_rng(config, rngBytes, rng);
    bctbx_ssl_config_set_own_cert(config, certificate, key);
    bctbx_ssl_context_setup(ssl, config);
  }
  ~ServerContext() {
    bctbx_ssl_context_free(ssl);
    bctbx_ssl_config_free(config);
    bctbx_x509_certificate_free(certificate);
    bctbx_signing_key_free(key);
    bctbx_rng_context_free(rng);
  }
  bool ready = false;
  bctbx_rng_context_t *rng = bctbx_rng_context_new();
  bctbx_x509_certificate_t *certificate = bctbx_x509_certificate_new();
  bctbx_signing_key_t *key = bctbx_signing_key_new();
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
  void repeatedSetupKeepsHandshake_data();
  void repeatedSetupKeepsHandshake();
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

// The stack's DTLS start may set a context up a second time while its
// handshake is under way: the handshake goes on where it was and completes,
// as it does when the session is reset first for a new handshake.
void TstDtlsDatagramFilter::repeatedSetupKeepsHandshake_data() {
  QTest::addColumn<bool>("resetFirst");
  QTest::newRow("set up again mid-handshake") << false;
  QTest::newRow("set up again after a session reset") << true;
}

void TstDtlsDatagramFilter::repeatedSetupKeepsHandshake() {
  QFETCH(bool, resetFirst);
  ServerContext server;
  QVERIFY(server.ready);
  ClientContext client(BCTBX_SSL_TRANSPORT_DATAGRAM);
  Link toServer;
  Link toClient;
  bctbx_ssl_set_io_callbacks(client.ssl, &toServer, sendOnLink, receiveFromLink);
  bctbx_ssl_set_io_callbacks(server.ssl, &toClient, sendOnLink, receiveFromLink);
  toServer.peerInbox = &toClient.inbox;  // each side reads what the other sent
  toClient.peerInbox = &toServer.inbox;
  QCOMPARE(bctbx_ssl_handshake(client.ssl), BCTBX_ERROR_NET_WANT_READ);  // the ClientHello left

  if (resetFirst) QCOMPARE(bctbx_ssl_session_reset(client.ssl), 0);
  QCOMPARE(bctbx_ssl_context_setup(client.ssl, client.config), 0);

  int clientStatus = -1;
  int serverStatus = -1;
  for (int round = 0; round < 20 && (clientStatus != 0 || serverStatus != 0); ++round) {
    serverStatus = bctbx_ssl_handshake(server.ssl);
    clientStatus = bctbx_ssl_handshake(client.ssl);
  }
  QCOMPARE(clientStatus, 0);
  QCOMPARE(serverStatus, 0);
}

QTEST_GUILESS_MAIN(TstDtlsDatagramFilter)
#include "tst_dtlsdatagramfilter.moc"
