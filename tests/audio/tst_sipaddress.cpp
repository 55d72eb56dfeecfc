// The bridge address, the conference header, the masking of secrets in log
// lines and the statistics counters: values from the server must never
// change the target, the transport or the headers of the call.
#include <QTest>

#include "audio/bridgeaddress.h"
#include "audio/callstatisticssnapshot.h"
#include "audio/sipsecretmasker.h"

// Checks the text built from a call's configuration, and the text left after masking, by comparing
// whole strings. Qt Test runs each slot that has a _data partner once per row of that partner's
// table, so a new case is usually just a new row. The address and header slots fill a
// VOIPCallConfig and pass it to BridgeAddress. The masking slots work on one shared
// SipSecretMasker instance, so each row registers its secrets before it masks a line.
class TstSipAddress : public QObject {
  Q_OBJECT

 private slots:
  void bridgeUri_data();
  void bridgeUri();
  void conferenceInfoPlainText_data();
  void conferenceInfoPlainText();
  void headerKeepsOneLine();
  void secretsAreMasked_data();
  void secretsAreMasked();
  void callSecretsAreMaskedAsTheStackPrintsThem_data();
  void callSecretsAreMaskedAsTheStackPrintsThem();
  void shortCountText_data();
  void shortCountText();
};

void TstSipAddress::bridgeUri_data() {
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("expected");
  QTest::newRow("plain") << "conf1" << "pw" << "bridge.example.com" << "sip:conf1:pw@bridge.example.com;transport=tls";
  QTest::newRow("host with port") << "u" << "p" << "10.1.2.3:5061" << "sip:u:p@10.1.2.3:5061;transport=tls";
  QTest::newRow("ipv6") << "u" << "p" << "[2001:db8::1]:5061" << "sip:u:p@[2001:db8::1]:5061;transport=tls";
  // Unescaped, the @ would end the user part early and make "b:c" read as the host. So @ becomes
  // %40 and : becomes %3A, while the separators added around the password stay plain.
  QTest::newRow("password with @ and :") << "u" << "a@b:c" << "h.example"
                                         << "sip:u:a%40b%3Ac@h.example;transport=tls";
  QTest::newRow("user with @") << "evil@other.example" << "p" << "h.example"
                               << "sip:evil%40other.example:p@h.example;transport=tls";
  // Only the semicolon is escaped here; = may stand as it is in the password of a SIP URI. The
  // sole transport parameter is then the one at the end.
  QTest::newRow("password with parameters") << "u" << "p;transport=udp" << "h.example"
                                            << "sip:u:p%3Btransport=udp@h.example;transport=tls";
  // From here on the expected text is empty: a host that carries more than a name and a valid port
  // yields no URI at all, rather than a trimmed one.
  QTest::newRow("host with transport") << "u" << "p" << "h.example;transport=udp" << "";
  QTest::newRow("host with headers") << "u" << "p" << "h.example?X-Evil=1" << "";
  QTest::newRow("host with user info") << "u" << "p" << "a@h.example" << "";
  // Ports are 16-bit, so 65535 is the highest that can be valid.
  QTest::newRow("port out of range") << "u" << "p" << "h.example:70000" << "";
  QTest::newRow("host with line break") << "u" << "p" << "h.example\r\nX: y" << "";
  QTest::newRow("empty host") << "u" << "p" << "" << "";
  QTest::newRow("empty user") << "" << "p" << "h.example" << "";
}

void TstSipAddress::bridgeUri() {
  QFETCH(QString, user);
  QFETCH(QString, password);
  QFETCH(QString, host);
  QFETCH(QString, expected);
  VOIPCallConfig config;
  config.sipUser = user.toStdString();
  config.sipUserPassword = password.toStdString();
  config.sipHost = host.toStdString();
  QCOMPARE(QString::fromStdString(BridgeAddress::bridgeUri(config)), expected);
}

void TstSipAddress::conferenceInfoPlainText_data() {
  QTest::addColumn<QString>("conferenceCode");
  QTest::addColumn<QString>("hostCode");
  QTest::addColumn<bool>("billingRequired");
  QTest::addColumn<QString>("billingCode");
  QTest::addColumn<QString>("expected");
  // Codes are sent as numbers: "0042" becomes 42, and a host code of 0 drops the hcode field
  // altogether.
  QTest::newRow("leading zeros, no host") << "0042" << "0" << false << "" << "ccode=42";
  QTest::newRow("host and billing") << "7" << "17" << true << "905" << "ccode=7;hcode=17;bcode=905";
  // An empty billing code is still sent as 0 when billing is required, unlike an empty host code,
  // which is left out.
  QTest::newRow("billing required but empty") << "7" << "" << true << "" << "ccode=7;bcode=0";
  QTest::newRow("billing -1 is not sent") << "7" << "" << true << "-1" << "ccode=7";
  QTest::newRow("billing not required") << "7" << "" << false << "905" << "ccode=7";
  // Reading skips leading blanks, takes a sign and stops at the first character that is not a
  // digit, so "  -3x" gives -3. Text without a number gives 0, which the conference code still
  // sends.
  QTest::newRow("text is 0, blanks and sign read") << "abc" << "  -3x" << false << "" << "ccode=0;hcode=-3";
}

void TstSipAddress::conferenceInfoPlainText() {
  QFETCH(QString, conferenceCode);
  QFETCH(QString, hostCode);
  QFETCH(bool, billingRequired);
  QFETCH(QString, billingCode);
  QFETCH(QString, expected);
  VOIPCallConfig config;
  config.conferenceCode = conferenceCode.toStdString();
  config.hostCode = hostCode.toStdString();
  config.billingCodeRequired = billingRequired;
  config.billingCode = billingCode.toStdString();
  QCOMPARE(QString::fromStdString(BridgeAddress::conferenceInfoPlainText(config)), expected);
}

void TstSipAddress::headerKeepsOneLine() {
  VOIPCallConfig config;
  config.sessionId = "meeting 123";
  config.attendeePin = "abc";
  // The session id keeps its blank, the PIN "abc" is read as the number 0, and the info text
  // passes through unchanged.
  QCOMPARE(BridgeAddress::conferenceInfoHeader(config, "Q0lQ"), std::string("sid=meeting 123;apin=0;info=Q0lQ"));
  config.sessionId = "x\r\nX-Injected: 1";
  // A line break would start a new header in the SIP message, so the whole header is refused
  // instead of being sent with the break removed.
  QCOMPARE(BridgeAddress::conferenceInfoHeader(config, "Q0lQ"), std::string());
}

void TstSipAddress::secretsAreMasked_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("expected");
  QTest::newRow("password in clear") << "password s3cret:PW here" << "password ****** here";
  // Only the plain password is registered, so the masker has to recognise its percent-escaped form
  // as well.
  QTest::newRow("escaped password") << "To: <sip:bridge:s3cret%3APW@h>" << "To: <sip:bridge:******@h>";
  QTest::newRow("lower-case escapes") << "To: <sip:bridge:s3cret%3aPW@h>" << "To: <sip:bridge:******@h>";
  QTest::newRow("pin as token") << "From: \"PJSIP\" <sip:4711@10.0.0.1>;apin=4711;"
                                << "From: \"PJSIP\" <sip:******@10.0.0.1>;apin=******;";
  // A secret counts only as a whole token. Masking 4711 inside 47110 would garble unrelated
  // numbers in the log.
  QTest::newRow("pin inside a number stays") << "port 47110 and 14711" << "port 47110 and 14711";
  QTest::newRow("turn password and key") << "auth turnPW-123 key K3yK3yK3y" << "auth ****** key ******";
}

void TstSipAddress::secretsAreMasked() {
  QFETCH(QString, line);
  QFETCH(QString, expected);
  SipSecretMasker::instance().setSecrets({"s3cret:PW", "4711", "turnPW-123", "K3yK3yK3y"});
  QCOMPARE(SipSecretMasker::instance().mask(line), expected);
}

// The stack prints the URI it parsed again, escaping the password with
// lower-case hex digits; the conference header carries the PIN as a number.
void TstSipAddress::callSecretsAreMaskedAsTheStackPrintsThem_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("expected");
  QTest::newRow("uri as built") << "Call to [sip:bridge:Pa$$%2Fw%3Brd!@h.example;transport=tls]"
                                << "Call to [sip:bridge:******@h.example;transport=tls]";
  QTest::newRow("uri as printed") << "INVITE sip:bridge:Pa$$%2fw%3brd!@h.example;transport=tls SIP/2.0"
                                  << "INVITE sip:bridge:******@h.example;transport=tls SIP/2.0";
  // The configured PIN is "0815", but the header carries it as 815, so both spellings have to be
  // masked. The next row covers the one with the leading zero.
  QTest::newRow("header") << "X-Conference-Info: sid=m1;apin=815;info=Q0lQ"
                          << "X-Conference-Info: sid=m1;apin=******;info=Q0lQ";
  QTest::newRow("from") << "From: \"PJSIP\" <sip:0815@10.0.0.1>" << "From: \"PJSIP\" <sip:******@10.0.0.1>";
}

void TstSipAddress::callSecretsAreMaskedAsTheStackPrintsThem() {
  QFETCH(QString, line);
  QFETCH(QString, expected);
  VOIPCallConfig config;
  config.sipUser = "bridge";
  config.sipHost = "h.example";
  config.sipUserPassword = "Pa$$/w;rd!";
  config.attendeePin = "0815";
  // Ties the table to the real builder: if the escaping changed, the rows would no longer show the
  // URI that a call uses, and this comparison would fail first.
  QCOMPARE(BridgeAddress::bridgeUri(config), std::string("sip:bridge:Pa$$%2Fw%3Brd!@h.example;transport=tls"));
  SipSecretMasker::instance().setSecretsOf(config);
  QCOMPARE(SipSecretMasker::instance().mask(line), expected);
}

void TstSipAddress::shortCountText_data() {
  QTest::addColumn<qulonglong>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("999") << 999ull << "999";
  QTest::newRow("1234") << 1234ull << "1.2K";
  QTest::newRow("1234567") << 1234567ull << "1.23M";
  // Thousands get one decimal and millions two. 1.005 has no exact binary form and its nearest
  // double lies just below it, so the expected text is 1.00 and not 1.01.
  QTest::newRow("1005000") << 1005000ull << "1.00M";
}

void TstSipAddress::shortCountText() {
  QFETCH(qulonglong, value);
  QFETCH(QString, expected);
  // The leading :: is needed because this slot has the same name and would hide the global
  // function.
  QCOMPARE(QString::fromStdString(::shortCountText(value)), expected);
}

QTEST_GUILESS_MAIN(TstSipAddress)
#include "tst_sipaddress.moc"
