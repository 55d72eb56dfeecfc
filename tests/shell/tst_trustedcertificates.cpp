// A peer's certificate chain against the authorities the configuration
// names: the right authority and host, another authority, another host, and
// no chain at all; and against a run's own authority named by the
// environment.

#include <QFile>
#include <QtTest>

#include "shell/trustedcertificates.h"
#include "testcertificates.h"
#include "testsupport.h"

namespace {

// Turns the first certificate of a PEM file into DER by dropping the first line and everything
// from the END marker on, then decoding the rest. The line breaks may stay, since fromBase64 skips
// characters outside the alphabet. An unreadable file gives an empty array.
QByteArray derOf(const QString &pemFile) {
  QFile file(pemFile);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray pem = file.readAll();
  pem = pem.mid(pem.indexOf('\n') + 1);
  pem = pem.left(pem.indexOf("-----END"));
  return QByteArray::fromBase64(pem);
}

}  // namespace

class TestTrustedCertificates : public QObject {
  Q_OBJECT

  TestCertificates m_certificates;

 private slots:
  // Makes the certificate files once, before the data functions run; runAuthority_data already
  // reads their paths.
  void initTestCase() { QVERIFY(m_certificates.make(TestSupport::sandbox() + "/certificates")); }

  void chains_data() {
    QTest::addColumn<bool>("ownAuthority");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("withChain");
    QTest::addColumn<bool>("verifies");
    QTest::newRow("named authority, named address") << true << "127.0.0.1" << true << true;
    QTest::newRow("unrelated authority") << false << "127.0.0.1" << true << false;
    QTest::newRow("another address") << true << "127.0.0.2" << true << false;
    // The certificate is matched against the host as given, so a name that usually leads to the
    // same address does not verify.
    QTest::newRow("a host name not in the certificate") << true << "localhost" << true << false;
    QTest::newRow("no chain") << true << "127.0.0.1" << false << false;
  }

  void chains() {
    QFETCH(bool, ownAuthority);
    QFETCH(QString, host);
    QFETCH(bool, withChain);
    QFETCH(bool, verifies);
    // Writes the configuration anew for each row, so the authority of an earlier row does not
    // carry over.
    TestSupport::makeProgramFolder(TestSupport::shippedConfigWith(
        "CACertificateFile", ownAuthority ? m_certificates.caFile : m_certificates.otherCaFile));
    const QList<QByteArray> chain =
        withChain ? QList<QByteArray>{derOf(m_certificates.serverCertificate)} : QList<QByteArray>{};
    QCOMPARE(TrustedCertificates::chainVerifies(chain, host), verifies);
  }

  // A run's own authority, named by the environment, replaces the one of
  // the configuration; a missing one lets nothing verify.
  void runAuthority_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("forRun");
    QTest::addColumn<bool>("verifies");
    const QString own = m_certificates.caFile, other = m_certificates.otherCaFile;
    QTest::newRow("the run's authority") << other << own << true;
    QTest::newRow("an unrelated authority for the run") << own << other << false;
    // The configured authority would verify this chain, so a fallback to it would show up here as
    // true.
    QTest::newRow("the run's authority missing") << own << TestSupport::sandbox() + "/no-such-ca.pem" << false;
    // An empty variable counts as not set.
    QTest::newRow("variable empty: the configured one") << own << "" << true;
  }

  void runAuthority() {
    QFETCH(QString, configured);
    QFETCH(QString, forRun);
    TestSupport::makeProgramFolder(TestSupport::shippedConfigWith("CACertificateFile", configured));
    qputenv(TrustedCertificates::kRunBundleVariable, forRun.toUtf8());
    // The result is stored and the variable removed before the check: a failing QTEST returns at
    // once and would leave the variable set for the following rows.
    const bool verified =
        TrustedCertificates::chainVerifies({derOf(m_certificates.serverCertificate)}, "127.0.0.1");
    qunsetenv(TrustedCertificates::kRunBundleVariable);
    // Compares with the "verifies" column of the current row, which is why that column is not
    // fetched above.
    QTEST(verified, "verifies");
  }
};

QTEST_GUILESS_MAIN(TestTrustedCertificates)
#include "tst_trustedcertificates.moc"
